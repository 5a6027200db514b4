pragma Singleton
import QtQuick 2.15
import LocalEventLoop 1.0

// Stands in for the job runner in Qt Quick tests (registered as the "ThreadManager" singleton by
// registerFakeThreadManager()): records every call with the state of the device search at that moment,
// runs a scripted action during a job (to emit progress) and answers scripted results; a call can also
// wait for its answer in a local event loop, as the job runner's calls do. `isJobRunning` is what the
// window reads to refuse quitting during a job.
QtObject {
    property bool isJobRunning: false
    property bool searchRunning: true
    property var calls: []
    // Method name -> result text or map; a missing entry answers "ok".
    property var results: ({})
    // Method name -> function run while the job "runs" (before it returns).
    property var during: ({})
    // Method name -> function run inside a local event loop while the next call of that name waits for
    // its answer; it serves that one call.
    property var whileWaiting: ({})

    signal readProgressSignal(string message, real completionPercent)
    signal writeProgressSignal(string message, real completionPercent)
    signal writeDoubleProgressSignal(string messageTop, real completionPercentTop, string messageBottom,
                                     real completionPercentBottom)
    signal fwChangeProgressSignal(string message, real completionPercent)
    signal writeFsProgressSignal(string message, real completionPercent)
    signal writeFwProgressSignal(string message, real completionPercent)
    signal writeFsEndedSignal(string result)
    signal checkingResultSignal(string checkingResult, string url)
    signal updateDownloadProgress(var bytesReceived, var bytesTotal)
    signal endUpdateSignal(string result)
    signal updateError(string errorMessage)
    signal consoleNoteSignal(string text)

    function reset() {
        isJobRunning = false
        searchRunning = true
        calls = []
        results = {}
        during = {}
        whileWaiting = {}
    }

    function job(name, args) {
        var list = calls
        list.push({ name: name, args: args, searchRunning: searchRunning })
        calls = list
        if (typeof during[name] === "function")
            during[name]()
        var waiting = whileWaiting[name]
        if (typeof waiting === "function") {
            delete whileWaiting[name]
            LocalEventLoop.run(waiting)
        }
        return results[name] !== undefined ? results[name] : "ok"
    }

    // The names of the calls in order, device-search calls included.
    function callNames() {
        return calls.map(function(call) { return call.name })
    }

    function jobCalls(name) {
        return calls.filter(function(call) { return call.name === name })
    }

    function stopDeviceSearch() { job("stopDeviceSearch", []); searchRunning = false }
    function startDeviceSearch() { job("startDeviceSearch", []); searchRunning = true }
    function readInstalledEffects() { return job("readInstalledEffects", []) }
    function writeEffects() { return job("writeEffects", []) }
    function clearAllEffectsGen2() { return job("clearAllEffectsGen2", []) }
    function changeFirmware(target) { return job("changeFirmware", [target]) }
    function writeFs(fileName) { job("writeFs", [fileName]) }
    function writeFw(fileName, offset) { return job("writeFw", [fileName, offset]) }
    function checkUpdate(isManualCheck) { job("checkUpdate", [isManualCheck]) }
    function update() { job("update", []) }
    function cancelUpdate() { job("cancelUpdate", []) }
    function runSetup() { job("runSetup", []) }
    function openMidiPortExperimental() { return job("openMidiPortExperimental", []) }
    function closeMidiPortExperimental() { return job("closeMidiPortExperimental", []) }
    function getFsPageSizeExperimental() { return job("getFsPageSizeExperimental", []) }
    function getFileListExperimental() { return job("getFileListExperimental", []) }
    function getFileInfoExperimental(fileName) { return job("getFileInfoExperimental", [fileName]) }
    function downloadFileExperimental(fileName, folder, replace) {
        return job("downloadFileExperimental", [fileName, folder, replace])
    }
    // Answers a target in the folder that does not exist yet, unless the test scripts another.
    function downloadTargetExperimental(fileName, folder) {
        var target = results.downloadTargetExperimental
        return target !== undefined ? target
                                    : { path: String(folder).replace("file://", "") + "/" + fileName, exists: false }
    }
    // Answers an image that fits and erases 64 KiB, unless the test scripts another answer.
    function checkFwImage(fileName, offset) {
        var check = results.checkFwImage
        return check !== undefined ? check : { result: "ok", eraseEnd: offset + 0x10000 }
    }
    // Answers an image that fits, unless the test scripts another answer.
    function checkFsImage(fileName) {
        var check = results.checkFsImage
        return check !== undefined ? check : { result: "ok" }
    }
    function uploadFileExperimental(fileName) { return job("uploadFileExperimental", [fileName]) }
    function deleteFileExperimental(fileName) { return job("deleteFileExperimental", [fileName]) }
}
