/*
 * Talks to the simulated pedal in raw file messages and checks its replies, the files it holds
 * afterwards and its fault switches. Small helpers build requests from the message templates, and
 * one function sends a request and collects the replies. Opening a file or reading a block is a
 * two-step exchange: the command is acknowledged, then a separate result request fetches the
 * outcome. The pedal keeps one open file and one pending result between messages, so the order of
 * requests within a test matters.
 */
#include "support/MidiBytes.h"
#include "support/PedalFileSystem.h"
#include "support/SimulatedPedal.h"
#include "device/DeviceDefs.h"
#include "device/Midi.h"

#include <QTest>

using Message = DeviceDefs::MidiMessage;
using Command = PedalFileSystem::Command;
using File = PedalFileSystem::File;
Q_DECLARE_METATYPE(PedalFileSystem::File)
Q_DECLARE_METATYPE(QVector<PedalFileSystem::File>)

namespace {
// The tests address both the G1_Four and the B1X_Four with this id, and their replies carry it
// too.
constexpr quint8 id = 110;

// Takes replies until none is left, so an empty result means the pedal stayed silent, and no reply
// can be mistaken for the answer to the next request.
QVector<Message> converse(SimulatedPedal &pedal, const Message &request)
{
    pedal.receive(request, 0);
    QVector<Message> replies;
    Message reply;
    while (pedal.takeReply(0, reply))
        replies.append(reply);
    return replies;
}

// Works on a copy, because the templates are shared and hold no usable model id of their own.
Message addressed(const Message &templ)
{
    Message message = templ;
    message[DeviceDefs::modelIdByte] = id;
    return message;
}

// The name ends with a zero byte before the closing F7: "A" adds 41 00 F7, and an empty name adds
// only 00 F7.
Message named(const Message &head, const QByteArray &name)
{
    Message message = addressed(head);
    message.insert(message.end(), name.begin(), name.end());
    message.push_back(0x00);
    message.push_back(0xF7);
    return message;
}

// A write packet as the program builds it, with `length` and `checksum` as given.
Message packet(const QByteArray &block, quint32 length, quint32 checksum)
{
    Message message = addressed(DeviceDefs::sysexWriteFileData);
    // Numbers take five bytes, since a SysEx data byte carries 7 bits and a 32-bit value does not
    // fit in four. Length and checksum come from the caller, so a test can make either one
    // disagree with the block.
    const Message lengthBytes = PedalFileSystem::number(length);
    message.insert(message.end(), lengthBytes.begin(), lengthBytes.end());
    Message packed;
    // Packing adds one byte for every 7 data bytes or part of them: a block of 100 bytes becomes
    // 115.
    Midi::encode7Bit(Message(block.begin(), block.end()), packed);
    message.insert(message.end(), packed.begin(), packed.end());
    const Message sum = PedalFileSystem::number(checksum);
    message.insert(message.end(), sum.begin(), sum.end());
    message.push_back(0x00);
    message.push_back(0xF7);
    return message;
}

// The checksum covers the plain block, not its packed form.
Message goodPacket(const QByteArray &block)
{
    return packet(block, quint32(block.size()), Midi::crc32(block));
}

const Message statusOk = addressed(DeviceDefs::sysexStatusOk);
const Message statusError = addressed(DeviceDefs::sysexStatusError);
const Message statusNotFound = addressed(DeviceDefs::sysexStatusNotFound);
// Asks for the pending result of the previous command. What comes back depends on that command, so
// a skipped or extra fetch shifts the rest of an exchange.
const Message fetch = addressed(DeviceDefs::sysexRequestResult);
} // namespace

// The simulated pedal's flash file system answers the file commands byte for byte, refuses what a pedal
// refuses, and its fault switches catch the command they name or stop the write they name.
class TestPedalFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void repliesByteForByte();
    void readDataAndEnd();
    void onlySecondGenerationPedalsInNormalMode();
    void refusedWrites_data();
    void refusedWrites();
    void truncatedCommandsChangeNothing();
    void faultsCatchTheNamedOccurrence();
    void writeStoppedHalfway_data();
    void writeStoppedHalfway();
    void pagesAndCapacity();
};

// Expected replies are first put together by hand and compared with the helpers of
// PedalFileSystem. Only then can the helpers stand in as expected values without the simulation
// merely agreeing with itself.
void TestPedalFileSystem::repliesByteForByte()
{
    SimulatedPedal pedal(DeviceManager::G1_Four);
    QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexFileListFirst)), QVector<Message>{statusNotFound});
    // An empty file system reports the same total and free size, 2000 pages of 4090 bytes or
    // 8180000 bytes.
    QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexGetFsUsage)),
             QVector<Message>{PedalFileSystem::usageReply(id, 2000 * 4090, 2000 * 4090)});
    // Usage: the template with the total at bytes 11 to 15 and the free size at 16 to 20.
    Message usage = addressed(DeviceDefs::sysexFsUsageReply);
    const Message total = PedalFileSystem::number(2000 * 4090);
    std::copy(total.begin(), total.end(), usage.begin() + 11);
    std::copy(total.begin(), total.end(), usage.begin() + 16);
    QCOMPARE(PedalFileSystem::usageReply(id, 2000 * 4090, 2000 * 4090), usage);

    // The longest name allowed, 12 bytes, and a size of 17 bits, which needs more than two 7-bit
    // bytes.
    pedal.fileSystem().addFile(QStringLiteral("FLST_SEQ.ZT2"), PedalFileSystem::pattern(0x12345));
    pedal.fileSystem().addFile(QStringLiteral("A"), "a");
    // The layout is 7 header bytes, the name from byte 15, the size in bytes 30 to 34 and F7 at
    // byte 35. Everything else stays zero, including byte 27, which ends a 12-byte name.
    Message entry(36, 0x00);
    const Message head = midiBytes({0xF0, 0x52, 0x00, id, 0x60, 0x04, 0x25});
    std::copy(head.begin(), head.end(), entry.begin());
    const QByteArray name("FLST_SEQ.ZT2");
    std::copy(name.begin(), name.end(), entry.begin() + 15);
    const Message size = PedalFileSystem::number(0x12345);
    std::copy(size.begin(), size.end(), entry.begin() + 30);
    entry[35] = 0xF7;
    QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexFileListFirst)), QVector<Message>{entry});
    QCOMPARE(Midi::bytesToText(entry, 15, 12), QStringLiteral("FLST_SEQ.ZT2"));
    const QVector<Message> next = converse(pedal, addressed(DeviceDefs::sysexFileListNext));
    // The flag tells a first entry from a following one: byte 6 is 25 for the first and 26 for the
    // next.
    QCOMPARE(next, QVector<Message>{PedalFileSystem::directoryEntry(id, false, QStringLiteral("A"), 1)});
    QCOMPARE(int(next.at(0).at(6)), 0x26);
    // The listing keeps its position between requests, and running past the last file gives the
    // same answer as a missing name.
    QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexFileListNext)), QVector<Message>{statusNotFound});
    // The information request is the list request with a name in place of "*".
    QCOMPARE(converse(pedal, named(DeviceDefs::sysexGetFileInfo, "A")),
             QVector<Message>{PedalFileSystem::directoryEntry(id, true, QStringLiteral("A"), 1)});
    QCOMPARE(converse(pedal, named(DeviceDefs::sysexGetFileInfo, "B")), QVector<Message>{statusNotFound});

    QCOMPARE(converse(pedal, named(DeviceDefs::sysexDeleteFile, "B")), QVector<Message>{statusNotFound});
    QCOMPARE(converse(pedal, named(DeviceDefs::sysexDeleteFile, "A")), QVector<Message>{statusOk});
    QCOMPARE(pedal.fileSystem().names(), QStringList{QStringLiteral("FLST_SEQ.ZT2")});
    // Nothing open: the result request is refused.
    QCOMPARE(converse(pedal, fetch), QVector<Message>{statusError});
}

void TestPedalFileSystem::readDataAndEnd()
{
    SimulatedPedal pedal(DeviceManager::B1X_Four);
    // 515 bytes make one full block of 512 and a rest of 3, so both block sizes and the end of the
    // file are reached.
    const QByteArray file = PedalFileSystem::pattern(512 + 3);
    pedal.fileSystem().addFile(QStringLiteral("F.ZD2"), file);
    QCOMPARE(converse(pedal, named(DeviceDefs::sysexOpenFileRead, "F.ZD2")),
             QVector<Message>{addressed(DeviceDefs::sysexOpenFileReply)});
    QCOMPARE(pedal.fileSystem().openFile(), QStringLiteral("F.ZD2"));
    // Opening leaves a status of its own to be fetched before the first block is requested.
    QCOMPARE(converse(pedal, fetch), QVector<Message>{statusOk});
    QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexReadFileBlock)), QVector<Message>{statusOk});
    const QVector<Message> full = converse(pedal, fetch);
    QCOMPARE(full.size(), 1);
    // 7 header bytes, 4 bytes whose template is 00 00 04 00, 512 + 74 packed, 5 checksum, F7.
    QCOMPARE(int(full.at(0).size()), 7 + 4 + 512 + 74 + 5 + 1);
    const Message readReply = addressed(DeviceDefs::sysexReadFileReply);
    QCOMPARE(Message(full.at(0).begin(), full.at(0).begin() + 11),
             Message(readReply.begin(), readReply.begin() + 11));
    // The five bytes before the closing F7 are the checksum of the unpacked data.
    QCOMPARE(Message(full.at(0).end() - 6, full.at(0).end() - 1),
             PedalFileSystem::number(Midi::crc32(file.left(512))));
    // After the data the pending answer is the status 0 again.
    QCOMPARE(converse(pedal, fetch), QVector<Message>{statusOk});
    // The acknowledgement is not checked again, but the request must be sent, as it is what moves
    // the read on to the next block.
    converse(pedal, addressed(DeviceDefs::sysexReadFileBlock));
    QCOMPARE(converse(pedal, fetch),
             QVector<Message>{PedalFileSystem::readData(id, file.mid(512), Midi::crc32(file.mid(512)))});
    // With all 515 bytes read, a further request is still acknowledged, and only the fetch reports
    // the end.
    converse(pedal, addressed(DeviceDefs::sysexReadFileBlock));
    QCOMPARE(converse(pedal, fetch), QVector<Message>{addressed(DeviceDefs::sysexReadFileEnd)});

    // The checksum fault spoils what the pedal sends.
    pedal.setWrongChecksum(true);
    // Closing and opening again puts the read back at the start, so the spoiled reply holds the
    // first 512 bytes once more.
    QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexCloseFile)), QVector<Message>{statusOk});
    converse(pedal, named(DeviceDefs::sysexOpenFileRead, "F.ZD2"));
    converse(pedal, fetch);
    converse(pedal, addressed(DeviceDefs::sysexReadFileBlock));
    const QVector<Message> spoiled = converse(pedal, fetch);
    // The fault flips the lowest bit of the checksum and is expected in the reply only, which
    // makes the receiver's check fail.
    QCOMPARE(Message(spoiled.at(0).end() - 6, spoiled.at(0).end() - 1),
             PedalFileSystem::number(Midi::crc32(file.left(512)) ^ 1u));
}

void TestPedalFileSystem::onlySecondGenerationPedalsInNormalMode()
{
    SimulatedPedal first(DeviceManager::MS_50G);
    first.fileSystem().addFile(QStringLiteral("A"), "a");
    Message list = DeviceDefs::sysexFileListFirst;
    // The first-generation pedal is addressed by its own id, so its silence comes from lacking a
    // file system and not from a message meant for another model.
    list[3] = 88;
    QCOMPARE(converse(first, list), QVector<Message>());

    SimulatedPedal update(DeviceManager::G3n, SimulatedPedal::Mode::Update);
    update.fileSystem().addFile(QStringLiteral("A"), "a");
    QCOMPARE(converse(update, named(DeviceDefs::sysexDeleteFile, "A")), QVector<Message>());
    // Silence alone would not show that the command was ignored; the file also has to be there
    // still.
    QCOMPARE(update.fileSystem().names(), QStringList{QStringLiteral("A")});
}

// In each row one thing is wrong. Where opens is false the name is refused and no data is sent;
// otherwise the file opens and the packet has to be refused.
void TestPedalFileSystem::refusedWrites_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<Message>("data");
    QTest::addColumn<bool>("opens");
    const QByteArray block = PedalFileSystem::pattern(100);
    QTest::newRow("name exists") << QByteArray("OLD.ZD2") << Message() << false;
    // One byte over the limit of 12.
    QTest::newRow("13-byte name") << QByteArray("THIRTEEN_.ZD2") << Message() << false;
    QTest::newRow("empty name") << QByteArray() << Message() << false;
    QTest::newRow("wildcard") << QByteArray("*") << Message() << false;
    // C9 is above 7F and so cannot be a data byte inside a SysEx message.
    QTest::newRow("byte outside ASCII") << QByteArray("CAF\xC9.ZD2") << Message() << false;
    QTest::newRow("bad checksum") << QByteArray("NEW.ZD2") << packet(block, 100, Midi::crc32(block) ^ 4u)
                                  << true;
    // The checksum fits the 100 bytes really sent, so only the length of 101 can cause the
    // refusal. The next row does the same with 99.
    QTest::newRow("length says more")
        << QByteArray("NEW.ZD2") << packet(block, 101, Midi::crc32(block)) << true;
    QTest::newRow("length says less")
        << QByteArray("NEW.ZD2") << packet(block, 99, Midi::crc32(block)) << true;
    const QByteArray big = PedalFileSystem::pattern(513);
    // Length and checksum are both right here, which leaves the limit of 512 bytes per packet as
    // the only reason to refuse.
    QTest::newRow("513 bytes in one packet") << QByteArray("NEW.ZD2") << goodPacket(big) << true;
}

void TestPedalFileSystem::refusedWrites()
{
    QFETCH(QByteArray, name);
    QFETCH(Message, data);
    QFETCH(bool, opens);
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.fileSystem().addFile(QStringLiteral("OLD.ZD2"), "old");
    const QVector<File> before = pedal.fileSystem().files();
    QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexWriteFileStart)), QVector<Message>{statusOk});
    QCOMPARE(converse(pedal, named(DeviceDefs::sysexOpenFileWrite, name)),
             QVector<Message>{opens ? addressed(DeviceDefs::sysexOpenFileReply) : statusError});
    if (opens) {
        QCOMPARE(converse(pedal, fetch), QVector<Message>{statusOk});
        // A refused packet does not close the file, which is why the open and the delete that
        // follow are refused as well.
        QCOMPARE(converse(pedal, data), QVector<Message>{statusError});
        // A second file cannot be opened meanwhile.
        QCOMPARE(converse(pedal, named(DeviceDefs::sysexOpenFileWrite, "OTHER")),
                 QVector<Message>{statusError});
        QCOMPARE(converse(pedal, named(DeviceDefs::sysexDeleteFile, name)), QVector<Message>{statusError});
        converse(pedal, addressed(DeviceDefs::sysexCloseFile));
        // Nothing from the refused packet may have been kept.
        QCOMPARE(pedal.fileSystem().data(QString::fromLatin1(name)), QByteArray());
        // Clears away what the closed write may have left under the new name, so that one
        // comparison with the earlier list serves all rows.
        converse(pedal, named(DeviceDefs::sysexDeleteFile, name));
    }
    QCOMPARE(pedal.fileSystem().files(), before);
    QCOMPARE(pedal.fileSystem().openFile(), QString());
}

void TestPedalFileSystem::truncatedCommandsChangeNothing()
{
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.fileSystem().addFile(QStringLiteral("OLD.ZD2"), "old");
    const QVector<File> before = pedal.fileSystem().files();
    // Covers commands with a name, with data and with neither. No file is open at any point, so
    // each cut message meets the same state.
    const QVector<Message> commands = {
        named(DeviceDefs::sysexOpenFileWrite, "NEW"),  named(DeviceDefs::sysexOpenFileRead, "OLD.ZD2"),
        named(DeviceDefs::sysexDeleteFile, "OLD.ZD2"), named(DeviceDefs::sysexGetFileInfo, "OLD.ZD2"),
        addressed(DeviceDefs::sysexReadFileBlock),     goodPacket(PedalFileSystem::pattern(20)),
        addressed(DeviceDefs::sysexGetFsUsage),        addressed(DeviceDefs::sysexCloseFile),
    };
    // Every command cut short and closed with F7: refused, ignored or a name not found, never half done.
    for (const Message &command : commands) {
        // Lengths run from 1, which gives F0 F7, to two below the full size. One more byte plus
        // the added F7 would be the complete command again. For a named command the longest cut
        // lacks just the zero byte after the name.
        for (std::size_t length = 1; length + 1 < command.size(); ++length) {
            Message cut(command.begin(), command.begin() + long(length));
            cut.push_back(0xF7);
            // A pedal that answers nothing passes too, since the loop then has no reply to check.
            for (const Message &reply : converse(pedal, cut))
                QVERIFY(reply == statusError || reply == statusNotFound);
            QCOMPARE(pedal.fileSystem().files(), before);
            QCOMPARE(pedal.fileSystem().openFile(), QString());
        }
    }
}

void TestPedalFileSystem::faultsCatchTheNamedOccurrence()
{
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.fileSystem().addFile(QStringLiteral("A"), "a");
    // Occurrences are counted per command from this call on, whatever their outcome. The delete of
    // B finds no file but counts as the first, so the delete of A is the second and is lost; the
    // third works again.
    pedal.fileSystem().silence(Command::Delete, 2);
    // An information request is caught under FindFirst because it is a list request with a name.
    // The FF in the given answer is replaced by the pedal's own id.
    pedal.fileSystem().answer(Command::FindFirst, midiBytes({0xF0, 0x52, 0x00, 0xFF, 0x60, 0x7E, 0xF7}));
    QCOMPARE(converse(pedal, named(DeviceDefs::sysexGetFileInfo, "A")),
             QVector<Message>{midiBytes({0xF0, 0x52, 0x00, id, 0x60, 0x7E, 0xF7})});
    QCOMPARE(converse(pedal, named(DeviceDefs::sysexDeleteFile, "B")), QVector<Message>{statusNotFound});
    // The second delete is lost: no answer and the file stays.
    QCOMPARE(converse(pedal, named(DeviceDefs::sysexDeleteFile, "A")), QVector<Message>());
    QVERIFY(pedal.fileSystem().contains(QStringLiteral("A")));
    QCOMPARE(converse(pedal, named(DeviceDefs::sysexDeleteFile, "A")), QVector<Message>{statusOk});
    pedal.fileSystem().refuse(Command::Usage);
    QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexGetFsUsage)), QVector<Message>{statusError});

    // The second usage request is lost, and the pedal falls silent until it is unmuted.
    pedal.fileSystem().addFile(QStringLiteral("B"), "b");
    // The usage request refused just before does not count: the next one is still answered and the
    // one after it is lost.
    pedal.fileSystem().mute(Command::Usage, 2);
    const Message usage = addressed(DeviceDefs::sysexGetFsUsage);
    QCOMPARE(converse(pedal, usage).size(), 1);
    QCOMPARE(converse(pedal, usage), QVector<Message>());
    // A muted pedal does not carry out commands either, so B has to survive this delete.
    QCOMPARE(converse(pedal, named(DeviceDefs::sysexDeleteFile, "B")), QVector<Message>());
    QCOMPARE(converse(pedal, DeviceDefs::sysexIdentityRequest), QVector<Message>());
    QVERIFY(pedal.fileSystem().contains(QStringLiteral("B")));
    pedal.setNoReply(false);
    // The mute was used up by its second request, so usage is answered again once the pedal
    // replies.
    QCOMPARE(converse(pedal, usage).size(), 1);
}

void TestPedalFileSystem::writeStoppedHalfway_data()
{
    QTest::addColumn<bool>("unplugged");
    QTest::newRow("the cable pulled") << true;
    QTest::newRow("the pedal falls silent") << false;
}

// Writes two files in the same way, with a fault set for the second one only. Both kinds of stop
// must keep the 1024 bytes that arrived; they differ in whether the file is still open and whether
// the pedal can answer again.
void TestPedalFileSystem::writeStoppedHalfway()
{
    QFETCH(bool, unplugged);
    SimulatedPedal pedal(DeviceManager::G1_Four);
    PedalFileSystem &fs = pedal.fileSystem();
    // Another file's write passes; the second block of NEW.ZD2 brings its 1024 bytes.
    if (unplugged)
        fs.cutWrite(QStringLiteral("NEW.ZD2"), 1024);
    else
        fs.muteWrite(QStringLiteral("NEW.ZD2"), 1024);
    const QByteArray data = PedalFileSystem::pattern(2000);
    for (const QByteArray &name : {QByteArray("OTHER.ZD2"), QByteArray("NEW.ZD2")}) {
        QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexWriteFileStart)), QVector<Message>{statusOk});
        QCOMPARE(converse(pedal, named(DeviceDefs::sysexOpenFileWrite, name)),
                 QVector<Message>{addressed(DeviceDefs::sysexOpenFileReply)});
        // Sends the blocks at 0 and 512 and stops there, although data holds 2000 bytes. A file is
        // therefore expected to hold exactly data.left(1024).
        for (int at = 0; at < 1024; at += 512) {
            QCOMPARE(converse(pedal, fetch), QVector<Message>{statusOk});
            // The block that reaches the limit is stored but not answered, so the sender cannot
            // tell from the silence whether it arrived.
            const bool stops = name == "NEW.ZD2" && at == 512;
            QCOMPARE(converse(pedal, goodPacket(data.mid(at, 512))).size(), stops ? 0 : 1);
        }
        // Only one file can be open at a time, so the first has to be closed before NEW.ZD2 can be
        // opened.
        if (name == "OTHER.ZD2")
            QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexCloseFile)), QVector<Message>{statusOk});
    }
    // Nothing more is answered.
    QCOMPARE(converse(pedal, DeviceDefs::sysexIdentityRequest), QVector<Message>());
    QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexCloseFile)), QVector<Message>());
    // Both cases look alike to the sender; only this state tells a pulled cable from a silent
    // pedal.
    QCOMPARE(pedal.isDisconnected(), unplugged);
    if (unplugged) {
        // What arrived stays as the file.
        QCOMPARE(fs.openFile(), QString());
        QCOMPARE(fs.data(QStringLiteral("NEW.ZD2")), data.left(1024));
    } else {
        // Answering again, the pedal still holds the file open with what arrived; the close keeps it.
        QCOMPARE(fs.openFile(), QStringLiteral("NEW.ZD2"));
        pedal.setNoReply(false);
        QCOMPARE(converse(pedal, addressed(DeviceDefs::sysexCloseFile)), QVector<Message>{statusOk});
        QCOMPARE(fs.data(QStringLiteral("NEW.ZD2")), data.left(1024));
    }
    // The fault is tied to a name, so the file written earlier is complete and untouched.
    QCOMPARE(fs.data(QStringLiteral("OTHER.ZD2")), data.left(1024));
}

void TestPedalFileSystem::pagesAndCapacity()
{
    PedalFileSystem files;
    // A file takes whole pages of 4090 bytes, so 4091 bytes already need two, while an empty file
    // needs none.
    QCOMPARE(PedalFileSystem::pagesOf(0), 0);
    QCOMPARE(PedalFileSystem::pagesOf(4090), 1);
    QCOMPARE(PedalFileSystem::pagesOf(4090 + 1), 2);
    files.setCapacity(10 * 4090 + 100);
    files.addFile(QStringLiteral("A"), PedalFileSystem::pattern(4090 + 1));
    files.addFile(QStringLiteral("B"), QByteArray());
    QCOMPARE(files.usedPages(), 2);
    // Free space is the capacity less the used pages, not less the file sizes: 41000 - 2 * 4090 =
    // 32820. The 100 bytes beyond the tenth page still count.
    QCOMPARE(files.freeBytes(), quint32(8 * 4090 + 100));

    // A write that would not fit is refused at the packet that overflows.
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.fileSystem().setCapacity(4090);
    // Opened without the start message that the other write tests send first; the simulated pedal
    // does not insist on it.
    converse(pedal, named(DeviceDefs::sysexOpenFileWrite, "BIG"));
    // Seven blocks make 3584 bytes and fit in the single page. The eighth would bring 4096, 6
    // bytes too many.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(int(converse(pedal, goodPacket(PedalFileSystem::pattern(512, i))).at(0).at(5)), 0x04);
    QCOMPARE(converse(pedal, goodPacket(PedalFileSystem::pattern(512))), QVector<Message>{statusError});
    converse(pedal, addressed(DeviceDefs::sysexCloseFile));
    // The packet that overflows is refused as a whole, and the seven blocks before it stay in the
    // file.
    QCOMPARE(pedal.fileSystem().data(QStringLiteral("BIG")).size(), 7 * 512);
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPedalFileSystem)
#include "tst_pedalfilesystem.moc"
