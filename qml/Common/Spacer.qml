import QtQuick 2.15

// An empty item that keeps a gap in a layout.
Item {
    implicitWidth: 5
    implicitHeight: 5
}
