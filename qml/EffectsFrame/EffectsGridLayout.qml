import QtQuick 2.15
import QtQuick.Layouts 1.15
import AppSettings 1.0

// The cards of one type group, in as many columns as fit. Each card has its cell in the layout from the
// start; the first `synchronousCards` are built with the grid, the others over the next frames.
GridLayout {
    id: gridLayout
    property var effects
    property real minimumCellWidth
    property real cellHeight
    property int synchronousCards: 0
    signal propertiesRequested(var effect, point windowPoint, bool withDescription)
    readonly property int cardCount: repeater.count

    rowSpacing: 12
    columnSpacing: 12
    columns: Math.max(1, Math.floor((width + 12) / (minimumCellWidth + 12)))

    Repeater {
        id: repeater
        model: gridLayout.effects
        delegate: Loader {
            Layout.fillWidth: true
            Layout.minimumWidth: gridLayout.minimumCellWidth
            Layout.maximumWidth: Math.floor((gridLayout.width - (gridLayout.columns - 1) * 12) / gridLayout.columns) + 1
            Layout.preferredHeight: gridLayout.cellHeight
            asynchronous: index >= gridLayout.synchronousCards
            // A grid dropped with its section loses its context at once: a card still being built would
            // go on building in that dead context, so its build is stopped first.
            Component.onDestruction: {
                if (status === Loader.Loading)
                    active = false
            }
            sourceComponent: EffectCard {
                anchors.fill: parent
                effect: model
                scale: AppSettings.effectGroupScale
                onPropertiesRequested: gridLayout.propertiesRequested(effect, windowPoint, withDescription)
            }
        }
    }

    Item {
        Layout.columnSpan: gridLayout.columns
        Layout.fillWidth: true
        Layout.preferredHeight: 1
    }
}
