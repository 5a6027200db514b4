/*
 * Works out what one file variant costs and which index it carries on a given model. The size path
 * runs from pageSize() through pageSizeForDevice() to sourceFile(), which picks the full or the
 * smaller module file, and then adds the companions that the model needs. The results depend on
 * the application settings and the device table at the time of the call; nothing is cached here.
 */
#include "catalogue/EffectFile.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/AssignIfChanged.h"
#include "device/Device.h"

EffectFile::EffectFile(QObject *parent) : BaseFile(parent) {}

void EffectFile::setName(const QString &name)
{
    if (assignIfChanged(m_name, name))
        emit nameChanged();
}

void EffectFile::setIconFileUrl(const QString &url)
{
    if (assignIfChanged(m_iconFileUrl, url))
        emit iconFileUrlChanged();
}

void EffectFile::setIconFromElfUrl(const QString &url)
{
    if (assignIfChanged(m_iconFromElfUrl, url))
        emit iconFromElfUrlChanged();
}

void EffectFile::setIconFromHeaderUrl(const QString &url)
{
    if (assignIfChanged(m_iconFromHeaderUrl, url))
        emit iconFromHeaderUrlChanged();
}

void EffectFile::setSingleIconZicFileUrl(const QString &url)
{
    if (assignIfChanged(m_singleIconZicFileUrl, url))
        emit singleIconZicFileUrlChanged();
}

void EffectFile::setDualIconZicFileUrl(const QString &url)
{
    if (assignIfChanged(m_dualIconZicFileUrl, url))
        emit dualIconZicFileUrlChanged();
}

void EffectFile::setShrinkedFile(const ShrinkedFile &file)
{
    // Both members change together, since sourceFile() reads the variant only when the flag is
    // set. The flag is not cleared again here.
    m_shrinkedFile = file;
    m_hasShrinkedFile = true;
}

void EffectFile::setSupportedDevice(DeviceManager::DeviceNumber device, quint8 priority,
                                    bool useAlternativeIndex, const QString &typeInDeviceOverride)
{
    // The subscript creates a missing entry or reuses an existing one, so a second call for the
    // same model overwrites the first.
    SupportedDevice &entry = m_supportedDevices[uint(device)];
    entry.priority = priority;
    entry.useAlternativeIndex = useAlternativeIndex;
    entry.typeInDeviceOverride = typeInDeviceOverride;
}

ShrinkedFile EffectFile::sourceFile(bool useShrinked) const
{
    if (useShrinked && m_hasShrinkedFile)
        return m_shrinkedFile;
    // The stored page count of the module file alone, not the overriding pageSize().
    return ShrinkedFile{fileName(), byteSize(), BaseFile::pageSize()};
}

// With a module of 10 pages, a dual-icon ZIC of 2 and a needed ZIR of 3, a dualIconZic model gives
// 10 + 2 + 3 = 15. An unknown model adds no ZIC pages.
int EffectFile::pageSizeForDevice(DeviceManager::DeviceNumber device) const
{
    int pages = sourceFile(AppGlobalVariables::instance()->writeShrinkedEffects()).pageSize;
    if (const Device *record = DeviceManager::instance()->device(device)) {
        if (record->zicSupport() == Device::dualIconZic)
            pages += m_dualZicFilePageSize;
        else if (record->zicSupport() == Device::singleIconZic)
            pages += m_singleZicFilePageSize;
    }
    if (m_needZir)
        pages += m_zirFilePageSize;
    return pages;
}

int EffectFile::pageSize() const
{
    return pageSizeForDevice(AppGlobalVariables::instance()->currentDeviceIndex());
}

int EffectFile::filesCount(DeviceManager::DeviceNumber device) const
{
    // The module file itself counts as one; a model with ZIC support and a needed ZIR bring it to
    // three.
    int files = 1;
    if (const Device *record = DeviceManager::instance()->device(device);
        record && record->zicSupport() != Device::no)
        ++files;
    if (m_needZir)
        ++files;
    return files;
}

quint32 EffectFile::effectIndexForDevice(DeviceManager::DeviceNumber device) const
{
    const auto entry = m_supportedDevices.constFind(uint(device));
    // A model that is not listed, or is listed without the flag, uses the main index.
    if (entry != m_supportedDevices.constEnd() && entry->useAlternativeIndex)
        return m_alternativeEffectIndex;
    return m_effectIndex;
}
