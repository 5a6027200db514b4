import QtQuick 2.15

// Stands in the frame stack until the frame's own page is built.
Item {
    property bool frameShown: false
    property bool isUpdateHasChecked: false
}
