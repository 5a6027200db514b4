/*
 * Applies changes to one effect record and tells listeners about them. The setters that go through
 * assignIfChanged emit only after a real change, so a listener that writes the same value back
 * ends the chain instead of looping. The list of models and the list of file variants are the
 * exceptions: both notify on every call. The field is written before the signal, so a directly
 * connected slot already reads the new value.
 */
#include "catalogue/Effect.h"

#include "catalogue/AssignIfChanged.h"

Effect::Effect(QObject *parent) : QObject(parent) {}

void Effect::setType(const QString &type)
{
    if (assignIfChanged(m_type, type))
        emit typeChanged();
}

void Effect::setDescriptionEng(const QString &description)
{
    if (assignIfChanged(m_descriptionEng, description))
        emit descriptionEngChanged();
}

void Effect::setDescriptionRus(const QString &description)
{
    if (assignIfChanged(m_descriptionRus, description))
        emit descriptionRusChanged();
}

// The number is stored without a check against effectFiles(); the catalogue reader sets 0 before
// it adds the first file.
void Effect::setCurrentEffectFileNumber(int number)
{
    if (assignIfChanged(m_currentEffectFileNumber, number))
        emit currentEffectFileNumberChanged();
}

void Effect::setChecked(bool checked)
{
    if (assignIfChanged(m_checked, checked))
        emit checkedChanged();
}

void Effect::setLocked(bool locked)
{
    if (assignIfChanged(m_locked, locked))
        emit lockedChanged();
}

void Effect::setIsFromResource(bool isFromResource)
{
    if (assignIfChanged(m_isFromResource, isFromResource))
        emit isFromResourceChanged();
}

void Effect::setAvailable(bool available)
{
    if (assignIfChanged(m_available, available))
        emit availableChanged();
}

// Also switches isInstalled(), which is derived from this name: an empty name means that no copy
// is on the pedal. There is no separate signal for that.
void Effect::setFileNameInDevice(const QString &fileName)
{
    if (assignIfChanged(m_fileNameInDevice, fileName))
        emit fileNameInDeviceChanged();
}

void Effect::setVersionInDevice(const QString &version)
{
    if (assignIfChanged(m_versionInDevice, version))
        emit versionInDeviceChanged();
}

void Effect::setByteSizeInDevice(int byteSize)
{
    if (assignIfChanged(m_byteSizeInDevice, byteSize))
        emit byteSizeInDeviceChanged();
}

void Effect::setPageSizeInDevice(int pageSize)
{
    if (assignIfChanged(m_pageSizeInDevice, pageSize))
        emit pageSizeInDeviceChanged();
}

// Two hashes are equal when they hold the same pairs, whatever their order, so a repeated reading
// with the same files emits nothing.
void Effect::setCompanionFilesInDevice(const QHash<QString, int> &files)
{
    if (assignIfChanged(m_companionFilesInDevice, files))
        emit companionFilesInDeviceChanged();
}

void Effect::setVersionUpdateAvailable(bool available)
{
    if (assignIfChanged(m_versionUpdateAvailable, available))
        emit versionUpdateAvailableChanged();
}

void Effect::setSkipVersionUpdate(bool skip)
{
    if (assignIfChanged(m_skipVersionUpdate, skip))
        emit skipVersionUpdateChanged();
}

void Effect::setSmallSizeUpdateAvailable(bool available)
{
    if (assignIfChanged(m_smallSizeUpdateAvailable, available))
        emit smallSizeUpdateAvailableChanged();
}

void Effect::setSkipSmallSizeUpdate(bool skip)
{
    if (assignIfChanged(m_skipSmallSizeUpdate, skip))
        emit skipSmallSizeUpdateChanged();
}

void Effect::setDefaultDescriptionEng(const QString &description)
{
    if (assignIfChanged(m_defaultDescriptionEng, description))
        emit defaultDescriptionEngChanged();
}

void Effect::setDefaultDescriptionRus(const QString &description)
{
    if (assignIfChanged(m_defaultDescriptionRus, description))
        emit defaultDescriptionRusChanged();
}

void Effect::setAction(EffectManager::Action action)
{
    if (assignIfChanged(m_action, action))
        emit actionChanged();
}

void Effect::setDevicesContain(const QStringList &devices)
{
    m_devicesContain = devices;
    emit devicesContainChanged();
}

// Keeps the pointer without taking ownership and without a test for null or duplicates. Positions
// follow the order of the calls.
void Effect::addEffectFile(EffectFile *file)
{
    m_effectFiles.append(file);
    emit effectFilesChanged();
}
