.pragma library

// Shows a message in the program's message dialog. Every caller names the buttons it needs, so a
// message never inherits the buttons a previous question left; without a title of its own the message
// has the title of its icon ("Error" for an error), not the one a previous question left.
function show(dialog, icon, buttons, title, message) {
    dialog.icon = icon
    dialog.buttons = buttons
    if (title !== undefined && title !== null)
        dialog.titleText = title
    else
        dialog.useIconTitle()
    dialog.message = message
    dialog.open()
}

// Opens a file dialog in the folder. On a desktop the dialog shown is a widget dialog that is made when it
// first opens, in the working folder, and it takes that folder over the one set before: the folder is set
// again once the dialog is open.
function openFileDialog(dialog, folder) {
    dialog.folder = folder
    dialog.open()
    dialog.folder = folder
}

// Opens a platform folder dialog in the folder. Its widget dialog too is made when it first opens, in the
// working folder, and the dialog takes no folder equal to the one it holds already: the folder it shows is
// set once it is open.
function openFolderDialog(dialog, folder) {
    dialog.folder = folder
    dialog.open()
    dialog.currentFolder = folder
}
