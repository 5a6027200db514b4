/*
 * Builds byte-exact pedal contents for two kinds of file system. fromList() picks effects from a
 * model, and the resulting list feeds either install(), which adds separate files to a
 * PedalFileSystem, or fsImageGen1(), which lays them out as linked flash pages. Both group effects
 * by type and share the section records, whose marker and group number sit in the first bytes.
 * makeOlder() can change an effect in between, and the folder functions store a file system on
 * disk and read it back.
 */
#include "PedalInstallation.h"

#include "PedalFileSystem.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"

#include <QFile>
#include <QMap>

namespace {
// Stores the low byte first: 0x12345678 becomes 78 56 34 12.
void putUint32(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// Overwrites in place without padding or a terminator, so the bytes after a short text stay as
// they were. Callers clear the field first.
void putText(QByteArray &bytes, int at, const QString &text, int length)
{
    const QByteArray latin = text.toLatin1().left(length);
    bytes.replace(at, latin.size(), latin);
}

QByteArray uint16(int value)
{
    return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF);
}

// A first-generation flash file system: 4096-byte pages, each a 6-byte header (previous page, next page,
// bytes in the page) and 4090 bytes of a file; page p lies at 0xA000 + p × 4096.
constexpr int flashPage = 4096;
constexpr int flashPageData = 4090;
// Thirteen pages end at 0xD000, which is also 0xA000 + 3 × 4096, the place of firstFilePage. File
// pages can therefore simply be appended to the metadata; these two constants must change
// together.
constexpr int metadataPages = 13;
constexpr int directoryAt = 0x3000;
constexpr int zdtRecordBytes = 13;
// Room for 316 records of 13 bytes. This is 18 bytes more than one page holds, so the list takes
// pages 1 and 2 and files start at page 3.
constexpr int zdtBytes = 4108;
constexpr int zdtPage = 1;
constexpr int firstFilePage = 3;

// Splits data into pages numbered consecutively from `firstPage`, with FFFF where there is no
// neighbour. For 5000 bytes at page 3, page 3 holds 4090 bytes and points on to 4, and page 4
// holds 910 and points back to 3. Empty data gives no pages.
QByteArray pageChain(const QByteArray &data, int firstPage)
{
    QByteArray pages;
    const int count = (data.size() + flashPageData - 1) / flashPageData;
    for (int k = 0; k < count; ++k) {
        const QByteArray part = data.mid(k * flashPageData, flashPageData);
        QByteArray page = uint16(k == 0 ? 0xFFFF : firstPage + k - 1) +
                          uint16(k == count - 1 ? 0xFFFF : firstPage + k + 1) + uint16(part.size()) + part;
        pages.append(page.leftJustified(flashPage, char(0xFF)));
    }
    return pages;
}

// The length takes three bytes, low first: 70000 (0x11170) is stored as 70 11 01. The name is cut
// or zero-filled to 12 bytes, and FF fills the entry up to 32.
QByteArray directoryEntry(int firstPage, int length, const QString &name)
{
    QByteArray entry =
        uint16(firstPage) + QByteArray::fromHex("01FF") + uint16(length) + char(length >> 16) + '\0';
    entry.append(name.toLatin1().left(12).leftJustified(12, '\0'));
    return entry.leftJustified(32, char(0xFF));
}
} // namespace

// Skipped rows don't count towards `count`, so the result is shorter only when the list runs out.
// An effect is skipped when it is unavailable, doesn't come from a resource, or has a different
// index on this device.
QVector<PedalInstallation::Effect> PedalInstallation::fromList(const EffectModel *model,
                                                               DeviceManager::DeviceNumber device, int count,
                                                               bool bundleBytes)
{
    QVector<Effect> effects;
    for (int row = 0; row < model->rowCount() && effects.size() < count; ++row) {
        const QModelIndex index = model->index(row, 0);
        const EffectFile *file = model->currentEffectFile(row);
        if (!file || !model->data(index, EffectModel::AvailableRole).toBool() ||
            !model->data(index, EffectModel::IsFromResourceRole).toBool() ||
            file->effectIndexForDevice(device) != file->effectIndex())
            continue;
        Effect effect;
        effect.fileName = file->inDeviceFileName();
        effect.name = file->name();
        effect.index = file->effectIndex();
        effect.version = file->version().left(4);
        uchar group = 0;
        EffectManager::typeInDeviceNumber(model->generation(), file->typeInDevice(), device, &group);
        effect.group = group;
        effect.row = row;
        // The module file the writer puts on the pedal: the smaller variant when that is the choice.
        const ShrinkedFile source = file->sourceFile(AppGlobalVariables::instance()->writeShrinkedEffects());
        // If the bundled file can't be opened, the effect still gets a generated header, padded to
        // the size of the source file.
        QFile bundled(QStringLiteral(":/") + source.fileName);
        if (bundleBytes && bundled.open(QIODevice::ReadOnly))
            effect.data = bundled.readAll();
        else
            effect.data =
                header(effect.name, effect.index, file->version(), std::max(headerSize, source.byteSize));
        // Asks for at least one byte, since an empty `zir` means there is no such companion.
        if (file->needZir())
            effect.zir = PedalFileSystem::pattern(std::max(1, file->zirFileByteSize()), row);
        effects.append(effect);
    }
    return effects;
}

// The name takes bytes 0 to 11, the version 13 to 16, the installed flag 18 and the index 19 to
// 22. Bytes 12 and 17 stay zero and so end even a full-length text.
QByteArray PedalInstallation::record(const QString &name, const QString &version, quint8 installed,
                                     quint32 index)
{
    QByteArray bytes(26, '\0');
    putText(bytes, 0, name, 12);
    putText(bytes, 13, version, 4);
    bytes[18] = char(installed);
    putUint32(bytes, 19, index);
    return bytes;
}

QByteArray PedalInstallation::sectionStart(quint8 group)
{
    QByteArray bytes = record(QStringLiteral(">>>"), QString(), 0, 0);
    // The group follows the three marker characters and a zero, so it survives when fsImageGen1()
    // cuts the record to 13 bytes.
    bytes[4] = char(group);
    return bytes;
}

QByteArray PedalInstallation::sectionEnd(quint8 group)
{
    QByteArray bytes = record(QStringLiteral("<<<"), QString(), 0, 0);
    bytes[4] = char(group);
    return bytes;
}

QVector<QByteArray> PedalInstallation::records(const QVector<Effect> &effects)
{
    QVector<QByteArray> list{
        sectionStart(0), record(QStringLiteral("BYPASS.ZD2"), QStringLiteral("1.00"), 1, 0), sectionEnd(0)};
    // QMap gives the ascending group order, while effects within a group keep their order in the
    // list. The pointers refer into `effects`, which must not change meanwhile.
    QMap<quint8, QVector<const Effect *>> groups;
    for (const Effect &effect : effects)
        groups[effect.group].append(&effect);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        list.append(sectionStart(group.key()));
        for (const Effect *effect : group.value())
            list.append(record(effect->fileName, effect->version, 1, effect->index));
        list.append(sectionEnd(group.key()));
    }
    return list;
}

// Only pads: records longer than `size` in total are kept whole. The default 8502 bytes hold
// exactly 327 records of 26 bytes.
QByteArray PedalInstallation::flst(const QVector<QByteArray> &records, int size)
{
    QByteArray bytes;
    for (const QByteArray &one : records)
        bytes.append(one);
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

QByteArray PedalInstallation::header(const QString &name, quint32 index, const QString &version, int size)
{
    QByteArray bytes = PedalFileSystem::pattern(std::max(size, headerSize), int(index & 0xFF));
    bytes.replace(0, 5, QByteArrayLiteral("ZDLFx"));
    // Clears bytes 89 to 110 before the fields go in; otherwise pattern bytes would follow a short
    // version or name and read as part of it.
    QByteArray fields(headerSize - 89, '\0');
    bytes.replace(89, fields.size(), fields);
    putText(bytes, 89, version, 6);
    putUint32(bytes, 96, index);
    putText(bytes, 100, name, 11);
    return bytes;
}

QString PedalInstallation::olderVersion(const QString &version)
{
    QString digits = version;
    digits.remove(QLatin1Char('.'));
    bool number = false;
    const qlonglong value = digits.toLongLong(&number, 10);
    if (!number || value <= 0)
        return QString();
    // One less, with as many digits, the dots where they were.
    QString lower = QString::number(value - 1).rightJustified(digits.size(), QLatin1Char('0'));
    for (int i = 0; i < version.size(); ++i) {
        if (version.at(i) == QLatin1Char('.'))
            lower.insert(i, QLatin1Char('.'));
    }
    return lower;
}

// Returns false and leaves the effect untouched when there is no older version or the data is too
// short for a header.
bool PedalInstallation::makeOlder(Effect &effect)
{
    const QString older = olderVersion(effect.version);
    if (older.isEmpty() || effect.data.size() < headerSize)
        return false;
    effect.version = older;
    effect.data.replace(89, 6, QByteArray(6, '\0'));
    putText(effect.data, 89, older, 6);
    return true;
}

void PedalInstallation::install(PedalFileSystem &fs, const QVector<Effect> &effects,
                                const QByteArray &flstFile)
{
    // Tests for null, not for empty: an empty but non-null array is installed as an empty list
    // file.
    fs.addFile(QStringLiteral("FLST_SEQ.ZT2"), flstFile.isNull() ? flst(records(effects)) : flstFile);
    fs.addFile(QStringLiteral("BYPASS.ZD2"),
               header(QStringLiteral("BYPASS"), 0, QStringLiteral("1.00"), 600));
    fs.addFile(QStringLiteral("IR.ZIC"), PedalFileSystem::pattern(900, 1));
    for (const Effect &effect : effects) {
        fs.addFile(effect.fileName, effect.data);
        // Drops only the last extension, so a companion shares the rest of the effect's file name.
        const QString base = effect.fileName.section(QLatin1Char('.'), 0, -2);
        if (!effect.zic.isEmpty())
            fs.addFile(base + QStringLiteral(".ZIC"), effect.zic);
        if (!effect.zir.isEmpty())
            fs.addFile(base + QStringLiteral(".ZIR"), effect.zir);
    }
}

QByteArray PedalInstallation::fsImageGen1(const QVector<Effect> &effects, int fsPages)
{
    QByteArray image(metadataPages * flashPage, char(0xFF));
    // Replaces ten bytes with ten, eight fixed and two for the page count, so nothing after them
    // shifts. The later replacements keep their lengths in the same way.
    image.replace(0, 10, QByteArray::fromHex("55AA00010400C800") + uint16(fsPages));

    QByteArray zdt = sectionStart(0).left(zdtRecordBytes) + QByteArray(zdtRecordBytes, '\0') +
                     sectionEnd(0).left(zdtRecordBytes);
    QMap<quint8, QVector<const Effect *>> groups;
    for (const Effect &effect : effects)
        groups[effect.group].append(&effect);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        zdt.append(sectionStart(group.key()).left(zdtRecordBytes));
        // Here a record is just the file name, cut or zero-filled to 13 bytes, without version or
        // index.
        for (const Effect *effect : group.value())
            zdt.append(effect->fileName.toLatin1().leftJustified(zdtRecordBytes, '\0', true));
        zdt.append(sectionEnd(group.key()).left(zdtRecordBytes));
    }
    const QByteArray zdtPages = pageChain(zdt.leftJustified(zdtBytes, '\0'), zdtPage);
    image.replace(0xA000 + zdtPage * flashPage, zdtPages.size(), zdtPages);

    QByteArray directory = QByteArray::fromHex("01A50200FFFFFFFF") +
                           directoryEntry(zdtPage, zdtBytes, QStringLiteral("FLST_SEQ.ZDT"));
    int page = firstFilePage;
    for (const Effect &effect : effects) {
        directory.append(directoryEntry(page, effect.data.size(), effect.fileName));
        const QByteArray pages = pageChain(effect.data, page);
        image.append(pages);
        // Moves on by the pages just appended, which keeps the next directory entry in step with
        // where its data lands.
        page += pages.size() / flashPage;
    }
    image.replace(directoryAt, directory.size(), directory);
    return image;
}

// The folder must already exist. The first file that fails ends the save and leaves the earlier
// ones in place.
bool PedalInstallation::saveFolder(const PedalFileSystem &fs, const QString &folder)
{
    QFile order(folder + QStringLiteral("/ORDER"));
    if (!order.open(QIODevice::WriteOnly))
        return false;
    for (const PedalFileSystem::File &file : fs.files()) {
        QFile out(folder + QLatin1Char('/') + file.name);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.data) != file.data.size())
            return false;
        order.write(file.name.toLatin1() + '\n');
    }
    return true;
}

bool PedalInstallation::loadFolder(PedalFileSystem &fs, const QString &folder)
{
    QFile order(folder + QStringLiteral("/ORDER"));
    if (!order.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : order.readAll().split('\n')) {
        // The newline after the last name yields an empty final piece, which is no file.
        if (line.isEmpty())
            continue;
        QFile in(folder + QLatin1Char('/') + QString::fromLatin1(line));
        if (!in.open(QIODevice::ReadOnly))
            return false;
        fs.addFile(QString::fromLatin1(line), in.readAll());
    }
    return true;
}
