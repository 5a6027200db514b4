#pragma once

#include <QAbstractListModel>
#include <QVector>

class Device;

// The list model of every Device record; row r holds model number r. It does not own the records.
class DeviceModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles { NameRole = Qt::UserRole + 1, NumberRole, EffectGenerationRole };

    explicit DeviceModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Appends a record without row notifications: used only while the catalogue loads.
    void addDevice(Device *device);
    Device *device(int row) const;

private:
    QVector<Device *> m_devices;
};
