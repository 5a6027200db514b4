import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import QtQuick.Controls.impl 2.15
import AppGlobalVariables 1.0
import AppColors 1.0

// A square button that switches the effects view.
AbstractButton {
    id: button
    property bool current: false
    property string toolTipText

    implicitWidth: height
    hoverEnabled: true

    contentItem: IconImage {
        source: button.icon.source
        color: button.current ? AppColors.primary : button.hovered ? AppColors.onBackground : AppColors.onBackgroundInactive
        fillMode: Image.Pad
        sourceSize.width: 16
        sourceSize.height: 16
    }
    background: Rectangle {
        color: button.pressed ? button.Universal.listMediumColor
             : button.hovered ? button.Universal.listLowColor : AppColors.background
    }

    ToolTip.visible: hovered
    ToolTip.text: toolTipText
    ToolTip.delay: AppGlobalVariables.toolTipDelay
    ToolTip.timeout: AppGlobalVariables.toolTipTimeout
}
