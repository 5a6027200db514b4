// EffectManager: the icons of the user's effect files (ELF pictures of both generations, ZIC files,
// the ICON section's BMP and PNG pictures beside the files).

#include "catalogue/EffectManager.h"

#include "app/Logger.h"
#include "catalogue/EffectFile.h"
#include "catalogue/IconImages.h"

#include <QBuffer>
#include <QFile>
#include <QVector>
#include <QtEndian>

namespace {

// Section types as the ELF format numbers them: the full symbol table and the one kept for dynamic
// linking. The ZD2 reader takes symbols from both.
constexpr quint32 sectionTypeSymbols = 2;
constexpr quint32 sectionTypeDynamicSymbols = 11;
// A section that occupies no bytes of the file (.bss): its offset and size are not checked against the
// file's end, since nothing is read from it.
constexpr quint32 sectionTypeNoBits = 8;

// The literal is split because E is a hexadecimal digit: written in one piece, the escape would
// swallow it and no longer stand for the byte 0x7F.
const QByteArray elfMagic = QByteArrayLiteral("\x7f"
                                              "ELF");

void log(const QString &message)
{
    Logger::instance()->write(message);
}

// Bounds-checked reads of an ELF image held in a file's bytes. Every position is a file offset held in
// 64 bits, so sums of 32-bit fields never wrap.
class ElfBytes
{
public:
    // Keeps a reference to the bytes, not a copy, so the array must outlive this object. The byte
    // order applies to the 16-bit and 32-bit reads.
    ElfBytes(const QByteArray &data, bool bigEndian = false) : m_data(data), m_bigEndian(bigEndian) {}

    quint64 size() const { return quint64(m_data.size()); }
    bool contains(quint64 position, quint64 length) const
    {
        // Comparing the length with what is left avoids a sum that could wrap, and the first test
        // keeps the subtraction from going below zero. With 100 bytes, position 90 and length 20
        // fail because 20 is more than the 10 left.
        return position <= size() && length <= size() - position;
    }
    // No check is made here or in the reads below; the caller must have passed the range to
    // contains first.
    uchar byte(quint64 position) const { return uchar(m_data.at(int(position))); }
    quint32 u16(quint64 position) const
    {
        // These conversions take a plain byte pointer and cope with any alignment, which matters
        // because the ELF image may start at an odd place in the file.
        return m_bigEndian ? qFromBigEndian<quint16>(at(position)) : qFromLittleEndian<quint16>(at(position));
    }
    quint32 u32(quint64 position) const
    {
        return m_bigEndian
                   ? qFromBigEndian<quint32>(at(position))
                   : EffectManager::uint32FromLittleEndian(reinterpret_cast<const uchar *>(at(position)));
    }
    // The position of the first zero byte in [from, end of file), or -1.
    qint64 zeroFrom(quint64 from) const
    {
        // The search runs to the end of the file, not of a string table, so the caller has to
        // compare the result with its own limit.
        if (from >= size())
            return -1;
        return m_data.indexOf('\0', int(from));
    }
    const char *at(quint64 position) const { return m_data.constData() + position; }

private:
    const QByteArray &m_data;
    bool m_bigEndian;
};

// The fields of a 32-bit section header that the readers use. `offset` counts from the start of
// the ELF image, not of the file, and `address` is where the section lies in memory; the pair
// turns a symbol's address into a file position.
struct Section
{
    quint32 name = 0;
    quint32 type = 0;
    quint32 address = 0;
    quint32 offset = 0;
    quint32 size = 0;
    // For a symbol table this is the number of the section that holds its names. It is unchecked
    // here, so readers compare it with the section count before using it.
    quint32 link = 0;
    quint32 entrySize = 0;
};

// Reads the section headers of the image at `e`; false when one lies outside the file or describes
// bytes beyond its end.
bool readSections(const ElfBytes &bytes, quint64 e, quint32 tableOffset, quint32 entrySize, quint32 count,
                  QVector<Section> *sections)
{
    sections->reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        // The step is the size the header declares, which may exceed the 40 bytes read here;
        // callers refuse a smaller one. The multiplication is done in 64 bits so that it cannot
        // wrap.
        const quint64 header = e + tableOffset + quint64(i) * entrySize;
        if (!bytes.contains(header, 40))
            return false;
        Section s;
        s.name = bytes.u32(header);
        s.type = bytes.u32(header + 4);
        s.address = bytes.u32(header + 12);
        s.offset = bytes.u32(header + 16);
        s.size = bytes.u32(header + 20);
        s.link = bytes.u32(header + 24);
        s.entrySize = bytes.u32(header + 36);
        // Once this passes, a range inside the section also lies inside the file. Sections without
        // file bytes are exempt, which is why the readers check again before they use a range from
        // one.
        if (s.type != sectionTypeNoBits && !bytes.contains(e + s.offset, s.size))
            return false;
        sections->append(s);
    }
    return true;
}

// The name at `start` of a string table ending at `end`: false when no zero byte ends it before then.
bool readName(const ElfBytes &bytes, quint64 start, quint64 end, QByteArray *name)
{
    // A zero byte at `end` itself belongs to whatever follows the table and is refused. With start
    // 100 and the zero at 105 the name has 5 bytes; a zero right at the start gives an empty name
    // and still succeeds.
    const qint64 zero = bytes.zeroFrom(start);
    if (zero < 0 || quint64(zero) >= end)
        return false;
    *name = QByteArray(bytes.at(start), int(quint64(zero) - start));
    return true;
}

// Some toolchains put an underscore before C names, so "_effectTypeImageInfo" and
// "effectTypeImageInfo" have to compare equal.
QByteArray withoutLeadingUnderscores(const QByteArray &name)
{
    int i = 0;
    while (i < name.size() && name.at(i) == '_')
        ++i;
    return name.mid(i);
}

// The ZDL icon's run-length code: two equal bytes and a count m stand for m + 2 copies.
QString decodeZdlRle(const ElfBytes &bytes, quint64 start, quint64 length, QByteArray *out)
{
    // 128 x 64 pixels at one bit each. The loop stops at exactly this size, and input left over
    // after that is ignored.
    constexpr int bitmapBytes = 1024;
    const quint64 end = start + length;
    quint64 i = start;
    out->reserve(bitmapBytes);
    while (out->size() < bitmapBytes) {
        if (i >= end)
            return QStringLiteral("compressed icon is truncated");
        const char c = char(bytes.byte(i));
        // The bytes 00 00 05 give seven zeros, and a count of 0 gives just the pair. The third
        // byte is read as a count whatever its value: AA AA AA means 170 + 2 = 172 copies, not
        // three. A last byte with no neighbour is taken as it is.
        if (i + 1 < end && char(bytes.byte(i + 1)) == c) {
            if (i + 2 >= end)
                return QStringLiteral("truncated RLE sequence");
            const int m = bytes.byte(i + 2);
            // Tested before appending, so the output cannot grow past the bitmap; a run that would
            // cross its end is an error, not cut short.
            if (out->size() + m + 2 > bitmapBytes)
                return QStringLiteral("RLE sequence exceeds icon size");
            out->append(QByteArray(m + 2, c));
            i += 3;
        } else {
            out->append(c);
            i += 1;
        }
    }
    return QString();
}

// Returns an empty text on success and otherwise the reason for the failure. The way to the
// picture runs from the section headers to .dynsym, from there to the one symbol whose name starts
// with picEffectType_, and on to its run-length coded bytes.
QString zdlElfIcon(const QByteArray &zdl, QString *url)
{
    const ElfBytes bytes(zdl);
    const quint64 n = bytes.size();
    const int found = zdl.indexOf(elfMagic);
    // The length test comes before the two header bytes are read. The 1 at offset 4 means 32-bit
    // and the 1 at offset 5 little-endian, which is the order ElfBytes assumes when none is given.
    if (found < 0 || quint64(found) + 6 > n || bytes.byte(found + 4) != 1 || bytes.byte(found + 5) != 1)
        return QStringLiteral("ELF header is missing or unsupported");
    // The ELF image sits somewhere inside the file, and its offsets count from its own start, so
    // each of them gets this base added.
    const quint64 e = quint64(found);
    // 52 bytes is the size of a 32-bit ELF header, which covers the fields read next.
    if (!bytes.contains(e, 52))
        return QStringLiteral("invalid ELF section table");
    const quint32 tableOffset = bytes.u32(e + 32);
    const quint32 entrySize = bytes.u16(e + 46);
    const quint32 count = bytes.u16(e + 48);
    const quint32 nameTable = bytes.u16(e + 50);
    // The second test also refuses a file with no sections, as no number is below a count of zero.
    // It makes the access to the name table below valid.
    if (entrySize < 40 || nameTable >= count)
        return QStringLiteral("invalid ELF section table");
    QVector<Section> sections;
    if (!readSections(bytes, e, tableOffset, entrySize, count, &sections))
        return QStringLiteral("invalid ELF section header");

    const Section &names = sections.at(int(nameTable));
    int dynsym = -1;
    for (int i = 0; i < sections.size(); ++i) {
        if (sections.at(i).name >= names.size)
            return QStringLiteral("invalid ELF section name");
        QByteArray name;
        if (!readName(bytes, e + names.offset + sections.at(i).name, e + names.offset + names.size, &name))
            return QStringLiteral("invalid ELF section name terminator");
        // The first section of this name is taken, yet the loop goes on, so a bad name in a later
        // section still refuses the file.
        if (dynsym < 0 && name == ".dynsym")
            dynsym = i;
    }
    if (dynsym < 0)
        return QStringLiteral(".dynsym section was not found");
    const Section &symbols = sections.at(dynsym);
    if (symbols.link >= count)
        return QStringLiteral("invalid .dynsym string table link");
    const Section &strings = sections.at(int(symbols.link));
    // A symbol entry of a 32-bit ELF takes 16 bytes; that size stands in when the header leaves it
    // at zero. A larger size is accepted and used as the step.
    const quint64 symbolSize = symbols.entrySize ? symbols.entrySize : 16;
    if (symbolSize < 16)
        return QStringLiteral("invalid .dynsym entry size");

    bool matched = false;
    quint64 start = 0;
    quint64 length = 0;
    // Only whole entries are visited: a table of 40 bytes with 16-byte entries gives two, and the
    // last 8 bytes are ignored.
    for (quint64 j = 0; (j + 1) * symbolSize <= symbols.size; ++j) {
        const quint64 entry = e + symbols.offset + j * symbolSize;
        // Still needed after readSections, because a table marked as having no file bytes was not
        // checked there.
        if (!bytes.contains(entry, 16))
            return QStringLiteral("invalid .dynsym entry");
        const quint32 nameOffset = bytes.u32(entry);
        if (nameOffset >= strings.size)
            return QStringLiteral("invalid .dynsym entry");
        // Offset zero marks a symbol without a name, such as the empty entry that opens a symbol
        // table.
        if (nameOffset == 0)
            continue;
        QByteArray name;
        if (!readName(bytes, e + strings.offset + nameOffset, e + strings.offset + strings.size, &name))
            return QStringLiteral("invalid .dynstr symbol name");
        if (!name.startsWith("picEffectType_"))
            continue;
        const quint32 value = bytes.u32(entry + 4);
        const quint32 size = bytes.u32(entry + 8);
        const quint32 sectionIndex = bytes.u16(entry + 14);
        if (sectionIndex >= count)
            return QStringLiteral("icon symbol has an invalid section index");
        const Section &s = sections.at(int(sectionIndex));
        // The order keeps the unsigned subtractions from wrapping: each is done after the test
        // that makes it valid. A section at 0x1000 of size 0x200 takes a symbol at 0x1100 of up to
        // 0x100 bytes. `matched` makes a second picture symbol an error, so the result does not
        // depend on the order of the table.
        if (value < s.address || value - s.address > s.size || matched || size > s.size - (value - s.address))
            return QStringLiteral("invalid picEffectType symbol range");
        matched = true;
        // The distance of the symbol from the section's memory address is also its distance from
        // the section's start in the file.
        start = e + s.offset + (value - s.address);
        length = size;
    }
    // An empty symbol counts as none. The range test matters for a symbol in a section without
    // file bytes, whose position may lie past the end.
    if (!matched || length == 0 || !bytes.contains(start, length))
        return QStringLiteral("picEffectType symbol was not found");

    QByteArray bitmap;
    const QString rleError = decodeZdlRle(bytes, start, length, &bitmap);
    if (!rleError.isEmpty())
        return rleError;
    // The decoder delivered exactly the 1024 bytes that a 128 x 64 picture needs. The height is
    // stretched by half to 96 while the width stays, and the fast transformation repeats pixels,
    // so no grey edges appear.
    const QImage image = IconImages::fromStrips(bitmap.constData(), 128, 64);
    *url = IconImages::pngDataUrl(image.scaled(128, 96, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return url->isEmpty() ? QStringLiteral("PNG encoding failed") : QString();
}

// A named range of the ELF image, already translated from its memory address to a position in the
// file.
struct Symbol
{
    QByteArray name;
    quint32 size = 0;
    qint64 position = 0;
};

// Follows the same convention as zdlElfIcon: an empty text is success. Here the symbols of each
// table are collected first, then the effectTypeImageInfo record gives the size and the address of
// the pixels, which are stored uncompressed.
QString zd2ElfIcon(const QByteArray &zd2, QString *url)
{
    const int found = zd2.indexOf(elfMagic);
    // The length is tested before bytes 4 and 5 are read, and a missing magic ends the condition
    // before its position is used.
    if (found < 0 || quint64(zd2.size() - found) < 52)
        return QStringLiteral("ELF header was not found");
    const quint64 e = quint64(found);
    const uchar elfClass = uchar(zd2.at(found + 4));
    const uchar encoding = uchar(zd2.at(found + 5));
    if (elfClass != 1 || (encoding != 1 && encoding != 2))
        return QStringLiteral("unsupported ELF format");
    // The byte order must be known before any number is read; a value of 2 in the header means
    // big-endian.
    const ElfBytes bytes(zd2, encoding == 2);
    const quint64 n = bytes.size();
    const quint32 tableOffset = bytes.u32(e + 32);
    const quint32 entrySize = bytes.u16(e + 46);
    const quint32 count = bytes.u16(e + 48);
    // The section name table is not needed, since the tables are found by section type and not by
    // name.
    if (entrySize < 40 || count < 1)
        return QStringLiteral("invalid ELF section table");
    QVector<Section> sections;
    if (!readSections(bytes, e, tableOffset, entrySize, count, &sections))
        return QStringLiteral("invalid ELF section header");

    QVector<Symbol> kept;
    for (const Section &table : qAsConst(sections)) {
        if (table.type != sectionTypeSymbols && table.type != sectionTypeDynamicSymbols)
            continue;
        if (table.link >= count)
            return QStringLiteral("symbol table has an invalid string-table link");
        const quint64 symbolSize = table.entrySize ? table.entrySize : 16;
        // Stricter than the ZDL reader: a table that is not a whole number of entries refuses the
        // file.
        if (symbolSize < 16 || table.size % symbolSize != 0)
            return QStringLiteral("invalid ELF symbol table");
        const Section &strings = sections.at(int(table.link));
        for (quint64 j = 0; j < table.size; j += symbolSize) {
            const quint64 entry = e + table.offset + j;
            if (!bytes.contains(entry, 16))
                return QStringLiteral("invalid ELF symbol");
            const quint32 nameOffset = bytes.u32(entry);
            const quint32 value = bytes.u32(entry + 4);
            const quint32 size = bytes.u32(entry + 8);
            const quint32 sectionIndex = bytes.u16(entry + 14);
            // Section number 0 marks a symbol defined elsewhere, and special numbers lie above the
            // count. Such symbols are normal in a table, so they are passed over and do not fail
            // the file.
            if (nameOffset >= strings.size || sectionIndex == 0 || sectionIndex >= count)
                continue;
            Symbol symbol;
            if (!readName(bytes, e + strings.offset + nameOffset, e + strings.offset + strings.size,
                          &symbol.name))
                return QStringLiteral("invalid ELF symbol name");
            const Section &s = sections.at(int(sectionIndex));
            if (value < s.address || value - s.address > s.size || size > s.size - (value - s.address))
                continue;
            symbol.size = size;
            symbol.position = qint64(e + s.offset + (value - s.address));
            kept.append(symbol);
        }
    }

    // Points into `kept`, which must not be changed from here on, since growing the vector could
    // move its elements.
    const Symbol *record = nullptr;
    for (const Symbol &symbol : qAsConst(kept)) {
        if (withoutLeadingUnderscores(symbol.name) != "effectTypeImageInfo")
            continue;
        // The same object can be listed in both symbol tables. An equal position and size count as
        // one object; anything else leaves it open which record to use.
        if (record && (record->position != symbol.position || record->size != symbol.size))
            return QStringLiteral("multiple effectTypeImageInfo objects were found");
        record = &symbol;
    }
    if (!record)
        return QStringLiteral("effectTypeImageInfo was not found");
    // The record needs three 32-bit fields: width, height and the address of the pixels. The file
    // range is tested again for a symbol in a section that has no file bytes.
    if (record->size < 12 || record->position < 0 || !bytes.contains(quint64(record->position), record->size))
        return QStringLiteral("invalid effectTypeImageInfo range");

    const quint64 r = quint64(record->position);
    // Read as signed, so a value such as 0xFFFFFFFF becomes -1 and is refused below.
    const qint32 width = qint32(bytes.u32(r));
    const qint32 height = qint32(bytes.u32(r + 4));
    const quint32 pixelAddress = bytes.u32(r + 8);
    if (width <= 0 || height <= 0)
        return QStringLiteral("invalid effectTypeImageInfo dimensions");
    // One byte holds eight pixels of a column, so the height is rounded up to whole strips: 32 x
    // 20 needs 3 strips of 32 bytes, 96 in all. The sum is done in 64 bits so that large sizes do
    // not wrap before the test.
    const quint64 stripBytes = (quint64(height) + 7) / 8 * quint64(width);
    if (stripBytes > 0xFFFFFFFFu)
        return QStringLiteral("effectTypeImageInfo dimensions overflow");
    // The picture is drawn three times its size; a size no pedal screen shows is refused before that.
    if (!IconImages::fits(3 * qint64(width), 3 * qint64(height)))
        return QStringLiteral("effectTypeImageInfo dimensions exceed the icon size limit");

    // The pixel address is a memory address like a symbol's value, but comes without a section
    // number, so the first section covering it is used to turn it into a file position.
    qint64 pixels = -1;
    for (const Section &s : qAsConst(sections)) {
        if (s.address <= pixelAddress && pixelAddress - s.address <= s.size) {
            pixels = qint64(e + s.offset + (pixelAddress - s.address));
            break;
        }
    }
    if (pixels < 0 || quint64(pixels) >= n)
        return QStringLiteral("effectTypeImageInfo image pointer is invalid");

    // This pass looks for a contradiction: two picture symbols at the pixel position with
    // different sizes. Finding none at all is no error, because the drawing relies on the record's
    // dimensions.
    const Symbol *pixelObject = nullptr;
    for (const Symbol &symbol : qAsConst(kept)) {
        const QByteArray name = withoutLeadingUnderscores(symbol.name);
        if (!(name.startsWith("picEffectType_") || name.startsWith("picTotalDisplay_")) ||
            symbol.position != pixels || symbol.size == 0)
            continue;
        if (pixelObject && pixelObject->size != symbol.size)
            return QStringLiteral("multiple internal icon objects were found");
        pixelObject = &symbol;
    }
    // fromStrips receives a bare pointer with no length, so the whole picture has to be inside the
    // file before the call.
    if (!bytes.contains(quint64(pixels), stripBytes))
        return QStringLiteral("internal icon is truncated");

    const QImage image = IconImages::fromStrips(bytes.at(quint64(pixels)), width, height);
    *url = IconImages::pngDataUrl(
        image.scaled(3 * width, 3 * height, Qt::IgnoreAspectRatio, Qt::FastTransformation),
        IconImages::Compression::Fast);
    return url->isEmpty() ? QStringLiteral("PNG encoding failed") : QString();
}

// Scales to a height of 96 pixels, the width in proportion; null when the result would be too large.
QImage scaledToIconHeight(const QImage &image)
{
    // A null image has a height of zero and must not reach the division below.
    if (image.isNull())
        return image;
    // A 48 x 32 picture becomes 144 x 96. A very narrow one, such as 1 x 300, would round to a
    // width of 0, so 1 is the least.
    const qint64 width = qMax<qint64>(1, qRound64(image.width() * 96.0 / image.height()));
    if (!IconImages::fits(width, 96))
        return QImage();
    return image.scaled(int(width), 96, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The URL of a reader's picture, or an empty text after logging why there is none.
QString elfIconOrLog(QString (*reader)(const QByteArray &, QString *), const QByteArray &data,
                     const QString &failure)
{
    QString url;
    // The readers return a reason and not the picture: an empty reason means that `url` has been
    // filled.
    const QString reason = reader(data, &url);
    if (reason.isEmpty())
        return url;
    log(failure + reason);
    return QString();
}

} // namespace

// Gives 0 when fewer than four bytes remain, so a caller cannot tell that from a stored zero. With
// 10 bytes, position 6 is the last that can be read.
quint32 EffectManager::uint32FromLittleEndian(const QByteArray &bytes, int at)
{
    if (at < 0 || bytes.size() - at < 4)
        return 0;
    return uint32FromLittleEndian(reinterpret_cast<const uchar *>(bytes.constData()) + at);
}

// Makes no range check: the caller must make sure that four bytes can be read at the pointer. Any
// alignment will do.
quint32 EffectManager::uint32FromLittleEndian(const uchar *bytes)
{
    return qFromLittleEndian<quint32>(bytes);
}

QString EffectManager::iconFromZdlElf(const QByteArray &zdl)
{
    return elfIconOrLog(zdlElfIcon, zdl, QStringLiteral("ZDL ELF icon extraction failed: "));
}

QString EffectManager::iconFromZd2Elf(const QByteArray &zd2)
{
    return elfIconOrLog(zd2ElfIcon, zd2, QStringLiteral("ZD2 ELF icon extraction failed: "));
}

// Returns "ok" on success and the reason otherwise, unlike the ELF readers, where success is the
// empty text. `url` is emptied first and so stays empty on any failure, but `iconCount` may
// already be set when a later check fails.
QString EffectManager::decodeZic(const QByteArray &zic, QString *url, int *iconCount)
{
    url->clear();
    *iconCount = 0;
    if (zic.size() < 16)
        return QStringLiteral("ZIC file too small");
    if (!zic.startsWith("ZBMP"))
        return QStringLiteral("Invalid ZIC signature");
    // Each dimension is a single byte, so it is at most 255 and the sums below stay far within an
    // int. The 16-byte test above covers these reads.
    const int width1 = uchar(zic.at(8)), height1 = uchar(zic.at(10));
    const int width2 = uchar(zic.at(12)), height2 = uchar(zic.at(14));
    if (width1 == 0 || height1 == 0)
        return QStringLiteral("Invalid first icon size in ZIC file");
    // A second icon is either fully described or absent; one zero dimension beside a non-zero one
    // is an error.
    if ((width2 == 0) != (height2 == 0))
        return QStringLiteral("Invalid second icon size in ZIC file");
    *iconCount = width2 != 0 ? 2 : 1;
    const int bitmap1 = (height1 + 7) / 8 * width1;
    // The bitmaps start after 32 bytes in a file with two icons and after 16 in a file with one. A
    // single 128 x 64 icon gives 16 + 8 * 128 = 1040 bytes; a second one of 64 x 32 makes it 32 +
    // 1024 + 256 = 1312.
    const int start = *iconCount == 2 ? 32 : 16;
    const int expected = start + bitmap1 + (*iconCount == 2 ? (height2 + 7) / 8 * width2 : 0);
    // The exact match also guarantees that the pixels read below are all there. Only the first
    // icon is drawn; the second one counts for the size alone.
    if (zic.size() != expected)
        return QStringLiteral("ZIC file size mismatch; expected ") + QString::number(expected) +
               QStringLiteral(", actual ") + QString::number(zic.size());
    QImage image = IconImages::fromStrips(zic.constData() + start, width1, height1);
    // Heights from 90 to 100 are close enough to the usual 96 to be shown unscaled.
    if (height1 < 90 || height1 > 100)
        image = scaledToIconHeight(image);
    *url = IconImages::pngDataUrl(image, IconImages::Compression::Fast);
    return url->isEmpty() ? QStringLiteral("Decodet icon is empty") : QStringLiteral("ok");
}

// Stores the path, sizes and URL under the single or the dual icon, depending on what the file
// holds. Nothing is stored before all checks have passed, so a failed call leaves the effect file
// and both URLs as they were.
bool EffectManager::readZicFile(const QString &path, int expectedCount, EffectFile *effectFile,
                                QString *singleIconUrl, QString *dualIconUrl)
{
    // No ZIC file is larger than two 255 x 255 icons; a larger file is refused by its short read.
    constexpr qint64 largestZic = 32 + 2 * 32 * 255;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Error opening ZIC file: ") + path + QStringLiteral("; ") + file.errorString());
        return false;
    }
    const qint64 size = file.size();
    // The limit is 32 + 2 * 8160 = 16352 bytes, and one more is requested at most. A larger file
    // therefore delivers fewer bytes than its size and fails the comparison below without being
    // loaded whole.
    const QByteArray data = file.read(qMin(size, largestZic + 1));
    // Taken before the file is closed, because closing can reset the error state.
    const bool readError = file.error() != QFileDevice::NoError;
    file.close();
    if (readError || data.size() != size) {
        log(QStringLiteral("Error reading ZIC file: ") + path);
        return false;
    }
    QString url;
    int count = 0;
    const QString result = decodeZic(data, &url, &count);
    if (result != QLatin1String("ok")) {
        log(result + QStringLiteral(": ") + path);
        return false;
    }
    // An expected count other than 1 or 2 means that either kind is welcome.
    if ((expectedCount == 1 || expectedCount == 2) && expectedCount != count) {
        log(QStringLiteral("Incorrect ZIC type: ") + path);
        return false;
    }
    const int pages = BaseFile::pagesForBytes(size);
    if (count == 1) {
        effectFile->setSingleZicFile(path);
        effectFile->setSingleZicFileByteSize(int(size));
        effectFile->setSingleZicFilePageSize(pages);
        *singleIconUrl = url;
    } else {
        effectFile->setDualZicFile(path);
        effectFile->setDualZicFileByteSize(int(size));
        effectFile->setDualZicFilePageSize(pages);
        *dualIconUrl = url;
    }
    log(QStringLiteral("ZIC file successfully decoded (") +
        (count == 1 ? QStringLiteral("single icon") : QStringLiteral("dual icon")) + QStringLiteral("): ") +
        path);
    return true;
}

// Turns a BMP into a black-and-white picture 96 pixels high. An empty text means that the bytes
// were too large, unreadable or not a BMP.
QString EffectManager::imageToDataUrl(const QByteArray &bmp)
{
    if (bmp.size() > IconImages::maxPictureFileBytes)
        return QString();
    QBuffer buffer;
    buffer.setData(bmp);
    if (!buffer.open(QIODevice::ReadOnly))
        return QString();
    QImage image = IconImages::readBounded(&buffer, "BMP");
    if (image.isNull())
        return QString();
    // The loop below reads each row as 32-bit pixels, which is valid only in this format. A failed
    // conversion gives a null image, caught together with a failed allocation after the next line.
    image = image.convertToFormat(QImage::Format_ARGB32);
    QImage picture = IconImages::blank(image.width(), image.height());
    if (image.isNull() || picture.isNull())
        return QString();
    // Opaque white is the background; every other pixel is drawn black.
    const QRgb white = qRgba(255, 255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // The comparison includes the alpha value, so near-white and transparent white pixels
            // turn black too. The leftmost pixel is the highest bit: x = 10 falls in byte 1 with
            // the mask 0x80 >> 2 = 0x20.
            if (source[x] != white)
                line[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    return IconImages::pngDataUrl(scaledToIconHeight(picture), IconImages::Compression::Fast);
}

// Makes the white of a PNG transparent and keeps its size and other colours. An empty text means
// failure, and the caller then leaves the icon URL it already has.
QString EffectManager::pngFileToDataUrl(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > IconImages::maxPictureFileBytes)
        return QString();
    QImage image = IconImages::readBounded(&file, "PNG");
    if (image.isNull())
        return QString();
    // Gives each pixel an alpha value and the 32-bit layout that the loop writes through, whatever
    // the PNG's own format was.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return QString();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // Pure white of any visible opacity is cleared, half-transparent white included, while
            // 254, 255, 255 stays. Pixels that are already fully transparent are left alone.
            if (qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255 && qAlpha(pixel) != 0)
                line[x] = qRgba(255, 255, 255, 0);
        }
    }
    return IconImages::pngDataUrl(image);
}
