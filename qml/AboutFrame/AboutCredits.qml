import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVariables 1.0
import Translator 1.0
import "../Common"
import "../Common/webPages.js" as WebPages

// The libraries the program is built with: name and version, licence, home page.
ColumnLayout {
    id: credits

    property int titleWeight: Font.Bold

    spacing: 0

    Label {
        text: qsTr("Libraries used:") + Translator.emptyString
        font.weight: credits.titleWeight
        color: AppColors.onBackground
    }

    Repeater {
        model: [
            { name: "Qt 5.15", licence: "GNU LGPL v3", url: "https://www.qt.io" },
            { name: "OpenSSL 3.0", licence: "Apache License 2.0", url: "https://www.openssl.org" },
            { name: "RtMidi 5.0", licence: "MIT License", url: "https://www.music.mcgill.ca/~gary/rtmidi/" },
            { name: "RadialBar", licence: "MIT License", url: WebPages.siteUrl(AppGlobalVariables.webSiteUrl) + "/credits/" }
        ]
        ColumnLayout {
            spacing: 0
            Item { Layout.preferredHeight: 5 }
            Label { text: modelData.name; font.italic: true; color: AppColors.onBackground }
            Label { text: qsTr("Licence: %1").arg(modelData.licence) + Translator.emptyString; color: AppColors.onBackground }
            HyperLink { url: modelData.url }
        }
    }
}
