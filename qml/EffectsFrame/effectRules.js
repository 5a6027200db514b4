.pragma library
// What an effect's card and table cells show and what a click on them does, from the row's roles.
// Pure functions: the delegates pass the values in, so every rule can be checked on its own.

// The pending actions of the effect manager (EffectManager.Action).
var Action = { Undefined: 0, None: 1, Upload: 2, Update: 3, Delete: 4 }

function actionIcon(normalMode, available, checked, action) {
    if (!available)
        return ""
    if (!normalMode)
        return checked ? "qrc:/icons/check_20.png" : ""
    if (action === Action.Delete)
        return "qrc:/icons/delete_20.png"
    if (action === Action.Upload)
        return "qrc:/icons/upload_20.png"
    if (action === Action.Update)
        return "qrc:/icons/update_20.png"
    if (action === Action.None && checked)
        return "qrc:/icons/check_20.png"
    return ""
}

function iconSource(iconFileUrl, iconFile, isFromResource) {
    if (iconFileUrl !== undefined && iconFileUrl !== null && String(iconFileUrl) !== "")
        return String(iconFileUrl)
    if (!iconFile)
        return ""
    if (isFromResource || iconFile === "effects_zdl/icons/default.png" || iconFile === "effects_zd2/icons/default.png")
        return "qrc:/" + iconFile
    return "file:" + iconFile
}

// Whether the installed copy's value (version or page count) is shown rather than the catalogue's.
function showsInstalledValue(normalMode, action, checked, versionFlagged, skipVersion, sizeFlagged, skipSize) {
    if (!normalMode)
        return false
    if (action === Action.None)
        return checked
    if (action === Action.Update)
        return !((sizeFlagged && !skipSize) || (versionFlagged && !skipVersion))
    return action === Action.Delete
}

// The texts on the additional-files button: "ZIR" in generation 2, the common files in generation 1.
function additionalFilesText(generation, needZir, dependencies) {
    if (generation !== 1)
        return needZir ? "ZIR" : ""
    const list = dependencies ? Array.prototype.slice.call(dependencies) : []
    const drive = list.indexOf("CMN_DRV.ZDL") >= 0
    const bass = list.indexOf("CMN_BASS.ZDL") >= 0
    if (drive && bass)
        return "CMN\nBD"
    if (drive)
        return "CMN\nDRV"
    if (bass)
        return "CMN\nBASS"
    return ""
}

// A click on the card or an ordinary cell toggles the selection of an available, unlocked effect.
function canToggleChecked(locked, available) {
    return !locked && available
}

// A click on the version or size text: "skip" toggles the skip flag of a checked effect with an update
// of that kind, "check" toggles the selection, "" does nothing.
function updateTextClick(checked, updateAvailable, locked, available) {
    if (checked && updateAvailable)
        return "skip"
    return canToggleChecked(locked, available) ? "check" : ""
}

// Width of a table column (EffectManager.Column numbers) at the scale.
var Column = { Select: 0, Lock: 1, Name: 2, Index: 3, Type: 4, Version: 5, PageSize: 6, AdditinalFile: 7, Description: 8 }

function columnWidth(column, scale, showIndex, generation, tableWidth) {
    const k = scale > 1 ? 120 : 70
    const grow = (scale - 1) * k
    switch (column) {
    case Column.Select:
    case Column.Lock:
        return Math.max(60, 50 * scale)
    case Column.Name:
        return 124 + grow
    case Column.Index:
        return showIndex ? 90 : 0
    case Column.Type:
        return 140 + grow
    case Column.Version:
        return 70 + grow
    case Column.PageSize:
        return 50 + grow
    case Column.AdditinalFile:
        return generation === 1 ? 80 : 50 + grow
    case Column.Description: {
        let others = 0
        for (let c = Column.Select; c < Column.Description; ++c)
            others += columnWidth(c, scale, showIndex, generation, tableWidth)
        return tableWidth - 30 - others
    }
    }
    return 0
}

// The view scale after a wheel step with Ctrl: 0.1 up or down within 0.5 and 1.5, one decimal.
function scaleAfterWheel(scale, up) {
    if (up)
        return scale >= 1.5 ? scale : Math.min(1.5, Math.round((scale + 0.1) * 10) / 10)
    return scale <= 0.5 ? scale : Math.max(0.5, Math.round((scale - 0.1) * 10) / 10)
}

function cardNameFontSize(scale) {
    return Math.max(Math.min(20, 12 * scale), 13)
}

function groupTitleFontSize(scale) {
    return Math.max(Math.min(21, 13 * scale), 14)
}
