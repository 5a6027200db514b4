import QtQuick 2.15
import QtQuick.Controls.impl 2.15
import Qt.labs.qmlmodels 1.0
import AppSettings 1.0
import AppGlobalVariables 1.0
import AppColors 1.0
import "effectRules.js" as Rules

// The cells of the effects table, chosen by column. Every cell opens the properties pop-up on a right
// click; a left click acts as the matching part of an effect card.
DelegateChooser {
    id: chooser
    property real fontSize: 15
    signal propertiesRequested(var effect, point windowPoint, bool withDescription)

    readonly property bool normalMode: AppGlobalVariables.isNormalMode

    function toggleChecked(effect) {
        if (!effect.locked)
            effect.checked = !effect.checked
    }

    function updateTextClicked(effect, updateAvailable, skipRole) {
        const what = Rules.updateTextClick(effect.checked, updateAvailable, effect.locked, effect.available)
        if (what === "skip")
            effect[skipRole] = !effect[skipRole]
        else if (what === "check")
            effect.checked = !effect.checked
    }

    component TextCell: TableCell {
        id: textCell
        property var effect
        property string text
        property color textColor: contentColor
        property bool strikeout: false
        property bool wrapped: false
        readonly property real textHeight: label.implicitHeight
        rowChecked: effect.checked
        rowAvailable: effect.available
        onLeftReleased: chooser.toggleChecked(effect)
        onRightReleased: chooser.propertiesRequested(effect, windowPoint, false)
        Text {
            id: label
            anchors.fill: parent
            anchors.margins: textCell.wrapped ? 12 : 0
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: textCell.wrapped ? Text.ElideNone : Text.ElideRight
            wrapMode: textCell.wrapped ? Text.Wrap : Text.NoWrap
            text: textCell.text
            font.pixelSize: chooser.fontSize
            font.strikeout: textCell.strikeout
            color: textCell.textColor
        }
    }

    component ImageCell: TableCell {
        id: imageCell
        property var effect
        property alias source: image.source
        rowChecked: effect.checked
        rowAvailable: effect.available
        onRightReleased: chooser.propertiesRequested(effect, windowPoint, false)
        IconImage {
            id: image
            anchors.centerIn: parent
            sourceSize.width: 20
            sourceSize.height: 20
            color: imageCell.contentColor
        }
    }

    DelegateChoice {
        column: 0
        ImageCell {
            objectName: "selectCell"
            effect: model
            rowIndex: row
            source: Rules.actionIcon(chooser.normalMode, model.available, model.checked, model.action)
            onLeftReleased: chooser.toggleChecked(model)
        }
    }
    DelegateChoice {
        column: 1
        ImageCell {
            objectName: "lockCell"
            effect: model
            rowIndex: row
            source: model.locked ? "qrc:/icons/pad_lock_20.png" : "qrc:/icons/pad_unlock_20.png"
            onLeftReleased: {
                if (model.available)
                    model.locked = !model.locked
            }
        }
    }
    DelegateChoice {
        column: 5
        TextCell {
            objectName: "versionCell"
            effect: model
            rowIndex: row
            readonly property bool flagged: model.versionUpdateAvailable && AppSettings.checkForNewerVersionOfEffects
            text: model.display
            textColor: !model.available ? AppColors.onSurfaceInactive
                     : model.checked && flagged ? AppColors.primary : AppColors.onSurface
            strikeout: model.skipVersionUpdate && flagged
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onReleased: chooser.updateTextClicked(model, model.versionUpdateAvailable, "skipVersionUpdate")
            }
        }
    }
    DelegateChoice {
        column: 6
        TextCell {
            objectName: "pageSizeCell"
            effect: model
            rowIndex: row
            readonly property bool flagged: model.smallSizeUpdateAvailable && AppSettings.checkForSmallerSizeEffects
            text: model.display
            textColor: !model.available ? AppColors.onSurfaceInactive
                     : model.checked && flagged ? AppColors.primary : AppColors.onSurface
            strikeout: model.skipSmallSizeUpdate && flagged
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onReleased: chooser.updateTextClicked(model, model.smallSizeUpdateAvailable, "skipSmallSizeUpdate")
            }
        }
    }
    DelegateChoice {
        column: 8
        TextCell {
            objectName: "descriptionCell"
            effect: model
            rowIndex: row
            text: model.display
            implicitWidth: 50
            implicitHeight: textHeight + 20
            wrapped: true
        }
    }
    DelegateChoice {
        TextCell {
            objectName: "textCell"
            effect: model
            rowIndex: row
            text: model.display
        }
    }
}
