/*
 * Runs three flash jobs on the pedal, each with a worker object that a signal of ThreadManager
 * sets going. The two firmware jobs hand runDeviceJob lambdas that create the worker, wire it,
 * start it and, for the image write, refuse a bad file first. The file-system write takes these
 * steps by hand: it claims the pedal, checks the file, builds thread and worker, and takes both
 * down again when the worker reports its end. The image checks answer with a map whose "result" is
 * "ok" or the error text.
 */
#include "jobs/ThreadManager.h"

#include "app/Logger.h"
#include "device/Midi.h"
#include "jobs/FsWriter.h"
#include "jobs/FwChanger.h"
#include "jobs/FwWriter.h"

#include <QFileInfo>
#include <QMetaType>
#include <QUrl>

// The firmware change and the firmware and file-system image writes: update-mode jobs whose workers
// connect, check the mode, write the flash and complete. The firmware jobs are synchronous; the image
// write returns at once and reports its end by writeFsEndedSignal.

QString ThreadManager::changeFirmware(DeviceManager::DeviceNumber targetDeviceNumber)
{
    // The number travels as a signal argument, and a queued connection can carry only a type the
    // meta-type system knows. Registering it again on later calls does no harm.
    qRegisterMetaType<DeviceManager::DeviceNumber>("DeviceManager::DeviceNumber");
    return runDeviceJob<FwChanger>(
        QStringLiteral("changing firmware"), m_fwChangerThread, m_fwChanger, fwChangeIntervalMs,
        [this] { return new FwChanger(m_pedalAccess); },
        [this](JobRun &run) {
            connect(this, &ThreadManager::fwChangeSignal, m_fwChanger, &FwChanger::changeFirmware);
            // Direct: the progress is passed on in the thread that emits it, without waiting for
            // this object's event loop.
            connect(m_fwChanger, &FwChanger::fwChangeProgress, this, &ThreadManager::fwChangeProgressSignal,
                    Qt::DirectConnection);
            run.restartOn(m_fwChanger, &FwChanger::fwChangeProgress);
            run.endOn(m_fwChanger, &FwChanger::fwChangeEnded);
            run.setStage(preparationText());
        },
        [this, targetDeviceNumber] { emit fwChangeSignal(targetDeviceNumber); });
}

QString ThreadManager::writeFw(QString fileName, uint offset)
{
    return runDeviceJob<FwWriter>(
        QStringLiteral("writing firmware"), m_fwWriterThread, m_fwWriter, fwWriteIntervalMs,
        [this] { return new FwWriter(m_pedalAccess); },
        [this](JobRun &run) {
            connect(this, &ThreadManager::writeFwSignal, m_fwWriter, &FwWriter::writeFw);
            connect(m_fwWriter, &FwWriter::fwWriteProgress, this, &ThreadManager::writeFwProgressSignal,
                    Qt::DirectConnection);
            run.restartOn(m_fwWriter, &FwWriter::fwWriteProgress);
            run.endOn(m_fwWriter, &FwWriter::fwWriteEnded);
            run.setStage(preparationText());
        },
        [this, fileName, offset] { emit writeFwSignal(fileName, offset); },
        // A file that cannot be written is refused before the pedal is asked for anything.
        [this, fileName, offset] { return imageRefusal(checkFwImage(fileName, offset)); });
}

QVariantMap ThreadManager::checkFwImage(QString fileName, uint offset) const
{
    const QString result = Midi::imageFileError(
        fileName, [offset](qint64 bytes) { return Midi::firmwareImageError(bytes, offset); });
    const QFileInfo file(QUrl(fileName).toLocalFile());
    // The erase end is filled in whatever the result says. Without a local file it equals the
    // offset, an empty range: offset 4096 gives 4096.
    return {
        {QStringLiteral("result"), result.isEmpty() ? QStringLiteral("ok") : result},
        {QStringLiteral("eraseEnd"), file.isFile() ? Midi::eraseEnd(file.size(), offset) : quint64(offset)}};
}

QString ThreadManager::imageRefusal(const QVariantMap &check)
{
    const QString result = check.value(QStringLiteral("result")).toString();
    return result == QLatin1String("ok") ? QString() : result;
}

QVariantMap ThreadManager::checkFsImage(QString fileName) const
{
    const QString result = Midi::imageFileError(fileName, &Midi::fsImageError);
    return {{QStringLiteral("result"), result.isEmpty() ? QStringLiteral("ok") : result}};
}

void ThreadManager::writeFs(QString fileName)
{
    if (m_fsWriterThread) {
        emit writeFsEndedSignal(fsWritingInProgressText());
        return;
    }
    // An empty answer means the pedal is now held, so each way out below has to release it.
    const QString busy = claimPedal(QStringLiteral("writing a file-system image"));
    if (!busy.isEmpty()) {
        emit writeFsEndedSignal(busy);
        return;
    }
    // A file that cannot be written is refused before the pedal is asked for anything.
    const QString refused = imageRefusal(checkFsImage(fileName));
    if (!refused.isEmpty()) {
        // Released before the signal, so that a slot which starts another job finds the pedal
        // free.
        releasePedal();
        emit writeFsEndedSignal(refused);
        return;
    }
    m_fsWriterThread = new QThread();
    m_fsWriter = new FsWriter(m_pedalAccess);
    connect(this, &ThreadManager::writeFsSignal, m_fsWriter, &FsWriter::writeFs);
    // Queued: the QML gets the image write's progress in the GUI thread.
    connect(m_fsWriter, &FsWriter::fsWriteProgress, this, &ThreadManager::writeFsProgressSignal);
    // With this object as context the lambda runs in its thread, not the worker's, which could not
    // wait for itself.
    connect(m_fsWriter, &FsWriter::fsWriteEnded, this, [this](const QString &result) {
        // The worker's thread carries out pending deletions as it finishes, so the worker is gone
        // when wait() returns.
        m_fsWriter->deleteLater();
        m_fsWriter = nullptr;
        if (m_fsWriterThread) {
            m_fsWriterThread->quit();
            m_fsWriterThread->wait();
            m_fsWriterThread->deleteLater();
            m_fsWriterThread = nullptr;
        }
        releasePedal();
        emit writeFsEndedSignal(result);
    });
    // The move has to come before the signal below: only then is writeFs queued to the new thread
    // instead of running here.
    m_fsWriter->moveToThread(m_fsWriterThread);
    m_fsWriterThread->start(QThread::InheritPriority);
    emit writeFsSignal(fileName);
}
