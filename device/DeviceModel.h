#pragma once

#include <QAbstractListModel>
#include <QVector>

class Device;

// The list model of every Device record of the catalogue; row r holds model number r. It does not own
// the records (the DeviceManager that loaded them does).
class DeviceModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The role of each record field; fsAddress, fsByteSize and fsPageSize are named but give no value.
    enum Roles
    {
        NameRole = 257,
        NumberRole,
        EffectGenerationRole,
        IdRole,
        SubIdRole,
        IconRole,
        IconFirmwareChangeRole,
        IconFactoryResetRole,
        ReadInstalledEffectsSupportRole,
        NormalModeWriteEffectsSupportRole,
        FirmwareUpdateModeWriteEffectsSupportRole,
        FirmwareChangeSupportRole,
        FsAddressRole,
        FsByteSizeRole,
        FsPageSizeRole,
        IsDrumsSupportRole,
        DrumsetRole,
        NumberPatchesRole,
        NumberEffectsInPatchRole,
        MetadataPagesNumberRole,
        MetadataFilesCountRole,
        MaxFilesInFsRole,
        StartingAddressFilesInFsRole,
        IsConnectedRole,
        IsNormalModeRole,
        FwBootFileRole,
        FwBootPageSizeRole,
        FwBootOffsetRole,
        FwMainFileRole,
        FwMainPageSizeRole,
        FwMainOffsetRole,
        FwMainInfoFileRole,
        FwMainInfoPageSizeRole,
        FwMainInfoOffsetRole,
        FwPresetFileRole,
        FwPresetPageSizeRole,
        FwPresetOffsetRole,
        FwFsFileRole,
        FwFsPageSizeRole,
        FwFsOffsetRole
    };
    Q_ENUM(Roles)

    explicit DeviceModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Appends a record without row notifications: used only while the catalogue loads, before any
    // view shows the model.
    void addDevice(Device *device);
    // The record in that row, or null for a row outside the model.
    Device *device(int row) const;
    // Tells the views that the connection flag of rows first to last changed.
    void connectionChanged(int first, int last);

private:
    QVector<Device *> m_devices;
};
