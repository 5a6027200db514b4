#pragma once

#include "jobs/DeviceWorker.h"

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QThread;

// One synchronous device job as the GUI thread waits for it. The worker runs its operation in a thread
// of its own; the caller waits in a local event loop, so the GUI thread keeps drawing and keeps serving
// the worker's blocking-queued calls, until the worker's thread has ended. A single-shot watchdog that
// every progress report restarts measures time without progress: when it fires, the worker is asked to
// stop through its abort flag and the wait goes on until it has ended.
//
// Every handler shares the run's state (loop, watchdog, result, stage), so a report that arrives after
// exec() has returned touches only live objects and changes nothing the caller sees.
class JobRun
{
public:
    // `worker` is parentless and still in the calling thread; exec() moves it into `thread`, which must
    // not run yet. The worker is deleted in its thread when that thread ends; the thread stays the
    // caller's to delete.
    JobRun(QObject *context, DeviceWorker *worker, QThread *thread, int intervalMs);

    // Each report of `signal` (its first argument the message) restarts the watchdog and becomes the stage.
    template <typename Sender, typename Signal> void restartOn(Sender *sender, Signal signal)
    {
        const std::shared_ptr<State> state = m_state;
        QObject::connect(sender, signal, m_context,
                         [state](const QString &message) { progress(*state, message); });
    }
    // `signal` (with the result text) is the worker's last act.
    template <typename Sender, typename Signal> void endOn(Sender *sender, Signal signal)
    {
        const std::shared_ptr<State> state = m_state;
        QObject::connect(sender, signal, m_context, [state](const QString &result) { end(*state, result); });
    }
    // The stage before any progress, and what is done (in the GUI thread) when the watchdog fires.
    void setStage(const QString &stage);
    void setTimeoutHandler(const std::function<void(const QString &stage)> &handler);

    // Starts the thread, calls `start` (which emits the job's start signal), and returns the result once
    // the worker's thread has ended: the worker's own result, or "Timeout expired" when the worker
    // stopped because its watchdog had fired.
    QString exec(const std::function<void()> &start);

    // Whether the watchdog fired during the run.
    bool timedOut() const;

    // Asks the worker to stop through its abort flag, as the watchdog does, while the run has not ended;
    // afterwards it does nothing. Call it on the GUI thread only: the run's end is seen there before the
    // worker's thread is let go, and the worker is deleted in that thread as it ends, so a pointer to the
    // worker that outlives the end cannot tell whether it still points to one.
    void requestAbort();

    // "Timeout expired", translated in the context "ThreadManager".
    static QString timeoutText();

    // What a wait for one reply can be told beyond the reply signal.
    struct ReplyHooks
    {
        // Whether the reply arriving now answers this request; one that does not (the late answer of an
        // earlier request that timed out) is left alone. Unset: every reply does.
        std::function<bool()> isOwnReply;
        // Connects the progress reports that keep this request alive to `restart`, which restarts the
        // watchdog, and returns that connection; the wait drops it when it ends. Unset: only the reply counts.
        std::function<QMetaObject::Connection(const std::function<void()> &restart)> restartOn;
    };

    // One request to a worker whose thread stays (the console's): `request` sends it, then the caller
    // waits in a local event loop for the first own report of `signal`, whose argument becomes `result`,
    // or for `intervalMs` without it or without progress. False, with `result` untouched, when the time
    // ran out; a report that comes later changes nothing the caller sees.
    template <typename Sender, typename Signal, typename Result>
    static bool waitForReply(QObject *context, Sender *sender, Signal signal, Result &result, int intervalMs,
                             const std::function<void()> &request, const ReplyHooks &hooks = {})
    {
        // The handlers run in the GUI thread, but their last copies can be released in the worker's
        // thread (a report in flight while the caller disconnects), so the state they share holds no
        // objects of the GUI thread: the loop and the watchdog stay on this stack.
        struct Wait
        {
            Result result;
            bool answered = false;
            QEventLoop *loop = nullptr;
            QTimer *watchdog = nullptr;
        };
        const std::shared_ptr<Wait> wait = std::make_shared<Wait>();
        QEventLoop loop;
        QTimer watchdog;
        wait->loop = &loop;
        wait->watchdog = &watchdog;
        const std::function<bool()> isOwnReply = hooks.isOwnReply;
        const QMetaObject::Connection reply =
            QObject::connect(sender, signal, context, [wait, isOwnReply](const Result &answer) {
                if (wait->answered || !wait->loop || (isOwnReply && !isOwnReply()))
                    return;
                wait->answered = true;
                wait->result = answer;
                wait->loop->quit();
            });
        QMetaObject::Connection progress;
        if (hooks.restartOn) {
            progress = hooks.restartOn([wait, intervalMs] {
                if (!wait->answered && wait->watchdog)
                    wait->watchdog->start(intervalMs);
            });
        }
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
        request();
        watchdog.start(intervalMs);
        if (!wait->answered)
            loop.exec();
        QObject::disconnect(reply);
        QObject::disconnect(progress);
        // Whatever comes after this is too late.
        wait->loop = nullptr;
        wait->watchdog = nullptr;
        const bool answered = wait->answered;
        wait->answered = true;
        if (answered)
            result = wait->result;
        return answered;
    }

private:
    struct State;
    static void progress(State &state, const QString &message);
    static void end(State &state, const QString &result);
    static void timeout(State &state);

    QObject *m_context;
    std::shared_ptr<State> m_state;
};
