#pragma once

#include <QObject>

class DeviceManager;
class DeviceSearch;
class QThread;

// Runs the work that talks to a pedal away from the GUI thread. So far: the device search, one
// DeviceSearch living in a thread of its own from the first start for the life of the program.
class ThreadManager : public QObject
{
    Q_OBJECT

public:
    static ThreadManager *instance();
    ~ThreadManager() override;

    // Starts the search thread when it is not running and (re)starts the polling; returns at once.
    Q_INVOKABLE void startDeviceSearch();
    // Returns once the search has stopped and its thread has ended; does nothing when it is not running.
    Q_INVOKABLE void stopDeviceSearch();

    // For tests: the search and its thread, null before the first start.
    DeviceSearch *deviceSearch() const { return m_deviceSearch; }
    QThread *deviceSearchThread() const { return m_deviceSearchThread; }

signals:
    void startDeviceSearchThreadSignal();
    void stopDeviceSearchThreadSignal();

private:
    explicit ThreadManager(QObject *parent = nullptr);

    QThread *m_deviceSearchThread = nullptr;
    DeviceSearch *m_deviceSearch = nullptr;
    DeviceManager *m_deviceManager;
};
