#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "device/DeviceManager.h"
#include "device/DeviceSearch.h"
#include "jobs/ThreadManager.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QWaitCondition>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>

namespace {
// The search's reports as "+n" (connected) and "-n" (disconnected), in emission order.
class Reports : public QObject
{
public:
    explicit Reports(DeviceSearch *search)
    {
        connect(search, &DeviceSearch::deviceConnected, this,
                [this](DeviceManager::DeviceNumber n) { m_seen << QStringLiteral("+%1").arg(int(n)); });
        connect(search, &DeviceSearch::deviceDisconected, this,
                [this](DeviceManager::DeviceNumber n) { m_seen << QStringLiteral("-%1").arg(int(n)); });
    }
    QStringList take() { return std::exchange(m_seen, {}); }

private:
    QStringList m_seen;
};

int occurrences(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return QString::fromUtf8(file.readAll()).count(text);
}
} // namespace

// The device search over the simulated pedal: which count changes it reports, what it logs, and how the
// job runner runs it in its own thread.
class TestDeviceSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countSequences_data();
    void countSequences();
    void unchangedPollsLogNothing();
    void libraryUnavailableIsLoggedOnceAndCountsNothing();
    void pollsInItsOwnThread();
    void threadManagerStartsAndStopsTheSearch();
};

void TestDeviceSearch::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    // The logger reads the switch once, when it is created.
    AppGlobalVariables::instance()->writeSetting(QStringLiteral("main/enableDebugLog"), true);
    Logger::instance();
    qRegisterMetaType<DeviceManager::DeviceNumber>("DeviceManager::DeviceNumber");
}

void TestDeviceSearch::countSequences_data()
{
    // Steps: "plug X", "unplug X", "mute X", "unmute X", "stop", "start", and "poll" followed by the
    // reports that poll must give, in model-number order. X: a and b are G1 Four (9) pedals, m an MS-50G (0).
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("first poll reports each pedal once")
        << QStringList{"plug a", "plug m", "poll +0 +9", "poll", "poll"};
    QTest::newRow("second pedal of a model, then removing both") << QStringList{
        "plug a", "poll +9", "plug b", "poll +9", "unplug a", "poll", "unplug b", "poll -9", "poll"};
    QTest::newRow("plugged across stop and start is not reported again")
        << QStringList{"start", "plug a", "poll +9", "stop", "start", "poll"};
    QTest::newRow("changes while stopped are reported after the restart")
        << QStringList{"start", "plug a", "poll +9", "stop", "unplug a", "plug m", "start", "poll +0 -9"};
    QTest::newRow("a pedal that stops answering is removed")
        << QStringList{"plug a", "poll +9", "mute a", "poll -9", "unmute a", "poll +9"};
    QTest::newRow("a silent pedal is never reported") << QStringList{"mute a", "plug a", "poll", "poll"};
    QTest::newRow("unplugged and plugged between polls")
        << QStringList{"plug a", "poll +9", "unplug a", "plug a", "poll"};
}

void TestDeviceSearch::countSequences()
{
    QFETCH(QStringList, steps);
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    std::map<QString, std::unique_ptr<SimulatedPedal>> pedals;
    pedals["a"] = std::make_unique<SimulatedPedal>(DeviceManager::G1_Four);
    pedals["b"] = std::make_unique<SimulatedPedal>(DeviceManager::G1_Four);
    pedals["m"] = std::make_unique<SimulatedPedal>(DeviceManager::MS_50G);
    DeviceSearch search(system.createPorts(), &clock);
    Reports reports(&search);

    for (const QString &step : steps) {
        QStringList words = step.split(QLatin1Char(' '));
        const QString verb = words.takeFirst();
        SimulatedPedal *pedal =
            words.isEmpty() || verb == QLatin1String("poll") ? nullptr : pedals[words.first()].get();
        if (verb == QLatin1String("plug")) {
            system.plug(pedal);
        } else if (verb == QLatin1String("unplug")) {
            system.unplug(pedal);
        } else if (verb == QLatin1String("mute") || verb == QLatin1String("unmute")) {
            pedal->setNoReply(verb == QLatin1String("mute"));
        } else if (verb == QLatin1String("start")) {
            search.start();
        } else if (verb == QLatin1String("stop")) {
            search.stop();
        } else {
            search.poll();
            QCOMPARE(reports.take(), words);
            QCOMPARE(system.openPortCount(), 0);
        }
    }
}

void TestDeviceSearch::unchangedPollsLogNothing()
{
    const QString marker = QStringLiteral("----- search for midi devices");
    const QString path = Logger::logFilePath();
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    // A port no other test has, so the first block differs from any block logged before.
    system.addInputPort(QStringLiteral("Midi Through Port-0"));
    SimulatedPedal pedal(DeviceManager::G1_Four);
    system.plug(&pedal);
    DeviceSearch search(system.createPorts(), &clock);

    const int before = occurrences(path, marker);
    QVERIFY(before >= 0);
    search.poll();
    search.poll();
    search.poll();
    QCOMPARE(occurrences(path, marker), before + 1);
    QCOMPARE(occurrences(path, QStringLiteral("signal - device connected")) >= 1, true);
    system.unplug(&pedal);
    search.poll();
    search.poll();
    QCOMPARE(occurrences(path, marker), before + 2);
}

void TestDeviceSearch::libraryUnavailableIsLoggedOnceAndCountsNothing()
{
    const QString text =
        QStringLiteral("MidiInAlsa::initialize: error creating ALSA sequencer client object.");
    const QString path = Logger::logFilePath();
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    SimulatedPedal pedal(DeviceManager::G1_Four);
    system.plug(&pedal);
    DeviceSearch search(system.createUnavailablePorts(text), &clock);
    Reports reports(&search);

    const int before = occurrences(path, text);
    for (int i = 0; i < 4; ++i)
        search.poll();
    QCOMPARE(reports.take(), QStringList());
    QCOMPARE(occurrences(path, QStringLiteral("midi error - ") + text), before + 1);
    QVERIFY(pedal.commandLog().isEmpty());
    QCOMPARE(clock.now(), qint64(0));
}

void TestDeviceSearch::pollsInItsOwnThread()
{
    // The real timer and thread: the first poll comes 1.5 s after start; waits are wide, since the
    // machine may pause.
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    SimulatedPedal pedal(DeviceManager::G1X_Four);
    system.plug(&pedal);
    QThread thread;
    auto *search = new DeviceSearch(system.createPorts(), &clock);
    QSignalSpy connected(search, &DeviceSearch::deviceConnected);
    QSignalSpy disconnected(search, &DeviceSearch::deviceDisconected);
    search->moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(search, &DeviceSearch::start);

    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, 30000);
    QCOMPARE(connected.first().first().value<DeviceManager::DeviceNumber>(), DeviceManager::G1X_Four);
    system.unplug(&pedal);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 30000);
    QCOMPARE(disconnected.first().first().value<DeviceManager::DeviceNumber>(), DeviceManager::G1X_Four);

    // Once stop has returned no poll runs: the pedal plugged now stays unseen.
    QMetaObject::invokeMethod(search, &DeviceSearch::stop, Qt::BlockingQueuedConnection);
    const int sent = pedal.commandLog().size();
    system.plug(&pedal);
    QTest::qWait(2 * DeviceSearch::pollIntervalMs);
    QCOMPARE(pedal.commandLog().size(), sent);
    QCOMPARE(connected.count(), 1);

    QMetaObject::invokeMethod(search, &QObject::deleteLater);
    thread.quit();
    QVERIFY(thread.wait(30000));
}

void TestDeviceSearch::threadManagerStartsAndStopsTheSearch()
{
    // Port making that hangs until the test lets it go, as with a MIDI server slow to take a new client
    // (at most 20 s, so a start or stop that waits for it fails the time check rather than hanging).
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    SimulatedPedal pedal(DeviceManager::G1X_Four);
    system.plug(&pedal);
    QMutex gateMutex;
    QWaitCondition gateOpened;
    bool gateOpen = false;
    std::atomic<QThread *> madeIn{nullptr};
    ThreadManager *manager = ThreadManager::instance();
    manager->setPedalAccess({[&] {
                                 madeIn = QThread::currentThread();
                                 QMutexLocker lock(&gateMutex);
                                 const QDeadlineTimer deadline(20000);
                                 while (!gateOpen && !deadline.hasExpired())
                                     gateOpened.wait(&gateMutex, deadline);
                                 return system.createPorts();
                             },
                             &clock});
    const auto openGate = [&] {
        QMutexLocker lock(&gateMutex);
        gateOpen = true;
        gateOpened.wakeAll();
    };

    // Stopping before any start changes nothing.
    manager->stopDeviceSearch();
    QVERIFY(!manager->deviceSearch());
    QVERIFY(!manager->deviceSearchThread());

    // Neither start nor stop waits for the hung port making, which happens in the search's thread.
    QSignalSpy starts(manager, &ThreadManager::startDeviceSearchThreadSignal);
    QElapsedTimer elapsed;
    elapsed.start();
    manager->startDeviceSearch();
    DeviceSearch *search = manager->deviceSearch();
    QThread *thread = manager->deviceSearchThread();
    QVERIFY(search && thread);
    QVERIFY(thread->isRunning());
    QCOMPARE(search->thread(), thread);
    QSignalSpy connected(search, &DeviceSearch::deviceConnected);
    QTRY_VERIFY_WITH_TIMEOUT(madeIn.load(), 30000);
    QCOMPARE(madeIn.load(), thread);

    const QString path = Logger::logFilePath();
    const int stops = occurrences(path, QStringLiteral("DeviceSearch::stop()"));
    manager->stopDeviceSearch();
    QCOMPARE(occurrences(path, QStringLiteral("DeviceSearch::stop()")), stops + 1);
    // A second stop does nothing; a start and stop while the ports are still being made return too.
    manager->stopDeviceSearch();
    QCOMPARE(occurrences(path, QStringLiteral("DeviceSearch::stop()")), stops + 1);
    manager->startDeviceSearch();
    manager->stopDeviceSearch();
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));

    // Once the ports exist the stopped search stays stopped: the pedal is not asked.
    openGate();
    QTest::qWait(2 * DeviceSearch::pollIntervalMs);
    QVERIFY(pedal.commandLog().isEmpty());
    QCOMPARE(connected.count(), 0);

    // A second start makes no second search or thread and finds the pedal.
    manager->startDeviceSearch();
    QCOMPARE(manager->deviceSearch(), search);
    QCOMPARE(manager->deviceSearchThread(), thread);
    QCOMPARE(starts.count(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, 30000);
    manager->stopDeviceSearch();
    const int sent = pedal.commandLog().size();
    system.unplug(&pedal);
    system.plug(&pedal);
    QTest::qWait(2 * DeviceSearch::pollIntervalMs);
    QCOMPARE(pedal.commandLog().size(), sent);
}

QTEST_MAIN(TestDeviceSearch)
#include "tst_devicesearch.moc"
