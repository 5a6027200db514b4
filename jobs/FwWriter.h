#pragma once

#include "device/DeviceManager.h"
#include "jobs/FlashWorker.h"

#include <QString>

// The job that writes a firmware image that the user picked from a file at the flash address the caller
// chose, in the pedal's firmware-update mode. One object serves one job, in its own thread.
class FwWriter : public FlashWorker
{
    Q_OBJECT

public:
    explicit FwWriter(const PedalAccess &access = PedalAccess());

signals:
    void fwWriteEnded(QString result);
    void fwWriteProgress(QString message, float completionPercent);

public slots:
    void writeFw(QString fileName, uint offset);
};
