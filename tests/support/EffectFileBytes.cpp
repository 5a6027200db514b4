/*
 * Builds small effect files and pictures in memory and writes sets of them to disk. zdl() and
 * zd2() start from zeroed bytes and overwrite fields at fixed offsets, so the gaps and terminators
 * are zeros already. Results of section() are joined and passed to zd2(), which puts them after
 * its header.
 */
#include "support/EffectFileBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace EffectFileBytes {

namespace {

QByteArray encoded(int width, int height, const char *format)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return data;
}

} // namespace

void putU32(QByteArray *data, int at, quint32 value)
{
    // Lowest byte first, whatever the host's order: 0x01000010 is stored as 10 00 00 01.
    for (int i = 0; i < 4; ++i)
        (*data)[at + i] = char(value >> (8 * i));
}

QByteArray zdl(int size, int typeByte, quint32 index, const QByteArray &version)
{
    QByteArray data(size, '\0');
    // Replaces 31 bytes with 31, so the buffer keeps its length and the later offsets hold. The
    // size must reach past the version at 68: at least 73 for "1.00" and its zero.
    data.replace(28, 31, "ZOOM EFFECT DLL SYSTEM VER 1.00");
    data[60] = char(typeByte);
    putU32(&data, 64, index);
    data.replace(68, version.size(), version);
    return data;
}

QByteArray zd2(int size, const QByteArray &name, const QByteArray &code, const QByteArray &version,
               const QByteArray &sections, quint32 index)
{
    QByteArray data(128, '\0');
    data.replace(0, 5, "ZDLFx");
    data.replace(89, version.size(), version);
    putU32(&data, 96, index);
    // A name of up to 10 bytes leaves a zero before the code at 111; a longer one would run into
    // it.
    data.replace(100, name.size(), name);
    data.replace(111, code.size(), code);
    data += sections;
    // The result has exactly `size` bytes: short content is padded with zeros, and longer content
    // is cut, sections included.
    return data.leftJustified(size, '\0', true);
}

QByteArray section(const QByteArray &label, const QByteArray &body, quint32 count)
{
    QByteArray out = label + QByteArray(4, '\0') + body;
    // The count goes to bytes 4 to 7, so the label must be exactly four bytes long.
    putU32(&out, 4, count);
    return out;
}

QByteArray standardSections()
{
    const QByteArray icon = bmp(16, 8);
    // The explicit length of 9 keeps the text's closing zero, which a plain literal conversion
    // would drop.
    return section("TXE1", QByteArray("A delay.\0", 9), 9) + section("ICON", icon, quint32(icon.size()));
}

QByteArray zic(int width, int height, int width2, int height2)
{
    QByteArray head("ZBMP", 4);
    head += QByteArray(12, '\0');
    head[8] = char(width);
    head[10] = char(height);
    head[12] = char(width2);
    head[14] = char(height2);
    // One byte covers eight rows of one column, with the height rounded up: 20 wide and 10 high
    // takes 2 * 20 = 40 bytes.
    const QByteArray icon1((height + 7) / 8 * width, '\0');
    if (!width2)
        return head + icon1;
    // With a second picture, 16 more zero bytes come first, so the first picture starts at 32
    // instead of 16.
    return head + QByteArray(16, '\0') + icon1 + QByteArray((height2 + 7) / 8 * width2, '\0');
}

QByteArray bmp(int width, int height)
{
    return encoded(width, height, "BMP");
}

QByteArray png(int width, int height)
{
    return encoded(width, height, "PNG");
}

bool writeFiles(const QString &folder, const Files &files)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString target = folder + QLatin1Char('/') + it.key();
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        // A short write counts as failure too. Files written before the failure stay on disk.
        if (!out.open(QIODevice::WriteOnly) || out.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

} // namespace EffectFileBytes
