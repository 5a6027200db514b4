import QtQuick 2.15
import AppGlobalVariables 1.0
import AppColors 1.0

// The title strip of the dialogs and progress windows.
Rectangle {
    property alias text: title.text
    width: parent ? parent.width : 0
    height: title.height + 6
    color: AppColors.isLightColorTheme ? AppColors.secondary : AppColors.surface

    Text {
        id: title
        objectName: "dialogTitle"
        y: 3
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 16
        font.weight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold
        color: AppColors.isLightColorTheme ? AppColors.onSecondary : AppColors.onSurface
    }
}
