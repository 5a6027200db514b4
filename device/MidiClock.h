#pragma once

// The one clock of the pedal protocol: every pause and every poll of a reply wait sleeps through it.
// The program uses the shared real clock; tests pass one that only counts, so waits cost nothing.
class MidiClock
{
public:
    virtual ~MidiClock();

    // Blocks the calling thread for `ms` milliseconds of this clock's time.
    virtual void sleep(int ms);

    // The real clock; thread-safe, shared by every Midi of the program.
    static MidiClock *system();
};
