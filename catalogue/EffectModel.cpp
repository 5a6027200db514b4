// EffectModel: the model's rows, its side tables of dependencies and common files, and the lookups of a
// row by effect index or name. Reading a row is in EffectModelData.cpp, the changes to a row and the
// counters they keep in EffectModelChanges.cpp.
#include "catalogue/EffectModel.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"

#include <QFileInfo>

#include <atomic>

namespace {

// Shared by all models: loadIconPriorities() writes the pair and iconPriority() reads it, the
// first for generation 1 and the second for every other value. Atomic access lets a read and a
// reload overlap without a lock.
std::atomic<int> zdlIconPriority{0};
std::atomic<int> zd2IconPriority{0};

// A value out of range falls back to 0, not to the nearer bound: with a maximum of 3, a stored 4
// gives 0. Text that is no number gives 0 too, since toInt() returns 0 for it.
int clampedPriority(const QVariant &value, int maximum)
{
    const int priority = value.toInt();
    return priority < 0 || priority > maximum ? 0 : priority;
}

bool isExcludedIndex(quint32 effectIndex)
{
    // The whole upper half is compared, not just its low byte: 0x00FB0010 gives 0xFB and is
    // excluded, 0x01FB0010 gives 0x1FB and is not.
    const quint32 block = effectIndex >> 16;
    return block == 0xFB || block == 0xFC;
}

DeviceManager::DeviceNumber currentDevice()
{
    return AppGlobalVariables::instance()->currentDeviceIndex();
}

} // namespace

EffectModel::EffectModel(QObject *parent, uchar generation)
    : QAbstractListModel(parent), m_generation(generation)
{
    // The priorities are in place before the first row can be added and drawn.
    loadIconPriorities();
    connect(AppGlobalVariables::instance(), &AppGlobalVariables::isNormalModeChanged, this,
            &EffectModel::onNormalModeChanged);
}

EffectModel::~EffectModel()
{
    qDeleteAll(m_dependencies);
}

int EffectModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_effects.size();
}

int EffectModel::columnCount(const QModelIndex &) const
{
    return EffectManager::ColumnCount;
}

Effect *EffectModel::effectAt(const QModelIndex &index) const
{
    // An index made by another model, such as a proxy on top of this one, is refused: its row
    // number would point at an unrelated effect here.
    if (!index.isValid() || index.model() != this || index.column() < 0)
        return nullptr;
    return effectAt(index.row());
}

Effect *EffectModel::effectAt(int row) const
{
    return row >= 0 && row < m_effects.size() ? m_effects.at(row) : nullptr;
}

EffectFile *EffectModel::currentFileOf(const Effect *effect)
{
    if (!effect)
        return nullptr;
    // The cast turns a negative number into a very large one, so the single comparison below
    // covers both ends of the range. An effect without files gives null as well.
    const uint number = uint(effect->currentEffectFileNumber());
    return number < uint(effect->effectFiles().size()) ? effect->effectFiles().at(int(number)) : nullptr;
}

uchar EffectModel::generation() const
{
    return m_generation ? m_generation : AppGlobalVariables::instance()->currentEffectGeneration();
}

DeviceManager::DeviceNumber EffectModel::deviceIndex() const
{
    return m_generation ? AppGlobalVariables::instance()->deviceIndexForGeneration(m_generation)
                        : currentDevice();
}

bool EffectModel::isOnline() const
{
    // For a model that follows the current generation the last two comparisons hold by themselves,
    // so only the normal mode decides. A model of a fixed generation is online only while its
    // generation and device are the current ones.
    const AppGlobalVariables *app = AppGlobalVariables::instance();
    return app->isNormalMode() && generation() == app->currentEffectGeneration() &&
           deviceIndex() == app->currentDeviceIndex();
}

void EffectModel::loadIconPriorities()
{
    const AppGlobalVariables *app = AppGlobalVariables::instance();
    zdlIconPriority = clampedPriority(app->readSetting(QStringLiteral("main/effectsZdlIconPriority"), 0), 3);
    zd2IconPriority = clampedPriority(app->readSetting(QStringLiteral("main/effectsZd2IconPriority"), 0), 6);
}

int EffectModel::iconPriority(uchar generation)
{
    return generation == 1 ? zdlIconPriority.load() : zd2IconPriority.load();
}

// --- rows and side tables ---------------------------------------------------------------------------

void EffectModel::addEffect(Effect *effect)
{
    // m_rowShares grows in step with m_effects, because changeRow() reads it by row number. The
    // share starts empty: the new row is in no counter until a recount or a change of the row puts
    // it there.
    const int row = m_effects.size();
    beginInsertRows(QModelIndex(), row, row);
    m_effects.append(effect);
    m_rowShares.append(RowShare());
    endInsertRows();
}

void EffectModel::refreshIcons()
{
    loadIconPriorities();
    if (m_effects.isEmpty())
        return;
    emit dataChanged(index(0, 0), index(m_effects.size() - 1, 0), {IconFileRole, IconFileUrlRole});
}

void EffectModel::addDependency(const QString &inDeviceFileName, EffectDependencyFile *file)
{
    // The reference addresses the map's own slot, and an unknown name first gets a null one.
    // Adding the same pointer again must return early, or the file would be deleted while the map
    // still holds it.
    EffectDependencyFile *&slot = m_dependencies[inDeviceFileName];
    if (slot == file)
        return;
    delete slot;
    slot = file;
}

EffectDependencyFile *EffectModel::dependency(const QString &inDeviceFileName) const
{
    return m_dependencies.value(inDeviceFileName);
}

void EffectModel::addCommonFile(const QString &inDeviceFileName, BaseFile *file)
{
    // A pointer already stored under this name is replaced but not deleted, as the model does not
    // own common files.
    m_commonFiles.insert(inDeviceFileName, file);
}

BaseFile *EffectModel::commonFile(const QString &inDeviceFileName) const
{
    return m_commonFiles.value(inDeviceFileName);
}

// --- lookups ----------------------------------------------------------------------------------------

EffectFile *EffectModel::currentEffectFile(int row) const
{
    return currentFileOf(effectAt(row));
}

EffectFile *EffectModel::bestFileFor(const Effect *effect, DeviceManager::DeviceNumber device) const
{
    if (!effect)
        return nullptr;
    // The lowest priority number wins, and the strict comparison keeps the earlier file on a tie:
    // priorities 2, 1, 1 select the second file. A file with 255 or more is not selected even when
    // it is the only one.
    EffectFile *best = nullptr;
    int bestPriority = 255;
    for (EffectFile *file : effect->effectFiles()) {
        const auto entry = file->supportedDevices().constFind(uint(device));
        if (entry != file->supportedDevices().constEnd() && entry->priority < bestPriority) {
            best = file;
            bestPriority = entry->priority;
        }
    }
    return best;
}

EffectFile *EffectModel::preferredEffectFile(int row, DeviceManager::DeviceNumber device) const
{
    return bestFileFor(effectAt(row), device);
}

int EffectModel::rowForEffectIndex(quint32 effectIndex, const QString &name) const
{
    if (isExcludedIndex(effectIndex))
        return -1;
    const QString preferKey = generation() == 1 ? QStringLiteral("main/effectsZdlPreferLoadFromFolder")
                                                : QStringLiteral("main/effectsZd2PreferLoadFromFolder");
    // The setting is read anew on every call, so a change of it takes effect with the next lookup.
    const bool preferFolder = AppGlobalVariables::instance()->readSetting(preferKey, false).toBool();
    const DeviceManager::DeviceNumber device = deviceIndex();

    int catalogueRow = -1;
    bool catalogueNameMatches = false;
    bool catalogueAmbiguous = false;
    int folderRow = -1;
    bool folderNameMatches = false;

    for (int row = 0; row < m_effects.size(); ++row) {
        const Effect *effect = m_effects.at(row);
        if (!effect || !effect->available() || !currentFileOf(effect))
            continue;
        bool indexMatches = false;
        bool nameMatches = false;
        for (const EffectFile *file : effect->effectFiles()) {
            if (!file->supportedDevices().contains(uint(device)))
                continue;
            // A resource effect can have a different index on each device, while an effect from
            // the folder carries a single one in its file.
            const quint32 fileIndex =
                effect->isFromResource() ? file->effectIndexForDevice(device) : file->effectIndex();
            if (fileIndex != effectIndex)
                continue;
            indexMatches = true;
            // One matching file is enough for the row, and an empty name accepts any file.
            nameMatches = nameMatches || name.isEmpty() || file->name() == name;
        }
        if (!indexMatches)
            continue;
        if (effect->isFromResource()) {
            if (catalogueRow < 0) {
                catalogueRow = row;
                catalogueNameMatches = nameMatches;
            } else {
                // A second catalogue row with this index makes the catalogue answer -1, even if
                // only one of the rows has the right name.
                catalogueAmbiguous = true;
            }
        } else if (folderRow < 0 || preferFolder) {
            // Without the preference the first folder row stays, with it each later one replaces
            // it: of matching rows 4 and 9 the result is row 4 or row 9.
            folderRow = row;
            folderNameMatches = nameMatches;
        }
    }

    // The source is chosen before the name is checked, and there is no way back: a preferred
    // folder row with the wrong name gives -1 even if a catalogue row would fit.
    if ((preferFolder && folderRow >= 0) || catalogueRow < 0)
        return folderRow >= 0 && folderNameMatches ? folderRow : -1;
    return catalogueNameMatches && !catalogueAmbiguous ? catalogueRow : -1;
}

int EffectModel::resourceRowForEffectIndex(quint32 effectIndex, const QString &name,
                                           DeviceManager::DeviceNumber device) const
{
    // Unlike rowForEffectIndex(), this lookup needs a name, ignores the folder preference and also
    // considers unavailable effects.
    if (name.isEmpty() || isExcludedIndex(effectIndex))
        return -1;
    int candidate = -1;
    bool nameMatches = false;
    for (int row = 0; row < m_effects.size(); ++row) {
        const Effect *effect = m_effects.at(row);
        if (!effect || !effect->isFromResource())
            continue;
        for (const EffectFile *file : effect->effectFiles()) {
            if (!file->supportedDevices().contains(uint(device)) ||
                file->effectIndexForDevice(device) != effectIndex)
                continue;
            // Several files of one row may share the index, but a second row with it makes the
            // answer ambiguous and ends the search.
            if (candidate >= 0 && candidate != row)
                return -1;
            candidate = row;
            nameMatches = nameMatches || file->name() == name;
        }
    }
    return nameMatches ? candidate : -1;
}

QStringList EffectModel::legacyNames(int row) const
{
    const Effect *effect = effectAt(row);
    QStringList result;
    if (!effect || !effect->isFromResource())
        return result;
    for (const EffectFile *file : effect->effectFiles()) {
        const QFileInfo info(file->fileName());
        // Plain ZD2 files are left out: "A.ZD2" is skipped, while "A-PLUS.zd2" and "A.ZDL" both
        // contribute their names.
        if (info.suffix().compare(QLatin1String("ZD2"), Qt::CaseInsensitive) == 0 &&
            !info.completeBaseName().contains(QLatin1String("-PLUS"), Qt::CaseInsensitive))
            continue;
        if (!result.contains(file->name()))
            result.append(file->name());
    }
    return result;
}

QStringList EffectModel::names(int row) const
{
    const Effect *effect = effectAt(row);
    return effect ? effect->names() : QStringList();
}

int EffectModel::groupInDevice(int row) const
{
    const Effect *effect = effectAt(row);
    return effect ? effect->groupInDevice() : -1;
}

void EffectModel::setGroupInDevice(int row, int group)
{
    // Written straight to the effect: no view is notified and no counter changes.
    if (Effect *effect = effectAt(row))
        effect->setGroupInDevice(group);
}

void EffectModel::setCutInDevice(int row, bool cut)
{
    // derivedAction() reads this flag, so the row's action follows only when it is next derived,
    // for example in recountAll().
    if (Effect *effect = effectAt(row))
        effect->setCutInDevice(cut);
}

QHash<QString, int> EffectModel::companionFilesInDevice(int row) const
{
    const Effect *effect = effectAt(row);
    return effect ? effect->companionFilesInDevice() : QHash<QString, int>();
}

void EffectModel::setCompanionFilesInDevice(int row, const QHash<QString, int> &files)
{
    Effect *effect = effectAt(row);
    if (!effect)
        return;
    effect->setCompanionFilesInDevice(files);
    // The number of companion files enters the file counters of installed effects, so these are
    // summed again. The page counters do not depend on it.
    recountFiles();
}
