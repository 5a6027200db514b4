/*
 * Exercises the request and reply exchange of Midi without hardware and without real waiting. A
 * test builds a Bench, configures and plugs one or more SimulatedPedal objects, calls Midi, and
 * then checks the result together with what the pedal received, how many ports are still open and
 * how long the virtual clock slept. Pedals are plugged before any port is opened or scanned, and
 * the order of plugging sets the port numbers. The current model and the device records live in
 * singletons shared by all tests, so init() resets the model, and tests that check a record's mode
 * flag mostly preset it first.
 */
#include "support/LogTail.h"
#include "support/MidiBytes.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "device/Device.h"
#include "device/DeviceDefs.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"
#include "device/MidiPorts.h"

#include <QTest>

#include <memory>

using Message = Midi::Message;
using DN = DeviceManager::DeviceNumber;
using Mode = SimulatedPedal::Mode;
// Needed for the mode column of identifyDevice_data(), since QFETCH can only carry types known to
// the meta type system.
Q_DECLARE_METATYPE(SimulatedPedal::Mode)

namespace {
// The fourth byte addresses one model: id 110 gives F0 52 00 6E 01 F7. A pedal with another id
// does not answer it.
Message modeRequest(quint8 id)
{
    return midiBytes({0xF0, 0x52, 0x00, id, 0x01, 0xF7});
}

const Message identityRequest = DeviceDefs::sysexIdentityRequest;
const QString timedOut = QStringLiteral("Device check: response timed out");
const QString libraryText =
    QStringLiteral("MidiInAlsa::initialize: error creating ALSA sequencer client object.");

// A simulated machine with a clock that only counts and one Midi on it.
struct Bench
{
    // The order of the members matters. The clock comes first because the system takes its
    // address, and Midi comes last so that it is destroyed before the ports and the clock it works
    // with.
    VirtualClock clock;
    SimulatedMidiSystem system{&clock};
    std::unique_ptr<Midi> midi;

    Bench() { midi = std::make_unique<Midi>(system.createPorts(), &clock); }
};
} // namespace

// Midi over the simulated pedal: the reply wait, identification, the mode checks, the port scan and the
// opening of a pedal, with the faults a real connection shows.
class TestMidi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void replyWaitCountsPolls_data();
    void replyWaitCountsPolls();
    void checkIdentity_data();
    void checkIdentity();
    void modeChecks_data();
    void modeChecks();
    void modeChecksAddressTheCurrentModel();
    void modelWithoutRecordSendsNothing_data();
    void modelWithoutRecordSendsNothing();
    void identifyDevice_data();
    void identifyDevice();
    void identifyDeviceExaminesTheSecondAnswer();
    void msPlusSkipsTheModeQuery();
    void countConnectedDevices();
    void openDeviceFindsThePedal();
    void openDeviceClosesAFailedPairBeforeTheNext();
    void openDeviceFailures();
    void openPortsRetriesThreeTimes();
    void lateReplyIsNotTakenByTheNextWait();
    void strayMessagesAreNotReplies_data();
    void strayMessagesAreNotReplies();
    void libraryUnavailable();
    void sendMessageOfNothingSendsNothing();

private:
    // Created in initTestCase() rather than with the test object, because the application names
    // have to be set first.
    std::unique_ptr<LogTail> m_log;
};

void TestMidi::initTestCase()
{
    // Qt builds its standard folders from these two names, so they are set before the log reader
    // and the device manager are used.
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    m_log = std::make_unique<LogTail>();
    // Nearly every test relies on this record. A failure here stops the whole run instead of
    // producing a series of misleading failures later.
    QVERIFY(DeviceManager::instance()->device(DeviceManager::G1_Four));
}

void TestMidi::init()
{
    // Mode queries go to the current model, and some tests leave another one selected. This runs
    // before each data row as well.
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
}

void TestMidi::replyWaitCountsPolls_data()
{
    // A wait is 60 polls of 30 ms, 1800 ms in all, and it sleeps before it polls. An immediate
    // reply therefore costs 30 ms, one due at 1800 ms is caught by the last poll, and one due at
    // 1801 ms is missed.
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("slept");
    QTest::newRow("at once: first poll") << 0 << true << 30;
    QTest::newRow("due at the 60th poll") << 60 * 30 << true << 60 * 30;
    QTest::newRow("one ms too late") << 60 * 30 + 1 << false << 60 * 30;
}

void TestMidi::replyWaitCountsPolls()
{
    QFETCH(int, delay);
    QFETCH(bool, answered);
    QFETCH(int, slept);
    Bench bench;
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.setReplyDelay(delay);
    bench.system.plug(&pedal);
    QVERIFY(bench.midi->openPorts(0, 0));
    // Opening may sleep between retries, so the count starts again to measure the reply wait
    // alone.
    bench.clock.resetSlept();
    bench.midi->sendMessage(&identityRequest);
    QCOMPARE(bench.midi->waitForMessage(), answered);
    QCOMPARE(bench.clock.slept(), qint64(slept));
    // After a time-out the message is left empty, so a caller can't mistake older bytes for the
    // reply.
    QCOMPARE(bench.midi->inMessage().empty(), !answered);
}

void TestMidi::checkIdentity_data()
{
    QTest::addColumn<QVector<Message>>("replies");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("version");
    // The ten bytes before the version text. Bytes 6 and 8, here 110 and 12, identify the model,
    // and the version runs from byte 10 up to the closing F7.
    const Message head = midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 0x6E, 0x00, 0x0C, 0x00});
    auto with = [&head](std::initializer_list<int> tail) {
        Message m = head;
        for (int b : tail)
            m.push_back(static_cast<unsigned char>(b));
        return QVector<Message>{m};
    };
    // An empty list of replies leaves the simulated pedal with its standard answer, which carries
    // version 1.00.
    QTest::newRow("standard reply") << QVector<Message>() << false << "1.00";
    QTest::newRow("other version") << with({'2', '.', '1', '0', 0xF7}) << false << "2.10";
    // Twelve bytes is the shortest reply with a version: ten for the head, one character and F7.
    // The next row has none and gives an empty string.
    QTest::newRow("12 bytes: one version character") << with({'X', 0xF7}) << false << "X";
    QTest::newRow("11 bytes") << with({0xF7}) << false << "";
    // The length and the version text are right here, so only the check of the last byte can
    // reject the reply.
    QTest::newRow("no final F7") << with({'1', '.', '0', '0', 0x00}) << false << "";
    QTest::newRow("another maker") << QVector<Message>{midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x41, 0x6E,
                                                                  0x00, 0x0C, 0x00, '1', '.', '0', '0',
                                                                  0xF7})}
                                   << false << "";
    QTest::newRow("3 bytes") << QVector<Message>{midiBytes({0xF0, 0x7E, 0xF7})} << false << "";
    QTest::newRow("no reply") << QVector<Message>() << true << "";
}

void TestMidi::checkIdentity()
{
    QFETCH(QVector<Message>, replies);
    QFETCH(bool, silent);
    QFETCH(QString, version);
    Bench bench;
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.setIdentityReplies(replies);
    pedal.setNoReply(silent);
    bench.system.plug(&pedal);
    QVERIFY(bench.midi->openPorts(0, 0));
    QCOMPARE(bench.midi->checkIdentity(), version);
    // Exactly one request goes out, whether the reply is accepted, rejected or missing:
    // checkIdentity() doesn't ask again.
    QCOMPARE(pedal.commandLog(), QVector<Message>{identityRequest});
}

void TestMidi::modeChecks_data()
{
    QTest::addColumn<Message>("reply"); // empty: no reply
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("device");
    // 0 is normal mode, 1 is update mode and 2 is a reply that fits neither. With -1 the variable
    // keeps the test's starting value, because no reply came.
    QTest::addColumn<int>("mode");
    const int id = 110;
    QTest::newRow("normal mode") << midiBytes({0xF0, 0x52, 0x00, id, 0x00, 0x0B, 0xF7}) << "ok"
                                 << "SwitchToUpdateMode"
                                 << "ok" << 0;
    QTest::newRow("update mode") << midiBytes({0xF0, 0x52, 0x00, id, 0x00, 0x00, 0xF7})
                                 << "SwitchToNormalMode"
                                 << "ok"
                                 << "ok" << 1;
    // The mode byte is still 0x0B, but the message has 8 bytes instead of 7, so the length has to
    // be checked along with the byte.
    QTest::newRow("one byte longer") << midiBytes({0xF0, 0x52, 0x00, id, 0x00, 0x0B, 0x00, 0xF7})
                                     << "SwitchToNormalMode"
                                     << "SwitchToUpdateMode"
                                     << "Device is in an unknown mode" << 2;
    // Another model's message is no reply: the wait passes over it.
    QTest::newRow("another model's id")
        << midiBytes({0xF0, 0x52, 0x00, 0x58, 0x00, 0x0B, 0xF7}) << timedOut << timedOut << timedOut << -1;
    // Two bytes are too short to name another model, so this ends the wait and counts as an
    // unknown mode, not as a time-out.
    QTest::newRow("truncated") << midiBytes({0xF0, 0x52}) << "SwitchToNormalMode"
                               << "SwitchToUpdateMode"
                               << "Device is in an unknown mode" << 2;
    QTest::newRow("no reply") << Message() << timedOut << timedOut << timedOut << -1;
}

void TestMidi::modeChecks()
{
    QFETCH(Message, reply);
    QFETCH(QString, normal);
    QFETCH(QString, update);
    QFETCH(QString, device);
    QFETCH(int, mode);
    Bench bench;
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.setModeReply(reply);
    // A row without a reply stands for a silent pedal, not for one that sends an empty message.
    pedal.setNoReply(reply.empty());
    bench.system.plug(&pedal);
    QVERIFY(bench.midi->openPorts(0, 0));

    QCOMPARE(bench.midi->checkNormalMode(), normal);
    QCOMPARE(bench.midi->checkUpdateMode(), update);
    int found = -1;
    QCOMPARE(bench.midi->checkDeviceMode(found), device);
    QCOMPARE(found, mode);
    // Each of the three checks sends its own query once. None reuses an earlier answer, and none
    // repeats the query after a time-out.
    QCOMPARE(pedal.countReceived(modeRequest(110)), 3);
}

void TestMidi::modeChecksAddressTheCurrentModel()
{
    // The pedal answers only queries with its own id: the id of the current model, not of the reply.
    Bench bench;
    SimulatedPedal pedal(DeviceManager::MS_50G, Mode::Update);
    bench.system.plug(&pedal);
    QVERIFY(bench.midi->openPorts(0, 0));
    // The pedal has id 88 while the query goes out with 110, so it stays silent although it is in
    // the mode asked about.
    QCOMPARE(bench.midi->checkUpdateMode(), timedOut);
    QCOMPARE(pedal.countReceived(modeRequest(110)), 1);

    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::MS_50G);
    QCOMPARE(bench.midi->checkUpdateMode(), QStringLiteral("ok"));
    QCOMPARE(pedal.countReceived(modeRequest(88)), 1);
}

void TestMidi::modelWithoutRecordSendsNothing_data()
{
    // For these numbers there is no record to take an id from, so the mode checks have to stop
    // before they build a query.
    QTest::addColumn<DN>("model");
    QTest::newRow("MS-200D+") << DeviceManager::MS_200D_Plus;
    QTest::newRow("MS-80IR+") << DeviceManager::MS_80IR_Plus;
    QTest::newRow("UnknownDevice") << DeviceManager::UnknownDevice;
}

void TestMidi::modelWithoutRecordSendsNothing()
{
    QFETCH(DN, model);
    Bench bench;
    SimulatedPedal pedal(DeviceManager::G1_Four);
    bench.system.plug(&pedal);
    QVERIFY(bench.midi->openPorts(0, 0));
    AppGlobalVariables::instance()->setCurrentDeviceIndex(model);

    const QString expected = QStringLiteral("No device record for model number %1").arg(int(model));
    // 7 is not a mode that checkDeviceMode() reports, so finding it unchanged shows that the
    // variable was not written.
    int mode = 7;
    QCOMPARE(bench.midi->checkNormalMode(), expected);
    QCOMPARE(bench.midi->checkUpdateMode(), expected);
    QCOMPARE(bench.midi->checkDeviceMode(mode), expected);
    QCOMPARE(mode, 7);
    QVERIFY(pedal.commandLog().isEmpty());
}

void TestMidi::identifyDevice_data()
{
    QTest::addColumn<DN>("model");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("answersMode");
    QTest::addColumn<DN>("found");
    QTest::addColumn<bool>("normalMode");
    QTest::newRow("G1 Four, normal mode")
        << DeviceManager::G1_Four << Mode::Normal << true << DeviceManager::G1_Four << true;
    QTest::newRow("G1 Four, update mode")
        << DeviceManager::G1_Four << Mode::Update << true << DeviceManager::G1_Four << false;
    // Silence after the mode query doesn't undo the identification; the record is only marked as
    // not in normal mode.
    QTest::newRow("G1 Four, mode query unanswered")
        << DeviceManager::G1_Four << Mode::Normal << false << DeviceManager::G1_Four << false;
    QTest::newRow("MS-50G, first generation by id alone")
        << DeviceManager::MS_50G << Mode::Normal << true << DeviceManager::MS_50G << true;
    QTest::newRow("B3n") << DeviceManager::B3n << Mode::Normal << true << DeviceManager::B3n << true;
    // The simulated pedal is in update mode and would not answer, yet the record ends up as
    // normal: for this model the flag is set without asking.
    QTest::newRow("MS-70CDR+, update mode is not asked")
        << DeviceManager::MS_70CDR_Plus << Mode::Update << false << DeviceManager::MS_70CDR_Plus << true;
}

void TestMidi::identifyDevice()
{
    QFETCH(DN, model);
    QFETCH(Mode, mode);
    QFETCH(bool, answersMode);
    QFETCH(DN, found);
    QFETCH(bool, normalMode);
    Device *record = DeviceManager::instance()->device(found);
    // Presetting the opposite value makes the later check depend on identifyDevice(). The record
    // is shared, so it could otherwise still hold the right value from an earlier row.
    record->setIsNormalMode(!normalMode);

    Bench bench;
    // An input without an output moves the pedal to input 1 while its output stays 0, so mixing up
    // the two numbers would fail.
    bench.system.addInputPort(QStringLiteral("Midi Through"));
    SimulatedPedal pedal(model, mode);
    pedal.setAnswersModeQuery(answersMode);
    bench.system.plug(&pedal);
    QCOMPARE(bench.midi->identifyDevice(1, 0), found);
    QCOMPARE(record->isNormalMode(), normalMode);
    // Identification sends the request twice and judges the second answer.
    QCOMPARE(pedal.countReceived(identityRequest), 2);
    QCOMPARE(bench.system.openPortCount(), 0);
}

void TestMidi::identifyDeviceExaminesTheSecondAnswer()
{
    const Message g1Four =
        midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 110, 0x00, 12, 0x00, '1', '.', '0', '0', 0xF7});
    const Message stranger = midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x41, 0x01, 0x00, 0x02, 0x00, 0xF7});
    // Maker and id match a G1 Four, but byte 8 is 1 instead of 12. The id alone is therefore not
    // enough to name a model.
    const Message unknownModel = midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 110, 0x00, 1, 0x00, 0xF7});
    // Ends just before byte 8, so the second number that identifies the model can't be read.
    const Message shortReply = midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 110, 0x00});
    struct Case
    {
        QVector<Message> replies;
        DN found;
    };
    // The first two cases hold the same two messages in opposite order, and only the one with the
    // good reply in second place finds the pedal.
    const Case cases[] = {
        {{stranger, g1Four}, DeviceManager::G1_Four},
        {{g1Four, stranger}, DeviceManager::UnknownDevice},
        {{g1Four, unknownModel}, DeviceManager::UnknownDevice},
        {{g1Four, shortReply}, DeviceManager::UnknownDevice},
    };
    for (const Case &c : cases) {
        Bench bench;
        SimulatedPedal pedal(DeviceManager::G1_Four);
        pedal.setIdentityReplies(c.replies);
        bench.system.plug(&pedal);
        QCOMPARE(bench.midi->identifyDevice(0, 0), c.found);
        QCOMPARE(bench.system.openPortCount(), 0);
        // Only an identified pedal is asked for its mode.
        QCOMPARE(pedal.countReceived(modeRequest(110)), c.found == DeviceManager::G1_Four ? 1 : 0);
    }

    Bench silent;
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.setNoReply(true);
    silent.system.plug(&pedal);
    // A silent pedal gives the same result as an unknown one, and its ports have to be closed on
    // this path too.
    QCOMPARE(silent.midi->identifyDevice(0, 0), DeviceManager::UnknownDevice);
    QCOMPARE(silent.system.openPortCount(), 0);
}

void TestMidi::msPlusSkipsTheModeQuery()
{
    Bench bench;
    SimulatedPedal pedal(DeviceManager::MS_50G_Plus);
    pedal.setAnswersModeQuery(true); // it would answer; it is not asked
    bench.system.plug(&pedal);
    // Preset to false, so that true at the end can only come from identifyDevice().
    DeviceManager::instance()->device(DeviceManager::MS_50G_Plus)->setIsNormalMode(false);
    QCOMPARE(bench.midi->identifyDevice(0, 0), DeviceManager::MS_50G_Plus);
    // Comparing the whole command log shows that nothing but the two identity requests was sent.
    QCOMPARE(pedal.commandLog(), (QVector<Message>{identityRequest, identityRequest}));
    QVERIFY(DeviceManager::instance()->device(DeviceManager::MS_50G_Plus)->isNormalMode());
}

void TestMidi::countConnectedDevices()
{
    Bench bench;
    bench.system.addInputPort(QStringLiteral("Midi Through Port-0"));
    bench.system.addOutputPort(QStringLiteral("Midi Through Port-0"));
    SimulatedPedal g1FourA(DeviceManager::G1_Four);
    SimulatedPedal g1FourB(DeviceManager::G1_Four, Mode::Update);
    SimulatedPedal ms50g(DeviceManager::MS_50G);
    SimulatedPedal silent(DeviceManager::B1on);
    silent.setNoReply(true);
    // Shares id 110 with the G1 Four but has 1 as its second number, so it must not raise that
    // model's count.
    SimulatedPedal stranger(QStringLiteral("Unknown"), 110, 1);
    // The G1 Four in update mode comes after the one in normal mode, which decides the flag that
    // is left in their shared record.
    for (SimulatedPedal *p : {&g1FourA, &ms50g, &silent, &g1FourB, &stranger})
        bench.system.plug(p);

    // The caller sizes the vector, with one zeroed place for each model number, and the scan adds
    // to the places by index.
    QVector<int> counts(DeviceManager::DeviceCount, 0);
    bench.midi->countConnectedDevices(counts);
    QVector<int> expected(DeviceManager::DeviceCount, 0);
    expected[DeviceManager::G1_Four] = 2;
    expected[DeviceManager::MS_50G] = 1;
    // The whole vector is compared, so a count for the silent pedal or the stranger under any
    // model would show.
    QCOMPARE(counts, expected);
    QCOMPARE(bench.system.openPortCount(), 0);
    // The mode of the pedal identified last is what the record keeps.
    QVERIFY(!DeviceManager::instance()->device(DeviceManager::G1_Four)->isNormalMode());

    // Counts add to what the caller passes.
    bench.system.unplug(&g1FourB);
    // The second scan finds one G1 Four and the MS-50G, so the totals go from 2 to 3 and from 1 to
    // 2.
    bench.midi->countConnectedDevices(counts);
    expected[DeviceManager::G1_Four] = 3;
    expected[DeviceManager::MS_50G] = 2;
    QCOMPARE(counts, expected);
}

void TestMidi::openDeviceFindsThePedal()
{
    Bench bench;
    bench.system.addInputPort(QStringLiteral("Midi Through Port-0"));
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.setVersion("2.20");
    bench.system.plug(&pedal);
    QCOMPARE(bench.midi->openDevice(), QStringLiteral("ok"));
    QCOMPARE(bench.midi->firmwareVersion(), QStringLiteral("2.20"));
    // One input and one output stay open after success, and the mode check below runs over that
    // pair.
    QCOMPARE(bench.system.openPortCount(), 2);
    QCOMPARE(bench.midi->checkNormalMode(), QStringLiteral("ok"));
    QCOMPARE(bench.midi->closeDevice(), QStringLiteral("ok"));
    QCOMPARE(bench.system.openPortCount(), 0);
}

void TestMidi::openDeviceClosesAFailedPairBeforeTheNext()
{
    // The first pair's identity reply is cut short; the second pair must be the one asked next.
    Bench bench;
    SimulatedPedal broken(DeviceManager::MS_50G);
    // The head is complete, but F7 follows at once without a version, so checkIdentity() gives an
    // empty string and the pair counts as failed.
    broken.setIdentityReplies({midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 88, 0x00, 0x00, 0x00, 0xF7})});
    SimulatedPedal good(DeviceManager::G1_Four);
    good.setVersion("1.10");
    bench.system.plug(&broken);
    bench.system.plug(&good);
    QCOMPARE(bench.midi->openDevice(), QStringLiteral("ok"));
    QCOMPARE(bench.midi->firmwareVersion(), QStringLiteral("1.10"));
    QCOMPARE(broken.countReceived(identityRequest), 1);
    QCOMPARE(good.countReceived(identityRequest), 1);
    // Two open ports, not four: the broken pedal's pair was closed before the good one was tried.
    QCOMPARE(bench.system.openPortCount(), 2);
}

void TestMidi::openDeviceFailures()
{
    {
        Bench bench;
        // There is one input and one output, but their names don't belong together, so they form
        // no pair for a pedal.
        bench.system.addInputPort(QStringLiteral("ZOOM G Series"));
        bench.system.addOutputPort(QStringLiteral("Midi Through"));
        QCOMPARE(bench.midi->openDevice(), QStringLiteral("Device not found"));
        QCOMPARE(bench.midi->firmwareVersion(), QString());
    }
    {
        Bench bench;
        SimulatedPedal pedal(DeviceManager::G1_Four);
        pedal.setNoReply(true);
        bench.system.plug(&pedal);
        QCOMPARE(bench.midi->openDevice(), QStringLiteral("Device not found"));
        QCOMPARE(bench.system.openPortCount(), 0);
    }
    {
        // A pair that will not open stops the search at once.
        Bench bench;
        SimulatedPedal first(DeviceManager::G1_Four);
        SimulatedPedal second(DeviceManager::MS_50G);
        bench.system.plug(&first);
        bench.system.plug(&second);
        // Three failures use up all attempts on the first pair. A fourth opening would succeed, so
        // the second pedal would have received a request if the search had gone on.
        bench.system.failNextOpens(3);
        QCOMPARE(bench.midi->openDevice(), QStringLiteral("Error opening device port"));
        QVERIFY(second.commandLog().isEmpty());
    }
}

void TestMidi::openPortsRetriesThreeTimes()
{
    // The pause of 200 ms lies between attempts, with none after the last. The failures 0, 1, 2
    // and 3 therefore sleep 0, 200, 400 and 400 ms, and only the last case ends without open
    // ports.
    for (int failures : {0, 1, 2, 3}) {
        Bench bench;
        SimulatedPedal pedal(DeviceManager::G1_Four);
        bench.system.plug(&pedal);
        bench.system.failNextOpens(failures);
        bench.clock.resetSlept();
        QCOMPARE(bench.midi->openPorts(0, 0), failures < 3);
        QCOMPARE(bench.clock.slept(), qint64(qMin(failures, 2) * 200));
        QCOMPARE(bench.system.openPortCount(), failures < 3 ? 2 : 0);
    }
}

void TestMidi::lateReplyIsNotTakenByTheNextWait()
{
    Bench bench;
    SimulatedPedal pedal(DeviceManager::G1_Four);
    bench.system.plug(&pedal);
    QVERIFY(bench.midi->openPorts(0, 0));

    // An identity reply that comes during the mode query's wait is not the mode reply.
    pedal.setReplyDelay(60 * 30 + 100);
    // 1900 ms is 100 ms more than a wait lasts, so this call gives up while its reply is still on
    // the way.
    QCOMPARE(bench.midi->checkIdentity(), QString());
    pedal.setReplyDelay(0);
    QCOMPARE(bench.midi->checkNormalMode(), QStringLiteral("ok"));
    int mode = -1;
    QCOMPARE(bench.midi->checkDeviceMode(mode), QStringLiteral("ok"));
    QCOMPARE(mode, 0);

    // A mode reply that comes after its wait gave up is dropped before the next query: the pedal has
    // changed its mode in between, and the next query reads the new one.
    pedal.setReplyDelay(60 * 30 + 100);
    QCOMPARE(bench.midi->checkNormalMode(), timedOut);
    // Moves the clock past the moment the late reply is due, so that it is already queued when the
    // next query is prepared.
    bench.clock.sleep(1000);
    pedal.setReplyDelay(0);
    pedal.setMode(Mode::Update);
    // The late reply was an answer from normal mode. Taken for the new one, it would give
    // "SwitchToUpdateMode" here.
    QCOMPARE(bench.midi->checkUpdateMode(), QStringLiteral("ok"));
    QCOMPARE(bench.midi->checkDeviceMode(mode), QStringLiteral("ok"));
    QCOMPARE(mode, 1);
}

void TestMidi::strayMessagesAreNotReplies_data()
{
    // "before" holds messages already queued when the query is made, and "inside" those that
    // arrive during the wait. The two are logged with different texts, so the log shows at which
    // stage a message was discarded.
    QTest::addColumn<QVector<Message>>("before");
    QTest::addColumn<QVector<Message>>("inside");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("log");
    const Message sensing = midiBytes({0xFE});
    const Message clockTick = midiBytes({0xF8});
    const Message programChange = midiBytes({0xC0, 0x05});
    // Its mode byte is 0x00, which would read as update mode. The expected mode 0 therefore proves
    // that the message was not used.
    const Message otherModel = midiBytes({0xF0, 0x52, 0x00, 0x58, 0x00, 0x00, 0xF7});
    // Carries the right id, 110, behind another maker's byte, so the id alone must not be enough
    // to accept a message.
    const Message otherMaker = midiBytes({0xF0, 0x41, 0x00, 110, 0x00, 0x00, 0xF7});
    const QString dropped = QStringLiteral("stale message dropped before a request: ");
    const QString skipped = QStringLiteral("stray message skipped while waiting for a reply: ");
    const QString ok = QStringLiteral("ok");
    QTest::newRow("a program change queued before the query")
        << QVector<Message>{programChange} << QVector<Message>() << ok << 0
        << QStringList{dropped + QStringLiteral("c0 05 ")};
    QTest::newRow("active sensing and another model's reply queued before the query")
        << QVector<Message>{sensing, otherModel} << QVector<Message>() << ok << 0
        << QStringList{dropped + QStringLiteral("fe "), dropped + QStringLiteral("f0 52 00 58 00 00 f7 ")};
    QTest::newRow("a run of active sensing inside the exchange")
        << QVector<Message>() << QVector<Message>{sensing, sensing, sensing} << ok << 0
        << QStringList{skipped + QStringLiteral("fe "), skipped + QStringLiteral("fe "),
                       skipped + QStringLiteral("fe ")};
    // Every skipped message is logged in order of arrival, as lower-case hex with a space after
    // each byte, so id 110 appears as 6e.
    QTest::newRow("clock, another maker and another model inside the exchange")
        << QVector<Message>() << QVector<Message>{clockTick, otherMaker, otherModel} << ok << 0
        << QStringList{skipped + QStringLiteral("f8 "), skipped + QStringLiteral("f0 41 00 6e 00 00 f7 "),
                       skipped + QStringLiteral("f0 52 00 58 00 00 f7 ")};
    // Anything else that comes inside the exchange is the reply, as ever.
    QTest::newRow("a program change inside the exchange")
        << QVector<Message>() << QVector<Message>{programChange}
        << QStringLiteral("Device is in an unknown mode") << 2 << QStringList();
}

void TestMidi::strayMessagesAreNotReplies()
{
    QFETCH(QVector<Message>, before);
    QFETCH(QVector<Message>, inside);
    QFETCH(QString, result);
    QFETCH(int, mode);
    QFETCH(QStringList, log);
    Bench bench;
    SimulatedPedal pedal(DeviceManager::G1_Four);
    bench.system.plug(&pedal);
    QVERIFY(bench.midi->openPorts(0, 0));
    for (const Message &message : before)
        pedal.sendUnsolicited(message, bench.clock.now());
    // Due one millisecond after the query goes out: they reach the queue while the reply is awaited.
    for (const Message &message : inside)
        pedal.sendUnsolicited(message, bench.clock.now() + 1);
    // Empties the log reader, so that lines from opening the ports or from earlier rows don't
    // count towards this exchange.
    m_log->take();
    int found = -1;
    QCOMPARE(bench.midi->checkDeviceMode(found), result);
    QCOMPARE(found, mode);
    QCOMPARE(m_log->take(), log);
    // The next query on the same connection reads the pedal's own answer.
    QCOMPARE(bench.midi->checkDeviceMode(found), QStringLiteral("ok"));
    QCOMPARE(found, 0);
}

void TestMidi::libraryUnavailable()
{
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    SimulatedPedal pedal(DeviceManager::G1_Four);
    system.plug(&pedal);
    // Midi is built directly here because a Bench always creates working ports. The text given to
    // the ports has to come back unchanged from each method that returns a message.
    Midi midi(system.createUnavailablePorts(libraryText), &clock);

    QCOMPARE(midi.unavailableText(), libraryText);
    QCOMPARE(midi.resetPorts(), libraryText);
    QCOMPARE(midi.openDevice(), libraryText);
    QCOMPARE(midi.closeDevice(), libraryText);
    QCOMPARE(midi.sendMessage(&identityRequest), libraryText);
    QCOMPARE(midi.checkNormalMode(), libraryText);
    QCOMPARE(midi.checkUpdateMode(), libraryText);
    int mode = 5;
    QCOMPARE(midi.checkDeviceMode(mode), libraryText);
    QCOMPARE(mode, 5);
    // Methods that return no message report the missing library in their own way: an empty
    // version, false, or UnknownDevice.
    QCOMPARE(midi.checkIdentity(), QString());
    QVERIFY(!midi.openPorts(0, 0));
    QCOMPARE(midi.identifyDevice(0, 0), DeviceManager::UnknownDevice);
    QVector<int> counts(DeviceManager::DeviceCount, 0);
    midi.countConnectedDevices(counts);
    // A scan without the library leaves the caller's counts as they were.
    QCOMPARE(counts, QVector<int>(DeviceManager::DeviceCount, 0));
    QVERIFY(pedal.commandLog().isEmpty());
    // Nothing waits for replies that cannot come; only the open retries pause.
    clock.resetSlept();
    // Gives up before the first poll, unlike a silent pedal, which costs the full 1800 ms.
    QVERIFY(!midi.waitForMessage());
    QCOMPARE(clock.slept(), qint64(0));
}

void TestMidi::sendMessageOfNothingSendsNothing()
{
    Bench bench;
    SimulatedPedal pedal(DeviceManager::G1_Four);
    bench.system.plug(&pedal);
    QVERIFY(bench.midi->openPorts(0, 0));
    // A null pointer and an empty message are both accepted as nothing to do. The result is "ok",
    // and the pedal's command log stays empty.
    const Message empty;
    QCOMPARE(bench.midi->sendMessage(nullptr), QStringLiteral("ok"));
    QCOMPARE(bench.midi->sendMessage(&empty), QStringLiteral("ok"));
    QVERIFY(pedal.commandLog().isEmpty());
}

QTEST_GUILESS_MAIN(TestMidi)
#include "tst_midi.moc"
