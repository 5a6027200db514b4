import QtQuick 2.15
import QtQuick.Layouts 1.15
import AppSettings 1.0

// The cards of one type group, in as many columns as fit.
GridLayout {
    id: gridLayout
    property var effects
    property real minimumCellWidth
    property real cellHeight
    signal propertiesRequested(var effect, point windowPoint, bool withDescription)
    readonly property int cardCount: repeater.count

    rowSpacing: 12
    columnSpacing: 12
    columns: Math.max(1, Math.floor((width + 12) / (minimumCellWidth + 12)))

    Repeater {
        id: repeater
        model: gridLayout.effects
        delegate: EffectCard {
            effect: model
            scale: AppSettings.effectGroupScale
            Layout.fillWidth: true
            Layout.minimumWidth: gridLayout.minimumCellWidth
            Layout.maximumWidth: Math.floor((gridLayout.width - (gridLayout.columns - 1) * 12) / gridLayout.columns) + 1
            Layout.preferredHeight: gridLayout.cellHeight
            onPropertiesRequested: gridLayout.propertiesRequested(effect, windowPoint, withDescription)
        }
    }

    Item {
        Layout.columnSpan: gridLayout.columns
        Layout.fillWidth: true
        Layout.preferredHeight: 1
    }
}
