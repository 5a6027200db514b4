#pragma once

#include "device/DeviceModel.h"

#include <QObject>

class Device;

// The table of supported pedal models: owns the DeviceModel loaded from the built-in catalogue.
class DeviceManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DeviceModel *deviceModel READ deviceModel NOTIFY deviceModelChanged)

public:
    enum DeviceNumber {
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

    static DeviceManager *instance();

    DeviceModel *deviceModel() { return &m_deviceModel; }
    // The record of model n, or null when the catalogue has no row n.
    Device *device(int number) const { return m_deviceModel.device(number); }

signals:
    void deviceModelChanged();

private:
    explicit DeviceManager(QObject *parent = nullptr);
    void loadDevices(const QString &path);

    DeviceModel m_deviceModel;
};
