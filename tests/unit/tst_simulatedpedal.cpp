/*
 * Drives simulated pedals with raw MIDI messages and compares the bytes, the number of replies and
 * the list of ports that result. Each test builds its own pedals, so no state passes from one test
 * to another. Time is a plain number of milliseconds given to receive() and takeReply(), so delays
 * are checked at exact moments without waiting. The last test reaches the pedals through the ports
 * of a simulated MIDI system instead, where a port has to be opened before messages can pass.
 */
#include "support/MidiBytes.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "device/DeviceDefs.h"
#include "device/Midi.h"
#include "device/MidiPorts.h"

#include <QTest>

using Message = DeviceDefs::MidiMessage;
using Mode = SimulatedPedal::Mode;
// QFETCH carries column values in a QVariant, which needs these types registered as metatypes.
Q_DECLARE_METATYPE(DeviceManager::DeviceNumber)
Q_DECLARE_METATYPE(SimulatedPedal::ReplyFault)

namespace {
// Sends one request and drains the replies due at that same moment. A reply delayed past `now` is
// missing from the result and stays with the pedal, so tests of delay call receive() and
// takeReply() themselves.
QVector<Message> converse(SimulatedPedal &pedal, const Message &request, qint64 now = 0)
{
    pedal.receive(request, now);
    QVector<Message> replies;
    Message reply;
    while (pedal.takeReply(now, reply))
        replies.append(reply);
    return replies;
}

// Extends the pedal as the file and patch commands will: a command with its own reply and checksum.
class ChecksumPedal : public SimulatedPedal
{
public:
    using SimulatedPedal::SimulatedPedal;

protected:
    // Answers a six-byte command with five header bytes, a five-byte checksum and F7, 11 bytes in
    // all. addressed() puts the model's id in byte 3, which is left at 0 here: a G1 Four sends 110
    // there.
    void handleVendorCommand(const Message &command) override
    {
        // The size is tested first, so byte 4 is not read from a shorter message.
        if (command.size() != 6 || command[4] != 0x77)
            return;
        Message checksum;
        // The 32-bit value travels as five groups of seven bits, lowest first, because data bytes
        // inside a SysEx message must stay below 0x80. 0xCADBBE3D becomes 3D 7C 6E 56 0C.
        Midi::encodeUint32(checksum, replyChecksum(QByteArray("abc")));
        Message answer = addressed(midiBytes({0xF0, 0x52, 0x00, 0x00, 0x78}));
        answer.insert(answer.end(), checksum.begin(), checksum.end());
        answer.push_back(0xF7);
        reply(answer);
    }
};
} // namespace

// The simulated pedal answers byte for byte as the protocol says, and its fault switches hold.
class TestSimulatedPedal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests and calls a slot ending in _data first, to fill the
    // table for the test of the same name.
    void identityReply_data();
    void identityReply();
    void modeReply();
    void pcMode();
    void commandsForAnotherModelAreIgnored();
    void faults();
    void replyFaults_data();
    void replyFaults();
    void activeSensingWhileIdle();
    void extensionRepliesWithChecksum();
    void portsFollowPluggingAndFaults();
};

// Byte 6 of the reply is the model id and byte 8 separates models that share one: G1 Four and
// MS-70CDR+ both send 110, but 12 and 38 in byte 8.
void TestSimulatedPedal::identityReply_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("model");
    QTest::addColumn<Message>("reply");
    QTest::addColumn<QString>("portName");
    QTest::newRow("G1 Four") << DeviceManager::G1_Four
                             << midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 110, 0x00, 12, 0x00, '1', '.',
                                           '0', '0', 0xF7})
                             << "ZOOM G1 Four";
    QTest::newRow("MS-50G") << DeviceManager::MS_50G
                            << midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 88, 0x00, 0x00, 0x00, '1', '.',
                                          '0', '0', 0xF7})
                            << "ZOOM MS-50G";
    QTest::newRow("MS-70CDR+") << DeviceManager::MS_70CDR_Plus
                               << midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 110, 0x00, 38, 0x00, '1',
                                             '.', '0', '0', 0xF7})
                               << "ZOOM MS-70CDR+";
}

void TestSimulatedPedal::identityReply()
{
    QFETCH(DeviceManager::DeviceNumber, model);
    QFETCH(Message, reply);
    QFETCH(QString, portName);
    SimulatedPedal pedal(model);
    QCOMPARE(pedal.portName(), portName);
    // Comparing with a list of one also fails if the pedal sends a second reply.
    QCOMPARE(converse(pedal, DeviceDefs::sysexIdentityRequest), QVector<Message>{reply});
    // Both modes answer the identity request.
    pedal.setMode(Mode::Update);
    QCOMPARE(converse(pedal, DeviceDefs::sysexIdentityRequest), QVector<Message>{reply});
}

// The mode is in byte 5 of the reply: 0x0B for a newly built pedal, 0 after the switch to update
// mode.
void TestSimulatedPedal::modeReply()
{
    SimulatedPedal pedal(DeviceManager::B1on);
    const Message query = midiBytes({0xF0, 0x52, 0x00, 101, 0x01, 0xF7});
    QCOMPARE(converse(pedal, query), QVector<Message>{midiBytes({0xF0, 0x52, 0x00, 101, 0x00, 0x0B, 0xF7})});
    pedal.setMode(Mode::Update);
    QCOMPARE(converse(pedal, query), QVector<Message>{midiBytes({0xF0, 0x52, 0x00, 101, 0x00, 0x00, 0xF7})});

    // MS Plus pedals leave the mode query unanswered.
    SimulatedPedal plus(DeviceManager::MS_60B_Plus);
    // The id is the right one, so silence here comes from the model: a G1 Four, also 110, answers
    // these same bytes in replyFaults().
    QCOMPARE(converse(plus, midiBytes({0xF0, 0x52, 0x00, 110, 0x01, 0xF7})), QVector<Message>());
}

// Byte 4 of the command enters PC mode with 0x52 and leaves it with 0x53; both get the same
// acknowledgement, so isPcMode() is needed to tell them apart.
void TestSimulatedPedal::pcMode()
{
    SimulatedPedal pedal(DeviceManager::G3n);
    const Message ack = midiBytes({0xF0, 0x52, 0x00, 110, 0x00, 0x00, 0xF7});
    QVERIFY(!pedal.isPcMode());
    QCOMPARE(converse(pedal, midiBytes({0xF0, 0x52, 0x00, 110, 0x52, 0xF7})), QVector<Message>{ack});
    QVERIFY(pedal.isPcMode());
    QCOMPARE(converse(pedal, midiBytes({0xF0, 0x52, 0x00, 110, 0x53, 0xF7})), QVector<Message>{ack});
    QVERIFY(!pedal.isPcMode());
    // In update mode there are no file commands, so no PC mode either.
    pedal.setMode(Mode::Update);
    QCOMPARE(converse(pedal, midiBytes({0xF0, 0x52, 0x00, 110, 0x52, 0xF7})), QVector<Message>());
    QVERIFY(!pedal.isPcMode());
    // The log also counts the command that update mode left unanswered.
    QCOMPARE(pedal.commandLog().size(), 3);
}

void TestSimulatedPedal::commandsForAnotherModelAreIgnored()
{
    SimulatedPedal pedal(DeviceManager::MS_50G);
    const QVector<Message> ignored = {
        midiBytes({0xF0, 0x52, 0x00, 110, 0x01, 0xF7}), // another model's id
        midiBytes({0xF0, 0x52, 0x00, 88, 0x01}),        // cut before F7
        midiBytes({0xF0, 0x52}),                        // two bytes
        Message(),                                      // nothing
        midiBytes({0xF0, 0x52, 0x00, 88, 0x7E, 0xF7}),  // unknown command
    };
    for (const Message &m : ignored)
        QCOMPARE(converse(pedal, m), QVector<Message>());
    // Ignored messages are still logged, in order of arrival and with the empty one included.
    QCOMPARE(pedal.commandLog(), ignored);
    // Counts by leading bytes: the two-byte message matches in full, while the empty one does not,
    // hence four of five.
    QCOMPARE(pedal.countReceived(midiBytes({0xF0, 0x52})), 4);
}

void TestSimulatedPedal::faults()
{
    SimulatedPedal pedal(DeviceManager::G1_Four);
    const Message request = DeviceDefs::sysexIdentityRequest;
    pedal.setNoReply(true);
    QCOMPARE(converse(pedal, request), QVector<Message>());
    pedal.setNoReply(false);

    // The reply is due at 1000 + 100 = 1100, and that moment itself counts as due. Finding nothing
    // at 1099 also shows that the request silenced above left no reply behind.
    pedal.setReplyDelay(100);
    pedal.receive(request, 1000);
    Message reply;
    QVERIFY(!pedal.takeReply(1099, reply));
    QVERIFY(pedal.takeReply(1100, reply));
    // converse() asks at time 0, so a delay left on would hide the replies expected below.
    pedal.setReplyDelay(0);

    // Vanishes after two more messages: the third is the first it misses.
    pedal.disconnectAfter(2);
    QCOMPARE(converse(pedal, request).size(), 1);
    QCOMPARE(converse(pedal, request).size(), 1);
    QVERIFY(!pedal.isDisconnected());
    QCOMPARE(converse(pedal, request).size(), 0);
    QVERIFY(pedal.isDisconnected());
    QCOMPARE(converse(pedal, request).size(), 0);
    // Six requests were sent and five are logged: the silenced one, the delayed one, the two
    // answered before the pedal vanished, and just one of the two it missed.
    QCOMPARE(pedal.commandLog().size(), 2 + 2 + 1);
}

void TestSimulatedPedal::replyFaults_data()
{
    using Fault = SimulatedPedal::ReplyFault;
    QTest::addColumn<Fault>("fault");
    // `first` is the index, from 0, of the first reply with the fault, and `count` is how many
    // replies have it, -1 meaning no limit. With 1 and 1 only the second reply is affected; with 1
    // and -1 the second and all later ones.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    // What three mode queries, one each 10 ms, bring by 100 ms, and what comes only later.
    QTest::addColumn<QStringList>("byTheWaits");
    QTest::addColumn<QStringList>("later");
    const QString mode = QStringLiteral("mode");
    const QString fe = QStringLiteral("fe");
    QStringList run;
    // Built from the pedal's own constant, so the expected list follows a change in the length of
    // the run.
    for (int i = 0; i < SimulatedPedal::activeSensingRun; ++i)
        run << fe;
    QTest::newRow("none") << Fault::None << 0 << -1 << QStringList{mode, mode, mode} << QStringList();
    QTest::newRow("active sensing before every reply")
        << Fault::ActiveSensing << 0 << -1 << QStringList{fe, mode, fe, mode, fe, mode} << QStringList();
    QTest::newRow("a run before the second reply")
        << Fault::ActiveSensingRun << 1 << 1 << QStringList{mode} + run + QStringList{mode, mode}
        << QStringList();
    // One normal reply and two doubled ones make 1 + 2 + 2 = 5.
    QTest::newRow("the last two replies twice")
        << Fault::Repeated << 1 << -1 << QStringList{mode, mode, mode, mode, mode} << QStringList();
    // The late reply holds back the ones after it, as on a cable.
    QTest::newRow("the second reply late")
        << Fault::Late << 1 << 1 << QStringList{mode} << QStringList{mode, mode};
}

void TestSimulatedPedal::replyFaults()
{
    QFETCH(SimulatedPedal::ReplyFault, fault);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QStringList, byTheWaits);
    QFETCH(QStringList, later);
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.setReplyFault(fault, first, count);
    const Message query = midiBytes({0xF0, 0x52, 0x00, 110, 0x01, 0xF7});
    for (int i = 0; i < 3; ++i)
        pedal.receive(query, 10 * i);
    // Sorts messages by length alone: a single byte is noted as active sensing, anything longer as
    // a mode reply.
    const auto takeAll = [&pedal](qint64 now) {
        QStringList taken;
        Message reply;
        while (pedal.takeReply(now, reply))
            taken << (reply.size() == 1 ? QStringLiteral("fe") : QStringLiteral("mode"));
        return taken;
    };
    // This call must come first, since it removes what is due by 100 and leaves the rest for the
    // next check.
    QCOMPARE(takeAll(100), byTheWaits);
    // The last query went out at 20, so by this time even a reply held back from then is due. In
    // rows with nothing left over, this proves that no extra message follows.
    QCOMPARE(takeAll(20 + SimulatedPedal::lateReplyMs), later);
}

// The bytes fall due at multiples of the interval, here 300 and then 600, and each is handed out
// once.
void TestSimulatedPedal::activeSensingWhileIdle()
{
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.setActiveSensingInterval(300);
    Message reply;
    QVERIFY(!pedal.takeReply(299, reply));
    QVERIFY(pedal.takeReply(300, reply));
    QCOMPARE(reply, midiBytes({0xFE}));
    QVERIFY(!pedal.takeReply(599, reply));
    // A reply due before the next byte goes first.
    pedal.receive(DeviceDefs::sysexIdentityRequest, 500);
    // Both messages are waiting at 600: the identity reply, due since 500, and the byte due at
    // 600. The 15 bytes identify the first as the reply.
    QVERIFY(pedal.takeReply(600, reply));
    QCOMPARE(int(reply.size()), 15);
    QVERIFY(pedal.takeReply(600, reply));
    QCOMPARE(reply, midiBytes({0xFE}));
    // An interval of 0 turns the bytes off, so none has built up by 5000.
    pedal.setActiveSensingInterval(0);
    QVERIFY(!pedal.takeReply(5000, reply));
}

void TestSimulatedPedal::extensionRepliesWithChecksum()
{
    ChecksumPedal pedal(DeviceManager::G1_Four);
    const Message command = midiBytes({0xF0, 0x52, 0x00, 110, 0x77, 0xF7});
    const Message good = midiBytes({0xF0, 0x52, 0x00, 110, 0x78, 0x3D, 0x7C, 0x6E, 0x56, 0x0C, 0xF7});
    QCOMPARE(converse(pedal, command), QVector<Message>{good});
    pedal.setWrongChecksum(true);
    const QVector<Message> bad = converse(pedal, command);
    // A failed QCOMPARE leaves the test, so first() below is not called on an empty list.
    QCOMPARE(bad.size(), 1);
    QVERIFY(bad.first() != good);
    // Bytes 5 to 9 hold the checksum. The fault flips its lowest bit, giving 0xCADBBE3C, and the
    // message still decodes normally, so only a comparison of checksums can notice it.
    QCOMPARE(Midi::decodeUint32(Message(bad.first().begin() + 5, bad.first().begin() + 10)),
             0xCADBBE3Du ^ 1u);
}

void TestSimulatedPedal::portsFollowPluggingAndFaults()
{
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    SimulatedPedal a(DeviceManager::G1_Four);
    SimulatedPedal b(DeviceManager::MS_50G);
    // This port has no output side, so a pedal's input index is one above its output index: the
    // MS-50G is input 2 but output 1.
    system.addInputPort(QStringLiteral("Midi Through"));
    system.plug(&a);
    system.plug(&b);
    std::unique_ptr<MidiPorts> ports = system.createPorts();
    QCOMPARE(ports->inputPortCount(), 3u);
    QCOMPARE(ports->outputPortCount(), 2u);
    QCOMPARE(ports->inputPortName(2), QStringLiteral("ZOOM MS-50G"));
    // An index past the last port gives an empty name, not an error.
    QCOMPARE(ports->inputPortName(3), QString());

    // A pedal that vanished has no ports; one unplugged neither.
    a.setDisconnected(true);
    // The existing ports object sees the change at once, and the remaining ports move up: the
    // MS-50G is now output 0.
    QCOMPARE(ports->inputPortCount(), 2u);
    QCOMPARE(ports->outputPortName(0), QStringLiteral("ZOOM MS-50G"));
    a.setDisconnected(false);
    system.unplug(&b);
    QCOMPARE(ports->outputPortCount(), 1u);

    // Replies sent before the input port opened are not received.
    a.sendUnsolicited(midiBytes({0xFE}), 0);
    // Input 1 and output 0 both belong to the G1 Four, after the input-only port in the list.
    ports->openInput(1, QStringLiteral("in"));
    ports->openOutput(0, QStringLiteral("out"));
    QCOMPARE(system.openPortCount(), 2);
    Message received;
    // With nothing waiting, takeMessage() leaves the message empty.
    ports->takeMessage(received);
    QVERIFY(received.empty());
    ports->send(DeviceDefs::sysexIdentityRequest);
    ports->takeMessage(received);
    QCOMPARE(int(received.size()), 15);
    // As with the library, opening a port that is open already changes nothing.
    ports->openInput(9, QStringLiteral("in"));
    QCOMPARE(system.openPortCount(), 2);
    ports->closeInput();
    ports->closeOutput();
    QCOMPARE(system.openPortCount(), 0);
    // The index 9 that was harmless while the input was open throws now that it is closed, because
    // no such port exists.
    QVERIFY_EXCEPTION_THROWN(ports->openInput(9, QStringLiteral("in")), MidiPorts::Error);
}

// No window system is needed, so the test runs with a QCoreApplication.
QTEST_GUILESS_MAIN(TestSimulatedPedal)
#include "tst_simulatedpedal.moc"
