#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The pedal's flash file-system image FS.bin as the tests read it, by code of the tests' own: the header,
// the directory of 32-byte entries after its marker, and each file followed along its chain of 4096-byte
// pages (6-byte header: previous page, next page, bytes in the page). Page p lies at 0xA000 + p × 4096.
namespace FsImageChecker {

struct File
{
    QString name;
    int firstPage = 0;
    int length = 0;
    QByteArray data;
};

// One section of the first-generation list file FLST_SEQ.ZDT: its group and the names in it.
struct ZdtSection
{
    int group = 0;
    QStringList names;
    bool operator==(const ZdtSection &other) const { return group == other.group && names == other.names; }
};

struct Image
{
    // Empty when every check passed; else the first fault found.
    QString error;
    // 1 or 2, from the header's bytes 6-7 and the directory marker.
    int generation = 0;
    int headerPages = 0;
    QVector<File> files;

    QStringList names() const;
    QByteArray data(const QString &name) const;
    const File *file(const QString &name) const;
};

// Checks the whole image: header and marker bytes, FF in every unused byte of the header and directory
// parts, every entry's fixed bytes, unique names (regardless of case), each file's chain (previous and
// next links, byte counts, FF after the last data byte), files lying one after the other from page 1
// with no gap, and the image ending with the last file's last page.
Image parse(const QByteArray &image);

// The image a pedal's whole flash holds in its file-system area (from byte offset, pages × 4096 bytes
// long): it ends where the erased rest of the area begins.
Image parseFlash(const QByteArray &flash, int offset, int pages);

// The file system a pedal's flash holds from byte `offset`, as far as its directory reaches: the pages
// after its last file may keep what an earlier, longer file system left there.
Image parseFileSystem(const QByteArray &flash, int offset);

// FLST_SEQ.ZDT: 13-byte records, a service section (">>>" 0, a zero record, "<<<" 0), then the sections
// in ascending group order, zeros after; error set on any other byte.
QVector<ZdtSection> parseZdt(const QByteArray &file, QString &error);

} // namespace FsImageChecker
