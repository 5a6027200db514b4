import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0

// A label of the settings grid; a header starts a group in larger type and spans both columns.
Label {
    property bool header: false

    Layout.columnSpan: header ? 2 : 1
    Layout.topMargin: header ? 20 : 0
    Layout.alignment: Qt.AlignVCenter
    Component.onCompleted: if (header) font.pixelSize = 24
    color: AppColors.onBackground
}
