#include "jobs/ThreadManager.h"

// The firmware change and the firmware and file-system image writes.

QString ThreadManager::changeFirmware(DeviceManager::DeviceNumber targetDeviceNumber)
{
    Q_UNUSED(targetDeviceNumber)
    return isJobRunning() ? busyText() : notAvailableText();
}

void ThreadManager::writeFs(QString fileName)
{
    Q_UNUSED(fileName)
    if (m_fsWriterThread) {
        emit writeFsEndedSignal(fsWritingInProgressText());
        return;
    }
    emit writeFsEndedSignal(isJobRunning() ? busyText() : notAvailableText());
}

QString ThreadManager::writeFw(QString fileName, uint offset)
{
    Q_UNUSED(fileName)
    Q_UNUSED(offset)
    return isJobRunning() ? busyText() : notAvailableText();
}
