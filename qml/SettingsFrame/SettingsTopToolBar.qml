import QtQuick 2.15

// Stands in the top tool bar until the frame's own tool bar is built.
Item {
    property bool frameShown: false
    implicitHeight: 48
}
