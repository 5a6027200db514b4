// The job runner's reading job end to end in-process: the reader in its thread against a simulated
// pedal, one pedal for one job, the watchdog's timeout and its log line, and the installed-marks flag.
#include "support/EffectCatalogue.h"
#include "support/LogTail.h"
#include "support/PedalInstallation.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/StallingClock.h"

#include "app/AppGlobalVariables.h"
#include "app/QuitOnSignal.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "device/Device.h"
#include "device/Midi.h"
#include "jobs/EffectsReader.h"
#include "jobs/ThreadManager.h"

#include <QSignalSpy>
#include <QtTest>

#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <memory>

namespace {
// A pedal plugged into the simulated MIDI system that the job runner's workers reach.
struct JobBench
{
    StallingClock clock;
    SimulatedMidiSystem system{&clock};
    std::unique_ptr<SimulatedPedal> pedal;

    explicit JobBench(DeviceManager::DeviceNumber model, bool plugged = true)
        : pedal(std::make_unique<SimulatedPedal>(model))
    {
        setCurrentModel(model, DeviceManager::instance()->device(model)->effectGeneration() == 2);
        if (model >= DeviceManager::G1_Four) {
            pedal->fileSystem().setCapacity(300 * PedalFileSystem::pageBytes);
            PedalInstallation::install(
                pedal->fileSystem(),
                PedalInstallation::fromList(EffectManager::instance()->effectModel(2), model, 3));
        }
        if (plugged)
            system.plug(pedal.get());
        PedalAccess access;
        access.createPorts = [this] { return system.createPorts(); };
        access.clock = &clock;
        ThreadManager::instance()->setPedalAccess(access);
    }
    ~JobBench()
    {
        ThreadManager::instance()->setPedalAccess(PedalAccess());
        ThreadManager::instance()->setWatchdogIntervalOverride(0);
    }
    // The reader is held at its first sleep after a report of `stage` past its start, or at once when
    // `stage` is empty; `context` owns the connection.
    void stallAfter(QObject *context, const QString &stage)
    {
        if (stage.isEmpty()) {
            clock.stallNextSleep();
            return;
        }
        const auto armed = std::make_shared<bool>(false);
        QObject::connect(
            ThreadManager::instance(), &ThreadManager::readProgressSignal, context,
            [this, stage, armed](const QString &message, float value) {
                if (!*armed && message == stage && value > 0.1f && value < 1.0f) {
                    *armed = true;
                    clock.stallNextSleep();
                }
            },
            Qt::DirectConnection);
    }
    // While the job runs: `during` once the worker is held by the clock, then the worker goes on.
    QString readWhileHeld(const std::function<void()> &during, int releaseAfterMs = 0)
    {
        return whileHeld([] { return ThreadManager::instance()->readInstalledEffects(); }, during,
                         releaseAfterMs);
    }
    QString whileHeld(const std::function<QString()> &job, const std::function<void()> &during,
                      int releaseAfterMs = 0)
    {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!clock.isStalled() || clock.stalledForMs() < releaseAfterMs)
                return;
            poll.stop();
            if (during)
                during();
            clock.release();
        });
        poll.start();
        return job();
    }
};
} // namespace

class TestThreadManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void readingJob_data();
    void readingJob();
    void onePedalOneJob();
    void timeout_data();
    void timeout();
    void installedMarksFlag();
    void endJobsForQuit_data();
    void endJobsForQuit();
    void endJobsForQuitAsTheReadEnds();
    void endJobsForQuitClosesTheConsole_data();
    void endJobsForQuitClosesTheConsole();
    void signalQuitsOnceTheReadHasStopped();

private:
    std::unique_ptr<LogTail> m_log;
};

void TestThreadManager::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    m_log = std::make_unique<LogTail>();
    QVERIFY(EffectManager::instance()->effectModel(1));
}

void TestThreadManager::init()
{
    m_log->take();
}

void TestThreadManager::readingJob_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<bool>("updateMode");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("progress");
    QTest::addColumn<bool>("normalModeAfter");

    QTest::newRow("second generation")
        << int(DeviceManager::G1_Four) << true << false << QByteArray("1.10") << "ok" << true << true;
    QTest::newRow("first generation")
        << int(DeviceManager::G1on) << true << false << QByteArray("1.10") << "ok" << true << true;
    QTest::newRow("MS Plus in update mode")
        << int(DeviceManager::MS_50G_Plus) << true << false << QByteArray("1.00") << "ok" << false << false;
    QTest::newRow("MS Plus, read without a mode query")
        << int(DeviceManager::MS_50G_Plus) << true << false << QByteArray("1.10") << "ok" << true << true;
    QTest::newRow("pedal in update mode") << int(DeviceManager::G1_Four) << true << true << QByteArray("1.10")
                                          << "SwitchToNormalMode" << false << true;
    QTest::newRow("no pedal") << int(DeviceManager::G1_Four) << false << false << QByteArray("1.10")
                              << "Device not found" << false << true;
}

void TestThreadManager::readingJob()
{
    QFETCH(int, model);
    QFETCH(bool, plugged);
    QFETCH(bool, updateMode);
    QFETCH(QByteArray, version);
    QFETCH(QString, result);
    QFETCH(bool, progress);
    QFETCH(bool, normalModeAfter);
    JobBench bench(DeviceManager::DeviceNumber(model), plugged);
    bench.pedal->setVersion(version);
    bench.pedal->setMode(updateMode ? SimulatedPedal::Mode::Update : SimulatedPedal::Mode::Normal);
    // Only the reading of an MS Plus pedal in update mode changes the mode flags.
    AppGlobalVariables::instance()->setIsNormalMode(true);
    DeviceManager::instance()->currentDevice()->setIsNormalMode(true);
    ThreadManager *manager = ThreadManager::instance();
    QSignalSpy reports(manager, &ThreadManager::readProgressSignal);
    QSignalSpy running(manager, &ThreadManager::isJobRunningChanged);
    QThread *reportThread = nullptr;
    connect(
        manager, &ThreadManager::readProgressSignal, this, [&] { reportThread = QThread::currentThread(); },
        Qt::DirectConnection);

    QCOMPARE(manager->readInstalledEffects(), result);

    QCOMPARE(reports.isEmpty(), !progress);
    if (progress) {
        QCOMPARE(reports.first().at(0).toString(), QStringLiteral("Preparation"));
        QCOMPARE(reports.first().at(1).toFloat(), 0.0f);
        // Reported from the worker's own thread.
        QVERIFY(reportThread && reportThread != QThread::currentThread());
    }
    if (result == QLatin1String("ok") && progress)
        QCOMPARE(reports.last().at(1).toFloat(), 100.0f);
    QCOMPARE(AppGlobalVariables::instance()->isNormalMode(), normalModeAfter);
    QCOMPARE(DeviceManager::instance()->currentDevice()->isNormalMode(), normalModeAfter);
    if (model == DeviceManager::MS_50G_Plus && progress)
        QCOMPARE(bench.pedal->countReceived({0xF0, 0x52, 0x00, bench.pedal->id(), 0x33}), 0);
    QCOMPARE(running.count(), 2);
    QVERIFY(!manager->isJobRunning());
    QVERIFY(!manager->readerThread());
    QCOMPARE(bench.system.openPortCount(), 0);
    disconnect(manager, &ThreadManager::readProgressSignal, this, nullptr);
}

void TestThreadManager::onePedalOneJob()
{
    JobBench bench(DeviceManager::G1_Four);
    ThreadManager *manager = ThreadManager::instance();
    const QString busy = QStringLiteral("Device is busy");
    QStringList refusals;
    QSignalSpy fsEnded(manager, &ThreadManager::writeFsEndedSignal);
    bench.clock.stallNextSleep();
    const QString result = bench.readWhileHeld([&] {
        QVERIFY(manager->isJobRunning());
        refusals << manager->readInstalledEffects() << manager->writeEffects()
                 << manager->clearAllEffectsGen2() << manager->changeFirmware(DeviceManager::G1X_Four)
                 << manager->writeFw(QStringLiteral("file:///tmp/fw.bin"), 0)
                 << manager->openMidiPortExperimental();
        manager->writeFs(QStringLiteral("file:///tmp/fs.bin"));
    });
    QCOMPARE(result, QStringLiteral("ok"));
    QCOMPARE(refusals, QStringList({busy, busy, busy, busy, busy, busy}));
    QCOMPARE(fsEnded.size(), 1);
    QCOMPARE(fsEnded.first().at(0).toString(), busy);
    QVERIFY(!manager->isJobRunning());
    // The pedal is free again.
    QCOMPARE(manager->readInstalledEffects(), QStringLiteral("ok"));
}

void TestThreadManager::timeout_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("stallAfter");
    QTest::addColumn<QString>("stage");

    QTest::newRow("before any progress") << int(DeviceManager::G1_Four) << ""
                                         << "Preparation";
    // Held inside a header read: after its timeout the reader still matches that header through the
    // blocking lookups of the effect manager, then stops before the next file.
    QTest::newRow("while reading a header")
        << int(DeviceManager::G1_Four) << "Reading installed effect headers"
        << "Reading installed effect headers";
    // Stopped between two test patches, after the user's patch is back.
    QTest::newRow("between test patches") << int(DeviceManager::G1on) << "Import installed effects"
                                          << "Import installed effects";
}

void TestThreadManager::timeout()
{
    QFETCH(int, model);
    QFETCH(QString, stallAfter);
    QFETCH(QString, stage);
    JobBench bench{DeviceManager::DeviceNumber(model)};
    bench.pedal->patchStore().programChange(9);
    const auto factoryPatch = bench.pedal->patchStore().patch(Midi::testProgram);
    ThreadManager *manager = ThreadManager::instance();
    const int intervalMs = 1000;
    manager->setWatchdogIntervalOverride(intervalMs);
    bench.stallAfter(this, stallAfter);
    QSignalSpy reports(manager, &ThreadManager::readProgressSignal);

    // Held well past the watchdog's interval, then let go.
    const QString result = bench.readWhileHeld({}, intervalMs + 500);
    disconnect(manager, &ThreadManager::readProgressSignal, this, nullptr);

    QCOMPARE(result, QStringLiteral("Timeout expired"));
    QVERIFY(!reports.isEmpty() || stallAfter.isEmpty());
    QVERIFY(reports.isEmpty() || reports.last().at(1).toFloat() < 1.0f);
    QVERIFY(m_log->take().contains(QStringLiteral("Installed effects reading timeout after 1 seconds without "
                                                  "progress; stage: ") +
                                   stage));
    QVERIFY(!manager->readerThread());
    QVERIFY(!manager->isJobRunning());
    QVERIFY(!manager->installedEffectsReadFromConnectedPedal());
    QVERIFY(!bench.pedal->isPcMode());
    if (model == DeviceManager::G1on) {
        QCOMPARE(bench.pedal->patchStore().patch(Midi::testProgram), factoryPatch);
        QCOMPARE(bench.pedal->patchStore().program(), 9);
        QVERIFY(!bench.pedal->patchStore().isEditorMode());
    }
}

void TestThreadManager::installedMarksFlag()
{
    JobBench bench(DeviceManager::G1_Four);
    ThreadManager *manager = ThreadManager::instance();
    AppGlobalVariables *app = AppGlobalVariables::instance();
    app->setIsDeviceConnected(true);
    QCOMPARE(manager->readInstalledEffects(), QStringLiteral("ok"));
    QVERIFY(manager->installedEffectsReadFromConnectedPedal());
    // Another connection: the marks describe a pedal that may be gone.
    app->setIsDeviceConnected(false);
    app->setIsDeviceConnected(true);
    QVERIFY(!manager->installedEffectsReadFromConnectedPedal());
    QCOMPARE(manager->readInstalledEffects(), QStringLiteral("ok"));
    QVERIFY(manager->installedEffectsReadFromConnectedPedal());
    bench.pedal->fileSystem().silence(PedalFileSystem::Command::Usage);
    QVERIFY(manager->readInstalledEffects() != QLatin1String("ok"));
    QVERIFY(!manager->installedEffectsReadFromConnectedPedal());
}

void TestThreadManager::endJobsForQuit_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QString>("stallAfter");

    QTest::newRow("no job") << int(DeviceManager::G1_Four) << false << QString();
    // Asked before it has changed anything on the pedal.
    QTest::newRow("reading, before the pedal is asked") << int(DeviceManager::G1_Four) << true << QString();
    // The header under way is read to its end and closed; PC mode is left.
    QTest::newRow("second generation, while reading a header")
        << int(DeviceManager::G1_Four) << true << QStringLiteral("Reading installed effect headers");
    // The user's patch and program come back, editor mode is left.
    QTest::newRow("first generation, between test patches")
        << int(DeviceManager::G1on) << true << QStringLiteral("Import installed effects");
}

void TestThreadManager::endJobsForQuit()
{
    QFETCH(int, model);
    QFETCH(bool, reading);
    QFETCH(QString, stallAfter);
    JobBench bench{DeviceManager::DeviceNumber(model)};
    bench.pedal->patchStore().programChange(9);
    const auto factoryPatch = bench.pedal->patchStore().patch(Midi::testProgram);
    ThreadManager *manager = ThreadManager::instance();
    const QString busy = QStringLiteral("Device is busy");
    QSignalSpy ended(manager, &ThreadManager::jobsEndedForQuit);
    QSignalSpy reports(manager, &ThreadManager::readProgressSignal);

    if (reading) {
        bench.stallAfter(this, stallAfter);
        const QString result = bench.readWhileHeld([&] { manager->endJobsForQuit(); });
        disconnect(manager, &ThreadManager::readProgressSignal, this, nullptr);
        // Stopped: the reading never came to its end.
        QVERIFY(result != QLatin1String("ok"));
        QVERIFY(reports.isEmpty() || reports.last().at(1).toFloat() < 1.0f);
        QVERIFY(!manager->isJobRunning());
        // Until the end is reported, no job starts, and no device search: the user interface asks for one
        // as a read ends, and its ports would hold up the quit.
        QCOMPARE(ended.count(), 0);
        QCOMPARE(manager->readInstalledEffects(), busy);
        QSignalSpy searchStarts(manager, &ThreadManager::startDeviceSearchThreadSignal);
        manager->startDeviceSearch();
        QCOMPARE(searchStarts.count(), 0);
        QVERIFY(!manager->deviceSearch() && !manager->deviceSearchThread());
        const QStringList log = m_log->take();
        QVERIFY(log.contains(QStringLiteral("Refused reading installed effects: the program is quitting")));
        QVERIFY(log.contains(QStringLiteral("Refused device search: the program is quitting")));
    } else {
        manager->endJobsForQuit();
        // Reported from the event loop, not from within the call.
        QCOMPARE(ended.count(), 0);
    }
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!manager->isEndingJobsForQuit());

    // The pedal as the reading found it, and its ports closed.
    QCOMPARE(bench.system.openPortCount(), 0);
    QVERIFY(!bench.pedal->isPcMode());
    QCOMPARE(bench.pedal->fileSystem().openFile(), QString());
    QCOMPARE(bench.pedal->patchStore().program(), 9);
    QVERIFY(!bench.pedal->patchStore().isEditorMode());
    QCOMPARE(bench.pedal->patchStore().patch(Midi::testProgram), factoryPatch);
    QCOMPARE(ended.count(), 1);
}

// The quit comes while the job runner waits for the reader's thread, which has ended and deleted the
// reader: nothing is asked of the reader any more, and the reading's own result stands.
void TestThreadManager::endJobsForQuitAsTheReadEnds()
{
    JobBench bench(DeviceManager::G1_Four);
    ThreadManager *manager = ThreadManager::instance();
    QSignalSpy ended(manager, &ThreadManager::jobsEndedForQuit);
    bool reached = false;
    bench.stallAfter(this, QString());
    const QString result = bench.readWhileHeld([&] {
        QThread *thread = manager->readerThread();
        QVERIFY(thread && manager->reader());
        // Queued to this thread, which serves it while it waits for the reading, right after the job
        // runner's own handler of the reader's end, which lets the reader's thread end. The thread's own
        // end is reported to the job runner's wait only later, so this runs in the window between the two
        // on every run: after the reader was deleted, before the job runner lets go of its pointer.
        connect(manager->reader(), &EffectsReader::readInstalledEffectsEnded, this, [&, thread] {
            thread->wait();
            reached = manager->readerThread() == thread && manager->reader();
            manager->endJobsForQuit();
        });
    });
    QVERIFY(reached);
    QCOMPARE(result, QStringLiteral("ok"));
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!manager->isEndingJobsForQuit());
    QVERIFY(!manager->isJobRunning());
    QCOMPARE(bench.system.openPortCount(), 0);
    QVERIFY(!bench.pedal->isPcMode());
}

void TestThreadManager::endJobsForQuitClosesTheConsole_data()
{
    QTest::addColumn<bool>("downloading");
    QTest::addColumn<bool>("userCloses");
    QTest::newRow("idle") << false << false;
    // A request under way is answered first.
    QTest::newRow("while downloading") << true << false;
    // The console's buttons are still there while the quit's close waits for the pedal: the user's close,
    // and any other request, is refused, and the console is closed once.
    QTest::newRow("idle, the user closes it too") << false << true;
}

void TestThreadManager::endJobsForQuitClosesTheConsole()
{
    QFETCH(bool, downloading);
    QFETCH(bool, userCloses);
    JobBench bench(DeviceManager::G1_Four);
    const QByteArray list = bench.pedal->fileSystem().data(QStringLiteral("FLST_SEQ.ZT2"));
    QVERIFY(!list.isEmpty());
    ThreadManager *manager = ThreadManager::instance();
    QSignalSpy ended(manager, &ThreadManager::jobsEndedForQuit);
    QCOMPARE(manager->openMidiPortExperimental(), QStringLiteral("ok"));
    QVERIFY(manager->isJobRunning());

    if (downloading) {
        QTemporaryDir folder;
        bench.clock.stallNextSleep();
        const QString result = bench.whileHeld(
            [&] {
                return manager->downloadFileExperimental(QStringLiteral("FLST_SEQ.ZT2"),
                                                         QUrl::fromLocalFile(folder.path()).toString());
            },
            [&] {
                manager->endJobsForQuit();
                QVERIFY(manager->isJobRunning());
            });
        QCOMPARE(result, QStringLiteral("ok"));
        QFile downloaded(folder.filePath(QStringLiteral("FLST_SEQ.ZT2")));
        QVERIFY(downloaded.open(QIODevice::ReadOnly));
        QCOMPARE(downloaded.readAll(), list);
    } else if (userCloses) {
        const QString busy = QStringLiteral("Device is busy");
        QString userClose;
        QString userRequest;
        // Held at the close's pause, before it has said a word to the pedal.
        bench.clock.stallNextSleep();
        const QString quit = bench.whileHeld(
            [&] {
                manager->endJobsForQuit();
                return QTest::qWaitFor([&] { return ended.count() > 0; }) ? QStringLiteral("ended") : QString();
            },
            [&] {
                // Asked as a click is, from the event loop that the quit's close waits in; a direct call
                // would wait for a console that the held clock keeps busy.
                QTimer::singleShot(0, this, [&] {
                    userClose = manager->closeMidiPortExperimental();
                    userRequest = manager->getFsPageSizeExperimental().value(QStringLiteral("result")).toString();
                });
            });
        QCOMPARE(quit, QStringLiteral("ended"));
        QCOMPARE(userClose, busy);
        QCOMPARE(userRequest, busy);
        QVERIFY(m_log->take().contains(QStringLiteral("Refused a console request: the program is quitting")));
    } else {
        manager->endJobsForQuit();
    }
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!manager->isJobRunning());
    QCOMPARE(bench.system.openPortCount(), 0);
    QVERIFY(!bench.pedal->isPcMode());
    QCOMPARE(bench.pedal->fileSystem().openFile(), QString());
}

void TestThreadManager::signalQuitsOnceTheReadHasStopped()
{
    JobBench bench{DeviceManager::G1on};
    bench.pedal->patchStore().programChange(9);
    ThreadManager *manager = ThreadManager::instance();
    AppGlobalVariables *app = AppGlobalVariables::instance();
    QStringList steps;
    connect(app, &AppGlobalVariables::quittingWithoutQuestions, this,
            [&] { steps << QStringLiteral("save"); });
    connect(manager, &ThreadManager::jobsEndedForQuit, this, [&] { steps << QStringLiteral("jobs ended"); });
    // Ctrl+C as a program started from a terminal takes it, also when the suite was started as a
    // background job of a script, which starts with SIGINT ignored.
    std::signal(SIGINT, SIG_DFL);
    QuitOnSignal quitOnSignal(manager);
    quitOnSignal.setQuit([&] { steps << QStringLiteral("quit"); });

    bench.stallAfter(this, QStringLiteral("Import installed effects"));
    const QString result = bench.readWhileHeld([&] {
        // Ctrl+C, and once more while the program waits for the reading: it still waits.
        std::raise(SIGINT);
        QTRY_VERIFY(manager->isEndingJobsForQuit());
        std::raise(SIGINT);
        const QString received = QStringLiteral("Signal %1 received").arg(SIGINT);
        QStringList lines;
        QTRY_COMPARE((lines << m_log->take()).count(received), 2);
        QCOMPARE(steps, QStringList());
    });
    disconnect(manager, &ThreadManager::readProgressSignal, this, nullptr);
    QVERIFY(result != QLatin1String("ok"));
    // The lists are saved and the program quits once the reading has put the pedal back.
    QCOMPARE(steps, QStringList());
    QTRY_COMPARE(steps, (QStringList{"jobs ended", "save", "quit"}));
    QCOMPARE(bench.pedal->patchStore().program(), 9);
    QVERIFY(!bench.pedal->patchStore().isEditorMode());
    disconnect(app, &AppGlobalVariables::quittingWithoutQuestions, this, nullptr);
    disconnect(manager, &ThreadManager::jobsEndedForQuit, this, nullptr);
}

QTEST_MAIN(TestThreadManager)
#include "tst_threadmanager.moc"
