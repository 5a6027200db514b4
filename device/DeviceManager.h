#pragma once

#include "device/DeviceModel.h"

#include <QObject>
#include <QString>

#include <atomic>

class Device;

// The table of supported pedal models: loads the built-in device catalogue into its DeviceModel,
// identifies a model from a pedal's identity answer, forwards the fields of the current model (the one
// of AppGlobalVariables::currentDeviceIndex), keeps the current model's file-system page budget and
// records which models are connected. It owns the Device records it loads.
class DeviceManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DeviceModel *deviceModel READ deviceModel NOTIFY deviceModelChanged)
    Q_PROPERTY(quint32 currentFsPageSize READ currentFsPageSize NOTIFY currentFsPageSizeChanged)
    Q_PROPERTY(
        quint32 currentFsPageSizeOnline READ currentFsPageSizeOnline NOTIFY currentFsPageSizeOnlineChanged)
    Q_PROPERTY(quint8 currentDeviceId READ currentDeviceId NOTIFY currentDeviceIdChanged)
    Q_PROPERTY(quint8 currentDeviceSubId READ currentDeviceSubId NOTIFY currentDeviceSubIdChanged)
    Q_PROPERTY(QString currentDeviceName READ currentDeviceName NOTIFY currentDeviceNameChanged)
    Q_PROPERTY(QString currentDeviceIcon READ currentDeviceIcon NOTIFY currentDeviceIconChanged)
    Q_PROPERTY(QString currentDeviceIconFirmwareChange READ currentDeviceIconFirmwareChange NOTIFY
                   currentDeviceIconFirmwareChangeChanged)
    Q_PROPERTY(QString currentDeviceIconFactoryReset READ currentDeviceIconFactoryReset NOTIFY
                   currentDeviceIconFactoryResetChanged)
    Q_PROPERTY(bool currentDeviceReadInstalledEffectsSupport READ currentDeviceReadInstalledEffectsSupport
                   NOTIFY currentDeviceReadInstalledEffectsSupportChanged)
    Q_PROPERTY(bool currentDeviceNormalModeWriteEffectsSupport READ currentDeviceNormalModeWriteEffectsSupport
                   NOTIFY currentDeviceNormalModeWriteEffectsSupportChanged)
    Q_PROPERTY(bool currentDeviceFirmwareUpdateModeWriteEffectsSupport READ
                   currentDeviceFirmwareUpdateModeWriteEffectsSupport NOTIFY
                       currentDeviceFirmwareUpdateModeWriteEffectsSupportChanged)
    Q_PROPERTY(bool currentDeviceFirmwareChangeSupport READ currentDeviceFirmwareChangeSupport NOTIFY
                   currentDeviceFirmwareChangeSupportChanged)
    Q_PROPERTY(quint8 currentDeviceEffectGeneration READ currentDeviceEffectGeneration NOTIFY
                   currentDeviceEffectGenerationChanged)
    // Read when needed: no change signal.
    Q_PROPERTY(bool currentDeviceIsConnected READ currentDeviceIsConnected)
    Q_PROPERTY(bool currentDeviceIsInNormalMode READ currentDeviceIsInNormalMode)
    Q_PROPERTY(quint32 currentDeviceMetadataFilesCount READ currentDeviceMetadataFilesCount NOTIFY
                   currentDeviceMetadataFilesCountChanged)
    Q_PROPERTY(quint32 currentDeviceMaxFilesInFs READ currentDeviceMaxFilesInFs NOTIFY
                   currentDeviceMaxFilesInFsChanged)
    Q_PROPERTY(
        QString currentDeviceDrumsetName READ currentDeviceDrumsetName NOTIFY currentDeviceDrumsetNameChanged)

public:
    // A fixed underlying type keeps numbers outside the table (negative ones too) defined values.
    enum DeviceNumber : int
    {
        MS_50G = 0,
        MS_60B,
        MS_70CDR,
        G1on,
        G1Xon,
        B1on,
        B1Xon,
        G1on_AK,
        G1Xon_K,
        G1_Four,
        G1X_Four,
        B1_Four,
        B1X_Four,
        A1_Four,
        A1X_Four,
        G3n,
        G3Xn,
        B3n,
        G5n,
        MS_50G_Plus,
        MS_60B_Plus,
        MS_70CDR_Plus,
        MS_200D_Plus,
        MS_80IR_Plus,
        DeviceCount,
        UnknownDevice
    };
    Q_ENUM(DeviceNumber)

    enum MessageType
    {
        Warning = 0,
        Error = 1
    };
    Q_ENUM(MessageType)

    // The flash page of the pedal, with which firmware part sizes become pages.
    static constexpr int flashPageSize = 4096;

    static DeviceManager *instance();
    // Reads the catalogue at cataloguePath; the program uses the one instance() builds over the
    // built-in catalogue, tests build their own over a fixture.
    explicit DeviceManager(const QString &cataloguePath, QObject *parent = nullptr);
    ~DeviceManager() override;

    // The family tests: true exactly for the models of that family; false for any other number.
    Q_INVOKABLE static bool isMsDevice(DeviceManager::DeviceNumber deviceNumber);
    Q_INVOKABLE static bool isBGonDevice(DeviceManager::DeviceNumber deviceNumber);
    Q_INVOKABLE static bool isBGXonDevice(DeviceManager::DeviceNumber deviceNumber);
    Q_INVOKABLE static bool isFourDevice(DeviceManager::DeviceNumber deviceNumber);
    Q_INVOKABLE static bool isGBA_FourDevice(DeviceManager::DeviceNumber deviceNumber);
    Q_INVOKABLE static bool isGBAX_FourDevice(DeviceManager::DeviceNumber deviceNumber);
    Q_INVOKABLE static bool isBBX_FourDevice(DeviceManager::DeviceNumber deviceNumber);
    Q_INVOKABLE static bool isGBX3nDevice(DeviceManager::DeviceNumber deviceNumber);
    Q_INVOKABLE static bool isG5nDevice(DeviceManager::DeviceNumber deviceNumber);
    Q_INVOKABLE static bool isMsPlusDevice(DeviceManager::DeviceNumber deviceNumber);

    DeviceModel *deviceModel() { return &m_deviceModel; }
    // The record of model n, or null when the catalogue has no row n (22 to 25, negative numbers).
    Device *device(int number) const { return m_deviceModel.device(number); }
    // The record of AppGlobalVariables::currentDeviceIndex, or null when that model has none.
    Device *currentDevice() const;
    // The model that a pedal's identity answer names; UnknownDevice when no record matches.
    DeviceNumber findDevice(quint8 id, quint8 subId) const;

    quint32 currentFsPageSize() const { return m_currentFsPageSize; }
    quint32 currentFsPageSizeOnline() const { return m_currentFsPageSizeOnline; }
    void setCurrentFsPageSizeOnline(quint32 value);

    // The current model's fields; empty, 0 or false while the current model has no record.
    quint8 currentDeviceId() const;
    quint8 currentDeviceSubId() const;
    QString currentDeviceName() const;
    QString currentDeviceIcon() const;
    QString currentDeviceIconFirmwareChange() const;
    QString currentDeviceIconFactoryReset() const;
    bool currentDeviceReadInstalledEffectsSupport() const;
    bool currentDeviceNormalModeWriteEffectsSupport() const;
    bool currentDeviceFirmwareUpdateModeWriteEffectsSupport() const;
    bool currentDeviceFirmwareChangeSupport() const;
    quint8 currentDeviceEffectGeneration() const;
    bool currentDeviceIsConnected() const;
    bool currentDeviceIsInNormalMode() const;
    quint32 currentDeviceMetadataFilesCount() const;
    quint32 currentDeviceMaxFilesInFs() const;
    QString currentDeviceDrumsetName() const;

signals:
    void deviceModelChanged();
    void currentFsPageSizeChanged();
    void currentFsPageSizeOnlineChanged();
    void deviceListChanged(DeviceManager::DeviceNumber deviceNumber);
    void midiError(DeviceManager::MessageType type, QString text);
    void currentDeviceNameChanged();
    void currentDeviceIdChanged();
    void currentDeviceSubIdChanged();
    void currentDeviceIconChanged();
    void currentDeviceReadInstalledEffectsSupportChanged();
    void currentDeviceNormalModeWriteEffectsSupportChanged();
    void currentDeviceFirmwareUpdateModeWriteEffectsSupportChanged();
    void currentDeviceIconFirmwareChangeChanged();
    void currentDeviceIconFactoryResetChanged();
    void currentDeviceFirmwareChangeSupportChanged();
    void currentDeviceEffectGenerationChanged();
    void currentDeviceMetadataFilesCountChanged();
    void currentDeviceMaxFilesInFsChanged();
    void currentDeviceDrumsetNameChanged();

public slots:
    void deviceConnected(DeviceManager::DeviceNumber deviceNumber);
    void deviceDisconnected(DeviceManager::DeviceNumber deviceNumber);
    void resetAllDevices();
    void midiErrorDeviceSearch(DeviceManager::MessageType type, QString text);

private:
    void loadDevices(const QString &path);
    // Recomputes the current model's page budget and emits its change signal when it changed.
    void updateCurrentFsPageSize();
    // Reaction to a change of AppGlobalVariables::currentDeviceIndex.
    void currentDeviceChanged();
    // Reads one field of the current record, or the field's default when there is none.
    template <typename T> T currentField(T (Device::*field)() const) const;

    DeviceModel m_deviceModel;
    // Written by the device jobs' threads as well as the GUI thread.
    std::atomic<quint32> m_currentFsPageSize{0};
    std::atomic<quint32> m_currentFsPageSizeOnline{0};
};
