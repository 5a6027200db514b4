#include "catalogue/EffectModel.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/AssignIfChanged.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "device/Device.h"
#include "device/Midi.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> zdlIconPriority{0};
std::atomic<int> zd2IconPriority{0};

// The counters in the order of their change signals after a recount, each with its signal.
struct CounterField
{
    int EffectModel::PageCounters::*field;
    void (EffectModel::*changed)();
};

const CounterField counterFields[] = {
    {&EffectModel::PageCounters::checkedEffectsCount, &EffectModel::checkedEffectsCountChanged},
    {&EffectModel::PageCounters::dependenciesFilesCount, &EffectModel::dependenciesFilesCountChanged},
    {&EffectModel::PageCounters::checkedEffectsPageSize, &EffectModel::checkedEffectsPageSizeChanged},
    {&EffectModel::PageCounters::checkedEffectsPageSizeOnline,
     &EffectModel::checkedEffectsPageSizeOnlineChanged},
    {&EffectModel::PageCounters::forUploadEffectsCountOnline,
     &EffectModel::forUploadEffectsCountOnlineChanged},
    {&EffectModel::PageCounters::forUploadEffectsPageSizeOnline,
     &EffectModel::forUploadEffectsPageSizeOnlineChanged},
    {&EffectModel::PageCounters::forDeleteEffectsCountOnline,
     &EffectModel::forDeleteEffectsCountOnlineChanged},
    {&EffectModel::PageCounters::forDeleteEffectsPageSizeOnline,
     &EffectModel::forDeleteEffectsPageSizeOnlineChanged},
    {&EffectModel::PageCounters::forUpdateEffectsCountOnline,
     &EffectModel::forUpdateEffectsCountOnlineChanged},
    {&EffectModel::PageCounters::forUpdateEffectsPageSizeDeltaOnline,
     &EffectModel::forUpdateEffectsPageSizeDeltaOnlineChanged},
};

void addCounters(EffectModel::PageCounters &to, const EffectModel::PageCounters &share, int sign)
{
    for (const CounterField &counter : counterFields)
        to.*counter.field += sign * share.*counter.field;
}

int clampedPriority(const QVariant &value, int maximum)
{
    const int priority = value.toInt();
    return priority < 0 || priority > maximum ? 0 : priority;
}

bool isExcludedIndex(quint32 effectIndex)
{
    const quint32 block = effectIndex >> 16;
    return block == 0xFB || block == 0xFC;
}

bool isInstalled(const Effect *effect)
{
    return !effect->fileNameInDevice().isEmpty();
}

// The pending write leaves the pedal's copy as it is: deleted, or kept unchanged.
bool keepsInstalledCopy(const Effect *effect)
{
    return effect->action() == EffectManager::DeleteAction ||
           (effect->action() == EffectManager::NoneAction && effect->checked());
}

DeviceManager::DeviceNumber currentDevice()
{
    return AppGlobalVariables::instance()->currentDeviceIndex();
}

Device::ZicSupport zicSupportOf(DeviceManager::DeviceNumber device)
{
    const Device *record = DeviceManager::instance()->device(device);
    return record ? record->zicSupport() : Device::no;
}

QString firstNonEmpty(std::initializer_list<QString> candidates)
{
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty())
            return candidate;
    }
    return QString();
}

} // namespace

EffectModel::EffectModel(QObject *parent, uchar generation)
    : QAbstractListModel(parent), m_generation(generation)
{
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

// --- reading ----------------------------------------------------------------------------------------

QVariant EffectModel::data(const QModelIndex &index, int role) const
{
    const Effect *effect = effectAt(index);
    if (!effect)
        return QVariant();
    // The filter roles first: every proxy reads them for every row on each change, and they need
    // neither the current file nor the device (whose lookup takes the application state's lock).
    if (role == TypeRole)
        return effect->type();
    if (role == DevicesContainRole)
        return effect->devicesContain();
    const EffectFile *file = currentFileOf(effect);
    const DeviceManager::DeviceNumber device = deviceIndex();

    switch (role) {
    case NameRole:
        return file ? file->name() : QString();
    case IconFileRole:
        if (!file)
            return QVariant();
        if (!effect->isFromResource())
            return file->iconFile();
        switch (zicSupportOf(device)) {
        case Device::dualIconZic:
            return file->dualZicIconFile();
        case Device::singleIconZic:
            return file->singleZicIconFile();
        default:
            return file->iconFile();
        }
    case IconFileUrlRole:
        return file ? QVariant(iconFileUrl(effect, file)) : QVariant();
    case DescriptionRole:
        return displayData(index.siblingAtColumn(EffectManager::DescriptionColumn), effect, file);
    case DescriptionEngRole:
        return effect->descriptionEng();
    case DescriptionRusRole:
        return effect->descriptionRus();
    case CheckedRole:
        return effect->checked();
    case LockedRole:
        return effect->locked();
    case CheckedEffectsCountRole:
        return checkedEffectsCount();
    case CheckedEffectFilesCountRole:
        return checkedEffectFilesCount();
    case DependenciesFilesCountRole:
        return dependenciesFilesCount();
    case OtherFilesInFsCountOnlineRole:
        return otherFilesInFsCountOnline();
    case CheckedEffectsPageSizeRole:
        return checkedEffectsPageSize();
    case CheckedEffectsPageSizeOnlineRole:
        return checkedEffectsPageSizeOnline();
    case ForUploadEffectsCountOnlineRole:
        return forUploadEffectsCountOnline();
    case ForUploadEffectFilesCountOnlineRole:
        return forUploadEffectFilesCountOnline();
    case ForUploadEffectsPageSizeOnlineRole:
        return forUploadEffectsPageSizeOnline();
    case ForDeleteEffectsCountOnlineRole:
        return forDeleteEffectsCountOnline();
    case ForDeleteEffectFilesCountOnlineRole:
        return forDeleteEffectFilesCountOnline();
    case ForDeleteEffectsPageSizeOnlineRole:
        return forDeleteEffectsPageSizeOnline();
    case ForUpdateEffectsCountOnlineRole:
        return forUpdateEffectsCountOnline();
    case ForUpdateEffectFilesCountOnlineRole:
        return forUpdateEffectFilesCountOnline();
    case ForUpdateEffectsPageSizeDeltaOnlineRole:
        return forUpdateEffectsPageSizeDeltaOnline();
    case EffectPageSizeWithDependenciesRole:
        return file ? pageSizeWithDependencies(file) : 0;
    case NeedZirRole:
        return file ? QVariant(file->needZir()) : QVariant();
    case IsFromResourceRole:
        return effect->isFromResource();
    case AvailableRole:
        return effect->available();
    case FileNameInDeviceRole:
        return effect->fileNameInDevice();
    case VersionInDeviceRole:
        return effect->versionInDevice();
    case ByteSizeInDeviceRole:
        return uint(effect->byteSizeInDevice());
    case PageSizeInDeviceRole:
        return uint(effect->pageSizeInDevice());
    case VersionUpdateAvailableRole:
        return effect->versionUpdateAvailable();
    case SmallSizeUpdateAvailableRole:
        return effect->smallSizeUpdateAvailable();
    case SkipVersionUpdateRole:
        return effect->skipVersionUpdate();
    case SkipSmallSizeUpdateRole:
        return effect->skipSmallSizeUpdate();
    case CurrentEffectFileNumberRole:
        return uint(effect->currentEffectFileNumber());
    case CurrentEffectFileNameRole:
        if (!file)
            return QVariant();
        return QFileInfo(file->sourceFile(AppGlobalVariables::instance()->writeShrinkedEffects()).fileName)
            .fileName();
    case CurrentEffectFileIndexRole:
        return file ? QVariant(effectIndexText(effect, file)) : QVariant();
    case CurrentEffectFileVersionRole:
        return file ? QVariant(file->version()) : QVariant();
    case CurrentEffectFilePageSizeRole:
        return file ? QVariant(uint(file->pageSizeForDevice(device))) : QVariant();
    case CurrentEffectFileDependenciesRole:
        return file ? QVariant(QStringList(file->dependencies().toList())) : QVariant();
    case ActionRole:
        return int(effect->action());
    case DisplayRole:
        return displayData(index, effect, file);
    case IndexInDeviceRole:
        return qlonglong(effect->indexInDevice());
    default:
        return QVariant();
    }
}

QVariant EffectModel::displayData(const QModelIndex &index, const Effect *effect,
                                  const EffectFile *file) const
{
    switch (index.column()) {
    case EffectManager::SelectColumn:
        return effect->checked();
    case EffectManager::LockColumn:
        return effect->locked();
    case EffectManager::NameColumn:
        return file ? file->name() : QString();
    case EffectManager::IndexColumn:
        return effectIndexText(effect, file);
    case EffectManager::TypeColumn:
        return effect->type();
    case EffectManager::VersionColumn:
        return !file || installedCopyStays(effect) ? effect->versionInDevice() : file->version();
    case EffectManager::PageSizeColumn:
        return !file || installedCopyStays(effect) ? uint(effect->pageSizeInDevice())
                                                   : uint(file->pageSizeForDevice(deviceIndex()));
    case EffectManager::AdditinalFileColumn: {
        if (!file)
            return QString();
        if (generation() == 2)
            return file->needZir() ? QStringLiteral("ZIR") : QString();
        const bool bass = file->dependencies().contains(QStringLiteral("CMN_BASS.ZDL"));
        const bool drive = file->dependencies().contains(QStringLiteral("CMN_DRV.ZDL"));
        if (bass && drive)
            return QStringLiteral("CMN_BD");
        if (bass)
            return QStringLiteral("CMN_BASS");
        return drive ? QStringLiteral("CMN_DRV") : QString();
    }
    case EffectManager::DescriptionColumn:
        if (AppGlobalVariables::instance()->translatorName() == QLatin1String("ru_RU") &&
            !effect->descriptionRus().isEmpty())
            return effect->descriptionRus();
        return effect->descriptionEng();
    default:
        return QVariant();
    }
}

QString EffectModel::iconFileUrl(const Effect *effect, const EffectFile *file) const
{
    if (effect->isFromResource())
        return QString();
    const QString &url = file->iconFileUrl();
    const QString &elf = file->iconFromElfUrl();
    const int currentGeneration = DeviceManager::instance()->currentDeviceEffectGeneration();

    if (currentGeneration == 1) {
        switch (iconPriority(1)) {
        case 1:
            return firstNonEmpty({elf, url});
        case 2:
            return url;
        case 3:
            return elf;
        default:
            return firstNonEmpty({url, elf});
        }
    }
    if (currentGeneration == 2) {
        QString zic;
        switch (zicSupportOf(deviceIndex())) {
        case Device::dualIconZic:
            zic = file->dualIconZicFileUrl();
            break;
        case Device::singleIconZic:
            zic = file->singleIconZicFileUrl();
            break;
        default:
            zic = url;
        }
        const QString &header = file->iconFromHeaderUrl();
        switch (iconPriority(2)) {
        case 1:
            return firstNonEmpty({zic, elf, header});
        case 2:
            return firstNonEmpty({header, elf, zic});
        case 3:
            return firstNonEmpty({elf, header, zic});
        case 4:
            return zic;
        case 5:
            return header;
        case 6:
            return elf;
        default:
            return firstNonEmpty({zic, header, elf});
        }
    }
    return elf;
}

bool EffectModel::installedCopyStays(const Effect *effect) const
{
    return isOnline() && isInstalled(effect) && keepsInstalledCopy(effect);
}

QString EffectModel::effectIndexText(const Effect *effect, const EffectFile *file) const
{
    if (isOnline() && effect->indexInDevice() >= 0 && keepsInstalledCopy(effect))
        return EffectManager::effectIndexHex(quint32(effect->indexInDevice()));
    if (!file)
        return QString();
    const SupportedDevice entry = file->supportedDevices().value(uint(deviceIndex()));
    return entry.useAlternativeIndex ? file->alternativeEffectIndexHex() : file->effectIndexHex();
}

int EffectModel::pageSizeWithDependencies(const EffectFile *file) const
{
    int pages = file->pageSizeForDevice(deviceIndex());
    for (const QString &name : file->dependencies()) {
        const EffectDependencyFile *dependency = m_dependencies.value(name);
        if (dependency && dependency->usesCounter() == 1)
            pages += dependency->pageSize();
    }
    return pages;
}

QVariant EffectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case EffectManager::SelectColumn:
        return tr("Select");
    case EffectManager::LockColumn:
        return tr("Lock");
    case EffectManager::NameColumn:
        return tr("Name");
    case EffectManager::IndexColumn:
        return tr("Index");
    case EffectManager::TypeColumn:
        return tr("Type");
    case EffectManager::VersionColumn:
        return tr("Version");
    case EffectManager::PageSizeColumn:
        return tr("Size");
    case EffectManager::AdditinalFileColumn:
        return generation() == 1 ? QStringLiteral("CMN") : QStringLiteral("ZIR");
    case EffectManager::DescriptionColumn:
        return tr("Description");
    default:
        return QVariant();
    }
}

Qt::ItemFlags EffectModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QHash<int, QByteArray> EffectModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {TypeRole, "type"},
        {IconFileRole, "iconFile"},
        {IconFileUrlRole, "iconFileUrl"},
        {DescriptionRole, "description"},
        {DescriptionEngRole, "descriptionEng"},
        {DescriptionRusRole, "descriptionRus"},
        {DevicesContainRole, "devicesContain"},
        {CheckedRole, "checked"},
        {LockedRole, "locked"},
        {CheckedEffectsCountRole, "checkedEffectsCount"},
        {CheckedEffectFilesCountRole, "checkedEffectFilesCount"},
        {DependenciesFilesCountRole, "dependenciesFilesCount"},
        {OtherFilesInFsCountOnlineRole, "otherFilesInFsCountOnline"},
        {CheckedEffectsPageSizeRole, "checkedEffectsPageSize"},
        {CheckedEffectsPageSizeOnlineRole, "checkedEffectsPageSizeOnline"},
        {ForUploadEffectsCountOnlineRole, "forUploadEffectsCountOnline"},
        {ForUploadEffectFilesCountOnlineRole, "forUploadEffectFilesCountOnline"},
        {ForUploadEffectsPageSizeOnlineRole, "forUploadEffectsPageSizeOnline"},
        {ForDeleteEffectsCountOnlineRole, "forDeleteEffectsCountOnline"},
        {ForDeleteEffectFilesCountOnlineRole, "forDeleteEffectFilesCountOnline"},
        {ForDeleteEffectsPageSizeOnlineRole, "forDeleteEffectsPageSizeOnline"},
        {ForUpdateEffectsCountOnlineRole, "forUpdateEffectsCountOnline"},
        {ForUpdateEffectFilesCountOnlineRole, "forUpdateEffectFilesCountOnline"},
        {ForUpdateEffectsPageSizeDeltaOnlineRole, "forUpdateEffectsPageSizeDeltaOnline"},
        {EffectPageSizeWithDependenciesRole, "effectPageSizeWithDependencies"},
        {NeedZirRole, "needZir"},
        {IsFromResourceRole, "isFromResource"},
        {AvailableRole, "available"},
        {FileNameInDeviceRole, "fileNameInDevice"},
        {IndexInDeviceRole, "indexInDevice"},
        {VersionInDeviceRole, "versionInDevice"},
        {ByteSizeInDeviceRole, "byteSizeInDevice"},
        {PageSizeInDeviceRole, "pageSizeInDevice"},
        {VersionUpdateAvailableRole, "versionUpdateAvailable"},
        {SmallSizeUpdateAvailableRole, "smallSizeUpdateAvailable"},
        {SkipVersionUpdateRole, "skipVersionUpdate"},
        {SkipSmallSizeUpdateRole, "skipSmallSizeUpdate"},
        {CurrentEffectFileNumberRole, "currentEffectFileNumber"},
        {CurrentEffectFileNameRole, "currentEffectFileName"},
        {CurrentEffectFileIndexRole, "currentEffectFileIndex"},
        {CurrentEffectFileVersionRole, "currentEffectFileVersion"},
        {CurrentEffectFilePageSizeRole, "currentEffectFilePageSize"},
        {CurrentEffectFileDependenciesRole, "currentEffectFileDependencies"},
        {ActionRole, "action"},
        {DisplayRole, "display"},
    };
}

// --- rows and side tables ---------------------------------------------------------------------------

void EffectModel::addEffect(Effect *effect)
{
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
            const quint32 fileIndex =
                effect->isFromResource() ? file->effectIndexForDevice(device) : file->effectIndex();
            if (fileIndex != effectIndex)
                continue;
            indexMatches = true;
            nameMatches = nameMatches || name.isEmpty() || file->name() == name;
        }
        if (!indexMatches)
            continue;
        if (effect->isFromResource()) {
            if (catalogueRow < 0) {
                catalogueRow = row;
                catalogueNameMatches = nameMatches;
            } else {
                catalogueAmbiguous = true;
            }
        } else if (folderRow < 0 || preferFolder) {
            folderRow = row;
            folderNameMatches = nameMatches;
        }
    }

    if ((preferFolder && folderRow >= 0) || catalogueRow < 0)
        return folderRow >= 0 && folderNameMatches ? folderRow : -1;
    return catalogueNameMatches && !catalogueAmbiguous ? catalogueRow : -1;
}

int EffectModel::resourceRowForEffectIndex(quint32 effectIndex, const QString &name,
                                           DeviceManager::DeviceNumber device) const
{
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
    if (Effect *effect = effectAt(row))
        effect->setGroupInDevice(group);
}

void EffectModel::setCutInDevice(int row, bool cut)
{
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
    recountFiles();
}

// --- counting ---------------------------------------------------------------------------------------

EffectManager::Action EffectModel::derivedAction(const Effect *effect, const EffectFile *file, bool *newer,
                                                 bool *smaller) const
{
    const AppGlobalVariables *app = AppGlobalVariables::instance();
    const bool installed = isInstalled(effect);
    *newer = installed && app->checkForNewerVersionOfEffects() &&
             Midi::versionLessThan(effect->versionInDevice(), file->version());
    *smaller = installed && app->checkForSmallerSizeEffects() &&
               uint(effect->pageSizeInDevice()) > uint(file->pageSizeForDevice(deviceIndex()));
    if (!effect->checked())
        return installed ? EffectManager::DeleteAction : EffectManager::NoneAction;
    if (!installed)
        return EffectManager::UploadAction;
    const bool update = effect->cutInDevice() || (*newer && !effect->skipVersionUpdate()) ||
                        (*smaller && !effect->skipSmallSizeUpdate());
    return update ? EffectManager::UpdateAction : EffectManager::NoneAction;
}

EffectModel::RowShare EffectModel::rowShare(int row, bool online) const
{
    RowShare share;
    const Effect *effect = effectAt(row);
    const EffectFile *file = currentFileOf(effect);
    if (!file || !effect->available())
        return share;
    PageCounters &c = share.counters;
    const bool checked = effect->checked();
    const int ps = file->pageSizeForDevice(deviceIndex());
    const int pi = effect->pageSizeInDevice();
    if (checked) {
        c.checkedEffectsCount = 1;
        c.checkedEffectsPageSize = ps;
        share.dependencyHolder = file;
    }
    if (!online)
        return share;
    switch (effect->action()) {
    case EffectManager::UploadAction:
        if (checked) {
            c.checkedEffectsPageSizeOnline = ps;
            c.forUploadEffectsCountOnline = 1;
            c.forUploadEffectsPageSizeOnline = ps;
        }
        break;
    case EffectManager::UpdateAction:
        if (checked) {
            c.checkedEffectsPageSizeOnline = ps;
            c.forUpdateEffectsCountOnline = 1;
            c.forUpdateEffectsPageSizeDeltaOnline = pi - ps;
        }
        break;
    case EffectManager::NoneAction:
        if (checked && isInstalled(effect))
            c.checkedEffectsPageSizeOnline = pi;
        break;
    case EffectManager::DeleteAction:
        if (!checked) {
            c.forDeleteEffectsCountOnline = 1;
            c.forDeleteEffectsPageSizeOnline = pi;
        }
        break;
    default:
        break;
    }
    return share;
}

void EffectModel::takeDependencies(const EffectFile *file, int step, bool online)
{
    for (const QString &name : file->dependencies()) {
        EffectDependencyFile *dependency = m_dependencies.value(name);
        if (!dependency || (step < 0 && dependency->usesCounter() <= 0))
            continue;
        dependency->setUsesCounter(dependency->usesCounter() + step);
        // A file counts once, while at least one checked effect needs it.
        if ((step > 0 && dependency->usesCounter() == 1) || (step < 0 && dependency->usesCounter() == 0)) {
            m_counters.dependenciesFilesCount += step;
            m_counters.checkedEffectsPageSize += step * dependency->pageSize();
            if (online)
                m_counters.checkedEffectsPageSizeOnline += step * dependency->pageSize();
        }
    }
}

template <typename Change>
bool EffectModel::changeRow(const QModelIndex &index, const QVector<int> &roles, Change change)
{
    if (m_inRecount) {
        change();
        for (const int role : roles)
            m_recountRoles.insert(role);
        return true;
    }
    const bool online = isOnline();
    const PageCounters before = m_counters;
    // The row's share as last counted, so that options changed since then cannot skew the sums.
    const RowShare oldShare = m_rowShares.at(index.row());
    change();
    const RowShare newShare = rowShare(index.row(), online);
    m_rowShares[index.row()] = newShare;
    addCounters(m_counters, oldShare.counters, -1);
    addCounters(m_counters, newShare.counters, 1);
    if (oldShare.dependencyHolder != newShare.dependencyHolder) {
        if (oldShare.dependencyHolder)
            takeDependencies(oldShare.dependencyHolder, -1, online);
        if (newShare.dependencyHolder)
            takeDependencies(newShare.dependencyHolder, 1, online);
    }
    emit dataChanged(index, index, roles);
    publishCounters(before);
    recountFiles();
    return true;
}

void EffectModel::publishCounters(const PageCounters &before)
{
    for (const CounterField &counter : counterFields) {
        if (before.*counter.field != m_counters.*counter.field)
            emit(this->*counter.changed)();
    }
}

void EffectModel::recountAll()
{
    const PageCounters before = m_counters;
    m_counters = PageCounters();
    m_rowShares.fill(RowShare());
    for (EffectDependencyFile *dependency : qAsConst(m_dependencies))
        dependency->setUsesCounter(0);
    const bool online = isOnline();

    m_inRecount = true;
    for (int row = 0; row < m_effects.size(); ++row) {
        const QModelIndex rowIndex = index(row, 0);
        setData(rowIndex, selectEffectFileForDevice(rowIndex), CurrentEffectFileNumberRole);
        Effect *effect = m_effects.at(row);
        const EffectFile *file = currentFileOf(effect);
        if (!file)
            continue;
        if (online && effect->available() && effect->action() != EffectManager::UndefinedAction) {
            bool newer = false;
            bool smaller = false;
            const EffectManager::Action action = derivedAction(effect, file, &newer, &smaller);
            effect->setVersionUpdateAvailable(newer);
            effect->setSmallSizeUpdateAvailable(smaller);
            effect->setAction(action);
        }
        const RowShare share = rowShare(row, online);
        m_rowShares[row] = share;
        addCounters(m_counters, share.counters, 1);
        if (share.dependencyHolder)
            takeDependencies(share.dependencyHolder, 1, online);
    }
    m_inRecount = false;
    // One change for the whole list: views bound to hundreds of rows react once, not once per row.
    if (!m_effects.isEmpty()) {
        for (const int role : {ActionRole, VersionUpdateAvailableRole, SmallSizeUpdateAvailableRole,
                               CurrentEffectFileIndexRole, CurrentEffectFileNameRole, CurrentEffectFilePageSizeRole,
                               CurrentEffectFileDependenciesRole, NeedZirRole, EffectPageSizeWithDependenciesRole,
                               DisplayRole})
            m_recountRoles.insert(role);
        QVector<int> roles(m_recountRoles.begin(), m_recountRoles.end());
        std::sort(roles.begin(), roles.end());
        m_recountRoles.clear();
        emit dataChanged(index(0, 0), index(m_effects.size() - 1, 0), roles);
    }

    publishCounters(before);
    recountFiles();
}

void EffectModel::recountFiles()
{
    const bool online = isOnline();
    const DeviceManager::DeviceNumber device = deviceIndex();
    int checkedFiles = 0;
    int uploadFiles = 0;
    int deleteFiles = 0;
    int updateFiles = 0;
    for (const Effect *effect : qAsConst(m_effects)) {
        const EffectFile *file = currentFileOf(effect);
        if (!file || !effect->available())
            continue;
        const int files = file->filesCount(device);
        const int installedFiles = effect->companionFilesInDevice().size() + 1;
        const EffectManager::Action action = effect->action();
        if (effect->checked()) {
            const bool keepsInstalled = online && action == EffectManager::NoneAction && isInstalled(effect);
            checkedFiles += keepsInstalled ? installedFiles : files;
        }
        if (!online)
            continue;
        if (action == EffectManager::DeleteAction && !effect->checked())
            deleteFiles += installedFiles;
        else if (action == EffectManager::UpdateAction && effect->checked())
            updateFiles += files;
        else if (action == EffectManager::UploadAction && effect->checked())
            uploadFiles += files;
    }
    if (assignIfChanged(m_checkedEffectFilesCount, checkedFiles))
        emit checkedEffectFilesCountChanged();
    if (assignIfChanged(m_forUploadEffectFilesCountOnline, uploadFiles))
        emit forUploadEffectFilesCountOnlineChanged();
    if (assignIfChanged(m_forDeleteEffectFilesCountOnline, deleteFiles))
        emit forDeleteEffectFilesCountOnlineChanged();
    if (assignIfChanged(m_forUpdateEffectFilesCountOnline, updateFiles))
        emit forUpdateEffectFilesCountOnlineChanged();
}

int EffectModel::selectEffectFileForDevice(const QModelIndex &index)
{
    const Effect *effect = effectAt(index);
    if (!effect)
        return -1;
    const EffectFile *best = bestFileFor(effect, deviceIndex());
    if (!best) {
        setData(index, effect->defaultDescriptionEng(), DescriptionEngRole);
        setData(index, effect->defaultDescriptionRus(), DescriptionRusRole);
        setData(index, false, AvailableRole);
        return 0;
    }
    const QString &eng = best->specialDescriptionEng();
    const QString &rus = best->specialDescriptionRus();
    setData(index, eng.isEmpty() ? effect->defaultDescriptionEng() : eng, DescriptionEngRole);
    setData(index, rus.isEmpty() ? effect->defaultDescriptionRus() : rus, DescriptionRusRole);
    setData(index, true, AvailableRole);
    return effect->effectFiles().indexOf(const_cast<EffectFile *>(best));
}

void EffectModel::onNormalModeChanged()
{
    if (m_effects.isEmpty())
        return;
    recountAll();
    emit dataChanged(index(0, 0), index(m_effects.size() - 1, EffectManager::DescriptionColumn),
                     {CurrentEffectFileIndexRole, DisplayRole});
}

// --- writing ----------------------------------------------------------------------------------------

void EffectModel::setChecked(const QModelIndex &index, bool checked)
{
    Effect *effect = effectAt(index);
    if (!effect || effect->checked() == checked)
        return;
    if (effect->available()) {
        setData(index, checked, CheckedRole);
        return;
    }
    effect->setChecked(checked);
    emit dataChanged(index, index, {CheckedRole});
}

bool EffectModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Effect *effect = effectAt(index);
    if (!effect)
        return false;

    switch (role) {
    case DescriptionEngRole:
    case DescriptionRusRole: {
        const QString text = value.toString();
        const QString &current =
            role == DescriptionEngRole ? effect->descriptionEng() : effect->descriptionRus();
        if (text == current)
            return false;
        return changeRow(index, {role}, [&] {
            role == DescriptionEngRole ? effect->setDescriptionEng(text) : effect->setDescriptionRus(text);
        });
    }
    case CheckedRole:
        return setCheckedData(index, effect, value.toBool());
    case LockedRole:
        if (effect->locked() == value.toBool())
            return false;
        return changeRow(index, {role}, [&] { effect->setLocked(value.toBool()); });
    case OtherFilesInFsCountOnlineRole:
        if (m_otherFilesInFsCountOnline == value.toUInt())
            return false;
        setOtherFilesInFsCountOnline(value.toUInt());
        emit dataChanged(index, index, {role});
        return true;
    case CheckedEffectsPageSizeOnlineRole:
    case ForUploadEffectsCountOnlineRole:
    case ForUploadEffectsPageSizeOnlineRole:
    case ForDeleteEffectsCountOnlineRole:
    case ForDeleteEffectsPageSizeOnlineRole:
    case ForUpdateEffectsCountOnlineRole:
    case ForUpdateEffectsPageSizeDeltaOnlineRole:
        if (!setCounterFromRole(role, value.toInt()))
            return false;
        emit dataChanged(index, index, {role});
        return true;
    case AvailableRole:
        if (effect->available() == value.toBool())
            return false;
        return changeRow(index, {role}, [&] { effect->setAvailable(value.toBool()); });
    case FileNameInDeviceRole:
        if (effect->fileNameInDevice() == value.toString())
            return false;
        return changeRow(index, {role}, [&] { effect->setFileNameInDevice(value.toString()); });
    case VersionInDeviceRole:
        if (effect->versionInDevice() == value.toString())
            return false;
        return changeRow(index, {role}, [&] { effect->setVersionInDevice(value.toString()); });
    case ByteSizeInDeviceRole:
        if (uint(effect->byteSizeInDevice()) == value.toUInt())
            return false;
        return changeRow(index, {role}, [&] { effect->setByteSizeInDevice(int(value.toUInt())); });
    case PageSizeInDeviceRole:
        if (uint(effect->pageSizeInDevice()) == value.toUInt())
            return false;
        return changeRow(index, {role}, [&] { effect->setPageSizeInDevice(int(value.toUInt())); });
    case VersionUpdateAvailableRole:
        if (effect->versionUpdateAvailable() == value.toBool())
            return false;
        return changeRow(index, {role}, [&] { effect->setVersionUpdateAvailable(value.toBool()); });
    case SmallSizeUpdateAvailableRole:
        if (effect->smallSizeUpdateAvailable() == value.toBool())
            return false;
        return changeRow(index, {role}, [&] { effect->setSmallSizeUpdateAvailable(value.toBool()); });
    case SkipVersionUpdateRole:
    case SkipSmallSizeUpdateRole:
        return setSkipData(index, effect, role, value.toBool());
    case CurrentEffectFileNumberRole: {
        const uint number = value.toUInt();
        if (number >= uint(effect->effectFiles().size()) || number == uint(effect->currentEffectFileNumber()))
            return false;
        return changeRow(index,
                         {role, NameRole, CurrentEffectFileNameRole, CurrentEffectFileIndexRole, IconFileRole,
                          IconFileUrlRole, CurrentEffectFileVersionRole, CurrentEffectFilePageSizeRole,
                          CurrentEffectFileDependenciesRole, NeedZirRole},
                         [&] { effect->setCurrentEffectFileNumber(int(number)); });
    }
    case ActionRole:
        return setActionData(index, effect, value.toInt());
    case IndexInDeviceRole: {
        bool ok = false;
        const qlonglong indexInDevice = value.toLongLong(&ok);
        if (!ok || indexInDevice < -1 || indexInDevice > qlonglong(0xFFFFFFFFu) ||
            indexInDevice == effect->indexInDevice())
            return false;
        return changeRow(index, {role, CurrentEffectFileIndexRole, DisplayRole},
                         [&] { effect->setIndexInDevice(indexInDevice); });
    }
    default:
        return false;
    }
}

bool EffectModel::setCheckedData(const QModelIndex &index, Effect *effect, bool checked)
{
    if (effect->checked() == checked)
        return false;
    if (!effect->available())
        return true;
    const EffectFile *file = currentFileOf(effect);
    if (!file)
        return false;
    const bool online = isOnline();
    return changeRow(index, {CheckedRole, ActionRole, CurrentEffectFileIndexRole, DisplayRole}, [&] {
        effect->setChecked(checked);
        // The same classification as the full recount, so that the two never disagree.
        if (online && effect->action() != EffectManager::UndefinedAction) {
            bool newer = false;
            bool smaller = false;
            effect->setAction(derivedAction(effect, file, &newer, &smaller));
        }
    });
}

bool EffectModel::setSkipData(const QModelIndex &index, Effect *effect, int role, bool skip)
{
    const bool current =
        role == SkipVersionUpdateRole ? effect->skipVersionUpdate() : effect->skipSmallSizeUpdate();
    const EffectFile *file = currentFileOf(effect);
    if (current == skip || !file)
        return false;
    const bool online = isOnline();
    return changeRow(index, {role, ActionRole, CurrentEffectFileIndexRole, DisplayRole}, [&] {
        role == SkipVersionUpdateRole ? effect->setSkipVersionUpdate(skip)
                                      : effect->setSkipSmallSizeUpdate(skip);
        // Only an update that is really available and not skipped makes the action an update.
        if (online && effect->available() && effect->action() != EffectManager::UndefinedAction) {
            bool newer = false;
            bool smaller = false;
            effect->setAction(derivedAction(effect, file, &newer, &smaller));
        }
    });
}

bool EffectModel::setActionData(const QModelIndex &index, Effect *effect, int action)
{
    if (action < EffectManager::UndefinedAction || action > EffectManager::DeleteAction ||
        action == effect->action() || !currentFileOf(effect))
        return false;
    const auto newAction = EffectManager::Action(action);
    const bool updateDropped =
        newAction == EffectManager::NoneAction && effect->action() == EffectManager::UpdateAction;
    return changeRow(index,
                     {ActionRole, CurrentEffectFileIndexRole, VersionUpdateAvailableRole,
                      SmallSizeUpdateAvailableRole, DisplayRole},
                     [&] {
                         if (updateDropped) {
                             effect->setVersionUpdateAvailable(false);
                             effect->setSmallSizeUpdateAvailable(false);
                         }
                         effect->setAction(newAction);
                     });
}

// --- counter setters --------------------------------------------------------------------------------

void EffectModel::setCounter(int PageCounters::*field, int value)
{
    for (const CounterField &counter : counterFields) {
        if (counter.field == field && assignIfChanged(m_counters.*field, value))
            emit(this->*counter.changed)();
    }
}

bool EffectModel::setCounterFromRole(int role, int value)
{
    static const QHash<int, int PageCounters::*> roleFields = {
        {CheckedEffectsPageSizeOnlineRole, &PageCounters::checkedEffectsPageSizeOnline},
        {ForUploadEffectsCountOnlineRole, &PageCounters::forUploadEffectsCountOnline},
        {ForUploadEffectsPageSizeOnlineRole, &PageCounters::forUploadEffectsPageSizeOnline},
        {ForDeleteEffectsCountOnlineRole, &PageCounters::forDeleteEffectsCountOnline},
        {ForDeleteEffectsPageSizeOnlineRole, &PageCounters::forDeleteEffectsPageSizeOnline},
        {ForUpdateEffectsCountOnlineRole, &PageCounters::forUpdateEffectsCountOnline},
        {ForUpdateEffectsPageSizeDeltaOnlineRole, &PageCounters::forUpdateEffectsPageSizeDeltaOnline},
    };
    int PageCounters::*field = roleFields.value(role);
    if (!field || m_counters.*field == value)
        return false;
    setCounter(field, value);
    return true;
}

void EffectModel::setAllEffectsCount(int count)
{
    if (assignIfChanged(m_allEffectsCount, count))
        emit allEffectsCountChanged();
}

void EffectModel::setOtherFilesInFsCountOnline(uint count)
{
    if (assignIfChanged(m_otherFilesInFsCountOnline, count))
        emit otherFilesInFsCountOnlineChanged();
}

void EffectModel::setCheckedEffectsCount(int count)
{
    setCounter(&PageCounters::checkedEffectsCount, count);
}

void EffectModel::setDependenciesFilesCount(uint count)
{
    setCounter(&PageCounters::dependenciesFilesCount, int(count));
}

void EffectModel::setCheckedEffectsPageSize(int pages)
{
    setCounter(&PageCounters::checkedEffectsPageSize, pages);
}

void EffectModel::setCheckedEffectsPageSizeOnline(int pages)
{
    setCounter(&PageCounters::checkedEffectsPageSizeOnline, pages);
}

void EffectModel::setForUploadEffectsCountOnline(int count)
{
    setCounter(&PageCounters::forUploadEffectsCountOnline, count);
}

void EffectModel::setForUploadEffectsPageSizeOnline(int pages)
{
    setCounter(&PageCounters::forUploadEffectsPageSizeOnline, pages);
}

void EffectModel::setForDeleteEffectsCountOnline(int count)
{
    setCounter(&PageCounters::forDeleteEffectsCountOnline, count);
}

void EffectModel::setForDeleteEffectsPageSizeOnline(int pages)
{
    setCounter(&PageCounters::forDeleteEffectsPageSizeOnline, pages);
}

void EffectModel::setForUpdateEffectsCountOnline(int count)
{
    setCounter(&PageCounters::forUpdateEffectsCountOnline, count);
}

void EffectModel::setForUpdateEffectsPageSizeDeltaOnline(int pages)
{
    setCounter(&PageCounters::forUpdateEffectsPageSizeDeltaOnline, pages);
}
