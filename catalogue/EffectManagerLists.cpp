// EffectManager: the effect-list files (saving, reading the JSON lists and the old INI lists, probing a
// file's generation) and the clearing of a generation's list.
#include "catalogue/EffectManager.h"

#include "app/AppGlobalVariables.h"
#include "app/BoundedFileRead.h"
#include "app/WholeFileWrite.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectModel.h"
#include "catalogue/InThreadOf.h"
#include "device/DeviceDefs.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QModelIndex>
#include <QSaveFile>
#include <QString>
#include <QVariant>

#include <cmath>

namespace {

// Success text of the save and read functions. It is not translated, unlike the error texts beside
// it, so a caller can compare against it in any language. readListDocument is the exception: there
// an empty text means success.
const QString ok = QStringLiteral("Ok");

// The writer and both JSON readers share these keys. Renaming one changes the file format, and
// lists already saved would then be refused or lose their marks.
const QLatin1String fileVersionKey("FileVersion");
const QLatin1String generationKey("EffectGeneration");
const QLatin1String zdlVersionKey("ZdlVersion");
const QLatin1String deviceKey("Device");
const QLatin1String effectsKey("Effects");
const QLatin1String indexKey("Index");
const QLatin1String nameKey("Name");
const QLatin1String checkedKey("Checked");
const QLatin1String lockedKey("Locked");

// Version 3.0 holds an array of entries with index and name, valid for the device the file names.
// Versions 1.0 and 2.0 hold an object whose keys are legacy effect names. Version 1.0 implies
// generation 1, while the other two must name theirs.
const QString writtenVersion = QStringLiteral("3.0");
const QString legacyVersion1 = QStringLiteral("1.0");
const QString legacyVersion2 = QStringLiteral("2.0");

// The model-name table of one generation; null for any other.
const QHash<QString, DeviceManager::DeviceNumber> *namesOfGeneration(uchar generation)
{
    if (generation == 1)
        return &DeviceDefs::gen1DeviceNameToNumber;
    return generation == 2 ? &DeviceDefs::gen2DeviceNameToNumber : nullptr;
}

// Goes by the last suffix of the path and not by the content, so "my.list.LST" counts and
// "list.lst.json" does not.
bool isLstFile(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("lst"), Qt::CaseInsensitive) == 0;
}

// The generation a list file names: the number 1 or 2, else 0.
uchar generationOf(const QJsonValue &value)
{
    // A generation written as text, such as "2", is no JSON number and yields 0.
    if (!value.isDouble())
        return 0;
    // The comparison is exact so that 1.5 yields 0. A cast to an integer would cut it to 1 and
    // accept it.
    const double number = value.toDouble();
    return number == 1.0 ? 1 : number == 2.0 ? 2 : 0;
}

// Far above any real list (a few hundred entries of a few lines each); a larger file is no list.
constexpr qint64 maxListFileBytes = 64 * 1024 * 1024;

enum class ListFileRead
{
    Read,
    NotOpened,
    TooLarge
};

// Reads a list file of at most maxListFileBytes; anything but a regular file, and a file that could be
// read only in part, counts as not opened.
ListFileRead readListFile(const QString &path, QByteArray *content)
{
    // The switch has no default branch, so a compiler can warn when a new result is added and not
    // handled here. The three failures leave by the break and share one answer, because the
    // callers show the same message for them.
    switch (BoundedFileRead::read(path, maxListFileBytes, *content)) {
    case BoundedFileRead::Result::Ok:
        return ListFileRead::Read;
    case BoundedFileRead::Result::TooLarge:
        return ListFileRead::TooLarge;
    case BoundedFileRead::Result::NotOpened:
    case BoundedFileRead::Result::NotRegular:
    case BoundedFileRead::Result::ReadFailed:
        break;
    }
    return ListFileRead::NotOpened;
}

// Reads the file as a JSON document whose root is an object; an empty text, or why it is not one.
QString readListDocument(const QString &path, QJsonObject *root)
{
    QByteArray content;
    const ListFileRead read = readListFile(path, &content);
    if (read == ListFileRead::NotOpened)
        return EffectManager::tr("Error: file does not exist or permission denied");
    QJsonParseError error{};
    // A file that is too large is not parsed; the empty document stands in for it, and the next
    // check reports it as invalid JSON. The caller's root is written after the last check, so a
    // failure leaves it as it was.
    const QJsonDocument document =
        read == ListFileRead::Read ? QJsonDocument::fromJson(content, &error) : QJsonDocument();
    if (read != ListFileRead::Read || error.error != QJsonParseError::NoError)
        return EffectManager::tr("Invalid JSON file format");
    if (!document.isObject())
        return EffectManager::tr("File format error: root must be an object");
    *root = document.object();
    return QString();
}

// The text of an INI value: what stands between quotes, else the text before a comment.
QString iniValueText(const QByteArray &value)
{
    // Quotes are looked at first so that a semicolon inside them belongs to the value: "a;b"
    // followed by a comment gives a;b. Without a closing quote the rest of the line is taken.
    if (value.startsWith('"')) {
        // The search starts at 1 to pass the opening quote. For "true" in quotes the closing one
        // is at 5, so mid(1, 4) takes the four letters between.
        const int end = value.indexOf('"', 1);
        return QString::fromUtf8(end < 0 ? value.mid(1) : value.mid(1, end - 1));
    }
    // For true ; note the semicolon is at 5, and trimming removes the space left before it. A
    // value that begins with a semicolon becomes empty.
    const int comment = value.indexOf(';');
    return QString::fromUtf8((comment < 0 ? value : value.left(comment)).trimmed());
}

// Reads the keys of one group of a file in the toolkit's INI form as plain texts; false when a group
// header is not closed. The toolkit's own settings reader is not used for these files from outside:
// it decodes "@Variant(...)" values through its data streams, and a crafted value makes it allocate
// without bound. The old lists hold "true" and "false" only.
bool readIniGroup(QByteArray content, const QString &group, QHash<QString, QString> *values)
{
    // With the byte order mark in place the first line would not start with a bracket, and a group
    // header there would be missed. The content is passed by value, so the caller's bytes stay
    // whole.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    QString currentGroup;
    for (const QByteArray &rawLine : content.split('\n')) {
        // Trimming also removes the carriage return that Windows line ends leave after the split.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // An unclosed header fails the whole read, even when it comes after the wanted group,
            // because it is then unclear which group the following keys belong to. Values
            // collected up to there remain in the hash.
            const int end = line.indexOf(']');
            if (end < 0)
                return false;
            currentGroup = QString::fromUtf8(line.mid(1, end - 1)).trimmed();
            continue;
        }
        // The first equals sign divides key from value, so a value may contain more of them. Lines
        // without one are skipped, as are keys before the first header, since the group name is
        // still empty there. Group names are compared with case.
        const int equals = line.indexOf('=');
        if (equals < 0 || currentGroup != group)
            continue;
        // A key that comes twice keeps its last value, also when the group itself appears twice in
        // the file.
        values->insert(QString::fromUtf8(line.left(equals).trimmed()),
                       iniValueText(line.mid(equals + 1).trimmed()));
    }
    return true;
}

QString notUniqueText(const QString &name, quint32 index, const QString &device)
{
    return EffectManager::tr("Effect %1 (%2) cannot be uniquely identified for device %3")
        .arg(name, EffectManager::effectIndexHex(index), device);
}

} // namespace

// The marks that a list file gives one row; a row that the file does not name stays unmatched.
struct EffectManager::ListEntry
{
    // Set for rows the file names, which lets the array form detect a second entry for the same
    // row. applyEffectList looks at the other two marks alone, so an unmatched row ends unchecked
    // and unlocked.
    bool matched = false;
    bool checked = false;
    bool locked = false;
};

// Keeps the order of the table: "160 Comp" is at position 0 and "ZNR" at 13. readEffectListLst
// finds the names of m_legacyListNames by position, so a list meant for it must not be sorted, and
// a name inserted in the middle would shift the meaning of all later keys.
QStringList EffectManager::legacyListNames()
{
    static const char *const names[] = {
        "160 Comp",  "Comp",       "D Comp",    "DirtyGate",     "DualComp",  "GrayComp",    "Limiter",
        "M Comp",    "NoiseGate",  "OptComp",   "OrangeLim",     "RackComp",  "SlowATTCK",   "ZNR",
        "A-Filter",  "AutoWah",    "Ba Cry",    "Ba GEQ",        "Ba PEQ",    "BaAutoWah",   "Bottom B",
        "CombFLTR",  "Cry",        "Exciter",   "fCycle",        "GraphicEQ", "LineSel",     "M-Filter",
        "ParaEQ",    "Resonance",  "RndmFLTR",  "SeqFLTR",       "SlowFLTR",  "Splitter",    "St Bs GEQ",
        "St Gt GEQ", "Step",       "Z Tron",    "Aco.Sim",       "BG GRID",   "BG THROTTLE", "Booster",
        "CentaGold", "Dist 1",     "Dist+",     "DYNAMIC DRIVE", "ExtremeDS", "FuzzSmile",   "Governor",
        "GreatMuff", "HotBox",     "Lead",      "MetalWRLD",     "NYC Muff",  "OctFuzz",     "OverDrive",
        "RC Boost",  "RED CRUNCH", "Squeak",    "Sweet Drive",   "T Scream",  "TB MK1.5",    "TS Drive",
        "Z Bottom",  "Z Clean",    "Z Dream",   "Z MP1",         "Z Neos",    "Z Scream",    "Z Wild",
        "ALIEN",     "B-BREAKER",  "BG CRUNCH", "BG DRIVE",      "BGN DRIVE", "CAR DRIVE",   "DELUXE-R",
        "DZ DRIVE",  "FD COMBO",   "FD VIBRO",  "HW STACK",      "MATCH 30",  "MS 1959",     "MS CRUNCH",
        "MS DRIVE",  "REVO-1",     "TANGERINE", "TONE CITY",     "TW ROCK",   "US BLUES",    "VX COMBO",
        "VX JMI",    "Ba Boost",   "Bass OD",   "Bass Muff",     "TS+DRY",    "Ba Dist 1",   "Ba Squeak",
        "BaFzSmile", "Ba Metal",   "BassDrive", "D.I Plus",      "Bass BB",   "DI5",         "Bass Pre",
        "AC Bs Pre", "acoustic",   "Ag Amp",    "B-Man",         "Flip Top",  "G-Krueger",   "Heaven",
        "HRT3500",   "Mark B",     "Monotone",  "SMR",           "SuperB",    "SVT",         "ANA234Cho",
        "Ba Chorus", "Ba Detune",  "Ba Ensmbl", "Ba Octave",     "Ba Pitch",  "BaFlanger",   "BendCho",
        "BF FLG 2",  "CE-Cho5",    "Chorus",    "CloneCho",      "CoronaCho", "CoronaTri",   "Detune",
        "DuoPhase",  "DuoTrem",    "DynaFLNGR", "Ensemble",      "Flanger",   "HPS",         "MirageCho",
        "MojoRolle", "MonoPitch",  "Octave",    "Phaser",        "PitchSHFT", "RingMod",     "SilkyCho",
        "Slicer",    "StereoCho",  "StonePha",  "SuperCho",      "TheVibe",   "Tremolo",     "Vibrato",
        "VinFLNGR",  "VintageCE",  "WarpPhase", "4VoiceSyn",     "AutoPan",   "Ba Synth",    "BitCrush",
        "Bomber",    "Defret",     "MonoSynth", "Rt Closet",     "StdSyn",    "SynTlk",      "V-Syn",
        "Z-Organ",   "Z-Syn",      "A-Pan DLY", "AnalogDly",     "CarbonDly", "Delay",       "DriveEcho",
        "DualDigiD", "DynaDelay",  "FilterDly", "FLTR PPD",      "ICE Delay", "LO-FI Dly",   "ModDelay",
        "ModDelay2", "MultiTapD",  "PhaseDly",  "PitchDly",      "ReverseDL", "SlapBackD",   "SlwAtkDly",
        "SmoothDly", "StereoDly",  "StompDly",  "TapeEcho",      "TapeEcho3", "TremDelay",   "TrgHldDly",
        "Air",       "Ambience",   "Arena",     "Cave",          "Chamber",   "Church",      "DualRev",
        "DynaRev",   "EarlyRef",   "Echo",      "GateRev",       "Hall",      "HD Hall",     "HD Reverb",
        "HolyFLERB", "LOFI Rev",   "MangledSp", "ModReverb",     "ParticleR", "Plate",       "ReverseRv",
        "Room",      "ShimmerRv",  "SlapBack",  "SpaceHole",     "Spring",    "Spring63",    "TiledRoom",
        "TremoloRv", "PedalVx",    "PedalCry",  "WAH100",        "PDL Pitch", "PDL MnPit",   "PedalWah",
        "PDL Reso",  "BaPDLPit",   "BaPDLMnP",
    };
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

bool EffectManager::isValidEffectListEntry(const QJsonValue &entry)
{
    // Both flags must be present as real booleans. The later toBool calls would turn a missing
    // flag, the text "true" or the number 1 into false without notice. Name and index are not
    // checked here, because the legacy form has neither inside its entries.
    if (!entry.isObject())
        return false;
    const QJsonObject object = entry.toObject();
    return object.value(checkedKey).isBool() && object.value(lockedKey).isBool();
}

// --- saving -----------------------------------------------------------------------------------------

QString EffectManager::saveEffectListToFile(const QString &fileName, uchar generation)
{
    const QHash<QString, DeviceManager::DeviceNumber> *generationNames = namesOfGeneration(generation);
    const DeviceManager::DeviceNumber device =
        AppGlobalVariables::instance()->deviceIndexForGeneration(generation);
    // The reverse lookup gives an empty name for a number that is not in the table. The name must
    // also be in the table of this generation, since readEffectListJson makes the same demand and
    // would refuse the file otherwise.
    const QString deviceName = DeviceDefs::deviceNameToNumber.key(device);
    EffectModel *model = effectModel(generation);
    if (!generationNames || !model || deviceName.isEmpty() || !generationNames->contains(deviceName))
        return tr("Cannot save an effect list for an incompatible device");

    // The target is replaced only by the commit: a failure below leaves the old file as it was.
    const QString path = localPathFromUrl(fileName);
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return tr("Error: file not open or not created");

    QJsonObject root;
    root.insert(fileVersionKey, writtenVersion);
    root.insert(generationKey, int(generation));
    root.insert(deviceKey, deviceName);
    QJsonArray effects;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const bool checked = model->data(index, EffectModel::CheckedRole).toBool();
        const bool locked = model->data(index, EffectModel::LockedRole).toBool();
        // Rows with neither mark need no entry: when the list is read, a row that the file does
        // not name gets both marks cleared. Folder effects are left out because applyEffectList
        // does not take them from a list.
        if (!(checked || locked) || !model->data(index, EffectModel::IsFromResourceRole).toBool())
            continue;
        // A marked row that has no file supporting this device is passed over and is not an error,
        // so the saved list can hold fewer entries than there are marked rows.
        const EffectFile *effectFile = model->preferredEffectFile(row, device);
        if (!effectFile || !effectFile->supportedDevices().contains(uint(device)))
            continue;
        const quint32 effectIndex = effectFile->effectIndexForDevice(device);
        // An entry must lead back to this very row when the list is read.
        if (model->resourceRowForEffectIndex(effectIndex, effectFile->name(), device) != row)
            return notUniqueText(effectFile->name(), effectIndex, deviceName);
        QJsonObject entry;
        // A double holds every 32-bit index exactly, so 4294967295 comes back unchanged. As an int
        // it would turn negative, and the reader would refuse the entry.
        entry.insert(indexKey, double(effectIndex));
        entry.insert(nameKey, effectFile->name());
        entry.insert(checkedKey, checked);
        entry.insert(lockedKey, locked);
        effects.append(entry);
    }
    root.insert(effectsKey, effects);

    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (!WholeFileWrite::write(&file, bytes)) {
        // The text is copied before the cancel, so that the message tells of the failed write and
        // not of what the cancel does to the file object.
        const QString error = file.errorString();
        file.cancelWriting();
        return tr("Error writing file: %1").arg(error);
    }
    if (!file.commit())
        return tr("Error saving file: %1").arg(file.errorString());
    return ok;
}

// --- reading ----------------------------------------------------------------------------------------

QString EffectManager::readEffectListFromFile(const QString &fileName, uchar generation)
{
    // The old INI form knows generation 1 alone, so the generation passed in is ignored for it.
    if (isLstFile(localPathFromUrl(fileName)))
        return readEffectListLst(fileName);
    // The generation named by the file wins over the one passed in, so a list for generation 2
    // fills that model even if generation 1 was asked for. With 0 the passed value is used, and
    // readEffectListJson then reads the file again and reports what is wrong with it.
    const uchar fileGeneration = effectListFileGeneration(fileName);
    return readEffectListJson(fileName, fileGeneration != 0 ? fileGeneration : generation);
}

uchar EffectManager::effectListFileGeneration(const QString &fileName)
{
    const QString path = localPathFromUrl(fileName);
    if (isLstFile(path))
        return 1;
    QJsonObject root;
    // The reason is dropped here: an unreadable file and one without a usable generation both
    // answer 0.
    if (!readListDocument(path, &root).isEmpty())
        return 0;
    // Version 1.0 decides before the generation key is looked at. Other versions are not checked
    // here, so a file of an unsupported version can still yield 1 or 2; readEffectListJson refuses
    // it later.
    if (root.value(fileVersionKey).toString() == legacyVersion1)
        return 1;
    return generationOf(root.value(generationKey));
}

QString EffectManager::readEffectListJson(const QString &fileName, uchar generation)
{
    // Every check runs before the list changes: the first that fails ends the read.
    QJsonObject root;
    const QString unreadable = readListDocument(localPathFromUrl(fileName), &root);
    if (!unreadable.isEmpty())
        return unreadable;

    // The version has to be text: a JSON number 3.0 gives an empty string here and is refused.
    const QString version = root.value(fileVersionKey).toString();
    if (version != legacyVersion1 && version != legacyVersion2 && version != writtenVersion)
        return tr("File format error: version is not supported");
    uchar fileGeneration = 1;
    if (version == legacyVersion1) {
        if (root.value(zdlVersionKey).toString() != QLatin1String("1"))
            return tr("File format error: ZdlVersion not supported");
    } else {
        fileGeneration = generationOf(root.value(generationKey));
        if (fileGeneration == 0)
            return tr("File format error: EffectGeneration not supported");
    }
    // Through readEffectListFromFile the two agree, as the generation was taken from the file. The
    // check serves callers that pass the generation of their own choice.
    if (fileGeneration != generation)
        return tr("The file contains a list of generation %1 effects, but the selected device uses "
                  "generation %2 effects")
            .arg(int(fileGeneration))
            .arg(int(generation));

    EffectModel *model = effectModel(generation);
    const QJsonValue effects = root.value(effectsKey);
    const bool legacy = version != writtenVersion;
    if (!model || (legacy ? !effects.isObject() : !effects.isArray()))
        return tr("File format error: invalid Effects section");

    // One entry per model row at the row's own number, all unmatched at first. The marks gather
    // here instead of in the model, so an error in the last entry still leaves the shown list
    // untouched.
    QVector<ListEntry> entries(model->rowCount());
    const auto entryFrom = [](const QJsonValue &value) {
        const QJsonObject object = value.toObject();
        return ListEntry{true, object.value(checkedKey).toBool(), object.value(lockedKey).toBool()};
    };

    if (legacy) {
        const QJsonObject byName = effects.toObject();
        for (const QJsonValue &value : byName) {
            if (!isValidEffectListEntry(value))
                return tr("File format error: invalid effect entry");
        }
        // Each legacy name leads to its one row, or to -1 when two rows carry it.
        QHash<QString, int> rowOfName;
        // A name carried by rows 3 and 8 is first stored as 3 and then as -1, and stays -1 for
        // further rows. The same name twice within one row is no conflict.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (const QString &name : model->legacyNames(row)) {
                const auto known = rowOfName.constFind(name);
                if (known == rowOfName.constEnd())
                    rowOfName.insert(name, row);
                else if (known.value() != row)
                    rowOfName.insert(name, -1);
            }
        }
        // The default 0 lets names that no row carries pass, so unknown legacy names are ignored.
        // An ambiguous name is an error when the file uses it, not merely because the catalogue
        // contains it.
        for (const QString &name : byName.keys()) {
            if (rowOfName.value(name, 0) < 0)
                return tr("Ambiguous legacy effect name: %1").arg(name);
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            // A row can have several legacy names. The first one found in the file decides, and
            // the break keeps a later alias from overwriting its marks.
            for (const QString &name : model->legacyNames(row)) {
                if (byName.contains(name)) {
                    entries[row] = entryFrom(byName.value(name));
                    break;
                }
            }
        }
    } else {
        const QString deviceName = root.value(deviceKey).toString();
        // The table of the generation can be used without a null test: the checks above let 1 and
        // 2 through and nothing else.
        const auto device = DeviceDefs::deviceNameToNumber.constFind(deviceName);
        if (device == DeviceDefs::deviceNameToNumber.constEnd() ||
            !namesOfGeneration(generation)->contains(deviceName))
            return tr("File format error: unknown or incompatible device: %1").arg(deviceName);
        for (const QJsonValue &value : effects.toArray()) {
            // An entry that is not an object becomes an empty one here, so the lookups are
            // harmless and the check below refuses it.
            const QJsonObject object = value.toObject();
            const QJsonValue name = object.value(nameKey);
            const QJsonValue index = object.value(indexKey);
            if (!isValidEffectListEntry(value) || !name.isString() || name.toString().isEmpty() ||
                !index.isDouble())
                return tr("File format error: invalid effect entry");
            // The range is tested before the cast, because converting a double outside the range
            // of the target type is undefined. So 12.5, -1 and 4294967296 are all refused.
            const double number = index.toDouble();
            if (number != std::trunc(number) || number < 0.0 || number > 4294967295.0)
                return tr("File format error: invalid effect index");
            const quint32 effectIndex = quint32(number);
            // Unlike an unknown legacy name, an entry that leads to no row ends the whole read.
            const int row = model->resourceRowForEffectIndex(effectIndex, name.toString(), device.value());
            if (row < 0)
                return notUniqueText(name.toString(), effectIndex, deviceName);
            if (entries.at(row).matched)
                return tr("File format error: duplicate logical effect: %1").arg(name.toString());
            entries[row] = entryFrom(value);
        }
    }
    return applyEffectList(generation, entries);
}

QString EffectManager::readEffectListLst(const QString &fileName)
{
    QByteArray content;
    const ListFileRead read = readListFile(localPathFromUrl(fileName), &content);
    if (read == ListFileRead::NotOpened)
        return tr("Error: file does not exist or permission denied");
    QHash<QString, QString> values;
    // A file that is too large is not parsed. A file without the group "effects" is no error: each
    // numbered key is then missing and reads as false.
    if (read == ListFileRead::TooLarge || !readIniGroup(content, QStringLiteral("effects"), &values))
        return tr("Error reading LST file");

    // Keys 1 to 234 stand for the legacy names in their order; a missing key reads as false, a text as
    // the toolkit turns text into a boolean.
    QHash<QString, bool> checkedByName;
    // The keys count from 1 and the list from 0, so key "1" belongs to position 0. An empty text,
    // "0" and "false" give false, and other texts give true, even "no".
    for (int number = 1; number <= m_legacyListNames.size(); ++number) {
        checkedByName.insert(m_legacyListNames.at(number - 1),
                             QVariant(values.value(QString::number(number))).toBool());
    }

    EffectModel *model = effectModel(1);
    QVector<ListEntry> entries(model->rowCount());
    for (int row = 0; row < model->rowCount(); ++row) {
        // The first name of the row that the old list knows decides. This form has no locks, so
        // the lock is passed on as false.
        for (const QString &name : model->names(row)) {
            const auto found = checkedByName.constFind(name);
            if (found != checkedByName.constEnd()) {
                entries[row] = ListEntry{true, found.value(), false};
                break;
            }
        }
    }
    return applyEffectList(1, entries);
}

QString EffectManager::applyEffectList(uchar generation, const QVector<ListEntry> &entries)
{
    EffectModel *model = effectModel(generation);
    // Compared before anything changes, and used twice: to decide on the clearing and to announce
    // the new page size, which concerns the current list alone.
    const bool current = model == effectModel();
    // In normal mode the current list keeps what was read from the pedal; any other list starts anew.
    if (!(AppGlobalVariables::instance()->isNormalMode() && current))
        clearEffectListHere(generation, NoneAction);
    // Each row is written, not just the matched ones, so marks and locks from the earlier list do
    // not survive. A row beyond the end of the entries gets a default entry, which clears it as
    // well.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // Folder effects are never taken from a list.
        const ListEntry entry =
            model->data(index, EffectModel::IsFromResourceRole).toBool() ? entries.value(row) : ListEntry();
        model->setChecked(index, entry.checked);
        model->setData(index, entry.locked, EffectModel::LockedRole);
    }
    // The totals are recounted after the last row and before the signals, so that listeners find
    // marks and totals that belong together.
    model->recountAll();
    if (current)
        emit checkedEffectsPageSizeChanged();
    emit filterLoadFromFile();
    return ok;
}

// --- clearing ---------------------------------------------------------------------------------------

void EffectManager::clearEffectList(uchar generation, EffectManager::Action effectAction)
{
    // The installed-effects reader calls this from its worker thread; the list models are bound to the
    // user interface, so their changes and signals belong to the manager's thread.
    inThreadOf(this, [=] { clearEffectListHere(generation, effectAction); });
}

// Does the work of clearEffectList and has to run in the manager's thread. applyEffectList calls
// it directly, so reading a list has to happen in that thread too.
void EffectManager::clearEffectListHere(uchar generation, EffectManager::Action effectAction)
{
    EffectModel *model = effectModel(generation);
    if (!model)
        return;
    const AppGlobalVariables *app = AppGlobalVariables::instance();
    // A new list over a connected pedal in normal mode: what was read from the pedal and the locks stay.
    if (app->isNormalMode() && effectAction == NoneAction && generation == app->currentEffectGeneration()) {
        // Returning here also skips the zeroing of the online totals below, which describe the
        // pedal's content that is being kept.
        setCheckedOfVisibleEffects(false);
        return;
    }

    // The full reset forgets what was read from the pedal, row by row. Index and group become -1
    // while the sizes become 0, and each row receives the caller's action.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        model->setData(index, false, EffectModel::VersionUpdateAvailableRole);
        model->setData(index, false, EffectModel::SmallSizeUpdateAvailableRole);
        model->setData(index, QString(), EffectModel::FileNameInDeviceRole);
        model->setData(index, QString(), EffectModel::VersionInDeviceRole);
        model->setData(index, 0, EffectModel::ByteSizeInDeviceRole);
        model->setData(index, 0, EffectModel::PageSizeInDeviceRole);
        model->setCompanionFilesInDevice(row, QHash<QString, int>());
        model->setGroupInDevice(row, -1);
        model->setCutInDevice(row, false);
        model->setData(index, -1, EffectModel::IndexInDeviceRole);
        model->setChecked(index, false);
        model->setData(index, false, EffectModel::LockedRole);
        model->setData(index, int(effectAction), EffectModel::ActionRole);
    }
    // These totals are set apart from the rows, so clearing the rows alone would leave figures of
    // the former pedal content. They are zeroed before the recount and the signal.
    model->setCheckedEffectsPageSizeOnline(0);
    model->setForUploadEffectsCountOnline(0);
    model->setForUploadEffectsPageSizeOnline(0);
    model->setForDeleteEffectsCountOnline(0);
    model->setForDeleteEffectsPageSizeOnline(0);
    model->setForUpdateEffectsCountOnline(0);
    model->setForUpdateEffectsPageSizeDeltaOnline(0);
    model->recountAll();
    // Another generation's list can be cleared while it is not the current one; the page size on
    // display has then not changed and no signal is sent.
    if (model == effectModel())
        emit checkedEffectsPageSizeChanged();
}
