import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVariables 1.0
import ThreadManager 1.0
import Translator 1.0
import "../Common"

// The program's name and version, the update check, a description, contacts and credits.
ScrollView {
    id: aboutFrame
    objectName: "aboutFrame"
    property bool frameShown: false

    // A check was made here since the frame was last opened from the side tool bar.
    property bool isUpdateHasChecked: false
    property bool resultListening: false
    // The check button's look: "idle", "checking", "none" or "found".
    property string checkLook: "idle"
    property string foundVersion: ""
    readonly property int titleWeight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold

    onIsUpdateHasCheckedChanged: {
        if (!isUpdateHasChecked) {
            resultListening = false
            checkLook = "idle"
        }
    }

    function pressCheck() {
        if (AppGlobalVariables.appUpdateAvailable && isUpdateHasChecked) {
            updateFlow.requestUpdate()
            return
        }
        resultListening = true
        isUpdateHasChecked = true
        checkLook = "checking"
        ThreadManager.checkUpdate(true)
    }

    UpdateFlow { id: updateFlow }

    Connections {
        target: ThreadManager
        enabled: aboutFrame.resultListening
        function onCheckingResultSignal(checkingResult, url) {
            aboutFrame.resultListening = false
            if (updateFlow.takeResult(checkingResult, url)) {
                aboutFrame.foundVersion = checkingResult
                aboutFrame.checkLook = "found"
                updateFlow.offer(checkingResult)
            } else {
                aboutFrame.checkLook = "none"
            }
        }
    }

    leftPadding: 40
    clip: true

    ColumnLayout {
        width: aboutFrame.availableWidth
        spacing: 32

        Item { Layout.preferredHeight: 1 }

        ColumnLayout {
            spacing: 4
            Label {
                text: AppGlobalVariables.appName
                font.pixelSize: 32
                color: AppColors.onBackground
            }
            Label {
                text: qsTr("Version: %1").arg(AppGlobalVariables.appVersionLong) + Translator.emptyString
                color: AppColors.onBackground
            }
            RowLayout {
                spacing: 12
                ButtonDialog {
                    id: checkButton
                    objectName: "checkUpdateButton"
                    enabled: aboutFrame.checkLook !== "none" && aboutFrame.checkLook !== "checking"
                    text: (aboutFrame.checkLook === "checking" ? qsTr("Checking for updates...")
                         : aboutFrame.checkLook === "none" ? qsTr("No updates available")
                         : aboutFrame.checkLook === "found" ? qsTr("Install new version: %1").arg(aboutFrame.foundVersion)
                         : qsTr("Check for updates")) + Translator.emptyString
                    onClicked: aboutFrame.pressCheck()
                }
                BusyIndicator {
                    objectName: "checkUpdateBusy"
                    running: aboutFrame.checkLook === "checking"
                    Layout.preferredHeight: checkButton.height
                }
            }
        }

        Label {
            Layout.preferredWidth: aboutFrame.width - 100
            wrapMode: Text.Wrap
            color: AppColors.onBackground
            text: qsTr("Program for managing the list of effects in pedals and effects processors for guitars and basses:\nZoom MS-50G, MS-60B, MS-70CDR, G1on, G1Xon, B1on, B1Xon, G1on-AK, G1Xon-K,\nG1 Four, G1X Four, B1 Four, B1X Four, A1 Four, A1X Four, G3n, G3Xn, B3n, G5n, MS-50G+, MS-60B+, MS-70CDR+.\n\nYou can install any effect from these devices on any of them. Only the effects are installed;\nthe firmware remains unchanged, making the process safe (the device will continue to work if the transfer is interrupted).")
                  + Translator.emptyString
        }

        AboutContacts {
            Layout.preferredWidth: aboutFrame.width - 200
            titleWeight: aboutFrame.titleWeight
        }

        AboutCredits {
            titleWeight: aboutFrame.titleWeight
        }

        Item { Layout.preferredHeight: 10 }
    }
}
