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
