import QtQuick 2.15
import QtQuick.Controls 2.15
import AppGlobalVariables 1.0
import Translator 1.0

// "All" and "None" for one group of filter switches: the switches change with their write-back off,
// then the filter list is set once.
Row {
    id: buttons
    property Repeater switchRepeater
    property var filterModel
    signal done()
    spacing: 4
    width: Math.max(190, implicitWidth)

    function setAll(on) {
        for (let i = 0; i < switchRepeater.count; ++i) {
            const filterSwitch = switchRepeater.itemAt(i)
            filterSwitch.writeBack = false
            filterSwitch.checked = on
            filterSwitch.writeBack = true
        }
        filterModel.setAllFilters(on)
        done()
    }

    Button {
        objectName: "allButton"
        text: qsTr("All") + Translator.emptyString
        width: buttons.width / 2 - 2
        height: 28
        onReleased: buttons.setAll(true)
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Select all filters") + Translator.emptyString
        ToolTip.delay: AppGlobalVariables.toolTipDelay
        ToolTip.timeout: AppGlobalVariables.toolTipTimeout
    }
    Button {
        objectName: "noneButton"
        text: qsTr("None") + Translator.emptyString
        width: buttons.width / 2 - 2
        height: 28
        onReleased: buttons.setAll(false)
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Deselect all filters") + Translator.emptyString
        ToolTip.delay: AppGlobalVariables.toolTipDelay
        ToolTip.timeout: AppGlobalVariables.toolTipTimeout
    }
}
