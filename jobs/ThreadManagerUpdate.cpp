#include "jobs/ThreadManager.h"

#include "app/AppGlobalVariables.h"
#include "update/Updater.h"

// The program update: an Updater in the update thread; the calls return at once and the results reach
// QML through the runner's signals, emitted in the GUI thread. They never hold the pedal. The pair is
// released by the Updater's end report (before that report is passed on, so a handler can start the
// next operation at once) or by the next check.

void ThreadManager::checkUpdate(bool isManualCheck)
{
    // An earlier operation is abandoned: it reports nothing more.
    if (m_updater) {
        disconnect(m_updater, nullptr, this, nullptr);
        disconnect(this, nullptr, m_updater, nullptr);
    }
    if (m_updater || m_updaterThread)
        deleteUpdaterThread();

    makeUpdaterPair();
    connect(this, &ThreadManager::startCheckUpdateSignal, m_updater, &Updater::check);
    connect(m_updater, &Updater::checkingResultSignal, this, &ThreadManager::deleteUpdaterThread);
    connect(m_updater, &Updater::checkingResultSignal, this, &ThreadManager::forwardCheckingResult);
    m_updaterThread->start(QThread::InheritPriority);
    emit startCheckUpdateSignal(isManualCheck);
}

// Creates what is missing of the updater pair, the Updater already in its thread; true when the Updater
// is new and still to be connected.
bool ThreadManager::makeUpdaterPair()
{
    if (!m_updaterThread)
        m_updaterThread = new QThread();
    if (m_updater)
        return false;
    m_updater = new Updater();
    m_updater->moveToThread(m_updaterThread);
    return true;
}

void ThreadManager::update()
{
    if (makeUpdaterPair()) {
        connect(this, &ThreadManager::startUpdateSignal, m_updater, &Updater::update);
        connect(this, &ThreadManager::cancelUpdateSignal, m_updater, &Updater::cancelUpdate);
        connect(m_updater, &Updater::endUpdateSignal, this, &ThreadManager::deleteUpdaterThread);
        connect(m_updater, &Updater::endUpdateSignal, this, &ThreadManager::endUpdateSignal);
        connect(m_updater, &Updater::updateDownloadProgress, this, &ThreadManager::updateDownloadProgress);
        connect(m_updater, &Updater::updateError, this, &ThreadManager::deleteUpdaterThread);
        connect(m_updater, &Updater::updateError, this, &ThreadManager::updateError);
    }
    m_updaterThread->start(QThread::InheritPriority);
    emit startUpdateSignal(AppGlobalVariables::instance()->appUpdateUrl());
}

// Reaches the Updater only when the current pair was made by update().
void ThreadManager::cancelUpdate()
{
    emit cancelUpdateSignal();
}

// The setup run does nothing and never reports; its pair stays until the next check releases it.
void ThreadManager::runSetup()
{
    if (makeUpdaterPair()) {
        connect(this, &ThreadManager::runSetupSignal, m_updater, &Updater::runSetup);
        connect(m_updater, &Updater::endRunSetupSignal, this, &ThreadManager::deleteUpdaterThread);
    }
    m_updaterThread->start(QThread::InheritPriority);
    emit runSetupSignal();
}

// The Updater is deleted in its own thread as that thread ends; the thread object afterwards here.
void ThreadManager::deleteUpdaterThread()
{
    if (m_updater) {
        m_updater->deleteLater();
        m_updater = nullptr;
    }
    if (m_updaterThread) {
        m_updaterThread->quit();
        m_updaterThread->wait();
        m_updaterThread->deleteLater();
        m_updaterThread = nullptr;
    }
}

void ThreadManager::forwardCheckingResult(QString checkingResult, QString url)
{
    emit checkingResultSignal(checkingResult, url);
}
