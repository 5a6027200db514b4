#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The pedal's effect list file FLST_SEQ.ZT2 as the tests see it, read and composed by code of the tests'
// own (not the program's builder): 26-byte records, ">>>"/"<<<" sections with the group in byte 4, a
// service section first, zero bytes after the last section.
namespace FlstSeqFile {

struct Record
{
    QString name;
    QString version;
    quint32 index = 0;
    bool operator==(const Record &other) const
    {
        return name == other.name && version == other.version && index == other.index;
    }
};

struct Section
{
    int group = 0;
    QVector<Record> records;
    bool operator==(const Section &other) const { return group == other.group && records == other.records; }
};

struct Parsed
{
    // Empty when the bytes are a well-formed list; else what is wrong with them.
    QString error;
    int size = 0;
    // Every section in file order, the service section first.
    QVector<Section> sections;
};

// Reads the whole file and checks every byte the format fixes: record size, markers and their zero
// bytes, installed flags, the zero byte after each name (byte 12), after the version (byte 17) and after
// the index (23-25), and a zero tail after the last section.
Parsed parse(const QByteArray &bytes);

// A file of `size` bytes holding these sections in this order.
QByteArray compose(const QVector<Section> &sections, int size);
// The service section with the bypass record of that name.
Section service(const QString &bypassName);
// One raw 26-byte record, as the reader keeps unknown ones.
QByteArray rawRecord(const Record &record);

} // namespace FlstSeqFile

QDebug operator<<(QDebug debug, const FlstSeqFile::Record &record);
QDebug operator<<(QDebug debug, const FlstSeqFile::Section &section);
