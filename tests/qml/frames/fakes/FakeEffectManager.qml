pragma Singleton
import QtQuick 2.15

// Stands in for the effect manager: a model whose counters the tests set, and the file and folder
// helpers the frames call, recorded.
QtObject {
    property QtObject effectModel: QtObject {
        property int allEffectsCount: 235
        property int checkedEffectsCount: 0
        property int checkedEffectFilesCount: 0
        property int dependenciesFilesCount: 0
        property int otherFilesInFsCountOnline: 0
        property int checkedEffectsPageSize: 0
        property int checkedEffectsPageSizeOnline: 0
        property int forUploadEffectsCountOnline: 0
        property int forDeleteEffectsCountOnline: 0
        property int forUpdateEffectsCountOnline: 0
        signal dataChanged()
    }
    property var calls: []
    // File name -> generation it declares (0 when it declares none).
    property var fileGenerations: ({})
    property string documentsFolder: "file:///tmp/Kelvara"

    signal checkedEffectsPageSizeChanged()

    function record(name, args) {
        var list = calls
        list.push({ name: name, args: args })
        calls = list
    }
    function callsOf(name) { return calls.filter(function(call) { return call.name === name }) }

    function checkFolderExist(filePath) {
        var path = String(filePath)
        if (path.length === 0)
            return documentsFolder
        return path.substring(0, path.lastIndexOf("/"))
    }
    function getFullFileNameFromUrl(url) { return String(url).replace(/^file:\/\//, "") }
    function getPathFromFullFileName(fileName) { return String(fileName) }
    function getFileNameFromFullPath(path) {
        var name = String(path).substring(String(path).lastIndexOf("/") + 1)
        return name.indexOf(".") >= 0 ? name.substring(0, name.indexOf(".")) : name
    }
    function checkFileExist(fileName) { return false }
    function effectListFileGeneration(fileName) {
        var generation = fileGenerations[String(fileName)]
        return generation === undefined ? 0 : generation
    }
    function setZdlIconPriority(index) { record("setZdlIconPriority", [index]) }
    function setZd2IconPriority(index) { record("setZd2IconPriority", [index]) }
    function saveEffectListToFile(fileUrl, generation) { record("saveEffectListToFile", [String(fileUrl), generation]); return "Ok" }
    function readEffectListFromFile(fileUrl, generation) { record("readEffectListFromFile", [String(fileUrl), generation]); return "Ok" }
    function clearEffectList(generation, action) { record("clearEffectList", [generation, action]) }
}
