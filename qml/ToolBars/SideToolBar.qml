import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppGlobalVariables 1.0
import AppColors 1.0
import Translator 1.0

// The column of frame buttons at the left of the main window; exactly one frame button is checked.
ToolBar {
    id: sideToolBar
    width: effectsButton.implicitWidth
    height: parent ? parent.height : 0

    property string activeToolButtonName: effectsButton.text
    property alias updateButton: updateButton
    signal frameSelected(int frameIndex)
    signal updateRequested()

    background: Rectangle { color: AppColors.surface }

    ButtonGroup { id: frameButtons; exclusive: true }

    function select(button) {
        activeToolButtonName = button.text
        frameSelected(button.frameIndex)
    }

    // A language change renames the checked button: the title follows it.
    Connections {
        target: Translator
        function onTranslatorChanged() {
            if (frameButtons.checkedButton)
                sideToolBar.activeToolButtonName = frameButtons.checkedButton.text
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SideToolButton {
            id: effectsButton
            objectName: "effectsButton"
            text: qsTr("Effects") + Translator.emptyString
            icon.source: "qrc:/icons/effects_24.png"
            checkable: true
            checked: true
            frameIndex: 0
            ButtonGroup.group: frameButtons
            onReleased: sideToolBar.select(this)
        }
        SideToolButton {
            objectName: "firmwareButton"
            text: qsTr("Firmware change") + Translator.emptyString
            icon.source: "qrc:/icons/fw_change_24.png"
            checkable: true
            frameIndex: 1
            ButtonGroup.group: frameButtons
            onReleased: sideToolBar.select(this)
        }
        SideToolButton {
            objectName: "experimentalButton"
            text: qsTr("Experimental functions") + Translator.emptyString
            icon.source: "qrc:/icons/experimental_24.png"
            checkable: true
            frameIndex: 2
            visible: AppGlobalVariables.isDebug || AppGlobalVariables.isTest
            ButtonGroup.group: frameButtons
            onReleased: sideToolBar.select(this)
        }
        Item { Layout.fillHeight: true }
        SideToolButton {
            objectName: "settingsButton"
            text: qsTr("Settings") + Translator.emptyString
            icon.source: "qrc:/icons/settings_24.png"
            checkable: true
            frameIndex: 3
            ButtonGroup.group: frameButtons
            onReleased: sideToolBar.select(this)
        }
        SideToolButton {
            id: aboutButton
            objectName: "aboutButton"
            text: qsTr("About the program") + Translator.emptyString
            icon.source: "qrc:/icons/about_24.png"
            checkable: true
            frameIndex: 4
            ButtonGroup.group: frameButtons
            onReleased: {
                sideToolBar.select(this)
                sideToolBar.aboutOpened()
            }
        }
        SideToolButton {
            id: updateButton
            objectName: "updateButton"
            text: qsTr("Update the program") + Translator.emptyString
            icon.source: "qrc:/icons/down_updates_24.png"
            iconColor: AppColors.primary
            visible: AppGlobalVariables.appUpdateAvailable
            onReleased: sideToolBar.updateRequested()
        }
    }

    signal aboutOpened()
}
