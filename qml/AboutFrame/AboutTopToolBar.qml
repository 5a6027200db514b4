import QtQuick 2.15

// The about frame has no tool bar actions.
Item {
    objectName: "aboutTopToolBar"
    property bool frameShown: false
}
