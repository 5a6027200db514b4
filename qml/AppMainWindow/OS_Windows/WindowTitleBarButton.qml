import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import QtQuick.Controls.impl 2.15
import AppColors 1.0

// A button of the frameless window's title bar: 34 x 26 with a 16-pixel icon.
AbstractButton {
    id: button
    property color hoverColor: Universal.listLowColor
    implicitWidth: 34
    implicitHeight: 26
    hoverEnabled: true

    contentItem: IconImage {
        source: button.icon.source
        sourceSize.width: 16
        sourceSize.height: 16
        fillMode: Image.Pad
        color: AppColors.onBackground
    }
    background: Rectangle {
        color: button.pressed ? button.Universal.listMediumColor : button.hovered ? button.hoverColor : "transparent"
    }
}
