import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import AppGlobalVariables 1.0

// The title band at the top of the program's dialogs.
Rectangle {
    property alias text: titleLabel.text

    height: titleLabel.height + 6
    color: AppColors.isLightColorTheme ? AppColors.secondary : AppColors.surface

    Label {
        id: titleLabel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        anchors.topMargin: 3
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 16
        font.weight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold
        color: AppColors.isLightColorTheme ? AppColors.onSecondary : AppColors.onSurface
    }
}
