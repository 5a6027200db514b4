// EffectManager: the user's effect folders of both generations, read once at start-up into the model
// sets, with the side-car JSON of ZDL files and the folder copies of the ZDL dependency files.

#include "catalogue/EffectManager.h"
#include "catalogue/EffectManagerModelSet.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectModel.h"
#include "catalogue/FolderListing.h"
#include "catalogue/IconImages.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {

// Written in upper case because folder file names are upper-cased before they are looked up here.
// An entry of a side-car's dependency list is compared as it stands, so it has to be spelled
// exactly like this to be taken.
const QStringList zdlDependencyNames = {QStringLiteral("CMN_DRV.ZDL"), QStringLiteral("CMN_BASS.ZDL")};
// Readers compare an effect file's icon path with this text. While it is still the default, no
// picture URL is built from it after parsing.
const QString zdlDefaultIcon = QStringLiteral("effects_zdl/icons/default.png");
// The two generations count upwards from starts that lie 0x10000 apart, so up to 65536 ZDL files
// can be numbered before their indices reach the ZD2 range.
constexpr quint32 firstZdlAlternativeIndex = 0x00FB0001;
constexpr quint32 firstZd2AlternativeIndex = 0x00FC0001;
// A side-car is a few lines of JSON; a larger file is not read.
constexpr qint64 maxSidecarBytes = 1024 * 1024;

// Pass withTime as false for rules and blank spacer lines, which are to stand in the log without a
// time stamp.
void log(const QString &message, bool withTime = true)
{
    Logger::instance()->write(message, withTime);
}

// A section's title between two rules; `after` ends the closing rule.
void logSectionTitle(const QString &title, const QString &after = QString())
{
    log(Logger::sectionLine(), false);
    log(title);
    log(Logger::sectionLine() + after, false);
}

// The folder a setting names as a file URL; empty for a bare path, another scheme or no setting.
QString folderOfSetting(const QString &key)
{
    const QUrl url(AppGlobalVariables::instance()->readSetting(key).toString(), QUrl::TolerantMode);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// The bytes of a file name as a text for the log: printable ASCII as it is, every other byte as \xHH.
QString escapedName(const QByteArray &name)
{
    QString text;
    for (const char byte : name) {
        // The cast comes first because char may be signed: byte 0xE9 would otherwise become a
        // negative number and print as a long run of hex digits instead of E9.
        const uchar value = uchar(byte);
        // The backslash is escaped too, as \x5C, so that a real backslash in a name cannot be
        // mistaken for the start of an escape. A line feed comes out as \x0A, the padding keeping
        // each escape at two digits.
        if (value >= 0x20 && value < 0x7F && value != '\\')
            text += QLatin1Char(byte);
        else
            text += QStringLiteral("\\x") +
                    QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return text;
}

// Logs each entry of `folder` matching `filters` whose name the system's file-name encoding cannot
// decode: the toolkit lists it under a name with replacement characters, by which it cannot be found
// again, so it would be passed over without a word.
void logUndecodableNames(const QString &folder, const QStringList &filters)
{
#ifdef Q_OS_UNIX
    // The C interface is used because readdir hands over the raw bytes of a name, which the
    // toolkit's own listing has already decoded. A folder that cannot be opened is passed over
    // without a log line.
    DIR *listing = opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return;
    while (const dirent *entry = readdir(listing)) {
        const QByteArray name(entry->d_name);
        const QString decoded = QFile::decodeName(name);
        // A name is sound when decoding and encoding it again gives the same bytes. If a
        // replacement character crept in, the round trip gives other bytes and the entry is
        // logged. Names starting with a dot are skipped first, which also drops "." and "..".
        if (name.startsWith('.') || QFile::encodeName(decoded) == name || !QDir::match(filters, decoded))
            continue;
        log(QStringLiteral("File name cannot be decoded, file skipped: ") + folder + QLatin1Char('/') +
            escapedName(name));
    }
    closedir(listing);
#else
    Q_UNUSED(folder)
    Q_UNUSED(filters)
#endif
}

// The same for `folder` and every folder under it that filesUnder reads.
void logUndecodableNamesUnder(const QString &folder, const QStringList &filters)
{
    logUndecodableNames(folder, filters);
    // The iterator yields what lies below the folder but not the folder itself, hence the separate
    // call before it. The flags keep this walk in step with filesUnder: linked and hidden folders
    // are not entered in either.
    QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
        logUndecodableNames(folders.next(), filters);
}

// Every file under `folder` matching `filters` (letter case aside); hidden entries, linked folders and
// files whose names cannot be decoded are left out.
QStringList filesUnder(const QString &folder, const QStringList &filters)
{
    QStringList paths;
    // Without the flag to follow links, a link that points back up the tree cannot make the walk
    // endless. The order of the paths is whatever the file system gives, so a caller that needs a
    // fixed order has to sort.
    QDirIterator it(folder, filters, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    return paths;
}

// A number, a list or an object gives the same empty text as "", so callers treat a value of the
// wrong type like an empty one.
QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// An absent key reads as undefined and a key written as null reads as null; both count as not
// given.
bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Replaces the file's icon path only after the named picture has been opened and decoded as a PNG.
// Every earlier way out leaves the icon that was set before.
void applySidecarIcon(const QJsonValue &value, EffectFile *file)
{
    if (isMissing(value)) {
        log(QStringLiteral("IconFile key not exist"));
        return;
    }
    const QString name = textOf(value);
    if (name.isEmpty())
        return;
    // The name is taken relative to the folder of the effect file, so the file name must be set
    // before the side-car is applied. For "/fx/a.zdl" the entry "a.png" becomes "/fx/a.png".
    const QString path = QFileInfo(file->fileName()).absolutePath() + QLatin1Char('/') + name;
    QFile icon(path);
    if (!icon.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Icon file from json read error: ") + path + QStringLiteral("; ") + icon.errorString());
        return;
    }
    // The size is tested first, so an oversized file is refused before any decoding starts. The
    // decoded picture is thrown away here; readEffectsFromFolder reads the file again through the
    // stored path.
    if (icon.size() > IconImages::maxPictureFileBytes || IconImages::readBounded(&icon, "PNG").isNull()) {
        log(QStringLiteral("Icon file from json is not a valid PNG: ") + path);
        return;
    }
    file->setIconFile(path);
    log(QStringLiteral("Icon file from json: ") + path);
}

// Adds the names it recognises to the file's dependencies and drops any other entry without a log
// line.
void applySidecarDependencies(const QJsonValue &value, EffectFile *file)
{
    if (isMissing(value)) {
        log(QStringLiteral("Dependencies key not exist"));
        return;
    }
    // A single text is wrapped into a list of one, so "CMN_DRV.ZDL" and ["CMN_DRV.ZDL"] have the
    // same effect.
    const QJsonArray names = value.isArray() ? value.toArray() : QJsonArray{value};
    for (const QJsonValue &entry : names) {
        const QString name = textOf(entry);
        if (zdlDependencyNames.contains(name)) {
            file->addDependency(name);
            log(QStringLiteral("Dependencies from json: ") + name);
        }
    }
    // The test looks at the file's whole list, so a dependency that was there before the side-car
    // also keeps this line out of the log.
    if (file->dependencies().isEmpty())
        log(QStringLiteral("Dependencies  from json is empty or invalid"));
}

// A text key of the side-car: the log line for a missing and an empty value, else `apply`.
template <typename Apply>
void applySidecarText(const QJsonObject &root, const char *key, const char *missing, const char *empty,
                      Apply apply)
{
    const QJsonValue value = root.value(QLatin1String(key));
    if (isMissing(value)) {
        log(QString::fromLatin1(missing));
        return;
    }
    // Because a missing, empty or non-text value returns before `apply`, a side-car can replace a
    // text but cannot blank it.
    const QString text = textOf(value);
    if (text.isEmpty()) {
        log(QString::fromLatin1(empty));
        return;
    }
    apply(text);
}

} // namespace

// One folder reader's walk: which generation, its texts, and how a file is parsed.
struct EffectManager::FolderRead
{
    // Borrowed from the manager, which keeps the set. readEffectsFromFolder also compares this
    // pointer with m_zdl to tell the generation.
    ModelSet *set;
    QString folder;
    // Decides who wins when an effect index is already known: true lets the folder's effect take
    // over the lookup entries, false leaves them with the earlier one.
    bool prefer;
    // The alternative index for the next effect. It advances when an effect is added, so files
    // that fail to open or parse leave no gap in the numbering.
    quint32 nextIndex;
    QString notFound;
    QString noEffects;
    QString complete;
};

// The result is true once at least one candidate file was listed, even if none of them could be
// parsed; false means no folder or no candidate.
bool EffectManager::readZdlEffectsFromFolder()
{
    logSectionTitle(QStringLiteral("Start reading effects ZDL from folder"));
    // The values are matched to the fields by position, and three of them are texts of the same
    // type, so a change to the order in FolderRead must be made here and in the ZD2 reader as
    // well.
    FolderRead read{m_zdl.get(), folderOfSetting(QStringLiteral("main/effectsZdlFolderPath")),
                    AppGlobalVariables::instance()->readSetting(QStringLiteral("main/effectsZdlPreferLoadFromFolder"), false).toBool(),
                    firstZdlAlternativeIndex,
                    QStringLiteral("Error: folder with ZDL effects not found or access denied\n"),
                    QStringLiteral("End reading effects ZDL: effects not found\n"),
                    QStringLiteral("Reading ZDL effects from folder complete\n\n")};
    return readEffectsFromFolder(read, QStringLiteral("*.zdl"));
}

bool EffectManager::readZd2EffectsFromFolder()
{
    logSectionTitle(QStringLiteral("Start reading effects ZD2 from folder"), QStringLiteral("\n"));
    FolderRead read{m_zd2.get(), folderOfSetting(QStringLiteral("main/effectsZd2FolderPath")),
                    AppGlobalVariables::instance()->readSetting(QStringLiteral("main/effectsZd2PreferLoadFromFolder"), false).toBool(),
                    firstZd2AlternativeIndex,
                    QStringLiteral("Error: folder with zd2 effects not found or access denied\n"),
                    QStringLiteral("End reading effects ZD2: effects not found\n"),
                    QStringLiteral("Reading ZD2 effects from folder complete\n\n")};
    return readEffectsFromFolder(read, QStringLiteral("*.zd2"));
}

// Runs the walk for both generations: list and sort the candidates, parse each, apply the ZDL
// extras, then number the effect and enter it in the model and its lookup tables. A file that
// fails is logged and skipped without ending the walk.
bool EffectManager::readEffectsFromFolder(FolderRead &read, const QString &filter)
{
    const bool zdl = read.set == m_zdl.get();
    if (read.folder.isEmpty() || !QFileInfo(read.folder).isDir()) {
        log(read.notFound);
        return false;
    }
    // The dependency files go into the model ahead of the effects. The result is not needed, since
    // a folder without them is still read.
    if (zdl)
        readZdlDependencyFromFolder(read.folder);

    QStringList paths = filesUnder(read.folder, {filter});
    logUndecodableNamesUnder(read.folder, {filter});
    // The pattern "*.zdl" also matches the dependency files, which are no effects and were handled
    // above. Upper-casing the name catches "cmn_drv.zdl" as well.
    if (zdl) {
        paths.erase(std::remove_if(paths.begin(), paths.end(),
                                   [](const QString &path) {
                                       return zdlDependencyNames.contains(QFileInfo(path).fileName().toUpper());
                                   }),
                    paths.end());
    }
    if (paths.isEmpty()) {
        log(read.noEffects);
        return false;
    }
    // Alternative indices are handed out in this order, so sorting gives an unchanged folder the
    // same numbers at each start. A new file shifts the numbers of those sorted after it.
    std::sort(paths.begin(), paths.end());

    // Every companion lookup of this read lists each folder once.
    const FolderListing listing;
    EffectModel &model = read.set->effectModel;
    for (const QString &path : qAsConst(paths)) {
        log(QStringLiteral("Start reading file ") + path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            log(QStringLiteral("Error opening file\n"));
            continue;
        }
        auto *effect = new Effect();
        auto *effectFile = new EffectFile();
        const bool parsed = zdl ? parseZdlFile(&file, effect, effectFile) : parseZd2File(&file, effect, effectFile);
        // Both objects are freed one by one here, so a parser that returns false must not have
        // handed either of them to another owner.
        if (!parsed) {
            log(QStringLiteral("Effect NOT added"));
            delete effect;
            delete effectFile;
            file.close();
            log(QStringLiteral("Completed reading file\n"));
            continue;
        }
        // Kept before the side-car is read, because that may overwrite the name. It is put back
        // afterwards, so the name found by the parser is the one used for the file and for the
        // lookups below.
        const QString inDeviceFileName = effectFile->inDeviceFileName();
        if (zdl) {
            const QFileInfo info(path);
            // The side-car shares the file's name up to the last dot: "my.fx.zdl" looks for
            // "my.fx" with ".json".
            const QString json =
                findFileInFolder(info.absolutePath(), info.completeBaseName(), QStringLiteral(".json"));
            if (json.isEmpty()) {
                log(QStringLiteral("Json not found"));
            } else {
                log(QStringLiteral("Json found - ") + json);
                readZdlSidecarJson(json, effect, effectFile);
            }
            const QString iconFile = effectFile->iconFile();
            // The icon path may come from the parser or the side-car, so this runs after both. If
            // the picture gives no URL, the URL already set stays.
            if (!iconFile.isEmpty() && iconFile != zdlDefaultIcon && QFileInfo::exists(iconFile)) {
                const QString url = pngFileToDataUrl(iconFile);
                if (!url.isEmpty())
                    effectFile->setIconFileUrl(url);
            }
            effectFile->setInDeviceFileName(inDeviceFileName);
        }
        effectFile->setAlternativeEffectIndex(read.nextIndex);
        effectFile->setAlternativeEffectIndexHex(effectIndexHex(read.nextIndex));
        log(QStringLiteral("Assigned alternative effect index: ") + QString::number(read.nextIndex));
        log(QStringLiteral("Assigned alternative effect IndexHex: ") + effectIndexHex(read.nextIndex));
        // This set holds names in upper case, while the hash further down is keyed by the name as
        // the parser gave it. A lookup has to fold the case for the one and not for the other.
        read.set->usedInDeviceFileNames.insert(inDeviceFileName.toUpper());

        model.addEffect(effect);
        model.setAllEffectsCount(model.allEffectsCount() + 1);
        // The new effect is the last row, so its row is the raised count less one: with 200
        // effects before, the count becomes 201 and the row 200. This holds as long as the count
        // and the model's rows agree before the call.
        const int row = model.allEffectsCount() - 1;
        const quint32 index = effectFile->effectIndex();
        // The effect is in the model either way; this settles which row the lookups lead to. If
        // two files of the folder share an index new to the set, the first in sorted order keeps
        // it without the preference, and the last gets it with the preference.
        if (read.prefer || !read.set->effectIndexHash.contains(index)) {
            read.set->effectIndexHash.insert(index, row);
            read.set->effectInDeviceFileNameHash.insert(inDeviceFileName, row);
        }
        log(QStringLiteral("Effect added"));
        ++read.nextIndex;
        file.close();
        log(QStringLiteral("Completed reading file\n"));
    }
    log(read.complete);
    return true;
}

// Looks through the whole tree for the dependency files, registers each match under its upper-case
// name, and returns whether any was found.
bool EffectManager::readZdlDependencyFromFolder(const QString &folder)
{
    QSet<QString> found;
    for (const QString &path : filesUnder(folder, {QStringLiteral("*")})) {
        const QFileInfo info(path);
        const QString name = info.fileName().toUpper();
        if (!zdlDependencyNames.contains(name))
            continue;
        auto *file = new EffectDependencyFile();
        file->setFileName(info.absoluteFilePath());
        file->setInDeviceFileName(name);
        file->setByteSize(int(info.size()));
        // Pages of the pedal's file system, as for every other file.
        file->setPageSize(BaseFile::pagesForBytes(info.size()));
        file->setUsesCounter(0);
        // The object is handed to the model here and is not freed by this method.
        m_zdl->effectModel.addDependency(name, file);
        found.insert(name);
        log(QStringLiteral("ZDL dependency from folder: ") + info.absoluteFilePath());
        log(QString(), false);
    }
    for (const QString &name : zdlDependencyNames) {
        if (found.contains(name))
            continue;
        log(QStringLiteral("ZDL dependency not found in folder: ") + name + QStringLiteral("; using resource version"));
        log(QString(), false);
    }
    return !found.isEmpty();
}

// Overrides what the parser set, so it has to run after the parse. Each key is handled by itself:
// a missing or bad one is logged and the rest still apply.
void EffectManager::readZdlSidecarJson(const QString &jsonPath, Effect *effect, EffectFile *file)
{
    QFile json(jsonPath);
    if (!json.open(QIODevice::ReadOnly | QIODevice::Text)) {
        log(QStringLiteral("Json file opening error\n"));
        log(QStringLiteral("Json parsing ended"));
        return;
    }
    QJsonParseError error;
    // The size is tested twice on purpose. An oversized file is not parsed, so `error` is not
    // filled in, and the size test must stay first in the condition below to keep it from being
    // read.
    const QJsonDocument document = json.size() <= maxSidecarBytes
                                       ? QJsonDocument::fromJson(json.readAll(), &error)
                                       : QJsonDocument();
    if (json.size() > maxSidecarBytes || error.error != QJsonParseError::NoError) {
        log(QStringLiteral("Json file parsing error\n"));
        log(QStringLiteral("Json parsing ended"));
        return;
    }
    // A document whose top level is a list gives an empty object here, so each key is then logged
    // as missing and nothing changes.
    const QJsonObject root = document.object();
    log(QStringLiteral("Json parsing ..."));

    applySidecarText(root, "name", "Name key not exist", "Name from jsonis empty", [&](const QString &name) {
        file->setName(name);
        // Replaces the effect's whole list of names with this single one.
        effect->setNames({name});
        log(QStringLiteral("Name from json: ") + name);
    });
    applySidecarText(root, "inDeviceFileName", "InDeviceFileName key not exist",
                     "InDeviceFileName  from json is empty", [&](const QString &name) {
                         file->setInDeviceFileName(name);
                         log(QStringLiteral("InDeviceFileName from json: ") + name);
                     });
    applySidecarIcon(root.value(QLatin1String("iconFile")), file);
    applySidecarText(root, "descriptionEng", "DescriptionEng key not exist", "DescriptionEng from json is empty",
                     [&](const QString &text) {
                         // The current and the default text are set together, so the side-car's
                         // description is also what the default holds.
                         effect->setDescriptionEng(text);
                         effect->setDefaultDescriptionEng(text);
                         log(QStringLiteral("DescriptionEng  from json: ") + text);
                     });
    applySidecarText(root, "descriptionRus", "DescriptionRus key not exist", "DescriptionRus  from json is empty",
                     [&](const QString &text) {
                         effect->setDescriptionRus(text);
                         effect->setDefaultDescriptionRus(text);
                         log(QStringLiteral("DescriptionRus from json: ") + text);
                     });
    applySidecarDependencies(root.value(QLatin1String("dependencies")), file);
    log(QStringLiteral("Json parsing ended"));
}

// Each folder is read only if its setting is on; an absent setting counts as off. The
// short-circuit in the conditions below keeps a switched-off folder untouched, and the filters are
// added after the read, when the model holds the folder's effects.
void EffectManager::readUserFolders()
{
    const AppGlobalVariables *app = AppGlobalVariables::instance();
    const bool zdl = app->readSetting(QStringLiteral("main/readEffectsZdlFromFolder"), false).toBool();
    const bool zd2 = app->readSetting(QStringLiteral("main/readEffectsZd2FromFolder"), false).toBool();
    // A folder that gave effects adds the "From folder" device filter and, when needed, the type "Other".
    const auto addFolderFilters = [](ModelSet &set) {
        set.filterDeviceModel.addFilter(tr("From folder"));
        addOtherTypeFilter(&set.effectModel, &set.filterTypeModel, &set.effectFilteredByDeviceProxyModel,
                           &set.effectFilteredByTypeModels);
    };
    if (zdl && readZdlEffectsFromFolder())
        addFolderFilters(*m_zdl);
    if (zd2 && readZd2EffectsFromFolder())
        addFolderFilters(*m_zd2);
}
