import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.15
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppColors 1.0
import Translator 1.0
import "effectRules.js" as Rules

// One effect as a card: its icon, name, pending action and small buttons. `effect` is the delegate's
// model object; the card writes the roles checked, locked, skipVersionUpdate and skipSmallSizeUpdate.
Rectangle {
    id: card
    property var effect
    property real scale: 1
    property int generation: AppGlobalVariables.currentEffectGeneration
    signal propertiesRequested(var effect, point windowPoint, bool withDescription)

    readonly property bool normalMode: AppGlobalVariables.isNormalMode
    readonly property bool available: effect.available
    readonly property bool isChecked: effect.checked
    readonly property bool locked: effect.locked
    readonly property color activeColor: isChecked && available ? AppColors.onSurface : AppColors.onSurfaceInactive
    readonly property bool versionFlagged: effect.versionUpdateAvailable && AppSettings.checkForNewerVersionOfEffects
    readonly property bool sizeFlagged: effect.smallSizeUpdateAvailable && AppSettings.checkForSmallerSizeEffects
    readonly property bool showsInstalled: Rules.showsInstalledValue(normalMode, effect.action, isChecked, versionFlagged,
                                                                     effect.skipVersionUpdate, sizeFlagged,
                                                                     effect.skipSmallSizeUpdate)
    readonly property string shownVersion: showsInstalled ? effect.versionInDevice : effect.currentEffectFileVersion
    readonly property string shownPages: String(showsInstalled ? effect.pageSizeInDevice : effect.currentEffectFilePageSize)
    readonly property bool fileNameShown: AppGlobalVariables.isDebug || !effect.isFromResource
    readonly property int indexLineHeight: AppSettings.showEffectIndex ? 20 : 0
    readonly property bool hovered: cardArea.containsMouse || lockButton.mouseArea.containsMouse
                                    || propertiesButton.mouseArea.containsMouse || versionButton.mouseArea.containsMouse
                                    || sizeButton.mouseArea.containsMouse || filesButton.mouseArea.containsMouse
    readonly property int boldWeight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold

    clip: true
    color: AppColors.surface
    border.width: 1
    border.color: hovered ? AppColors.primary : AppColors.surface

    function toggleChecked() {
        if (Rules.canToggleChecked(locked, available))
            effect.checked = !isChecked
    }

    function updateTextClicked(updateAvailable, skipRole) {
        const what = Rules.updateTextClick(isChecked, updateAvailable, locked, available)
        if (what === "skip")
            effect[skipRole] = !effect[skipRole]
        else if (what === "check")
            effect.checked = !isChecked
    }

    function requestProperties(mouseArea, mouse) {
        propertiesRequested(effect, mouseArea.mapToItem(null, mouse.x, mouse.y), true)
    }

    MouseArea {
        id: cardArea
        objectName: "cardArea"
        anchors.fill: parent
        hoverEnabled: true
        onReleased: card.toggleChecked()
    }

    IconImage {
        id: icon
        objectName: "effectIcon"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 10
        source: Rules.iconSource(card.effect.iconFileUrl, card.effect.iconFile, card.effect.isFromResource)
        scale: card.scale
        transformOrigin: Item.Top
        color: card.activeColor
        asynchronous: true
    }

    IconImage {
        anchors.top: icon.top
        anchors.horizontalCenter: parent.horizontalCenter
        visible: !card.available
        source: "qrc:/icons/unavailable_96.png"
        sourceSize.width: 96
        sourceSize.height: 96
        scale: card.scale
        transformOrigin: Item.Top
        color: AppColors.onSurfaceInactive
    }

    Text {
        id: nameText
        objectName: "effectName"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: card.fileNameShown ? fileNameText.height + card.indexLineHeight : 10 + card.indexLineHeight
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: card.effect.name
        font.pixelSize: Rules.cardNameFontSize(card.scale)
        font.weight: card.boldWeight
        color: card.activeColor
    }

    Text {
        id: fileNameText
        visible: card.fileNameShown
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: nameText.bottom
        anchors.topMargin: -2
        text: card.effect.currentEffectFileName
        font.pixelSize: 10
        font.weight: card.boldWeight
        color: card.activeColor
    }

    Text {
        visible: AppSettings.showEffectIndex
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        text: card.effect.currentEffectFileIndex
        font.pixelSize: 10
        color: card.activeColor
    }

    IconImage {
        objectName: "actionIcon"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 6
        source: Rules.actionIcon(card.normalMode, card.available, card.isChecked, card.effect.action)
        sourceSize.width: 20
        sourceSize.height: 20
        color: card.activeColor
    }

    SmallButton {
        id: lockButton
        objectName: "lockButton"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 4
        enabled: card.available
        imageSource: card.locked ? "qrc:/icons/pad_lock_20.png" : "qrc:/icons/pad_unlock_20.png"
        imageColor: card.activeColor
        toolTipText: qsTr("Lock/Unlock") + Translator.emptyString
        mouseArea.onReleased: card.effect.locked = !card.locked
    }

    Column {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 4
        spacing: 0

        SmallButton {
            id: propertiesButton
            objectName: "propertiesButton"
            imageSource: "qrc:/icons/3_point_20.png"
            imageColor: card.activeColor
            toolTipText: qsTr("Properties") + Translator.emptyString
            mouseArea.onReleased: card.requestProperties(propertiesButton.mouseArea, mouse)
        }

        SmallButton {
            id: versionButton
            objectName: "versionButton"
            text: card.shownVersion
            textStrikeout: card.effect.skipVersionUpdate && card.versionFlagged
            textColor: card.isChecked && card.available && card.versionFlagged ? AppColors.primary : card.activeColor
            hoverdChangeColorEnable: card.versionFlagged
            toolTipText: !card.normalMode ? ""
                         : (card.versionFlagged
                            ? qsTr("Version: %1, available version: %2").arg(card.effect.versionInDevice)
                                  .arg(card.effect.currentEffectFileVersion)
                            : qsTr("Version: %1").arg(card.effect.currentEffectFileVersion)) + Translator.emptyString
            mouseArea.onReleased: card.updateTextClicked(card.effect.versionUpdateAvailable, "skipVersionUpdate")
        }

        SmallButton {
            id: sizeButton
            objectName: "sizeButton"
            text: qsTr("S: ") + card.shownPages
            textStrikeout: card.effect.skipSmallSizeUpdate && card.sizeFlagged
            textColor: card.isChecked && card.available && card.sizeFlagged ? AppColors.primary : card.activeColor
            hoverdChangeColorEnable: card.sizeFlagged
            toolTipText: !card.normalMode ? ""
                         : (card.sizeFlagged
                            ? qsTr("Size (pages): %1, available: %2").arg(card.effect.pageSizeInDevice)
                                  .arg(card.effect.currentEffectFilePageSize)
                            : qsTr("Size (pages): %1").arg(card.effect.currentEffectFilePageSize)) + Translator.emptyString
            mouseArea.onReleased: card.updateTextClicked(card.effect.smallSizeUpdateAvailable, "skipSmallSizeUpdate")
        }

        SmallButton {
            id: filesButton
            objectName: "filesButton"
            text: Rules.additionalFilesText(card.generation, card.effect.needZir, card.effect.currentEffectFileDependencies)
            visible: text !== ""
            textPixelSize: 9
            textColor: card.activeColor
            mouseArea.onReleased: card.toggleChecked()
        }
    }
}
