/*
 * Carries console calls from the caller's thread to a worker thread and turns the worker's
 * asynchronous answers back into return values. Opening claims the pedal, builds the worker and
 * its thread and wires their signals; a request then passes the state check, goes through
 * waitConsoleAnswer and comes back as an answer, a refusal or a timeout text. Two counters, reset
 * with each new worker, match answers to requests and rely on answers arriving in sending order.
 * Closing gives up the worker, then its thread, then the pedal.
 */
#include "jobs/ThreadManager.h"

#include "app/Logger.h"
#include "device/Midi.h"
#include "jobs/Experimental.h"
#include "jobs/JobRun.h"

#include <QFileInfo>
#include <QStringList>

// The raw file-system console: one Experimental worker whose thread lives from the open call to the close
// call and holds the pedal meanwhile. Each call sends one request and waits in a local loop for that
// request's own answer: a request that timed out still runs to its end in the console thread, and its
// late answer is counted but handed to nobody.

namespace {
// The open's worst case: its pause, an identity wait on each of up to three port pairs of pedals, and
// the pause after it, with a margin.
constexpr int consoleOpenIntervalMs = Experimental::openPauseMs +
                                      Midi::openAttempts * Midi::pollCount * Midi::pollIntervalMs +
                                      Experimental::stepPauseMs + 1000;

// Gives a map request its full set of keys before anything is sent, so a refused or timed-out call
// returns the same shape as an answered one. Entries go in last: one named "result" or "message"
// would replace the default.
QVariantMap presetMap(const QVariantMap &entries, const QString &result)
{
    QVariantMap map{{QStringLiteral("result"), result}, {QStringLiteral("message"), QString()}};
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        map.insert(entry.key(), entry.value());
    return map;
}

void timeoutText(QString &result)
{
    result = JobRun::timeoutText();
}

// Only "result" changes; the preset's placeholders, such as -1 for a size, stay as the sign that
// nothing was read.
void timeoutMap(QVariantMap &map)
{
    map.insert(QStringLiteral("result"), JobRun::timeoutText());
}
} // namespace

// The template's body lives in this source file, so only calls made here can instantiate it.
template <typename Value, typename Signal>
Value ThreadManager::waitConsoleAnswer(Signal completion, int intervalMs, Value preset,
                                       const std::function<void(Value &)> &onTimeout,
                                       const std::function<void()> &send)
{
    // Requests are numbered from 1 for each worker. If request 3 times out and request 4 is sent,
    // the late answer raises the counter to 3, which is not 4, and the wait goes on until the next
    // answer makes it 4.
    const quint64 serial = ++m_consoleSent;
    // A reference, because the counter moves while this call waits; a copy would stay at its value
    // from before the sending.
    const quint64 &answered = m_consoleAnswered;
    JobRun::ReplyHooks hooks;
    // The answer counter runs first (it was connected first): the answer is this request's only when it
    // is the serial-th one.
    hooks.isOwnReply = [serial, &answered] { return answered == serial; };
    // Progress of this request, not of an earlier one still running, keeps its watchdog from firing.
    hooks.restartOn = [this, serial, &answered](const std::function<void()> &restart) {
        return connect(m_experimental, &Experimental::requestProgress, this, [restart, serial, &answered] {
            // The worker is busy with request answered + 1. With serial 4 and 2 answers in,
            // progress belongs to request 3 and must not extend this wait; with 3 answers in, it
            // is this request's own.
            if (answered + 1 == serial)
                restart();
        });
    };
    Value value = preset;
    if (!JobRun::waitForReply(this, m_experimental, completion, value, watchdogInterval(intervalMs), send, hooks))
        onTimeout(value);
    return value;
}

QString ThreadManager::checkExperimental() const
{
    // Stops user calls during a quit, the close included. The quit's own close goes through
    // closeConsole, which asks consoleState directly and so is not refused here.
    if (m_endingForQuit) {
        Logger::instance()->write(QStringLiteral("Refused a console request: the program is quitting"));
        return busyText();
    }
    return consoleState();
}

QString ThreadManager::consoleState() const
{
    if (!m_experimental)
        return QStringLiteral("experimental is nullptr");
    if (!m_experimentalThread)
        return QStringLiteral("m_experimentalThread is nullptr");
    return m_experimentalThread->isRunning() ? QStringLiteral("ok")
                                             : QStringLiteral("m_experimentalThread is not running");
}

QString ThreadManager::openMidiPortExperimental()
{
    // An open console already holds the pedal, so a second open skips the claim, which would be
    // refused as busy with the console itself. It sends another open request to the existing
    // worker.
    if (!m_experimental) {
        // The console holds the pedal until it is closed.
        const QString busy = claimPedal(QStringLiteral("the console"));
        if (!busy.isEmpty())
            return busy;
    }
    if (!m_experimentalThread)
        m_experimentalThread = new QThread();
    if (!m_experimental) {
        m_experimental = new Experimental(m_pedalAccess);
        // Both counters start again together with the worker; a difference left from an earlier
        // one would make each new answer look like another request's.
        m_consoleSent = 0;
        m_consoleAnswered = 0;
        // Every completion signal must be connected to this lambda. A request kind left out would
        // be sent without being counted as answered, and the calls after it would wait for a
        // number that comes too late.
        const auto count = [this] {
            ++m_consoleAnswered;
            // During a quit the last outstanding answer makes the console idle, and this call lets
            // the quit close it. It is queued so that the close does not run inside the delivery
            // of this answer.
            if (m_endingForQuit)
                QMetaObject::invokeMethod(this, &ThreadManager::continueEndingJobsForQuit,
                                          Qt::QueuedConnection);
        };
        connect(m_experimental, &Experimental::openMidiPortCompleted, this, count);
        connect(m_experimental, &Experimental::closeMidiPortCompleted, this, count);
        connect(m_experimental, &Experimental::getFsPageSizeExperimentalCompletedSignal, this, count);
        connect(m_experimental, &Experimental::getFileListExperimentalCompletedSignal, this, count);
        connect(m_experimental, &Experimental::getFileInfoExperimentalCompletedSignal, this, count);
        connect(m_experimental, &Experimental::downloadFileExperimentalCompletedSignal, this, count);
        connect(m_experimental, &Experimental::uploadFileExperimentalCompletedSignal, this, count);
        connect(m_experimental, &Experimental::deleteFileExperimentalCompletedSignal, this, count);
        connect(m_experimental, &Experimental::consoleNote, this, &ThreadManager::consoleNoteSignal);
        // The worker will live in another thread when these signals are emitted, so Qt queues the
        // calls and the worker takes them one at a time in sending order, which the numbering
        // needs.
        connect(this, &ThreadManager::openMidiPortExperimentalSignal, m_experimental,
                &Experimental::openMidiPort);
        connect(this, &ThreadManager::closeMidiPortExperimentalSignal, m_experimental,
                &Experimental::closeMidiPort);
        connect(this, &ThreadManager::getFsPageSizeExperimentalSignal, m_experimental,
                &Experimental::getFsPageSize);
        connect(this, &ThreadManager::getFileListExperimentalSignal, m_experimental,
                &Experimental::getFileList);
        connect(this, &ThreadManager::getFileInfoExperimentalSignal, m_experimental,
                &Experimental::getFileInfo);
        connect(this, &ThreadManager::downloadFileExperimentalSignal, m_experimental,
                &Experimental::downloadFile);
        connect(this, &ThreadManager::uploadFileExperimentalSignal, m_experimental,
                &Experimental::uploadFile);
        connect(this, &ThreadManager::deleteFileExperimentalSignal, m_experimental,
                &Experimental::deleteFile);
        // Qt moves only an object without a parent, and only from the thread it lives in now. The
        // move comes before the start, so the slots run in the console thread.
        m_experimental->moveToThread(m_experimentalThread);
        m_experimentalThread->start(QThread::InheritPriority);
    }
    // Runs for a new console and for one already open, so a repeated open is also refused while
    // the program is quitting.
    const QString check = checkExperimental();
    if (check != QLatin1String("ok"))
        return check;
    return waitConsoleAnswer<QString>(&Experimental::openMidiPortCompleted, consoleOpenIntervalMs, check,
                                      timeoutText, [this] { emit openMidiPortExperimentalSignal(); });
}

QString ThreadManager::closeMidiPortExperimental()
{
    const QString check = checkExperimental();
    if (check != QLatin1String("ok"))
        return check;
    return closeConsole();
}

// A timeout does not keep the console open: the release follows whatever the answer was, and the
// caller still gets the timeout text. Only a failed state check returns without releasing
// anything.
QString ThreadManager::closeConsole()
{
    const QString check = consoleState();
    if (check != QLatin1String("ok"))
        return check;
    const QString result =
        waitConsoleAnswer<QString>(&Experimental::closeMidiPortCompleted, consoleIntervalMs, check,
                                   timeoutText, [this] { emit closeMidiPortExperimentalSignal(); });
    releaseConsole();
    return result;
}

void ThreadManager::releaseConsole()
{
    if (!m_experimental)
        return;
    // Cut first, so that an answer signalled from here on does not raise the counter that the next
    // worker will use.
    disconnect(m_experimental, nullptr, this, nullptr);
    // The deletion is posted to the worker's own thread, which carries it out at the latest as it
    // finishes. The pointer is cleared at once, so consoleState reports the console as closed.
    m_experimental->deleteLater();
    m_experimental = nullptr;
    if (m_experimentalThread) {
        m_experimentalThread->quit();
        // Has no time limit: a request still running in the worker must return before the thread
        // can end, so a close after a timeout can block here for as long as that takes.
        m_experimentalThread->wait();
        m_experimentalThread->deleteLater();
        m_experimentalThread = nullptr;
    }
    // Comes last, so that no other job can claim the pedal while the console thread may still be
    // using it.
    releasePedal();
}

QVariantMap ThreadManager::getFsPageSizeExperimental()
{
    const QVariantMap preset = presetMap(
        {{QStringLiteral("fsPageSize"), -1}, {QStringLiteral("freePageSize"), -1}}, checkExperimental());
    // The check's text already sits in the preset, so a refusal goes back as it is, with -1 for
    // both page counts and no request sent.
    if (preset.value(QStringLiteral("result")) != QLatin1String("ok"))
        return preset;
    return waitConsoleAnswer<QVariantMap>(&Experimental::getFsPageSizeExperimentalCompletedSignal,
                                          consoleIntervalMs, preset, timeoutMap,
                                          [this] { emit getFsPageSizeExperimentalSignal(); });
}

QVariantMap ThreadManager::getFileListExperimental()
{
    const QVariantMap preset = presetMap({{QStringLiteral("fileList"), QStringList()},
                                          {QStringLiteral("byteSizeList"), QStringList()},
                                          {QStringLiteral("pageSizeList"), QStringList()}},
                                         checkExperimental());
    if (preset.value(QStringLiteral("result")) != QLatin1String("ok"))
        return preset;
    // Allows 120 seconds without progress instead of the usual 2, and progress of this request
    // starts that time afresh.
    return waitConsoleAnswer<QVariantMap>(&Experimental::getFileListExperimentalCompletedSignal,
                                          consoleFileListIntervalMs, preset, timeoutMap,
                                          [this] { emit getFileListExperimentalSignal(); });
}

QVariantMap ThreadManager::getFileInfoExperimental(QString fileName)
{
    const QVariantMap preset = presetMap({{QStringLiteral("fileExist"), false},
                                          {QStringLiteral("byteSize"), -1},
                                          {QStringLiteral("pageSize"), -1}},
                                         checkExperimental());
    if (preset.value(QStringLiteral("result")) != QLatin1String("ok"))
        return preset;
    // The name is captured by value and travels as a signal argument, so the worker does not
    // depend on this call's variables, even when it gets to the request after the call has timed
    // out.
    return waitConsoleAnswer<QVariantMap>(&Experimental::getFileInfoExperimentalCompletedSignal,
                                          consoleIntervalMs, preset, timeoutMap,
                                          [this, fileName] { emit getFileInfoExperimentalSignal(fileName); });
}

QString ThreadManager::downloadFileExperimental(QString fileName, QString folder, bool replace)
{
    const QString check = checkExperimental();
    if (check != QLatin1String("ok"))
        return check;
    return waitConsoleAnswer<QString>(&Experimental::downloadFileExperimentalCompletedSignal,
                                      consoleDownloadIntervalMs, check, timeoutText,
                                      [this, fileName, folder, replace] {
                                          emit downloadFileExperimentalSignal(fileName, folder, replace);
                                      });
}

// Sends nothing to the worker and skips the console check, so it answers with the console closed
// too. An empty path gives "exists" as false without a look at the disk.
QVariantMap ThreadManager::downloadTargetExperimental(QString fileName, QString folder) const
{
    const QString path = Experimental::downloadPath(fileName, folder);
    return {{QStringLiteral("path"), path},
            {QStringLiteral("exists"), !path.isEmpty() && QFileInfo::exists(path)}};
}

QString ThreadManager::uploadFileExperimental(QString fileName)
{
    const QString check = checkExperimental();
    if (check != QLatin1String("ok"))
        return check;
    // A timeout ends only the wait: the upload may still finish in the worker, so the timeout text
    // does not prove that the pedal is unchanged.
    return waitConsoleAnswer<QString>(&Experimental::uploadFileExperimentalCompletedSignal,
                                      consoleUploadIntervalMs, check, timeoutText,
                                      [this, fileName] { emit uploadFileExperimentalSignal(fileName); });
}

QString ThreadManager::deleteFileExperimental(QString fileName)
{
    const QString check = checkExperimental();
    if (check != QLatin1String("ok"))
        return check;
    // Waits only the short 2 seconds; as with an upload, a deletion that timed out may still be
    // carried out afterwards.
    return waitConsoleAnswer<QString>(&Experimental::deleteFileExperimentalCompletedSignal, consoleIntervalMs,
                                      check, timeoutText,
                                      [this, fileName] { emit deleteFileExperimentalSignal(fileName); });
}
