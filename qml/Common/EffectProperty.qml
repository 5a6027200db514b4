pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15

Popup {
    id: effectProperty
    objectName: "EffectProperty"
    modal: true
}
