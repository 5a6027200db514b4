import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import "webPages.js" as WebPages

// A link label: shows its title as a link to its url and opens the url when released over it.
Label {
    id: hyperLink

    property string url: "url"
    property string title: url

    readonly property color linkColor: mouseArea.containsMouse ? Qt.lighter(AppColors.primary, 1.25)
                                                               : AppColors.primary

    textFormat: Text.RichText
    wrapMode: Text.WrapAnywhere
    text: "<a href=\"" + escaped(url) + "\" style=\"color:" + linkColor + "\">" + escaped(title) + "</a>"

    function escaped(value) {
        return String(value).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                            .replace(/"/g, "&quot;")
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onReleased: if (containsMouse) WebPages.openUrl(hyperLink.url)
    }
}
