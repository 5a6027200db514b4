/*
 * Checks that polling finds plugged-in pedals, updates their mode flags and notices their removal,
 * and that a Midi object can open such a pedal in either mode. The search test calls poll() itself
 * and gathers the signals in a Reports value, which its checks then compare as whole lists. The
 * mode flags live on the Device objects of the shared DeviceManager and outlast a round, so each
 * round sets them before plugging anything in.
 */
#include "E2eSetup.h"
#include "PedalEmulatorProcess.h"
#include "app/AppGlobalVariables.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/DeviceSearch.h"
#include "device/Midi.h"
#include "device/RtMidiPorts.h"

#include <QTest>

#include <memory>

namespace {
using Emulator = PedalEmulatorProcess;

// The search's reports, collected poll by poll.
struct Reports
{
    QList<DeviceManager::DeviceNumber> connected;
    QList<DeviceManager::DeviceNumber> disconnected;
};

// Polls until `done` holds, at most `polls` times: counts polls rather than trusting the wall clock,
// since the machine may pause for seconds.
template <typename Done> bool pollUntil(DeviceSearch &search, Done done, int polls = 20)
{
    // The condition is tested after each poll, so one poll runs even if it already holds, and
    // using up the polls gives false.
    for (int i = 0; i < polls; ++i) {
        search.poll();
        if (done())
            return true;
    }
    return false;
}
} // namespace

// The program's real MIDI layer (RtMidi over JACK) against emulated pedals in other processes.
class TestE2eDeviceSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searchReportsPedalsModelModeAndRemoval();
    void openDeviceReachesThePedal();
};

void TestE2eDeviceSearch::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    RtMidiPorts ports;
    // A failure here makes Qt Test skip the test functions, so a missing MIDI back end shows as
    // one clear message.
    QVERIFY2(ports.unavailableText().isEmpty(), qPrintable(ports.unavailableText()));
    qInfo("MIDI back end: %s", qPrintable(ports.apiName()));
}

void TestE2eDeviceSearch::searchReportsPedalsModelModeAndRemoval()
{
    DeviceManager *manager = DeviceManager::instance();
    Device *g1Four = manager->device(DeviceManager::G1_Four);
    Device *ms50g = manager->device(DeviceManager::MS_50G);
    DeviceSearch search;
    Reports reports;
    connect(&search, &DeviceSearch::deviceConnected, this,
            [&reports](DeviceManager::DeviceNumber n) { reports.connected << n; });
    connect(&search, &DeviceSearch::deviceDisconected, this,
            [&reports](DeviceManager::DeviceNumber n) { reports.disconnected << n; });

    // With no pedal started yet, the first poll must report nothing.
    search.poll();
    QCOMPARE(reports.connected, {});

    // A teardown race of the JACK back end shows only now and then: plug and unplug many times.
    const int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        const bool g1FourUpdate = round % 2 == 1;
        // Both flags start as the opposite of the pedal's real mode, so the checks below cannot
        // pass on a stale value. In round 1 the G1 Four runs in update mode: its flag is set to
        // true here and the search has to turn it to false.
        g1Four->setIsNormalMode(g1FourUpdate);
        ms50g->setIsNormalMode(false);
        // The lambdas hold a reference to this object, so it is emptied in place rather than
        // replaced by a new one.
        reports = Reports();

        Emulator g1FourPedal;
        Emulator ms50gPedal;
        QCOMPARE(g1FourPedal.start(QStringLiteral("G1 Four"), g1FourUpdate), QString());
        QCOMPARE(ms50gPedal.start(QStringLiteral("MS-50G"), false), QString());
        // Waiting for at least two lets a surplus report end the wait too; the exact comparison
        // below then catches it.
        QVERIFY2(pollUntil(search, [&reports] { return reports.connected.size() >= 2; }),
                 qPrintable(QStringLiteral("round %1").arg(round)));
        // Reports come in model-number order, each model once.
        QCOMPARE(reports.connected,
                 (QList<DeviceManager::DeviceNumber>{DeviceManager::MS_50G, DeviceManager::G1_Four}));
        QCOMPARE(g1Four->isNormalMode(), !g1FourUpdate);
        QVERIFY(ms50g->isNormalMode());
        // One more poll with both pedals still plugged in must not report them again.
        search.poll();
        QCOMPARE(reports.connected.size(), 2);

        QVERIFY(g1FourPedal.stop());
        // The MS-50G is still running here, so the list must hold the G1 Four alone.
        QVERIFY(pollUntil(search, [&reports] { return !reports.disconnected.isEmpty(); }));
        QCOMPARE(reports.disconnected, {DeviceManager::G1_Four});
        QVERIFY(ms50gPedal.stop());
        QVERIFY(pollUntil(search, [&reports] { return reports.disconnected.size() >= 2; }));
        QCOMPARE(reports.disconnected,
                 (QList<DeviceManager::DeviceNumber>{DeviceManager::G1_Four, DeviceManager::MS_50G}));
        QCOMPARE(reports.connected.size(), 2);
    }
}

void TestE2eDeviceSearch::openDeviceReachesThePedal()
{
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    for (const bool update : {false, true}) {
        Emulator pedal;
        QCOMPARE(pedal.start(QStringLiteral("G1 Four"), update), QString());
        // A new Midi for each mode, declared after the pedal, is destroyed before it.
        Midi midi;
        QCOMPARE(runFindingPedal([&midi] { return midi.openDevice(); }), Midi::resultOk);
        QCOMPARE(midi.firmwareVersion(), QStringLiteral("1.00"));
        // Just one of the two mode checks succeeds for a given pedal; the other returns the text
        // that names the switch needed. With update true, checkNormalMode() gives
        // SwitchToNormalMode and checkUpdateMode() gives the ok result.
        QCOMPARE(midi.checkNormalMode(), update ? QStringLiteral("SwitchToNormalMode") : Midi::resultOk);
        QCOMPARE(midi.checkUpdateMode(), update ? Midi::resultOk : QStringLiteral("SwitchToUpdateMode"));
        QCOMPARE(midi.closeDevice(), Midi::resultOk);
        QVERIFY(pedal.stop());
    }
}

QTEST_GUILESS_MAIN(TestE2eDeviceSearch)
#include "tst_e2e_devicesearch.moc"
