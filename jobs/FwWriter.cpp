/*
 * Supplies the firmware-write steps to the shared flash sequence, handing file name and offset to
 * Midi unchanged.
 */
#include "jobs/FwWriter.h"

#include "device/Midi.h"

FwWriter::FwWriter(const PedalAccess &access) : FlashWorker(access)
{
    connect(m_midi, &Midi::fwWriteProgress, this, &FwWriter::fwWriteProgress);
}

void FwWriter::writeFw(QString fileName, uint offset)
{
    // A failure is reported only through the emitted result, as no callback is set.
    emit fwWriteEnded(run({[this] { emit fwWriteProgress(tr("Preparation"), 0); },
                           [this, &fileName, offset] { return m_midi->writeFw(fileName, offset); },
                           [this] { return m_midi->completeFwWrite(); },
                           {}}));
}
