/*
 * Turns the bytes of an effect list into sections of records and back. The parser walks the file
 * one record at a time, with a flag for whether a section is open, and stops at the first fault,
 * so the sections read until then stay in the result beside the error. Composing writes the same
 * layout from the same structs, so a test can parse what it composed and compare the two with ==.
 */
#include "support/FlstSeqFile.h"

#include <QDebug>

namespace FlstSeqFile {
namespace {
constexpr int recordBytes = 26;

// The index is little-endian in bytes 19 to 22, so the loop starts at the highest byte: 01 02 00
// 00 gives 0x201. The cast to quint8 keeps a byte of 0x80 or more from being sign-extended over
// the others.
quint32 readIndex(const QByteArray &record)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(record.at(19 + i));
    return value;
}

QString textUpToZero(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

bool allZero(const QByteArray &bytes)
{
    return bytes.count('\0') == bytes.size();
}

// Byte 3 and the bytes from 5 on stay zero, as parse demands of a marker. The text must have at
// least three characters.
QByteArray markerRecord(const char *text, int group)
{
    QByteArray record(recordBytes, '\0');
    record[0] = text[0];
    record[1] = text[1];
    record[2] = text[2];
    record[4] = char(group);
    return record;
}
} // namespace

Parsed parse(const QByteArray &bytes)
{
    Parsed parsed;
    parsed.size = bytes.size();
    if (bytes.isEmpty() || bytes.size() % recordBytes != 0) {
        parsed.error = QStringLiteral("size %1 is not a whole number of records").arg(bytes.size());
        return parsed;
    }
    bool open = false;
    int end = 0;
    for (int at = 0; at < bytes.size(); at += recordBytes) {
        const QByteArray record = bytes.mid(at, recordBytes);
        const int number = at / recordBytes;
        const QByteArray head = record.left(3);
        // Markers are told by their first three bytes alone, so a record whose name begins with
        // either text is read as a marker.
        if (head == ">>>" || head == "<<<") {
            if (record.at(3) != 0 || !allZero(record.mid(5))) {
                parsed.error = QStringLiteral("marker %1 has stray bytes").arg(number);
                return parsed;
            }
            const int group = quint8(record.at(4));
            if (head == ">>>") {
                if (open) {
                    parsed.error = QStringLiteral("section opened twice at record %1").arg(number);
                    return parsed;
                }
                open = true;
                parsed.sections.append(Section{group, {}});
            } else {
                if (!open || parsed.sections.last().group != group) {
                    parsed.error = QStringLiteral("section closed wrongly at record %1").arg(number);
                    return parsed;
                }
                open = false;
                end = at + recordBytes;
            }
            continue;
        }
        // Zero records may stand between or after sections but not within one. A file of zero
        // records alone parses without error and has no sections.
        if (allZero(record)) {
            if (open) {
                parsed.error = QStringLiteral("empty record inside a section at record %1").arg(number);
                return parsed;
            }
            continue;
        }
        if (!open) {
            parsed.error = QStringLiteral("record %1 outside every section").arg(number);
            return parsed;
        }
        if (record.at(12) != 0 || record.at(17) != 0 || record.at(18) != 1 || !allZero(record.mid(23))) {
            parsed.error = QStringLiteral("record %1 breaks the layout").arg(number);
            return parsed;
        }
        parsed.sections.last().records.append(
            Record{textUpToZero(record.left(12)), textUpToZero(record.mid(13, 5)), readIndex(record)});
    }
    if (open) {
        parsed.error = QStringLiteral("last section not closed");
        return parsed;
    }
    if (!allZero(bytes.mid(end))) {
        parsed.error = QStringLiteral("bytes after the last section are not zero");
        return parsed;
    }
    return parsed;
}

// A longer name is cut at 12 bytes and a longer version at 4, so bytes 12 and 17 stay zero as
// parse requires.
QByteArray rawRecord(const Record &record)
{
    QByteArray bytes(recordBytes, '\0');
    const QByteArray name = record.name.toLatin1();
    for (int i = 0; i < name.size() && i < 12; ++i)
        bytes[i] = name.at(i);
    const QByteArray version = record.version.toLatin1();
    for (int i = 0; i < version.size() && i < 4; ++i)
        bytes[13 + i] = version.at(i);
    bytes[18] = 1;
    for (int i = 0; i < 4; ++i)
        bytes[19 + i] = char((record.index >> (8 * i)) & 0xFF);
    return bytes;
}

// The size is a minimum: sections that need more are not cut. One section with one record takes 78
// bytes; a size of 104 adds one zero record, while 100 would leave a length that parse rejects, as
// it is no multiple of 26.
QByteArray compose(const QVector<Section> &sections, int size)
{
    QByteArray bytes;
    for (const Section &section : sections) {
        bytes.append(markerRecord(">>>", section.group));
        for (const Record &record : section.records)
            bytes.append(rawRecord(record));
        bytes.append(markerRecord("<<<", section.group));
    }
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

Section service(const QString &bypassName)
{
    return Section{0, {Record{bypassName, QString(), 0}}};
}

} // namespace FlstSeqFile

QDebug operator<<(QDebug debug, const FlstSeqFile::Record &record)
{
    // The saver restores the stream's settings, or the hex base would carry over to whatever is
    // printed next.
    QDebugStateSaver saver(debug);
    debug.nospace() << record.name << '/' << record.version << "/0x" << Qt::hex << record.index;
    return debug;
}

QDebug operator<<(QDebug debug, const FlstSeqFile::Section &section)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "group " << section.group << ' ' << section.records;
    return debug;
}
