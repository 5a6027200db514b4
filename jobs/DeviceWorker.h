#pragma once

#include "jobs/PedalAccess.h"

#include <QObject>
#include <QString>

#include <atomic>

// The base of every device worker: how it reaches the pedal, and the abort flag through which the job
// runner asks a timed-out worker to stop. A worker checks stopHere() only between pedal commands and only
// where stopping leaves the pedal no worse than going on would; the runner reports "Timeout expired" for
// a worker that stopped so, and the worker's own result for one that ended by itself.
class DeviceWorker : public QObject
{
    Q_OBJECT

public:
    explicit DeviceWorker(const PedalAccess &access = PedalAccess(), QObject *parent = nullptr);

    // Thread-safe; called by the runner in the GUI thread.
    void requestAbort() { m_abortRequested.store(true); }
    bool abortRequested() const { return m_abortRequested.load(); }
    // The worker ended early because it was asked to.
    bool stoppedOnAbort() const { return m_stoppedOnAbort.load(); }

    // The result a worker ends with when it stops on the runner's request.
    static QString stoppedResult();

protected:
    // True when the runner asked to stop; the worker then ends here, with stoppedResult().
    bool stopHere();
    const PedalAccess &pedalAccess() const { return m_access; }
    void pause(int ms) const { m_access.pause(ms); }

private:
    PedalAccess m_access;
    std::atomic<bool> m_abortRequested{false};
    std::atomic<bool> m_stoppedOnAbort{false};
};
