import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppGlobalVariables 1.0
import Translator 1.0

// Shown instead of the main window when a data bundle of the installation is missing.
ApplicationWindow {
    id: fatalWindow
    objectName: "fatalErrorWindow"
    width: 560
    height: 180
    minimumWidth: 420
    minimumHeight: 160
    visible: true
    title: AppGlobalVariables.appName

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 20

        Label {
            objectName: "fatalErrorText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: AppGlobalVariables.fatalErrorText
            wrapMode: Text.WordWrap
            verticalAlignment: Text.AlignVCenter
        }

        Button {
            objectName: "closeButton"
            Layout.alignment: Qt.AlignRight
            text: qsTr("Close") + Translator.emptyString
            onClicked: Qt.quit()
        }
    }
}
