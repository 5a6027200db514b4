import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0

// A button of the dialogs and progress windows.
Button {
    id: button
    text: "Button"
    property color color
    property color textColor

    contentItem: Text {
        text: button.text
        font: button.font
        color: AppColors.onBackground
        opacity: button.enabled ? 1.0 : 0.5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
