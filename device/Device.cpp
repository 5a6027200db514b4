#include "device/Device.h"

Device::Device(QObject *parent) : QObject(parent) {}

void Device::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
}

void Device::setNumber(quint8 number)
{
    if (m_number == number)
        return;
    m_number = number;
    emit numberChanged();
}

void Device::setEffectGeneration(quint8 effectGeneration)
{
    if (m_effectGeneration == effectGeneration)
        return;
    m_effectGeneration = effectGeneration;
    emit effectGenerationChanged();
}
