.pragma library

// Shows a message in the program's message dialog. Every caller names the buttons it needs, so a
// message never inherits the buttons a previous question left; a title left undefined keeps the
// dialog's last title.
function show(dialog, icon, buttons, title, message) {
    dialog.icon = icon
    dialog.buttons = buttons
    if (title !== undefined && title !== null)
        dialog.titleText = title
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
