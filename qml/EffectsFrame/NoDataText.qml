import QtQuick 2.15
import AppColors 1.0
import Translator 1.0

// Shown over an empty view.
Text {
    objectName: "noDataText"
    anchors.centerIn: parent
    text: qsTr("No data to display. Check the filters") + Translator.emptyString
    font.pixelSize: 24
    color: AppColors.onBackground
}
