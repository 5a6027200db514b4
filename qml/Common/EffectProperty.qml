pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppGlobalVariables 1.0
import AppColors 1.0
import Translator 1.0

// The details of one effect, shown at the pointer. A press or a wheel outside closes it, and so does a
// release or a wheel inside.
Popup {
    id: effectProperty
    objectName: "EffectProperty"

    property string name
    property string type
    property string from
    property string description
    property bool descriptionVisible: true
    property int fontPixelSize: 15
    property color fontColor: AppColors.onBackground
    readonly property int boldWeight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold

    modal: true
    dim: true
    width: 500
    height: title.height + grid.height + 24 + 24
    padding: 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Places the pop-up at the point (in the coordinates of the window's content item), turned to the
    // left or upwards where it would pass the window's edge.
    function openAt(point) {
        const area = parent
        x = point.x + width > area.width ? point.x - width : point.x
        y = point.y + height > area.height ? point.y - height : point.y
        open()
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(AppColors.background.r, AppColors.background.g, AppColors.background.b, 0.5)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: effectProperty.close()
        }
    }

    background: Rectangle {
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.onSurface
    }

    contentItem: Item {
        MouseArea {
            anchors.fill: parent
            onReleased: effectProperty.close()
            onWheel: effectProperty.close()
        }
        Text {
            id: title
            objectName: "effectPropertyTitle"
            width: parent.width
            text: qsTr("%1 properties:").arg(effectProperty.name) + Translator.emptyString
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: effectProperty.boldWeight
            color: effectProperty.fontColor
        }
        GridLayout {
            id: grid
            anchors.top: title.bottom
            anchors.topMargin: 24
            width: parent.width
            columns: 2
            columnSpacing: 32
            rowSpacing: 12

            component TitleText: Text {
                Layout.preferredWidth: 110
                Layout.alignment: Qt.AlignTop
                font.pixelSize: effectProperty.fontPixelSize
                font.weight: effectProperty.boldWeight
                color: effectProperty.fontColor
                wrapMode: Text.Wrap
            }
            component ValueText: Text {
                Layout.fillWidth: true
                font.pixelSize: effectProperty.fontPixelSize
                color: effectProperty.fontColor
                wrapMode: Text.Wrap
            }

            TitleText { text: qsTr("Type:") + Translator.emptyString }
            ValueText { objectName: "effectPropertyType"; text: effectProperty.type }
            TitleText { text: qsTr("From devices:") + Translator.emptyString }
            ValueText {
                objectName: "effectPropertyFrom"
                text: effectProperty.from === "Other" || effectProperty.from === ""
                      ? qsTr("Nonstandard effect") + Translator.emptyString : effectProperty.from
            }
            TitleText { text: qsTr("Description:") + Translator.emptyString; visible: effectProperty.descriptionVisible }
            ValueText {
                objectName: "effectPropertyDescription"
                text: effectProperty.description
                visible: effectProperty.descriptionVisible
            }
        }
    }
}
