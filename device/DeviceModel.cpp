/*
 * Presents Device records to Qt views, looking up each value by property name at run time instead
 * of through a switch over the roles. One table maps a role number to a name, and that name serves
 * both as the role name views use and as the property read from the record. Values are not cached:
 * data() reads the record on each request, and connectionChanged() prompts views to ask again.
 */
#include "device/DeviceModel.h"

#include "device/Device.h"

namespace {
// A name here must match the record's property letter for letter, because an unknown property
// reads as an invalid value without any error.
const QHash<int, QByteArray> roles = {
    {DeviceModel::NameRole, "name"},
    {DeviceModel::NumberRole, "number"},
    {DeviceModel::EffectGenerationRole, "effectGeneration"},
    {DeviceModel::IdRole, "id"},
    {DeviceModel::SubIdRole, "subId"},
    {DeviceModel::IconRole, "icon"},
    {DeviceModel::IconFirmwareChangeRole, "iconFirmwareChange"},
    {DeviceModel::IconFactoryResetRole, "iconFactoryReset"},
    {DeviceModel::ReadInstalledEffectsSupportRole, "readInstalledEffectsSupport"},
    {DeviceModel::NormalModeWriteEffectsSupportRole, "normalModeWriteEffectsSupport"},
    {DeviceModel::FirmwareUpdateModeWriteEffectsSupportRole, "firmwareUpdateModeWriteEffectsSupport"},
    {DeviceModel::FirmwareChangeSupportRole, "firmwareChangeSupport"},
    {DeviceModel::FsAddressRole, "fsAddress"},
    {DeviceModel::FsByteSizeRole, "fsByteSize"},
    {DeviceModel::FsPageSizeRole, "fsPageSize"},
    {DeviceModel::IsDrumsSupportRole, "isDrumsSupport"},
    {DeviceModel::DrumsetRole, "drumset"},
    {DeviceModel::NumberPatchesRole, "numberPatches"},
    {DeviceModel::NumberEffectsInPatchRole, "numberEffectsInPatch"},
    {DeviceModel::MetadataPagesNumberRole, "metadataPagesNumber"},
    {DeviceModel::MetadataFilesCountRole, "metadataFilesCount"},
    {DeviceModel::MaxFilesInFsRole, "maxFilesInFs"},
    {DeviceModel::StartingAddressFilesInFsRole, "startingAddressFilesInFs"},
    {DeviceModel::IsConnectedRole, "isConnected"},
    {DeviceModel::IsNormalModeRole, "isNormalMode"},
    {DeviceModel::FwBootFileRole, "fwBootFile"},
    {DeviceModel::FwBootPageSizeRole, "fwBootPageSize"},
    {DeviceModel::FwBootOffsetRole, "fwBootOffset"},
    {DeviceModel::FwMainFileRole, "fwMainFile"},
    {DeviceModel::FwMainPageSizeRole, "fwMainPageSize"},
    {DeviceModel::FwMainOffsetRole, "fwMainOffset"},
    {DeviceModel::FwMainInfoFileRole, "fwMainInfoFile"},
    {DeviceModel::FwMainInfoPageSizeRole, "fwMainInfoPageSize"},
    {DeviceModel::FwMainInfoOffsetRole, "fwMainInfoOffset"},
    {DeviceModel::FwPresetFileRole, "fwPresetFile"},
    {DeviceModel::FwPresetPageSizeRole, "fwPresetPageSize"},
    {DeviceModel::FwPresetOffsetRole, "fwPresetOffset"},
    {DeviceModel::FwFsFileRole, "fwFsFile"},
    {DeviceModel::FwFsPageSizeRole, "fwFsPageSize"},
    {DeviceModel::FwFsOffsetRole, "fwFsOffset"},
};
} // namespace

DeviceModel::DeviceModel(QObject *parent) : QAbstractListModel(parent) {}

int DeviceModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children below its rows; views that walk a tree rely on that.
    return parent.isValid() ? 0 : m_devices.size();
}

QVariant DeviceModel::data(const QModelIndex &index, int role) const
{
    // device() checks the row as well, so an index kept from elsewhere with a row past the end
    // gives null.
    const Device *d = index.isValid() ? device(index.row()) : nullptr;
    const QByteArray name = roles.value(role);
    // Roles outside the table, such as Qt::DisplayRole (0), come back from the lookup with an
    // empty name and end here as "no data".
    if (!d || name.isEmpty())
        return {};
    // Each role is named after the record's property; the three fs roles have none and stay invalid.
    const QVariant value = d->property(name.constData());
    // 8-bit numbers would otherwise travel as characters.
    if (value.userType() == QMetaType::UChar)
        return value.toUInt();
    return value;
}

QHash<int, QByteArray> DeviceModel::roleNames() const
{
    return roles;
}

void DeviceModel::addDevice(Device *device)
{
    // The row of a record is its position in this vector, so the order of the calls fixes the
    // numbering.
    m_devices.append(device);
}

Device *DeviceModel::device(int row) const
{
    // QVector::at() must not be given a bad index: with 3 records, rows 0 to 2 give a record,
    // while -1 and 3 give null.
    return row >= 0 && row < m_devices.size() ? m_devices.at(row) : nullptr;
}

void DeviceModel::connectionChanged(int first, int last)
{
    // A range that is partly outside is dropped whole, not trimmed: with 5 rows, 3 to 5 signals
    // nothing. In an empty model every range fails the last test.
    if (first < 0 || last < first || last >= m_devices.size())
        return;
    // Views may call data() during this signal, so the record must hold its new flag before this
    // method is called.
    emit dataChanged(index(first), index(last), {IsConnectedRole});
}
