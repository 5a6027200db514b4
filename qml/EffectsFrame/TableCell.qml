import QtQuick 2.15
import AppColors 1.0

// The background and the click handling that every table cell shares.
Rectangle {
    id: cell
    property bool rowChecked: false
    property bool rowAvailable: true
    property int rowIndex: 0
    signal leftReleased()
    signal rightReleased(point windowPoint)

    implicitWidth: 60
    implicitHeight: 30
    clip: true
    color: rowChecked && rowAvailable ? Qt.rgba(AppColors.primary.r, AppColors.primary.g, AppColors.primary.b, 0.17)
         : rowIndex % 2 === 0 ? AppColors.background : AppColors.surface
    readonly property color contentColor: rowAvailable ? AppColors.onBackground : AppColors.onSurfaceInactive

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onReleased: {
            if (mouse.button === Qt.RightButton)
                cell.rightReleased(mapToItem(null, mouse.x, mouse.y))
            else
                cell.leftReleased()
        }
    }
}
