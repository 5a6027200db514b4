import QtQuick 2.15
import AppGlobalVariables 1.0
import EffectManager 1.0
import "../Common/saveFunctions.js" as Save

// The effects frame: the filter column at the left, the view and the bottom tool bar at the right. It
// marks the current effect list as edited when selections, locks or filters change.
Item {
    id: frame
    property bool frameShown: false
    property alias filters: filters
    property alias effects: effects
    property alias bottomToolBar: bottomToolBar

    function markEdited() {
        Save.markEdited(AppGlobalVariables.currentEffectGeneration)
    }

    Connections {
        target: AppGlobalVariables
        function onCurrentDeviceIndexChanged() { EffectManager.recountCheckedEffectsPageSize() }
    }
    Connections {
        target: EffectManager.effectModel
        function onDataChanged(topLeft, bottomRight, roles) {
            if (EffectManager.isCheckedOrLockedRoles(roles))
                frame.markEdited()
        }
    }
    Connections {
        target: EffectManager.filterDeviceModel
        function onDataChanged() { frame.markEdited() }
    }
    Connections {
        target: EffectManager.filterTypeModel
        function onDataChanged() { frame.markEdited() }
    }
    Connections {
        target: EffectManager
        function onEffectModelChanged() {
            const first = AppGlobalVariables.currentEffectGeneration === 1
            AppGlobalVariables.currentEffectListFile = first ? AppGlobalVariables.effectListFileGen1
                                                             : AppGlobalVariables.effectListFileGen2
            AppGlobalVariables.currentEffectListEdited = first ? AppGlobalVariables.effectListEditedGen1
                                                               : AppGlobalVariables.effectListEditedGen2
        }
    }

    Filters {
        id: filters
        objectName: "filters"
        frameShown: frame.frameShown
        anchors.left: parent.left
        anchors.leftMargin: 3
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: implicitWidth
    }

    Effects {
        id: effects
        objectName: "effects"
        anchors.left: filters.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bottomToolBar.top
    }

    BottomToolBar {
        id: bottomToolBar
        frameShown: frame.frameShown
        anchors.left: filters.right
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
