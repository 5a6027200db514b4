import QtQuick 2.15
import QtQuick.Controls 2.15
import AppSettings 1.0
import EffectManager 1.0

// The icon view: every shown effect as a card in a grid that fits as many cards per row as it can.
Item {
    id: view
    objectName: "effectsView"
    signal propertiesRequested(var effect, point windowPoint, bool withDescription)

    readonly property int heightMirgen: AppSettings.showEffectIndex ? 20 : 0
    readonly property real minimumCellWidth: 106 + 128 * AppSettings.effectFlowScale
    readonly property real cellHeight: 52 + 96 * AppSettings.effectFlowScale + heightMirgen
    property alias grid: grid

    function layoutCells() {
        const perRow = Math.max(1, Math.floor(grid.width / minimumCellWidth))
        grid.cellWidth = Math.floor(grid.width / perRow)
    }
    onMinimumCellWidthChanged: layoutCells()

    GridView {
        id: grid
        objectName: "effectsGrid"
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 12 + 16
        anchors.topMargin: 6
        cacheBuffer: 500
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cellHeight: view.cellHeight
        model: EffectManager.effectFilteredByDeviceAndTypeProxyModel
        onWidthChanged: view.layoutCells()
        Component.onCompleted: view.layoutCells()

        ScrollBar.vertical: ScrollBar {
            parent: grid.parent
            anchors.top: grid.top
            anchors.bottom: grid.bottom
            anchors.left: grid.right
            anchors.leftMargin: 6
            width: 10
            policy: ScrollBar.AlwaysOn
        }

        delegate: Item {
            width: grid.cellWidth
            height: grid.cellHeight
            EffectCard {
                anchors.fill: parent
                anchors.margins: 6
                effect: model
                scale: AppSettings.effectFlowScale
                onPropertiesRequested: view.propertiesRequested(effect, windowPoint, withDescription)
            }
        }
    }

    NoDataText { visible: grid.count === 0 }
}
