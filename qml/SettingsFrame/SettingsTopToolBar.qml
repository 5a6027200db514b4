import QtQuick 2.15

// The settings frame has no tool bar actions.
Item {
    objectName: "settingsTopToolBar"
    property bool frameShown: false
}
