#include "jobs/Experimental.h"

#include "device/Midi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

Experimental::Experimental(const PedalAccess &access) : DeviceWorker(access), m_midi(access.createMidi(this))
{
    // Every block of a transfer is progress.
    connect(m_midi, &Midi::readFileProgress, this, &Experimental::requestProgress);
    connect(m_midi, &Midi::writeFileProgress, this, &Experimental::requestProgress);
}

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
    emit requestProgress();
}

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
    if (!replace && !path.isEmpty() && QFileInfo::exists(path)) {
        emit downloadFileExperimentalCompletedSignal(
            tr("The file %1 already exists and was not replaced").arg(QDir::toNativeSeparators(path)));
        return;
    }
    emit downloadFileExperimentalCompletedSignal(m_midi->downloadFile(fileName, folder));
}

void Experimental::uploadFile(QString fullFileName)
{
    finishCutUpload();
    const QUrl url(fullFileName);
    const QString path = url.toLocalFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        emit uploadFileExperimentalCompletedSignal(tr("Cannot open file: %1").arg(path));
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    emit uploadFileExperimentalCompletedSignal(m_midi->writeFile(url.fileName(QUrl::FullyDecoded), data));
}

void Experimental::deleteFile(QString fileName)
{
    finishCutUpload();
    emit deleteFileExperimentalCompletedSignal(m_midi->deleteFile(fileName));
}
