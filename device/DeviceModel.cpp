#include "device/DeviceModel.h"

#include "device/Device.h"

DeviceModel::DeviceModel(QObject *parent) : QAbstractListModel(parent) {}

int DeviceModel::rowCount(const QModelIndex &) const
{
    return m_devices.size();
}

QVariant DeviceModel::data(const QModelIndex &index, int role) const
{
    const Device *d = index.isValid() ? device(index.row()) : nullptr;
    if (!d)
        return {};
    switch (role) {
    case NameRole:
        return d->name();
    case NumberRole:
        return d->number();
    case EffectGenerationRole:
        return d->effectGeneration();
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceModel::roleNames() const
{
    return {{NameRole, "name"}, {NumberRole, "number"}, {EffectGenerationRole, "effectGeneration"}};
}

void DeviceModel::addDevice(Device *device)
{
    m_devices.append(device);
}

Device *DeviceModel::device(int row) const
{
    return row >= 0 && row < m_devices.size() ? m_devices.at(row) : nullptr;
}
