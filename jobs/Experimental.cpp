#include "jobs/Experimental.h"

#include "device/Midi.h"

#include <QFile>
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

void Experimental::closeMidiPort()
{
    pause(stepPauseMs);
    const QString result = m_midi->closeDevice();
    if (result != Midi::resultOk)
        m_midi->closePorts();
    emit closeMidiPortCompleted(result);
}

void Experimental::getFsPageSize()
{
    emit getFsPageSizeExperimentalCompletedSignal(m_midi->getFsUsage());
}

void Experimental::getFileList()
{
    emit getFileListExperimentalCompletedSignal(m_midi->getFileList());
}

void Experimental::getFileInfo(QString fileName)
{
    emit getFileInfoExperimentalCompletedSignal(m_midi->getFileInfo(fileName));
}

void Experimental::downloadFile(QString fileName, QString folder)
{
    emit downloadFileExperimentalCompletedSignal(m_midi->downloadFile(fileName, folder));
}

void Experimental::uploadFile(QString fullFileName)
{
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
    emit deleteFileExperimentalCompletedSignal(m_midi->deleteFile(fileName));
}
