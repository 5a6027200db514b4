#pragma once

#include "device/MidiPorts.h"

#include <functional>
#include <memory>

class Midi;
class MidiClock;
class QObject;

// How a device worker reaches the pedal: the MIDI ports its Midi object opens and the clock of the
// protocol's pauses. Left empty, the MIDI library's ports and the real clock; tests plug in a simulated
// pedal and a clock that only counts.
struct PedalAccess
{
    std::function<std::unique_ptr<MidiPorts>()> createPorts;
    MidiClock *clock = nullptr;

    // A Midi object on these ports and this clock.
    Midi *createMidi(QObject *parent) const;
    // Pauses the calling thread on this clock.
    void pause(int ms) const;
};
