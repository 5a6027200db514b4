.pragma library

// The console's log lines for each request and its answer. The console's texts are not translated.

var separator = new Array(52).join("-")

function failed(result) {
    return result !== "ok"
}

function openPort(connected, result) {
    if (!connected)
        return "Midi port is not open: device not connected\n"
    if (failed(result))
        return "Midi port is not open: " + result + "\n"
    return separator + "\n" + "    Midi port is open\n" + separator + "\n"
}

function closePort(result) {
    return failed(result) ? "\nError Midi port closing: " + result + "\n" : "\nMidi port is closed\n"
}

function fsSize(answer) {
    if (failed(answer.result))
        return "Error Get FS Size: " + answer.result + "\n"
    return answer.message + "\n" + "FS page size = " + answer.fsPageSize + "\n" + "Free page size = "
            + answer.freePageSize + "\n"
}

function fileList(answer) {
    if (failed(answer.result))
        return "Error Get File list: " + answer.result + "\n"
    var text = answer.message + "\n" + "\nFiles in device: \n"
    var names = answer.fileList || []
    for (var i = 0; i < names.length; ++i)
        text += names[i] + " - byteSize: " + answer.byteSizeList[i] + " - pageSize: " + answer.pageSizeList[i] + "\n"
    return text
}

function fileInfo(name, answer) {
    if (failed(answer.result))
        return "Error Get File info: " + answer.result + "\n"
    var text = answer.message + "\n" + "File name: " + name + "\n" + "File exist: " + (answer.fileExist ? "true" : "false")
            + "\n"
    if (answer.fileExist)
        text += "File byte size: " + answer.byteSize + "\n" + "File page size: " + answer.pageSize + "\n"
    return text
}

// A download names the local file it wrote.
function download(name, localPath, result) {
    return failed(result) ? "\nError downloading " + name + " : " + result + "\n" : "\nFile " + localPath + " downloaded\n"
}

function downloadDeclined(name, localPath) {
    return "\nFile " + name + " not downloaded: " + localPath + " already exists\n"
}

function note(text) {
    return "\n" + text + "\n"
}

function upload(localPath, result) {
    return failed(result) ? "\nError uploading " + localPath + " : " + result + "\n" : "\nFile " + localPath + " uploaded\n"
}

function deleteFile(name, result) {
    return failed(result) ? "\n" + result + "\n" : "\nFile " + name + " deleted\n"
}

// The flash offset of a firmware image for the selected model's family; -1 when the family has none.
function firmwareOffset(devices, device) {
    if (devices.isMsPlusDevice(device))
        return 0x31000
    if (devices.isGBX3nDevice(device))
        return 0x23000
    if (devices.isFourDevice(device))
        return 0x28000
    return -1
}
