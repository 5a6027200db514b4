import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppMainWindow 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppColors 1.0
import DeviceManager 1.0

AppMainWindow {
    id: mainWindow
    visible: true

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: AppGlobalVariables.appName + " " + AppGlobalVariables.appVersionLong
            color: AppColors.onBackground
        }

        // The pedal model the program works for; a connected model is marked.
        ComboBox {
            id: deviceSelector
            objectName: "deviceSelector"
            Layout.preferredWidth: 260
            Layout.alignment: Qt.AlignHCenter
            model: DeviceManager.deviceModel
            textRole: "name"
            delegate: ItemDelegate {
                width: deviceSelector.width
                text: model.name + (model.isConnected ? "  \u25cf" : "")
                highlighted: deviceSelector.highlightedIndex === index
            }
            Component.onCompleted: {
                currentIndex = AppSettings.lastSelectedDevice < count ? AppSettings.lastSelectedDevice : 0
                AppGlobalVariables.currentDeviceIndex = currentIndex
            }
            onActivated: {
                AppSettings.lastSelectedDevice = index
                AppGlobalVariables.currentDeviceIndex = index
            }
        }
    }
}
