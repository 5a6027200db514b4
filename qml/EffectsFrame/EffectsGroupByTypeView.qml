import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppColors 1.0
import EffectManager 1.0
import Translator 1.0
import "effectRules.js" as Rules

// The grouped view: one section per checked effect type, each with its title band and its cards.
Item {
    id: view
    objectName: "effectsGroupByTypeView"
    signal propertiesRequested(var effect, point windowPoint, bool withDescription)

    readonly property int heightMirgen: AppSettings.showEffectIndex ? 20 : 0
    readonly property real minimumCellWidth: 90 + 128 * AppSettings.effectGroupScale
    readonly property real cellHeight: 40 + 96 * AppSettings.effectGroupScale + heightMirgen
    property alias list: list

    ListView {
        id: list
        objectName: "groupList"
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 12
        clip: true
        cacheBuffer: 10000
        boundsBehavior: Flickable.StopAtBounds
        model: EffectManager.filterFilteredByTypeModel

        ScrollBar.vertical: ScrollBar {
            width: 10
            policy: ScrollBar.AlwaysOn
        }

        delegate: Item {
            id: section
            objectName: "typeSection"
            readonly property int groupNumber: number
            readonly property string groupName: name
            readonly property var effects: EffectManager.effectFilteredByTypeModels[groupNumber]
            property int cardCount: effects ? effects.rowCount() : 0
            // The grid's height, known before its cards are built: the same rule as its layout.
            readonly property int columns: Math.max(1, Math.floor((width + 12) / (view.minimumCellWidth + 12)))
            readonly property int rows: Math.ceil(cardCount / columns)
            readonly property real gridHeight: rows * view.cellHeight + Math.max(0, rows - 1) * 12 + 12 + 1
            width: list.width - 22
            visible: cardCount > 0
            // The 36 pixels hold the 12 between the band and the grid and the 24 before the next section.
            height: visible ? band.height + gridHeight + 36 : 0

            Connections {
                target: section.effects
                function onRowsInserted() { section.cardCount = section.effects.rowCount() }
                function onRowsRemoved() { section.cardCount = section.effects.rowCount() }
                function onModelReset() { section.cardCount = section.effects.rowCount() }
                function onLayoutChanged() { section.cardCount = section.effects.rowCount() }
            }

            Rectangle {
                id: band
                objectName: "typeBand"
                width: parent.width
                height: title.height + 12
                color: AppColors.surface

                Row {
                    id: buttons
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    SmallButton {
                        objectName: "selectGroupButton"
                        imageSource: "qrc:/icons/check_all_20.png"
                        imageColor: AppColors.onSurface
                        toolTipText: qsTr("Select all effects in group") + Translator.emptyString
                        mouseArea.onReleased: EffectManager.selectAllVisibleEffectsInGroup(section.groupNumber)
                    }
                    SmallButton {
                        objectName: "deselectGroupButton"
                        imageSource: "qrc:/icons/check_all_20.png"
                        imageColor: AppColors.onSurfaceInactive
                        toolTipText: qsTr("Deselect all effects in group") + Translator.emptyString
                        mouseArea.onReleased: EffectManager.unselectAllVisibleEffectsInGroup(section.groupNumber)
                    }
                    Item { width: 12; height: 1 }
                    SmallButton {
                        objectName: "lockGroupButton"
                        imageSource: "qrc:/icons/pad_lock_20.png"
                        toolTipText: qsTr("Lock all effects in group") + Translator.emptyString
                        mouseArea.onReleased: EffectManager.lockAllVisibleEffectsInGroup(section.groupNumber)
                    }
                    SmallButton {
                        objectName: "unlockGroupButton"
                        imageSource: "qrc:/icons/pad_unlock_20.png"
                        toolTipText: qsTr("Unlock all effects in group") + Translator.emptyString
                        mouseArea.onReleased: EffectManager.unlockAllVisibleEffectsInGroup(section.groupNumber)
                    }
                }

                Text {
                    id: title
                    anchors.left: buttons.right
                    anchors.leftMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    text: section.groupName
                    color: AppColors.onSurface
                    font.weight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold
                    font.pixelSize: Rules.groupTitleFontSize(AppSettings.effectGroupScale)
                }
            }

            // The cards of this section that the list shows as it is built, from the heights of the
            // sections before it: they are built at once, the others over the next frames. 0 when a
            // section before it is not built (the list scrolled) or it starts below the list's end. A
            // list not laid out yet (the window being shown) counts with the window's size.
            function cardsInView() {
                let top = -(list.contentY - list.originY)
                for (let i = 0; i < index; ++i) {
                    const previous = list.itemAtIndex(i)
                    if (!previous)
                        return 0
                    top += previous.height
                }
                const laidOut = list.width > 0
                const space = (laidOut ? list.height : view.Window.height) - (top + band.height + 12)
                if (space <= 0)
                    return 0
                const inRow = laidOut ? columns
                                      : Math.max(1, Math.floor((view.Window.width + 12) / (view.minimumCellWidth + 12)))
                return Math.min(cardCount, inRow * Math.ceil(space / (view.cellHeight + 12)))
            }
            property int synchronousCards: 0
            // Taken as the grid is built (the section made or shown again): a section scrolled into view
            // later goes on building over frames rather than all at once.
            function showGrid(shown) {
                if (shown)
                    synchronousCards = cardsInView()
                gridLoader.active = shown
            }
            Component.onCompleted: showGrid(visible)
            onVisibleChanged: showGrid(visible)

            // A section dropped by the list (the other generation's types shown, the list rebuilt) loses
            // its context at once but is deleted later: a grid still being built would go on building in
            // that dead context and fail card by card. Its build is stopped first, while all is valid; a
            // built grid goes with its section.
            Component.onDestruction: {
                if (gridLoader.status === Loader.Loading)
                    gridLoader.active = false
            }

            // The grid is built over the next frames, so a section that scrolls into the list's cache does
            // not hold up the frame that shows the change; a section in view builds its grid and the cards
            // in view at once.
            Loader {
                id: gridLoader
                objectName: "typeGrid"
                anchors.top: band.bottom
                anchors.topMargin: 12
                width: parent.width
                height: section.gridHeight
                asynchronous: section.synchronousCards === 0
                active: false
                sourceComponent: EffectsGridLayout {
                    effects: section.effects
                    synchronousCards: section.synchronousCards
                    minimumCellWidth: view.minimumCellWidth
                    cellHeight: view.cellHeight
                    onPropertiesRequested: view.propertiesRequested(effect, windowPoint, withDescription)
                }
            }
        }
    }

    NoDataText { visible: list.count === 0 || list.contentHeight <= 0 }
}
