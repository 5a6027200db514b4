/*
 * Runs Midi's update-mode flash operations against a simulated pedal and checks both sides: the
 * returned message and progress signals, and the commands, flash contents and sleeping time they
 * led to. A Midi test builds a Bench, calls open(), which also empties the command log and the
 * sleep counter, runs an operation and then inspects the pedal. The last test leaves Midi out and
 * hands raw commands to the pedal, which pins down the refusals the other tests rely on. The
 * device table, the current device and the temporary directory outlive a single test, so their
 * state has to suit whichever test comes next.
 */
#include "support/MidiBytes.h"
#include "support/PedalFlash.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "app/BoundedFileRead.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using Message = Midi::Message;
using Operation = PedalFlash::Operation;
using Operations = QVector<Operation>;
using Fault = PedalFlash::Fault;
using DN = DeviceManager::DeviceNumber;
// QFETCH and addColumn carry these enums through QVariant, which needs them declared as metatypes.
// The macro specialises a Qt template, so it has to stand at global scope, ahead of the namespace
// below.
Q_DECLARE_METATYPE(PedalFlash::Fault)
Q_DECLARE_METATYPE(DeviceManager::DeviceNumber)

namespace {
// Erases are counted in pages and data travels in blocks, two blocks to a page. Many expected
// numbers below follow from that ratio.
constexpr int page = 4096;
constexpr int block = 2048;
// G1 Four: model id 6Eh, file-system area at 0x102000 with 766 pages.
constexpr int g1FourId = 0x6E;
// 766 pages from 0x102000 end exactly at 0x400000. initTestCase compares both numbers with the
// device table, so a change there shows up before the layout tests run.
constexpr uint g1FourFsOffset = 0x102000;
constexpr int g1FourFsPages = 766;

// These texts are compared whole with what Midi returns, so a changed word in either place fails
// the tests. An unanswered block, erase and exit each have their own timeout text, which lets a
// test tell which step gave up.
const QString timedOut = QStringLiteral("Data transfer: device response timed out");
const QString writeError = QStringLiteral("Write error");
const QString eraseTimedOut = QStringLiteral("Erasing flash memory: device response timed out");
const QString eraseError = QStringLiteral("Error erasing flash memory");
const QString exitTimedOut = QStringLiteral("Device response timed out");

// One emission of a progress signal. The name is kept because several signals share one list, and
// their order across signals is the order of emission.
struct Progress
{
    QString signal;
    QString message;
    float fraction;
    qint64 time;
};

// A G1 Four in update mode, opened by a Midi on a clock that only counts; every progress signal of the
// Midi is recorded with the clock's time.
struct Bench
{
    // The system, the pedal and the Midi are tied together by address, so the declaration order
    // matters: members are destroyed in reverse, and the Midi goes before the pedal, the system
    // and the clock it was built on.
    VirtualClock clock;
    SimulatedMidiSystem system{&clock};
    SimulatedPedal pedal{DeviceManager::G1_Four, SimulatedPedal::Mode::Update};
    std::unique_ptr<Midi> midi;
    // Holds reports of all five signals together; signalsOf() picks out one of them.
    QVector<Progress> reports;

    Bench()
    {
        system.plug(&pedal);
        midi = std::make_unique<Midi>(system.createPorts(), &clock);
        record("writeProgress", &Midi::writeProgress);
        record("progress", &Midi::progress);
        record("fwChangeProgress", &Midi::fwChangeProgress);
        record("fsWriteProgress", &Midi::fsWriteProgress);
        record("fwWriteProgress", &Midi::fwWriteProgress);
    }
    // The lambda captures this, so a Bench has to stay where it was constructed. The time is read
    // at the moment of the emission, which is what lets a test measure the gaps between reports.
    void record(const char *name, void (Midi::*signal)(QString, float))
    {
        QObject::connect(midi.get(), signal, [this, name](const QString &message, float fraction) {
            reports.append({QString::fromLatin1(name), message, fraction, clock.now()});
        });
    }
    // To be called before the operation under test. Opening the device exchanges messages and may
    // sleep, so the log and the sleep counter are emptied afterwards, and the tests can compare
    // exact commands and exact milliseconds.
    bool open()
    {
        const bool opened = midi->openDevice() == Midi::resultOk;
        pedal.clearCommandLog();
        clock.resetSlept();
        return opened;
    }
    // Renders each report as its message, a space and the fraction. The number is formatted with
    // up to six significant digits, so a third reads "0.333333" and a whole reads "1", and the
    // expected lists are written that way.
    QStringList signalsOf(const QString &name) const
    {
        QStringList texts;
        for (const Progress &p : reports)
            if (p.signal == name)
                texts << QStringLiteral("%1 %2").arg(p.message).arg(double(p.fraction));
        return texts;
    }
    // The flash commands the pedal received, by their command byte.
    int received(unsigned char command) const
    {
        // Only the first five bytes are given, since the address, length and data that follow
        // differ from command to command.
        return pedal.countReceived(midiBytes({0xF0, 0x52, 0x00, g1FourId, command}));
    }
};

// Consecutive block writes merged into one range, so a layout reads part by part.
Operations merged(const Operations &operations)
{
    // Only neighbours in the log are joined, and only when the second write starts where the first
    // one ends. Fourteen writes of 0x800 from 0x3B0000 become one of 0x7000, while a gap, a
    // repeated block or an erase in between starts a new entry and so shows up in a comparison.
    Operations out;
    for (const Operation &op : operations) {
        if (!out.isEmpty() && op.kind == Operation::Write && out.last().kind == Operation::Write &&
            out.last().address + out.last().length == op.address)
            out.last().length += op.length;
        else
            out.append(op);
    }
    return out;
}

// Test data in which misplaced blocks are noticeable. The term i * 31 repeats every 256 bytes, so
// on its own it would make all 2048-byte blocks alike; adding i >> 11, the block's number, shifts
// each block by one. With seed 1, byte 0 is 7 and byte 2048 is 8.
QByteArray pattern(int size, int seed = 1)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed * 7 + (i >> 11)) & 0xFF);
    return data;
}

// Returns the image as a file URL, the form writeFs and writeFw are given, or an empty string if
// it could not be written in full. The name is fixed, so each call replaces the image of the one
// before.
QString writeImageFile(const QTemporaryDir &dir, const QByteArray &data)
{
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return QUrl::fromLocalFile(path).toString();
}

// One of the operations that leave update mode, by name.
QString complete(Midi &midi, const QString &operation)
{
    // Names are matched one by one and whatever is left over runs completeFwWrite, so a new
    // operation needs its own branch here before a data row can use it.
    if (operation == QLatin1String("exitUpdateMode"))
        return midi.exitUpdateMode();
    if (operation == QLatin1String("completeFirmwareChange"))
        return midi.completeFirmwareChange();
    if (operation == QLatin1String("completeFsWrite"))
        return midi.completeFsWrite();
    return midi.completeFwWrite();
}

// Reads a bundled firmware file from the Qt resources registered in initTestCase. Success is an
// empty string and failure is the path itself, so comparing the result with QString() prints the
// file that did not open.
QString bundleFile(const QString &path, QByteArray &data)
{
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return path;
    data = file.readAll();
    return QString();
}
} // namespace

// The flash operations of update mode against the simulated pedal's flash: the messages, pauses and
// acknowledgements, the layout of an image write and of a firmware change, and the faults.
class TestFlashCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void eraseMessageAndPause();
    void eraseReportsProgressWhileThePedalWorks();
    void transferDataBlocks();
    void transferDataPadsTheLastBlock();
    void writeFlashDataCountsPages_data();
    void writeFlashDataCountsPages();
    void replies_data();
    void replies();
    void disconnectMidTransfer();
    void writeFsSizes_data();
    void writeFsSizes();
    void writeFsRefusesBeforeErasing_data();
    void writeFsRefusesBeforeErasing();
    void writeFwAtTheGivenOffset();
    void changeFirmwareLayout_data();
    void changeFirmwareLayout();
    void changeFirmwareChecksEveryPartFirst_data();
    void changeFirmwareChecksEveryPartFirst();
    void completions_data();
    void completions();
    void pedalRefusesMalformedCommands_data();
    void pedalRefusesMalformedCommands();

private:
    // Shared by all tests of the class. image.bin and fs.bin are overwritten as needed, but
    // nothing may create missing.bin, because one row depends on its absence.
    QTemporaryDir m_dir;
};

// Runs once, before any data function, so those can already use m_dir. A failure here stops the
// whole class, which is why the assumptions about the device table are checked at this point.
void TestFlashCommands::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    // Makes the bundled firmware available under ":/", which is where bundleFile() looks for the
    // parts it compares with the flash.
    QVERIFY(QResource::registerResource(QStringLiteral(KELVARA_INSTALL_DIR "/Resources/data/firmware.dat")));
    QVERIFY(m_dir.isValid());
    const Device *g1Four = DeviceManager::instance()->device(DeviceManager::G1_Four);
    QVERIFY(g1Four);
    QCOMPARE(uint(g1Four->fwFsOffset()), g1FourFsOffset);
    QCOMPARE(g1Four->fwFsPageSize(), g1FourFsPages);
}

// Runs before every data row, not just every test. It puts the current device back to the G1 Four
// after writeFsRefusesBeforeErasing has selected another model.
void TestFlashCommands::init()
{
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
}

void TestFlashCommands::eraseMessageAndPause()
{
    Bench bench;
    QVERIFY(bench.open());
    // The count goes out in bytes, not pages: 140 pages are 0x8C000. In groups of seven bits,
    // lowest first, that is 00 00 23 00 00, and the address 0x33000 is 00 60 0C 00 00.
    QCOMPARE(bench.midi->eraseFlash(0x33000, 140 * page, QStringLiteral("erasing"), 0.25f), Midi::resultOk);
    // 0x33000 and 140 pages, low 7 bits first.
    QCOMPARE(bench.pedal.commandLog(),
             QVector<Message>{midiBytes({0xF0, 0x52, 0x00, g1FourId, 0x0A, 0x00, 0x60, 0x0C, 0x00, 0x00, 0x00,
                                         0x00, 0x23, 0x00, 0x00, 0xF7})});
    // The pause grows with the size, 50 ms a page plus 600 ms, so 7600 ms here. The single poll
    // interval on top means the acknowledgement was found at the first look.
    QCOMPARE(bench.clock.slept(), qint64(140 * 50 + 600 + Midi::pollIntervalMs));
    QCOMPARE(bench.pedal.flash().operations(), Operations({{Operation::Erase, 0x33000, 140 * page}}));
    QCOMPARE(bench.signalsOf("progress").first(), QStringLiteral("erasing 0.25"));
}

// A long erase must not leave the user without a sign of life. The test demands a report at least
// every 2000 ms, through the pause and the wait for the reply alike.
void TestFlashCommands::eraseReportsProgressWhileThePedalWorks()
{
    Bench bench;
    QVERIFY(bench.open());
    // The pedal answers at the very end of the reply wait.
    bench.pedal.setReplyDelay(1000 * 50 + 600 + Midi::pollCount * Midi::pollIntervalMs);
    const qint64 start = bench.clock.now();
    QCOMPARE(bench.midi->eraseFlash(g1FourFsOffset, 1000 * page, QStringLiteral("erasing"), 0),
             Midi::resultOk);
    const qint64 end = bench.clock.now();
    QCOMPARE(end - start, qint64(1000 * 50 + 600 + Midi::pollCount * Midi::pollIntervalMs));
    qint64 last = start;
    for (const Progress &report : bench.reports) {
        QCOMPARE(report.message, QStringLiteral("erasing"));
        // The gap is measured from the previous report, and for the first one from the start. Over
        // a pause of 50600 ms this needs at least 25 reports.
        QVERIFY2(report.time - last <= 2000, qPrintable(QString::number(report.time)));
        last = report.time;
    }
    // The stretch after the last report counts too, otherwise an erase that fell silent halfway
    // would pass.
    QVERIFY2(end - last <= 2000, qPrintable(QString::number(last)));
}

void TestFlashCommands::transferDataBlocks()
{
    Bench bench;
    QVERIFY(bench.open());
    // 0x7000 bytes are exactly 14 blocks, so no padding is involved. With false as the last
    // argument no progress may be emitted, in contrast to the next test, which passes true.
    QCOMPARE(bench.midi->transferData(0x3B0000, QByteArray(0x7000, char(0xFF)), false), Midi::resultOk);
    QVERIFY(bench.reports.isEmpty());
    const QVector<Message> sent = bench.pedal.commandLog();
    QCOMPARE(sent.size(), 0x7000 / block);
    for (int k = 0; k < sent.size(); ++k) {
        const Message &message = sent.at(k);
        // The header takes 12 bytes: five up to the command, five of address and two of length.
        // Packing into 7-bit bytes adds one byte for every seven or part of seven, 293 for 2048,
        // and then come five bytes of checksum and the closing F7, 2359 in all.
        QCOMPARE(message.size(), std::size_t(12 + block + 293 + 5 + 1));
        QCOMPARE(Midi::decodeUint32(Message(message.begin() + 5, message.begin() + 10)),
                 quint32(0x3B0000 + k * block));
        // The block length in two 7-bit bytes, low one first: 0x10 * 128 = 2048.
        QCOMPARE(message[10], 0x00);
        QCOMPARE(message[11], 0x10);
        QCOMPARE(message.back(), 0xF7);
    }
    // Every block reached the flash intact: the pedal checks each block's checksum.
    QCOMPARE(merged(bench.pedal.flash().operations()), Operations({{Operation::Write, 0x3B0000, 0x7000}}));
}

void TestFlashCommands::transferDataPadsTheLastBlock()
{
    Bench bench;
    QVERIFY(bench.open());
    const QByteArray data = pattern(2 * block + 100);
    // The area is filled with zeros before the erase, so the 0xFF found behind the data cannot be
    // left over from flash that was never used. Two pages are erased because three blocks, 6144
    // bytes, do not fit into one.
    bench.pedal.flash().program(0x200000, QByteArray(3 * block, 0x00));
    QCOMPARE(bench.midi->eraseFlash(0x200000, 2 * page, QStringLiteral("e"), 0), Midi::resultOk);
    bench.reports.clear();
    QCOMPARE(bench.midi->transferData(0x200000, data, true), Midi::resultOk);
    // The tail is sent in a third block, filled up with what erased flash holds.
    QCOMPARE(bench.pedal.flash().read(0x200000, 3 * block), data + QByteArray(block - 100, char(0xFF)));
    QCOMPARE(bench.signalsOf("writeProgress"),
             QStringList({"Starting data transfer 0", "Data transfer 0.333333", "Data transfer 0.666667",
                          "Data transfer 1"}));
}

// Progress here is counted in finished pages, not blocks. In the first row the four blocks report
// 0, 0.5, 0.5 and 1, as only every second block completes a page.
void TestFlashCommands::writeFlashDataCountsPages_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("totalPages");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<int>("donePages");
    QTest::newRow("4 blocks of 2 pages")
        << 4 * block << 2
        << QStringList({"Starting data transfer - Main.bin 0", "Data transfer - Main.bin 0",
                        "Data transfer - Main.bin 0.5", "Data transfer - Main.bin 0.5",
                        "Data transfer - Main.bin 1"})
        << 2;
    // 4097 bytes make three blocks. The third one holds a single byte of data but is the last, so
    // it finishes the second page and the fraction still reaches 1.
    QTest::newRow("a partly filled last page")
        << 2 * block + 1 << 2
        << QStringList({"Starting data transfer - Main.bin 0", "Data transfer - Main.bin 0",
                        "Data transfer - Main.bin 0.5", "Data transfer - Main.bin 1"})
        << 2;
    QTest::newRow("less than a block")
        << 10 << 1 << QStringList({"Starting data transfer - Main.bin 0", "Data transfer - Main.bin 1"}) << 1;
    // Empty data still announces the start, but sends no block and finishes no page, so the
    // counter stays at 0.
    QTest::newRow("nothing") << 0 << 1 << QStringList({"Starting data transfer - Main.bin 0"}) << 0;
}

void TestFlashCommands::writeFlashDataCountsPages()
{
    QFETCH(int, bytes);
    QFETCH(int, totalPages);
    QFETCH(QStringList, reports);
    QFETCH(int, donePages);
    Bench bench;
    QVERIFY(bench.open());
    const QByteArray data = pattern(bytes);
    // Taken by reference and advanced by the call, it holds the number of finished pages that the
    // fractions are computed from, against totalPages.
    int done = 0;
    QCOMPARE(bench.midi->writeFlashData(0x300000, data, QStringLiteral("Main.bin"), totalPages, done),
             Midi::resultOk);
    QCOMPARE(done, donePages);
    QCOMPARE(bench.signalsOf("progress"), reports);
    QCOMPARE(bench.pedal.flash().read(0x300000, quint32(bytes)), data);
}

// Each operation is crossed with four behaviours of the pedal. Silence and a foreign
// acknowledgement must both end in the timeout text, a refusal in the error text, and the two
// extra rows move the fault to the second block.
void TestFlashCommands::replies_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Fault>("fault");
    // How many commands the pedal handles normally before the fault sets in; 1 lets the first
    // block through and hits the second.
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("result");
    struct Row
    {
        const char *operation;
        QString timeout;
        QString error;
    };
    const Row rows[] = {
        {"eraseFlash", eraseTimedOut, eraseError},
        {"transferData", timedOut, writeError},
        {"writeFlashData", timedOut, writeError},
        {"exitUpdateMode", exitTimedOut, QStringLiteral("Error exiting firmware update mode")},
        {"completeFirmwareChange", exitTimedOut, QStringLiteral("Error exiting firmware update mode")},
        {"completeFsWrite", exitTimedOut, QStringLiteral("Error completing file system write")},
        {"completeFwWrite", exitTimedOut, QStringLiteral("Error completing firmware write")},
    };
    for (const Row &row : rows) {
        const QString name = QString::fromLatin1(row.operation);
        QTest::addRow("%s acknowledged", row.operation) << name << Fault::None << 0 << Midi::resultOk;
        QTest::addRow("%s: no reply", row.operation) << name << Fault::NoReply << 0 << row.timeout;
        // Another model's acknowledgement is not this pedal's: the wait passes over it and ends empty.
        QTest::addRow("%s: another model's id", row.operation) << name << Fault::WrongAckId << 0 << row.timeout;
        QTest::addRow("%s: refused", row.operation) << name << Fault::Refuse << 0 << row.error;
    }
    QTest::newRow("transferData: second block refused") << "transferData" << Fault::Refuse << 1 << writeError;
    QTest::newRow("writeFlashData: second block unanswered")
        << "writeFlashData" << Fault::NoReply << 1 << timedOut;
}

void TestFlashCommands::replies()
{
    QFETCH(QString, operation);
    QFETCH(Fault, fault);
    QFETCH(int, after);
    QFETCH(QString, result);
    Bench bench;
    QVERIFY(bench.open());
    bench.pedal.flash().setFault(fault, after);
    // Three blocks are one and a half pages, which is why writeFlashData is told a total of 2
    // below.
    const QByteArray data = pattern(3 * block);
    int done = 0;
    QString actual;
    if (operation == QLatin1String("eraseFlash"))
        actual = bench.midi->eraseFlash(0x300000, page, QStringLiteral("e"), 0);
    else if (operation == QLatin1String("transferData"))
        actual = bench.midi->transferData(0x300000, data, false);
    else if (operation == QLatin1String("writeFlashData"))
        actual = bench.midi->writeFlashData(0x300000, data, QStringLiteral("p"), 2, done);
    else
        actual = complete(*bench.midi, operation);
    QCOMPARE(actual, result);
    // The first failure ends the operation: no block goes out after an unacknowledged one.
    const int blocksSent = bench.received(0x02);
    // Only the two operations whose names end in "Data" send blocks. With after = 1 the second
    // block fails and the count must be 2; a third would mean that sending went on past the
    // failure.
    if (operation.endsWith(QLatin1String("Data")))
        QCOMPARE(blocksSent, result == Midi::resultOk ? 3 : after + 1);
}

void TestFlashCommands::disconnectMidTransfer()
{
    Bench bench;
    QVERIFY(bench.open());
    const QString url = writeImageFile(m_dir, pattern(12 * page));
    // The erase and four blocks arrive; the cable is pulled then.
    bench.pedal.disconnectAfter(5);
    // The fifth block goes out but is never answered, so a pulled cable looks like any other
    // timeout to the caller.
    QCOMPARE(bench.midi->writeFs(url), timedOut);
    QVERIFY(bench.pedal.isDisconnected());
    // The whole area was erased but only 8192 bytes were written: the flash stays as the
    // interruption left it, and the call's result is what tells the caller.
    QCOMPARE(merged(bench.pedal.flash().operations()),
             Operations({{Operation::Erase, g1FourFsOffset, 12 * page},
                         {Operation::Write, g1FourFsOffset, 4 * block}}));
    // The final report must be missing, since it would announce a finished image that is only
    // partly there.
    QVERIFY(!bench.signalsOf("fsWriteProgress").contains("File system image writing completed 1"));
}

// Rows sit on both sides of each limit: at least 11 pages, at most the model's own area, and a
// general ceiling of 0x8000000 bytes. A size above that ceiling gets its own text instead of the
// one about the area.
void TestFlashCommands::writeFsSizes_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("erasedPages");
    QTest::addColumn<int>("blocks");
    const QString tooSmall = QStringLiteral("FS file size too small");
    const QString beyondArea = QStringLiteral("FS file is larger than the file system area of G1 Four");
    QTest::newRow("45055 bytes") << qint64(45056 - 1) << tooSmall << 0 << 0;
    QTest::newRow("45056 bytes") << qint64(11 * page) << Midi::resultOk << 11 << 22;
    // One byte more than 11 pages costs a whole extra page of erasing but only one extra block: 12
    // pages, 23 blocks.
    QTest::newRow("45057 bytes: the last byte in a padded block")
        << qint64(11 * page + 1) << Midi::resultOk << 12 << 23;
    QTest::newRow("the whole area") << qint64(g1FourFsPages * page) << Midi::resultOk << g1FourFsPages
                                    << 2 * g1FourFsPages;
    QTest::newRow("one byte more than the area") << qint64(g1FourFsPages * page + 1) << beyondArea << 0 << 0;
    QTest::newRow("134217728 bytes") << qint64(0x8000000) << beyondArea << 0 << 0;
    QTest::newRow("134217729 bytes") << qint64(0x8000000 + 1) << QStringLiteral("FS file size too large") << 0
                                     << 0;
}

void TestFlashCommands::writeFsSizes()
{
    QFETCH(qint64, size);
    QFETCH(QString, result);
    QFETCH(int, erasedPages);
    QFETCH(int, blocks);
    Bench bench;
    QVERIFY(bench.open());
    const QString path = m_dir.filePath(QStringLiteral("fs.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The limit is one page above the area, so the row that exceeds it by a single byte still has
    // real contents. Larger files are only given their length, and those rows return before data
    // is compared with the flash.
    const bool small = size <= qint64(g1FourFsPages + 1) * page;
    const QByteArray data = small ? pattern(int(size)) : QByteArray();
    if (small)
        QCOMPARE(file.write(data), size);
    else
        QVERIFY(file.resize(size)); // sparse: read, measured and refused
    file.close();

    QCOMPARE(bench.midi->writeFs(QUrl::fromLocalFile(path).toString()), result);
    // One command erases the whole range however many pages it has; a refused file must not cause
    // even that.
    QCOMPARE(bench.received(0x0A), erasedPages ? 1 : 0);
    QCOMPARE(bench.received(0x02), blocks);
    if (result != Midi::resultOk) {
        QVERIFY(bench.pedal.flash().operations().isEmpty());
        return;
    }
    // The erase is rounded up to pages and the write to blocks, so their lengths may differ. For
    // 45057 bytes they are 49152 and 47104.
    QCOMPARE(merged(bench.pedal.flash().operations()),
             Operations({{Operation::Erase, g1FourFsOffset, quint32(erasedPages * page)},
                         {Operation::Write, g1FourFsOffset, quint32(blocks * block)}}));
    QCOMPARE(bench.pedal.flash().read(g1FourFsOffset, quint32(size)), data);
    // The fixed pauses are 600 ms with the erase and 300 ms around the steps, and each reply costs
    // one poll. For 45057 bytes that is 600 + 600 + 300 = 1500 ms plus 24 polls.
    QCOMPARE(bench.clock.slept(), qint64(erasedPages * 50 + 600 + Midi::pollIntervalMs + 100 +
                                         blocks * Midi::pollIntervalMs + 2 * 100));
    const QStringList reports = bench.signalsOf("fsWriteProgress");
    QCOMPARE(reports.first(), QStringLiteral("Start writing FS 0"));
    QCOMPARE(reports.at(1), QStringLiteral("Erasing flash memory for FS.bin 0"));
    QVERIFY(reports.contains(QStringLiteral("Starting data transfer - FS.bin 0")));
    QCOMPARE(reports.at(reports.size() - 2), QStringLiteral("Data transfer - FS.bin 1"));
    QCOMPARE(reports.last(), QStringLiteral("File system image writing completed 1"));
    // Progress is forwarded only while the write runs.
    QVERIFY(bench.signalsOf("fwChangeProgress").isEmpty());
    // Emitted by hand after writeFs has returned. If the forwarding connection were still in
    // place, the count of fsWriteProgress would grow, and a later operation would report under the
    // wrong signal.
    emit bench.midi->progress(QStringLiteral("later"), 0);
    QCOMPARE(bench.signalsOf("fsWriteProgress").size(), reports.size());
}

// In each row the write is turned down before a single command is sent. That matters because an
// erase cannot be taken back once the image proves unusable.
void TestFlashCommands::writeFsRefusesBeforeErasing_data()
{
    QTest::addColumn<DN>("model");
    QTest::addColumn<QString>("file"); // "image", "missing", or "cut": an image cut short once opened
    QTest::addColumn<QString>("result");
    QTest::newRow("G5n: no file-system offset")
        << DeviceManager::G5n << "image" << QStringLiteral("The file system area of this model is unknown");
    QTest::newRow("missing file")
        << DeviceManager::G1_Four << "missing"
        << QStringLiteral("Error opening file %1").arg(m_dir.filePath("missing.bin"));
    // What is left still passes the size checks, but it is not the image the user chose.
    QTest::newRow("image cut short after it was opened")
        << DeviceManager::G1_Four << "cut" << QStringLiteral("Error opening file %1");
}

void TestFlashCommands::writeFsRefusesBeforeErasing()
{
    QFETCH(DN, model);
    QFETCH(QString, file);
    QFETCH(QString, result);
    // Only the application's current device changes. The simulated pedal is still a G1 Four, so
    // the refusal comes from the model's table entry and not from the pedal.
    AppGlobalVariables::instance()->setCurrentDeviceIndex(model);
    Bench bench;
    QVERIFY(bench.open());
    const QString url = file == QLatin1String("missing")
                            ? QUrl::fromLocalFile(m_dir.filePath("missing.bin")).toString()
                            : writeImageFile(m_dir, pattern(50 * page));
    const QString path = QUrl(url).toLocalFile();
    if (file == QLatin1String("cut")) {
        // The hook shrinks the image from 50 pages to 12 after it has been opened. Twelve is above
        // the minimum of 11, so a size check alone would accept the remainder, and the change
        // itself has to be noticed.
        BoundedFileRead::setAfterOpen([path](const QString &) { QFile::resize(path, 12 * page); });
        result = result.arg(path);
    }
    // The hook is global and would cut the images of later tests too. The scope guard removes it
    // even when a failed check returns early.
    const auto noHook = qScopeGuard([] { BoundedFileRead::setAfterOpen({}); });
    // A marker at address 0, written straight into the flash and not by a command. An erase or
    // write that took a missing offset for 0 would destroy it.
    bench.pedal.flash().program(0, QByteArray(page, 0x11));
    QCOMPARE(bench.midi->writeFs(url), result);
    QVERIFY(bench.pedal.commandLog().isEmpty());
    QCOMPARE(bench.pedal.flash().read(0, page), QByteArray(page, 0x11));
}

void TestFlashCommands::writeFwAtTheGivenOffset()
{
    Bench bench;
    QVERIFY(bench.open());
    // Ten bytes short of 20 pages, so the last of the 40 blocks is padded and the write again
    // covers the full 20 pages.
    const QByteArray data = pattern(20 * page - 10);
    QCOMPARE(bench.midi->writeFw(writeImageFile(m_dir, data), 0x40000), Midi::resultOk);
    QCOMPARE(merged(bench.pedal.flash().operations()),
             Operations({{Operation::Erase, 0x40000, 20 * page}, {Operation::Write, 0x40000, 20 * page}}));
    QCOMPARE(bench.pedal.flash().read(0x40000, 20 * page), data + QByteArray(10, char(0xFF)));
    const QStringList reports = bench.signalsOf("fwWriteProgress");
    QCOMPARE(reports.first(), QStringLiteral("Start writing FW 0"));
    QCOMPARE(reports.at(1), QStringLiteral("Erasing flash memory for FW 0"));
    QCOMPARE(reports.last(), QStringLiteral("Firmware writing completed 1"));
    QVERIFY(bench.signalsOf("fsWriteProgress").isEmpty());
}

// Lists, for each target, the parts in the order they must be written and the sum of their pages.
// The MS models in the loop have no main information, so theirs starts with the main part.
void TestFlashCommands::changeFirmwareLayout_data()
{
    QTest::addColumn<DN>("target");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<int>("totalPages");
    QTest::newRow("G1 Four: main information first")
        << DeviceManager::G1_Four << QStringList({"mainInfo", "main", "preset"}) << 1 + 140 + 11;
    QTest::newRow("B1on") << DeviceManager::B1on << QStringList({"mainInfo", "main", "preset"})
                          << 1 + 113 + 4;
    for (const DN ms : {DeviceManager::MS_50G, DeviceManager::MS_60B, DeviceManager::MS_70CDR})
        QTest::addRow("%s: no main information", qPrintable(DeviceDefs::deviceNameToNumber.key(ms)))
            << ms << QStringList({"main", "preset"}) << 176 + 3;
    QTest::newRow("MS-50G+") << DeviceManager::MS_50G_Plus << QStringList({"mainInfo", "main", "preset"})
                             << 1 + 225 + 55;
}

// The expected operations, contents and sleeping time are worked out from the target's table entry
// and the bundled files. The simulated pedal remains a G1 Four for every target; only the layout
// changes.
void TestFlashCommands::changeFirmwareLayout()
{
    QFETCH(DN, target);
    QFETCH(QStringList, parts);
    QFETCH(int, totalPages);
    Bench bench;
    QVERIFY(bench.open());
    const Device *device = DeviceManager::instance()->device(target);
    QVERIFY(device);
    QCOMPARE(bench.midi->changeFirmware(target), Midi::resultOk);

    Operations expected;
    int pages = 0;
    // The 100 ms before the first part. The loop adds the rest: the G1 Four's 152 pages and three
    // parts give 100 + 7600 + 1800 + 600 = 10100 ms, plus one poll per erase and per block.
    qint64 slept = 100;
    for (const QString &part : parts) {
        const QString file = part == "mainInfo" ? device->fwMainInfoFile()
                             : part == "main"   ? device->fwMainFile()
                                                : device->fwPresetFile();
        const uint offset = uint(part == "mainInfo" ? device->fwMainInfoOffset()
                                 : part == "main"   ? device->fwMainOffset()
                                                    : device->fwPresetOffset());
        const int partPages = part == "mainInfo" ? device->fwMainInfoPageSize()
                              : part == "main"   ? device->fwMainPageSize()
                                                 : device->fwPresetPageSize();
        QByteArray data;
        QCOMPARE(bundleFile(file, data), QString());
        QCOMPARE(bench.pedal.flash().read(offset, quint32(data.size())), data);
        expected.append({Operation::Erase, offset, quint32(partPages * page)});
        // The erase spans the pages the table gives the part, the write only the file's length.
        // This and the block count below hold for parts that are whole multiples of 2048 bytes; a
        // padded tail would make the write longer than the file.
        expected.append({Operation::Write, offset, quint32(data.size())});
        pages += partPages;
        // The erase pause and its reply, 100 ms, one reply per block, 100 ms.
        slept += partPages * 50 + 600 + Midi::pollIntervalMs + 100 +
                 (data.size() / block) * Midi::pollIntervalMs + 100;
    }
    QCOMPARE(bench.clock.slept(), slept);
    QCOMPARE(pages, totalPages);
    QCOMPARE(merged(bench.pedal.flash().operations()), expected);

    const QStringList reports = bench.signalsOf("fwChangeProgress");
    QCOMPARE(reports.first(), QStringLiteral("Start changing firmware 0"));
    QCOMPARE(reports.at(1), QStringLiteral("Erasing flash memory for %1 0")
                                .arg(parts.first() == "main" ? "Main.bin" : "Main_Info.bin"));
    // Pages are counted across all parts, so the fraction reaches 1 with the last block of the
    // last part, not at the end of each.
    QCOMPARE(reports.at(reports.size() - 2), QStringLiteral("Data transfer - Preset.bin 1"));
    QCOMPARE(reports.last(), QStringLiteral("Firmware change completed 1"));
    QVERIFY(bench.signalsOf("fsWriteProgress").isEmpty());
}

// Each row spoils one part of the G1 Four's entry. The preset is written last, so its rows show
// that every part is looked at before the first erase, and not just when its turn comes.
void TestFlashCommands::changeFirmwareChecksEveryPartFirst_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("result");
    QTest::newRow("preset missing") << "preset"
                                    << "devices/firmware/none.bin" << 11
                                    << QStringLiteral("Error opening Preset.bin from resources");
    QTest::newRow("preset not named")
        << "preset"
        << "" << 11 << QStringLiteral("Error opening Preset.bin from resources");
    // The file itself is fine, but its area is declared as 10 pages instead of the real 11.
    QTest::newRow("preset larger than its area")
        << "preset"
        << "devices/firmware/G1_Four_v2.00/Preset.bin" << 10
        << QStringLiteral("Preset.bin from resources does not fit its flash area");
    QTest::newRow("main information missing")
        << "mainInfo"
        << "devices/firmware/none.bin" << 1 << QStringLiteral("Error opening Main_Info.bin from resources");
}

void TestFlashCommands::changeFirmwareChecksEveryPartFirst()
{
    QFETCH(QString, part);
    QFETCH(QString, file);
    QFETCH(int, pages);
    QFETCH(QString, result);
    // This is the shared entry of the device table and not a copy, so a change stays visible to
    // other tests until it is undone. The old values are kept for that.
    Device *device = DeviceManager::instance()->device(DeviceManager::G1_Four);
    const QString keptFile = part == "preset" ? device->fwPresetFile() : device->fwMainInfoFile();
    const int keptPages = part == "preset" ? device->fwPresetPageSize() : device->fwMainInfoPageSize();
    const auto set = [&](const QString &f, int p) {
        if (part == "preset") {
            device->setFwPresetFile(f);
            device->setFwPresetPageSize(p);
        } else {
            device->setFwMainInfoFile(f);
            device->setFwMainInfoPageSize(p);
        }
    };
    set(file, pages);
    Bench bench;
    QVERIFY(bench.open());
    // The result is stored instead of being compared on the spot, because a failed QCOMPARE
    // returns from the function and would skip the line that restores the table.
    const QString actual = bench.midi->changeFirmware(DeviceManager::G1_Four);
    set(keptFile, keptPages);
    QCOMPARE(actual, result);
    QVERIFY(bench.pedal.commandLog().isEmpty());
    // The start is announced before the checks, and nothing may follow it when one of them fails.
    QCOMPARE(bench.signalsOf("fwChangeProgress"), QStringList({"Start changing firmware 0"}));
}

// The four operations send the same exit command and differ in the signal and the text that report
// the success.
void TestFlashCommands::completions_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("completed");
    QTest::newRow("exitUpdateMode") << "exitUpdateMode"
                                    << "writeProgress"
                                    << "Completed, restart your device";
    QTest::newRow("completeFirmwareChange") << "completeFirmwareChange"
                                            << "fwChangeProgress"
                                            << "Completed. Restart your device and perform a factory reset";
    QTest::newRow("completeFsWrite") << "completeFsWrite"
                                     << "fsWriteProgress"
                                     << "Completed, reboot your device";
    QTest::newRow("completeFwWrite") << "completeFwWrite"
                                     << "fwWriteProgress"
                                     << "Completed, reboot your device";
}

void TestFlashCommands::completions()
{
    QFETCH(QString, operation);
    QFETCH(QString, signal);
    QFETCH(QString, completed);
    for (const bool acknowledged : {true, false}) {
        Bench bench;
        QVERIFY(bench.open());
        // The pedal obeys but answers with another model's id, so Midi waits in vain.
        if (!acknowledged)
            bench.pedal.flash().setFault(Fault::WrongAckId);
        const QString result = complete(*bench.midi, operation);
        QCOMPARE(result == Midi::resultOk, acknowledged);
        QCOMPARE(bench.pedal.commandLog(),
                 QVector<Message>{midiBytes({0xF0, 0x52, 0x00, g1FourId, 0x04, 0xF7})});
        // Holds in both rounds: the pedal has left update mode even where Midi reports a failure,
        // so a failed result does not mean that nothing happened.
        QCOMPARE(bench.pedal.flash().exitRequested(), true);
        QCOMPARE(bench.signalsOf(signal), acknowledged ? QStringList{completed + " 1"} : QStringList());
    }
}

// A 32-bit value takes five bytes of seven bits, as 32 bits do not fit into four.
Message number(quint32 value)
{
    Message bytes;
    Midi::encodeUint32(bytes, value);
    return bytes;
}

Message joined(std::initializer_list<Message> parts)
{
    Message message;
    for (const Message &part : parts)
        message.insert(message.end(), part.begin(), part.end());
    return message;
}

// Builds the 16-byte erase message: five bytes of head, five each for address and byte count, and
// F7.
Message eraseCommand(quint32 address, quint32 count)
{
    return joined(
        {midiBytes({0xF0, 0x52, 0x00, g1FourId, 0x0A}), number(address), number(count), midiBytes({0xF7})});
}

// A block command; `length` is what the header claims, `crcDelta` spoils the checksum.
Message blockCommand(quint32 address, const QByteArray &data, quint32 length, quint32 crcDelta = 0)
{
    // The data is packed into 7-bit bytes, but the checksum is taken over the data before packing.
    // The length comes from the caller and not from data, so a row can make the header disagree
    // with its contents.
    Message packed;
    Midi::encode7Bit(Message(data.cbegin(), data.cend()), packed);
    Message lengthBytes;
    Midi::encodeUint14(lengthBytes, length);
    return joined({midiBytes({0xF0, 0x52, 0x00, g1FourId, 0x02}), number(address), lengthBytes, packed,
                   number(Midi::crc32(data) + crcDelta), midiBytes({0xF7})});
}

void TestFlashCommands::pedalRefusesMalformedCommands_data()
{
    QTest::addColumn<Message>("command");
    QTest::addColumn<bool>("updateMode");
    QTest::addColumn<QVector<Message>>("replies");
    QTest::addColumn<int>("operations");
    // Both answers have the same form; the byte before F7 is 0 for an acknowledgement and 1 for a
    // refusal.
    const QVector<Message> ack{midiBytes({0xF0, 0x52, 0x00, g1FourId, 0x00, 0x00, 0xF7})};
    const QVector<Message> refusal{midiBytes({0xF0, 0x52, 0x00, g1FourId, 0x00, 0x01, 0xF7})};
    const QByteArray data = pattern(block);
    const quint32 end = PedalFlash::defaultSize;
    Message truncatedErase = eraseCommand(0x1000, page);
    // Removes the last byte of the count and keeps F7, which leaves 15 bytes that still end
    // properly.
    truncatedErase.erase(truncatedErase.end() - 2);
    Message shortBlock = blockCommand(0x1000, data, block);
    // Counting back from the end come F7 and five bytes of checksum, so the seventh byte is the
    // last one of the packed data. Header and checksum stay intact.
    shortBlock.erase(shortBlock.end() - 7);

    QTest::newRow("erase") << eraseCommand(0x1000, page) << true << ack << 1;
    QTest::newRow("erase in normal mode") << eraseCommand(0x1000, page) << false << QVector<Message>() << 0;
    QTest::newRow("erase of 15 bytes") << truncatedErase << true << refusal << 0;
    QTest::newRow("erase of nothing") << eraseCommand(0x1000, 0) << true << refusal << 0;
    QTest::newRow("erase past the end") << eraseCommand(end - page, 2 * page) << true << refusal << 0;
    // 0xFFFFF000 + 0x2000 wraps to 0x1000 in 32 bits, which would pass a plain comparison with the
    // flash size. The range check must not be fooled by that.
    QTest::newRow("erase wrapping round") << eraseCommand(0xFFFFF000, 2 * page) << true << refusal << 0;
    QTest::newRow("block") << blockCommand(0x1000, data, block) << true << ack << 1;
    QTest::newRow("block with a wrong checksum")
        << blockCommand(0x1000, data, block, 1) << true << refusal << 0;
    QTest::newRow("block one byte short") << shortBlock << true << refusal << 0;
    QTest::newRow("block longer than it says")
        << blockCommand(0x1000, data, block - 1) << true << refusal << 0;
    QTest::newRow("block of length 0") << blockCommand(0x1000, QByteArray(), 0) << true << refusal << 0;
    // Starts inside the flash, but its second 1024 bytes lie beyond it, so the whole block is
    // refused and no part of it written.
    QTest::newRow("block past the end") << blockCommand(end - 1024, data, block) << true << refusal << 0;
    QTest::newRow("block head alone")
        << midiBytes({0xF0, 0x52, 0x00, g1FourId, 0x02, 0xF7}) << true << refusal << 0;
    QTest::newRow("exit") << midiBytes({0xF0, 0x52, 0x00, g1FourId, 0x04, 0xF7}) << true << ack << 0;
    // Unlike a damaged erase or block, this gets no answer at all: an empty list is expected, not
    // a refusal.
    QTest::newRow("exit with a stray byte")
        << midiBytes({0xF0, 0x52, 0x00, g1FourId, 0x04, 0x00, 0xF7}) << true << QVector<Message>() << 0;
}

void TestFlashCommands::pedalRefusesMalformedCommands()
{
    QFETCH(Message, command);
    QFETCH(bool, updateMode);
    QFETCH(QVector<Message>, replies);
    QFETCH(int, operations);
    SimulatedPedal pedal(DeviceManager::G1_Four,
                         updateMode ? SimulatedPedal::Mode::Update : SimulatedPedal::Mode::Normal);
    // Command and replies both use time 0, so an answer has to be ready at once, without any clock
    // being moved.
    pedal.receive(command, 0);
    QVector<Message> received;
    Message reply;
    // Takes replies until none is left, so a second, unwanted answer would fail the comparison as
    // well.
    while (pedal.takeReply(0, reply))
        received.append(reply);
    QCOMPARE(received, replies);
    QCOMPARE(pedal.flash().operations().size(), operations);
}

QTEST_GUILESS_MAIN(TestFlashCommands)
#include "tst_flashcommands.moc"
