/*
 * Carries single file commands from the console to one Midi object and turns each result into a
 * completion signal. Apart from opening the port, a request that reaches the pedal first settles
 * uploads cut earlier, so its own command starts after that clean-up. Downloads and uploads also
 * apply local checks, and a refusal is reported through the same signal as a result from the
 * pedal.
 */
#include "jobs/Experimental.h"

#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

Experimental::Experimental(const PedalAccess &access) : DeviceWorker(access), m_midi(access.createMidi(this))
{
    // Every block of a transfer is progress.
    connect(m_midi, &Midi::readFileProgress, this, &Experimental::requestProgress);
    connect(m_midi, &Midi::writeFileProgress, this, &Experimental::requestProgress);
}

// A failed open closes the ports instead of pausing, and the text emitted is still the one from
// openDevice().
void Experimental::openMidiPort()
{
    pause(openPauseMs);
    const QString result = m_midi->openDevice();
    if (result == Midi::resultOk)
        pause(stepPauseMs);
    else
        m_midi->closePorts();
    emit openMidiPortCompleted(result);
}

void Experimental::finishCutUpload()
{
    if (!m_midi->hasCutWrite())
        return;
    // The names are read before the clean-up runs, so the note can list them whatever that call
    // does to the list.
    const QString name = m_midi->cutWriteNames().join(QStringLiteral(", "));
    const QString result = m_midi->finishCutWrite();
    // The console's own log lines are not translated.
    emit consoleNote(result == Midi::resultOk
                         ? QStringLiteral("Cut upload of %1 cleaned up: the file is closed on the device and "
                                          "no partial file is left")
                               .arg(name)
                         : QStringLiteral("Cut upload of %1 not cleaned up, tried again before the next "
                                          "request: %2")
                               .arg(name, result));
    // Sent after a failed clean-up too, so the time it took is not counted against the command
    // that follows.
    emit requestProgress();
}

// Both comparisons are needed: ../x or sub/x changes the folder, while an absolute name inside the
// folder keeps it and is caught because its last part differs from the full name. A folder URL
// that is not a local file also gives an empty path.
QString Experimental::downloadPath(const QString &fileName, const QString &folder)
{
    const QString local = QUrl(folder).toLocalFile();
    if (local.isEmpty() || fileName.isEmpty())
        return QString();
    const QDir dir(local);
    const QString path = dir.filePath(fileName);
    return QFileInfo(path).absolutePath() == dir.absolutePath() && QFileInfo(path).fileName() == fileName
               ? path
               : QString();
}

void Experimental::closeMidiPort()
{
    // The clean-up talks to the pedal, so it has to come before the device is closed.
    finishCutUpload();
    pause(stepPauseMs);
    const QString result = m_midi->closeDevice();
    if (result != Midi::resultOk)
        m_midi->closePorts();
    emit closeMidiPortCompleted(result);
}

void Experimental::getFsPageSize()
{
    finishCutUpload();
    emit getFsPageSizeExperimentalCompletedSignal(m_midi->getFsUsage());
}

void Experimental::getFileList()
{
    finishCutUpload();
    emit getFileListExperimentalCompletedSignal(m_midi->getFileList());
}

void Experimental::getFileInfo(QString fileName)
{
    finishCutUpload();
    emit getFileInfoExperimentalCompletedSignal(m_midi->getFileInfo(fileName));
}

void Experimental::downloadFile(QString fileName, QString folder, bool replace)
{
    finishCutUpload();
    const QString path = downloadPath(fileName, folder);
    // The clean-up has already run here, so even a refused download may have exchanged data with
    // the pedal. An empty path skips this test and leaves the answer to Midi::downloadFile().
    if (!replace && !path.isEmpty() && QFileInfo::exists(path)) {
        emit downloadFileExperimentalCompletedSignal(
            tr("The file %1 already exists and was not replaced").arg(QDir::toNativeSeparators(path)));
        return;
    }
    emit downloadFileExperimentalCompletedSignal(m_midi->downloadFile(fileName, folder));
}

QString Experimental::uploadSizeError(qint64 bytes)
{
    // No file the pedal can hold is larger than the model's whole file-system area; the pedal need not
    // be asked for its free space to know that. An empty file is written as any other.
    const Device *device = DeviceManager::instance()->currentDevice();
    // Tested before the limit, which would be 0 without a device, and before device->name() is
    // used below.
    if (!device)
        return tr("The file system size of this model is unknown");
    const qint64 area = uploadLimit();
    if (bytes <= area)
        return QString();
    return tr("The file of %1 bytes is larger than the whole file system of %2 (%3 bytes)")
        .arg(bytes)
        .arg(device->name())
        .arg(area);
}

qint64 Experimental::uploadLimit()
{
    const Device *device = DeviceManager::instance()->currentDevice();
    // The cast comes before the multiplication, so the product is computed in 64 bits.
    return device ? qint64(device->fwFsPageSize()) * Midi::flashPageSize : 0;
}

void Experimental::uploadFile(QString fullFileName)
{
    // The file is checked and read before anything goes to the pedal, a due clean-up included: a file
    // that is refused leaves the pedal untouched.
    const QUrl url(fullFileName);
    const QString path = url.toLocalFile();
    QByteArray data;
    const QString refused = Midi::localFileError(path, tr("Cannot open file: %1").arg(path), uploadLimit(),
                                                 &Experimental::uploadSizeError, &data);
    if (!refused.isEmpty()) {
        emit uploadFileExperimentalCompletedSignal(refused);
        return;
    }
    finishCutUpload();
    // Full decoding turns my%20file into "my file" for the name on the pedal. The bytes sent are
    // those read above.
    emit uploadFileExperimentalCompletedSignal(m_midi->writeFile(url.fileName(QUrl::FullyDecoded), data));
}

void Experimental::deleteFile(QString fileName)
{
    finishCutUpload();
    emit deleteFileExperimentalCompletedSignal(m_midi->deleteFile(fileName));
}
