#include "support/EffectCatalogue.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"

EffectCatalogue::EffectCatalogue(QObject *parent) : QObject(parent) {}

EffectFile *EffectCatalogue::file(const QString &name, quint32 effectIndex, const QString &version, int pages,
                                  std::initializer_list<DeviceManager::DeviceNumber> devices, quint8 priority)
{
    auto *record = new EffectFile(this);
    record->setName(name);
    record->setFileName(QStringLiteral("effects/%1.ZD2").arg(name));
    record->setInDeviceFileName(QStringLiteral("%1.ZD2").arg(name.left(8).toUpper()));
    record->setEffectIndex(effectIndex);
    record->setEffectIndexHex(EffectManager::effectIndexHex(effectIndex));
    record->setVersion(version);
    record->setByteSize(pages * 4090);
    record->setPageSize(pages);
    for (DeviceManager::DeviceNumber device : devices)
        record->setSupportedDevice(device, priority, false, QString());
    return record;
}

Effect *EffectCatalogue::effect(const QString &type, const QStringList &devicesContain,
                                std::initializer_list<EffectFile *> files, bool fromResource)
{
    auto *record = new Effect(this);
    record->setType(type);
    record->setDevicesContain(devicesContain);
    record->setIsFromResource(fromResource);
    QStringList names;
    for (EffectFile *file : files) {
        record->addEffectFile(file);
        if (!names.contains(file->name()))
            names.append(file->name());
    }
    record->setNames(names);
    record->setDefaultDescriptionEng(QStringLiteral("About ") + names.value(0));
    record->setDescriptionEng(record->defaultDescriptionEng());
    return record;
}

EffectDependencyFile *EffectCatalogue::dependency(const QString &inDeviceFileName, int pages)
{
    auto *record = new EffectDependencyFile();
    record->setInDeviceFileName(inDeviceFileName);
    record->setFileName(QStringLiteral("effects_zdl/") + inDeviceFileName);
    record->setPageSize(pages);
    return record;
}

void setCurrentModel(DeviceManager::DeviceNumber device, bool normalMode)
{
    AppGlobalVariables *app = AppGlobalVariables::instance();
    app->setCurrentDeviceIndex(device);
    app->setIsNormalMode(normalMode);
}
