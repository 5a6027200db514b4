/*
 * Runs the file commands of Midi against a pedal simulated in memory and checks the texts they
 * return, the messages the pedal received and the files it holds afterwards. In most tests a Bench
 * joins clock, machine, pedal and Midi for one table row, and a fault is set on the pedal before
 * the command runs. Time is simulated too, so waits are added up instead of lived through. The
 * selected device index and the log outlast a single test: init() resets the first, and tests that
 * compare the log empty it beforehand.
 */
#include "support/FileSizeLimitedRun.h"
#include "support/LogTail.h"
#include "support/MidiBytes.h"
#include "support/PedalFileSystem.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "device/DeviceDefs.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <functional>
#include <memory>

using Message = Midi::Message;
using Command = PedalFileSystem::Command;
using File = PedalFileSystem::File;
using Operation = std::function<void(Midi &)>;
// Qt Test keeps table columns as meta-type values, so the types given to addColumn and QFETCH need
// these declarations. They have to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(PedalFileSystem::Command)
Q_DECLARE_METATYPE(PedalFileSystem::File)
Q_DECLARE_METATYPE(QVector<PedalFileSystem::File>)
Q_DECLARE_METATYPE(Operation)

namespace {
// 0x6E in the messages, where it is byte 3.
constexpr quint8 g1FourId = 110;

// The message with its last byte (the F7) replaced.
Message withLastByte(Message message, unsigned char last)
{
    // The length stays the same, so a message treated this way is wrong in its missing F7 alone.
    // There must be at least one byte to take away.
    message.pop_back();
    message.push_back(last);
    return message;
}
// Midi reports success as this word and a failure as a descriptive text, so an empty result would
// not count as success.
const QString ok = QStringLiteral("ok");
const QString timedOut = QStringLiteral("Device response timed out");

// The bytes after F0 52 00 id that tell the file commands apart.
Message commandPrefix(Command command)
{
    // Both opens begin with 60 20 and the byte after it tells writing (01) from reading (02), so
    // they need three bytes here. A command without an entry in this table would get an empty
    // body, and its prefix F0 52 00 6E would then match any message to this pedal.
    const QHash<int, Message> bodies = {
        {int(Command::WriteStart), {0x60, 0x27}},     {int(Command::OpenWrite), {0x60, 0x20, 0x01}},
        {int(Command::OpenRead), {0x60, 0x20, 0x02}}, {int(Command::RequestResult), {0x60, 0x05}},
        {int(Command::ReadBlock), {0x60, 0x22}},      {int(Command::WriteData), {0x60, 0x23}},
        {int(Command::Close), {0x60, 0x21}},          {int(Command::CloseFinish), {0x60, 0x09}},
        {int(Command::Delete), {0x60, 0x24}},         {int(Command::FindFirst), {0x60, 0x25}},
        {int(Command::FindNext), {0x60, 0x26}},       {int(Command::Usage), {0x60, 0x29}},
    };
    Message prefix = {0xF0, 0x52, 0x00, g1FourId};
    const Message body = bodies.value(int(command));
    prefix.insert(prefix.end(), body.begin(), body.end());
    return prefix;
}

// F0 52 00 6E followed by `body`.
Message toPedal(std::initializer_list<int> body)
{
    // The ints let callers list bytes without casts. The body has to bring its own F7, unless
    // withName() adds the name and the end.
    Message message = {0xF0, 0x52, 0x00, g1FourId};
    for (const int byte : body)
        message.push_back(static_cast<unsigned char>(byte));
    return message;
}

// `head`, the name's bytes and 00 F7.
Message withName(Message head, const char *name)
{
    // The name ends at its zero, so a name with a zero byte inside cannot be built here. The 00
    // sent after it is part of the message and comes before the closing F7.
    for (const char *c = name; *c; ++c)
        head.push_back(static_cast<unsigned char>(*c));
    head.push_back(0x00);
    head.push_back(0xF7);
    return head;
}

// The fractions of a progress signal, after checking that every emission names the file and the step.
QVector<float> fractions(const QSignalSpy &spy, const QString &fileName, const QString &message)
{
    // A wrong file name or step turns the whole result into {-1}. That cannot equal an expected
    // list, because blockFractions() starts with 0; a signal that never came gives an empty list,
    // which differs as well.
    QVector<float> values;
    for (const QList<QVariant> &arguments : spy) {
        if (arguments.at(0).toString() != fileName || arguments.at(1).toString() != message)
            return {-1};
        values.append(arguments.at(2).toFloat());
    }
    return values;
}

// 0, then the bytes moved after each block of 512 over the whole size: the progress of a transfer.
QVector<float> blockFractions(int moved, int whole)
{
    // For 1025 bytes of 1025 the list is 0, 512/1025, 1024/1025 and 1. With nothing moved it is
    // just 0, and the division by the size, which may then be 0 too, is not reached.
    QVector<float> values{0};
    for (int done = 0; done < moved;) {
        done = qMin(done + 512, moved);
        values.append(float(done) / float(whole));
    }
    return values;
}

// One G1 Four on a simulated machine with a counting clock, and a Midi whose ports are open on it.
struct Bench
{
    // The order of the members matters. The system is built with the address of the clock, and
    // members are destroyed in reverse, so midi goes first, while the pedal, the system and the
    // clock it works with still exist.
    VirtualClock clock;
    SimulatedMidiSystem system{&clock};
    SimulatedPedal pedal{DeviceManager::G1_Four};
    std::unique_ptr<Midi> midi;

    // The pedal is plugged in before the ports are opened; as the only device it is the one behind
    // port 0 on both sides. Tests that compare the whole command log count on the log being empty
    // after this.
    Bench()
    {
        system.plug(&pedal);
        midi = std::make_unique<Midi>(system.createPorts(), &clock);
        midi->openPorts(0, 0);
    }
    PedalFileSystem &files() { return pedal.fileSystem(); }
    // Counts what the pedal received, not what Midi sent: a message that goes out after the pedal
    // was unplugged is not included.
    int received(Command command) const { return pedal.countReceived(commandPrefix(command)); }
    QVector<Message> receivedMessages(Command command) const
    {
        QVector<Message> found;
        const Message prefix = commandPrefix(command);
        for (const Message &message : pedal.commandLog()) {
            // The size is compared first because this form of std::equal reads as many bytes of
            // the message as the prefix has, and would run past the end of a shorter one.
            if (message.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), message.begin()))
                found.append(message);
        }
        return found;
    }
    // Sets a fault of the pedal as a test table names it.
    void inject(const QString &fault, Command command, int occurrence, const Message &reply)
    {
        // The faults silence, refuse and answer strike at the given occurrence of the command,
        // counted from 1. For disconnect the number counts messages of any kind, after which the
        // pedal is gone, and the command is ignored. A wrong checksum uses neither. For full the
        // capacity becomes the pages in use at this moment, so files have to be added before the
        // call. A text not listed here, such as the empty one in several tables, leaves the pedal
        // healthy.
        if (fault == QLatin1String("silence"))
            files().silence(command, occurrence);
        else if (fault == QLatin1String("refuse"))
            files().refuse(command, occurrence);
        else if (fault == QLatin1String("answer"))
            files().answer(command, reply, occurrence);
        else if (fault == QLatin1String("disconnect"))
            pedal.disconnectAfter(occurrence);
        else if (fault == QLatin1String("wrong checksum"))
            pedal.setWrongChecksum(true);
        else if (fault == QLatin1String("full"))
            files().setCapacity(quint32(files().usedPages()) * PedalFileSystem::pageBytes);
    }
};

// Row values go to the columns in the order in which these were added, so a table that calls this
// must give fault, command, occurrence and reply at that place in its rows, with its own columns
// before or after them.
void addFaultColumns()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<Message>("reply");
}
} // namespace

// The second-generation file commands against the simulated pedal's flash file system: the bytes sent,
// the replies parsed, transfers across block edges, progress, pauses and every failure a pedal shows.
class TestMidiFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void roundTrip_data();
    void roundTrip();
    void transferSendsTheProtocolsBytes();
    void pauses_data();
    void pauses();
    void readMaxBytes_data();
    void readMaxBytes();
    void readAppendsToData();

    void fileList_data();
    void fileList();
    void fileListFailures_data();
    void fileListFailures();
    void fsUsage_data();
    void fsUsage();
    void fsUsageFromThePedalsFiles();
    void fileInfo_data();
    void fileInfo();
    void fileSize_data();
    void fileSize();

    void writeFailures_data();
    void writeFailures();
    void readFailures_data();
    void readFailures();
    void readFailureLogsAFailedClose();
    void readFileLeftOpen_data();
    void readFileLeftOpen();
    void deleteFile_data();
    void deleteFile();
    void namesThePedalCannotHold_data();
    void namesThePedalCannotHold();

    void pcMode();
    void finishPcMode_data();
    void finishPcMode();
    void requestsCarryTheCurrentModelsId();
    void libraryUnavailable();

    void downloadFile();
    void failedDownloadWritesKeepTheOldCopy_data();
    void failedDownloadWritesKeepTheOldCopy();
    void downloadFileRefusals_data();
    void downloadFileRefusals();

private:
    // One log for the whole run. A test calls take() before its command to drop older lines and
    // again afterwards to compare the new ones.
    std::unique_ptr<LogTail> m_log;
};

// Runs once, before the first test. The two names are set before the LogTail is created, as Qt
// derives its per-application folders from them.
void TestMidiFileCommands::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    m_log = std::make_unique<LogTail>();
}

// Runs before each row of each test. The index lives in a singleton that
// requestsCarryTheCurrentModelsId() changes, so without this reset later tests would send another
// model's id, which the simulated G1 Four does not answer.
void TestMidiFileCommands::init()
{
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
}

// The sizes lie around the edges of the 512-byte block. 0 moves no block at all, 1025 ends with a
// block of one byte, and 5000 is nine full blocks and one of 392 bytes.
void TestMidiFileCommands::roundTrip_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {0, 1, 511, 512, 513, 2 * 512 + 1, 5000})
        QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(size))) << size;
}

void TestMidiFileCommands::roundTrip()
{
    QFETCH(int, size);
    Bench bench;
    bench.files().addFile(QStringLiteral("FLST_SEQ.ZT2"), PedalFileSystem::pattern(26 * 3, 1));
    const QString name = QStringLiteral("ROUNDTRP.ZD2"); // 12 characters, the most a name holds
    const QByteArray data = PedalFileSystem::pattern(size, 7);
    // Rounded up: 0 bytes need no block, 512 need one and 513 need two.
    const int blocks = (size + 511) / 512;

    QSignalSpy written(bench.midi.get(), &Midi::writeFileProgress);
    QCOMPARE(bench.midi->writeFile(name, data), ok);
    QCOMPARE(bench.files().data(name), data);
    // An empty name means that the pedal holds no file open, so the write has ended with a close.
    QCOMPARE(bench.files().openFile(), QString());
    QCOMPARE(fractions(written, name, QStringLiteral("Write file")), blockFractions(size, size));

    // One packet per block: header, length, packed data, the checksum of the unpacked block, 00 F7.
    const QVector<Message> packets = bench.receivedMessages(Command::WriteData);
    QCOMPARE(packets.size(), blocks);
    // A write sends one fetch ahead of each packet. A read, checked further down, needs two per
    // block: one before the block request and one to collect the data.
    QCOMPARE(bench.received(Command::RequestResult), blocks);
    for (int i = 0; i < blocks; ++i) {
        const QByteArray block = data.mid(i * 512, 512);
        const Message &packet = packets.at(i);
        // One header byte for up to seven data bytes: a full block packs into 512 + 74 = 586
        // bytes. With 11 bytes in front, 5 of length, 5 of checksum and the final 2, the packet
        // has the 609 bytes checked at the end of the loop.
        const int packedSize = block.size() + (block.size() + 6) / 7;
        QCOMPARE(int(packet.size()), 11 + 5 + packedSize + 5 + 2);
        // The length given is that of the unpacked block, so the second packet of a 513-byte file
        // says 1 although it carries two packed bytes.
        QCOMPARE(Message(packet.begin() + 11, packet.begin() + 16),
                 PedalFileSystem::number(quint32(block.size())));
        QCOMPARE(Message(packet.end() - 7, packet.end() - 2), PedalFileSystem::number(Midi::crc32(block)));
        QCOMPARE(Message(packet.end() - 2, packet.end()), midiBytes({0x00, 0xF7}));
        if (block.size() == 512)
            QCOMPARE(int(packet.size()), 609);
    }

    // Starts the log afresh, so that the counts below cover the read alone.
    bench.pedal.clearCommandLog();
    QSignalSpy read(bench.midi.get(), &Midi::readFileProgress);
    QByteArray back;
    // A limit of 0 reads the whole file. An empty file is still opened and closed once, though it
    // has no block to request.
    QCOMPARE(bench.midi->readFile(name, back, 0), ok);
    QCOMPARE(back, data);
    QCOMPARE(fractions(read, name, QStringLiteral("Reading file")), blockFractions(size, size));
    QCOMPARE(bench.received(Command::ReadBlock), blocks);
    QCOMPARE(bench.received(Command::RequestResult), 2 * blocks);
    QCOMPARE(bench.received(Command::Close), 1);
    QCOMPARE(bench.files().openFile(), QString());
}

// Pins the exact messages and their order for a transfer of one byte. Counts and lengths, as
// roundTrip() checks them, would not notice a wrong byte in a header or two steps that changed
// places.
void TestMidiFileCommands::transferSendsTheProtocolsBytes()
{
    Bench bench;
    // FF has its top bit set, so the packing can be seen in the packet: header 0x40, then 0x7F.
    QCOMPARE(bench.midi->writeFile(QStringLiteral("A"), QByteArray(1, char(0xFF))), ok);
    const Message close = toPedal({0x60, 0x21, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7});
    const Message closeFinish = toPedal({0x60, 0x09, 0x00, 0xF7});
    const Message fetch = toPedal({0x60, 0x05, 0x00, 0xF7});
    // CRC of the one byte FF: (FFFFFFFF >> 8) ^ table[0] = 00FFFFFF, seven bits at a time.
    const QVector<Message> written = {
        toPedal({0x60, 0x27, 0xF7}),
        withName(toPedal({0x60, 0x20, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "A"),
        fetch,
        toPedal({0x60, 0x23, 0x40, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                 0x00, 0x40, 0x7F, 0x7F, 0x7F, 0x7F, 0x07, 0x00, 0x00, 0xF7}),
        close,
        closeFinish,
    };
    // In the data packet, the length 01 00 00 00 00 follows the first seven bytes of the body,
    // then the packed byte 40 7F and the checksum 7F 7F 7F 07 00: the 24 one bits of 00FFFFFF make
    // three full groups and one of three bits.
    QCOMPARE(bench.pedal.commandLog(), written);

    bench.pedal.clearCommandLog();
    QByteArray data;
    QCOMPARE(bench.midi->readFile(QStringLiteral("A"), data, -1), ok);
    QCOMPARE(data, QByteArray(1, char(0xFF)));
    // A read first asks for the file's size with 60 25, a step that a write does not have. The
    // block request names a full 512 bytes, the 00 04 00 00 00 before its F7, although the file
    // has only one.
    const QVector<Message> read = {
        withName(toPedal({0x60, 0x25, 0x00, 0x00}), "A"),
        withName(toPedal({0x60, 0x20, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "A"),
        fetch,
        toPedal({0x60, 0x22, 0x14, 0x2F, 0x60, 0x00, 0x0C, 0x00, 0x04, 0x00, 0x00, 0x00, 0xF7}),
        fetch,
        close,
        closeFinish,
    };
    QCOMPARE(bench.pedal.commandLog(), read);

    bench.pedal.clearCommandLog();
    QCOMPARE(bench.midi->deleteFile(QStringLiteral("A")), ok);
    // Deleting takes a single message, without an open or a close around it.
    QCOMPARE(bench.pedal.commandLog(), QVector<Message>{withName(toPedal({0x60, 0x24}), "A")});
}

// Each row gives the time one command sleeps on the simulated clock. The failed write has four
// answered messages (write start, open, fetch and the refused packet), two for the close, then the
// pause and the delete: 120 + 60 + 50 + 30 = 260 ms. The size request and the delete have no extra
// pause.
void TestMidiFileCommands::pauses_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("slept");
    // The extra pause before the wait, then one 30 ms poll that finds the reply.
    QTest::newRow("PC mode on") << Operation([](Midi &m) { m.onPcMode(); }) << 10 + 30;
    QTest::newRow("PC mode off") << Operation([](Midi &m) { m.offPcMode(); }) << 10 + 30;
    QTest::newRow("list, empty") << Operation([](Midi &m) { m.getFileList(); }) << 50 + 30;
    QTest::newRow("list, one file: no pause before the next request")
        << Operation([](Midi &m) { m.getFileList(); }) << 50 + 30 + 30;
    QTest::newRow("usage") << Operation([](Midi &m) { m.getFsUsage(); }) << 50 + 30;
    QTest::newRow("information") << Operation([](Midi &m) { m.getFileInfo(QStringLiteral("X")); }) << 10 + 30;
    QTest::newRow("size") << Operation([](Midi &m) {
        int bytes = 0;
        int pages = 0;
        m.getFileSize(QStringLiteral("X"), bytes, pages);
    }) << 30;
    QTest::newRow("delete") << Operation([](Midi &m) { m.deleteFile(QStringLiteral("X")); }) << 30;
    QTest::newRow("failed write: 50 ms before the clean-up deletes")
        << Operation([](Midi &m) { m.writeFile(QStringLiteral("FAIL"), "x"); }) << 4 * 30 + 2 * 30 + 50 + 30;
}

void TestMidiFileCommands::pauses()
{
    QFETCH(Operation, operation);
    QFETCH(int, slept);
    Bench bench;
    // The row's title decides how the pedal is set up, so the words "one file" and "failed write"
    // in the titles of the table must stay as they are.
    if (QByteArray(QTest::currentDataTag()).contains("one file"))
        bench.files().addFile(QStringLiteral("X"), "x");
    if (QByteArray(QTest::currentDataTag()).contains("failed write"))
        bench.files().refuse(Command::WriteData);
    // Drops whatever was slept while the bench was set up, so that the command alone is measured.
    bench.clock.resetSlept();
    operation(*bench.midi);
    QCOMPARE(bench.clock.slept(), qint64(slept));
}

// The limit is rounded up to whole blocks: 111 and 512 take one, 513 takes two, and 4999 takes
// ten, as nine blocks hold only 4608 bytes. Zero and -1 lift the limit. The file's size still caps
// the count, so an empty file is read without a block request.
void TestMidiFileCommands::readMaxBytes_data()
{
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<int>("blocks");
    QTest::newRow("111 of 5000: the first block") << 5000 << 111 << 1;
    QTest::newRow("512 of 5000") << 5000 << 512 << 1;
    QTest::newRow("513 of 5000") << 5000 << 513 << 2;
    QTest::newRow("4999 of 5000: all ten") << 5000 << 4999 << 10;
    QTest::newRow("0: the whole file") << 5000 << 0 << 10;
    QTest::newRow("-1: the whole file") << 5000 << -1 << 10;
    QTest::newRow("111 of a 100-byte file") << 100 << 111 << 1;
    QTest::newRow("111 of an empty file") << 0 << 111 << 0;
}

void TestMidiFileCommands::readMaxBytes()
{
    QFETCH(int, fileSize);
    QFETCH(int, maxBytes);
    QFETCH(int, blocks);
    Bench bench;
    const QByteArray file = PedalFileSystem::pattern(fileSize, 3);
    bench.files().addFile(QStringLiteral("FX.ZD2"), file);
    QSignalSpy progress(bench.midi.get(), &Midi::readFileProgress);
    QByteArray data;
    QCOMPARE(bench.midi->readFile(QStringLiteral("FX.ZD2"), data, maxBytes), ok);
    // Whole blocks: the data can be longer than asked for.
    const int expected = qMin(fileSize, blocks * 512);
    QCOMPARE(data, file.left(expected));
    QCOMPARE(bench.received(Command::ReadBlock), blocks);
    // Progress is measured against the whole file, not against the part asked for: one block of
    // 5000 bytes ends at 512 / 5000, about 0.1, and does not reach 1.
    QCOMPARE(fractions(progress, QStringLiteral("FX.ZD2"), QStringLiteral("Reading file")),
             blockFractions(expected, fileSize));
    QCOMPARE(bench.files().openFile(), QString());
}

// The output is added to, not replaced, so a caller that uses a byte array again has to clear it
// first, as readFileLeftOpen() does between its two reads. The 600 bytes take two blocks, so the
// first and a later block are both covered.
void TestMidiFileCommands::readAppendsToData()
{
    Bench bench;
    bench.files().addFile(QStringLiteral("FX.ZD2"), PedalFileSystem::pattern(600));
    QByteArray data("kept");
    QCOMPARE(bench.midi->readFile(QStringLiteral("FX.ZD2"), data, 0), ok);
    QCOMPARE(data, QByteArray("kept") + PedalFileSystem::pattern(600));
}

// A page holds 4090 bytes and a file takes whole pages, rounded up: 0 bytes take none, 4090 one,
// 4091 two and 8181 three. The names are not in alphabetical order, so a list that was sorted on
// the way would fail.
void TestMidiFileCommands::fileList_data()
{
    QTest::addColumn<QVector<File>>("files");
    QTest::addColumn<QVariantList>("pages");
    QTest::newRow("empty file system") << QVector<File>() << QVariantList();
    QTest::newRow("page edges, 12-character names, the pedal's order")
        << QVector<File>{{QStringLiteral("FLST_SEQ.ZT2"), PedalFileSystem::pattern(0)},
                         {QStringLiteral("B.ZD2"), PedalFileSystem::pattern(4090)},
                         {QStringLiteral("LONGNAME.ZIC"), PedalFileSystem::pattern(4090 + 1)},
                         {QStringLiteral("A.ZD2"), PedalFileSystem::pattern(2 * 4090 + 1)}}
        << QVariantList{0u, 1u, 2u, 3u};
}

void TestMidiFileCommands::fileList()
{
    QFETCH(QVector<File>, files);
    QFETCH(QVariantList, pages);
    Bench bench;
    QStringList names;
    QVariantList bytes;
    // The record of the dialogue as it is expected. In the request 2a is the wildcard * that asks
    // for all files, followed by its closing zero and the F7.
    QString record = QStringLiteral("\nGet File List:\nMidi out --> f0 52 00 6e 60 25 00 00 2a 00 f7");
    // Each entry that comes in is followed by a request for the next, so the record ends with a
    // request. The second argument of directoryEntry() is true for the first file, whose entry
    // answers 60 25; the later ones answer 60 26.
    for (const File &file : files) {
        bench.files().addFile(file.name, file.data);
        names << file.name;
        bytes << quint32(file.data.size());
        record += QStringLiteral("\nMidi in   --> ") +
                  Midi::bytesToHex(PedalFileSystem::directoryEntry(g1FourId, names.size() == 1, file.name,
                                                                   quint32(file.data.size()))) +
                  QStringLiteral("\nMidi out --> f0 52 00 6e 60 26 00 00 2a 00 f7");
    }
    const QVariantMap map = bench.midi->getFileList();
    QCOMPARE(map.value(QStringLiteral("result")).toString(), ok);
    QCOMPARE(map.value(QStringLiteral("fileList")).toStringList(), names);
    QCOMPARE(map.value(QStringLiteral("byteSizeList")).toList(), bytes);
    QCOMPARE(map.value(QStringLiteral("pageSizeList")).toList(), pages);
    // The end of the directory is not recorded.
    QCOMPARE(map.value(QStringLiteral("message")).toString(), record);
}

void TestMidiFileCommands::fileListFailures_data()
{
    addFaultColumns();
    QTest::addColumn<QString>("result");
    const QString noAnswer = QStringLiteral("No answer Get File List");
    const QString invalid = QStringLiteral("Invalid Get File List response");
    const QString invalidEntry = QStringLiteral("Invalid Get File List entry");
    // For a reply given with the id 0xFF the simulated pedal sends its own id, 0x6E, as the record
    // checked in fsUsage() shows. Another id, such as the 0x58 set below, goes out as it is.
    Message entry = PedalFileSystem::directoryEntry(0xFF, true, QStringLiteral("X"), 1);
    Message shortEntry = entry;
    // Taking a byte out of the middle leaves 35 with the F7 still at the end, so the length is
    // what the check has to notice.
    shortEntry.erase(shortEntry.begin() + 20);
    Message otherKind = entry;
    // Byte 6 tells which request an entry answers, 0x25 for the first and 0x26 for a next one.
    // Byte 5 tells an entry from other kinds of reply, and that is the byte changed in
    // unknownReply.
    otherKind[6] = 0x27;
    const Message noF7 = withLastByte(entry, 0x00);
    Message otherModel = entry;
    otherModel[3] = 0x58;
    Message unknownReply = PedalFileSystem::status(0xFF, 0);
    unknownReply[5] = 0x05;

    QTest::newRow("no reply to the first request")
        << "silence" << Command::FindFirst << 1 << Message() << noAnswer;
    QTest::newRow("no reply after an entry") << "silence" << Command::FindNext << 1 << Message() << noAnswer;
    QTest::newRow("6 bytes") << "answer" << Command::FindFirst << 1
                             << midiBytes({0xF0, 0x52, 0x00, 0xFF, 0x60, 0xF7}) << invalid;
    QTest::newRow("without F7") << "answer" << Command::FindNext << 1 << noF7 << invalid;
    // Another device's message is no reply: the wait passes over it and ends empty.
    QTest::newRow("another model's id") << "answer" << Command::FindFirst << 1 << otherModel << noAnswer;
    QTest::newRow("neither entry nor end") << "answer" << Command::FindNext << 1 << unknownReply << invalid;
    QTest::newRow("35-byte entry") << "answer" << Command::FindNext << 1 << shortEntry << invalidEntry;
    QTest::newRow("entry of another command")
        << "answer" << Command::FindFirst << 1 << otherKind << invalidEntry;
    // The 1 is a count of messages here: the first request is answered, then the pedal is gone and
    // the request for the next entry stays without a reply.
    QTest::newRow("pedal unplugged after one entry")
        << "disconnect" << Command::FindNext << 1 << Message() << noAnswer;
}

// The pedal holds two files, so a fault at the first FindNext strikes when one entry has already
// been read. The lists must still come back empty, while the record of the messages is kept for
// the caller.
void TestMidiFileCommands::fileListFailures()
{
    QFETCH(QString, fault);
    QFETCH(Command, command);
    QFETCH(int, occurrence);
    QFETCH(Message, reply);
    QFETCH(QString, result);
    Bench bench;
    bench.files().addFile(QStringLiteral("FIRST.ZD2"), "1");
    bench.files().addFile(QStringLiteral("SECOND.ZD2"), "22");
    bench.inject(fault, command, occurrence, reply);
    const QVariantMap map = bench.midi->getFileList();
    QCOMPARE(map.value(QStringLiteral("result")).toString(), result);
    // Whatever was read before the failure is dropped.
    QCOMPARE(map.value(QStringLiteral("fileList")).toStringList(), QStringList());
    QCOMPARE(map.value(QStringLiteral("byteSizeList")).toList(), QVariantList());
    QCOMPARE(map.value(QStringLiteral("pageSizeList")).toList(), QVariantList());
    QVERIFY(map.value(QStringLiteral("message"))
                .toString()
                .startsWith(QStringLiteral("\nGet File List:\nMidi out")));
}

// Pages are rounded down here, unlike the pages of a file: 4091 bytes are one page with 1 byte
// over, and 100 free bytes are no page at all. Each remainder adds a line to the record, the
// total's before the free space's. On failure both counts are -1.
void TestMidiFileCommands::fsUsage_data()
{
    QTest::addColumn<Message>("reply");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QVariant>("fsPages");
    QTest::addColumn<QVariant>("freePages");
    QTest::addColumn<QString>("remainders");
    const QString invalid = QStringLiteral("Invalid getFsUsage() response");
    const QString line = QStringLiteral("\nAttention, not a multiple of the page size, the remainder - ");
    auto usage = [](quint32 total, quint32 free) { return PedalFileSystem::usageReply(0xFF, total, free); };
    Message wrongKind = usage(4090, 4090);
    wrongKind[6] = 0x28;
    Message status = PedalFileSystem::status(0xFF, 0);
    Message cut = usage(4090, 4090);
    // Cuts from byte 20 up to the F7 but not the F7 itself, which leaves 21 bytes that still end
    // as a message should.
    cut.erase(cut.begin() + 20, cut.end() - 1);
    const Message noF7 = withLastByte(usage(4090, 4090), 0x00);

    QTest::newRow("2000 pages, all free")
        << usage(2000 * 4090, 2000 * 4090) << ok << QVariant(2000u) << QVariant(2000u) << QString();
    QTest::newRow("100 bytes free") << usage(2000 * 4090, 100) << ok << QVariant(2000u) << QVariant(0u)
                                    << line + QStringLiteral("100");
    QTest::newRow("both off the page size") << usage(4090 + 1, 4090 - 1) << ok << QVariant(1u) << QVariant(0u)
                                            << line + QStringLiteral("1") + line + QStringLiteral("4089");
    QTest::newRow("empty flash") << usage(0, 0) << ok << QVariant(0u) << QVariant(0u) << QString();
    // Sizes beyond the int range have to be divided as unsigned numbers: 4294967295 bytes are
    // 1050114 pages with 1035 bytes over.
    QTest::newRow("largest sizes") << usage(0xFFFFFFFF, 0xFFFFFFFF) << ok << QVariant(0xFFFFFFFFu / 4090)
                                   << QVariant(0xFFFFFFFFu / 4090)
                                   << line + QString::number(0xFFFFFFFFu % 4090) + line +
                                          QString::number(0xFFFFFFFFu % 4090);
    QTest::newRow("21 bytes") << cut << invalid << QVariant(-1) << QVariant(-1) << QString();
    QTest::newRow("another command's entry")
        << wrongKind << invalid << QVariant(-1) << QVariant(-1) << QString();
    QTest::newRow("a status") << status << invalid << QVariant(-1) << QVariant(-1) << QString();
    QTest::newRow("without F7") << noF7 << invalid << QVariant(-1) << QVariant(-1) << QString();
    QTest::newRow("no reply") << Message() << QStringLiteral("No answer getFsUsage()") << QVariant(-1)
                              << QVariant(-1) << QString();
}

void TestMidiFileCommands::fsUsage()
{
    QFETCH(Message, reply);
    QFETCH(QString, result);
    QFETCH(QVariant, fsPages);
    QFETCH(QVariant, freePages);
    QFETCH(QString, remainders);
    Bench bench;
    // An empty reply in the table means that the pedal stays silent.
    if (reply.empty())
        bench.files().silence(Command::Usage);
    else
        bench.files().answer(Command::Usage, reply);
    const QVariantMap map = bench.midi->getFsUsage();
    QCOMPARE(map.value(QStringLiteral("result")).toString(), result);
    QCOMPARE(map.value(QStringLiteral("fsPageSize")), fsPages);
    QCOMPARE(map.value(QStringLiteral("freePageSize")), freePages);
    QString record = QStringLiteral("\nGet FS Size:\nMidi out --> f0 52 00 6e 60 29 f7");
    if (!reply.empty()) {
        // The record shows the message as it arrived, with the pedal's id in place of the table's
        // 0xFF. A reply that is judged invalid is recorded as well.
        reply[3] = g1FourId;
        record += QStringLiteral("\nMidi in   --> ") + Midi::bytesToHex(reply);
    }
    QCOMPARE(map.value(QStringLiteral("message")).toString(), record + remainders);
}

// Ties the numbers to real contents: 4091 bytes occupy two of the 100 pages, which leaves 98, and
// writing three full pages leaves 95. Usage is asked for again after the write, so a count kept
// from the first query would fail.
void TestMidiFileCommands::fsUsageFromThePedalsFiles()
{
    Bench bench;
    bench.files().setCapacity(100 * 4090);
    bench.files().addFile(QStringLiteral("A.ZD2"), PedalFileSystem::pattern(4090 + 1));
    const QVariantMap before = bench.midi->getFsUsage();
    QCOMPARE(before.value(QStringLiteral("fsPageSize")), QVariant(100u));
    QCOMPARE(before.value(QStringLiteral("freePageSize")), QVariant(100u - 2u));
    QCOMPARE(bench.midi->writeFile(QStringLiteral("B.ZD2"), PedalFileSystem::pattern(3 * 4090)), ok);
    QCOMPARE(bench.midi->getFsUsage().value(QStringLiteral("freePageSize")), QVariant(100u - 2u - 3u));
}

// A missing file is no error here: the result is ok, fileExist is false and both sizes are -1. The
// size can be read from the first 35 bytes of an entry, so it survives the loss of the closing F7;
// with 34 bytes the file counts as absent.
void TestMidiFileCommands::fileInfo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Message>("reply");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QVariant>("byteSize");
    QTest::addColumn<QVariant>("pageSize");
    Message entry35 = PedalFileSystem::directoryEntry(0xFF, true, QStringLiteral("X"), 4091);
    entry35.erase(entry35.begin() + 35);
    Message entry34 = entry35;
    entry34.erase(entry34.begin() + 34);
    QTest::newRow("12-character name")
        << "FLST_SEQ.ZT2" << Message() << ok << true << QVariant(4091u) << QVariant(2u);
    QTest::newRow("missing file") << "NONE.ZD2" << Message() << ok << false << QVariant(-1) << QVariant(-1);
    QTest::newRow("no reply") << "" << Message() << "No answer Get File List" << false << QVariant(-1)
                              << QVariant(-1);
    QTest::newRow("35 bytes hold the size")
        << "X" << entry35 << ok << true << QVariant(4091u) << QVariant(2u);
    QTest::newRow("34 bytes do not") << "X" << entry34 << ok << false << QVariant(-1) << QVariant(-1);
    QTest::newRow("one byte") << "X" << midiBytes({0xF7}) << ok << false << QVariant(-1) << QVariant(-1);
}

void TestMidiFileCommands::fileInfo()
{
    QFETCH(QString, name);
    QFETCH(Message, reply);
    QFETCH(QString, result);
    QFETCH(bool, exists);
    QFETCH(QVariant, byteSize);
    QFETCH(QVariant, pageSize);
    Bench bench;
    bench.files().addFile(QStringLiteral("FLST_SEQ.ZT2"), PedalFileSystem::pattern(4091));
    // An empty name in the table selects the silent pedal. The request then needs a real name,
    // since an empty one would be refused before any message went out.
    if (name.isEmpty()) {
        name = QStringLiteral("FLST_SEQ.ZT2");
        bench.files().silence(Command::FindFirst);
    } else if (!reply.empty()) {
        bench.files().answer(Command::FindFirst, reply);
    }
    const QVariantMap map = bench.midi->getFileInfo(name);
    QCOMPARE(map.value(QStringLiteral("result")).toString(), result);
    QCOMPARE(map.value(QStringLiteral("fileExist")).toBool(), exists);
    QCOMPARE(map.value(QStringLiteral("byteSize")), byteSize);
    QCOMPARE(map.value(QStringLiteral("pageSize")), pageSize);
    QVERIFY(map.value(QStringLiteral("message"))
                .toString()
                .startsWith(QStringLiteral("\nGet File Info:\nMidi out --> f0 52 00 6e 60 25 00 00 ")));
}

// Negative sizes steer the test instead of giving a length: -1 puts no file on the pedal, and -2
// silences it as well. Unlike getFileInfo(), this command reports a missing file or an entry
// without its F7 as an error. The last row's 0x80000000 is one more than the largest int, the type
// in which the size is returned.
void TestMidiFileCommands::fileSize_data()
{
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<Message>("reply");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("byteSize");
    QTest::addColumn<int>("pageSize");
    const QString invalid = QStringLiteral("Invalid Get File Size response");
    auto entry = [](quint32 size) {
        return PedalFileSystem::directoryEntry(0xFF, true, QStringLiteral("X"), size);
    };
    Message shortEntry = entry(1);
    // Index 35 is the last of the 36 bytes, so this takes away the F7.
    shortEntry.erase(shortEntry.begin() + 35);
    Message nextEntry = entry(1);
    nextEntry[6] = 0x26;
    Message otherReply = entry(1);
    otherReply[5] = 0x05;
    Message otherMaker = entry(1);
    // The wait passes over a message with another maker's byte, so that row ends as no reply at
    // all and not as an invalid one.
    otherMaker[1] = 0x41;

    QTest::newRow("5000 bytes") << 5000 << Message() << ok << 5000 << 2;
    QTest::newRow("4090 bytes: one page") << 4090 << Message() << ok << 4090 << 1;
    QTest::newRow("4091 bytes: two pages") << 4091 << Message() << ok << 4091 << 2;
    QTest::newRow("empty file") << 0 << Message() << ok << 0 << 0;
    QTest::newRow("not found") << -1 << Message() << "File X not found" << 0 << 0;
    QTest::newRow("no reply") << -2 << Message() << "No answer from device - Get File List" << 0 << 0;
    QTest::newRow("35-byte entry") << 1 << shortEntry << invalid << 0 << 0;
    QTest::newRow("a next-entry reply") << 1 << nextEntry << invalid << 0 << 0;
    QTest::newRow("neither entry nor status") << 1 << otherReply << invalid << 0 << 0;
    QTest::newRow("another maker: no reply") << 1 << otherMaker << "No answer from device - Get File List" << 0 << 0;
    QTest::newRow("three bytes") << 1 << midiBytes({0xF0, 0x52, 0xF7}) << invalid << 0 << 0;
    QTest::newRow("a size no int holds") << 1 << entry(0x80000000u) << invalid << 0 << 0;
}

void TestMidiFileCommands::fileSize()
{
    QFETCH(int, fileSize);
    QFETCH(Message, reply);
    QFETCH(QString, result);
    QFETCH(int, byteSize);
    QFETCH(int, pageSize);
    Bench bench;
    if (fileSize >= 0)
        bench.files().addFile(QStringLiteral("X"), PedalFileSystem::pattern(fileSize));
    if (fileSize == -2)
        bench.files().silence(Command::FindFirst);
    if (!reply.empty())
        bench.files().answer(Command::FindFirst, reply);
    // No row expects -7, so the zeros found after a failure must have been written by the call.
    int bytes = -7;
    int pages = -7;
    QCOMPARE(bench.midi->getFileSize(QStringLiteral("X"), bytes, pages), result);
    QCOMPARE(bytes, byteSize);
    QCOMPARE(pages, pageSize);
}

// The last three columns describe what is left after the failure. Once the open has succeeded, a
// failed fetch or packet makes Midi close the file and delete it, so that no partial file stays
// behind. A refused or unanswered open must not lead to a delete, since the name may belong to a
// file that was there before. A close without an answer is not followed by a delete either.
void TestMidiFileCommands::writeFailures_data()
{
    addFaultColumns();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("filesUnchanged");
    QTest::addColumn<bool>("cleanUp");
    QTest::addColumn<bool>("leftOpen");
    const QString name = QStringLiteral("NEWEFFCT.ZD2");
    const QString refusedOpen =
        QStringLiteral("Error writing file %1: invalid file name or file already exists");
    const QString blockRefused = QStringLiteral("Error writing file NEWEFFCT.ZD2");
    const Message none;

    QTest::newRow("no reply to the write start")
        << "silence" << Command::WriteStart << 1 << none << name << timedOut << true << false << false;
    QTest::newRow("no reply to the open")
        << "silence" << Command::OpenWrite << 1 << none << name
        << "Writing file, setting file name: device response timed out" << true << false << false;
    QTest::newRow("open refused") << "refuse" << Command::OpenWrite << 1 << none << name
                                  << refusedOpen.arg(name) << true << false << false;
    QTest::newRow("the name exists") << "" << Command::OpenWrite << 1 << none << "EXISTING.ZD2"
                                     << refusedOpen.arg(QStringLiteral("EXISTING.ZD2")) << true << false
                                     << false;
    // One fetch precedes each packet, so the occurrence tells how far the transfer got: the second
    // fails with one block already sent, the third with two.
    QTest::newRow("no reply to the first fetch")
        << "silence" << Command::RequestResult << 1 << none << name << timedOut << true << true << false;
    QTest::newRow("second fetch refused")
        << "refuse" << Command::RequestResult << 2 << none << name << blockRefused << true << true << false;
    QTest::newRow("third fetch answers not found")
        << "answer" << Command::RequestResult << 3 << PedalFileSystem::status(0xFF, -6) << name
        << blockRefused << true << true << false;
    QTest::newRow("first packet refused") << "refuse" << Command::WriteData << 1 << none << name
                                          << "Write error: bad packet" << true << true << false;
    QTest::newRow("no reply to the last packet")
        << "silence" << Command::WriteData << 3 << none << name << timedOut << true << true << false;
    QTest::newRow("flash full") << "full" << Command::WriteData << 1 << none << name
                                << "Write error: bad packet" << true << true << false;
    // Neither the close nor the clean-up reaches it; the file it holds open never becomes one.
    QTest::newRow("pedal unplugged after the first fetch")
        << "disconnect" << Command::WriteData << 3 << none << name << timedOut << true << false << true;
    // Without an answer to the first close message the file stays open and does not show up among
    // the pedal's files. If just the second answer is missing, the file is complete and is kept,
    // although an error is returned.
    QTest::newRow("no reply to the close") << "silence" << Command::Close << 1 << none << name
                                           << "No answer from device - close File 1" << true << false << true;
    QTest::newRow("no reply to the close's second message")
        << "silence" << Command::CloseFinish << 1 << none << name << "No answer from device - close File 2"
        << false << false << false;
}

void TestMidiFileCommands::writeFailures()
{
    QFETCH(QString, fault);
    QFETCH(Command, command);
    QFETCH(int, occurrence);
    QFETCH(Message, reply);
    QFETCH(QString, name);
    QFETCH(QString, result);
    QFETCH(bool, filesUnchanged);
    QFETCH(bool, cleanUp);
    QFETCH(bool, leftOpen);
    Bench bench;
    bench.files().addFile(QStringLiteral("FLST_SEQ.ZT2"), PedalFileSystem::pattern(78, 1));
    bench.files().addFile(QStringLiteral("EXISTING.ZD2"), PedalFileSystem::pattern(700, 2));
    const QVector<File> before = bench.files().files();
    // The list of files is taken before the fault is set and serves as the state to return to. In
    // the row with the unplugged pedal, the count of 3 covers write start, open and first fetch,
    // so the first packet is already lost.
    bench.inject(fault, command, occurrence, reply);

    // Three blocks: 512, 512 and 1 bytes.
    QCOMPARE(bench.midi->writeFile(name, PedalFileSystem::pattern(2 * 512 + 1, 9)), result);
    // The else branch belongs to the row in which the close's second answer is lost: all 1025
    // bytes must be there.
    if (filesUnchanged)
        QCOMPARE(bench.files().files(), before);
    else
        QCOMPARE(bench.files().data(name), PedalFileSystem::pattern(2 * 512 + 1, 9));
    QCOMPARE(bench.files().openFile(), leftOpen ? name : QString());

    // The clean-up deletes the very name that was opened.
    const QVector<Message> deletes = bench.receivedMessages(Command::Delete);
    QCOMPARE(deletes.size(), cleanUp ? 1 : 0);
    if (cleanUp) {
        const Message opened = bench.receivedMessages(Command::OpenWrite).value(0);
        // The name begins at byte 6 of a delete and at byte 16 of an open, so both parts consist
        // of the name, 00 and F7 and can be compared directly.
        QCOMPARE(Message(deletes.at(0).begin() + 6, deletes.at(0).end()),
                 Message(opened.begin() + 16, opened.end()));
    }
}

// The fetches of a read come in pairs, the odd ones before a block request and the even ones to
// collect its data. Occurrence 1 thus fails before the first block, and 4 replaces the data of the
// second. One close is expected once the file was open, none if the read failed earlier or the
// pedal is gone.
void TestMidiFileCommands::readFailures_data()
{
    addFaultColumns();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("closes");
    const QString name = QStringLiteral("FILE.ZD2");
    const QString refused = QStringLiteral("Error reading file FILE.ZD2");
    const Message none;
    // A block of 7 bytes packed into 8, and one header byte more: the lone header refuses the block even
    // though the checksum matches the 7 bytes.
    Message lonelyHeader = PedalFileSystem::readData(0xFF, PedalFileSystem::pattern(7), 0);
    // The last six bytes, checksum and F7, are taken off and put back after the extra 00, so the
    // checksum 0 given above does not matter. The new one is correct for the seven bytes, which
    // leaves the length as the cause of the refusal.
    lonelyHeader.erase(lonelyHeader.end() - 6, lonelyHeader.end());
    lonelyHeader.push_back(0x00);
    const Message sum = PedalFileSystem::number(Midi::crc32(PedalFileSystem::pattern(7)));
    lonelyHeader.insert(lonelyHeader.end(), sum.begin(), sum.end());
    lonelyHeader.push_back(0xF7);
    const Message shortBlock = PedalFileSystem::readData(0xFF, PedalFileSystem::pattern(100),
                                                         Midi::crc32(PedalFileSystem::pattern(100)));
    Message tooShort = PedalFileSystem::readEnd(0xFF);
    tooShort.erase(tooShort.begin() + 7);

    QTest::newRow("not found") << "" << Command::FindFirst << 1 << none << "MISSING.ZD2"
                               << "File MISSING.ZD2 not found" << 0;
    QTest::newRow("no reply to the size request") << "silence" << Command::FindFirst << 1 << none << name
                                                  << "No answer from device - Get File List" << 0;
    QTest::newRow("no reply to the open")
        << "silence" << Command::OpenRead << 1 << none << name << timedOut << 0;
    QTest::newRow("open answers not found")
        << "answer" << Command::OpenRead << 1 << PedalFileSystem::status(0xFF, -6) << name
        << "File FILE.ZD2 not found" << 0;
    QTest::newRow("no reply to the first fetch")
        << "silence" << Command::RequestResult << 1 << none << name << timedOut << 1;
    QTest::newRow("first fetch refused")
        << "refuse" << Command::RequestResult << 1 << none << name << refused << 1;
    QTest::newRow("no reply to the block request")
        << "silence" << Command::ReadBlock << 2 << none << name << timedOut << 1;
    QTest::newRow("no reply with the data")
        << "silence" << Command::RequestResult << 2 << none << name << timedOut << 1;
    QTest::newRow("bad checksum") << "wrong checksum" << Command::RequestResult << 1 << none << name
                                  << "Checksum error" << 1;
    QTest::newRow("data reply of 16 bytes") << "answer" << Command::RequestResult << 2 << tooShort << name
                                            << "Invalid response while reading file FILE.ZD2" << 1;
    QTest::newRow("packed length 8 + 1")
        << "answer" << Command::RequestResult << 2 << lonelyHeader << name << "Checksum error" << 1;
    // The fourth fetch should bring the second block but reports the end of the file, so the total
    // falls short of the size that was asked for at the start.
    QTest::newRow("file ends after one block")
        << "answer" << Command::RequestResult << 4 << PedalFileSystem::readEnd(0xFF) << name
        << "Error reading file FILE.ZD2: the device sent 512 of 1025 bytes" << 1;
    // The checksum fits the 100 bytes, so the block is accepted and the reading goes on: 100 + 512
    // + 1 = 613 bytes. The comparison with the file's size at the end is what reveals the gap.
    QTest::newRow("a short block") << "answer" << Command::RequestResult << 2 << shortBlock << name
                                   << "Error reading file FILE.ZD2: the device sent 613 of 1025 bytes" << 1;
    // Six messages are answered: size request, open, fetch, block request, fetch and the fetch for
    // the second block. The next block request meets no pedal, and neither would a close, hence
    // the 0.
    QTest::newRow("pedal unplugged mid-transfer")
        << "disconnect" << Command::ReadBlock << 6 << none << name << timedOut << 0;
}

void TestMidiFileCommands::readFailures()
{
    QFETCH(QString, fault);
    QFETCH(Command, command);
    QFETCH(int, occurrence);
    QFETCH(Message, reply);
    QFETCH(QString, name);
    QFETCH(QString, result);
    QFETCH(int, closes);
    Bench bench;
    bench.files().addFile(QStringLiteral("FILE.ZD2"), PedalFileSystem::pattern(2 * 512 + 1, 4));
    const QVector<File> before = bench.files().files();
    bench.inject(fault, command, occurrence, reply);
    QByteArray data;
    QCOMPARE(bench.midi->readFile(name, data, -1), result);
    QCOMPARE(bench.files().files(), before);
    QCOMPARE(bench.received(Command::Close), closes);
    // A close cannot reach an unplugged pedal, so the file may still be open there and the check
    // is left to connected ones.
    if (!bench.pedal.isDisconnected())
        QCOMPARE(bench.files().openFile(), QString());
}

// Two things go wrong here, the checksum and then the close that tidies up after it. The caller
// gets the first, which is the cause, and the second goes to the log.
void TestMidiFileCommands::readFailureLogsAFailedClose()
{
    Bench bench;
    bench.files().addFile(QStringLiteral("FILE.ZD2"), PedalFileSystem::pattern(600));
    bench.pedal.setWrongChecksum(true);
    bench.files().silence(Command::Close);
    // Empties the log, so that the comparison below sees the lines of this read alone.
    m_log->take();
    QByteArray data;
    QCOMPARE(bench.midi->readFile(QStringLiteral("FILE.ZD2"), data, 0), QStringLiteral("Checksum error"));
    QCOMPARE(m_log->take(), QStringList{QStringLiteral("Error closing file after read failure: FILE.ZD2; No "
                                                       "answer from device - close File 1")});
}

// A program that died with a file open leaves the pedal holding it, refusing every open until a close
// frees it. A refused open is closed once and opened once more; a refusal after that is the result.
void TestMidiFileCommands::readFileLeftOpen_data()
{
    // The state before the read: a file left open for reading, one left open for writing, or none.
    // In the first two the pedal refuses the first open by itself, so a fault at occurrence 2 hits
    // the repeated one. A read that succeeds closes twice, once to free the pedal and once for its
    // own file; one that fails at the second open closes once.
    QTest::addColumn<QString>("leftOpen");
    addFaultColumns();
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("opens");
    QTest::addColumn<int>("closes");
    const Message none;
    const QString refusedTwice = QStringLiteral("Error reading file FILE.ZD2: the device refused to open it, "
                                                "also after closing the file it held open (status %1)");

    // Read to its end but not closed: read on from that handle, the file would come back empty.
    QTest::newRow("a read left at its end") << "read"
                                            << "" << Command::OpenRead << 0 << none << ok << 2 << 2;
    // The close keeps the partial file; it stays for the next reading to name.
    QTest::newRow("a write left open") << "write"
                                       << "" << Command::OpenRead << 0 << none << ok << 2 << 2;
    // A plain refusal carries the status -1, which the text must show; the next row answers -3 to
    // prove that the number is taken from the reply.
    QTest::newRow("refused again") << "read"
                                   << "refuse" << Command::OpenRead << 2 << none << refusedTwice.arg(-1) << 2
                                   << 1;
    QTest::newRow("refused again with another status")
        << "read"
        << "answer" << Command::OpenRead << 2 << PedalFileSystem::status(0xFF, -3) << refusedTwice.arg(-3)
        << 2 << 1;
    QTest::newRow("not found at the second open")
        << "read"
        << "answer" << Command::OpenRead << 2 << PedalFileSystem::status(0xFF, -6)
        << "File FILE.ZD2 not found" << 2 << 1;
    QTest::newRow("no reply to the second open")
        << "read"
        << "silence" << Command::OpenRead << 2 << none << timedOut << 2 << 1;
    // If the close that should free the pedal gets no answer, the open is not tried again and the
    // close's own error is returned.
    QTest::newRow("no reply to the close")
        << "read"
        << "silence" << Command::Close << 1 << none << "No answer from device - close File 1" << 1 << 1;
    // Only a refusal is opened again: the success status counts as an opened file, as any other reply.
    QTest::newRow("the success status")
        << ""
        << "answer" << Command::OpenRead << 1 << PedalFileSystem::status(0xFF, 0)
        << "Error reading file FILE.ZD2" << 1 << 1;
    QTest::newRow("a reply of another kind")
        << ""
        << "answer" << Command::OpenRead << 1 << toPedal({0x60, 0x04, 0x20, 0xF7})
        << "Error reading file FILE.ZD2" << 1 << 1;
}

void TestMidiFileCommands::readFileLeftOpen()
{
    QFETCH(QString, leftOpen);
    QFETCH(QString, fault);
    QFETCH(Command, command);
    QFETCH(int, occurrence);
    QFETCH(Message, reply);
    QFETCH(QString, result);
    QFETCH(int, opens);
    QFETCH(int, closes);
    const QString name = QStringLiteral("FILE.ZD2");
    const QByteArray file = PedalFileSystem::pattern(2 * 512 + 1, 4);

    // What a healthy pedal is sent for this file.
    Bench healthy;
    healthy.files().addFile(name, file);
    QByteArray data;
    QCOMPARE(healthy.midi->readFile(name, data, -1), ok);
    const QVector<Message> healthyLog = healthy.pedal.commandLog();

    Bench bench;
    bench.files().addFile(name, file);
    // The interrupted write belongs to another file than the one being read, so this row shows
    // that one file held open blocks the opening of others too.
    const QByteArray partial = PedalFileSystem::pattern(700, 6);
    if (leftOpen == QLatin1String("read"))
        bench.files().leaveOpenForRead(name, file.size());
    else if (leftOpen == QLatin1String("write"))
        bench.files().leaveOpenForWrite(QStringLiteral("CUT.ZD2"), partial);
    bench.inject(fault, command, occurrence, reply);
    // The read from the healthy pedal has filled this array, and readFile() would append to it.
    data.clear();
    QCOMPARE(bench.midi->readFile(name, data, -1), result);
    QCOMPARE(bench.received(Command::OpenRead), opens);
    QCOMPARE(bench.received(Command::Close), closes);
    if (result == ok) {
        QCOMPARE(data, file);
        // The size request, the refused open and the close, then all a healthy pedal is sent.
        const QVector<Message> expected = QVector<Message>{healthyLog.at(0), healthyLog.at(1),
                                                           toPedal({0x60, 0x21, 0x40, 0, 0, 0, 0, 0, 0xF7}),
                                                           toPedal({0x60, 0x09, 0x00, 0xF7})} +
                                          healthyLog.mid(1);
        QCOMPARE(bench.pedal.commandLog(), expected);
        QCOMPARE(bench.files().openFile(), QString());
    } else {
        QCOMPARE(data, QByteArray());
    }
    // When the second open fails there is no file to read from, so neither a fetch nor a block
    // request may follow.
    if (opens == 2 && result != ok)
        QCOMPARE(bench.received(Command::ReadBlock) + bench.received(Command::RequestResult), 0);
    // The close keeps the 700 bytes of the interrupted write under that file's own name. In the
    // other rows no such file exists and its data is empty.
    QCOMPARE(bench.files().data(QStringLiteral("CUT.ZD2")),
             leftOpen == QLatin1String("write") ? partial : QByteArray());
}

// The flag tells a caller that the file was missing, as opposed to other failures, without a look
// at the text. It is optional: the row without it passes a null pointer, and its notFound column
// is not compared.
void TestMidiFileCommands::deleteFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("withFlag");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("notFound");
    QTest::addColumn<QStringList>("left");
    const QStringList both = {QStringLiteral("A.ZD2"), QStringLiteral("B.ZD2")};
    QTest::newRow("deleted") << "A.ZD2"
                             << "" << true << ok << false << QStringList{QStringLiteral("B.ZD2")};
    QTest::newRow("missing") << "C.ZD2"
                             << "" << true << "File C.ZD2 not found" << true << both;
    QTest::newRow("missing, no flag") << "C.ZD2"
                                      << "" << false << "File C.ZD2 not found" << false << both;
    QTest::newRow("no reply") << "A.ZD2"
                              << "silence" << true << "Deleting file: no response from device" << false
                              << both;
    QTest::newRow("refused") << "A.ZD2"
                             << "refuse" << true << "Error deleting file A.ZD2" << false << both;
}

void TestMidiFileCommands::deleteFile()
{
    QFETCH(QString, name);
    QFETCH(QString, fault);
    QFETCH(bool, withFlag);
    QFETCH(QString, result);
    QFETCH(bool, notFound);
    QFETCH(QStringList, left);
    Bench bench;
    bench.files().addFile(QStringLiteral("A.ZD2"), "a");
    bench.files().addFile(QStringLiteral("B.ZD2"), "b");
    bench.inject(fault, Command::Delete, 1, {});
    // Starts as the opposite of what is expected, so the call has to set it in both directions: to
    // true for a missing file, to false otherwise.
    bool flag = !notFound;
    QCOMPARE(bench.midi->deleteFile(name, withFlag ? &flag : nullptr), result);
    if (withFlag)
        QCOMPARE(flag, notFound);
    QCOMPARE(bench.files().names(), left);
}

// A name needs 1 to 12 printable ASCII characters. The wildcards are refused although they are
// printable, since they can stand for other files, as the * in the list request stands for all.
void TestMidiFileCommands::namesThePedalCannotHold_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("13 bytes") << QStringLiteral("THIRTEEN_.ZD2");
    QTest::newRow("Latin-1 beyond ASCII") << QStringLiteral("CAF\u00C9.ZD2");
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u6548\u679C.ZD2");
    QTest::newRow("empty") << QString();
    QTest::newRow("wildcard *") << QStringLiteral("*");
    QTest::newRow("wildcard ?") << QStringLiteral("A?.ZD2");
    QTest::newRow("zero byte inside") << QStringLiteral("A") + QChar(0) + QStringLiteral("B.ZD2");
    QTest::newRow("control character") << QStringLiteral("A\tB.ZD2");
    QTest::newRow("DEL") << QStringLiteral("A\x7F.ZD2");
}

void TestMidiFileCommands::namesThePedalCannotHold()
{
    QFETCH(QString, name);
    Bench bench;
    // These two files carry the names that cutting would produce: THIRTEEN_.ZD is the 13-byte name
    // cut to 12, and A is the name cut at its zero byte. A command that shortened a name instead
    // of refusing it would reach one of them.
    bench.files().addFile(QStringLiteral("THIRTEEN_.ZD"), "cut name");
    bench.files().addFile(QStringLiteral("A"), "cut at the zero byte");
    const QVector<File> before = bench.files().files();
    // The expected text is taken from the check itself, so the commands have to return it
    // unchanged. The one demand on its wording is that it names the limit of 12.
    const QString refused = Midi::pedalFileNameError(name);
    QVERIFY(!refused.isEmpty());
    QVERIFY(refused.contains(QStringLiteral("12")));

    QCOMPARE(bench.midi->writeFile(name, "data"), refused);
    QByteArray data;
    QCOMPARE(bench.midi->readFile(name, data, 0), refused);
    QCOMPARE(bench.midi->deleteFile(name), refused);
    int bytes = 0;
    int pages = 0;
    QCOMPARE(bench.midi->getFileSize(name, bytes, pages), refused);
    QCOMPARE(bench.midi->getFileInfo(name).value(QStringLiteral("result")).toString(), refused);
    QTemporaryDir folder;
    QCOMPARE(bench.midi->downloadFile(name, QUrl::fromLocalFile(folder.path()).toString()), refused);
    // All six commands above refuse before their first message, so the pedal does not see the name
    // in any form.
    QVERIFY(bench.pedal.commandLog().isEmpty());
    QCOMPARE(bench.files().files(), before);
    QVERIFY(data.isEmpty());

    // Twelve printable characters are fine.
    QVERIFY(Midi::pedalFileNameError(QStringLiteral("~!#$%&()+,-.")).isEmpty());
    QVERIFY(Midi::pedalFileNameError(QStringLiteral("A B")).isEmpty());
}

void TestMidiFileCommands::pcMode()
{
    Bench bench;
    QCOMPARE(bench.midi->onPcMode(), ok);
    QVERIFY(bench.pedal.isPcMode());
    QCOMPARE(bench.midi->offPcMode(), ok);
    QVERIFY(!bench.pedal.isPcMode());
    // The outer brackets keep the commas between the braces from being taken as further arguments
    // of the macro.
    QCOMPARE(bench.pedal.commandLog(), (QVector<Message>{toPedal({0x52, 0xF7}), toPedal({0x53, 0xF7})}));
    // Any reply will do; none is a time-out. (A message queued before the request would be dropped; this
    // one comes while the reply is awaited.)
    bench.pedal.sendUnsolicited(midiBytes({0xC0, 0x01}), bench.clock.now() + 1);
    bench.pedal.setNoReply(true);
    // The first call takes the unsolicited C0 01 for its reply, although the pedal itself answers
    // nothing. The second finds no message left and times out.
    QCOMPARE(bench.midi->onPcMode(), ok);
    QCOMPARE(bench.midi->onPcMode(), timedOut);
    QCOMPARE(bench.midi->offPcMode(), timedOut);
}

// The work column is the result of what was done in PC mode, handed to finishPcMode() when the
// mode is to end. A failure of the work is returned in preference to one of switching off, and the
// latter is logged in both cases, so it is not lost behind the first.
void TestMidiFileCommands::finishPcMode_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("log");
    const QStringList offFailed = {QStringLiteral("offPcMode error: Device response timed out")};
    QTest::newRow("all well") << ok << true << ok << QStringList();
    QTest::newRow("only PC mode off fails") << ok << false << timedOut << offFailed;
    QTest::newRow("the work failed") << "Checksum error" << true << "Checksum error" << QStringList();
    QTest::newRow("both failed: the first wins")
        << "Checksum error" << false << "Checksum error" << offFailed;
}

void TestMidiFileCommands::finishPcMode()
{
    QFETCH(QString, work);
    QFETCH(bool, answers);
    QFETCH(QString, result);
    QFETCH(QStringList, log);
    Bench bench;
    bench.pedal.setNoReply(!answers);
    m_log->take();
    QCOMPARE(bench.midi->finishPcMode(work), result);
    QCOMPARE(m_log->take(), log);
    // The request to leave PC mode goes out after failed work as well; otherwise the pedal would
    // be left in that mode.
    QCOMPARE(bench.pedal.commandLog(), QVector<Message>{toPedal({0x53, 0xF7})});
}

void TestMidiFileCommands::requestsCarryTheCurrentModelsId()
{
    Bench bench;
    bench.files().addFile(QStringLiteral("A.ZD2"), "a");
    // An MS-50G chosen in the program while a G1 Four is connected: the G1 Four does not answer.
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::MS_50G);
    QCOMPARE(bench.midi->getFileList().value(QStringLiteral("result")).toString(),
             QStringLiteral("No answer Get File List"));
    QCOMPARE(bench.midi->deleteFile(QStringLiteral("A.ZD2")),
             QStringLiteral("Deleting file: no response from device"));
    // The id comes from the model selected in the program, not from the pedal that is connected:
    // 88 is 0x58, where the G1 Four has 0x6E.
    QCOMPARE(bench.pedal.commandLog(),
             (QVector<Message>{midiBytes({0xF0, 0x52, 0x00, 88, 0x60, 0x25, 0x00, 0x00, 0x2A, 0x00, 0xF7}),
                               withName(midiBytes({0xF0, 0x52, 0x00, 88, 0x60, 0x24}), "A.ZD2")}));
    QCOMPARE(bench.files().names(), QStringList{QStringLiteral("A.ZD2")});

    // A model number without a record: nothing goes out with a made-up id.
    bench.pedal.clearCommandLog();
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::MS_200D_Plus);
    const QString noRecord = QStringLiteral("No device record for model number 22");
    // Without a record there is no id for byte 3, so the five commands return this text before
    // they send anything, which the empty log confirms.
    QCOMPARE(bench.midi->writeFile(QStringLiteral("B.ZD2"), "b"), noRecord);
    QCOMPARE(bench.midi->getFileList().value(QStringLiteral("result")).toString(), noRecord);
    QCOMPARE(bench.midi->getFsUsage().value(QStringLiteral("result")).toString(), noRecord);
    QCOMPARE(bench.midi->onPcMode(), noRecord);
    QCOMPARE(bench.midi->closeFile(), noRecord);
    QVERIFY(bench.pedal.commandLog().isEmpty());
}

void TestMidiFileCommands::libraryUnavailable()
{
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    const QString text =
        QStringLiteral("MidiInAlsa::initialize: error creating ALSA sequencer client object.");
    // The ports are made with this text as their error, and openPorts() is not called. The three
    // queries hand the text on word for word instead of reporting a missing answer.
    Midi midi(system.createUnavailablePorts(text), &clock);
    QCOMPARE(midi.getFileList().value(QStringLiteral("result")).toString(), text);
    QCOMPARE(midi.getFsUsage().value(QStringLiteral("result")).toString(), text);
    int bytes = 0;
    int pages = 0;
    QCOMPARE(midi.getFileSize(QStringLiteral("A"), bytes, pages), text);
    // The others find out by their wait.
    QCOMPARE(midi.writeFile(QStringLiteral("A"), "a"), timedOut);
    QCOMPARE(midi.deleteFile(QStringLiteral("A")), QStringLiteral("Deleting file: no response from device"));
}

void TestMidiFileCommands::downloadFile()
{
    Bench bench;
    const QByteArray file = PedalFileSystem::pattern(1300, 5);
    bench.files().addFile(QStringLiteral("FLST_SEQ.ZT2"), file);
    QTemporaryDir temporary;
    // A folder whose URL carries an escaped blank.
    const QString folder = temporary.path() + QStringLiteral("/pedal files");
    QVERIFY(QDir().mkpath(folder));
    // FullyEncoded turns the blank into %20, and the check after it makes sure that the test
    // really covers an escaped URL; the default form would leave the blank as it is.
    const QString url = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
    QVERIFY(url.contains(QStringLiteral("%20")));
    QFile stale(folder + QStringLiteral("/FLST_SEQ.ZT2"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // The old local file is longer than the 1300 bytes to come, so anything of it that survived
    // the download would show in the comparison.
    stale.write(QByteArray(5000, 'x'));
    stale.close();

    QCOMPARE(bench.midi->downloadFile(QStringLiteral("FLST_SEQ.ZT2"), url), ok);
    QFile copy(folder + QStringLiteral("/FLST_SEQ.ZT2"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), file);
    copy.close();

    // The pedal still holds the file open from a program that died after reading it to its end.
    bench.files().leaveOpenForRead(QStringLiteral("FLST_SEQ.ZT2"), file.size());
    // The first copy is removed, so the file found afterwards must come from the second download.
    QVERIFY(QFile::remove(copy.fileName()));
    QCOMPARE(bench.midi->downloadFile(QStringLiteral("FLST_SEQ.ZT2"), url), ok);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), file);

    // A pedal file that is not there leaves no local file.
    QCOMPARE(bench.midi->downloadFile(QStringLiteral("NONE.ZD2"), url),
             QStringLiteral("File NONE.ZD2 not found"));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/NONE.ZD2")));

    // A folder that is not there: the failure is reported, not passed over.
    const QString gone = QUrl::fromLocalFile(temporary.path() + QStringLiteral("/gone")).toString();
    // The start of the text is enough here, since the rest carries the temporary path and the
    // system's own message.
    const QString result = bench.midi->downloadFile(QStringLiteral("FLST_SEQ.ZT2"), gone);
    QVERIFY2(result.startsWith(QStringLiteral("Error writing local file ")), qPrintable(result));
}

// With the small file an error can only appear when the buffer is flushed, so those rows check
// that a late failure is noticed. The large file fails during the write itself, with 20000 of its
// 40000 bytes allowed.
void TestMidiFileCommands::failedDownloadWritesKeepTheOldCopy_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("limit"); // the size past which a file cannot grow

    // A file below 16 KiB only fills the local file's buffer; a larger one is written at once.
    QTest::newRow("small file, nothing can be written") << 1300 << qint64(0);
    QTest::newRow("small file, the disk fills part way") << 1300 << qint64(512);
    QTest::newRow("large file, the disk fills part way") << 40000 << qint64(20000);
}

void TestMidiFileCommands::failedDownloadWritesKeepTheOldCopy()
{
    QFETCH(int, size);
    QFETCH(qint64, limit);

    Bench bench;
    bench.files().addFile(QStringLiteral("FLST_SEQ.ZT2"), PedalFileSystem::pattern(size, 5));
    QTemporaryDir folder;
    const QString local = folder.filePath(QStringLiteral("FLST_SEQ.ZT2"));
    const QByteArray old("an earlier copy\n");
    QFile earlier(local);
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write(old) == old.size());
    earlier.close();

    const QString url = QUrl::fromLocalFile(folder.path()).toString();
    // The earlier copy is written before the limit is applied, as it would fail under it too when
    // the limit is 0. EFBIG is the system's error for a file that would grow past its allowed
    // size.
    const QString result = FileSizeLimitedRun::run(
        limit, [&bench, &url] { return bench.midi->downloadFile(QStringLiteral("FLST_SEQ.ZT2"), url); });
    QCOMPARE(result, QStringLiteral("Error writing local file %1: %2").arg(local, qt_error_string(EFBIG)));
    // Hidden files are listed as well, so a half-written temporary file left beside the copy would
    // be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"FLST_SEQ.ZT2"}));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), old);
}

// The first five rows have a path in the name, which could place the copy outside the chosen
// folder or in one below it; a backslash is refused like a slash. The last three have a folder
// that is not the URL of a local one. Their %1 is filled in by the test, because the temporary
// path is known only when it runs.
void TestMidiFileCommands::downloadFileRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("result");
    const QString leaves = QStringLiteral("The file name %1 would leave the chosen folder");
    QTest::newRow("parent folder") << ".."
                                   << "inner" << leaves.arg(QStringLiteral(".."));
    QTest::newRow("up and over") << "../X.ZD2"
                                 << "inner" << leaves.arg(QStringLiteral("../X.ZD2"));
    QTest::newRow("sub-folder") << "A/X.ZD2"
                                << "inner" << leaves.arg(QStringLiteral("A/X.ZD2"));
    QTest::newRow("absolute") << "/X.ZD2"
                              << "inner" << leaves.arg(QStringLiteral("/X.ZD2"));
    QTest::newRow("backslash") << "..\\X.ZD2"
                               << "inner" << leaves.arg(QStringLiteral("..\\X.ZD2"));
    QTest::newRow("plain path, not a URL") << "X.ZD2"
                                           << "path"
                                           << "Not a local folder: %1";
    QTest::newRow("web URL") << "X.ZD2"
                             << "http://kelvara.example/files"
                             << "Not a local folder: %1";
    QTest::newRow("no folder") << "X.ZD2"
                               << ""
                               << "Not a local folder: %1";
}

void TestMidiFileCommands::downloadFileRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, result);
    Bench bench;
    bench.files().addFile(QStringLiteral("X.ZD2"), "x");
    QTemporaryDir temporary;
    QVERIFY(QDir().mkpath(temporary.path() + QStringLiteral("/inner")));
    // For "inner" the folder becomes a file URL, for "path" the same folder as a plain path; other
    // texts are used as they stand.
    if (folder == QLatin1String("inner"))
        folder = QUrl::fromLocalFile(temporary.path() + QStringLiteral("/inner")).toString();
    else if (folder == QLatin1String("path"))
        folder = temporary.path() + QStringLiteral("/inner");
    // The texts about names are already complete, so arg() is applied only where a %1 is left to
    // fill.
    QCOMPARE(bench.midi->downloadFile(name, folder),
             result.contains(QStringLiteral("%1")) ? result.arg(folder) : result);
    // The refusal comes before the transfer: no message is sent, and nothing is created in the
    // chosen folder or beside it, where a name with .. would have led.
    QVERIFY(bench.pedal.commandLog().isEmpty());
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("inner")});
    QVERIFY(QDir(temporary.path() + QStringLiteral("/inner")).isEmpty());
}

// No display is needed: this main creates a QCoreApplication, the object whose names
// initTestCase() sets.
QTEST_GUILESS_MAIN(TestMidiFileCommands)
#include "tst_midifilecommands.moc"
