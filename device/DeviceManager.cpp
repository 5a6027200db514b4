#include "device/DeviceManager.h"

#include "device/Device.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

DeviceManager *DeviceManager::instance()
{
    static DeviceManager *manager = new DeviceManager();
    return manager;
}

DeviceManager::DeviceManager(QObject *parent) : QObject(parent)
{
    loadDevices(QStringLiteral(":/devices/devices.json"));
}

void DeviceManager::loadDevices(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isArray())
        return;
    const QJsonArray records = doc.array();
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject o = records.at(i).toObject();
        auto *device = new Device();
        device->setNumber(quint8(i));
        device->setName(o.value(QStringLiteral("name")).toString());
        device->setEffectGeneration(quint8(o.value(QStringLiteral("effectGeneration")).toInt()));
        m_deviceModel.addDevice(device);
    }
}
