/*
 * Blocks the calling thread through QThread; a zero or negative pause returns at once.
 */
#include "device/MidiClock.h"

#include <QThread>

MidiClock::~MidiClock() = default;

void MidiClock::sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

MidiClock *MidiClock::system()
{
    static MidiClock clock;
    return &clock;
}
