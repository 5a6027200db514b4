#pragma once

#include "device/DeviceManager.h"
#include "jobs/JobRun.h"
#include "jobs/PedalAccess.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <functional>

class DeviceSearch;
class EffectsReader;
class EffectsWriter;
class Experimental;
class FsWriter;
class FwChanger;
class FwWriter;
class Updater;

// Runs every operation that talks to a pedal in a worker thread of its own, while QML calls it as one
// synchronous call that returns the result text; owns the device-search thread and the update thread.
// Only one device job or the console holds the pedal at a time: any other device job, and opening the
// console, is refused with "Device is busy" meanwhile.
//
// The calls are grouped by concern: the runner core, the device search and reading the installed effects
// here; writing effects in ThreadManagerWriter.cpp; the firmware change and the image writes in
// ThreadManagerFlash.cpp; the console in ThreadManagerConsole.cpp; the program update in
// ThreadManagerUpdate.cpp.
class ThreadManager : public QObject
{
    Q_OBJECT
    // A device job runs or the console holds the pedal: the window must not quit meanwhile.
    Q_PROPERTY(bool isJobRunning READ isJobRunning NOTIFY isJobRunningChanged)

public:
    static ThreadManager *instance();
    ~ThreadManager() override;

    // --- device search
    // Starts the search thread when it is not running and (re)starts the polling; returns at once. Does
    // nothing while the jobs end for a quit.
    Q_INVOKABLE void startDeviceSearch();
    // Returns once no poll of the search runs (a poll under way is waited for, the search's making of its
    // ports is not); does nothing when it is not running. The search's thread stays for the next start.
    Q_INVOKABLE void stopDeviceSearch();
    // At the program's end: stops the search and waits until its thread has ended, also while the search
    // is still making its ports, so that no thread uses MIDI while the process ends.
    void endDeviceSearch();

    // --- device jobs; each returns its result text once its worker has ended
    Q_INVOKABLE QString writeEffects();
    Q_INVOKABLE QString clearAllEffectsGen2();
    Q_INVOKABLE QString readInstalledEffects();
    Q_INVOKABLE QString changeFirmware(DeviceManager::DeviceNumber targetDeviceNumber);
    // Returns at once; the result comes by writeFsEndedSignal. Both image writes refuse an image that
    // their check refuses before the pedal is asked for anything.
    Q_INVOKABLE void writeFs(QString fileName);
    Q_INVOKABLE QString writeFw(QString fileName, uint offset);
    // Before the user is asked to go ahead: "result" is "ok" or why the firmware image cannot go to
    // `offset`; "eraseEnd" is the first address after the range that writing it would erase.
    Q_INVOKABLE QVariantMap checkFwImage(QString fileName, uint offset) const;
    // The same for a file-system image: "result" is "ok" or why it cannot be written.
    Q_INVOKABLE QVariantMap checkFsImage(QString fileName) const;

    // --- program update; each returns at once, the results come by signals
    Q_INVOKABLE void checkUpdate(bool isManualCheck);
    Q_INVOKABLE void update();
    Q_INVOKABLE void cancelUpdate();
    Q_INVOKABLE void runSetup();

    // --- the raw file-system console; its worker holds the pedal from the open call to the close call
    Q_INVOKABLE QString openMidiPortExperimental();
    Q_INVOKABLE QString closeMidiPortExperimental();
    Q_INVOKABLE QVariantMap getFsPageSizeExperimental();
    Q_INVOKABLE QVariantMap getFileListExperimental();
    Q_INVOKABLE QVariantMap getFileInfoExperimental(QString fileName);
    // A file of that name in the folder is replaced only with `replace`.
    Q_INVOKABLE QString downloadFileExperimental(QString fileName, QString folder, bool replace = false);
    // Where the download would land ("path", empty when the name would leave the folder) and whether a
    // file stands there already ("exists").
    Q_INVOKABLE QVariantMap downloadTargetExperimental(QString fileName, QString folder) const;
    Q_INVOKABLE QString uploadFileExperimental(QString fileName);
    Q_INVOKABLE QString deleteFileExperimental(QString fileName);

    bool isJobRunning() const { return !m_pedalHolder.isEmpty(); }

    // --- quitting without the user (a signal from the terminal or the system)
    // Frees the pedal for a quit that asks nobody: a read under way is asked to stop (it puts the pedal
    // back as it found it), a write, a flash or a console request runs to its end, and then the console
    // is closed. jobsEndedForQuit follows, from the event loop, once nothing holds the pedal; until then
    // every new job and every console request, the user's close of the console included, are refused, and
    // no device search starts. The caller quits from its handler of that signal.
    void endJobsForQuit();
    // Thread-safe.
    bool isEndingJobsForQuit() const { return m_endingForQuit.load(); }

    // Whether the installed marks of the effect list come from a reading of the connected pedal that
    // succeeded since it was connected: set by a successful reading, cleared by a failed one and by any
    // change of the connection, the current model or its mode. A normal-mode write needs it.
    bool installedEffectsReadFromConnectedPedal() const { return m_installedEffectsRead; }

    // The runner's own texts.
    static QString busyText();
    static QString fsWritingInProgressText();
    static QString preparationText();
    // The text of a call whose job this build does not have.
    static QString notAvailableText();

    // For tests: how workers reach the pedal, and one watchdog interval for every job (0: the jobs' own).
    void setPedalAccess(const PedalAccess &access) { m_pedalAccess = access; }
    const PedalAccess &pedalAccess() const { return m_pedalAccess; }
    void setWatchdogIntervalOverride(int ms) { m_watchdogOverrideMs = ms; }
    // For tests: the search and its thread, null before the first start.
    DeviceSearch *deviceSearch() const { return m_deviceSearch; }
    QThread *deviceSearchThread() const { return m_deviceSearchThread; }
    QThread *readerThread() const { return m_readerThread; }
    EffectsReader *reader() const { return m_reader; }
    QThread *updaterThread() const { return m_updaterThread; }

    // Watchdog intervals of the jobs, in milliseconds.
    static constexpr int writeEffectsIntervalMs = 80000;
    static constexpr int readGen2IntervalMs = 30000;
    static constexpr int readGen1IntervalMs = 12000;
    static constexpr int fwChangeIntervalMs = 30000;
    static constexpr int fwWriteIntervalMs = 1000000;
    static constexpr int consoleIntervalMs = 2000;
    static constexpr int consoleFileListIntervalMs = 120000;
    static constexpr int consoleDownloadIntervalMs = 10000;
    static constexpr int consoleUploadIntervalMs = 20000;

signals:
    void startDeviceSearchThreadSignal();
    void stopDeviceSearchThreadSignal();
    void writeEffectsSignal();
    void clearAllEffectsGen2Signal();
    void writeEffectsEndedSignal();
    void writeProgressSignal(QString message, float completionPercent);
    void writeDoubleProgressSignal(QString messageTop, float completionPercentTop, QString messageBottom,
                                   float completionPercentBottom);
    void startCheckUpdateSignal(bool isManualCheck);
    void checkingResultSignal(QString checkingResult, QString url);
    void startUpdateSignal(QString url);
    void cancelUpdateSignal();
    void endUpdateSignal(QString result);
    void runSetupSignal();
    void updateDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void updateError(QString errorMessage);
    void readEffectsSignal();
    void readEffectsEndedSignal();
    void readProgressSignal(QString message, float completionPercent);
    void fwChangeSignal(DeviceManager::DeviceNumber targetDeviceNumber);
    void fwChangeEndedSignal();
    void fwChangeProgressSignal(QString message, float completionPercent);
    void writeFsSignal(QString fileName);
    void writeFsProgressSignal(QString message, float completionPercent);
    void writeFsEndedSignal(QString result);
    void writeFwSignal(QString fileName, uint offset);
    void writeFwProgressSignal(QString message, float completionPercent);
    void openMidiPortExperimentalSignal();
    void closeMidiPortExperimentalSignal();
    void getFsPageSizeExperimentalSignal();
    void getFileListExperimentalSignal();
    void getFileInfoExperimentalSignal(QString fileName);
    void downloadFileExperimentalSignal(QString fileName, QString folder, bool replace);
    // What the console did on its own before a request, for its log.
    void consoleNoteSignal(QString text);
    void uploadFileExperimentalSignal(QString fileName);
    void deleteFileExperimentalSignal(QString fileName);

    void isJobRunningChanged();
    void jobsEndedForQuit();

private:
    explicit ThreadManager(QObject *parent = nullptr);

    // The pedal is taken for `holder` (a job's name, for the log), or the busy text when another holds it.
    QString claimPedal(const QString &holder);
    void releasePedal();
    // The job's watchdog interval, or the tests' override.
    int watchdogInterval(int intervalMs) const;
    void setInstalledEffectsRead(bool read);
    // The refusal text of an image check, empty when the image can be written.
    static QString imageRefusal(const QVariantMap &check);
    // The next step of endJobsForQuit, each time a job or a console request has ended.
    void continueEndingJobsForQuit();
    // writeEffects and clearAllEffectsGen2: one writer job, started by one of its two slots.
    QString runEffectsWriterJob(bool clearAll);

    // Runs one synchronous device job on a new pair held in `thread` and `worker` (null again afterwards):
    // refuses it while the pedal is held, else creates the worker with `create`, lets `prepare` connect
    // the start signal, the forwarded progress signals and the run's progress, end and timeout handlers,
    // and waits in `JobRun::exec` until the worker's thread has ended. `start` emits the start signal.
    // A non-empty text of `refusal`, asked once the pedal is held, ends the job before it starts.
    template <typename Worker>
    QString runDeviceJob(const QString &job, QThread *&thread, Worker *&worker, int intervalMs,
                         const std::function<Worker *()> &create,
                         const std::function<void(JobRun &)> &prepare, const std::function<void()> &start,
                         const std::function<QString()> &refusal = {})
    {
        const QString busy = claimPedal(job);
        if (!busy.isEmpty())
            return busy;
        const QString refused = refusal ? refusal() : QString();
        if (!refused.isEmpty()) {
            releasePedal();
            return refused;
        }
        thread = new QThread();
        worker = create();
        QString result;
        {
            JobRun run(this, worker, thread, watchdogInterval(intervalMs));
            prepare(run);
            m_run = &run;
            result = run.exec(start);
            m_run = nullptr;
        }
        // The worker was deleted in its thread as that thread ended.
        worker = nullptr;
        thread->deleteLater();
        thread = nullptr;
        releasePedal();
        return result;
    }

    bool makeUpdaterPair();
    // Releases the update pair (worker deleted later, thread quit, waited for, deleted later).
    void deleteUpdaterThread();
    void forwardCheckingResult(QString checkingResult, QString url);
    // "ok" when the console may take a request now: the busy text while the jobs end for quit (the
    // console's close is then the quit's own), else consoleState().
    QString checkExperimental() const;
    // "ok" when the console is open and its thread runs, else the untranslated reason.
    QString consoleState() const;
    // Closes the console and releases it and the pedal: the user's close once checked, and the quit's.
    QString closeConsole();
    // Sends one console request and waits for its own answer (see ThreadManagerConsole.cpp).
    template <typename Value, typename Signal>
    Value waitConsoleAnswer(Signal completion, int intervalMs, Value preset,
                            const std::function<void(Value &)> &onTimeout, const std::function<void()> &send);
    // Releases the console pair and the pedal; does nothing once they are released.
    void releaseConsole();

    QThread *m_deviceSearchThread = nullptr;
    DeviceSearch *m_deviceSearch = nullptr;
    bool m_deviceSearchRunning = false;
    DeviceManager *m_deviceManager;
    QThread *m_writerThread = nullptr;
    EffectsWriter *m_writer = nullptr;
    QThread *m_updaterThread = nullptr;
    Updater *m_updater = nullptr;
    QThread *m_readerThread = nullptr;
    EffectsReader *m_reader = nullptr;
    QThread *m_fwChangerThread = nullptr;
    FwChanger *m_fwChanger = nullptr;
    QThread *m_fsWriterThread = nullptr;
    FsWriter *m_fsWriter = nullptr;
    QThread *m_fwWriterThread = nullptr;
    FwWriter *m_fwWriter = nullptr;
    // The run of the job under way, while runDeviceJob waits for it: the one way to reach its worker, which
    // may be gone once the run has ended although `worker` is set to null only after the wait.
    JobRun *m_run = nullptr;
    QThread *m_experimentalThread = nullptr;
    Experimental *m_experimental = nullptr;

    // Console requests sent to the current worker and answers received from it, in order: the worker
    // answers every request once and in turn, so answer n belongs to request n.
    quint64 m_consoleSent = 0;
    quint64 m_consoleAnswered = 0;

    PedalAccess m_pedalAccess;
    int m_watchdogOverrideMs = 0;
    // Who holds the pedal now; empty when nobody does.
    QString m_pedalHolder;
    bool m_installedEffectsRead = false;
    std::atomic<bool> m_endingForQuit{false};
    bool m_closingConsoleForQuit = false;
};
