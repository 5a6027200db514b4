/*
 * Holds one armed sleeper in real time until it is released, then lets the virtual time move on.
 */
#include "StallingClock.h"

#include <QMutexLocker>
#include <QThread>

void StallingClock::sleep(int ms)
{
    if (m_armed.exchange(false)) {
        {
            QMutexLocker lock(&m_mutex);
            m_since.start();
        }
        // Set after the timer has started, so stalledForMs() reads a running timer.
        m_stalled.store(true);
        while (!m_released.exchange(false))
            QThread::msleep(2);
        m_stalled.store(false);
    }
    VirtualClock::sleep(ms);
}

void StallingClock::stallNextSleep()
{
    // Cleared before arming, so an earlier release() does not end the new stall.
    m_released.store(false);
    m_armed.store(true);
}

void StallingClock::release()
{
    m_released.store(true);
}

qint64 StallingClock::stalledForMs() const
{
    QMutexLocker lock(&m_mutex);
    return m_stalled.load() ? m_since.elapsed() : 0;
}
