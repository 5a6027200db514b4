#include "jobs/JobRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

struct JobRun::State
{
    QObject *context = nullptr;
    DeviceWorker *worker = nullptr;
    QThread *thread = nullptr;
    int intervalMs = 0;
    QEventLoop loop;
    QTimer watchdog;
    QString result = QStringLiteral("ok");
    QString stage;
    std::function<void(const QString &)> timeoutHandler;
    bool timedOut = false;
    bool ended = false;
};

JobRun::JobRun(QObject *context, DeviceWorker *worker, QThread *thread, int intervalMs)
    : m_context(context), m_state(std::make_shared<State>())
{
    m_state->context = context;
    m_state->worker = worker;
    m_state->thread = thread;
    m_state->intervalMs = intervalMs;
    m_state->watchdog.setSingleShot(true);
}

void JobRun::setStage(const QString &stage)
{
    m_state->stage = stage;
}

void JobRun::setTimeoutHandler(const std::function<void(const QString &)> &handler)
{
    m_state->timeoutHandler = handler;
}

bool JobRun::timedOut() const
{
    return m_state->timedOut;
}

void JobRun::requestAbort()
{
    if (!m_state->ended)
        m_state->worker->requestAbort();
}

QString JobRun::timeoutText()
{
    return QCoreApplication::translate("ThreadManager", "Timeout expired");
}

void JobRun::progress(State &state, const QString &message)
{
    if (state.ended)
        return;
    state.stage = message;
    if (!state.timedOut)
        state.watchdog.start(state.intervalMs);
}

void JobRun::end(State &state, const QString &result)
{
    if (state.ended)
        return;
    state.ended = true;
    state.watchdog.stop();
    // Asked to stop and stopped: the job did not finish. Finished before it looked at the flag: its own
    // result stands.
    state.result = state.timedOut && state.worker->stoppedOnAbort() ? timeoutText() : result;
    // Nothing of this worker reaches the job runner any more; then let its thread end, which ends the wait.
    QObject::disconnect(state.worker, nullptr, state.context, nullptr);
    state.thread->quit();
}

void JobRun::timeout(State &state)
{
    if (state.ended || state.timedOut)
        return;
    state.timedOut = true;
    if (state.timeoutHandler)
        state.timeoutHandler(state.stage);
    state.worker->requestAbort();
}

QString JobRun::exec(const std::function<void()> &start)
{
    const std::shared_ptr<State> state = m_state;
    QThread *thread = state->thread;
    QObject::connect(&state->watchdog, &QTimer::timeout, &state->watchdog, [state] { timeout(*state); });
    QObject::connect(thread, &QThread::finished, state->worker, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, &state->loop, &QEventLoop::quit);
    state->worker->moveToThread(thread);

    thread->start(QThread::InheritPriority);
    start();
    state->watchdog.start(state->intervalMs);
    state->loop.exec();
    // A new event loop returns at once while the application is quitting; the worker may still need this
    // thread for its blocking-queued calls, so events are served by hand until its thread has ended.
    while (!thread->wait(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    state->watchdog.stop();
    return state->result;
}
