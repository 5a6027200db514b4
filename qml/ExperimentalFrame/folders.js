// The folders the experimental frame's file dialogs start in and remember. Evaluated in the importing
// file's context, which imports EffectManager.

// The folder a dialog starts in for a remembered folder URL: that folder while it exists, else the
// program's folder in the documents.
function startFolder(folderUrl) {
    return EffectManager.checkFolderExist(EffectManager.getFullFileNameFromUrl(folderUrl))
}

// The folder of a chosen file, whatever folder the dialog was showing when the file's path was typed.
function folderOf(fileUrl) {
    const text = String(fileUrl)
    return EffectManager.getPathFromFullFileName(text.substring(0, text.lastIndexOf("/")))
}
