pragma Singleton
import QtQuick 2.15

QtObject {
    property int fileCount: 0
    function drumsetFileCount(drumsetName) { return fileCount }
}
