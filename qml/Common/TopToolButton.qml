import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVariables 1.0

// A button of a frame's tool bar: a 24-pixel icon tinted in the bar's colour, and a tool tip.
ToolButton {
    id: toolButton

    property string toolTipText: ""
    property color iconColor: AppColors.onSecondary

    Layout.minimumWidth: 36
    Layout.maximumWidth: 48
    Layout.preferredWidth: 48
    Layout.fillHeight: true
    display: AbstractButton.IconOnly
    icon.width: 24
    icon.height: 24
    icon.color: iconColor
    Accessible.name: toolTipText

    ToolTip.visible: hovered && toolTipText.length > 0
    ToolTip.delay: AppGlobalVariables.toolTipDelay
    ToolTip.timeout: AppGlobalVariables.toolTipTimeout
    ToolTip.text: toolTipText
}
