#pragma once

#include "device/DeviceManager.h"
#include "jobs/FlashWorker.h"

#include <QString>

// The job that replaces the pedal's firmware by that of a sibling model, from the firmware bundle, in the
// pedal's firmware-update mode. One object serves one job, in its own thread.
class FwChanger : public FlashWorker
{
    Q_OBJECT

public:
    explicit FwChanger(const PedalAccess &access = PedalAccess());

signals:
    void fwChangeEnded(QString result);
    void fwChangeProgress(QString message, float completionPercent);

public slots:
    void changeFirmware(DeviceManager::DeviceNumber targetDeviceNumber);
};
