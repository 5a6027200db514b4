#include "support/FakeThreadManager.h"

FakeThreadManager::FakeThreadManager(QObject *parent) : QObject(parent) {}

void FakeThreadManager::setIsJobRunning(bool running)
{
    if (m_isJobRunning == running)
        return;
    m_isJobRunning = running;
    emit isJobRunningChanged();
}

void FakeThreadManager::setResult(const QString &job, const QString &result)
{
    m_results.insert(job, result);
}

void FakeThreadManager::reset()
{
    m_results.clear();
    m_calls.clear();
    setIsJobRunning(false);
    emit callsChanged();
}

QString FakeThreadManager::record(const QString &call, const QString &job)
{
    m_calls.append(call);
    emit callsChanged();
    return m_results.value(job, QStringLiteral("ok"));
}

void FakeThreadManager::startDeviceSearch()
{
    record(QStringLiteral("startDeviceSearch"), QString());
}

void FakeThreadManager::stopDeviceSearch()
{
    record(QStringLiteral("stopDeviceSearch"), QString());
}

QString FakeThreadManager::writeEffects()
{
    return record(QStringLiteral("writeEffects"), QStringLiteral("writeEffects"));
}

QString FakeThreadManager::clearAllEffectsGen2()
{
    return record(QStringLiteral("clearAllEffectsGen2"), QStringLiteral("clearAllEffectsGen2"));
}

QString FakeThreadManager::readInstalledEffects()
{
    return record(QStringLiteral("readInstalledEffects"), QStringLiteral("readInstalledEffects"));
}

QString FakeThreadManager::changeFirmware(int targetDeviceNumber)
{
    return record(QStringLiteral("changeFirmware %1").arg(targetDeviceNumber), QStringLiteral("changeFirmware"));
}

QString FakeThreadManager::writeFw(const QString &fileName, uint offset)
{
    return record(QStringLiteral("writeFw %1 %2").arg(fileName).arg(offset), QStringLiteral("writeFw"));
}

void FakeThreadManager::writeFs(const QString &fileName)
{
    record(QStringLiteral("writeFs %1").arg(fileName), QString());
}

void FakeThreadManager::checkUpdate(bool isManualCheck)
{
    record(QStringLiteral("checkUpdate %1").arg(isManualCheck ? QStringLiteral("manual") : QStringLiteral("auto")),
           QString());
}
