import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import QtQuick.Window 2.15
import AppColors 1.0
import DeviceManager 1.0

// The pedal model the program works for. A connected model is drawn in the primary colour, and a pedal
// that connects selects its model.
ComboBox {
    id: comboBox
    implicitWidth: 126
    implicitHeight: 30
    model: DeviceManager.deviceModel
    textRole: "name"
    valueRole: "isConnected"

    readonly property bool isDeviceConnected: currentValue === true

    Connections {
        target: DeviceManager
        function onDeviceListChanged(deviceNumber) {
            if (comboBox.currentIndex !== deviceNumber)
                comboBox.currentIndex = deviceNumber
        }
    }

    background: Rectangle {
        color: comboBox.isDeviceConnected ? AppColors.primary
             : comboBox.pressed ? Qt.lighter(AppColors.secondary, 1.2) : AppColors.secondary
        border.width: 2
        border.color: comboBox.isDeviceConnected ? AppColors.primary
                    : (comboBox.pressed || comboBox.hovered)
                      ? Qt.lighter(AppColors.secondary, AppColors.isLightColorTheme ? 1.8 : 2.2)
                      : Qt.lighter(AppColors.secondary, AppColors.isLightColorTheme ? 1.5 : 1.7)
    }

    contentItem: Text {
        leftPadding: 12
        rightPadding: comboBox.indicator.width + 10
        text: comboBox.displayText
        color: AppColors.onSecondary
        font: comboBox.font
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Canvas {
        id: chevron
        x: comboBox.width - width - 10
        y: (comboBox.height - height) / 2
        width: 12
        height: 7
        contextType: "2d"
        property color strokeColor: AppColors.onSecondary
        onStrokeColorChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 1.3
            ctx.strokeStyle = strokeColor
            ctx.beginPath()
            ctx.moveTo(0, 0)
            ctx.lineTo(width / 2, height)
            ctx.lineTo(width, 0)
            ctx.stroke()
        }
    }

    delegate: ItemDelegate {
        id: row
        width: comboBox.width - 2
        height: 32
        highlighted: comboBox.highlightedIndex === index
        readonly property bool lit: row.hovered || model.isConnected
        opacity: row.hovered && !model.isConnected ? 0.5 : 1
        contentItem: Text {
            text: model.name
            color: row.lit ? AppColors.onPrimary : AppColors.onSecondary
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { color: row.lit ? AppColors.primary : AppColors.secondary }
    }

    popup: Popup {
        y: comboBox.height - 1
        width: comboBox.width
        padding: 1
        implicitHeight: Math.min(contentItem.implicitHeight + 2,
                                 (comboBox.Window.window ? comboBox.Window.window.height : 600) - y - 60)
        contentItem: ListView {
            id: list
            clip: true
            interactive: false
            implicitHeight: contentHeight
            model: comboBox.popup.visible ? comboBox.delegateModel : null
            currentIndex: comboBox.highlightedIndex
            ScrollBar.vertical: ScrollBar {
                id: bar
                policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                stepSize: 0.1
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: {
                    if (wheel.angleDelta.y > 0)
                        bar.decrease()
                    else
                        bar.increase()
                }
            }
        }
        background: Rectangle {
            color: AppColors.secondary
            border.width: 1
            border.color: comboBox.Universal.chromeHighColor
        }
    }
}
