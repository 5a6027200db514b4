/*
 * Supplies the firmware-change steps to the shared flash sequence and passes Midi's progress on.
 */
#include "jobs/FwChanger.h"

#include "device/Midi.h"

FwChanger::FwChanger(const PedalAccess &access) : FlashWorker(access)
{
    connect(m_midi, &Midi::fwChangeProgress, this, &FwChanger::fwChangeProgress);
}

void FwChanger::changeFirmware(DeviceManager::DeviceNumber targetDeviceNumber)
{
    // run() finishes before the signal is emitted; the empty last member means no failure
    // callback.
    emit fwChangeEnded(run({[this] { emit fwChangeProgress(tr("Preparation"), 0); },
                            [this, targetDeviceNumber] { return m_midi->changeFirmware(targetDeviceNumber); },
                            [this] { return m_midi->completeFirmwareChange(); },
                            {}}));
}
