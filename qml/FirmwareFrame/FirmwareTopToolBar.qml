import QtQuick 2.15

// The firmware frame has no tool bar actions.
Item {
    objectName: "firmwareTopToolBar"
    property bool frameShown: false
}
