pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15

Dialog {
    id: deviceModeDialog
    objectName: "DeviceModeDialog"
    modal: true
}
