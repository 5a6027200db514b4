pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15

Dialog {
    id: updateMessageDialog
    objectName: "UpdateMessageDialog"
    modal: true
}
