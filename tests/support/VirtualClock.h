#pragma once

#include "device/MidiClock.h"

#include <QtGlobal>

#include <atomic>

// A protocol clock for tests: sleeping only moves its time on, so a 1.8 s reply wait costs nothing.
// The simulated pedal schedules its replies on this time.
class VirtualClock : public MidiClock
{
public:
    void sleep(int ms) override;

    qint64 now() const { return m_now.load(); }
    // Milliseconds slept since construction or the last reset.
    qint64 slept() const { return m_now.load() - m_mark.load(); }
    void resetSlept() { m_mark.store(m_now.load()); }

private:
    std::atomic<qint64> m_now{0};
    std::atomic<qint64> m_mark{0};
};
