#include "app/QuitOnSignal.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "jobs/ThreadManager.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The two ends of the socket that carries a signal's number from its handler to the event loop. Made once
// per process, like the handlers, which stay for the whole process: a signal that comes while no event
// loop reads the socket (during the teardown after the loop) only leaves its byte there.
int signalSocket[2] = {-1, -1};

void onSignal(int number)
{
    // Only what is safe in a signal handler: one write that never blocks, errno left as it was.
    const int savedErrno = errno;
    const char byte = char(number);
    const ssize_t written = ::write(signalSocket[0], &byte, 1);
    static_cast<void>(written);
    errno = savedErrno;
}

bool installHandlers()
{
    if (signalSocket[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSocket) != 0) {
        signalSocket[0] = signalSocket[1] = -1;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls that other threads block in go on after the handler.
    action.sa_flags = SA_RESTART;
    for (const int number : QuitOnSignal::handledSignals())
        ::sigaction(number, &action, nullptr);
    return true;
}
} // namespace

const QVector<int> &QuitOnSignal::handledSignals()
{
    static const QVector<int> numbers = {SIGINT, SIGTERM, SIGHUP};
    return numbers;
}

QuitOnSignal::QuitOnSignal(ThreadManager *jobs, QObject *parent)
    : QObject(parent), m_jobs(jobs), m_notifier(nullptr)
{
    if (!installHandlers()) {
        Logger::instance()->write(QStringLiteral("Signals are not handled: no socket for them"), true);
        return;
    }
    m_notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::received);
    if (m_jobs)
        connect(m_jobs, &ThreadManager::jobsEndedForQuit, this, &QuitOnSignal::quitNow);
}

void QuitOnSignal::received()
{
    char numbers[16];
    const ssize_t count = ::read(signalSocket[1], numbers, sizeof numbers);
    for (ssize_t i = 0; i < count; ++i)
        Logger::instance()->write(QStringLiteral("Signal %1 received").arg(int(numbers[i])), true);
    // A second signal changes nothing: a write under way still runs to its end.
    if (count <= 0 || m_quitting)
        return;
    m_quitting = true;
    if (m_jobs)
        m_jobs->endJobsForQuit();
    else
        quitNow();
}

void QuitOnSignal::quitNow()
{
    if (!m_quitting)
        return;
    emit AppGlobalVariables::instance()->quittingWithoutQuestions();
    if (m_quit)
        m_quit();
    else
        QCoreApplication::quit();
}
