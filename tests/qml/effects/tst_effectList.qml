import QtQuick 2.15
import QtTest 1.15
import EffectManager 1.0

// The effect list as the views see it: rows through the proxy chain, edits through the delegates'
// roles, the counters as properties and the table cells by column.
TestCase {
    id: testCase
    name: "EffectList"

    Repeater {
        id: effects
        model: typeProxy
        delegate: Item {
            property string effectName: name
            property string effectType: type
            property bool isChecked: checked
            property var devices: devicesContain
            function toggle() { model.checked = !model.checked }
        }
    }

    Repeater {
        id: groups
        model: checkedTypes
        delegate: Item {
            property string groupName: name
            property int groupNumber: number
        }
    }

    Repeater {
        id: typeFilterItems
        model: typeFilters
        delegate: Item {
            property string filterName: name
            function setTicked(ticked) { model.checked = ticked }
        }
    }

    function shownNames() {
        var names = []
        for (var i = 0; i < effects.count; ++i)
            names.push(effects.itemAt(i).effectName)
        return names
    }

    function init() {
        typeFilters.setAllFilters(true)
        deviceFilters.setAllFilters(true)
        checkedTypes.updateAllFilters()
    }

    function test_rowsThroughTheChain() {
        compare(shownNames(), ["Comp", "Both", "Bass", "Echo"])
        compare(effects.itemAt(1).effectType, "Delay")
        compare(effects.itemAt(1).devices, ["MS-50G", "Other"])
        compare(groups.count, 3)
        compare(groups.itemAt(2).groupName, "Bass Drive")
        compare(groups.itemAt(2).groupNumber, 2)
        compare(typeProxies[1].rowCount(), 2)
    }

    function test_untickingATypeHidesItsEffects() {
        typeFilterItems.itemAt(1).setTicked(false)
        compare(shownNames(), ["Comp", "Bass"])
        compare(tableProxy.rowCount(), 2)
        typeFilterItems.itemAt(1).setTicked(true)
        compare(shownNames(), ["Comp", "Both", "Bass", "Echo"])
    }

    function test_noneAndAllFilters() {
        typeFilters.setAllFilters(false)
        checkedTypes.updateAllFilters()
        compare(effects.count, 0)
        compare(groups.count, 0)
        typeFilters.setAllFilters(true)
        checkedTypes.updateAllFilters()
        compare(effects.count, 4)
        compare(groups.count, 3)
    }

    function test_checkingThroughTheDelegateCounts() {
        compare(effectModel.allEffectsCount, 4)
        compare(effectModel.checkedEffectsCount, 0)
        effects.itemAt(0).toggle()
        effects.itemAt(3).toggle()
        compare(effects.itemAt(0).isChecked, true)
        compare(effectModel.checkedEffectsCount, 2)
        compare(effectModel.checkedEffectsPageSize, 3 + 3)
        compare(effectModel.checkedEffectFilesCount, 2)
        effects.itemAt(0).toggle()
        effects.itemAt(3).toggle()
        compare(effectModel.checkedEffectsCount, 0)
    }

    function test_tableCellsByColumn() {
        compare(tableProxy.columnCount(), EffectManager.ColumnCount)
        compare(tableProxy.data(tableProxy.index(1, EffectManager.NameColumn), 301), "Both")
        compare(tableProxy.data(tableProxy.index(1, EffectManager.IndexColumn), 301), "0x01000011")
        compare(tableProxy.data(tableProxy.index(1, EffectManager.TypeColumn), 301), "Delay")
        compare(tableProxy.data(tableProxy.index(1, EffectManager.AdditinalFileColumn), 301), "")
        compare(tableProxy.headerData(EffectManager.AdditinalFileColumn, Qt.Horizontal), "CMN")
    }

    function test_actionEnumsAndEditRoles() {
        compare(EffectManager.UndefinedAction, 0)
        compare(EffectManager.DeleteAction, 4)
        verify(EffectManager.isCheckedOrLockedRoles([265]))
        verify(!EffectManager.isCheckedOrLockedRoles([259, 260]))
    }
}
