import QtQuick 2.15
import AppColors 1.0

// A gap in a tool bar with a vertical line; verticalLineVAlign places the line in the gap.
Item {
    id: separator
    implicitWidth: 40
    height: parent ? parent.height : 0

    property int verticalLineVAlign: Qt.AlignCenter
    property alias verticalLineVisible: line.visible
    property alias verticalLineWidth: line.width
    property alias verticalLineHeight: line.height

    Rectangle {
        id: line
        width: 2
        height: separator.height - 24
        anchors.verticalCenter: parent.verticalCenter
        color: AppColors.onSecondaryInactive
        x: separator.verticalLineVAlign === Qt.AlignCenter ? separator.width / 2
         : separator.verticalLineVAlign === Qt.AlignLeft ? -width / 2
         : separator.width - width
    }
}
