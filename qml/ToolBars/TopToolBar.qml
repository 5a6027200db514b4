import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppColors 1.0
import Logger 1.0
import Translator 1.0
import "../Common"
import "../Common/webPages.js" as WebPages
import "../EffectsFrame"
import "../FirmwareFrame"
import "../ExperimentalFrame"
import "../SettingsFrame"
import "../AboutFrame"

// The bar over the frames: the frame's title, the device selector and its connection state, the log
// button, the tool bar of the current frame and the donation button.
ToolBar {
    id: topToolBar
    height: 48

    property string frameTitle
    property int currentFrameIndex: 0
    property bool debugLogEnabled: false
    property alias cbZoomDevice: cbZoomDevice
    property alias frameToolBars: frameToolBars

    background: Rectangle { color: AppColors.secondary }

    Component.onCompleted: debugLogEnabled = AppSettings.enableDebugLog

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Spacer { Layout.minimumWidth: 4; Layout.maximumWidth: 12; Layout.fillWidth: true }

        Label {
            objectName: "frameTitle"
            text: topToolBar.frameTitle
            font.pixelSize: 20
            font.weight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold
            color: AppColors.onSecondary
        }

        Spacer { Layout.minimumWidth: 5; Layout.maximumWidth: 20; Layout.fillWidth: true }

        ComboBoxDevices {
            id: cbZoomDevice
            objectName: "cbZoomDevice"
            Layout.preferredWidth: 126
            Layout.preferredHeight: 30
            Component.onCompleted: {
                currentIndex = AppSettings.lastSelectedDevice < count ? AppSettings.lastSelectedDevice : 0
                AppGlobalVariables.currentDeviceIndex = currentIndex
                AppGlobalVariables.isDeviceConnected = isDeviceConnected
            }
            onCurrentIndexChanged: {
                if (currentIndex < 0)
                    return
                AppGlobalVariables.currentDeviceIndex = currentIndex
                AppSettings.lastSelectedDevice = currentIndex
            }
            onIsDeviceConnectedChanged: AppGlobalVariables.isDeviceConnected = isDeviceConnected
        }

        Spacer { Layout.minimumWidth: 4; Layout.maximumWidth: 11; Layout.fillWidth: true }

        Label {
            id: connectionLabel
            objectName: "connectionLabel"
            text: (cbZoomDevice.isDeviceConnected ? qsTr("Connected") : qsTr("Not connected")) + Translator.emptyString
            font.pixelSize: 16
            color: AppColors.onSecondary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            lineHeight: 0.7
            Layout.minimumWidth: connectedMetrics.width + 4
            Layout.maximumWidth: connectionMetrics.width + 4
            Layout.fillWidth: true
            TextMetrics { id: connectedMetrics; font: connectionLabel.font; text: qsTr("Connected") + Translator.emptyString }
            TextMetrics { id: connectionMetrics; font: connectionLabel.font; text: connectionLabel.text }
        }

        ToolBarSeparator {
            Layout.minimumWidth: 8
            Layout.maximumWidth: 20
            Layout.fillWidth: true
            Layout.fillHeight: true
            verticalLineVAlign: Qt.AlignRight
        }

        ToolButton {
            id: logButton
            objectName: "logButton"
            visible: topToolBar.debugLogEnabled
            enabled: topToolBar.debugLogEnabled
            Layout.minimumWidth: 36
            Layout.maximumWidth: 48
            Layout.fillHeight: true
            icon.source: "qrc:/icons/log_24.png"
            icon.width: 24
            icon.height: 24
            icon.color: AppColors.onSecondary
            onReleased: Logger.openDebugLog()
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Open log file") + Translator.emptyString
            ToolTip.delay: AppGlobalVariables.toolTipDelay
            ToolTip.timeout: AppGlobalVariables.toolTipTimeout
        }

        ToolBarSeparator {
            visible: logButton.visible
            Layout.preferredWidth: 2
            Layout.fillHeight: true
            verticalLineVAlign: Qt.AlignRight
        }

        // The shown frame's tool bar gives up its last 100 pixels before the connection label starts to
        // wrap: the stack asks for no more than that, and takes whatever room is left over.
        StackLayout {
            id: frameToolBars
            objectName: "frameToolBars"
            clip: true
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.minimumWidth: Math.max(0, shownToolBar.implicitWidth - 100)
            Layout.preferredWidth: Layout.minimumWidth
            currentIndex: topToolBar.currentFrameIndex

            readonly property Item shownToolBar: [effectsToolBar, firmwareToolBar, experimentalToolBar,
                                                   settingsToolBar, aboutToolBar][currentIndex] || effectsToolBar

            EffectsTopToolBar { id: effectsToolBar; frameShown: frameToolBars.currentIndex === 0 }
            FirmwareTopToolBar { id: firmwareToolBar; frameShown: frameToolBars.currentIndex === 1 }
            ExperimentalTopToolBar { id: experimentalToolBar; frameShown: frameToolBars.currentIndex === 2 }
            SettingsTopToolBar { id: settingsToolBar; frameShown: frameToolBars.currentIndex === 3 }
            AboutTopToolBar { id: aboutToolBar; frameShown: frameToolBars.currentIndex === 4 }
        }

        ToolBarSeparator {
            Layout.preferredWidth: 28
            Layout.fillHeight: true
        }

        ButtonColored {
            objectName: "donateButton"
            text: qsTr("Donate") + Translator.emptyString
            color: AppColors.primary
            Layout.preferredWidth: implicitWidth + 12
            Layout.rightMargin: 12
            Layout.alignment: Qt.AlignVCenter
            onClicked: WebPages.openUrl(WebPages.donatePage(AppGlobalVariables.webSiteUrl,
                                                            AppGlobalVariables.translatorName))
        }
    }
}
