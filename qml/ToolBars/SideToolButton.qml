import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import QtQuick.Controls.impl 2.15
import AppGlobalVariables 1.0
import AppColors 1.0

// A button of the side tool bar: a tinted 24-pixel icon; its text is the tool tip and the frame title.
ToolButton {
    id: button
    property color iconColor: enabled ? AppColors.onSurface : AppColors.onSurfaceInactive
    property int frameIndex: -1

    padding: 12
    spacing: 10
    display: AbstractButton.IconOnly
    icon.width: 24
    icon.height: 24

    contentItem: IconImage {
        source: button.icon.source
        sourceSize.width: 24
        sourceSize.height: 24
        width: 24
        height: 24
        color: button.iconColor
        fillMode: Image.PreserveAspectFit
    }

    background: Rectangle {
        implicitWidth: 48
        implicitHeight: 48
        color: button.enabled && button.highlighted ? AppColors.primary : "transparent"
        Rectangle {
            width: 3
            height: parent.height
            color: AppColors.primary
            visible: button.checked
        }
        Rectangle {
            anchors.fill: parent
            visible: button.pressed || button.hovered
            color: button.pressed ? button.Universal.listMediumColor : button.Universal.listLowColor
        }
    }

    ToolTip.visible: hovered && text !== ""
    ToolTip.text: text
    ToolTip.delay: AppGlobalVariables.toolTipDelay
    ToolTip.timeout: AppGlobalVariables.toolTipTimeout
}
