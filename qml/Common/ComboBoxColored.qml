import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import AppColors 1.0

// A combo box whose list marks the rows whose "isConnected" role is set.
ComboBox {
    id: comboBox

    delegate: ItemDelegate {
        id: row
        objectName: comboBox.objectName + "Row"
        width: comboBox.width
        height: comboBox.height
        text: comboBox.textRole ? model[comboBox.textRole] : modelData
        readonly property bool lit: row.hovered || (model.isConnected === true)
        contentItem: Text {
            text: row.text
            color: AppColors.onSurface
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            x: 1
            width: row.width - 2
            color: row.lit ? AppColors.primary : AppColors.background
            opacity: row.hovered && model.isConnected !== true ? 0.5 : 1
        }
    }

    popup: Popup {
        y: comboBox.height - 1
        width: comboBox.width
        implicitHeight: contentItem.implicitHeight + 2
        padding: 1
        contentItem: ListView {
            clip: true
            interactive: false
            implicitHeight: contentHeight
            model: comboBox.popup.visible ? comboBox.delegateModel : null
            currentIndex: comboBox.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            color: AppColors.background
            border.width: 1
            border.color: comboBox.Universal.chromeHighColor
        }
    }
}
