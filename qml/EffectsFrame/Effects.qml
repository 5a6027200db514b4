import QtQuick 2.15
import AppSettings 1.0
import EffectProperty 1.0
import "effectRules.js" as Rules
import "../Common/functions.js" as Functions

// The area of the views: loads the view the settings name, builds it anew when an icon priority
// changes, and scales it with Ctrl and the wheel.
Item {
    id: effects
    clip: true
    property alias loader: loader

    function openProperties(effect, windowPoint, withDescription) {
        EffectProperty.name = effect.name
        EffectProperty.type = effect.type
        EffectProperty.from = Functions.listToString(effect.devicesContain)
        if (withDescription)
            EffectProperty.description = effect.description
        EffectProperty.descriptionVisible = withDescription
        const point = EffectProperty.parent ? EffectProperty.parent.mapFromItem(null, windowPoint.x, windowPoint.y)
                                            : windowPoint
        EffectProperty.openAt(point)
    }

    Loader {
        id: loader
        objectName: "viewLoader"
        anchors.fill: parent
        source: AppSettings.effectsView === AppSettings.EffectsView.Flow ? "EffectsView.qml"
              : AppSettings.effectsView === AppSettings.EffectsView.Table ? "EffectsTableView.qml"
              : "EffectsGroupByTypeView.qml"
    }

    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onPropertiesRequested(effect, windowPoint, withDescription) {
            effects.openProperties(effect, windowPoint, withDescription)
        }
    }

    // A new icon priority: the view is built again, so every icon is loaded again.
    function rebuild() {
        loader.active = false
        Qt.callLater(function() { loader.active = true })
    }
    Connections {
        target: AppSettings
        function onEffectsZdlIconPriorityChanged() { effects.rebuild() }
        function onEffectsZd2IconPriorityChanged() { effects.rebuild() }
    }

    MouseArea {
        objectName: "wheelArea"
        anchors.fill: parent
        anchors.rightMargin: 34
        acceptedButtons: Qt.NoButton
        onWheel: {
            if (!(wheel.modifiers & Qt.ControlModifier)) {
                wheel.accepted = false
                return
            }
            if (wheel.angleDelta.y !== 0)
                Functions.saveEffectScale(Rules.scaleAfterWheel(Functions.getEffectScale(), wheel.angleDelta.y > 0))
        }
    }
}
