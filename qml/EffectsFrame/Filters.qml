import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppGlobalVariables 1.0
import AppColors 1.0
import EffectManager 1.0
import Translator 1.0

// The filter column: effect types, the models effects come from, and selecting every shown effect.
ScrollView {
    id: filters
    property bool frameShown: false
    readonly property bool overflowing: column.implicitHeight > height

    leftPadding: 12
    rightPadding: overflowing ? 12 : 0
    contentWidth: column.implicitWidth
    implicitWidth: column.implicitWidth + leftPadding + 12 + (overflowing ? 10 : 0)
    clip: true
    ScrollBar.vertical.policy: overflowing ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    ScrollBar.vertical.width: 10
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    background: Rectangle { color: AppColors.surface }

    readonly property int boldWeight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold

    ColumnLayout {
        id: column
        spacing: 0
        width: Math.max(implicitWidth, 190)
        height: Math.max(implicitHeight, filters.height)

        component Gap: Item {
            property real low
            property real high
            Layout.minimumHeight: low
            Layout.maximumHeight: high
            Layout.fillHeight: true
        }

        Gap { low: 6; high: 12 }
        Label {
            text: qsTr("Effect types:") + Translator.emptyString
            font.weight: filters.boldWeight
        }
        Repeater {
            id: typeSwitches
            model: EffectManager.filterTypeModel
            delegate: FilterSwitch {
                objectName: "typeSwitch"
                filter: model
                Layout.minimumHeight: 22
                Layout.maximumHeight: 28
            }
        }
        Gap { low: 2; high: 4 }
        ButtonsAllNone {
            objectName: "typeButtons"
            switchRepeater: typeSwitches
            filterModel: EffectManager.filterTypeModel
            onDone: EffectManager.filterFilteredByTypeModel.updateAllFilters()
        }
        Gap { low: 5; high: 15 }
        Label {
            text: qsTr("Effects from devices:") + Translator.emptyString
            font.weight: filters.boldWeight
        }
        Repeater {
            id: deviceSwitches
            model: EffectManager.filterDeviceModel
            delegate: FilterSwitch {
                objectName: "deviceSwitch"
                filter: model
                Layout.minimumHeight: 22
                Layout.maximumHeight: 28
            }
        }
        Gap { low: 2; high: 4 }
        ButtonsAllNone {
            objectName: "deviceButtons"
            switchRepeater: deviceSwitches
            filterModel: EffectManager.filterDeviceModel
        }
        Gap { low: 5; high: 15 }
        Label {
            text: qsTr("Effects:") + Translator.emptyString
            font.weight: filters.boldWeight
        }
        Gap { low: 2; high: 5 }
        Button {
            objectName: "selectAllButton"
            text: qsTr("Select all") + Translator.emptyString
            Layout.fillWidth: true
            Layout.minimumHeight: 22
            Layout.maximumHeight: 28
            onReleased: EffectManager.selectAllVisibleEffects()
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Select all visible effects (%1)").arg(selectAllShortcut.nativeText) + Translator.emptyString
            ToolTip.delay: AppGlobalVariables.toolTipDelay
            ToolTip.timeout: AppGlobalVariables.toolTipTimeout
            Shortcut {
                id: selectAllShortcut
                sequence: "Ctrl+A"
                enabled: filters.frameShown
                onActivated: EffectManager.selectAllVisibleEffects()
            }
        }
        Gap { low: 2; high: 4 }
        Button {
            objectName: "deselectAllButton"
            text: qsTr("Deselect all") + Translator.emptyString
            Layout.fillWidth: true
            Layout.minimumHeight: 22
            Layout.maximumHeight: 28
            onReleased: EffectManager.unselectAllVisibleEffects()
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Deselect all visible effects (%1)").arg(deselectAllShortcut.nativeText) + Translator.emptyString
            ToolTip.delay: AppGlobalVariables.toolTipDelay
            ToolTip.timeout: AppGlobalVariables.toolTipTimeout
            Shortcut {
                id: deselectAllShortcut
                sequence: "Ctrl+Z"
                enabled: filters.frameShown
                onActivated: EffectManager.unselectAllVisibleEffects()
            }
        }
        Gap { low: 6; high: 100000 }
    }
}
