/*
 * Runs pairs of commands through a Midi against a simulated pedal whose input is disturbed, and
 * compares the results as text. A table of command families supplies the set-up, the two commands,
 * the truth read from the pedal's state and a check that the first command took effect. For each
 * row the first command runs on an undisturbed rig to learn the right answer, then on a fresh rig
 * under the fault. After that the fault is lifted, the virtual clock moves on, and the second
 * command must match the truth, which is taken between the two because either command may change
 * the pedal.
 */
#include "support/PedalFileSystem.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"

#include <QCryptographicHash>
#include <QTest>

#include <functional>
#include <memory>

using ReplyFault = SimulatedPedal::ReplyFault;
// The fault is a column of the test table, and QTest stores values there by their meta-type. The
// macro has to stand at global scope, hence before the unnamed namespace.
Q_DECLARE_METATYPE(SimulatedPedal::ReplyFault)

namespace {
const QString ok = QStringLiteral("ok");
constexpr uint flashAddress = 0x300000;
// The second flash command starts 0x10000 (65536) bytes above the first, so its read-back looks at
// another address than the one the first command wrote or erased.
constexpr uint secondFlashAddress = 0x310000;

// One pedal on a counting clock and a Midi on it.
struct Rig
{
    // Declaration order is lifetime order. The clock comes first because the system takes its
    // address; midi comes last and so is destroyed first, while the clock, the system and the
    // pedal it works with still exist.
    VirtualClock clock;
    SimulatedMidiSystem system{&clock};
    SimulatedPedal pedal;
    std::unique_ptr<Midi> midi;

    // The pedal is plugged in before the ports are created and the Midi is built on them. The
    // system and the Midi receive the addresses of members, so a Rig has to stay where it was
    // constructed.
    Rig(DeviceManager::DeviceNumber model, SimulatedPedal::Mode mode) : pedal(model, mode)
    {
        system.plug(&pedal);
        midi = std::make_unique<Midi>(system.createPorts(), &clock);
    }
    PedalFileSystem &files() { return pedal.fileSystem(); }
};

// Twelve hex digits are the first six bytes of the MD5 sum: enough to tell test contents apart,
// and short enough to read in a failure message.
QString digest(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().left(12));
}

// A read as its result and what came back.
QString readText(Rig &rig, const QString &name)
{
    QByteArray data;
    const QString result = rig.midi->readFile(name, data, -1);
    // The bytes count only on success. After a failure the message stands alone, so whatever part
    // of the file had arrived does not alter the text.
    return result == ok ? result + QLatin1Char(' ') + digest(data) : result;
}

// What reading the file gives, judged by the pedal's own files.
QString readTruth(Rig &rig, const QString &name)
{
    // The wording has to equal what readText gives, down to the message for an absent file. If a
    // disturbed write of NEW.ZD2 failed before the pedal created it, the right second answer is
    // "File NEW.ZD2 not found", not a digest.
    return rig.files().contains(name) ? ok + QLatin1Char(' ') + digest(rig.files().data(name))
                                      : QStringLiteral("File %1 not found").arg(name);
}

// Flattens a listing into one line, with entries such as EFFECT.ZD2:1300. The names keep the order
// in which they were received, so a swapped, doubled or lost entry changes the text. An empty
// listing gives "ok" and a space, the same as listTruth.
QString listText(Rig &rig)
{
    const QVariantMap map = rig.midi->getFileList();
    const QString result = map.value(QStringLiteral("result")).toString();
    if (result != ok)
        return result;
    QStringList entries;
    const QStringList names = map.value(QStringLiteral("fileList")).toStringList();
    // The sizes come in a separate list. value(i) yields an empty variant past its end, so a short
    // list shows as "name:" in the comparison instead of an access out of range.
    const QVariantList sizes = map.value(QStringLiteral("byteSizeList")).toList();
    for (int i = 0; i < names.size(); ++i)
        entries << names.at(i) + QLatin1Char(':') + sizes.value(i).toString();
    return ok + QLatin1Char(' ') + entries.join(QLatin1Char(','));
}

// Entries follow the pedal's own file order without sorting, which makes the order of the listing
// part of what is compared.
QString listTruth(Rig &rig)
{
    QStringList entries;
    for (const PedalFileSystem::File &file : rig.files().files())
        entries << file.name + QLatin1Char(':') + QString::number(file.data.size());
    return ok + QLatin1Char(' ') + entries.join(QLatin1Char(','));
}

// The mode starts at -1, so a check that fails without setting it reads "-1" after its message and
// cannot look like mode 0.
QString modeText(Rig &rig)
{
    int mode = -1;
    const QString result = rig.midi->checkDeviceMode(mode);
    return result + QLatin1Char(' ') + QString::number(mode);
}

// Adds the firmware version to the result, as in "ok 1.00", so an opening that succeeds on the
// wrong reply still differs from the expected text.
QString openText(Rig &rig)
{
    const QString result = rig.midi->openDevice();
    return result + QLatin1Char(' ') + rig.midi->firmwareVersion();
}

// Reports the program number and the length of the patch message. In the patch save family the
// set-up puts the pedal on program 5, so the first save has to say "program 5".
QString patchText(Rig &rig)
{
    int program = -1;
    Midi::Message patch;
    const QString result = rig.midi->saveCurrentPatch(program, patch);
    return result + QStringLiteral(" program %1, %2 patch bytes").arg(program).arg(patch.size());
}

// Has to be evaluated before the save it judges: a successful save leaves the pedal on the test
// program. After a first save that worked, the second must therefore report the test program
// instead of 5.
QString patchTruth(Rig &rig)
{
    // The save reads the program the pedal is on, then the test program's patch data.
    const int program = rig.pedal.patchStore().program();
    // The message is six bytes longer than the patch data in the pedal's store.
    const std::size_t bytes = rig.pedal.patchStore().patch(Midi::testProgram).size() + 6;
    return ok + QStringLiteral(" program %1, %2 patch bytes").arg(program).arg(bytes);
}

// The same arguments have to give the same bytes, since the checks build the data anew instead of
// keeping what was sent. Another seed tells one write from another.
QByteArray flashData(int blocks, int seed)
{
    return PedalFileSystem::pattern(blocks * Midi::flashBlockSize, seed);
}

// The digest is taken from the pedal's flash, not from the data passed in. A transfer that reports
// success but leaves other bytes there gives a different text.
QString flashWrite(Rig &rig, uint address, const QByteArray &data)
{
    const QString result = rig.midi->transferData(address, data, false);
    return result == ok
               ? result + QLatin1Char(' ') + digest(rig.pedal.flash().read(address, uint(data.size())))
               : result;
}

// One command family as the table runs it: a first command, a second on the same connection, what the
// second must give by the pedal's own state, and whether a first command that reported success shows
// on the pedal.
struct Family
{
    const char *name;
    DeviceManager::DeviceNumber model;
    SimulatedPedal::Mode mode;
    // False where the first command is itself the opening; otherwise prepare opens the ports
    // before any fault is set.
    bool openFirst;
    // The reply of the first command that the single-reply faults spoil: one in its middle.
    int middleReply;
    // Runs before the ports are opened, on the clean rig and on the disturbed one, so both first
    // commands start from the same pedal state.
    std::function<void(Rig &)> setUp;
    std::function<QString(Rig &)> first;
    std::function<QString(Rig &)> second;
    // Called after the first command and before the second, because it describes the pedal as the
    // first command left it.
    std::function<QString(Rig &)> truth;
    // Asked only when the first result starts with "ok". Families whose first command leaves
    // nothing to look for on the pedal return true.
    std::function<bool(Rig &)> firstShows;
};

void seedFiles(Rig &rig)
{
    rig.files().addFile(QStringLiteral("FLST_SEQ.ZT2"), PedalFileSystem::pattern(78, 1));
    rig.files().addFile(QStringLiteral("EFFECT.ZD2"), PedalFileSystem::pattern(1300, 2));
}

// Neither the name nor the contents match a seeded file, so reading it back cannot succeed on what
// seedFiles put there.
const QString newFile = QStringLiteral("NEW.ZD2");
const QByteArray newData = PedalFileSystem::pattern(1500, 3);

// The rows are filled by position, so a member added to Family has to be added at the same place
// here. The lambdas capture nothing and reach the pedal through the Rig they are given, which lets
// one row serve both rigs.
const Family families[] = {
    // A failed opening leaves no connection: the second command opens again.
    {"identity", DeviceManager::G1_Four, SimulatedPedal::Mode::Normal, false, 0, [](Rig &) {}, openText,
     [](Rig &rig) {
         // The opening is a statement of its own because the operands of + may be evaluated in
         // either order, and the mode check needs the connection.
         const QString opened = openText(rig);
         return opened + QStringLiteral(", ") + modeText(rig);
     },
     [](Rig &) { return QStringLiteral("ok 1.00, ok 0"); }, [](Rig &) { return true; }},
    {"mode check", DeviceManager::G1_Four, SimulatedPedal::Mode::Normal, true, 0, [](Rig &) {}, modeText,
     modeText, [](Rig &) { return QStringLiteral("ok 0"); }, [](Rig &) { return true; }},
    {"patch save", DeviceManager::G1on, SimulatedPedal::Mode::Normal, true, 2,
     [](Rig &rig) { rig.pedal.patchStore().programChange(5); }, patchText, patchText, patchTruth,
     [](Rig &rig) { return rig.pedal.patchStore().program() == Midi::testProgram; }},
    {"PC mode", DeviceManager::G1_Four, SimulatedPedal::Mode::Normal, true, 0, [](Rig &) {},
     [](Rig &rig) { return rig.midi->onPcMode(); }, listText, listTruth,
     [](Rig &rig) { return rig.pedal.isPcMode(); }},
    {"file list", DeviceManager::G1_Four, SimulatedPedal::Mode::Normal, true, 1, seedFiles, listText,
     listText, listTruth, [](Rig &) { return true; }},
    {"file system usage", DeviceManager::G1_Four, SimulatedPedal::Mode::Normal, true, 0, seedFiles,
     [](Rig &rig) {
         const QVariantMap map = rig.midi->getFsUsage();
         return map.value(QStringLiteral("result")).toString() +
                QStringLiteral(" %1 of %2 pages free")
                    .arg(map.value(QStringLiteral("freePageSize")).toInt())
                    .arg(map.value(QStringLiteral("fsPageSize")).toInt());
     },
     listText, listTruth, [](Rig &) { return true; }},
    {"file size", DeviceManager::G1_Four, SimulatedPedal::Mode::Normal, true, 0, seedFiles,
     [](Rig &rig) {
         // Starting from zero keeps the text defined when the call fails without setting the
         // values.
         int bytes = 0;
         int pages = 0;
         const QString result = rig.midi->getFileSize(QStringLiteral("EFFECT.ZD2"), bytes, pages);
         return result + QStringLiteral(" %1 bytes, %2 pages").arg(bytes).arg(pages);
     },
     listText, listTruth, [](Rig &) { return true; }},
    {"file read", DeviceManager::G1_Four, SimulatedPedal::Mode::Normal, true, 4, seedFiles,
     [](Rig &rig) { return readText(rig, QStringLiteral("EFFECT.ZD2")); },
     [](Rig &rig) { return readText(rig, QStringLiteral("EFFECT.ZD2")); },
     [](Rig &rig) { return readTruth(rig, QStringLiteral("EFFECT.ZD2")); },
     [](Rig &rig) { return rig.files().openFile().isEmpty(); }},
    {"file write", DeviceManager::G1_Four, SimulatedPedal::Mode::Normal, true, 4, seedFiles,
     [](Rig &rig) { return rig.midi->writeFile(newFile, newData); },
     [](Rig &rig) { return readText(rig, newFile); }, [](Rig &rig) { return readTruth(rig, newFile); },
     [](Rig &rig) { return rig.files().data(newFile) == newData && rig.files().openFile().isEmpty(); }},
    {"file delete", DeviceManager::G1_Four, SimulatedPedal::Mode::Normal, true, 0, seedFiles,
     [](Rig &rig) { return rig.midi->deleteFile(QStringLiteral("EFFECT.ZD2")); }, listText, listTruth,
     [](Rig &rig) { return !rig.files().contains(QStringLiteral("EFFECT.ZD2")); }},
    {"flash write", DeviceManager::G1_Four, SimulatedPedal::Mode::Update, true, 1, [](Rig &) {},
     [](Rig &rig) { return flashWrite(rig, flashAddress, flashData(3, 4)); },
     [](Rig &rig) { return flashWrite(rig, secondFlashAddress, flashData(2, 5)); },
     [](Rig &) { return ok + QLatin1Char(' ') + digest(flashData(2, 5)); },
     [](Rig &rig) {
         return rig.pedal.flash().read(flashAddress, 3 * Midi::flashBlockSize) == flashData(3, 4);
     }},
    {"flash erase", DeviceManager::G1_Four, SimulatedPedal::Mode::Update, true, 0,
     [](Rig &rig) { rig.pedal.flash().program(flashAddress, flashData(2, 6)); },
     [](Rig &rig) {
         return rig.midi->eraseFlash(flashAddress, Midi::flashPageSize, QStringLiteral("erase"), 0);
     },
     [](Rig &rig) { return flashWrite(rig, secondFlashAddress, flashData(2, 5)); },
     [](Rig &) { return ok + QLatin1Char(' ') + digest(flashData(2, 5)); },
     [](Rig &rig) {
         // The set-up programmed two blocks at this address, so a page that reads 0xFF throughout
         // shows that the erase really reached the flash.
         return rig.pedal.flash().read(flashAddress, Midi::flashPageSize) ==
                QByteArray(Midi::flashPageSize, char(0xFF));
     }},
    {"leaving update mode", DeviceManager::G1_Four, SimulatedPedal::Mode::Update, true, 0, [](Rig &) {},
     [](Rig &rig) { return rig.midi->exitUpdateMode(); }, modeText,
     [](Rig &) { return QStringLiteral("ok 1"); },
     [](Rig &rig) { return rig.pedal.flash().exitRequested(); }},
};
// Taken from the array, so a new family gets its test rows without a second edit.
constexpr int familyCount = int(sizeof(families) / sizeof(families[0]));

void prepare(Rig &rig, const Family &family)
{
    // The current model is program-wide state left over from the previous row, so it is set for
    // each rig before the ports are opened.
    AppGlobalVariables::instance()->setCurrentDeviceIndex(family.model);
    family.setUp(rig);
    if (family.openFirst)
        QVERIFY(rig.midi->openPorts(0, 0));
}
} // namespace

// What a real pedal's input carries besides the replies (active sensing, a reply sent twice, a reply
// that comes after its wait gave up) never becomes the answer of a request: each command family, first
// under the fault and then once more on the same connection.
class TestReplyMatching : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandFamiliesUnderFaults_data();
    void commandFamiliesUnderFaults();
};

// Runs before the first prepare asks for the AppGlobalVariables instance. Qt derives default
// settings and data locations from these two names.
void TestReplyMatching::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
}

// Crosses each family with nine disturbances, so 13 families give 117 rows. A count of 1 belongs
// to rows that spoil a single reply, -1 to those that spoil every one, and 0 to rows without a
// reply fault. The values after each row name must follow the order of the columns.
void TestReplyMatching::commandFamiliesUnderFaults_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("sensingBefore"); // active-sensing bytes queued before the first command
    QTest::addColumn<int>("sensingEveryMs");
    QTest::addColumn<ReplyFault>("fault");
    QTest::addColumn<bool>("fromMiddle"); // the fault spoils the family's middle reply, else the first
    QTest::addColumn<int>("count");
    for (int f = 0; f < familyCount; ++f) {
        const char *name = families[f].name;
        QTest::addRow("%s: one active-sensing byte before", name)
            << f << 1 << 0 << ReplyFault::None << false << 0;
        QTest::addRow("%s: a run of active sensing before", name)
            << f << SimulatedPedal::activeSensingRun << 0 << ReplyFault::None << false << 0;
        QTest::addRow("%s: active sensing inside every exchange", name)
            << f << 0 << 0 << ReplyFault::ActiveSensing << false << -1;
        QTest::addRow("%s: a run of active sensing inside every exchange", name)
            << f << 0 << 0 << ReplyFault::ActiveSensingRun << false << -1;
        QTest::addRow("%s: active sensing every 300 ms", name)
            << f << 0 << 300 << ReplyFault::None << false << 0;
        QTest::addRow("%s: every reply twice", name) << f << 0 << 0 << ReplyFault::Repeated << false << -1;
        QTest::addRow("%s: a reply in the middle twice", name)
            << f << 0 << 0 << ReplyFault::Repeated << true << 1;
        QTest::addRow("%s: the first reply late", name) << f << 0 << 0 << ReplyFault::Late << false << 1;
        QTest::addRow("%s: a reply in the middle late", name) << f << 0 << 0 << ReplyFault::Late << true << 1;
    }
}

void TestReplyMatching::commandFamiliesUnderFaults()
{
    QFETCH(int, family);
    QFETCH(int, sensingBefore);
    QFETCH(int, sensingEveryMs);
    QFETCH(ReplyFault, fault);
    QFETCH(bool, fromMiddle);
    QFETCH(int, count);
    const Family &f = families[family];

    // The same first command on a pedal without faults says what the first result must be.
    QString clean;
    {
        // The inner block ends this rig's life before the disturbed one is built, so nothing but
        // the text in clean is carried over.
        Rig rig(f.model, f.mode);
        prepare(rig, f);
        clean = f.first(rig);
    }

    Rig rig(f.model, f.mode);
    prepare(rig, f);
    for (int i = 0; i < sensingBefore; ++i)
        rig.pedal.sendUnsolicited({0xFE}, rig.clock.now());
    rig.pedal.setActiveSensingInterval(sensingEveryMs);
    // Set only after prepare, so opening the ports there is not what gets spoiled. Replies count
    // from 0: for "file read" the middle is reply 4, the fifth.
    rig.pedal.setReplyFault(fault, fromMiddle ? f.middleReply : 0, count);
    // A late reply allows two outcomes: the clean result, if the command got over the delay, or a
    // text that does not start with "ok". An "ok" with other contents fails. Under the other
    // faults the result must equal the clean one.
    const QString first = f.first(rig);
    if (fault == ReplyFault::Late && first != clean) {
        // A reply that never came in time is a failure, said as one.
        QVERIFY2(!first.startsWith(ok), qPrintable(first));
    } else {
        QCOMPARE(first, clean);
    }
    // Catches a command that took a stray or repeated reply for its own and reported success
    // without the pedal having done the work.
    if (first.startsWith(ok))
        QVERIFY2(f.firstShows(rig), "the first command reported a success the pedal does not show");

    // Some time passes before the next command, as between two of a user's actions: a late reply is in
    // by then.
    rig.pedal.setReplyFault(ReplyFault::None);
    // This is virtual time, twice the delay of a late reply, so that reply is already waiting when
    // the second command starts and must not be taken for its answer. The active-sensing interval
    // stays set, so those rows disturb the second command too.
    rig.clock.sleep(2 * SimulatedPedal::lateReplyMs);
    const QString truth = f.truth(rig);
    QCOMPARE(f.second(rig), truth);
}

QTEST_GUILESS_MAIN(TestReplyMatching)
#include "tst_replymatching.moc"
