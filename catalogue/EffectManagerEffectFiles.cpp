// EffectManager: the parsers of the user's ZDL and ZD2 effect files and the lookup of their companions.

#include "catalogue/EffectManager.h"
#include "catalogue/EffectManagerModelSet.h"
#include "catalogue/FolderListing.h"

#include "app/Logger.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/IconImages.h"
#include "device/DeviceDefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

// Turns a user's ZDL or ZD2 effect file into a filled Effect and EffectFile pair. Both parsers
// take the same path: a size gate and full read, a start label check, header fields at fixed
// offsets, a free in-device name, then pictures, and last the shared fill helpers. Pictures and
// other companions are looked up in the effect file's own folder by its base name plus a suffix.
// Bad size, label or naming makes a parser return false, while a missing picture, unknown type or
// empty version is just logged and parsing goes on.
constexpr qint64 zdlMinBytes = 1024;
// Both ends of these ranges are allowed sizes. The 1024-byte minimum also keeps the fixed header
// offsets, the highest being byte 126 in the ZD2 type field, inside the data that data.at() reads.
constexpr qint64 zdlMaxBytes = 131072;
constexpr qint64 zd2MinBytes = 1024;
constexpr qint64 zd2MaxBytes = 262144;
constexpr qint64 zirMaxBytes = 102400;

const QString fromFolder = QStringLiteral("From folder");
const QString otherType = QStringLiteral("Other");
const QString zdlDefaultIcon = QStringLiteral("effects_zdl/icons/default.png");
const QString zd2DefaultIcon = QStringLiteral("effects_zd2/icons/default.png");

void log(const QString &message)
{
    Logger::instance()->write(message);
}

// Checks the size of an effect file and reads the whole of it; false, with the log line, when the size is
// outside [min, max] or the read falls short.
bool readEffectFile(QFile *file, const QString &kind, qint64 min, qint64 max, QByteArray *data)
{
    // The file has to be open for reading and positioned at its start, since the read below takes
    // `size` bytes from the current position and nothing here opens or rewinds it.
    const qint64 size = file->size();
    if (size < min || size > max) {
        log(kind + QStringLiteral(" file size validation failed: ") + file->fileName() +
            QStringLiteral("; byte size: ") + QString::number(size) + QStringLiteral("; allowed: ") +
            QString::number(min) + QLatin1Char('-') + QString::number(max));
        return false;
    }
    log(kind + QStringLiteral(" file size validation successful; byte size: ") + QString::number(size));
    *data = file->read(size);
    // A read can come back short without setting an error, so the length is compared as well. On
    // this failure *data may already hold part of the file.
    if (file->error() != QFileDevice::NoError || data->size() != size) {
        log(QStringLiteral("Error reading effect file: ") + file->fileName() + QStringLiteral("; ") +
            file->errorString());
        return false;
    }
    log(kind + QStringLiteral(" file reading validation successful"));
    return true;
}

// The header fields every folder effect file carries into its record.
struct FolderFileFields
{
    // The parsers fill this struct by position in a braced list, so the order of the fields
    // matters: swapping two QString members would still compile and put, say, the path into the
    // version.
    QString inDeviceFileName;
    QString name;
    QString typeInDevice;
    quint32 index;
    QString path;
    QString version;
    qint64 size;
};

// A free in-device name for the file, logged with its sizes; empty when none is free.
QString freeNameLogged(const QString &path, const QSet<QString> &used, qint64 size)
{
    // The set is only read. The name returned here is not added to it, so a caller that parses
    // several files has to record each name before the next file, or two of them could get the
    // same one.
    const QString name = EffectManager::freeInDeviceFileName(path, used);
    if (name.isEmpty())
        return name;
    log(QStringLiteral("In device file name: ") + name);
    log(QStringLiteral("Byte size: ") + QString::number(size));
    log(QStringLiteral("Page size: ") + QString::number(BaseFile::pagesForBytes(size)));
    return name;
}

// Stores the values that must agree with each other in one place: the index as number and as hex
// text, and the page size worked out from the byte size.
void fillFolderEffectFile(EffectFile *effectFile, const FolderFileFields &fields)
{
    effectFile->setInDeviceFileName(fields.inDeviceFileName);
    effectFile->setName(fields.name);
    effectFile->setTypeInDevice(fields.typeInDevice);
    effectFile->setEffectIndex(fields.index);
    effectFile->setEffectIndexHex(EffectManager::effectIndexHex(fields.index));
    effectFile->setFileName(fields.path);
    effectFile->setVersion(fields.version);
    // The cast cannot overflow, because the parsers have already limited the size to at most
    // 262144 bytes.
    effectFile->setByteSize(int(fields.size));
    effectFile->setPageSize(BaseFile::pagesForBytes(fields.size));
}

// The text is the key that parseZdlFile hands to typeForTypeInDevice, so its spelling matters
// beyond display. Codes 12 and 20 share one text, as do 13 and 22; gaps such as 10, 14 and 15, and
// negative codes, give UNKNOWN.
QString zdlTypeCodeText(qint32 code)
{
    switch (code) {
    case 1: return QStringLiteral("DYNAMICS");
    case 2: return QStringLiteral("FILTER");
    case 3: return QStringLiteral("DRIVE");
    case 4: return QStringLiteral("AMP");
    case 5: return QStringLiteral("BASS AMP");
    case 6: return QStringLiteral("MODULATION");
    case 7: return QStringLiteral("SFX");
    case 8: return QStringLiteral("DELAY");
    case 9: return QStringLiteral("REVERB");
    case 11: return QStringLiteral("PEDAL");
    case 12:
    case 20: return QStringLiteral("BASS DRIVE");
    case 13:
    case 22: return QStringLiteral("BASS PREAMP");
    case 16: return QStringLiteral("MICROPHONE");
    case 17: return QStringLiteral("ACOUSTIC GUITAR");
    default: return QStringLiteral("UNKNOWN");
    }
}

// The effect name a ZDL file's name gives: version marks and numbers removed, at most 11 characters.
QString zdlNameFromFileName(const QString &path)
{
    // The order matters: the longer "_SH" mark has to go before the plain version mark, or
    // "Comp-v1.20_SH" would end as "Comp_SH" instead of "Comp". The last pattern cuts from a mark
    // such as "-1.20" to the end of the name.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("-v\\d\\.\\d{2}_SH")), QRegularExpression(QStringLiteral("-v\\d\\.\\d{2}")),
        QRegularExpression(QStringLiteral("_\\d{3}")), QRegularExpression(QStringLiteral("-\\d\\.\\d{2}.*$"))};
    // completeBaseName() cuts at the last dot only, so the dot inside a version such as "1.20"
    // survives for the patterns to match; baseName() would stop at the first dot.
    QString name = QFileInfo(path).completeBaseName();
    for (const QRegularExpression &pattern : patterns)
        name.remove(pattern);
    // Text from the first caret on is dropped before the 11-character cut, so it never uses up
    // part of that length.
    const int caret = name.indexOf(QLatin1Char('^'));
    if (caret >= 0)
        name.truncate(caret);
    return name.left(11);
}

// The Latin-1 text from `offset` up to the first zero byte at most `length` bytes on; empty without one
// when `needZero`.
QString latin1Until(const QByteArray &data, int offset, int length)
{
    // mid() stops at the end of the data, so a field that runs past it is shortened. When the
    // field holds no zero byte, the whole of it is returned, which lets an 11-byte name fill its
    // field completely.
    const QByteArray field = data.mid(offset, length);
    const int zero = field.indexOf('\0');
    return QString::fromLatin1(zero >= 0 ? field.left(zero) : field);
}

// A PNG picture beside the file that opens and loads within the picture limits.
QString zdlPngCompanion(const QString &path)
{
    const QFileInfo info(path);
    const QString png = EffectManager::findFileInFolder(info.absolutePath(), info.completeBaseName(),
                                                        QStringLiteral(".png"));
    if (png.isEmpty())
        return QString();
    QFile file(png);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Icon file read error: ") + png + QStringLiteral("; ") + file.errorString());
        return QString();
    }
    // The size is tested first, so a file over the limit is never handed to the decoder. A picture
    // that fails either test counts as no picture, and parseZdlFile then uses the default icon.
    if (file.size() > IconImages::maxPictureFileBytes || IconImages::readBounded(&file, "PNG").isNull()) {
        log(QStringLiteral("Icon file is not a valid PNG: ") + png);
        return QString();
    }
    return png;
}

// Makes the effect a single-file entry that comes from a folder and has nothing in the device yet.
// Number 0 refers to the file added here only if the effect held no files before.
void fillFolderEffect(Effect *effect, EffectFile *effectFile, const QString &name, const QString &type)
{
    effect->setNames({name});
    effect->setType(type);
    effect->setDevicesContain({fromFolder});
    effect->setIsFromResource(false);
    effect->setChecked(false);
    effect->setLocked(false);
    effect->addEffectFile(effectFile);
    effect->setCurrentEffectFileNumber(0);
    effect->setVersionInDevice(QString());
    effect->setByteSizeInDevice(0);
    effect->setPageSizeInDevice(0);
    effect->setVersionUpdateAvailable(false);
    effect->setSmallSizeUpdateAvailable(false);
    // The defaults are copies of the descriptions as they are now, so a caller has to set the
    // descriptions before calling this, as parseZd2File does.
    effect->setDefaultDescriptionEng(effect->descriptionEng());
    effect->setDefaultDescriptionRus(effect->descriptionRus());
}

// A section of a ZD2 file: its label's last occurrence, a 4-byte count and that many bytes. The result
// is the failure text's ending, or empty with the section's position and count.
enum class SectionState { Found, NoLabel, NoCount, BadCount };
// Position and count are meant to be read only when the result is Found: they stay untouched on
// NoLabel and NoCount, but are already written on BadCount.
SectionState findSection(const QByteArray &data, const char *label, qint64 *position, quint32 *count)
{
    const qint64 size = data.size();
    const qint64 p = data.lastIndexOf(label);
    if (p < 0)
        return SectionState::NoLabel;
    // The label takes 4 bytes and the count 4 more, so p + 8 must not pass the end. In a 2000-byte
    // file a label at 1992 still fits its count, while one at 1993 gives NoCount.
    if (p + 4 > size - 4)
        return SectionState::NoCount;
    *position = p + 8;
    *count = EffectManager::uint32FromLittleEndian(data.mid(int(p + 4), 4));
    // The check above keeps the difference from going negative, so the unsigned comparison holds.
    // With 2000 bytes and a label at 1500, the content starts at 1508 and the count may be at most
    // 492.
    return *count > quint64(size - (p + 8)) ? SectionState::BadCount : SectionState::Found;
}

} // namespace

QString EffectManager::findFileInFolder(const QString &folder, const QString &baseName, const QString &suffix)
{
    // The name is compared as it stands (letter case aside): characters that a wildcard pattern would
    // read ("*", "?", "[") are ordinary here, so one effect never takes another effect's companions.
    FolderListing *listing = FolderListing::current();
    // Declared outside the branch so that a listing built here lives until the lookup below is
    // done. It is built only when no current listing exists to be shared.
    std::optional<FolderListing> own;
    if (!listing)
        listing = &own.emplace();
    // The path is built from the name the listing returns rather than from the one asked for, so
    // it carries the spelling found in the folder. No match gives an empty string, which callers
    // take as "no companion".
    const QString name = listing->find(folder, baseName + suffix);
    return name.isEmpty() ? name : QDir(folder).absoluteFilePath(name);
}

// Marks the effect file as supported by the first-generation devices, which is how a folder ZDL
// file gets its device list; ZD2 files get the second-generation list from the method below.
void EffectManager::addZdlFolderSupportedDevices(EffectFile *effectFile)
{
    for (DeviceManager::DeviceNumber device : DeviceDefs::gen1DeviceNameToNumber)
        effectFile->setSupportedDevice(device, 1, false, QString());
}

void EffectManager::addZd2FolderSupportedDevices(EffectFile *effectFile)
{
    for (DeviceManager::DeviceNumber device : DeviceDefs::gen2DeviceNameToNumber)
        effectFile->setSupportedDevice(device, 1, false, QString());
}

// Checks the new name against the names already taken in the ZDL model set. The overload with
// `used` lets a caller supply another set of taken names.
bool EffectManager::parseZdlFile(QFile *file, Effect *effect, EffectFile *effectFile)
{
    return parseZdlFile(file, effect, effectFile, m_zdl->usedInDeviceFileNames);
}

bool EffectManager::parseZd2File(QFile *file, Effect *effect, EffectFile *effectFile)
{
    return parseZd2File(file, effect, effectFile, m_zd2->usedInDeviceFileNames);
}

// Nothing is written to effect or effectFile until the last check has passed, so a false result
// leaves both as they were.
bool EffectManager::parseZdlFile(QFile *file, Effect *effect, EffectFile *effectFile, const QSet<QString> &used)
{
    const QString path = file->fileName();
    const qint64 size = file->size();
    QByteArray data;
    if (!readEffectFile(file, QStringLiteral("ZDL"), zdlMinBytes, zdlMaxBytes, &data))
        return false;

    // The label is 31 characters long and fills bytes 28 to 58. The length given to mid() has to
    // match it exactly, or the comparison can never succeed.
    if (data.mid(28, 31) != "ZOOM EFFECT DLL SYSTEM VER 1.00") {
        log(QStringLiteral("Error: start label \"ZOOM EFFECT DLL SYSTEM VER 1.00\" not found"));
        return false;
    }
    log(QStringLiteral("ZDL start label validation successful"));

    const QString name = zdlNameFromFileName(path);
    log(QStringLiteral("Name: ") + name);

    // The lowest byte comes first: bytes 10 00 00 01 (hex) give 0x01000010, which is 16777232.
    const quint32 index = uint32FromLittleEndian(data.mid(64, 4));
    log(QStringLiteral("Effect index: ") + QString::number(index));
    log(QStringLiteral("Effect IndexHex: ") + effectIndexHex(index));

    // The byte is read as signed but logged as unsigned 32-bit, so a byte of 0xFF becomes code -1,
    // appears in the log as 4294967295 and maps to UNKNOWN.
    const qint32 code = qint8(data.at(60));
    log(QStringLiteral("Type code: ") + QString::number(quint32(code)));
    const QString typeInDevice = zdlTypeCodeText(code);
    QString type = typeForTypeInDevice(1, typeInDevice);
    if (!type.isEmpty()) {
        log(QStringLiteral("Type in device: ") + typeInDevice);
    } else {
        // An unknown type does not reject the file. The effect is grouped under Other, while the
        // effect file keeps the text from the type table.
        type = otherType;
        log(QStringLiteral("Unknown type code, using Other: ") + QString::number(quint32(code)));
    }
    log(QStringLiteral("Type: ") + type);

    // The version has no fixed length and runs to the next zero byte. For "1.20" at 68 the zero is
    // at 72, so 4 characters are taken; with no zero byte the version stays empty and parsing
    // continues.
    const int versionEnd = data.indexOf('\0', 68);
    const QString version = versionEnd >= 0 ? QString::fromLatin1(data.mid(68, versionEnd - 68)) : QString();
    log(QStringLiteral("Version: ") + version);

    // This is the last check that can fail, and it comes before the icon work so that none is done
    // for a file that cannot be given a name.
    const QString inDeviceFileName = freeNameLogged(path, used, size);
    if (inDeviceFileName.isEmpty())
        return false;

    const QString elfIcon = iconFromZdlElf(data);
    if (elfIcon.isEmpty())
        log(QStringLiteral("ZDL ELF icon extraction returned empty URL"));
    else
        log(QStringLiteral("Icon extracted from ZDL ELF; URL size: ") + QString::number(elfIcon.size()));

    // The picture inside the file and the one beside it are kept in separate fields, so finding
    // one does not replace the other. Only the companion has a default to fall back on.
    QString iconFile = zdlPngCompanion(path);
    if (iconFile.isEmpty()) {
        iconFile = zdlDefaultIcon;
        log(QStringLiteral("Icon file not found"));
    } else {
        log(QStringLiteral("Icon file: ") + iconFile);
    }

    fillFolderEffectFile(effectFile, {inDeviceFileName, name, typeInDevice, index, path, version, size});
    effectFile->setIconFromElfUrl(elfIcon);
    effectFile->setIconFile(iconFile);
    addZdlFolderSupportedDevices(effectFile);
    effectFile->setSpecialDescriptionEng(QString());
    effectFile->setSpecialDescriptionRus(QString());
    fillFolderEffect(effect, effectFile, name, type);
    return true;
}

// The effect file is filled in along the way, and a bad ZIR companion can still make the parse
// fail late. After a false result it may hold icon and ZIC fields, so use it only when true is
// returned.
bool EffectManager::parseZd2File(QFile *file, Effect *effect, EffectFile *effectFile, const QSet<QString> &used)
{
    const QString path = file->fileName();
    const qint64 size = file->size();
    QByteArray data;
    if (!readEffectFile(file, QStringLiteral("ZD2"), zd2MinBytes, zd2MaxBytes, &data))
        return false;

    if (!data.startsWith("ZDLFx")) {
        log(QStringLiteral("Error: start label \"ZDLFx\" not found"));
        return false;
    }
    log(QStringLiteral("ZD2 start label validation successful"));

    // The name takes up to 11 bytes, 100 to 110, and the type field starts right after it at 111.
    // Unlike a ZDL file, the name comes from the header and not from the file name, and an empty
    // one rejects the file.
    const QString name = latin1Until(data, 100, 11);
    if (name.isEmpty()) {
        log(QStringLiteral("Effect name validation failed: empty name"));
        return false;
    }
    log(QStringLiteral("Effect name validation successful: ") + name);

    const quint32 index = uint32FromLittleEndian(data.mid(96, 4));
    log(QStringLiteral("Effect index: ") + QString::number(index));
    log(QStringLiteral("IndexHex: ") + effectIndexHex(index));

    QString typeInDevice;
    // Collects at most 16 bytes, 111 to 126, and stops at the first one outside printable ASCII,
    // so a zero byte or padding ends the text.
    for (int i = 111; i < 111 + 16 && uchar(data.at(i)) >= 0x20 && uchar(data.at(i)) <= 0x7E; ++i)
        typeInDevice += QLatin1Char(data.at(i));
    if (typeInDevice.isEmpty()) {
        log(QStringLiteral("Effect type validation failed: empty type"));
        return false;
    }
    // Only an empty type rejects the file. A text that typeForTypeInDevice does not know becomes
    // Other, and the original text is still stored as the type in device.
    QString type = typeForTypeInDevice(2, typeInDevice);
    if (type.isEmpty()) {
        type = otherType;
        log(QStringLiteral("Unknown type in device, using Other: ") + typeInDevice);
    } else {
        log(QStringLiteral("Effect type validation successful: ") + type);
    }

    // The version takes up to 6 bytes, 89 to 94. An empty one is logged as failed but does not
    // stop the parse.
    const QString version = latin1Until(data, 89, 6);
    if (version.isEmpty())
        log(QStringLiteral("Effect version validation failed: empty version"));
    else
        log(QStringLiteral("Effect version validation successful: ") + version);

    QString description;
    qint64 position = 0;
    quint32 count = 0;
    // The description is optional: each failure is logged and leaves it empty. A count of 0 is
    // accepted here and also gives an empty description.
    switch (findSection(data, "TXE1", &position, &count)) {
    case SectionState::NoLabel:
        log(QStringLiteral("TXE1 section validation failed: label not found"));
        break;
    case SectionState::NoCount:
        log(QStringLiteral("TXE1 section validation failed: size field is incomplete"));
        break;
    case SectionState::BadCount:
        log(QStringLiteral("TXE1 section validation failed: declared byte size exceeds file boundary"));
        break;
    case SectionState::Found:
        description = latin1Until(data, int(position), int(count));
        // Line breaks go first so that a full stop in front of them becomes the last character:
        // "Warm drive.\r\n" ends as "Warm drive". They are removed without a space in their place,
        // and just one full stop is cut.
        description.remove(QLatin1Char('\n'));
        description.remove(QLatin1Char('\r'));
        if (description.endsWith(QLatin1Char('.')))
            description.chop(1);
        log(QStringLiteral("TXE1 section validation successful; byte size: ") + QString::number(count));
        break;
    }

    const QString inDeviceFileName = freeNameLogged(path, used, size);
    if (inDeviceFileName.isEmpty())
        return false;

    const QString elfIcon = iconFromZd2Elf(data);
    if (!elfIcon.isEmpty())
        log(QStringLiteral("Icon extracted from ZD2 ELF; URL size: ") + QString::number(elfIcon.size()));

    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString baseName = info.completeBaseName();
    // For ZD2 files this path stays at the default on each branch below; real pictures are carried
    // as data URLs in the separate URL fields.
    effectFile->setIconFile(zd2DefaultIcon);
    QString pngIcon;
    const QString png = findFileInFolder(folder, baseName, QStringLiteral(".png"));
    if (!png.isEmpty()) {
        // A PNG that fails to load leaves pngIcon empty, just like a missing one, so the header
        // icon can still take its place further down.
        pngIcon = pngFileToDataUrl(png);
        log((pngIcon.isEmpty() ? QStringLiteral("PNG icon loading failed: ") : QStringLiteral("PNG icon loaded: ")) +
            png);
    }

    // The built-in ZIC files are set before readZicFile is given the effect file, so these
    // defaults cannot overwrite what it stores there.
    effectFile->setSingleZicFile(QStringLiteral(":/effects_zd2/zic_single/defaultSingleIcon.ZIC"));
    effectFile->setSingleZicFileByteSize(defaultSingleZicFileByteSize);
    effectFile->setSingleZicFilePageSize(BaseFile::pagesForBytes(defaultSingleZicFileByteSize));
    effectFile->setDualZicFile(QStringLiteral(":/effects_zd2/zic_dual/defaultDualIcon.ZIC"));
    effectFile->setDualZicFileByteSize(defaultDualZicFileByteSize);
    effectFile->setDualZicFilePageSize(BaseFile::pagesForBytes(defaultDualZicFileByteSize));

    QString singleIconUrl, dualIconUrl;
    bool zicLoaded = false;
    const QString zic1 = findFileInFolder(folder, baseName, QStringLiteral("-1icon.zic"));
    const QString zic2 = findFileInFolder(folder, baseName, QStringLiteral("-2icon.zic"));
    // The plain ".zic" file is looked for only when neither numbered file exists. For "Echo.ZD2"
    // that means "Echo-1icon.zic" and "Echo-2icon.zic" come first, and "Echo.zic" is ignored if
    // either is there.
    const QString zic = zic1.isEmpty() && zic2.isEmpty() ? findFileInFolder(folder, baseName, QStringLiteral(".zic"))
                                                         : QString();
    if (!zic1.isEmpty() || !zic2.isEmpty()) {
        if (!zic1.isEmpty())
            zicLoaded = readZicFile(zic1, 1, effectFile, &singleIconUrl, &dualIconUrl);
        // The call stands on the left of || on purpose: with zicLoaded first, a successful first
        // file would short-circuit and the second would never be read. One good file is enough to
        // count as loaded.
        if (!zic2.isEmpty())
            zicLoaded = readZicFile(zic2, 2, effectFile, &singleIconUrl, &dualIconUrl) || zicLoaded;
    } else if (!zic.isEmpty()) {
        zicLoaded = readZicFile(zic, 0, effectFile, &singleIconUrl, &dualIconUrl);
    }
    if (!zicLoaded) {
        log(zic1.isEmpty() && zic2.isEmpty() && zic.isEmpty()
                ? QStringLiteral("ZIC file not found; reading icon from ZD2")
                : QStringLiteral("ZIC loading failed; reading icon from ZD2"));
    }

    QString headerIcon;
    // Reuses position and count from the TXE1 search, which is fine because they are read only
    // after this search has reported Found.
    switch (findSection(data, "ICON", &position, &count)) {
    case SectionState::NoLabel:
        log(QStringLiteral("ICON section validation failed: label not found"));
        effectFile->setIconFile(zd2DefaultIcon);
        break;
    case SectionState::NoCount:
        log(QStringLiteral("ICON section validation failed: size field is incomplete"));
        effectFile->setIconFile(zd2DefaultIcon);
        break;
    case SectionState::BadCount:
        log(QStringLiteral("ICON section validation failed: invalid declared byte size"));
        effectFile->setIconFile(zd2DefaultIcon);
        break;
    case SectionState::Found:
        // A zero count passes findSection but leaves no picture to decode, so here it is treated
        // like a bad count.
        if (count == 0) {
            log(QStringLiteral("ICON section validation failed: invalid declared byte size"));
            effectFile->setIconFile(zd2DefaultIcon);
            break;
        }
        headerIcon = imageToDataUrl(data.mid(int(position), int(count)));
        // The header icon stands in as the file's icon only when no ZIC file was loaded and no PNG
        // gave a picture. It is also stored in its own field below, whichever icon wins.
        if (!zicLoaded && pngIcon.isEmpty())
            pngIcon = headerIcon;
        if (headerIcon.isEmpty()) {
            log(QStringLiteral("ICON section validation failed: invalid icon data"));
            effectFile->setIconFile(zd2DefaultIcon);
        } else {
            log(QStringLiteral("ICON section validation successful; byte size: ") + QString::number(count));
        }
        break;
    }

    effectFile->setNeedZir(false);
    // A missing ZIR file is fine, but one that exists and cannot be opened, has a bad size or
    // reads short rejects the whole effect, unlike a bad PNG or ZIC file.
    const QString zir = findFileInFolder(folder, baseName, QStringLiteral(".zir"));
    if (zir.isEmpty()) {
        log(QStringLiteral("ZIR file not found"));
    } else {
        QFile zirFile(zir);
        if (!zirFile.open(QIODevice::ReadOnly)) {
            log(QStringLiteral("Error opening ZIR file: ") + zir + QStringLiteral("; ") + zirFile.errorString());
            return false;
        }
        const qint64 zirSize = zirFile.size();
        if (zirSize < 1 || zirSize > zirMaxBytes) {
            log(QStringLiteral("Invalid ZIR file size: ") + zir + QStringLiteral("; byte size: ") +
                QString::number(zirSize) + QStringLiteral("; maximum: ") + QString::number(zirMaxBytes));
            return false;
        }
        const QByteArray zirData = zirFile.read(zirSize);
        if (zirFile.error() != QFileDevice::NoError || zirData.size() != zirSize) {
            log(QStringLiteral("Error reading ZIR file: ") + zir + QStringLiteral("; expected byte size: ") +
                QString::number(zirSize) + QStringLiteral("; read byte size: ") + QString::number(zirData.size()) +
                QStringLiteral("; ") + zirFile.errorString());
            return false;
        }
        // Set only after the full read has succeeded. The path and sizes are kept, not the bytes,
        // so later code that needs the content has to read the file again.
        effectFile->setNeedZir(true);
        effectFile->setZirFile(zir);
        effectFile->setZirFileByteSize(zirData.size());
        effectFile->setZirFilePageSize(BaseFile::pagesForBytes(zirData.size()));
        log(QStringLiteral("ZIR file successfully loaded: ") + zir + QStringLiteral("; byte size: ") +
            QString::number(zirData.size()));
    }

    fillFolderEffectFile(effectFile, {inDeviceFileName, name, typeInDevice, index, path, version, size});
    addZd2FolderSupportedDevices(effectFile);
    effectFile->setSpecialDescriptionEng(QString());
    effectFile->setSpecialDescriptionRus(QString());
    // By now pngIcon holds the companion PNG, or the header icon where that stood in for it, or
    // nothing when neither applied.
    effectFile->setIconFileUrl(pngIcon);
    effectFile->setIconFromHeaderUrl(headerIcon);
    effectFile->setIconFromElfUrl(elfIcon);
    effectFile->setSingleIconZicFileUrl(singleIconUrl);
    effectFile->setDualIconZicFileUrl(dualIconUrl);
    // Has to come before fillFolderEffect, which copies the current description into the default
    // one; set afterwards, the default would miss the TXE1 text.
    effect->setDescriptionEng(description);
    fillFolderEffect(effect, effectFile, name, type);
    return true;
}
