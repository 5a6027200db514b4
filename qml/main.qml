import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import QtQuick.Layouts 1.15
import AppMainWindow 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppColors 1.0
import AppDialog 1.0
import WriteProgressWindow 1.0
import WriteDoubleProgressWindow 1.0
import ReadProgressWindow 1.0
import ReadAllPatchesProgressWindow 1.0
import UpdateProgramWindow 1.0
import EffectProperty 1.0
import DeviceModeDialog 1.0
import UpdateMessageDialog 1.0
import ThreadManager 1.0
import EffectManager 1.0
import Translator 1.0
import "Common"
import "Common/saveFunctions.js" as Save
import "ToolBars"
import "EffectsFrame"
import "FirmwareFrame"
import "ExperimentalFrame"
import "SettingsFrame"
import "AboutFrame"

// The program's main window: the side tool bar that picks a frame, the top tool bar with the frame's
// title, the device selector and the frame's own tool bar, and the stack of the five frames.
AppMainWindow {
    id: mainWindow

    title: AppGlobalVariables.appName + " "
           + (AppGlobalVariables.appVersionLabel === "" ? AppGlobalVariables.appVersionShort
                                                         : AppGlobalVariables.appVersionLong)

    readonly property int effectsFrameIndex: 0
    readonly property int firmwareFrameIndex: 1
    readonly property int experimentalFrameIndex: 2
    readonly property int settingsFrameIndex: 3
    readonly property int aboutFrameIndex: 4
    property alias layoutMainFrameCurrentIndex: frameStack.currentIndex

    property alias cbZoomDevice: topToolBar.cbZoomDevice
    property alias sideToolBar: sideToolBar

    Universal.theme: AppColors.theme
    Universal.accent: AppColors.primary
    Universal.background: AppColors.background
    Universal.foreground: AppColors.onBackground
    color: AppColors.background

    function quitProgram() {
        Qt.quit()
    }

    // Closing waits for a running device job (a flash write cut short leaves the pedal unusable) and
    // then for the save check of the edited effect lists.
    onClosing: {
        close.accepted = false
        if (ThreadManager.isJobRunning === true) {
            AppDialog.icon = AppDialog.Icon.Information
            AppDialog.buttons = AppDialog.Button.Ok
            AppDialog.titleText = qsTr("Information") + Translator.emptyString
            AppDialog.message = qsTr("A device operation is running. Close the program after it has ended.")
                    + Translator.emptyString
            AppDialog.open()
            return
        }
        checkerSaveAtExit.checkSaveAndRun()
    }

    // A signal from the terminal or the system quits the program once its device job has ended; nobody is
    // there to answer a question.
    Connections {
        target: AppGlobalVariables
        function onQuittingWithoutQuestions() {
            checkerSaveAtExit.saveWithoutQuestions()
        }
    }

    // The update check at start-up and the side tool bar's update button.
    UpdateFlow { id: updateFlow }

    CheckerSave {
        id: checkerSaveAtExit
        exitingProgram: true
        message: qsTr("Save the effect list before exiting the program?") + Translator.emptyString
        func: mainWindow.quitProgram
    }

    TopToolBar {
        id: topToolBar
        objectName: "topToolBar"
        anchors.top: parent.top
        anchors.topMargin: mainWindow.contentY
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: mainWindow.borderWidth
        anchors.rightMargin: mainWindow.borderWidth
        frameTitle: sideToolBar.activeToolButtonName
        currentFrameIndex: frameStack.currentIndex
    }

    SideToolBar {
        id: sideToolBar
        objectName: "sideToolBar"
        anchors.top: topToolBar.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: mainWindow.borderWidth
        anchors.left: parent.left
        anchors.leftMargin: mainWindow.borderWidth
        onFrameSelected: frameStack.currentIndex = frameIndex
        onAboutOpened: aboutFrame.isUpdateHasChecked = false
        onUpdateRequested: updateFlow.requestUpdate()
    }

    StackLayout {
        id: frameStack
        objectName: "frameStack"
        anchors.top: topToolBar.bottom
        anchors.left: sideToolBar.right
        width: mainWindow.width - sideToolBar.width - 2 * mainWindow.borderWidth
        height: mainWindow.contentHeight - topToolBar.height
        clip: true
        currentIndex: mainWindow.effectsFrameIndex

        EffectsFrame {
            objectName: "effectsFrame"
            frameShown: frameStack.currentIndex === mainWindow.effectsFrameIndex
        }
        FirmwareFrame {
            objectName: "firmwareFrame"
            frameShown: frameStack.currentIndex === mainWindow.firmwareFrameIndex
        }
        ExperimentalFrame {
            objectName: "experimentalFrame"
            frameShown: frameStack.currentIndex === mainWindow.experimentalFrameIndex
        }
        SettingsFrame {
            objectName: "settingsFrame"
            frameShown: frameStack.currentIndex === mainWindow.settingsFrameIndex
        }
        AboutFrame {
            id: aboutFrame
            objectName: "aboutFrame"
            frameShown: frameStack.currentIndex === mainWindow.aboutFrameIndex
        }
    }

    // Answers of the start-up error messages: one listener, enabled only while such a message is open.
    Connections {
        id: startupErrorAnswer
        target: AppDialog
        enabled: false
        function onSendAnswer(answer) {
            AppGlobalVariables.startupOpenFileGen1Error = false
            if (AppGlobalVariables.startupOpenFileGen2Error) {
                mainWindow.showStartupError(AppGlobalVariables.startupOpenFileGen2Text)
                AppGlobalVariables.startupOpenFileGen2Error = false
            }
            startupErrorAnswer.enabled = false
        }
    }

    Connections {
        id: fatalErrorAnswer
        target: AppDialog
        enabled: false
        function onSendAnswer(answer) {
            mainWindow.quitProgram()
        }
    }

    function showStartupError(text) {
        AppDialog.icon = AppDialog.Icon.Error
        AppDialog.buttons = AppDialog.Button.Ok
        AppDialog.titleText = qsTr("Error") + Translator.emptyString
        AppDialog.message = text
        AppDialog.open()
    }

    // The lists of both generations that were open at the last quit, when the setting asks for them.
    function openLastEffectLists() {
        if (!AppSettings.loadLastSevedEffectListFileAtStart)
            return
        if (EffectManager.checkFileExist(AppSettings.lastUsedEffectListFileGen1))
            Save.readFileAtStart(AppSettings.lastUsedEffectListFileGen1, 1)
        if (EffectManager.checkFileExist(AppSettings.lastUsedEffectListFileGen2))
            Save.readFileAtStart(AppSettings.lastUsedEffectListFileGen2, 2)
    }

    function reportStartupErrors() {
        const gen1 = AppGlobalVariables.startupOpenFileGen1Error
        const gen2 = AppGlobalVariables.startupOpenFileGen2Error
        if (gen1 && gen2) {
            AppSettings.lastUsedEffectListFileGen1 = ""
            AppSettings.lastUsedEffectListFileGen2 = ""
            startupErrorAnswer.enabled = true
            showStartupError(AppGlobalVariables.startupOpenFileGen1Text)
        } else if (gen1) {
            AppSettings.lastUsedEffectListFileGen1 = ""
            AppGlobalVariables.startupOpenFileGen1Error = false
            showStartupError(AppGlobalVariables.startupOpenFileGen1Text)
        } else if (gen2) {
            AppSettings.lastUsedEffectListFileGen2 = ""
            AppGlobalVariables.startupOpenFileGen2Error = false
            showStartupError(AppGlobalVariables.startupOpenFileGen2Text)
        }
    }

    Component.onCompleted: {
        const singletons = [AppDialog, WriteProgressWindow, WriteDoubleProgressWindow, ReadProgressWindow,
                            ReadAllPatchesProgressWindow, UpdateProgramWindow, EffectProperty, DeviceModeDialog,
                            UpdateMessageDialog]
        for (const singleton of singletons)
            singleton.parent = mainWindow.contentItem
        if (AppGlobalVariables.isFatalError) {
            frameStack.visible = false
            AppDialog.icon = AppDialog.Icon.Error
            AppDialog.buttons = AppDialog.Button.Ok
            AppDialog.titleText = qsTr("Fatal error") + Translator.emptyString
            AppDialog.message = AppGlobalVariables.fatalErrorText
            fatalErrorAnswer.enabled = true
            AppDialog.open()
            return
        }
        openLastEffectLists()
        reportStartupErrors()
        updateFlow.checkAtStartup()
    }
}
