/*
 * Reads file-system images and list files byte by byte and reports the first departure from the
 * expected layout as text. The main path goes through the header, the directory marker and the
 * directory entries, and follows each entry's pages as soon as the entry itself has passed. The
 * two readers for a whole flash only work out where the image ends, then hand that slice to the
 * same parser. The list file reader stands apart and shares only the byte helpers.
 */
#include "support/FsImageChecker.h"

#include <QSet>

#include <algorithm>

namespace FsImageChecker {
namespace {
constexpr int page = 4096;
// A page less its 6-byte header: 4096 - 6.
constexpr int pageData = 4090;
constexpr int pagesBase = 0xA000;
constexpr int directoryStart = 0x3000;
// This is also where page 1 begins (0xA000 + 4096), so the first file follows the directory
// directly.
constexpr int directoryEnd = 0xB000;

int u16(const QByteArray &bytes, int at)
{
    return quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8);
}

int u24(const QByteArray &bytes, int at)
{
    return u16(bytes, at) | (quint8(bytes.at(at + 2)) << 16);
}

// The range leaves out `to`; an empty range passes.
bool allBytes(const QByteArray &bytes, int from, int to, char value)
{
    for (int i = from; i < to; ++i) {
        if (bytes.at(i) != value)
            return false;
    }
    return true;
}

// Appends the file's bytes to file.data and returns an empty text on success. The page count is
// rounded up: a length of 5000 takes two pages, with 4090 bytes in the first and 910 in the
// second. A length of 0 takes no page, so nothing is checked.
QString readChain(const QByteArray &image, File &file)
{
    const int pages = (file.length + pageData - 1) / pageData;
    for (int k = 0; k < pages; ++k) {
        const int index = file.firstPage + k;
        const int at = pagesBase + index * page;
        // This must come before the header and data reads below, which take their positions from
        // the directory entry unchecked.
        if (at + page > image.size())
            return QStringLiteral("%1: page %2 lies beyond the image").arg(file.name).arg(index);
        const bool last = k == pages - 1;
        const int previous = u16(image, at);
        const int next = u16(image, at + 2);
        const int bytes = u16(image, at + 4);
        const int wantBytes = last ? file.length - pageData * (pages - 1) : pageData;
        // Each link must name the direct neighbour, with 0xFFFF at both ends of the chain, so a
        // file in scattered pages is refused even if its links agree with each other.
        if (previous != (k == 0 ? 0xFFFF : index - 1))
            return QStringLiteral("%1: page %2 links back to %3").arg(file.name).arg(index).arg(previous);
        if (next != (last ? 0xFFFF : index + 1))
            return QStringLiteral("%1: page %2 links on to %3").arg(file.name).arg(index).arg(next);
        if (bytes != wantBytes)
            return QStringLiteral("%1: page %2 says %3 bytes, not %4")
                .arg(file.name)
                .arg(index)
                .arg(bytes)
                .arg(wantBytes);
        file.data.append(image.mid(at + 6, bytes));
        if (!allBytes(image, at + 6 + bytes, at + page, char(0xFF)))
            return QStringLiteral("%1: page %2 is not FF after its data").arg(file.name).arg(index);
    }
    return QString();
}
} // namespace

QStringList Image::names() const
{
    QStringList list;
    for (const File &f : files)
        list << f.name;
    return list;
}

// The pointer leads into `files` and holds only while that list is unchanged and the image exists.
const File *Image::file(const QString &name) const
{
    for (const File &f : files) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

// An absent file and a file of length 0 both give an empty array; file() tells them apart.
QByteArray Image::data(const QString &name) const
{
    const File *f = file(name);
    return f ? f->data : QByteArray();
}

// On a fault the files that passed before it stay in the result; the faulty one is not added.
Image parse(const QByteArray &bytes)
{
    Image image;
    if (bytes.size() < directoryEnd || bytes.size() % page != 0) {
        image.error = QStringLiteral("image of %1 bytes").arg(bytes.size());
        return image;
    }
    if (bytes.left(6) != QByteArray::fromHex("55AA00010400")) {
        image.error = QStringLiteral("header begins %1").arg(QString::fromLatin1(bytes.left(6).toHex()));
        return image;
    }
    const QByteArray kind = bytes.mid(6, 2);
    image.generation = kind == QByteArray::fromHex("C800") ? 1 : kind == QByteArray::fromHex("FF00") ? 2 : 0;
    image.headerPages = u16(bytes, 8);
    if (image.generation == 0 || !allBytes(bytes, 10, directoryStart, char(0xFF))) {
        image.error = QStringLiteral("header part is not the header and FF");
        return image;
    }
    // The marker's third byte must agree with the generation the header gave: 02 for the first, 03
    // for the second.
    const QByteArray marker =
        QByteArray::fromHex(image.generation == 1 ? "01A50200FFFFFFFF" : "01A50300FFFFFFFF");
    if (bytes.mid(directoryStart, 8) != marker) {
        image.error = QStringLiteral("directory marker %1")
                          .arg(QString::fromLatin1(bytes.mid(directoryStart, 8).toHex()));
        return image;
    }
    int at = directoryStart + 8;
    QSet<QString> seen;
    int expectedPage = 1;
    // A first page of 0xFFFF, as erased flash reads, ends the directory. There is room for 1023
    // entries; the 24 bytes left over must be FF too, which the check after the loop covers.
    for (; at + 32 <= directoryEnd && u16(bytes, at) != 0xFFFF; at += 32) {
        File file;
        file.firstPage = u16(bytes, at);
        file.length = u24(bytes, at + 4);
        QByteArray name = bytes.mid(at + 8, 12);
        const int zero = name.indexOf('\0');
        // A name that fills all 12 bytes has no closing zero and is taken whole.
        if (zero >= 0) {
            if (!allBytes(name, zero, 12, '\0')) {
                image.error = QStringLiteral("entry at 0x%1: bytes after the name's end").arg(at, 0, 16);
                return image;
            }
            name.truncate(zero);
        }
        file.name = QString::fromLocal8Bit(name);
        if (bytes.at(at + 2) != 0x01 || bytes.at(at + 3) != char(0xFF) || bytes.at(at + 7) != 0 ||
            !allBytes(bytes, at + 20, at + 32, char(0xFF)) || file.name.isEmpty()) {
            image.error = QStringLiteral("entry %1: fixed bytes wrong").arg(file.name);
            return image;
        }
        if (seen.contains(file.name.toUpper())) {
            image.error = QStringLiteral("name %1 twice").arg(file.name);
            return image;
        }
        seen.insert(file.name.toUpper());
        if (file.firstPage != expectedPage) {
            image.error = QStringLiteral("%1 begins at page %2, not %3")
                              .arg(file.name)
                              .arg(file.firstPage)
                              .arg(expectedPage);
            return image;
        }
        // Moves on by the pages this file takes: 5000 bytes from page 1 make the next file begin
        // at page 3. An empty file moves nothing, so its successor has the same first page.
        expectedPage += (file.length + pageData - 1) / pageData;
        image.error = readChain(bytes, file);
        if (!image.error.isEmpty())
            return image;
        image.files.append(file);
    }
    if (!allBytes(bytes, at, directoryEnd, char(0xFF))) {
        image.error = QStringLiteral("directory is not FF after its last entry");
        return image;
    }
    // expectedPage is now one past the last page used. With files in pages 1 and 2 it is 3, and
    // the image must be 0xD000 bytes long; without files it must end at 0xB000.
    if (pagesBase + expectedPage * page != bytes.size())
        image.error = QStringLiteral("files end at page %1, the image holds %2 bytes")
                          .arg(expectedPage)
                          .arg(bytes.size());
    return image;
}

// `error` is written only on a fault, so the caller passes in an empty string. Sections completed
// before the fault are still returned.
QVector<ZdtSection> parseZdt(const QByteArray &file, QString &error)
{
    QVector<ZdtSection> sections;
    constexpr int record = 13;
    // The group in byte 4 is left to the caller, who must also make sure that 13 bytes exist at
    // this position.
    const auto isMarker = [&file](int at, const char *text) {
        return file.mid(at, 3) == QByteArray(text) && file.at(at + 3) == 0 &&
               allBytes(file, at + 5, at + 13, '\0');
    };
    // The size is tested first because the other conditions read fixed positions. 4108 bytes are
    // 316 records of 13.
    if (file.size() != 4108 || !isMarker(0, ">>>") || file.at(4) != 0 || !allBytes(file, 13, 26, '\0') ||
        !isMarker(26, "<<<") || file.at(30) != 0) {
        error = QStringLiteral("service section wrong");
        return sections;
    }
    int at = 3 * record;
    int lastGroup = -1;
    while (at + record <= file.size() && isMarker(at, ">>>")) {
        ZdtSection section;
        section.group = quint8(file.at(at + 4));
        if (section.group <= lastGroup) {
            error = QStringLiteral("group %1 out of order").arg(section.group);
            return sections;
        }
        lastGroup = section.group;
        at += record;
        while (at + record <= file.size() && !isMarker(at, "<<<")) {
            QByteArray name = file.mid(at, record);
            const int zero = name.indexOf('\0');
            // A zero must stand within the 13 bytes, so a name has 1 to 12 bytes.
            if (zero < 0 || zero == 0 || !allBytes(name, zero, record, '\0')) {
                error = QStringLiteral("bad record at %1").arg(at);
                return sections;
            }
            section.names << QString::fromLocal8Bit(name.left(zero));
            at += record;
        }
        if (at + record > file.size() || quint8(file.at(at + 4)) != section.group) {
            error = QStringLiteral("section %1 not closed").arg(section.group);
            return sections;
        }
        at += record;
        sections.append(section);
    }
    if (!allBytes(file, at, file.size(), '\0'))
        error = QStringLiteral("bytes after the last section");
    return sections;
}

Image parseFlash(const QByteArray &flash, int offset, int pages)
{
    const int areaEnd = offset + pages * page;
    if (offset < 0 || flash.size() < areaEnd) {
        Image image;
        image.error = QStringLiteral("the flash is shorter than its file-system area");
        return image;
    }
    // Drops whole FF pages from the end. A file's last page is never lost, since its byte count is
    // at most 4090 and so not FFFF. A fully erased area leaves nothing, which parse reports as an
    // image of 0 bytes.
    int end = areaEnd;
    while (end > offset && flash.mid(end - page, page) == QByteArray(page, char(0xFF)))
        end -= page;
    return parse(flash.mid(offset, end - offset));
}

Image parseFileSystem(const QByteArray &flash, int offset)
{
    // `end` counts from `offset` and becomes the furthest end any entry claims: first page 3 with
    // 5000 bytes covers pages 3 and 4 and gives 0xA000 + 5 × 4096 = 0xF000. Nothing is validated
    // here; if the flash is shorter, mid() cuts the slice and parse finds the fault.
    int end = directoryEnd;
    for (int at = offset + directoryStart + 8;
         at + 32 <= offset + directoryEnd && at + 32 <= flash.size() && u16(flash, at) != 0xFFFF; at += 32)
        end = std::max(end,
                       pagesBase + (u16(flash, at) + (u24(flash, at + 4) + pageData - 1) / pageData) * page);
    return parse(flash.mid(offset, end));
}

} // namespace FsImageChecker
