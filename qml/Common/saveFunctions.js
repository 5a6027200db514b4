// Saving, opening and clearing effect-list files. Evaluated in the importing file's context, which
// imports AppSettings, AppGlobalVariables, EffectManager and AppDialog.

// The last four characters of the path's text.
function suffix(filePath) {
    const text = String(filePath)
    return text.substring(text.length - 4)
}

// The name a list is shown by in questions: its base name (up to the first dot) and ".kva".
function listFileName(fileUrl) {
    const text = String(fileUrl)
    return (text === "" ? "untitled" : EffectManager.getFileNameFromFullPath(text)) + ".kva"
}

function showError(text) {
    AppDialog.icon = AppDialog.Icon.Error
    AppDialog.buttons = AppDialog.Button.Ok
    AppDialog.titleText = qsTr("Error") + Translator.emptyString
    AppDialog.message = text
    AppDialog.open()
}

// After a list was saved to or read from the file: the generation's file, its last-used file and its
// edited mark, and the current ones when it is the current generation.
function takeFile(fileUrl, generation) {
    if (generation === 1) {
        AppSettings.lastUsedEffectListFileGen1 = fileUrl
        AppGlobalVariables.effectListFileGen1 = fileUrl
        AppGlobalVariables.effectListEditedGen1 = false
    } else {
        AppSettings.lastUsedEffectListFileGen2 = fileUrl
        AppGlobalVariables.effectListFileGen2 = fileUrl
        AppGlobalVariables.effectListEditedGen2 = false
    }
    if (generation === AppGlobalVariables.currentEffectGeneration) {
        AppGlobalVariables.currentEffectListFile = fileUrl
        AppGlobalVariables.currentEffectListEdited = false
    }
}

// The generation's list was changed: its edited mark, and the current one when it is the current
// generation, so that every action that would drop the list asks first.
function markEdited(generation) {
    if (generation === 1)
        AppGlobalVariables.effectListEditedGen1 = true
    else
        AppGlobalVariables.effectListEditedGen2 = true
    if (generation === AppGlobalVariables.currentEffectGeneration)
        AppGlobalVariables.currentEffectListEdited = true
}

// Writes the generation's list to the file (".kva" appended when missing). An error goes to onError when
// it is a function, else to the message dialog; the result tells whether the list was saved.
function saveFile(fileUrl, generation, onError) {
    let file = String(fileUrl)
    if (suffix(file).toLowerCase() !== ".kva")
        file += ".kva"
    const result = EffectManager.saveEffectListToFile(file, generation)
    if (result !== "Ok") {
        if (typeof onError === "function")
            onError(result)
        else
            showError(result)
        return false
    }
    takeFile(file, generation)
    return true
}

// The generation a list file is read into: the one it declares, else the given one.
function fileGeneration(fileUrl, generation) {
    const declared = EffectManager.effectListFileGeneration(String(fileUrl))
    return declared === 0 ? generation : declared
}

function readFile(fileUrl, generation) {
    const target = fileGeneration(fileUrl, generation)
    const result = EffectManager.readEffectListFromFile(String(fileUrl), target)
    if (result !== "Ok") {
        showError(result)
        return false
    }
    takeFile(String(fileUrl), target)
    return true
}

// As readFile, but an error is kept for the main window to show once it has opened.
function readFileAtStart(fileUrl, generation) {
    const target = fileGeneration(fileUrl, generation)
    const result = EffectManager.readEffectListFromFile(String(fileUrl), target)
    if (result !== "Ok") {
        const text = qsTr("Error loading effects list file: %1").arg(listFileName(fileUrl)) + "\n" + result
        if (target === 1) {
            AppGlobalVariables.startupOpenFileGen1Error = true
            AppGlobalVariables.startupOpenFileGen1Text = text
        } else {
            AppGlobalVariables.startupOpenFileGen2Error = true
            AppGlobalVariables.startupOpenFileGen2Text = text
        }
        return false
    }
    takeFile(String(fileUrl), target)
    return true
}

// Empties the generation's list. A connected pedal in normal mode keeps the current list's file: the
// list then shows what the pedal holds.
function clearEffectList(generation) {
    EffectManager.clearEffectList(generation, EffectManager.NoneAction)
    if (AppGlobalVariables.isNormalMode && generation === AppGlobalVariables.currentEffectGeneration)
        return
    if (generation === 1) {
        AppSettings.lastUsedEffectListFileGen1 = ""
        AppGlobalVariables.effectListFileGen1 = ""
        AppGlobalVariables.effectListEditedGen1 = false
    } else {
        AppSettings.lastUsedEffectListFileGen2 = ""
        AppGlobalVariables.effectListFileGen2 = ""
        AppGlobalVariables.effectListEditedGen2 = false
    }
    AppGlobalVariables.currentEffectListFile = ""
    AppGlobalVariables.currentEffectListEdited = false
}

// Asks whether to save the current list before it is emptied; answerListener (the caller's listener of
// the dialog's answer) is enabled before the question opens.
function clearEffectListWithSaveRequest(answerListener) {
    AppDialog.icon = AppDialog.Icon.Question
    AppDialog.buttons = AppDialog.Button.Save | AppDialog.Button.DontSave | AppDialog.Button.Cancel
    AppDialog.titleText = qsTr("Save file") + Translator.emptyString
    const file = AppGlobalVariables.currentEffectListFile
    AppDialog.message = (file === "" ? qsTr("Save changes to the file?")
                                     : qsTr("Save changes to file \"%1\"?").arg(listFileName(file)))
            + Translator.emptyString
    if (answerListener)
        answerListener.enabled = true
    AppDialog.open()
}
