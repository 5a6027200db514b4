import QtQuick 2.15
import QtQuick.Controls 2.15
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppColors 1.0
import EffectManager 1.0
import Translator 1.0
import "effectRules.js" as Rules
import "../Common/functions.js" as Functions

// The table view: one row per shown effect, columns sized by the table scale.
Item {
    id: view
    objectName: "effectsTableView"
    signal propertiesRequested(var effect, point windowPoint, bool withDescription)

    readonly property real fontSize: Number(Functions.getTableFontSize(AppSettings.tableScale))
    readonly property var tableModel: EffectManager.effectFilteredByDeviceAndTypeTableProxyModel
    property alias table: table

    function columnWidth(column) {
        return Rules.columnWidth(column, AppSettings.tableScale, AppSettings.showEffectIndex,
                                 AppGlobalVariables.currentEffectGeneration, table.width)
    }

    function refit() {
        table.forceLayout()
        table.returnToBounds()
    }

    // A cell's change is announced by the proxy for the whole row, which must not set this off again.
    Connections {
        id: rowListener
        target: view.tableModel
        function onDataChanged(topLeft, bottomRight, roles) {
            rowListener.enabled = false
            view.tableModel.updateRowData(topLeft)
        }
    }
    Connections {
        target: view.tableModel
        function onUpdateRowDataCompleted() {
            rowListener.enabled = true
        }
    }

    Connections {
        target: EffectManager.filterTypeModel
        function onDataChanged() { view.refit() }
    }
    Connections {
        target: EffectManager.filterDeviceModel
        function onDataChanged() { view.refit() }
    }

    // Cells are built anew with the new language's texts.
    Connections {
        target: Translator
        function onTranslatorChanged() {
            table.model = null
            table.model = view.tableModel
            view.refit()
        }
    }

    HorizontalHeaderView {
        id: header
        objectName: "tableHeader"
        syncView: table
        interactive: false
        anchors.left: table.left
        anchors.top: parent.top
        delegate: Rectangle {
            implicitHeight: 30
            implicitWidth: 60
            color: AppColors.surface
            Rectangle {
                width: parent.width
                height: 2
                anchors.bottom: parent.bottom
                color: AppColors.background
            }
            Text {
                // A title wider than its column (in some languages) is shortened, never drawn over the next.
                objectName: "headerTitle"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 4)
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                text: display
                font.pixelSize: view.fontSize
                font.weight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold
                color: AppColors.onSurface
            }
        }
    }

    TableView {
        id: table
        objectName: "effectsTable"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        clip: true
        columnSpacing: 2
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        model: view.tableModel
        columnWidthProvider: function(column) { return view.columnWidth(column) }
        onWidthChanged: forceLayout()

        ScrollBar.vertical: ScrollBar {
            width: 10
            policy: ScrollBar.AlwaysOn
        }

        delegate: TableDelegateChooser {
            fontSize: view.fontSize
            onPropertiesRequested: view.propertiesRequested(effect, windowPoint, withDescription)
        }
    }

    Connections {
        target: AppSettings
        function onTableScaleChanged() { table.forceLayout() }
        function onShowEffectIndexChanged() { table.forceLayout() }
    }

    NoDataText { visible: table.rows === 0 }
}
