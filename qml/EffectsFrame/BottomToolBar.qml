import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppColors 1.0
import DeviceManager 1.0
import EffectManager 1.0
import Translator 1.0
import "effectRules.js" as Rules
import "../ToolBars"
import "../Common/functions.js" as Functions

// Under the views: the list file's name, what a write would do, the page counter, the view buttons and
// the scale of the current view.
Rectangle {
    id: bar
    objectName: "bottomToolBar"
    height: 32
    color: AppColors.background
    property bool frameShown: false

    readonly property var effectModel: EffectManager.effectModel
    readonly property bool normalMode: AppGlobalVariables.isNormalMode
    property alias scaleSlider: slider
    property string pageCounterText
    property string pendingText

    function viewScale() {
        return Functions.getEffectScale()
    }

    function setViewScale(scale) {
        Functions.saveEffectScale(scale)
    }

    function recountPages() {
        const m = effectModel
        if (!m) {
            pageCounterText = ""
            return
        }
        const effects = normalMode ? m.checkedEffectsPageSizeOnline : m.checkedEffectsPageSize
        const fs = normalMode ? DeviceManager.currentFsPageSizeOnline : DeviceManager.currentFsPageSize
        pageCounterText = qsTr("Effects/FS: %1/%2 pages").arg(effects).arg(fs) + Translator.emptyString
    }

    function recountPending() {
        const m = effectModel
        if (!m) {
            pendingText = ""
            return
        }
        pendingText = qsTr("Effects/pages: add %1/%2; delete %3/%4; update %5, pages freed: %6")
                .arg(m.forUploadEffectsCountOnline).arg(m.forUploadEffectsPageSizeOnline)
                .arg(m.forDeleteEffectsCountOnline).arg(m.forDeleteEffectsPageSizeOnline)
                .arg(m.forUpdateEffectsCountOnline).arg(Math.abs(m.forUpdateEffectsPageSizeDeltaOnline))
                + Translator.emptyString
    }

    function recountNow() {
        recountPages()
        recountPending()
    }

    // Many rows change at once in a recount or a selection of all: the texts are made once afterwards.
    function recount() {
        Qt.callLater(recountNow)
    }

    Component.onCompleted: {
        AppGlobalVariables.currentEffectListFile = AppGlobalVariables.currentEffectGeneration === 1
                ? AppGlobalVariables.effectListFileGen1 : AppGlobalVariables.effectListFileGen2
        recountNow()
    }

    Connections {
        target: bar.effectModel
        function onDataChanged() { bar.recount() }
        function onModelReset() { bar.recount() }
        function onCheckedEffectsPageSizeChanged() { bar.recount() }
        function onCheckedEffectsPageSizeOnlineChanged() { bar.recount() }
    }
    Connections {
        target: AppGlobalVariables
        function onIsDeviceConnectedChanged() { bar.recount() }
        function onCurrentDeviceIndexChanged() { bar.recount() }
        function onIsNormalModeChanged() { bar.recount() }
    }
    Connections {
        target: DeviceManager
        function onCurrentFsPageSizeChanged() { bar.recountPages() }
        function onCurrentFsPageSizeOnlineChanged() { bar.recountPages() }
    }
    Connections {
        target: EffectManager
        function onEffectModelChanged() { bar.recount() }
    }
    Connections {
        target: Translator
        function onTranslatorChanged() { bar.recount() }
    }

    Shortcut {
        id: zoomInShortcut
        sequence: StandardKey.ZoomIn
        autoRepeat: true
        enabled: bar.frameShown
        onActivated: bar.setViewScale(Rules.scaleAfterWheel(bar.viewScale(), true))
    }
    Shortcut {
        id: zoomOutShortcut
        sequence: StandardKey.ZoomOut
        autoRepeat: true
        enabled: bar.frameShown
        onActivated: bar.setViewScale(Rules.scaleAfterWheel(bar.viewScale(), false))
    }

    Text {
        id: fileText
        objectName: "fileNameText"
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 13
        color: AppColors.onBackground
        text: (AppGlobalVariables.currentEffectListEdited ? qsTr("File:  *") : qsTr("File:  "))
              + (AppGlobalVariables.currentEffectListFile === "" ? qsTr("untitled")
                 : EffectManager.getFileNameFromFullPath(AppGlobalVariables.currentEffectListFile))
              + Translator.emptyString
        MouseArea {
            id: fileArea
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            ToolTip.visible: containsMouse && AppGlobalVariables.currentEffectListFile !== ""
            ToolTip.text: EffectManager.getFullFileNameFromUrl(AppGlobalVariables.currentEffectListFile)
            ToolTip.delay: AppGlobalVariables.toolTipDelay
            ToolTip.timeout: AppGlobalVariables.toolTipTimeout
        }
    }

    Text {
        objectName: "pendingText"
        visible: bar.normalMode
        anchors.left: fileText.right
        anchors.leftMargin: 14
        anchors.right: pageCounter.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        clip: true
        font.pixelSize: 13
        color: AppColors.onBackground
        text: bar.pendingText
    }

    Text {
        id: pageCounter
        objectName: "pageCounter"
        anchors.right: separator.left
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 13
        color: AppColors.onBackground
        text: bar.pageCounterText
    }

    ToolBarSeparator {
        id: separator
        width: 24
        anchors.right: viewButtons.left
        verticalLineHeight: bar.height - 16
    }

    Row {
        id: viewButtons
        anchors.right: slider.left
        anchors.rightMargin: 12
        height: parent.height
        BottomToolBarButtonView {
            objectName: "groupedViewButton"
            height: bar.height
            icon.source: "qrc:/icons/effects_group_by_type_view_16.png"
            current: AppSettings.effectsView === AppSettings.EffectsView.GroupByType
            toolTipText: qsTr("Grouped icons (%1)").arg(groupShortcut.nativeText) + Translator.emptyString
            onClicked: AppSettings.effectsView = AppSettings.EffectsView.GroupByType
            Shortcut {
                id: groupShortcut
                sequence: "Ctrl+1"
                enabled: bar.frameShown
                onActivated: AppSettings.effectsView = AppSettings.EffectsView.GroupByType
            }
        }
        BottomToolBarButtonView {
            objectName: "iconViewButton"
            height: bar.height
            icon.source: "qrc:/icons/effects_view_16.png"
            current: AppSettings.effectsView === AppSettings.EffectsView.Flow
            toolTipText: qsTr("Icons (%1)").arg(flowShortcut.nativeText) + Translator.emptyString
            onClicked: AppSettings.effectsView = AppSettings.EffectsView.Flow
            Shortcut {
                id: flowShortcut
                sequence: "Ctrl+2"
                enabled: bar.frameShown
                onActivated: AppSettings.effectsView = AppSettings.EffectsView.Flow
            }
        }
        BottomToolBarButtonView {
            objectName: "tableViewButton"
            height: bar.height
            icon.source: "qrc:/icons/effects_table_view_16.png"
            current: AppSettings.effectsView === AppSettings.EffectsView.Table
            toolTipText: qsTr("Table (%1)").arg(tableShortcut.nativeText) + Translator.emptyString
            onClicked: AppSettings.effectsView = AppSettings.EffectsView.Table
            Shortcut {
                id: tableShortcut
                sequence: "Ctrl+3"
                enabled: bar.frameShown
                onActivated: AppSettings.effectsView = AppSettings.EffectsView.Table
            }
        }
    }

    Slider {
        id: slider
        objectName: "scaleSlider"
        anchors.right: percent.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 110
        from: 0.5
        to: 1.5
        stepSize: 0.1
        snapMode: Slider.SnapAlways
        value: bar.viewScale()
        onMoved: bar.setViewScale(Math.round(value * 10) / 10)
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + (slider.availableHeight - height) / 2
            width: 4
            height: 14
            color: AppColors.primary
        }
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Scale (%1, %2, Ctrl + mouse wheel)").arg(zoomInShortcut.nativeText)
                      .arg(zoomOutShortcut.nativeText) + Translator.emptyString
        ToolTip.delay: AppGlobalVariables.toolTipDelay
        ToolTip.timeout: AppGlobalVariables.toolTipTimeout
    }

    // The slider follows every scale setting and the switch of the view.
    Connections {
        target: AppSettings
        function onEffectGroupScaleChanged() { slider.value = AppSettings.effectGroupScale }
        function onEffectFlowScaleChanged() { slider.value = AppSettings.effectFlowScale }
        function onTableScaleChanged() { slider.value = AppSettings.tableScale }
        function onEffectsViewChanged() { slider.value = bar.viewScale() }
    }

    Text {
        id: percent
        objectName: "scalePercent"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        horizontalAlignment: Text.AlignRight
        font.pixelSize: 13
        color: AppColors.onBackground
        text: Math.round(slider.value * 100) + "%"
    }
}
