/*
 * Converts numbers, binary data and text between their plain form and the seven-bit bytes that
 * MIDI allows inside a message, and computes the checksum of plain bytes. encode7Bit() packs
 * through encode7BitGroup(), and decode7Bit() reverses it. The encoders replace what their output
 * held, but input they refuse leaves it untouched, so an old buffer keeps its old bytes.
 */
#include "device/Midi.h"

#include <algorithm>
#include <array>

// The encodings and the checksum that the commands share, and the texts of messages for the log.

namespace {
const std::array<quint32, 256> &crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            t[i] = c;
        }
        return t;
    }();
    return table;
}
} // namespace

// The low seven bits go first: 300 gives 2C 02.
void Midi::encodeUint14(Message &out, quint32 value)
{
    if (value > 0x3FFF)
        return;
    out = {static_cast<unsigned char>(value & 0x7F), static_cast<unsigned char>(value >> 7)};
}

// The least significant seven bits go first and the fifth byte carries the top four bits, so 512
// becomes 00 04 00 00 00.
void Midi::encodeUint32(Message &out, quint32 value)
{
    out.clear();
    for (int shift = 0; shift < 28; shift += 7)
        out.push_back(static_cast<unsigned char>((value >> shift) & 0x7F));
    out.push_back(static_cast<unsigned char>(value >> 28));
}

quint32 Midi::decodeUint32(const Message &bytes)
{
    // A wrong length and an encoded zero both give 0, so callers must pass exactly five bytes.
    if (bytes.size() != 5)
        return 0;
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= quint32(bytes[std::size_t(i)] & 0x7F) << (7 * i);
    return value | (quint32(bytes[4]) << 28);
}

// The header collects the top bits, bit 6 for the first byte: 81 02 packs to 40 01 02.
void Midi::encode7BitGroup(const QByteArray &group, QByteArray &out)
{
    if (group.size() > 7)
        return;
    out.clear();
    char header = 0;
    QByteArray data;
    for (int k = 0; k < group.size(); ++k) {
        const auto byte = static_cast<unsigned char>(group.at(k));
        if (byte & 0x80)
            header = char(header | (1 << (6 - k)));
        data.append(char(byte & 0x7F));
    }
    out.append(header);
    out.append(data);
}

void Midi::encode7Bit(const Message &in, Message &out)
{
    if (in.empty())
        return;
    // The output is cleared before the input is read, so the two must be different objects.
    out.clear();
    QByteArray packed;
    for (std::size_t start = 0; start < in.size(); start += 7) {
        const std::size_t length = std::min<std::size_t>(7, in.size() - start);
        encode7BitGroup(QByteArray(reinterpret_cast<const char *>(in.data() + start), int(length)), packed);
        out.insert(out.end(), packed.cbegin(), packed.cend());
    }
}

void Midi::decode7Bit(const Message &in, Message &out)
{
    if (in.empty())
        return;
    out.clear();
    for (std::size_t start = 0; start < in.size(); start += 8) {
        const unsigned char header = in[start];
        const std::size_t end = std::min<std::size_t>(start + 8, in.size());
        // A header with no data after it adds nothing.
        for (std::size_t i = start + 1; i < end; ++i) {
            const int k = int(i - start - 1);
            const bool topBit = header & (1 << (6 - k));
            out.push_back(static_cast<unsigned char>(in[i] | (topBit ? 0x80 : 0x00)));
        }
    }
}

quint32 Midi::crc32(const QByteArray &data)
{
    const std::array<quint32, 256> &table = crcTable();
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data)
        crc = (crc >> 8) ^ table[(crc ^ static_cast<unsigned char>(c)) & 0xFF];
    // There is no final inversion, so the value is the complement of zlib's crc32; empty data
    // gives FFFFFFFF.
    return crc;
}

bool Midi::versionLessThan(const QString &a, const QString &b)
{
    bool aIsNumber = false;
    bool bIsNumber = false;
    const qlonglong left = QString(a).remove(QLatin1Char('.')).toLongLong(&aIsNumber, 10);
    const qlonglong right = QString(b).remove(QLatin1Char('.')).toLongLong(&bIsNumber, 10);
    // Text that is not a number once its dots are gone makes the answer false.
    return aIsNumber && bIsNumber && left < right;
}

QString Midi::messageToText(const Message &message)
{
    QString text;
    for (const unsigned char byte : message)
        text += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0'));
    return text;
}

QString Midi::bytesToHex(const Message &message)
{
    return messageToText(message).trimmed();
}

QString Midi::bytesToText(const Message &message, int pos, int len)
{
    // A range that runs past the end gives an empty string; a zero byte inside the range ends the
    // text early.
    if (pos < 0 || len <= 0 || std::size_t(pos) + std::size_t(len) > message.size())
        return QString();
    QString text;
    for (int i = pos; i < pos + len && message[std::size_t(i)] != 0; ++i)
        text.append(QChar::fromLatin1(char(message[std::size_t(i)])));
    return text;
}
