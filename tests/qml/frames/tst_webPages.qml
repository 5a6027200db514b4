import QtQuick 2.15
import QtTest 1.2
import "qrc:/qml/Common/webPages.js" as WebPages

TestCase {
    name: "WebPages"

    function test_pages_data() {
        return [
            { tag: "no site set, English", site: undefined, language: "en_EN",
              download: "https://kelvara.example/en/download/", donate: "https://kelvara.example/en/donate" },
            { tag: "empty site, Russian", site: "", language: "ru_RU",
              download: "https://kelvara.example/ru/download/", donate: "https://kelvara.example/ru/donate" },
            { tag: "installation's site with a slash", site: "https://mirror.example/kv/", language: "en_EN",
              download: "https://mirror.example/kv/en/download/", donate: "https://mirror.example/kv/en/donate" },
            { tag: "other language", site: "https://mirror.example", language: "zh_CN",
              download: "https://mirror.example/en/download/", donate: "https://mirror.example/en/donate" }
        ]
    }

    function test_pages(data) {
        compare(WebPages.downloadPage(data.site, data.language), data.download)
        compare(WebPages.donatePage(data.site, data.language), data.donate)
    }

    function test_openingGoesThroughTheOpener() {
        var opened = []
        WebPages.setOpener(function(url) { opened.push(url) })
        verify(WebPages.openUrl("https://kelvara.example/en/download/"))
        WebPages.setOpener(null)
        compare(opened, ["https://kelvara.example/en/download/"])
    }
}
