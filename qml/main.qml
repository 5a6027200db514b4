import QtQuick 2.15
import QtQuick.Controls 2.15
import AppMainWindow 1.0
import AppGlobalVariables 1.0
import AppColors 1.0

AppMainWindow {
    id: mainWindow
    visible: true

    Label {
        anchors.centerIn: parent
        text: AppGlobalVariables.appName + " " + AppGlobalVariables.appVersionLong
        color: AppColors.onBackground
    }
}
