// EffectModel: what a row shows: its roles, the icon and index texts, the table's headers.
#include "catalogue/EffectModel.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "device/Device.h"

#include <QFileInfo>

#include <initializer_list>

namespace {

// The pending write leaves the pedal's copy as it is: deleted, or kept unchanged.
bool keepsInstalledCopy(const Effect *effect)
{
    // With no pending action the pedal's copy counts only while the effect is checked, and an
    // action other than these two gives false. The version, size and index texts depend on this
    // answer to show either the pedal's values or those of the current file.
    return effect->action() == EffectManager::DeleteAction ||
           (effect->action() == EffectManager::NoneAction && effect->checked());
}

// The record is looked up again on each call. A number with no record reads as Device::no, so the
// switches in data() and iconFileUrl() take their default branch instead of meeting a null
// pointer.
Device::ZicSupport zicSupportOf(DeviceManager::DeviceNumber device)
{
    const Device *record = DeviceManager::instance()->device(device);
    return record ? record->zicSupport() : Device::no;
}

// The order of the list is the order of preference. For example {"", "b", "c"} gives "b", and a
// list of empty strings gives an empty string.
QString firstNonEmpty(std::initializer_list<QString> candidates)
{
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty())
            return candidate;
    }
    return QString();
}

} // namespace

// Answers both the named roles and, through DisplayRole, the table cells. An index without an
// effect and an unknown role both give an invalid QVariant.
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
    // An effect may have no current file, so file can be null from here on and each case that uses
    // it must test it or pass it to a helper that does. The effect itself is never null below this
    // point.
    const EffectFile *file = currentFileOf(effect);
    const DeviceManager::DeviceNumber device = deviceIndex();

    switch (role) {
    case NameRole:
        return file ? file->name() : QString();
    case IconFileRole:
        if (!file)
            return QVariant();
        // Only an effect from the resources picks its icon by the device's ZIC support. With
        // dualIconZic it gets dualZicIconFile(), with singleIconZic singleZicIconFile(), and with
        // anything else, a device without a record included, the same iconFile() as other effects.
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
    // A missing file gives an invalid QVariant, while a resource effect gives a valid but empty
    // string, because iconFileUrl() has no URL for it.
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
    // From here to ForUpdateEffectsPageSizeDeltaOnlineRole the values are totals of the model and
    // ignore the row, so each row gives the same answer. A row that holds an effect is still
    // needed, because the null check above comes first.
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
    // The cast fixes the type stored in the QVariant as uint, whatever integer type the getter
    // returns.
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
        // The source file depends on the application's writeShrinkedEffects setting, so the name
        // shown is that of the variant the setting selects. QFileInfo then drops the directory:
        // "dir/A.ZDL" becomes "A.ZDL".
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
    // The value stays signed, since a negative index is possible: effectIndexText() tests for it.
    // As uint, -1 would read as 4294967295.
    case IndexInDeviceRole:
        return qlonglong(effect->indexInDevice());
    default:
        return QVariant();
    }
}

// The column alone selects the value, and a column not listed gives an invalid QVariant. The
// effect must not be null, but the file may be.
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
        // The condition groups as (no file, or installed copy stays). With 1.10 on the pedal and
        // 1.20 in the current file, a checked effect with no action shows 1.10 while online.
        // Offline, or with an action other than delete and none, it shows 1.20.
        return !file || installedCopyStays(effect) ? effect->versionInDevice() : file->version();
    case EffectManager::PageSizeColumn:
        // The same choice as for the version, so both cells of a row describe the same copy. Both
        // branches are cast to uint to give the conditional one type.
        return !file || installedCopyStays(effect) ? uint(effect->pageSizeInDevice())
                                                   : uint(file->pageSizeForDevice(deviceIndex()));
    case EffectManager::AdditinalFileColumn: {
        if (!file)
            return QString();
        // For generation 2 the cell is ZIR or empty, and the dependencies are not examined.
        if (generation() == 2)
            return file->needZir() ? QStringLiteral("ZIR") : QString();
        const bool bass = file->dependencies().contains(QStringLiteral("CMN_BASS.ZDL"));
        const bool drive = file->dependencies().contains(QStringLiteral("CMN_DRV.ZDL"));
        // The pair is tested first, otherwise an effect needing both files would show only
        // CMN_BASS. Both give CMN_BD, the drive file alone gives CMN_DRV, and neither leaves the
        // cell empty.
        if (bass && drive)
            return QStringLiteral("CMN_BD");
        if (bass)
            return QStringLiteral("CMN_BASS");
        return drive ? QStringLiteral("CMN_DRV") : QString();
    }
    case EffectManager::DescriptionColumn:
        // Russian text needs both the ru_RU translator and a description in Russian, so an
        // untranslated effect falls back to the English one.
        if (AppGlobalVariables::instance()->translatorName() == QLatin1String("ru_RU") &&
            !effect->descriptionRus().isEmpty())
            return effect->descriptionRus();
        return effect->descriptionEng();
    default:
        return QVariant();
    }
}

// The generation of the current device decides which sources compete, and iconPriority() decides
// their order. The file must not be null, which data() checks before the call. The result may be
// empty.
QString EffectModel::iconFileUrl(const Effect *effect, const EffectFile *file) const
{
    if (effect->isFromResource())
        return QString();
    const QString &url = file->iconFileUrl();
    const QString &elf = file->iconFromElfUrl();
    const int currentGeneration = DeviceManager::instance()->currentDeviceEffectGeneration();

    if (currentGeneration == 1) {
        // Priorities 2 and 3 accept one source only, the others fall back to the second. With an
        // empty elf and url "u", priority 1 gives "u" and priority 3 gives an empty string.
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
        // The device's ZIC support settles which URL takes the zic place in the orders below. The
        // plain icon URL stands in only when the device has neither kind of support, not when the
        // chosen ZIC URL is empty.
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
        // Priorities 4 to 6 accept a single source, the others try all three. With zic empty,
        // header "h" and elf "e", priority 1 gives "e", the default gives "h" and priority 4 gives
        // an empty string.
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
    // Other generations use the ELF icon without asking iconPriority().
    return elf;
}

// True when the version and size cells must describe the copy on the pedal. Offline it is false,
// whatever the action.
bool EffectModel::installedCopyStays(const Effect *effect) const
{
    return isOnline() && effect->isInstalled() && keepsInstalledCopy(effect);
}

QString EffectModel::effectIndexText(const Effect *effect, const EffectFile *file) const
{
    // The pedal's index comes before the file check, so it can be shown for an effect with no
    // current file. The test for a negative index must precede the cast to quint32, which would
    // turn -1 into 4294967295.
    if (isOnline() && effect->indexInDevice() >= 0 && keepsInstalledCopy(effect))
        return EffectManager::effectIndexHex(quint32(effect->indexInDevice()));
    if (!file)
        return QString();
    // value() gives a default-constructed entry for a device the file does not list, and that
    // entry's flag then chooses the index.
    const SupportedDevice entry = file->supportedDevices().value(uint(deviceIndex()));
    return entry.useAlternativeIndex ? file->alternativeEffectIndexHex() : file->effectIndexHex();
}

// Adds to the file's own pages those of each dependency whose use counter is exactly 1. A file of
// 10 pages with one dependency of 4 pages used once and another of 6 pages used three times gives
// 14. The file must not be null.
int EffectModel::pageSizeWithDependencies(const EffectFile *file) const
{
    int pages = file->pageSizeForDevice(deviceIndex());
    for (const QString &name : file->dependencies()) {
        // value() gives null for an unknown name without inserting it, so such a dependency adds
        // nothing.
        const EffectDependencyFile *dependency = m_dependencies.value(name);
        if (dependency && dependency->usesCounter() == 1)
            pages += dependency->pageSize();
    }
    return pages;
}

QVariant EffectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles get an invalid QVariant, so rows carry no label from here.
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
        // Matches the cells of displayData(): CMN names for generation 1, ZIR for generation 2.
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
    // Each valid index is editable, whatever its column, so the model itself makes no cell
    // read-only here.
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QHash<int, QByteArray> EffectModel::roleNames() const
{
    // QML reaches the roles by these strings, so a renamed one breaks its bindings at run time,
    // not at compile time. A new role needs an entry here and a case in data(). Qt's default names
    // are not merged in.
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
