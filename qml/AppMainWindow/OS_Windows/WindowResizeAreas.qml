import QtQuick 2.15

// The border strips and corners of the frameless window through which the system resizes it.
Item {
    id: areas
    anchors.fill: parent
    property var window
    property int grip: 5
    visible: enabled

    component Area: MouseArea {
        property int edges
        onPressed: areas.window.startSystemResize(edges)
    }

    Area { x: 0; y: 0; width: areas.grip; height: areas.grip; edges: Qt.LeftEdge | Qt.TopEdge; cursorShape: Qt.SizeFDiagCursor }
    Area { x: areas.width - areas.grip; y: 0; width: areas.grip; height: areas.grip; edges: Qt.RightEdge | Qt.TopEdge; cursorShape: Qt.SizeBDiagCursor }
    Area { x: 0; y: areas.height - areas.grip; width: areas.grip; height: areas.grip; edges: Qt.LeftEdge | Qt.BottomEdge; cursorShape: Qt.SizeBDiagCursor }
    Area { x: areas.width - areas.grip; y: areas.height - areas.grip; width: areas.grip; height: areas.grip; edges: Qt.RightEdge | Qt.BottomEdge; cursorShape: Qt.SizeFDiagCursor }
    Area { x: areas.grip; y: 0; width: areas.width - 2 * areas.grip; height: areas.grip; edges: Qt.TopEdge; cursorShape: Qt.SizeVerCursor }
    Area { x: areas.grip; y: areas.height - areas.grip; width: areas.width - 2 * areas.grip; height: areas.grip; edges: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor }
    Area { x: 0; y: areas.grip; width: areas.grip; height: areas.height - 2 * areas.grip; edges: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor }
    Area { x: areas.width - areas.grip; y: areas.grip; width: areas.grip; height: areas.height - 2 * areas.grip; edges: Qt.RightEdge; cursorShape: Qt.SizeHorCursor }
}
