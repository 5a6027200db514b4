#include "jobs/ThreadManager.h"

// The program update: an Updater in the update thread; the calls return at once and the results reach
// QML through the runner's signals. They never hold the pedal.

void ThreadManager::checkUpdate(bool isManualCheck)
{
    Q_UNUSED(isManualCheck)
    // No update: the check reports two empty texts.
    emit checkingResultSignal(QString(), QString());
}

void ThreadManager::update()
{
    emit updateError(notAvailableText());
}

void ThreadManager::cancelUpdate()
{
    emit cancelUpdateSignal();
}

void ThreadManager::runSetup()
{
    emit runSetupSignal();
}

void ThreadManager::deleteUpdaterThread()
{
    if (!m_updaterThread)
        return;
    m_updaterThread->quit();
    m_updaterThread->wait();
    m_updaterThread->deleteLater();
    m_updaterThread = nullptr;
}

void ThreadManager::forwardCheckingResult(QString checkingResult, QString url)
{
    emit checkingResultSignal(checkingResult, url);
}
