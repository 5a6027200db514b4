import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import QtQuick.Controls.impl 2.15
import AppGlobalVariables 1.0
import AppColors 1.0

// A 24-pixel button of an effect card: an icon or a short text; the owner handles its mouse area.
Rectangle {
    id: smallButton
    width: 24
    height: 24
    property bool hoverdChangeColorEnable: true
    property alias imageSource: image.source
    property color imageColor: AppColors.onSurface
    property alias text: label.text
    property color textColor: AppColors.onSurface
    property alias textPixelSize: label.font.pixelSize
    property alias textStrikeout: label.font.strikeout
    property alias mouseArea: mouseArea
    property string toolTipText

    color: hoverdChangeColorEnable && mouseArea.pressed ? Universal.listMediumColor
         : hoverdChangeColorEnable && mouseArea.containsMouse ? Universal.listLowColor
         : AppColors.surface

    IconImage {
        id: image
        anchors.centerIn: parent
        color: smallButton.imageColor
        sourceSize.width: 20
        sourceSize.height: 20
    }

    Text {
        id: label
        anchors.fill: parent
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        lineHeight: 0.8
        font.pixelSize: 11
        font.weight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold
        color: smallButton.textColor
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        // The tool tip is attached only once the pointer is over the button: a card holds five buttons
        // and the grouped view builds every card.
        onContainsMouseChanged: {
            if (containsMouse && smallButton.toolTipText !== "") {
                ToolTip.delay = AppGlobalVariables.toolTipDelay
                ToolTip.show(smallButton.toolTipText, AppGlobalVariables.toolTipTimeout)
            } else if (!containsMouse) {
                ToolTip.hide()
            }
        }
    }
}
