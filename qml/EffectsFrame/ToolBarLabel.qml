import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVariables 1.0

// A label of the effects tool bar: at most two lines, no narrower than `minimumText`, with an optional
// tool tip while hovered.
Label {
    id: label

    property string minimumText: ""
    property string toolTipText: ""

    TextMetrics { id: minimum; font: label.font; text: label.minimumText }
    TextMetrics { id: whole; font: label.font; text: label.text }

    Layout.minimumWidth: minimum.advanceWidth + 4
    Layout.maximumWidth: whole.advanceWidth + 4
    Layout.fillWidth: true
    Layout.alignment: Qt.AlignVCenter
    font.pixelSize: 16
    color: AppColors.onSecondary
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    maximumLineCount: 2
    lineHeight: 0.7

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
    ToolTip.visible: hover.containsMouse && toolTipText.length > 0
    ToolTip.delay: AppGlobalVariables.toolTipDelay
    ToolTip.timeout: AppGlobalVariables.toolTipTimeout
    ToolTip.text: toolTipText
}
