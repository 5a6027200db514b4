// Helpers shared by the pages. Read through the importing file's context (AppSettings).

function setColorAlpha(color, alpha) {
    return Qt.hsla(color.hslHue, color.hslSaturation, color.hslLightness, alpha)
}

// The table's font size for a view scale, as text with one decimal.
function getTableFontSize(scale) {
    const r = scale > 1 ? 20 : 10
    return (15 + ((scale - 1) * r) / 2).toFixed(1)
}

function listToString(list) {
    const items = []
    for (let i = 0; i < list.length; ++i)
        items.push(list[i])
    return items.join(", ")
}

function getEffectScale() {
    if (AppSettings.effectsView === AppSettings.EffectsView.Flow)
        return AppSettings.effectFlowScale
    if (AppSettings.effectsView === AppSettings.EffectsView.Table)
        return AppSettings.tableScale
    return AppSettings.effectGroupScale
}

function saveEffectScale(scale) {
    if (AppSettings.effectsView === AppSettings.EffectsView.Flow)
        AppSettings.effectFlowScale = scale
    else if (AppSettings.effectsView === AppSettings.EffectsView.Table)
        AppSettings.tableScale = scale
    else
        AppSettings.effectGroupScale = scale
}
