import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVariables 1.0
import Translator 1.0
import "../Common"
import "../Common/webPages.js" as WebPages

// Where to reach the program's authors. The channels are reached through pages of the program's web
// site, which the installation's site setting may move.
GridLayout {
    id: contacts

    property int titleWeight: Font.Bold
    readonly property string site: WebPages.siteUrl(AppGlobalVariables.webSiteUrl)
    readonly property string mail: "support@kelvara.example"

    columns: 2
    columnSpacing: 10
    rowSpacing: 1

    Label { text: qsTr("Website:") + Translator.emptyString; font.weight: contacts.titleWeight; color: AppColors.onBackground }
    HyperLink { objectName: "siteLink"; url: contacts.site; Layout.fillWidth: true }

    Label { text: qsTr("E-mail:") + Translator.emptyString; font.weight: contacts.titleWeight; color: AppColors.onBackground }
    HyperLink { objectName: "mailLink"; url: "mailto:" + contacts.mail; title: contacts.mail; Layout.fillWidth: true }

    Label { text: qsTr("Telegram:") + Translator.emptyString; font.weight: contacts.titleWeight; color: AppColors.onBackground }
    HyperLink {
        objectName: "telegramLink"
        url: contacts.site + (AppGlobalVariables.translatorName === "ru_RU" ? "/telegram/ru" : "/telegram/en")
        Layout.fillWidth: true
    }

    Label { text: qsTr("Vkontakte:") + Translator.emptyString; font.weight: contacts.titleWeight; color: AppColors.onBackground }
    HyperLink { objectName: "vkLink"; url: contacts.site + "/vk"; Layout.fillWidth: true }
}
