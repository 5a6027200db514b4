#include "app/QuitOnSignal.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "jobs/ThreadManager.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QVector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_UNIX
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

// The socket's end that the event loop reads, or -1 when the signals cannot be handled.
int installHandlers()
{
    if (signalSocket[1] >= 0)
        return signalSocket[1];
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return -1;
    for (const int end : ends) {
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    signalSocket[0] = ends[0];
    signalSocket[1] = ends[1];
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls that other threads block in go on after the handler.
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal that the program was started with ignored stays ignored: the one who started it chose
        // that (nohup ignores SIGHUP, a shell without job control SIGINT for its background jobs).
        struct sigaction inherited = {};
        if (::sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
    }
    return signalSocket[1];
}

// The numbers of the signals that came since the last call.
QVector<int> takeSignals()
{
    QVector<int> numbers;
    char bytes[16];
    ssize_t count;
    while ((count = ::read(signalSocket[1], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            numbers.append(int(bytes[i]));
    }
    return numbers;
}
#else
// Elsewhere the system ends the program as it does.
int installHandlers()
{
    return -1;
}

QVector<int> takeSignals()
{
    return {};
}
#endif
} // namespace

QuitOnSignal::QuitOnSignal(ThreadManager *jobs, QObject *parent) : QObject(parent), m_jobs(jobs)
{
    const int socket = installHandlers();
    if (socket < 0) {
        Logger::instance()->write(QStringLiteral("Signals are not handled"), true);
        return;
    }
    auto *notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitOnSignal::received);
    if (m_jobs)
        connect(m_jobs, &ThreadManager::jobsEndedForQuit, this, &QuitOnSignal::quitNow);
}

void QuitOnSignal::received()
{
    const QVector<int> numbers = takeSignals();
    for (const int number : numbers)
        Logger::instance()->write(QStringLiteral("Signal %1 received").arg(number), true);
    // A second signal changes nothing: a write under way still runs to its end.
    if (numbers.isEmpty() || m_quitting)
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
