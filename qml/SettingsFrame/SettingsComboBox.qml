import QtQuick 2.15
import QtQuick.Controls 2.15
import AppSettings 1.0
import Translator 1.0
import "../Common"

// A combo box of one setting whose item index is the setting's value. Its items come from
// `itemTexts`, a function of the page (so the page's translations apply), and are rebuilt when the
// language changes without changing the selection or the setting.
ComboBoxColored {
    id: comboBox

    property string settingName
    property var itemTexts: function() { return [] }
    // The narrowest the box may be: this text's width plus the room of the indicator.
    property string minimumText: ""
    // When set, gives the index to show at creation instead of the setting's value.
    property var initialIndex: null
    property bool loaded: false

    signal settingLoaded(int value)
    signal settingChanged(int value)

    function widthFor(texts) {
        var widest = 0
        var all = texts.concat([minimumText])
        for (var i = 0; i < all.length; ++i) {
            metrics.text = all[i]
            widest = Math.max(widest, metrics.advanceWidth)
        }
        return Math.ceil(widest) + 45
    }

    function rebuild() {
        var wasLoaded = loaded
        var index = currentIndex
        loaded = false
        var texts = itemTexts()
        model = texts
        implicitWidth = widthFor(texts)
        currentIndex = index
        loaded = wasLoaded
    }

    TextMetrics { id: metrics; font: comboBox.font }

    Component.onCompleted: {
        rebuild()
        if (typeof initialIndex === "function")
            currentIndex = initialIndex()
        else if (settingName.length > 0)
            currentIndex = AppSettings[settingName]
        loaded = true
        settingLoaded(currentIndex)
    }

    onCurrentIndexChanged: {
        if (!loaded)
            return
        if (settingName.length > 0)
            AppSettings[settingName] = currentIndex
        settingChanged(currentIndex)
    }

    Connections {
        target: Translator
        function onTranslatorChanged() { comboBox.rebuild() }
    }
}
