/*
 * Defines the setters of the device record, which all hand their field, the new value and the
 * matching change signal to update(). That helper compares and stores under the record's mutex,
 * then emits after unlocking. An equal value therefore causes no signal, and each call is a
 * separate step: fields that belong together are not changed as one.
 */
#include "device/Device.h"

Device::Device(QObject *parent) : QObject(parent) {}

void Device::setName(const QString &value)
{
    update(m_name, value, &Device::nameChanged);
}

void Device::setNumber(quint8 value)
{
    // The parameter has exactly the field's type because update() deduces one type from both; an
    // int value passed here would not compile.
    update(m_number, value, &Device::numberChanged);
}

void Device::setEffectGeneration(quint8 value)
{
    update(m_effectGeneration, value, &Device::effectGenerationChanged);
}

void Device::setId(quint8 value)
{
    update(m_id, value, &Device::idChanged);
}

void Device::setSubId(quint8 value)
{
    update(m_subId, value, &Device::subIdChanged);
}

void Device::setIcon(const QString &value)
{
    update(m_icon, value, &Device::iconChanged);
}

void Device::setIconFirmwareChange(const QString &value)
{
    update(m_iconFirmwareChange, value, &Device::iconFirmwareChangeChanged);
}

void Device::setIconFactoryReset(const QString &value)
{
    update(m_iconFactoryReset, value, &Device::iconFactoryResetChanged);
}

void Device::setReadInstalledEffectsSupport(bool value)
{
    // This flag and the two write flags below are stored independently, so setting one never
    // implies another.
    update(m_readInstalledEffectsSupport, value, &Device::readInstalledEffectsSupportChanged);
}

void Device::setNormalModeWriteEffectsSupport(bool value)
{
    update(m_normalModeWriteEffectsSupport, value, &Device::normalModeWriteEffectsSupportChanged);
}

void Device::setFirmwareUpdateModeWriteEffectsSupport(bool value)
{
    update(m_firmwareUpdateModeWriteEffectsSupport, value,
           &Device::firmwareUpdateModeWriteEffectsSupportChanged);
}

void Device::setFirmwareChangeSupport(bool value)
{
    update(m_firmwareChangeSupport, value, &Device::firmwareChangeSupportChanged);
}

void Device::setZicSupport(ZicSupport value)
{
    update(m_zicSupport, value, &Device::zicSupportChanged);
}

void Device::setIsDrumsSupport(bool value)
{
    // Leaves the drumset text as it is; a caller that switches the support off and wants no name
    // left clears that itself.
    update(m_isDrumsSupport, value, &Device::isDrumsSupportChanged);
}

void Device::setDrumset(const QString &value)
{
    update(m_drumset, value, &Device::drumsetChanged);
}

void Device::setIsConnected(bool value)
{
    // Does not touch the normal mode flag. A caller that changes both makes two calls, and a
    // reader on another thread can see the state between them.
    update(m_isConnected, value, &Device::isConnectedChanged);
}

void Device::setIsNormalMode(bool value)
{
    update(m_isNormalMode, value, &Device::isNormalModeChanged);
}

void Device::setNumberPatches(quint32 value)
{
    update(m_numberPatches, value, &Device::numberPatchesChanged);
}

void Device::setNumberEffectsInPatch(quint32 value)
{
    update(m_numberEffectsInPatch, value, &Device::numberEffectsInPatchChanged);
}

void Device::setMetadataPagesNumber(quint32 value)
{
    update(m_metadataPagesNumber, value, &Device::metadataPagesNumberChanged);
}

void Device::setMetadataFilesCount(quint32 value)
{
    update(m_metadataFilesCount, value, &Device::metadataFilesCountChanged);
}

void Device::setMaxFilesInFs(quint32 value)
{
    update(m_maxFilesInFs, value, &Device::maxFilesInFsChanged);
}

void Device::setStartingAddressFilesInFs(quint32 value)
{
    update(m_startingAddressFilesInFs, value, &Device::startingAddressFilesInFsChanged);
}

void Device::setFwBootFile(const QString &value)
{
    // File, page size and offset of a firmware part are set by three calls, each with its own lock
    // and signal. A slot run by the first signal still finds the old page size and offset, so it
    // should not treat the three as complete.
    update(m_fwBootFile, value, &Device::fwBootFileChanged);
}

void Device::setFwBootPageSize(int value)
{
    update(m_fwBootPageSize, value, &Device::fwBootPageSizeChanged);
}

void Device::setFwBootOffset(int value)
{
    update(m_fwBootOffset, value, &Device::fwBootOffsetChanged);
}

void Device::setFwMainFile(const QString &value)
{
    update(m_fwMainFile, value, &Device::fwMainFileChanged);
}

void Device::setFwMainPageSize(int value)
{
    update(m_fwMainPageSize, value, &Device::fwMainPageSizeChanged);
}

void Device::setFwMainOffset(int value)
{
    update(m_fwMainOffset, value, &Device::fwMainOffsetChanged);
}

void Device::setFwMainInfoFile(const QString &value)
{
    // The main info part has its own file, page size and offset, separate from those of the main
    // part above.
    update(m_fwMainInfoFile, value, &Device::fwMainInfoFileChanged);
}

void Device::setFwMainInfoPageSize(int value)
{
    update(m_fwMainInfoPageSize, value, &Device::fwMainInfoPageSizeChanged);
}

void Device::setFwMainInfoOffset(int value)
{
    update(m_fwMainInfoOffset, value, &Device::fwMainInfoOffsetChanged);
}

void Device::setFwPresetFile(const QString &value)
{
    update(m_fwPresetFile, value, &Device::fwPresetFileChanged);
}

void Device::setFwPresetPageSize(int value)
{
    update(m_fwPresetPageSize, value, &Device::fwPresetPageSizeChanged);
}

void Device::setFwPresetOffset(int value)
{
    update(m_fwPresetOffset, value, &Device::fwPresetOffsetChanged);
}

void Device::setFwFsFile(const QString &value)
{
    update(m_fwFsFile, value, &Device::fwFsFileChanged);
}

void Device::setFwFsPageSize(int value)
{
    update(m_fwFsPageSize, value, &Device::fwFsPageSizeChanged);
}

void Device::setFwFsOffset(int value)
{
    // On a new record the offset is already 0, so setting 0 emits nothing; a listener cannot wait
    // for this signal to learn that a part was filled in.
    update(m_fwFsOffset, value, &Device::fwFsOffsetChanged);
}
