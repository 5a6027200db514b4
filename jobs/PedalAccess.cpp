/*
 * Chooses between injected and default MIDI access: the port factory decides for createMidi, the
 * clock pointer for pause.
 */
#include "jobs/PedalAccess.h"

#include "device/Midi.h"
#include "device/MidiClock.h"
#include "device/MidiPorts.h"

Midi *PedalAccess::createMidi(QObject *parent) const
{
    if (createPorts)
        return new Midi(createPorts(), clock, parent);
    return new Midi(parent);
}

void PedalAccess::pause(int ms) const
{
    (clock ? clock : MidiClock::system())->sleep(ms);
}
