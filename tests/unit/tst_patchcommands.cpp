/*
 * Drives a Midi object against a simulated pedal and compares the exact commands, stored patches
 * and slept time when a patch is saved and put back. A save notes the current program, moves the
 * pedal to the test program and reads the patch stored there; the restore takes those two values
 * and undoes both changes. The failure tests stop the save early and feed whatever it left into
 * the restore. Each test builds its own bench and opens it first, so nothing carries over between
 * tests.
 */
#include "support/MidiBytes.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"

#include <QTest>

#include <memory>

using Message = Midi::Message;
using Messages = QVector<Message>;

namespace {
// G1on: model id 63h.
constexpr int g1onId = 0x63;
const Message editorOn = midiBytes({0xF0, 0x52, 0x00, g1onId, 0x50, 0xF7});
const Message editorOff = midiBytes({0xF0, 0x52, 0x00, g1onId, 0x51, 0xF7});
const Message programRequest = midiBytes({0xF0, 0x52, 0x00, g1onId, 0x33, 0xF7});
const Message patchRequest = midiBytes({0xF0, 0x52, 0x00, g1onId, 0x29, 0xF7});
const QString noProgramNumber = QStringLiteral("Error requesting current patch number");
const QString patchTimedOut = QStringLiteral("Device response timed out");

Message patchMessage(const Message &packed)
{
    // Wraps already packed bytes without changing them: 40 7F 00 becomes F0 52 00 63 28 40 7F 00
    // F7. The message names no program, so which one it overwrites depends on the program the
    // pedal is on.
    Message message = midiBytes({0xF0, 0x52, 0x00, g1onId, 0x28});
    message.insert(message.end(), packed.begin(), packed.end());
    message.push_back(0xF7);
    return message;
}

// A first-generation pedal on program 5, opened by a Midi on a clock that only counts.
struct Bench
{
    // Declaration order matters here: the system and the Midi hold pointers to the clock, and
    // members are destroyed in reverse, so the Midi goes first while the pedal, system and clock
    // still exist.
    VirtualClock clock;
    SimulatedMidiSystem system{&clock};
    SimulatedPedal pedal{DeviceManager::G1on};
    std::unique_ptr<Midi> midi;

    Bench()
    {
        system.plug(&pedal);
        midi = std::make_unique<Midi>(system.createPorts(), &clock);
        pedal.patchStore().programChange(5);
    }
    // Opening produces traffic and pauses of its own. Both records are cleared afterwards, so a
    // test counts only what follows.
    bool open()
    {
        const bool opened = midi->openDevice() == Midi::resultOk;
        pedal.clearCommandLog();
        clock.resetSlept();
        return opened;
    }
};
} // namespace

// Saving and restoring the patch a first-generation pedal is on, around the reader's test patches.
class TestPatchCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saveAndRestoreRoundTrip();
    void saveFailures_data();
    void saveFailures();
    void restoreSends_data();
    void restoreSends();
};

// Qt Test runs this before the other tests and runs none of them if it fails, so they can rely on
// a current device being set.
void TestPatchCommands::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G1on);
    QVERIFY(DeviceManager::instance()->currentDevice());
}

void TestPatchCommands::saveAndRestoreRoundTrip()
{
    Bench bench;
    QVERIFY(bench.open());
    // A copy, because the stored patch is overwritten further down and the original is needed for
    // the last comparison.
    const Message factoryTestPatch = bench.pedal.patchStore().patch(Midi::testProgram);
    int program = -1;
    Message patch;

    QCOMPARE(bench.midi->saveCurrentPatch(program, patch), Midi::resultOk);
    QCOMPARE(program, 5);
    QCOMPARE(patch, patchMessage(factoryTestPatch));
    // The order matters: the program number is requested before the change to program 49, since
    // afterwards the pedal would report 49 instead of 5.
    QCOMPARE(bench.pedal.commandLog(),
             Messages({editorOn, programRequest, midiBytes({0xC0, 49}), patchRequest}));
    QVERIFY(bench.pedal.patchStore().isEditorMode());
    QCOMPARE(bench.pedal.patchStore().program(), Midi::testProgram);
    // Four pauses of 100 ms and four answers each taken at the first poll.
    QCOMPARE(bench.clock.slept(), qint64(4 * 100 + 4 * Midi::pollIntervalMs));

    // The reader overwrites the test program.
    const Message testPatch = patchMessage(midiBytes({0x00, 0x01, 0x02, 0x00}));
    bench.midi->sendMessage(&testPatch);
    QCOMPARE(bench.pedal.patchStore().patch(Midi::testProgram), midiBytes({0x00, 0x01, 0x02, 0x00}));
    bench.pedal.clearCommandLog();
    bench.clock.resetSlept();

    bench.midi->restoreCurrentPatch(program, patch);
    // The patch goes out first, while the pedal is still on the test program. Sent after the
    // change back to 5, it would overwrite program 5 instead.
    QCOMPARE(bench.pedal.commandLog(), Messages({patch, midiBytes({0xC0, 0x05}), editorOff}));
    QCOMPARE(bench.pedal.patchStore().patch(Midi::testProgram), factoryTestPatch);
    QCOMPARE(bench.pedal.patchStore().program(), 5);
    QVERIFY(!bench.pedal.patchStore().isEditorMode());
    QCOMPARE(bench.clock.slept(), qint64(100 + 200 + 100));
    QCOMPARE(bench.system.openPortCount(), 0);
}

void TestPatchCommands::saveFailures_data()
{
    QTest::addColumn<Messages>("programAnswer");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("answersPatchRequest");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("program");
    QTest::addColumn<Messages>("sent");
    const Message bank = midiBytes({0xB0, 0x00, 0x00});
    QTest::newRow("two answers to the program request")
        << Messages({bank, bank}) << false << true << noProgramNumber << -1
        << Messages({editorOn, programRequest});
    // A program change status without its number: the save has to check the length before it reads
    // the second byte.
    QTest::newRow("a third answer of one byte")
        << Messages({bank, bank, midiBytes({0xC0})}) << false << true << noProgramNumber << -1
        << Messages({editorOn, programRequest});
    // Only the program change carries the number: three bank selects are no answer.
    QTest::newRow("no program change among the answers")
        << Messages({bank, bank, bank}) << false << true << noProgramNumber << -1
        << Messages({editorOn, programRequest});
    QTest::newRow("a silent pedal") << Messages() << true << true << noProgramNumber << -1
                                    << Messages({editorOn, programRequest});
    // An empty programAnswer leaves the pedal's normal answer in place, so the save gets as far as
    // program 5 and fails only on the patch.
    QTest::newRow("no patch data") << Messages() << false << false << patchTimedOut << 5
                                   << Messages(
                                          {editorOn, programRequest, midiBytes({0xC0, 49}), patchRequest});
}

void TestPatchCommands::saveFailures()
{
    QFETCH(Messages, programAnswer);
    QFETCH(bool, silent);
    QFETCH(bool, answersPatchRequest);
    QFETCH(QString, result);
    QFETCH(int, program);
    QFETCH(Messages, sent);
    Bench bench;
    QVERIFY(bench.open());
    bench.pedal.patchStore().setProgramNumberAnswer(programAnswer);
    bench.pedal.patchStore().setAnswersPatchRequest(answersPatchRequest);
    bench.pedal.setNoReply(silent);
    int savedProgram = -1;
    Message patch;
    QCOMPARE(bench.midi->saveCurrentPatch(savedProgram, patch), result);
    QCOMPARE(savedProgram, program);
    QVERIFY(patch.empty());
    QCOMPARE(bench.pedal.commandLog(), sent);

    // Whatever the save left, the restore ends editor mode and closes the ports.
    bench.pedal.clearCommandLog();
    bench.pedal.setNoReply(false);
    // With -1 no program change is sent, and the pedal is still on 5 because the save never moved
    // it. In the row without patch data the pedal is on the test program and has to be brought
    // back.
    bench.midi->restoreCurrentPatch(savedProgram, patch);
    QCOMPARE(bench.pedal.patchStore().program(), 5);
    QVERIFY(!bench.pedal.patchStore().isEditorMode());
    QCOMPARE(bench.pedal.commandLog().constLast(), editorOff);
    QCOMPARE(bench.system.openPortCount(), 0);
}

void TestPatchCommands::restoreSends_data()
{
    QTest::addColumn<int>("program");
    QTest::addColumn<Message>("patch");
    QTest::addColumn<Messages>("sent");
    QTest::addColumn<int>("slept");
    const Message patch = patchMessage(midiBytes({0x40, 0x7F, 0x00}));
    QTest::newRow("nothing saved") << -1 << Message() << Messages({editorOff}) << 100 + 100;
    // Program 0 is a valid number, so only a negative one may count as nothing saved. The extra
    // 200 ms belong to the program change: the next row also sends a patch and sleeps no longer.
    QTest::newRow("program 0") << 0 << Message() << Messages({midiBytes({0xC0, 0x00}), editorOff})
                               << 100 + 200 + 100;
    QTest::newRow("program 127 with its patch")
        << 127 << patch << Messages({patch, midiBytes({0xC0, 0x7F}), editorOff}) << 100 + 200 + 100;
}

void TestPatchCommands::restoreSends()
{
    QFETCH(int, program);
    QFETCH(Message, patch);
    QFETCH(Messages, sent);
    QFETCH(int, slept);
    Bench bench;
    QVERIFY(bench.open());
    // No save comes before this, so the restore has to work from its two arguments alone.
    bench.midi->restoreCurrentPatch(program, patch);
    QCOMPARE(bench.pedal.commandLog(), sent);
    QCOMPARE(bench.clock.slept(), qint64(slept));
    QCOMPARE(bench.system.openPortCount(), 0);
}

QTEST_GUILESS_MAIN(TestPatchCommands)
#include "tst_patchcommands.moc"
