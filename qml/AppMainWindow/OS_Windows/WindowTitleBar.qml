import QtQuick 2.15
import QtQuick.Controls.impl 2.15
import AppColors 1.0

// The title bar of the frameless window: the program's icon and title, the window buttons, dragging
// (with snapping at the screen's edges) and a double click that maximises or restores.
Rectangle {
    id: titleBar
    height: 26
    color: AppColors.background

    property string title
    property bool maximized: false
    signal minimizeRequested()
    signal maximizeToggled()
    signal closeRequested()
    signal moveStarted()
    signal moveEnded(point screenPoint)

    IconImage {
        id: appIcon
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/icons/kva-icon_16.png"
        sourceSize.width: 16
        sourceSize.height: 16
        color: AppColors.primary
    }

    Text {
        anchors.left: appIcon.right
        anchors.leftMargin: 8
        anchors.right: buttons.left
        anchors.verticalCenter: parent.verticalCenter
        text: titleBar.title
        elide: Text.ElideRight
        color: AppColors.onBackground
    }

    MouseArea {
        anchors.left: parent.left
        anchors.right: buttons.left
        height: parent.height
        onPressed: titleBar.moveStarted()
        onReleased: titleBar.moveEnded(mapToGlobal(mouse.x, mouse.y))
        onDoubleClicked: titleBar.maximizeToggled()
    }

    Row {
        id: buttons
        anchors.right: parent.right
        WindowTitleBarButton {
            objectName: "minimizeButton"
            icon.source: "qrc:/icons/hor_line_16.png"
            onClicked: titleBar.minimizeRequested()
        }
        WindowTitleBarButton {
            objectName: "maximizeButton"
            icon.source: titleBar.maximized ? "qrc:/icons/2_square_16.png" : "qrc:/icons/square_16.png"
            onClicked: titleBar.maximizeToggled()
        }
        WindowTitleBarButton {
            objectName: "closeButton"
            icon.source: "qrc:/icons/cross_16.png"
            hoverColor: AppColors.error
            onClicked: titleBar.closeRequested()
        }
    }
}
