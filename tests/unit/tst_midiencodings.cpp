/*
 * Checks the static Midi functions for number encoding, seven-bit packing, checksum, version
 * order, port pairing and text conversion, and a few message templates, without any pedal or port.
 * A _data slot fills a table; Qt Test runs it before the slot of the same name, which then runs
 * once per row and fetches the columns by name. Many output arguments start out filled with a
 * marker, so a comparison shows whether a function replaced the contents or left them alone.
 */
#include "device/DeviceDefs.h"
#include "device/Midi.h"
#include "support/MidiBytes.h"

#include <QTest>

using Message = Midi::Message;

namespace {
// qstrlen counts up to the terminating zero and leaves it out, so "ABC" gives three bytes.
Message latin1(const char *text)
{
    return Message(text, text + qstrlen(text));
}

// The step of 37 mixes bytes with and without the top bit: 0x81, 0xA6, 0xCB, 0xF0, then 0x115 cut
// to 0x15 by the cast. As 37 is odd, no value repeats within 256 bytes, so a lost or swapped byte
// shows up.
Message counting(int n)
{
    Message m;
    for (int i = 0; i < n; ++i)
        m.push_back(static_cast<unsigned char>(0x81 + i * 37));
    return m;
}

// Put into an output before the call under test. Finding it unchanged means the function did not
// write; finding it in front of the result would mean the function appended.
const Message untouched = midiBytes({0xAA, 0xBB});
} // namespace

// The pedal's number and data encodings, its checksum, the port pairing rule and the text helpers:
// pure functions, checked against the protocol's own examples and at their boundaries.
class TestMidiEncodings : public QObject
{
    Q_OBJECT

private slots:
    void encodeUint14_data();
    void encodeUint14();
    void uint32RoundTrip_data();
    void uint32RoundTrip();
    void decodeUint32OfWrongLength_data();
    void decodeUint32OfWrongLength();
    void sevenBitPacking_data();
    void sevenBitPacking();
    void sevenBitPackingRoundTrip();
    void decode7BitOfTruncatedInput_data();
    void decode7BitOfTruncatedInput();
    void encode7BitGroup_data();
    void encode7BitGroup();
    void crc32_data();
    void crc32();
    void versionLessThan_data();
    void versionLessThan();
    void pairPorts_data();
    void pairPorts();
    void isZoomIdentityReply_data();
    void isZoomIdentityReply();
    void messageTexts();
    void bytesToText_data();
    void bytesToText();
    void templatesAreAddressedAtByteThree();
};

// Two 7-bit bytes, low part first. 2048 has no bits in its low seven and 2048 >> 7 is 16, hence 00
// 10. Fourteen bits end at 16383, and the rows above that expect no write at all instead of a
// value cut to fit.
void TestMidiEncodings::encodeUint14_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<Message>("expected");
    QTest::newRow("0") << 0u << midiBytes({0x00, 0x00});
    QTest::newRow("2048") << 2048u << midiBytes({0x00, 0x10});
    QTest::newRow("127 fills the low byte") << 127u << midiBytes({0x7F, 0x00});
    QTest::newRow("128 carries") << 128u << midiBytes({0x00, 0x01});
    QTest::newRow("16383 = 0x3FFF, the largest") << 16383u << midiBytes({0x7F, 0x7F});
    QTest::newRow("16384 leaves the output as it was") << 16384u << untouched;
    QTest::newRow("0xFFFFFFFF leaves the output as it was") << 0xFFFFFFFFu << untouched;
}

void TestMidiEncodings::encodeUint14()
{
    QFETCH(quint32, value);
    QFETCH(Message, expected);
    Message out = untouched;
    Midi::encodeUint14(out, value);
    QCOMPARE(out, expected);
}

// Five 7-bit groups, lowest first. 0x12345678 gives 0x78, then 0x2C, 0x51 and 0x11 after shifts by
// 7, 14 and 21, and the top four bits give 0x01. Four groups hold 28 bits, so the fifth byte is at
// most 0x0F, as the negative numbers show, which travel in two's complement.
void TestMidiEncodings::uint32RoundTrip_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<Message>("encoded");
    QTest::newRow("0x12345678") << 0x12345678u << midiBytes({0x78, 0x2C, 0x51, 0x11, 0x01});
    QTest::newRow("-6, file not found") << 0xFFFFFFFAu << midiBytes({0x7A, 0x7F, 0x7F, 0x7F, 0x0F});
    QTest::newRow("-1, error") << 0xFFFFFFFFu << midiBytes({0x7F, 0x7F, 0x7F, 0x7F, 0x0F});
    QTest::newRow("0") << 0u << midiBytes({0x00, 0x00, 0x00, 0x00, 0x00});
    QTest::newRow("2^28 - 1, four full groups")
        << (1u << 28) - 1 << midiBytes({0x7F, 0x7F, 0x7F, 0x7F, 0x00});
    QTest::newRow("2^28, the fifth byte") << (1u << 28) << midiBytes({0x00, 0x00, 0x00, 0x00, 0x01});
    QTest::newRow("512, a block length") << 512u << midiBytes({0x00, 0x04, 0x00, 0x00, 0x00});
}

void TestMidiEncodings::uint32RoundTrip()
{
    QFETCH(quint32, value);
    QFETCH(Message, encoded);
    Message out = untouched;
    Midi::encodeUint32(out, value);
    QCOMPARE(out, encoded);
    QCOMPARE(Midi::decodeUint32(encoded), value);
}

// A length other than five gives 0, which is also what five zero bytes decode to. A caller that
// must tell the two apart has to check the length itself.
void TestMidiEncodings::decodeUint32OfWrongLength_data()
{
    QTest::addColumn<Message>("input");
    QTest::newRow("empty") << Message();
    QTest::newRow("four bytes") << midiBytes({0x78, 0x2C, 0x51, 0x11});
    QTest::newRow("six bytes") << midiBytes({0x78, 0x2C, 0x51, 0x11, 0x01, 0x00});
}

void TestMidiEncodings::decodeUint32OfWrongLength()
{
    QFETCH(Message, input);
    QCOMPARE(Midi::decodeUint32(input), 0u);
}

// A header byte precedes up to seven data bytes and holds their top bits, the first byte's in bit
// 6. For F0 80 41 FF 00 7F 10 the top bits are 1101000, so the header is 0x68. The eighth byte,
// C3, opens a second group with header 0x40.
void TestMidiEncodings::sevenBitPacking_data()
{
    QTest::addColumn<Message>("data");
    QTest::addColumn<Message>("packed");
    QTest::newRow("the protocol's example")
        << midiBytes({0xF0, 0x80, 0x41, 0xFF, 0x00, 0x7F, 0x10, 0xC3})
        << midiBytes({0x68, 0x70, 0x00, 0x41, 0x7F, 0x00, 0x7F, 0x10, 0x40, 0x43});
    QTest::newRow("one byte with its top bit") << midiBytes({0x80}) << midiBytes({0x40, 0x00});
    QTest::newRow("seventh byte's top bit is header bit 0")
        << midiBytes({0, 0, 0, 0, 0, 0, 0xFF}) << midiBytes({0x01, 0, 0, 0, 0, 0, 0, 0x7F});
}

void TestMidiEncodings::sevenBitPacking()
{
    QFETCH(Message, data);
    QFETCH(Message, packed);
    Message out = untouched;
    Midi::encode7Bit(data, out);
    QCOMPARE(out, packed);
    Message back = untouched;
    Midi::decode7Bit(packed, back);
    QCOMPARE(back, data);
}

void TestMidiEncodings::sevenBitPackingRoundTrip()
{
    // n data bytes take n + ceil(n / 7) bytes packed.
    for (int n : {1, 6, 7, 8, 13, 14, 15, 512}) {
        // The lengths lie on both sides of the seven-byte group edge. For 512 bytes the packed
        // size is 512 + 518 / 7 = 586.
        const Message data = counting(n);
        Message packed;
        Midi::encode7Bit(data, packed);
        QCOMPARE(int(packed.size()), n + (n + 6) / 7);
        for (unsigned char b : packed)
            QVERIFY2(b < 0x80, "packed bytes are 7-bit");
        Message back;
        Midi::decode7Bit(packed, back);
        QCOMPARE(back, data);
    }
    // Empty input is a case of its own: neither direction clears the output, so a buffer that is
    // used again keeps its old contents.
    Message out = untouched;
    Midi::encode7Bit(Message(), out);
    QCOMPARE(out, untouched);
    Midi::decode7Bit(Message(), out);
    QCOMPARE(out, untouched);
}

// A short last group yields the bytes that are there: 0x60 has bits 6 and 5 set, so 01 02 become
// 81 82. A lone header adds nothing but does clear the output, unlike empty input.
void TestMidiEncodings::decode7BitOfTruncatedInput_data()
{
    QTest::addColumn<Message>("packed");
    QTest::addColumn<Message>("data");
    QTest::newRow("9 bytes: a full group and a lone header")
        << midiBytes({0x7F, 1, 2, 3, 4, 5, 6, 7, 0x40})
        << midiBytes({0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87});
    QTest::newRow("a header alone") << midiBytes({0x7F}) << Message();
    QTest::newRow("a group cut after two data bytes")
        << midiBytes({0x60, 0x01, 0x02}) << midiBytes({0x81, 0x82});
}

void TestMidiEncodings::decode7BitOfTruncatedInput()
{
    QFETCH(Message, packed);
    QFETCH(Message, data);
    Message out = untouched;
    Midi::decode7Bit(packed, out);
    QCOMPARE(out, data);
}

// One header serves at most seven bytes, so eight are refused without a write, while an empty
// group still produces its header. The expected bytes hold a zero right after 0x41, so their
// length has to be given, or the array would end there.
void TestMidiEncodings::encode7BitGroup_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty group: a lone header") << QByteArray() << QByteArray(1, '\0');
    QTest::newRow("seven bytes") << QByteArray("\x80\x01\x02\x03\x04\x05\x86", 7)
                                 << QByteArray("\x41\x00\x01\x02\x03\x04\x05\x06", 8);
    QTest::newRow("eight bytes leave the output untouched") << QByteArray(8, '\x01') << QByteArray("keep");
}

void TestMidiEncodings::encode7BitGroup()
{
    QFETCH(QByteArray, group);
    QFETCH(QByteArray, expected);
    QByteArray out("keep");
    Midi::encode7BitGroup(group, out);
    QCOMPARE(out, expected);
}

// The checksum is not inverted at the end, so no data gives 0xFFFFFFFF. The sent column is its
// five-byte form, low group first: 0x340BC6D9 & 0x7F is 0x59. An empty sent column skips that
// comparison.
void TestMidiEncodings::crc32_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint32>("crc");
    QTest::addColumn<Message>("sent");
    QTest::newRow("empty") << QByteArray() << 0xFFFFFFFFu << midiBytes({0x7F, 0x7F, 0x7F, 0x7F, 0x0F});
    QTest::newRow("check string") << QByteArray("123456789") << 0x340BC6D9u
                                  << midiBytes({0x59, 0x0D, 0x2F, 0x20, 0x03});
    QTest::newRow("abc") << QByteArray("abc") << 0xCADBBE3Du << midiBytes({0x3D, 0x7C, 0x6E, 0x56, 0x0C});
    // JAMCRC is the complement of the common CRC-32 (CBF43926h for the check string).
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << ~0xD202EF8Du << Message();
}

void TestMidiEncodings::crc32()
{
    QFETCH(QByteArray, data);
    QFETCH(quint32, crc);
    QFETCH(Message, sent);
    QCOMPARE(Midi::crc32(data), crc);
    if (!sent.empty()) {
        Message out;
        Midi::encodeUint32(out, crc);
        QCOMPARE(out, sent);
    }
}

// The dots are dropped and the rest is read as one number, so 2.0 becomes 20 and 1.0.1 becomes
// 101. If either side is not a number the answer is false, also for an empty a, which as 0 would
// count as less.
void TestMidiEncodings::versionLessThan_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("less");
    QTest::newRow("1.00 < 1.10") << "1.00"
                                 << "1.10" << true;
    QTest::newRow("digits compare as whole numbers: 20 < 110") << "2.0"
                                                               << "1.10" << true;
    QTest::newRow("equal") << "1.00"
                           << "1.00" << false;
    QTest::newRow("greater") << "1.10"
                             << "1.00" << false;
    QTest::newRow("empty a") << ""
                             << "1.00" << false;
    QTest::newRow("empty b") << "1.00"
                             << "" << false;
    QTest::newRow("a not a number") << "v1.00"
                                    << "1.10" << false;
    QTest::newRow("b not a number") << "1.00"
                                    << "1.x" << false;
    QTest::newRow("several dots") << "1.0.1"
                                  << "1.1.0" << true;
}

void TestMidiEncodings::versionLessThan()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, less);
    QCOMPARE(Midi::versionLessThan(a, b), less);
}

// A pair holds the input's index, then the output's. In the row on port order, inputs 0 and 2 and
// outputs 1 and 2 are ZOOM ports, which gives {0, 1} and {2, 2}; the other ports still count in
// the numbering.
void TestMidiEncodings::pairPorts_data()
{
    using Pairs = QVector<Midi::PortPair>;
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<Pairs>("pairs");
    QTest::newRow("one pedal") << QStringList{"ZOOM G Series"} << QStringList{"ZOOM G Series"}
                               << Pairs{{0, 0}};
    QTest::newRow("name with a model after ZOOM")
        << QStringList{"Midi Through", "ZOOM MS Series:ZOOM MS Series MIDI 1 24:0"}
        << QStringList{"Midi Through", "ZOOM MS Series:ZOOM MS Series MIDI 1 24:0"} << Pairs{{1, 1}};
    QTest::newRow("ZOOM further on does not count")
        << QStringList{"USB ZOOM"} << QStringList{"USB ZOOM"} << Pairs{};
    QTest::newRow("lower case does not count") << QStringList{"Zoom G1"} << QStringList{"zoom G1"} << Pairs{};
    QTest::newRow("two inputs, one output: the second input is passed over")
        << QStringList{"ZOOM A", "ZOOM B"} << QStringList{"ZOOM A"} << Pairs{{0, 0}};
    QTest::newRow("input without a ZOOM output")
        << QStringList{"ZOOM A"} << QStringList{"Midi Through"} << Pairs{};
    QTest::newRow("pairs form in port order")
        << QStringList{"ZOOM A", "Other", "ZOOM B"} << QStringList{"Other", "ZOOM A", "ZOOM B", "Other"}
        << Pairs{{0, 1}, {2, 2}};
    QTest::newRow("each output once") << QStringList{"ZOOM A", "ZOOM B", "ZOOM C"}
                                      << QStringList{"ZOOM A", "ZOOM B"} << Pairs{{0, 0}, {1, 1}};
    QTest::newRow("no ports") << QStringList{} << QStringList{} << Pairs{};
}

void TestMidiEncodings::pairPorts()
{
    using Pairs = QVector<Midi::PortPair>;
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, outputs);
    QFETCH(Pairs, pairs);
    QCOMPARE(Midi::pairPorts(inputs, outputs), pairs);
}

// The first six bytes decide, up to the maker's 0x52, and what follows may be absent. 06 02 marks
// an identity reply, 06 01 the request.
void TestMidiEncodings::isZoomIdentityReply_data()
{
    QTest::addColumn<Message>("reply");
    QTest::addColumn<bool>("valid");
    QTest::newRow("standard reply") << midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 0x6E, 0x00, 0x0C, 0x00,
                                                  '1', '.', '0', '0', 0xF7})
                                    << true;
    QTest::newRow("six bytes are enough") << midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52}) << true;
    QTest::newRow("five bytes") << midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x02}) << false;
    QTest::newRow("empty") << Message() << false;
    QTest::newRow("another maker") << midiBytes(
                                          {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x41, 0x6E, 0x00, 0x0C, 0x00, 0xF7})
                                   << false;
    QTest::newRow("identity request, not reply") << midiBytes({0xF0, 0x7E, 0x00, 0x06, 0x01, 0x52}) << false;
}

void TestMidiEncodings::isZoomIdentityReply()
{
    QFETCH(Message, reply);
    QFETCH(bool, valid);
    QCOMPARE(Midi::isZoomIdentityReply(reply, DeviceDefs::sysexIdentityReply), valid);
}

// The two texts differ in the blank after the last byte: messageToText keeps it, bytesToHex does
// not.
void TestMidiEncodings::messageTexts()
{
    const Message request = DeviceDefs::sysexIdentityRequest;
    QCOMPARE(Midi::messageToText(request), QStringLiteral("f0 7e 00 06 01 f7 "));
    QCOMPARE(Midi::bytesToHex(request), QStringLiteral("f0 7e 00 06 01 f7"));
    QCOMPARE(Midi::messageToText(Message()), QString());
    QCOMPARE(Midi::bytesToHex(Message()), QString());
}

// A range that is not wholly inside the message gives an empty text, not a shorter one: in ABC,
// position 1 with length 3 would need index 3. With the largest int as length, position + length
// passes the int range, so that sum cannot serve as the check.
void TestMidiEncodings::bytesToText_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("len");
    QTest::addColumn<QString>("text");
    Message name = midiBytes({0xF0, 0x52});
    const Message flst = latin1("FLST_SEQ.ZT2");
    name.insert(name.end(), flst.begin(), flst.end());
    name.push_back(0xF7);
    QTest::newRow("a full 12-byte name") << name << 2 << 12 << "FLST_SEQ.ZT2";
    QTest::newRow("ends at the first zero")
        << midiBytes({'D', 'L', 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0}) << 0 << 12 << "DLY";
    QTest::newRow("range ends exactly at the end") << latin1("ABC") << 1 << 2 << "BC";
    QTest::newRow("range one past the end") << latin1("ABC") << 1 << 3 << "";
    QTest::newRow("negative pos") << latin1("ABC") << -1 << 2 << "";
    QTest::newRow("negative len") << latin1("ABC") << 0 << -1 << "";
    QTest::newRow("zero len") << latin1("ABC") << 0 << 0 << "";
    QTest::newRow("huge len does not overflow")
        << latin1("ABC") << 1 << std::numeric_limits<int>::max() << "";
    // The byte becomes the character of the same code, U+00E9; read as UTF-8, a lone E9 would be
    // no character.
    QTest::newRow("Latin-1 byte") << midiBytes({0xE9}) << 0 << 1 << QString(QChar(0xE9));
}

void TestMidiEncodings::bytesToText()
{
    QFETCH(Message, message);
    QFETCH(int, pos);
    QFETCH(int, len);
    QFETCH(QString, text);
    QCOMPARE(Midi::bytesToText(message, pos, len), text);
}

void TestMidiEncodings::templatesAreAddressedAtByteThree()
{
    // Every vendor template that starts a message carries the model id at byte 3.
    const QVector<const Message *> vendor = {
        &DeviceDefs::sysexAck,           &DeviceDefs::sysexModeRequest,    &DeviceDefs::sysexModeReply,
        &DeviceDefs::sysexEraseFlash,    &DeviceDefs::sysexExitUpdateMode, &DeviceDefs::sysexDeleteFile,
        &DeviceDefs::sysexReadFileBlock, &DeviceDefs::sysexPcModeOn,       &DeviceDefs::sysexPatchDataHeader,
    };
    for (const Message *m : vendor) {
        QCOMPARE(int(m->at(0)), 0xF0);
        QCOMPARE(int(m->at(1)), 0x52);
        QCOMPARE(int(m->at(2)), 0x00);
    }
    // The status number takes bytes 6 to 10 as five 7-bit groups and decodes to 0xFFFFFFFA, that
    // is -6.
    QCOMPARE(int(DeviceDefs::sysexStatusNotFound.size()), 12);
    QCOMPARE(Midi::decodeUint32(Message(DeviceDefs::sysexStatusNotFound.begin() + 6,
                                        DeviceDefs::sysexStatusNotFound.begin() + 11)),
             quint32(-6));
    // The sums below are the bytes in front of the name plus the ten of the name, which is padded
    // with blanks.
    QCOMPARE(int(DeviceDefs::patchEffectSlotEmpty.size()), 18);
    QCOMPARE(int(DeviceDefs::patchNameMs.size()), 3 + 10);
    QCOMPARE(int(DeviceDefs::patchNameOther.size()), 11 + 10);
    QCOMPARE(Midi::bytesToText(DeviceDefs::patchNameMs, 3, 10), QStringLiteral("Temp KVA  "));
}

// The class is declared in this source file, so moc's output for it has to be included after it;
// without that the class would lack the meta-object through which Qt Test finds the slots.
QTEST_GUILESS_MAIN(TestMidiEncodings)
#include "tst_midiencodings.moc"
