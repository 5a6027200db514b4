#pragma once

#include "VirtualClock.h"

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>

// A protocol clock that, once armed, holds the next thread that sleeps on it in real time until the test
// lets it go: a worker that stays silent for as long as a test needs, at a point the test chooses.
class StallingClock : public VirtualClock
{
public:
    void sleep(int ms) override;

    // The next sleep, from any thread, blocks until release().
    void stallNextSleep();
    void release();
    bool isStalled() const { return m_stalled.load(); }
    // Real milliseconds since the stall began; 0 when nothing is held.
    qint64 stalledForMs() const;

private:
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_released{false};
    mutable QMutex m_mutex;
    QElapsedTimer m_since;
};
