import QtQuick 2.15
import QtQuick.Controls 2.15
import EffectManager 1.0
import Translator 1.0

// One filter of a filter list; `filter` is the delegate's model object (roles name and checked).
Switch {
    id: filterSwitch
    property var filter
    // Switched off while a group button sets every switch, so the list is written once afterwards.
    property bool writeBack: true

    text: filter.name === "Other" ? qsTr("Other") + Translator.emptyString : filter.name
    checked: filter.checked
    implicitHeight: 22
    indicator.implicitWidth: 40
    indicator.implicitHeight: 18

    Connections {
        target: EffectManager
        function onFilterLoadFromFile() {
            filterSwitch.checked = filterSwitch.filter.checked
        }
    }

    onToggled: {
        if (writeBack)
            filter.checked = checked
    }
}
