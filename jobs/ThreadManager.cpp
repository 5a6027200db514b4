#include "jobs/ThreadManager.h"

#include "device/DeviceManager.h"
#include "device/DeviceSearch.h"

#include <QMetaType>
#include <QThread>

ThreadManager *ThreadManager::instance()
{
    static ThreadManager *manager = new ThreadManager();
    return manager;
}

ThreadManager::ThreadManager(QObject *parent) : QObject(parent), m_deviceManager(DeviceManager::instance()) {}

// The threads and workers outlive the job runner; nothing is released here.
ThreadManager::~ThreadManager() = default;

void ThreadManager::startDeviceSearch()
{
    if (!m_deviceSearchThread)
        m_deviceSearchThread = new QThread();
    if (!m_deviceSearch) {
        qRegisterMetaType<DeviceManager::DeviceNumber>("DeviceManager::DeviceNumber");
        m_deviceSearch = new DeviceSearch();
        connect(this, &ThreadManager::startDeviceSearchThreadSignal, m_deviceSearch, &DeviceSearch::start);
        connect(this, &ThreadManager::stopDeviceSearchThreadSignal, m_deviceSearch, &DeviceSearch::stop,
                Qt::BlockingQueuedConnection);
        connect(m_deviceSearch, &DeviceSearch::deviceConnected, m_deviceManager,
                &DeviceManager::deviceConnected, Qt::QueuedConnection);
        connect(m_deviceSearch, &DeviceSearch::deviceDisconected, m_deviceManager,
                &DeviceManager::deviceDisconnected, Qt::QueuedConnection);
        m_deviceSearch->moveToThread(m_deviceSearchThread);
    }
    m_deviceSearchThread->start(QThread::InheritPriority);
    emit startDeviceSearchThreadSignal();
}

void ThreadManager::stopDeviceSearch()
{
    if (!m_deviceSearchThread || !m_deviceSearchThread->isRunning())
        return;
    emit stopDeviceSearchThreadSignal();
    m_deviceSearchThread->quit();
    m_deviceSearchThread->wait();
}
