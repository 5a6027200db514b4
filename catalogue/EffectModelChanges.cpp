// EffectModel: the changes made to a row (checking it, the skip switches, its action, the pedal's state)
// and the page and file counters of the checked effects and of the pending write that they keep: each
// row's share is taken out and put back on a change, and all is recounted where a change reaches every row.
#include "catalogue/EffectModel.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/AssignIfChanged.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "device/Midi.h"

#include <algorithm>

namespace {

// The counters in the order of their change signals after a recount, each with its signal.
struct CounterField
{
    // Pointers to members, so that one loop can add, compare and announce every counter without
    // naming it.
    int EffectModel::PageCounters::*field;
    void (EffectModel::*changed)();
};

// Every member of PageCounters needs an entry here. addCounters(), publishCounters() and
// setCounter() reach the counters only through this table, so one left out would be neither summed
// nor announced nor set.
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

// A sign of 1 puts a row's share into the sums, -1 takes it out again.
void addCounters(EffectModel::PageCounters &to, const EffectModel::PageCounters &share, int sign)
{
    for (const CounterField &counter : counterFields)
        to.*counter.field += sign * share.*counter.field;
}

} // namespace

// --- counting ---------------------------------------------------------------------------------------

EffectManager::Action EffectModel::derivedAction(const Effect *effect, const EffectFile *file, bool *newer,
                                                 bool *smaller) const
{
    // Only classifies and changes nothing in the effect. Both flags are filled in before the first
    // return, so they are valid for an unchecked row too; recountAll() stores them,
    // setCheckedData() and setSkipData() drop them.
    const AppGlobalVariables *app = AppGlobalVariables::instance();
    const bool installed = effect->isInstalled();
    *newer = installed && app->checkForNewerVersionOfEffects() &&
             Midi::versionLessThan(effect->versionInDevice(), file->version());
    *smaller = installed && app->checkForSmallerSizeEffects() &&
               uint(effect->pageSizeInDevice()) > uint(file->pageSizeForDevice(deviceIndex()));
    // Unchecking an installed effect means deleting it from the device; one that is not installed
    // needs nothing.
    if (!effect->checked())
        return installed ? EffectManager::DeleteAction : EffectManager::NoneAction;
    if (!installed)
        return EffectManager::UploadAction;
    // A cut copy forces the update whatever the skip switches say. Otherwise one reason that is
    // not skipped is enough: a copy of 12 pages against a file of 10 is an update by size, unless
    // that switch is set, and then only a newer version can still cause one.
    const bool update = effect->cutInDevice() || (*newer && !effect->skipVersionUpdate()) ||
                        (*smaller && !effect->skipSmallSizeUpdate());
    return update ? EffectManager::UpdateAction : EffectManager::NoneAction;
}

// Computes what the row adds but leaves the model untouched, so the caller decides when to apply
// it. Pages of dependency files are not included: rows can share such a file, and
// takeDependencies() counts it once for all of them.
EffectModel::RowShare EffectModel::rowShare(int row, bool online) const
{
    RowShare share;
    const Effect *effect = effectAt(row);
    const EffectFile *file = currentFileOf(effect);
    // A null effect has no current file, so the first test also guards the call on the effect. An
    // unavailable row keeps an empty share, even if it is checked.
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
    // Offline, a row adds only to the selection, not to the counters of the pending write.
    if (!online)
        return share;
    // Each action counts only together with the check state it belongs to. An unchecked row whose
    // action is an upload, for instance, adds nothing here.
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
            // Installed pages minus new pages, so a positive value is room gained: 12 pages
            // replaced by 10 give 2, 10 replaced by 13 give -3.
            c.forUpdateEffectsPageSizeDeltaOnline = pi - ps;
        }
        break;
    case EffectManager::NoneAction:
        // The copy on the device stays as it is, so it takes its installed size there and not the
        // size of the current file.
        if (checked && effect->isInstalled())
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

// The step is 1 when a checked row begins to hold the file and -1 when it lets go. Calls must come
// in pairs, since the uses counter decides when the pages are added or removed.
void EffectModel::takeDependencies(const EffectFile *file, int step, bool online)
{
    for (const QString &name : file->dependencies()) {
        EffectDependencyFile *dependency = m_dependencies.value(name);
        // A name without a known dependency file is passed over, and a uses counter does not drop
        // below zero.
        if (!dependency || (step < 0 && dependency->usesCounter() <= 0))
            continue;
        dependency->setUsesCounter(dependency->usesCounter() + step);
        // A file counts once, while at least one checked effect needs it.
        if ((step > 0 && dependency->usesCounter() == 1) || (step < 0 && dependency->usesCounter() == 0)) {
            // Two checked effects needing the same file of 4 pages: the first raises the counter
            // to 1 and adds 4, the second raises it to 2 and adds nothing. On the way back only
            // the step from 1 to 0 takes the 4 pages off.
            m_counters.dependenciesFilesCount += step;
            m_counters.checkedEffectsPageSize += step * dependency->pageSize();
            if (online)
                m_counters.checkedEffectsPageSizeOnline += step * dependency->pageSize();
        }
    }
}

// Callers make sure beforehand that the index is valid and the value differs, since this always
// reports a change. The change is passed in as a function because it has to run between reading
// the old share and computing the new one.
template <typename Change>
bool EffectModel::changeRow(const QModelIndex &index, const QVector<int> &roles, Change change)
{
    // During a recount the change is only carried out and its roles remembered. recountAll() has
    // emptied the shares and computes each one itself, so counting here as well would add the row
    // twice.
    if (m_inRecount) {
        change();
        for (const int role : roles)
            m_recountRoles.insert(role);
        return true;
    }
    const bool online = isOnline();
    // Kept for publishCounters(): a counter that moves and returns to its old value within this
    // change sends no signal.
    const PageCounters before = m_counters;
    // The row's share as last counted, so that options changed since then cannot skew the sums.
    const RowShare oldShare = m_rowShares.at(index.row());
    change();
    const RowShare newShare = rowShare(index.row(), online);
    m_rowShares[index.row()] = newShare;
    addCounters(m_counters, oldShare.counters, -1);
    addCounters(m_counters, newShare.counters, 1);
    // With the same holder before and after, the uses counters stay as they are. When a checked
    // row switches files, the old one is released first: a dependency needed by both goes from 1
    // to 0 and back to 1, and its pages cancel out.
    if (oldShare.dependencyHolder != newShare.dependencyHolder) {
        if (oldShare.dependencyHolder)
            takeDependencies(oldShare.dependencyHolder, -1, online);
        if (newShare.dependencyHolder)
            takeDependencies(newShare.dependencyHolder, 1, online);
    }
    // The page sums are final by now, so a slot that reads them sees the new values. The file
    // counters follow in recountFiles().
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

// Rebuilds everything from the effects themselves. It is needed when something changes that
// touches every row, such as the online state, since changeRow() corrects only the share of one.
void EffectModel::recountAll()
{
    const PageCounters before = m_counters;
    m_counters = PageCounters();
    m_rowShares.fill(RowShare());
    // takeDependencies() will count up again from here. A leftover use would hide the step from 0
    // to 1, and the file's pages would be missing from the sums.
    for (EffectDependencyFile *dependency : qAsConst(m_dependencies))
        dependency->setUsesCounter(0);
    const bool online = isOnline();

    // From here on the nested calls of setData() only apply their values and collect roles.
    m_inRecount = true;
    for (int row = 0; row < m_effects.size(); ++row) {
        const QModelIndex rowIndex = index(row, 0);
        // The inner call runs first and sets the descriptions and the availability, then the file
        // it picked becomes the current one. The action and the share below depend on both.
        setData(rowIndex, selectEffectFileForDevice(rowIndex), CurrentEffectFileNumberRole);
        Effect *effect = m_effects.at(row);
        const EffectFile *file = currentFileOf(effect);
        // Also reached for a null row, whose share stays empty.
        if (!file)
            continue;
        // An undefined action is left alone, and offline the action keeps its last value. The
        // setters are called directly, without setData(), which is why their roles are added by
        // hand after the loop.
        if (online && effect->available() && effect->action() != EffectManager::UndefinedAction) {
            bool newer = false;
            bool smaller = false;
            const EffectManager::Action action = derivedAction(effect, file, &newer, &smaller);
            effect->setVersionUpdateAvailable(newer);
            effect->setSmallSizeUpdateAvailable(smaller);
            effect->setAction(action);
        }
        // Taken only after the action is set, because the action decides which of the online
        // counters the row belongs to.
        const RowShare share = rowShare(row, online);
        m_rowShares[row] = share;
        addCounters(m_counters, share.counters, 1);
        if (share.dependencyHolder)
            takeDependencies(share.dependencyHolder, 1, online);
    }
    // Cleared before any signal goes out, so that a change made by a connected slot is counted in
    // the normal way.
    m_inRecount = false;
    // One change for the whole list: views bound to hundreds of rows react once, not once per row.
    if (!m_effects.isEmpty()) {
        for (const int role : {ActionRole, VersionUpdateAvailableRole, SmallSizeUpdateAvailableRole,
                               CurrentEffectFileIndexRole, CurrentEffectFileNameRole,
                               CurrentEffectFilePageSizeRole, CurrentEffectFileDependenciesRole, NeedZirRole,
                               EffectPageSizeWithDependenciesRole, DisplayRole})
            m_recountRoles.insert(role);
        QVector<int> roles(m_recountRoles.begin(), m_recountRoles.end());
        // A set has no fixed order, so the roles are sorted to make the announced list the same
        // for the same changes.
        std::sort(roles.begin(), roles.end());
        m_recountRoles.clear();
        emit dataChanged(index(0, 0), index(m_effects.size() - 1, 0), roles);
    }

    publishCounters(before);
    recountFiles();
}

// Sums all rows afresh instead of keeping shares, so it can be called at any time, also after a
// change that touches only the companion files.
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
        // The companion files plus the effect's own file: two companions make three files.
        const int installedFiles = effect->companionFilesInDevice().size() + 1;
        const EffectManager::Action action = effect->action();
        if (effect->checked()) {
            // A copy that stays on the device is counted by the files it has there, any other
            // checked effect by the files of its current choice.
            const bool keepsInstalled =
                online && action == EffectManager::NoneAction && effect->isInstalled();
            checkedFiles += keepsInstalled ? installedFiles : files;
        }
        if (!online)
            continue;
        // The same pairs of action and check state as in rowShare(), so that the file counters and
        // the page counters describe the same set of effects.
        if (action == EffectManager::DeleteAction && !effect->checked())
            deleteFiles += installedFiles;
        else if (action == EffectManager::UpdateAction && effect->checked())
            updateFiles += files;
        else if (action == EffectManager::UploadAction && effect->checked())
            uploadFiles += files;
    }
    // Each signal is sent only if its sum differs from the stored one.
    if (assignIfChanged(m_checkedEffectFilesCount, checkedFiles))
        emit checkedEffectFilesCountChanged();
    if (assignIfChanged(m_forUploadEffectFilesCountOnline, uploadFiles))
        emit forUploadEffectFilesCountOnlineChanged();
    if (assignIfChanged(m_forDeleteEffectFilesCountOnline, deleteFiles))
        emit forDeleteEffectFilesCountOnlineChanged();
    if (assignIfChanged(m_forUpdateEffectFilesCountOnline, updateFiles))
        emit forUpdateEffectFilesCountOnlineChanged();
}

// Picks the file but does not make it current: the caller passes the returned number on to
// setData(). The descriptions and the availability, however, are already written here.
int EffectModel::selectEffectFileForDevice(const QModelIndex &index)
{
    const Effect *effect = effectAt(index);
    if (!effect)
        return -1;
    const EffectFile *best = bestFileFor(effect, deviceIndex());
    // No file supports the device. The row becomes unavailable, which keeps it out of all
    // counters, and number 0 points at its first file so that it still has something to show.
    if (!best) {
        setData(index, effect->defaultDescriptionEng(), DescriptionEngRole);
        setData(index, effect->defaultDescriptionRus(), DescriptionRusRole);
        setData(index, false, AvailableRole);
        return 0;
    }
    const QString &eng = best->specialDescriptionEng();
    const QString &rus = best->specialDescriptionRus();
    // A file's own description goes before the effect's default, separately for each language.
    setData(index, eng.isEmpty() ? effect->defaultDescriptionEng() : eng, DescriptionEngRole);
    setData(index, rus.isEmpty() ? effect->defaultDescriptionRus() : rus, DescriptionRusRole);
    setData(index, true, AvailableRole);
    // The list holds non-const pointers, hence the cast. The file was taken from this same list,
    // so the search finds it.
    return effect->effectFiles().indexOf(const_cast<EffectFile *>(best));
}

void EffectModel::onNormalModeChanged()
{
    // An empty list has no last row to build the index range from.
    if (m_effects.isEmpty())
        return;
    // Switching the mode can turn isOnline() over for the whole list, and with it every action and
    // online counter.
    recountAll();
    // recountAll() announces column 0 only; this reaches the further columns up to the
    // description.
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
    // An unavailable effect has an empty share, so marking it directly leaves the sums right.
    // Going through setData() would not mark it, because setCheckedData() leaves such a row
    // unchanged.
    effect->setChecked(checked);
    emit dataChanged(index, index, {CheckedRole});
}

// The single entry for changes by role. A value equal to the present one returns false without a
// signal or a recount, which also stops a view that writes back what it has just read.
bool EffectModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Effect *effect = effectAt(index);
    if (!effect)
        return false;

    switch (role) {
    case DescriptionEngRole:
    case DescriptionRusRole: {
        const QString text = value.toString();
        // Both languages share one branch; the role picks the getter here and the setter below.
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
        // This counter is not part of PageCounters and belongs to no row, so it is set without
        // changeRow(). The index only serves to notify the view.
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
        // Overwrites a sum directly. Later row changes add to the value given here, until
        // recountAll() computes it anew.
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
        // Compared as unsigned, the form in which the value arrives, and stored as int.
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
        // A negative number wraps to a very large one and is refused by the same test as a number
        // past the end of the list.
        const uint number = value.toUInt();
        if (number >= uint(effect->effectFiles().size()) || number == uint(effect->currentEffectFileNumber()))
            return false;
        // All these roles are read from the current file, so they change together with its number.
        return changeRow(index,
                         {role, NameRole, CurrentEffectFileNameRole, CurrentEffectFileIndexRole, IconFileRole,
                          IconFileUrlRole, CurrentEffectFileVersionRole, CurrentEffectFilePageSizeRole,
                          CurrentEffectFileDependenciesRole, NeedZirRole},
                         [&] { effect->setCurrentEffectFileNumber(int(number)); });
    }
    case ActionRole:
        return setActionData(index, effect, value.toInt());
    case IndexInDeviceRole: {
        // Without this flag, text that is no number would convert to 0 and pass as an index.
        bool ok = false;
        // Needs 64 bits: the accepted range is every unsigned 32-bit value and -1 below it, from
        // -1 to 4294967295.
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
    // Reports success though nothing changes; setChecked() is the way to mark an unavailable
    // effect.
    if (!effect->available())
        return true;
    const EffectFile *file = currentFileOf(effect);
    if (!file)
        return false;
    // Read once before the change, so that the decision inside it does not depend on anything the
    // change does.
    const bool online = isOnline();
    return changeRow(index, {CheckedRole, ActionRole, CurrentEffectFileIndexRole, DisplayRole}, [&] {
        // Has to come before derivedAction(), which reads the check state. Checking an effect that
        // is not installed turns its action into an upload, unchecking an installed one into a
        // delete.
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
    // Without a current file there is no version or size to compare with, so the switch is not
    // changed.
    const EffectFile *file = currentFileOf(effect);
    if (current == skip || !file)
        return false;
    const bool online = isOnline();
    return changeRow(index, {role, ActionRole, CurrentEffectFileIndexRole, DisplayRole}, [&] {
        // Set first, as derivedAction() reads it. For a checked, installed effect with only a
        // newer version on offer, switching the skip on turns the update into no action; switching
        // it off brings the update back.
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
    // The range test relies on the order of the enum, from the undefined action to the delete
    // action, and keeps the conversion below to values in between.
    if (action < EffectManager::UndefinedAction || action > EffectManager::DeleteAction ||
        action == effect->action() || !currentFileOf(effect))
        return false;
    // The action is taken as given, without derivedAction(). It lasts until the row's action is
    // next derived, by a recount or by a change of its check state or skip switches while online.
    const auto newAction = EffectManager::Action(action);
    // Worked out before the change runs, because the change overwrites the action it compares
    // with.
    const bool updateDropped =
        newAction == EffectManager::NoneAction && effect->action() == EffectManager::UpdateAction;
    return changeRow(index,
                     {ActionRole, CurrentEffectFileIndexRole, VersionUpdateAvailableRole,
                      SmallSizeUpdateAvailableRole, DisplayRole},
                     [&] {
                         // Dropping an update also withdraws both offers, so the row no longer
                         // shows an update as available. Other changes of the action leave the two
                         // flags as they are.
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
    // The table is searched for the field only to find the signal that belongs to it. The shares
    // of the rows are not adjusted to the new value.
    for (const CounterField &counter : counterFields) {
        if (counter.field == field && assignIfChanged(m_counters.*field, value))
            emit(this->*counter.changed)();
    }
}

bool EffectModel::setCounterFromRole(int role, int value)
{
    // Built on the first call and kept. Only the online counters can be written by role; the
    // selection counters have setters but no entry here.
    static const QHash<int, int PageCounters::*> roleFields = {
        {CheckedEffectsPageSizeOnlineRole, &PageCounters::checkedEffectsPageSizeOnline},
        {ForUploadEffectsCountOnlineRole, &PageCounters::forUploadEffectsCountOnline},
        {ForUploadEffectsPageSizeOnlineRole, &PageCounters::forUploadEffectsPageSizeOnline},
        {ForDeleteEffectsCountOnlineRole, &PageCounters::forDeleteEffectsCountOnline},
        {ForDeleteEffectsPageSizeOnlineRole, &PageCounters::forDeleteEffectsPageSizeOnline},
        {ForUpdateEffectsCountOnlineRole, &PageCounters::forUpdateEffectsCountOnline},
        {ForUpdateEffectsPageSizeDeltaOnlineRole, &PageCounters::forUpdateEffectsPageSizeDeltaOnline},
    };
    // An unknown role gives a null member pointer, which the next test turns into false.
    int PageCounters::*field = roleFields.value(role);
    // Compared here as well, because setCounter() does not report whether it changed anything.
    if (!field || m_counters.*field == value)
        return false;
    setCounter(field, value);
    return true;
}

void EffectModel::setAllEffectsCount(int count)
{
    // This number comes from outside alone: neither addEffect() nor a recount touches it.
    if (assignIfChanged(m_allEffectsCount, count))
        emit allEffectsCountChanged();
}

void EffectModel::setOtherFilesInFsCountOnline(uint count)
{
    // Kept apart from the sums over the rows, so recountAll() leaves it unchanged.
    if (assignIfChanged(m_otherFilesInFsCountOnline, count))
        emit otherFilesInFsCountOnlineChanged();
}

void EffectModel::setCheckedEffectsCount(int count)
{
    // Like the setters below it, this replaces the whole sum and signals only a real change.
    setCounter(&PageCounters::checkedEffectsCount, count);
}

void EffectModel::setDependenciesFilesCount(uint count)
{
    // The table works with int fields, so the count is stored as int and turned back to unsigned
    // by its getter.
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
    // May be negative, when the pending updates need more pages than the copies they replace.
    setCounter(&PageCounters::forUpdateEffectsPageSizeDeltaOnline, pages);
}
