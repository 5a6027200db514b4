#pragma once

#include "device/DeviceManager.h"
#include "jobs/FlashWorker.h"

#include <QString>

// The job that writes a whole file-system image that the user picked from a file, over the current model's
// file-system area, in the pedal's firmware-update mode. One object serves one job, in its own thread.
class FsWriter : public FlashWorker
{
    Q_OBJECT

public:
    explicit FsWriter(const PedalAccess &access = PedalAccess());

signals:
    void fsWriteEnded(QString result);
    void fsWriteProgress(QString message, float completionPercent);

public slots:
    void writeFs(QString fileName);
};
