// The icon readers of the user's effect files: the ZDL and ZD2 ELF pictures (a corruption table per
// reader, each mutation of a valid image with its reason), the ZDL run-length code and bit order, ZIC
// files, the ICON section's BMP, PNG pictures beside the files, the picture limits, and the images the
// system's own linker made for the sample user folder.
#include "support/EffectFileBytes.h"
#include "support/ElfBuilder.h"
#include "support/LogTail.h"

#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>
#include <memory>

using Mutation = std::function<void(QByteArray *image, const ElfBuilder &elf)>;
// Makes the std::function storable in a QVariant, which QTest::addColumn<Mutation> and
// QFETCH(Mutation, ...) need. The macro specialises a Qt template and so has to stay at global
// scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(Mutation)

namespace {

// KELVARA_INSTALL_DIR has to be defined by the build as a quoted string literal, because it is
// joined to the folder name by literal concatenation.
const QString sampleFolder = QStringLiteral(KELVARA_INSTALL_DIR "/SampleUserEffects");

// Undoes the data URL that the readers return: strips the prefix, decodes the base64 text and
// loads it as PNG only. A wrong prefix or undecodable data gives a null image, so the callers'
// size and pixel comparisons fail on it.
QImage imageOfUrl(const QString &url)
{
    const QString prefix = QStringLiteral("data:image/png;base64,");
    if (!url.startsWith(prefix))
        return QImage();
    return QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()), "PNG");
}

// A picture of that size with the listed pixels opaque black on transparent, scaled as the readers do.
QImage expectedPicture(int width, int height, const QVector<QPoint> &black, int scaledWidth, int scaledHeight)
{
    // QImage's equality also compares the format, so the tests convert the decoded picture to
    // ARGB32 before they compare it with this one.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (const QPoint &p : black)
        image.setPixel(p, qRgba(0, 0, 0, 255));
    // Fast transformation picks whole source pixels and never blends, so an exact comparison is
    // possible. The aspect ratio is ignored because the ZDL picture is stretched in height alone,
    // from 128 x 64 to 128 x 96.
    return image.scaled(scaledWidth, scaledHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Takes ints so that values above 127 can be written without casts; each is cut to one byte, so
// 0xFF becomes the byte 255. Zero bytes are kept, which a plain C string would not allow.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Icon data of `zeros` zero bytes as runs of at most 257.
QByteArray zeroRuns(int zeros)
{
    // A run is a byte written twice and then a count of further repeats. zeroRuns(1023) gives
    // three full runs (771 zeros) and 0 0 250 for the remaining 252.
    QByteArray out;
    while (zeros >= 2) {
        const int run = qMin(zeros, 257);
        // The count byte leaves out the two zeros already written. Its largest value, 255, is why
        // a run ends at 257.
        out += bytes({0, 0, run - 2});
        zeros -= run;
    }
    // A single zero left over cannot form a pair and is written as a literal. Data appended after
    // it must not begin with a zero, or the two would read as the start of a run.
    if (zeros == 1)
        out.append('\0');
    return out;
}

// Offset of the ELF image in the ZDL file. ElfBuilder's offsets count from the start of the ELF
// image, so the mutations add this value to reach a byte of the file.
constexpr int zdlHeaderBytes = 128;
// Load address of .rodata, not a file offset. The icon symbol's value is this address, and the row
// "icon before its section" sets it one lower.
constexpr quint32 rodataAddress = 0x2000;

// A ZDL file's bytes: a header and an ELF image whose .rodata holds `icon` under picEffectType_A, with a
// second object "anotherObject_B" that a mutation may turn into a second icon symbol.
QByteArray zdlImage(const QByteArray &icon, ElfBuilder *elf)
{
    // The order of these calls fixes the numbers that the mutations use: section 1 is .text, 2 is
    // .rodata and 3 is .bss, while symbol 0 is the icon. Adding something in between would make
    // the corruption rows hit other entries.
    elf->addSection(".text", ElfBuilder::progBits, 0x1000, QByteArray(16, '\x90'));
    elf->addSection(".rodata", ElfBuilder::progBits, rodataAddress, icon);
    // The section claims 0x10000 bytes of memory but has none in the file, so its offset plus size
    // lies past the file's end. A valid image must still be accepted with it, which
    // noBitsBeyondEnd() confirms.
    elf->addSection(".bss", ElfBuilder::noBits, 0x8000, QByteArray(), 0x10000);
    elf->addSymbol("picEffectType_A", rodataAddress, quint32(icon.size()), 2);
    // The name has 15 characters, as many as picEffectType_B, so rename() can swap them without
    // moving anything.
    elf->addSymbol("anotherObject_B", rodataAddress, 4, 2);
    QByteArray header(zdlHeaderBytes, '\0');
    // The text is exactly 31 characters long and replaces 31 bytes, so the header stays 128 bytes
    // and the ELF image begins where zdlHeaderBytes says.
    header.replace(28, 31, "ZOOM EFFECT DLL SYSTEM VER 1.00");
    // The builder belongs to the caller and stays filled after this, because the mutations ask it
    // where the headers, symbols and tables of the built image are.
    return header + elf->build();
}

// Replaces the text `from` by `to` (same length) at its first occurrence.
void rename(QByteArray *image, const QByteArray &from, const QByteArray &to)
{
    // The lengths must match, since a longer or shorter name would shift everything behind it and
    // make the builder's offsets wrong. A failing QVERIFY here leaves only this helper; the test
    // is marked as failed but its caller runs on.
    const int at = image->indexOf(from);
    QVERIFY(at >= 0 && from.size() == to.size());
    image->replace(at, to.size(), to);
}

// Load address of .rodata in the ZD2 image. The record's pixel pointer and the symbol values are
// given relative to it.
constexpr quint32 zd2Rodata = 0x400000;
// Offset of the ELF image in the ZD2 file, which the mutations add to the builder's offsets. The
// bytes before it are filled with the letter z after a short signature, so the ELF magic does not
// occur earlier.
constexpr int zd2ImageStart = 1000;

// A ZD2 file's bytes: 1000 bytes of header and sections, then an ELF image whose .rodata holds the
// record "effectTypeImageInfo" (24 x 16, pointing 16 bytes on) and the strip bitmap under
// picEffectType_A. Spare objects "xeffectTypeImageInfo" and "xicTotalDisplay_A" are there for mutations.
QByteArray zd2Image(ElfBuilder *elf, int width = 24, int height = 16)
{
    // Each strip is 8 rows high with one byte per column, and a part strip counts as a whole one.
    // For 24 x 16 this is (16 + 7) / 8 = 2 strips of 24 bytes, 48 in all.
    const int stripBytes = (height + 7) / 8 * width;
    QByteArray rodata(16 + stripBytes, '\0');
    // The record's numbers go through the builder so that they follow the byte order it was
    // created with; the big-endian rows depend on that. The record holds the width at 0, the
    // height at 4 and the pixels' load address at 8.
    elf->put32(&rodata, 0, quint32(width));
    elf->put32(&rodata, 4, quint32(height));
    elf->put32(&rodata, 8, zd2Rodata + 16);
    // Sets rows 0 and 7 of column 0 in the first strip; the next line sets row 8 through the
    // second strip. That second byte exists only when the height is above 8.
    rodata[16] = char(0x81);
    rodata[16 + width] = char(0x01);
    elf->addSection(".text", ElfBuilder::progBits, 0x1000, QByteArray(16, '\x90'));
    elf->addSection(".rodata", ElfBuilder::progBits, zd2Rodata, rodata);
    elf->addSection(".bss", ElfBuilder::noBits, 0x500000, QByteArray(), 0x10000);
    elf->addSymbol("effectTypeImageInfo", zd2Rodata, 12, 2);
    elf->addSymbol("picEffectType_A", zd2Rodata + 16, quint32(stripBytes), 2);
    // The leading x keeps the reader from taking this for the record. It points 4 bytes past the
    // real one, so once the x becomes an underscore there are two records at different addresses.
    elf->addSymbol("xeffectTypeImageInfo", zd2Rodata + 4, 12, 2);
    // As long as _picTotalDisplay_ (17 characters), so a rename turns it into a second pixel
    // object. It has the address and size of picEffectType_A and conflicts with it only when a
    // mutation changes one of them.
    elf->addSymbol("xicTotalDisplay_A", zd2Rodata + 16, quint32(stripBytes), 2);
    QByteArray head(zd2ImageStart, 'z');
    head.replace(0, 5, "ZDLFx");
    return head + elf->build();
}

// Returns an empty array for a file that cannot be opened as well as for an empty one; the caller
// has to check for that.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray singleZic(int width, int height)
{
    return EffectFileBytes::zic(width, height);
}

QByteArray dualZic(int width1, int height1, int width2, int height2)
{
    return EffectFileBytes::zic(width1, height1, width2, height2);
}

// The buffer writes straight into data, so the bytes are there as soon as save() returns. It has
// to be opened for writing first.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// The same BMP stored top-down: a negative height, its rows from the top row down.
QByteArray topDown(const QByteArray &bmp)
{
    // Reads a signed 32-bit little-endian number of the BMP header: the offset of the pixels at
    // 10, the width at 18 and the height at 22. The input must be uncompressed and stored
    // bottom-up, that is with a positive height.
    const auto number = [&bmp](int at) { return qFromLittleEndian<qint32>(bmp.constData() + at); };
    const int pixels = number(10);
    const int height = number(22);
    // BMP rows are padded to a multiple of 4 bytes, and the integer division before the
    // multiplication does the rounding up. For 40 pixels of 24 bits: (960 + 31) / 32 = 30, times 4
    // = 120 bytes.
    const int rowBytes = (number(18) * qFromLittleEndian<quint16>(bmp.constData() + 28) + 31) / 32 * 4;
    QByteArray flipped = bmp.left(pixels);
    // The last stored row of a bottom-up file is the picture's top row, so copying from the last
    // to the first puts the top row in front.
    for (int row = height - 1; row >= 0; --row)
        flipped += bmp.mid(pixels + row * rowBytes, rowBytes);
    char negative[4];
    qToLittleEndian<qint32>(-height, negative);
    // Only the sign of the height tells a reader that the rows now start at the top. Without this
    // change the reordered file would be the same picture upside down.
    flipped.replace(22, 4, negative, 4);
    return flipped;
}

// The CRC-32 of PNG chunks.
quint32 crc32(const QByteArray &data)
{
    // Works bit by bit from the lowest bit, hence the reflected polynomial. PNG starts from all
    // ones and inverts the result at the end; leaving out either gives a checksum that a PNG
    // decoder rejects.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data) {
        crc ^= uchar(byte);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// The section headers of a 32-bit little-endian ELF image that hold no file bytes and reach beyond its end.
int noBitsBeyondEnd(const QByteArray &file)
{
    // The literal is split because a hex escape takes in as many hex digits as follow; unsplit,
    // the E of ELF would become part of the escape. The file must contain the magic, as the
    // offsets below are counted from it.
    const int e = file.indexOf("\x7f" "ELF");
    const auto u32 = [&](int at) { return EffectManager::uint32FromLittleEndian(file.mid(at, 4)); };
    const quint32 shoff = u32(e + 32);
    // The number of section headers, a 16-bit field at 48 put together from its low and high byte.
    // The table itself starts at the offset stored at 32, with 40 bytes per header.
    const int count = uchar(file.at(e + 48)) | uchar(file.at(e + 49)) << 8;
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const int h = e + int(shoff) + 40 * i;
        // The header's type is at 4, its file offset at 16 and its size at 20. The sum is made in
        // 64 bits, so large 32-bit values cannot wrap round and seem to end inside the file.
        if (u32(h + 4) == ElfBuilder::noBits && quint64(e) + u32(h + 16) + u32(h + 20) > quint64(file.size()))
            ++found;
    }
    return found;
}

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data, and
// calls initTestCase() before the others. A _data slot must add its columns before its rows, and
// each row must supply its values in column order.
class tst_EffectIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void zdlRunLengthCode_data();
    void zdlRunLengthCode();
    void zdlElfCorruption_data();
    void zdlElfCorruption();
    void zd2ElfCorruption_data();
    void zd2ElfCorruption();
    void zd2PictureSizeAndBitOrder();
    void linkerMadeImages();

    void decodeZic_data();
    void decodeZic();
    void readZicFile_data();
    void readZicFile();

    void bmpToDataUrl_data();
    void bmpToDataUrl();
    void pngFileToDataUrl();
    void oversizedPicturesAreRefused_data();
    void oversizedPicturesAreRefused();

private:
    // Gives access to the lines the readers log. Tests that check the log call take() just before
    // the reader, so that lines from earlier calls are out of the way, and again after it to get
    // the reader's own lines.
    std::unique_ptr<LogTail> m_log;
};

void tst_EffectIcons::initTestCase()
{
    m_log = std::make_unique<LogTail>();
}

// --- ZDL ------------------------------------------------------------------------------------------------

void tst_EffectIcons::zdlRunLengthCode_data()
{
    QTest::addColumn<QByteArray>("icon");
    // An empty reason marks a row that must decode; otherwise it is the end of the single log line
    // expected. The black pixels are given in the 128 x 64 picture, before scaling.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QVector<QPoint>>("black");

    // 05 05 03 is a run of 3 + 2 = 5 bytes 05 (rows 0 and 2 of columns 0-4); 07 a literal (rows 0-2).
    QTest::newRow("run of five, then a literal")
        << bytes({5, 5, 3, 7}) + zeroRuns(1024 - 6) << QString()
        << QVector<QPoint>{{0, 0}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {3, 0}, {3, 2}, {4, 0}, {4, 2},
                           {5, 0}, {5, 1}, {5, 2}};
    // 0x81 has bits 0 and 7 set, which are rows 0 and 7 of column 0. The 1023 zeros complete the
    // 1024 bytes that a 128 x 64 picture needs.
    QTest::newRow("bit 0 at the top, bit 7 at the bottom of strip 0")
        << bytes({0x81}) + zeroRuns(1023) << QString() << QVector<QPoint>{{0, 0}, {0, 7}};
    // A strip is 128 bytes, one for each column, so index 128 starts the second strip and its bit
    // 0 is row 8.
    QTest::newRow("byte 128 is column 0 of strip 1")
        << zeroRuns(128) + bytes({0x01}) + zeroRuns(1024 - 129) << QString() << QVector<QPoint>{{0, 8}};
    // Three full runs give 771 bytes. The last count is 1024 - 771 - 2 = 251, a run of 253 that
    // fills the picture to the byte and must not be taken for an overrun.
    QTest::newRow("a last run ending at exactly 1024 bytes")
        << zeroRuns(3 * 257) + bytes({0, 0, 1024 - 3 * 257 - 2}) << QString() << QVector<QPoint>{};
    QTest::newRow("bytes after the 1024th are ignored")
        << zeroRuns(1024) + bytes({0xFF, 0xFF, 0xFF, 0x01}) << QString() << QVector<QPoint>{};
    // The two fives announce a run, but the data ends before the count byte.
    QTest::newRow("a pair at the end")
        << zeroRuns(3 * 257) + bytes({5, 5}) << QStringLiteral("truncated RLE sequence") << QVector<QPoint>{};
    // 800 decoded bytes, then a run of 257: 800 + 257 > 1024.
    QTest::newRow("a run beyond 1024 bytes")
        << zeroRuns(3 * 257) + QByteArray(29, '\x01').replace(1, 1, "\x02") + bytes({0, 0, 0xFF})
        << QStringLiteral("RLE sequence exceeds icon size") << QVector<QPoint>{};
    // Every run here is complete, but they add up to 1000 bytes only, so the shortage shows when
    // the data is used up.
    QTest::newRow("fewer than 1024 bytes")
        << zeroRuns(1000) << QStringLiteral("compressed icon is truncated") << QVector<QPoint>{};
}

void tst_EffectIcons::zdlRunLengthCode()
{
    QFETCH(QByteArray, icon);
    QFETCH(QString, reason);
    QFETCH(QVector<QPoint>, black);

    ElfBuilder elf;
    // Drops lines logged before this call, because the comparison below expects exactly one line.
    m_log->take();
    const QString url = EffectManager::iconFromZdlElf(zdlImage(icon, &elf));
    if (!reason.isEmpty()) {
        QVERIFY(url.isEmpty());
        QCOMPARE(m_log->take(), QStringList{QStringLiteral("ZDL ELF icon extraction failed: ") + reason});
        return;
    }
    const QImage image = imageOfUrl(url);
    QCOMPARE(image.size(), QSize(128, 96));
    // Comparing whole pictures also proves that no pixel outside the list is set. The conversion
    // is needed since the PNG loader may choose another format than ARGB32.
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), expectedPicture(128, 64, black, 128, 96));
}

void tst_EffectIcons::zdlElfCorruption_data()
{
    QTest::addColumn<Mutation>("mutation");
    QTest::addColumn<QString>("reason");

    const int e = zdlHeaderBytes;
    // Gives the file position of a field in a section header. The fields used below are the name
    // at 0, type at 4, file offset at 16, size at 20, link at 24 and entry size at 36.
    const auto header = [e](const ElfBuilder &elf, int section, int field) {
        return e + int(elf.sectionHeader(section)) + field;
    };
    const auto set32 = [](QByteArray *image, const ElfBuilder &elf, int at, quint32 value) {
        elf.put32(image, quint32(at), value);
    };
    const QString header_ = QStringLiteral("ELF header is missing or unsupported");
    QTest::newRow("valid, .bss beyond the file's end") << Mutation([](QByteArray *, const ElfBuilder &) {})
                                                      << QString();
    QTest::newRow("no ELF magic")
        << Mutation([e](QByteArray *image, const ElfBuilder &) { (*image)[e] = 'X'; }) << header_;
    QTest::newRow("64-bit class")
        << Mutation([e](QByteArray *image, const ElfBuilder &) { (*image)[e + 4] = 2; }) << header_;
    QTest::newRow("big-endian")
        << Mutation([e](QByteArray *image, const ElfBuilder &) { (*image)[e + 5] = 2; }) << header_;
    // Leaves the magic and the class byte, but not the byte order that follows them at offset 5.
    QTest::newRow("magic too close to the end")
        << Mutation([e](QByteArray *image, const ElfBuilder &) { *image = image->left(e + 5); }) << header_;
    // An ELF32 header has 52 bytes and 51 are left. Magic, class and byte order are still
    // readable, so this reader reports the section table instead of the header; the ZD2 reader
    // reports the same cut as a missing header.
    QTest::newRow("header cut short")
        << Mutation([e](QByteArray *image, const ElfBuilder &) { *image = image->left(e + 51); })
        << QStringLiteral("invalid ELF section table");
    // The field at 46 is the size of one section header, which is 40 bytes in a 32-bit ELF file.
    QTest::newRow("section entry size 32")
        << Mutation([e](QByteArray *image, const ElfBuilder &elf) { elf.put16(image, e + 46, 32); })
        << QStringLiteral("invalid ELF section table");
    QTest::newRow("name table index out of range")
        << Mutation([e](QByteArray *image, const ElfBuilder &elf) { elf.put16(image, e + 50, 7); })
        << QStringLiteral("invalid ELF section table");
    QTest::newRow("section table beyond the file")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) { set32(image, elf, e + 32, 0x100000); })
        << QStringLiteral("invalid ELF section header");
    // Summed in 32 bits the table offset would wrap round to the image's start.
    QTest::newRow("section table offset wrapping 32 bits")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) { set32(image, elf, e + 32, 0xFFFFFFF0u); })
        << QStringLiteral("invalid ELF section header");
    QTest::newRow("section bytes beyond the file")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // The section does not start at offset 0, so a size equal to the whole file already
               // ends beyond it.
               set32(image, elf, header(elf, 2, 20), quint32(image->size()));
           })
        << QStringLiteral("invalid ELF section header");
    QTest::newRow("section offset and size wrapping 32 bits")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // In 32 bits 0xFFFFFF00 + 0x200 is 0x100, which would look like an end inside the
               // file. The reader has to add in a wider type to notice.
               set32(image, elf, header(elf, 2, 16), 0xFFFFFF00u);
               set32(image, elf, header(elf, 2, 20), 0x200);
           })
        << QStringLiteral("invalid ELF section header");
    QTest::newRow("section name beyond the name table")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               set32(image, elf, header(elf, 1, 0), 0x1000);
           })
        << QStringLiteral("invalid ELF section name");
    QTest::newRow("unterminated name table")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // The last byte of the name table is the zero that ends its last name. With a
               // letter there, that name runs up to the table's end without a terminator.
               const int end = e + int(elf.sectionData(elf.nameTableIndex()) + elf.tableSize(elf.nameTableIndex()));
               (*image)[end - 1] = 'X';
           })
        << QStringLiteral("invalid ELF section name terminator");
    // Only the last letter's case changes, which also shows that section names are compared
    // case-sensitively.
    QTest::newRow("no .dynsym")
        << Mutation([](QByteArray *image, const ElfBuilder &) { rename(image, ".dynsym", ".dynsyM"); })
        << QStringLiteral(".dynsym section was not found");
    QTest::newRow("string table link out of range")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               set32(image, elf, header(elf, elf.symbolTableIndex(), 24), 99);
           })
        << QStringLiteral("invalid .dynsym string table link");
    QTest::newRow("symbol entry size 8")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // A 32-bit ELF symbol takes 16 bytes, so entries of 8 cannot hold one.
               set32(image, elf, header(elf, elf.symbolTableIndex(), 36), 8);
           })
        << QStringLiteral("invalid .dynsym entry size");
    QTest::newRow("symbol name beyond the string table")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) { set32(image, elf, e + int(elf.symbol(0)), 0x1000); })
        << QStringLiteral("invalid .dynsym entry");
    // A symbol table without file bytes is not checked against the end as a section, but every entry
    // read still is.
    QTest::newRow("symbol table without file bytes")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               set32(image, elf, header(elf, elf.symbolTableIndex(), 4), ElfBuilder::noBits);
               set32(image, elf, header(elf, elf.symbolTableIndex(), 16), 0x100000);
           })
        << QStringLiteral("invalid .dynsym entry");
    QTest::newRow("unterminated symbol name")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // The string table ends with the second name; its terminator becomes a letter.
               const int end =
                   e + int(elf.sectionData(elf.stringTableIndex()) + elf.tableSize(elf.stringTableIndex()));
               (*image)[end - 1] = 'X';
           })
        << QStringLiteral("invalid .dynstr symbol name");
    QTest::newRow("icon section index out of range")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) { elf.put16(image, e + elf.symbol(0) + 14, 99); })
        << QStringLiteral("icon symbol has an invalid section index");
    QTest::newRow("icon before its section")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) { set32(image, elf, e + int(elf.symbol(0)) + 4, rodataAddress - 1); })
        << QStringLiteral("invalid picEffectType symbol range");
    QTest::newRow("icon larger than its section")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) { set32(image, elf, e + int(elf.symbol(0)) + 8, 0x10000); })
        << QStringLiteral("invalid picEffectType symbol range");
    // Both symbols lie within .rodata, so the refusal comes from there being two. The reader gives
    // it the same message as a bad range.
    QTest::newRow("two icon symbols")
        << Mutation([](QByteArray *image, const ElfBuilder &) { rename(image, "anotherObject_B", "picEffectType_B"); })
        << QStringLiteral("invalid picEffectType symbol range");
    QTest::newRow("no icon symbol")
        << Mutation([](QByteArray *image, const ElfBuilder &) { rename(image, "picEffectType_A", "pixEffectType_A"); })
        << QStringLiteral("picEffectType symbol was not found");
    // A symbol without bytes counts as no icon at all, hence the "not found" message and not the
    // one about the range.
    QTest::newRow("icon of size 0")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) { set32(image, elf, e + int(elf.symbol(0)) + 8, 0); })
        << QStringLiteral("picEffectType symbol was not found");
    // The icon's bytes are read, so an icon in a section without file bytes is checked all the same.
    QTest::newRow("icon in a section without file bytes")
        << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // Moves the icon to section 3, .bss, at 0x8100 to 0x8200. That is inside the
               // section's addresses 0x8000 to 0x18000, so it passes as a symbol range, but the
               // file has no bytes for it.
               elf.put16(image, e + elf.symbol(0) + 14, 3);
               set32(image, elf, e + int(elf.symbol(0)) + 4, 0x8000 + 0x100);
               set32(image, elf, e + int(elf.symbol(0)) + 8, 0x100);
           })
        << QStringLiteral("picEffectType symbol was not found");
}

void tst_EffectIcons::zdlElfCorruption()
{
    QFETCH(Mutation, mutation);
    QFETCH(QString, reason);

    ElfBuilder elf;
    QByteArray image = zdlImage(bytes({0x81}) + zeroRuns(1023), &elf);
    // Mutations overwrite bytes of the finished image, so they have to run after zdlImage() has
    // filled and built elf; before that the builder has no final offsets to give.
    mutation(&image, elf);
    m_log->take();
    const QString url = EffectManager::iconFromZdlElf(image);
    if (reason.isEmpty()) {
        QVERIFY(!imageOfUrl(url).isNull());
        // Confirms that the valid image really has its .bss beyond the file's end, so the row
        // tests what its name says.
        QCOMPARE(noBitsBeyondEnd(image), 1);
        return;
    }
    QVERIFY(url.isEmpty());
    QCOMPARE(m_log->take(), QStringList{QStringLiteral("ZDL ELF icon extraction failed: ") + reason});
}

// --- ZD2 ------------------------------------------------------------------------------------------------

void tst_EffectIcons::zd2ElfCorruption_data()
{
    // The byte order belongs to the row and not to a mutation, because the builder needs it before
    // it writes its first number.
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<Mutation>("mutation");
    QTest::addColumn<QString>("reason");

    const int e = zd2ImageStart;
    const auto header = [e](const ElfBuilder &elf, int section, int field) {
        return quint32(e) + elf.sectionHeader(section) + quint32(field);
    };
    const auto symbol = [e](const ElfBuilder &elf, int number, int field) {
        return quint32(e) + elf.symbol(number) + quint32(field);
    };
    // Gives the file position of a field of the picture record, which sits at the very start of
    // .rodata (section 2): 0 for the width, 4 for the height, 8 for the pixel address.
    const auto record = [e](const ElfBuilder &elf, int field) {
        return quint32(e) + elf.sectionData(2) + quint32(field);
    };
    const Mutation none = [](QByteArray *, const ElfBuilder &) {};

    QTest::newRow("valid, little-endian") << false << none << QString();
    QTest::newRow("valid, big-endian") << true << none << QString();
    QTest::newRow("valid, symbols in .symtab") << false
                                               << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
                                                      // The reader accepts symbols from a table of either
                                                      // type, so changing the type alone must make no
                                                      // difference.
                                                      elf.put32(image, header(elf, elf.symbolTableIndex(), 4),
                                                                ElfBuilder::symTab);
                                                  })
                                               << QString();
    QTest::newRow("valid, leading underscores name the same record")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // The spare record is moved back onto the real one in the next line, so two names
               // lead to one address. The spare pixel object already shares the address and size
               // of the real one. Such duplicates are not ambiguous and must be accepted.
               rename(image, "xeffectTypeImageInfo", "_effectTypeImageInfo");
               elf.put32(image, symbol(elf, 2, 4), zd2Rodata);
               rename(image, "xicTotalDisplay_A", "_picTotalDisplay_");
           })
        << QString();
    QTest::newRow("valid, pixel address at the end of a section")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // 0x1010 is the end of .text; the pixels are read from the file bytes that follow it.
               elf.put32(image, record(elf, 8), 0x1000 + 16);
           })
        << QString();
    QTest::newRow("no ELF magic") << false
                                  << Mutation([e](QByteArray *image, const ElfBuilder &) { (*image)[e] = 'X'; })
                                  << QStringLiteral("ELF header was not found");
    QTest::newRow("fewer than 52 bytes")
        << false << Mutation([e](QByteArray *image, const ElfBuilder &) { *image = image->left(e + 51); })
        << QStringLiteral("ELF header was not found");
    QTest::newRow("64-bit class") << false
                                  << Mutation([e](QByteArray *image, const ElfBuilder &) { (*image)[e + 4] = 2; })
                                  << QStringLiteral("unsupported ELF format");
    // Byte order 1 is little-endian and 2 is big-endian, and this reader takes both, so a value
    // outside the two is needed for a refusal. The ZDL reader already refuses 2.
    QTest::newRow("byte order 3") << false
                                  << Mutation([e](QByteArray *image, const ElfBuilder &) { (*image)[e + 5] = 3; })
                                  << QStringLiteral("unsupported ELF format");
    QTest::newRow("section entry size 32")
        << false << Mutation([e](QByteArray *image, const ElfBuilder &elf) { elf.put16(image, e + 46, 32); })
        << QStringLiteral("invalid ELF section table");
    QTest::newRow("no sections")
        << false << Mutation([e](QByteArray *image, const ElfBuilder &elf) { elf.put16(image, e + 48, 0); })
        << QStringLiteral("invalid ELF section table");
    QTest::newRow("section table offset wrapping 32 bits")
        << false << Mutation([e](QByteArray *image, const ElfBuilder &elf) { elf.put32(image, e + 32, 0xFFFFFFF0u); })
        << QStringLiteral("invalid ELF section header");
    QTest::newRow("section offset and size wrapping 32 bits")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               elf.put32(image, header(elf, 1, 16), 0xFFFFFF00u);
               elf.put32(image, header(elf, 1, 20), 0x200);
           })
        << QStringLiteral("invalid ELF section header");
    QTest::newRow("string-table link out of range")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               elf.put32(image, header(elf, elf.symbolTableIndex(), 24), 99);
           })
        << QStringLiteral("symbol table has an invalid string-table link");
    QTest::newRow("symbol entry size 12")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               elf.put32(image, header(elf, elf.symbolTableIndex(), 36), 12);
           })
        << QStringLiteral("invalid ELF symbol table");
    QTest::newRow("entry size not dividing the table")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // 48 bytes are enough for a symbol entry, so the value passes as a minimum size; it
               // fails because the table's length is not a multiple of it.
               elf.put32(image, header(elf, elf.symbolTableIndex(), 36), 48);
           })
        << QStringLiteral("invalid ELF symbol table");
    // A string table without file bytes is not checked against the end as a section, but the names
    // read from it still are.
    QTest::newRow("string table without file bytes")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               elf.put32(image, header(elf, elf.stringTableIndex(), 4), ElfBuilder::noBits);
               elf.put32(image, header(elf, elf.stringTableIndex(), 16), 0x100000);
           })
        << QStringLiteral("invalid ELF symbol name");
    QTest::newRow("unterminated symbol name")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               const quint32 end =
                   quint32(e) + elf.sectionData(elf.stringTableIndex()) + elf.tableSize(elf.stringTableIndex());
               (*image)[int(end) - 1] = 'X';
           })
        << QStringLiteral("invalid ELF symbol name");
    // Renames the real record. The spare with the leading x is still there, so this also shows
    // that only underscores are skipped in front of the name, not other letters.
    QTest::newRow("no record") << false << Mutation([](QByteArray *image, const ElfBuilder &) {
        rename(image, "effectTypeImageInfo", "effectTypeImageInfX");
    }) << QStringLiteral("effectTypeImageInfo was not found");
    QTest::newRow("two records at different places")
        << false << Mutation([](QByteArray *image, const ElfBuilder &) {
               // The spare record keeps its address 4 bytes past the real one, so the reader
               // cannot tell which of them is meant.
               rename(image, "xeffectTypeImageInfo", "_effectTypeImageInfo");
           })
        << QStringLiteral("multiple effectTypeImageInfo objects were found");
    // The record's three 32-bit numbers need 12 bytes; with 8 the pixel address would lie outside
    // the symbol.
    QTest::newRow("record of 8 bytes")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) { elf.put32(image, symbol(elf, 0, 8), 8); })
        << QStringLiteral("invalid effectTypeImageInfo range");
    QTest::newRow("width 0")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) { elf.put32(image, record(elf, 0), 0); })
        << QStringLiteral("invalid effectTypeImageInfo dimensions");
    // 0x80000000 is the lowest negative number when read as a signed 32-bit value.
    QTest::newRow("negative height")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) { elf.put32(image, record(elf, 4), 0x80000000u); })
        << QStringLiteral("invalid effectTypeImageInfo dimensions");
    QTest::newRow("strip bytes beyond 32 bits")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // The height gives 2^28 strips of nearly 2^31 bytes each, about 2^59 bytes, so the
               // product has to be checked before it is used as a size.
               elf.put32(image, record(elf, 0), 0x7FFFFFFF);
               elf.put32(image, record(elf, 4), 0x7FFFFFFF);
           })
        << QStringLiteral("effectTypeImageInfo dimensions overflow");
    // Drawn three times as large, 700 x 700 would be 2100 pixels a side.
    QTest::newRow("larger than any pedal screen")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               elf.put32(image, record(elf, 0), 700);
               elf.put32(image, record(elf, 4), 700);
           })
        << QStringLiteral("effectTypeImageInfo dimensions exceed the icon size limit");
    QTest::newRow("pixel address in no section")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) { elf.put32(image, record(elf, 8), 0xF0000000u); })
        << QStringLiteral("effectTypeImageInfo image pointer is invalid");
    QTest::newRow("pixel address in a section without file bytes")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               // 0x500000 is the start of .bss, so the address does belong to a section. Its file
               // offset is moved past the end of the file, where there is nothing to read the
               // pixels from.
               elf.put32(image, header(elf, 3, 16), 0x100000);
               elf.put32(image, record(elf, 8), 0x500000);
           })
        << QStringLiteral("effectTypeImageInfo image pointer is invalid");
    QTest::newRow("two pixel objects of different sizes")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) {
               rename(image, "xicTotalDisplay_A", "_picTotalDisplay_");
               // The second object still has the first one's address, but 24 bytes instead of 48.
               // A difference in size alone is enough to make the two ambiguous.
               elf.put32(image, symbol(elf, 3, 8), 24);
           })
        << QStringLiteral("multiple internal icon objects were found");
    // 600 rows are 75 strips of 24 bytes, 1800 in all, more than the file still has after the
    // pixel address. Drawn three times as large the picture is 72 x 1800, which the size limit
    // lets through, unlike the 2100 of the row above.
    QTest::newRow("pixels beyond the file")
        << false << Mutation([=](QByteArray *image, const ElfBuilder &elf) { elf.put32(image, record(elf, 4), 600); })
        << QStringLiteral("internal icon is truncated");
}

void tst_EffectIcons::zd2ElfCorruption()
{
    QFETCH(bool, bigEndian);
    QFETCH(Mutation, mutation);
    QFETCH(QString, reason);

    ElfBuilder elf(bigEndian);
    QByteArray image = zd2Image(&elf);
    mutation(&image, elf);
    m_log->take();
    const QString url = EffectManager::iconFromZd2Elf(image);
    if (reason.isEmpty()) {
        QCOMPARE(imageOfUrl(url).size(), QSize(3 * 24, 3 * 16));
        // A successful read must log nothing, also when it had to pass over duplicate names or a
        // .bss without file bytes.
        QCOMPARE(m_log->take(), QStringList());
        return;
    }
    QVERIFY(url.isEmpty());
    QCOMPARE(m_log->take(), QStringList{QStringLiteral("ZD2 ELF icon extraction failed: ") + reason});
}

void tst_EffectIcons::zd2PictureSizeAndBitOrder()
{
    // Strip 0 column 0 holds 0x81 (rows 0 and 7), strip 1 column 0 holds 0x01 (row 8).
    ElfBuilder elf(true);
    // Uses a big-endian image on purpose: the numbers in the headers and the record are swapped,
    // but the pixel bytes are not, so the bits must come out in the same places.
    const QImage image = imageOfUrl(EffectManager::iconFromZd2Elf(zd2Image(&elf)));
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
             expectedPicture(24, 16, {{0, 0}, {0, 7}, {0, 8}}, 72, 48));
}

void tst_EffectIcons::linkerMadeImages()
{
    // The assembler and linker put .bss last, past the file's end, and the readers still find the icons.
    const QByteArray zdl = readFile(sampleFolder + QStringLiteral("/ZDL/Linked.zdl"));
    const QByteArray zd2 = readFile(sampleFolder + QStringLiteral("/ZD2/Linked.zd2"));
    // Checked first because noBitsBeyondEnd() reads bytes by index and cannot work on an empty
    // file.
    QVERIFY(!zdl.isEmpty() && !zd2.isEmpty());
    // Guards the sample itself: if the linker no longer put a section without file bytes past the
    // end, the test would pass without covering that case.
    QCOMPARE(noBitsBeyondEnd(zdl), 1);
    QCOMPARE(noBitsBeyondEnd(zd2), 1);
    m_log->take();
    QCOMPARE(imageOfUrl(EffectManager::iconFromZdlElf(zdl)).size(), QSize(128, 96));
    // The linked sample holds a 64 x 24 picture, and the ZD2 reader draws it three times as large,
    // as it does for the built images.
    QCOMPARE(imageOfUrl(EffectManager::iconFromZd2Elf(zd2)).size(), QSize(3 * 64, 3 * 24));
    QCOMPARE(m_log->take(), QStringList());
}

// --- ZIC ------------------------------------------------------------------------------------------------

void tst_EffectIcons::decodeZic_data()
{
    QTest::addColumn<QByteArray>("zic");
    // The text returned by decodeZic(), "ok" for success. The size is that of the decoded picture;
    // the invalid QSize() says that no picture is expected.
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("size");

    // One byte less than the 16-byte header, so it is refused for its length although the
    // signature is right.
    QTest::newRow("15 bytes") << QByteArray("ZBMP").leftJustified(15, '\0') << "ZIC file too small" << 0 << QSize();
    QTest::newRow("no signature") << QByteArray("ZBMX") + singleZic(1, 1).mid(4) << "Invalid ZIC signature" << 0
                                  << QSize();
    QTest::newRow("first width 0") << singleZic(0, 8) << "Invalid first icon size in ZIC file" << 0 << QSize();
    QTest::newRow("first height 0") << singleZic(8, 0) << "Invalid first icon size in ZIC file" << 0 << QSize();
    // A width of 0 beside a height that is not 0 is an error, not a sign that there is no second
    // icon.
    QTest::newRow("second width 0, height 8")
        << EffectFileBytes::zic(8, 8, 0, 8) << "Invalid second icon size in ZIC file" << 0 << QSize();
    // The icon count comes from the header's sizes before the length is compared, so it is already
    // 1 here. It stays 0 in the rows above, where the header itself is refused.
    QTest::newRow("16 bytes for a 1 x 1 icon") << singleZic(1, 1).left(16) << "ZIC file size mismatch; expected 17, actual 16"
                                               << 1 << QSize();
    // The length must match exactly, so a spare byte is refused just as a missing one is.
    QTest::newRow("one byte too many") << singleZic(24, 20) + '\0' << "ZIC file size mismatch; expected 88, actual 89"
                                       << 1 << QSize();
    QTest::newRow("dual, one byte short") << dualZic(8, 8, 8, 8).chopped(1)
                                          << "ZIC file size mismatch; expected 48, actual 47" << 2 << QSize();
    // 16 + 3 x 24 = 88 bytes, scaled to 96 pixels high: 24 x 96 / 20 = 115.2.
    QTest::newRow("single 24 x 20") << singleZic(24, 20) << "ok" << 1 << QSize(115, 96);
    // Heights from 90 to 100 are kept and others are scaled to 96; these four rows sit on both
    // sides of each border. 10 x 96 / 89 = 10.8 is rounded to 11, and 10 x 96 / 101 = 9.5 to 10.
    QTest::newRow("89 high is scaled") << singleZic(10, 89) << "ok" << 1 << QSize(11, 96);
    QTest::newRow("90 high is kept") << singleZic(10, 90) << "ok" << 1 << QSize(10, 90);
    QTest::newRow("100 high is kept") << singleZic(10, 100) << "ok" << 1 << QSize(10, 100);
    QTest::newRow("101 high is scaled") << singleZic(10, 101) << "ok" << 1 << QSize(10, 96);
    // The picture is made from the first icon: 40 x 96 / 32 = 120. The second would give 60 x 96 /
    // 40 = 144.
    QTest::newRow("dual 40 x 32 and 60 x 40") << dualZic(40, 32, 60, 40) << "ok" << 2 << QSize(120, 96);
    // 200 rows are 25 strips of 163 bytes, and 16 + 4075 = 4091. The width becomes 163 x 96 / 200
    // = 78.24, rounded to 78.
    QTest::newRow("single 163 x 200, 4091 bytes") << singleZic(163, 200) << "ok" << 1 << QSize(78, 96);
}

void tst_EffectIcons::decodeZic()
{
    QFETCH(QByteArray, zic);
    QFETCH(QString, result);
    QFETCH(int, count);
    QFETCH(QSize, size);

    // The outputs start with values that no row expects, so a decoder that leaves them untouched
    // on failure is noticed. The URL must be emptied and the count must be set.
    QString url = QStringLiteral("stale");
    int iconCount = 7;
    QCOMPARE(EffectManager::decodeZic(zic, &url, &iconCount), result);
    QCOMPARE(iconCount, count);
    QCOMPARE(url.isEmpty(), !size.isValid());
    if (size.isValid())
        QCOMPARE(imageOfUrl(url).size(), size);
}

void tst_EffectIcons::readZicFile_data()
{
    QTest::addColumn<QByteArray>("zic");
    // The kind the caller asks for: 0 takes either, 1 only a single icon and 2 only a dual one.
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("read");
    // The log line up to the path, which the test appends. The numbers after it are 0 where the
    // record must stay unset.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("singleBytes");
    QTest::addColumn<int>("singlePages");
    QTest::addColumn<int>("dualBytes");

    const QByteArray dual = dualZic(40, 32, 60, 40);
    const QByteArray single = singleZic(24, 20);
    QTest::newRow("dual as either kind") << dual << 0 << true << "ZIC file successfully decoded (dual icon): "
                                         << 0 << 0 << dual.size();
    QTest::newRow("dual where a single is expected") << dual << 1 << false << "Incorrect ZIC type: " << 0 << 0 << 0;
    QTest::newRow("single where a dual is expected") << single << 2 << false << "Incorrect ZIC type: " << 0 << 0 << 0;
    QTest::newRow("single as a single") << single << 1 << true << "ZIC file successfully decoded (single icon): "
                                        << single.size() << 1 << 0;
    // 16 + 25 x 163 = 4091 bytes: one byte more than a page holds.
    QTest::newRow("single of 4091 bytes") << singleZic(163, 200) << 0 << true
                                          << "ZIC file successfully decoded (single icon): " << 4091 << 2 << 0;
    // 17 bytes are enough to pass the check for a file that is too small, so the signature is what
    // fails.
    QTest::newRow("undecodable") << QByteArray("ZBMX").leftJustified(17, '\0') << 0 << false
                                 << "Invalid ZIC signature: " << 0 << 0 << 0;
    // The file begins with a valid 1 x 1 icon, but the reader gives up while reading it; the
    // decoder's size mismatch is not what gets logged.
    QTest::newRow("far larger than any ZIC file") << singleZic(1, 1) + QByteArray(100000, '\0') << 0 << false
                                                  << "Error reading ZIC file: " << 0 << 0 << 0;
}

void tst_EffectIcons::readZicFile()
{
    QFETCH(QByteArray, zic);
    QFETCH(int, expected);
    QFETCH(bool, read);
    QFETCH(QString, line);
    QFETCH(int, singleBytes);
    QFETCH(int, singlePages);
    QFETCH(int, dualBytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fx.zic"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(zic);
    // Closing writes out buffered data; without it the reader could open a file that is still
    // empty or incomplete.
    file.close();

    EffectFile record;
    QString singleUrl, dualUrl;
    m_log->take();
    QCOMPARE(EffectManager::readZicFile(path, expected, &record, &singleUrl, &dualUrl), read);
    QCOMPARE(m_log->take(), QStringList{line + path});
    QCOMPARE(record.singleZicFileByteSize(), singleBytes);
    QCOMPARE(record.singleZicFilePageSize(), singlePages);
    // The path is stored only for a file that was accepted, and only on the side that matches its
    // kind. The checks below ask the same of the dual fields, so a single icon must not touch them
    // and the reverse.
    QCOMPARE(record.singleZicFile(), singleBytes ? path : QString());
    QCOMPARE(!singleUrl.isEmpty(), singleBytes != 0);
    QCOMPARE(record.dualZicFileByteSize(), dualBytes);
    QCOMPARE(record.dualZicFile(), dualBytes ? path : QString());
    QCOMPARE(!dualUrl.isEmpty(), dualBytes != 0);
}

// --- pictures -------------------------------------------------------------------------------------------

void tst_EffectIcons::bmpToDataUrl_data()
{
    QTest::addColumn<QByteArray>("bmp");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("topBlack"); // the picture's top half black, its bottom half white

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QImage topHalf(40, 20, QImage::Format_RGB32);
    topHalf.fill(Qt::white);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 40; ++x)
            topHalf.setPixel(x, y, qRgb(0, 0, 0));
    }
    // The height goes from 20 to 96, a factor of 4.8, and the width follows: 40 x 4.8 = 192.
    QTest::newRow("40 x 20 scaled to 96 high") << encoded(picture, "BMP") << QSize(192, 96) << false;
    QTest::newRow("bottom-up rows") << encoded(topHalf, "BMP") << QSize(192, 96) << true;
    // Must give the same picture as the row above. A reader that ignores the negative height would
    // put the black half at the bottom.
    QTest::newRow("top-down rows") << topDown(encoded(topHalf, "BMP")) << QSize(192, 96) << true;
    // Has the two signature letters but nonsense in the header, so looking at the letters alone is
    // not enough.
    QTest::newRow("not a BMP") << QByteArray("BM") + QByteArray(60, '\x01') << QSize() << false;
    // The data is a valid picture, so this shows that the format is not guessed from the content.
    QTest::newRow("a PNG is no BMP") << encoded(picture, "PNG") << QSize() << false;
}

void tst_EffectIcons::bmpToDataUrl()
{
    QFETCH(QByteArray, bmp);
    QFETCH(QSize, size);
    QFETCH(bool, topBlack);
    const QString url = EffectManager::imageToDataUrl(bmp);
    QCOMPARE(url.isEmpty(), !size.isValid());
    if (!size.isValid())
        return;
    const QImage image = imageOfUrl(url).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    // White becomes transparent and black stays opaque, so the alpha of the top left pixel tells
    // whether the black half is on top. The bottom right pixel is white in every picture of the
    // table.
    QCOMPARE(qAlpha(image.pixel(0, 0)), topBlack ? 255 : 0);
    QCOMPARE(qAlpha(image.pixel(size.width() - 1, size.height() - 1)), 0);
}

void tst_EffectIcons::pngFileToDataUrl()
{
    QTemporaryDir dir;
    // The image's memory is not initialised by the constructor, so each of the four pixels is set
    // below. They are opaque white, half transparent white, almost white and black.
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 255, 255, 255));
    picture.setPixel(1, 0, qRgba(255, 255, 255, 128));
    picture.setPixel(2, 0, qRgba(255, 255, 254, 255));
    picture.setPixel(3, 0, qRgba(0, 0, 0, 255));
    const QString png = dir.filePath(QStringLiteral("icon.png"));
    QVERIFY(picture.save(png, "PNG"));
    const QImage image = imageOfUrl(EffectManager::pngFileToDataUrl(png)).convertToFormat(QImage::Format_ARGB32);
    // PNG files keep their size; the scaling to 96 pixels high applies to the BMP pictures.
    QCOMPARE(image.size(), QSize(4, 1));
    QCOMPARE(image.pixel(0, 0), qRgba(255, 255, 255, 0));
    // White is recognised by its colour whatever its alpha is, so the half transparent pixel
    // becomes fully transparent too. The next pixel, one step off in blue, shows that the match is
    // exact.
    QCOMPARE(image.pixel(1, 0), qRgba(255, 255, 255, 0));
    QCOMPARE(image.pixel(2, 0), qRgba(255, 255, 254, 255));
    QCOMPARE(image.pixel(3, 0), qRgba(0, 0, 0, 255));

    // A readable picture in another format is refused like a file that does not exist: both give
    // an empty string.
    const QString jpeg = dir.filePath(QStringLiteral("icon.jpg"));
    QVERIFY(picture.save(jpeg, "JPG"));
    QCOMPARE(EffectManager::pngFileToDataUrl(jpeg), QString());
    QCOMPARE(EffectManager::pngFileToDataUrl(dir.filePath(QStringLiteral("missing.png"))), QString());
}

void tst_EffectIcons::oversizedPicturesAreRefused_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QByteArray>("bmp");

    // Headers that declare huge pictures: nothing is allocated for them.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::black);
    QByteArray png = encoded(small, "PNG");
    // A PNG starts with an 8-byte signature, then the chunk's length and the type IHDR at 12, so
    // width and height are at 16 and 20, high byte first. The length 8 is passed because the bytes
    // contain zeros, which would end a C string.
    png.replace(16, 8, QByteArray("\x00\x00\x27\x10\x00\x00\x27\x10", 8)); // 10000 x 10000 in IHDR
    // The checksum covers the chunk's type and its 13 data bytes, 17 from offset 12, and is stored
    // at 29. It has to be renewed, or the file would be refused as damaged and the size limit
    // would not be tested.
    const quint32 crc = crc32(png.mid(12, 17));
    png.replace(29, 4, bytes({int(crc >> 24), int(crc >> 16) & 0xFF, int(crc >> 8) & 0xFF, int(crc & 0xFF)}));
    QByteArray bmp = encoded(small, "BMP");
    // BMP stores its numbers low byte first, so 10000 = 0x2710 is written 10 27 00 00. A BMP
    // header has no checksum to renew.
    bmp.replace(18, 8, QByteArray("\x10\x27\x00\x00\x10\x27\x00\x00", 8)); // 10000 x 10000
    QTest::newRow("10000 x 10000 declared") << png << bmp;
    // The bytes f0 d8 ff ff are -10000, so a limit that compares the height without regard to its
    // sign would miss this one. The empty first column makes the test skip the PNG part.
    QTest::newRow("10000 x 10000 declared top-down")
        << QByteArray()
        << topDown(encoded(small, "BMP")).replace(18, 8, QByteArray("\x10\x27\x00\x00\xf0\xd8\xff\xff", 8));

    // 3000 x 1 fits in memory but not on any screen; 1000 x 1 would be 96000 pixels wide at 96 high.
    QImage wide(3000, 1, QImage::Format_RGB32);
    wide.fill(Qt::black);
    QImage thin(1000, 1, QImage::Format_RGB32);
    thin.fill(Qt::black);
    QTest::newRow("3000 x 1") << encoded(wide, "PNG") << encoded(wide, "BMP");
    // The PNG column is empty because PNG pictures are not scaled, and 1000 x 1 is no problem for
    // them.
    QTest::newRow("scaled beyond the limit") << QByteArray() << encoded(thin, "BMP");
    // The zeros follow a complete 8 x 8 picture that would load without them, so only the length
    // of the data can be the reason for the refusal.
    QTest::newRow("file above the size cap") << encoded(small, "PNG") + QByteArray(1024 * 1024, '\0')
                                             << encoded(small, "BMP") + QByteArray(1024 * 1024, '\0');
}

void tst_EffectIcons::oversizedPicturesAreRefused()
{
    QFETCH(QByteArray, png);
    QFETCH(QByteArray, bmp);

    if (!png.isEmpty()) {
        // The PNG reader takes a path, so the bytes must go through a real file. It is closed
        // before the call so that the reader sees its full length.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("big.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
        file.close();
        QCOMPARE(EffectManager::pngFileToDataUrl(file.fileName()), QString());
    }
    QCOMPARE(EffectManager::imageToDataUrl(bmp), QString());
}

// QImage needs no window system, so a QCoreApplication is enough and the test runs without a
// display. The class with Q_OBJECT is defined in this .cpp file, which is why moc's output has to
// be included after it.
QTEST_GUILESS_MAIN(tst_EffectIcons)
#include "tst_effecticons.moc"
