import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0

// A button filled with its colour, such as the donation button.
Button {
    id: button
    text: "Button"
    property color color: AppColors.primary

    contentItem: Text {
        text: button.text
        font: button.font
        color: AppColors.onPrimary
        opacity: button.enabled ? 1.0 : 0.3
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 90
        implicitHeight: 30
        opacity: button.enabled ? 1.0 : 0.3
        color: button.pressed ? Qt.lighter(button.color, 1.2) : button.color
        border.width: 2
        border.color: button.hovered || button.down ? Qt.lighter(button.color, 1.3) : button.color
    }
}
