#include "jobs/ThreadManager.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "device/DeviceManager.h"
#include "device/DeviceSearch.h"
#include "jobs/EffectsReader.h"

#include <QMetaType>
#include <QThread>

ThreadManager *ThreadManager::instance()
{
    static ThreadManager *manager = new ThreadManager();
    return manager;
}

ThreadManager::ThreadManager(QObject *parent) : QObject(parent), m_deviceManager(DeviceManager::instance())
{
    // Installed marks describe the pedal that was read; any change of pedal, model or mode voids them.
    AppGlobalVariables *app = AppGlobalVariables::instance();
    const auto forget = [this] { setInstalledEffectsRead(false); };
    // Only an unplugging voids them: a pedal that connects has nothing read yet, and the user interface's
    // handlers of this signal run before this connection, so they may already have read it.
    connect(app, &AppGlobalVariables::isDeviceConnectedChanged, this, [this, app] {
        if (!app->isDeviceConnected())
            setInstalledEffectsRead(false);
    });
    connect(app, &AppGlobalVariables::currentDeviceIndexChanged, this, forget);
    connect(app, &AppGlobalVariables::isNormalModeChanged, this, forget);
    // Queued: a job's end is taken up once its caller has had the result.
    connect(this, &ThreadManager::isJobRunningChanged, this, &ThreadManager::continueEndingJobsForQuit,
            Qt::QueuedConnection);
}

// The threads and workers outlive the job runner; nothing is released here.
ThreadManager::~ThreadManager() = default;

QString ThreadManager::busyText()
{
    return tr("Device is busy");
}

QString ThreadManager::fsWritingInProgressText()
{
    return tr("FS writing already in progress");
}

QString ThreadManager::preparationText()
{
    return tr("Preparation");
}

QString ThreadManager::notAvailableText()
{
    return tr("This operation is not available in this version");
}

QString ThreadManager::claimPedal(const QString &holder)
{
    if (m_endingForQuit) {
        Logger::instance()->write(QStringLiteral("Refused ") + holder +
                                  QStringLiteral(": the program is quitting"));
        return busyText();
    }
    if (!m_pedalHolder.isEmpty()) {
        Logger::instance()->write(QStringLiteral("Refused ") + holder +
                                  QStringLiteral(": the device is busy with ") + m_pedalHolder);
        return busyText();
    }
    m_pedalHolder = holder;
    emit isJobRunningChanged();
    return QString();
}

void ThreadManager::releasePedal()
{
    if (m_pedalHolder.isEmpty())
        return;
    m_pedalHolder.clear();
    emit isJobRunningChanged();
}

int ThreadManager::watchdogInterval(int intervalMs) const
{
    return m_watchdogOverrideMs > 0 ? m_watchdogOverrideMs : intervalMs;
}

void ThreadManager::setInstalledEffectsRead(bool read)
{
    m_installedEffectsRead = read;
}

// --- quitting without the user ---------------------------------------------------------------------------

void ThreadManager::endJobsForQuit()
{
    if (m_endingForQuit.exchange(true))
        return;
    Logger::instance()->write(
        QStringLiteral("Ending device jobs for quit; the device is ") +
        (m_pedalHolder.isEmpty() ? QStringLiteral("free") : QStringLiteral("busy with ") + m_pedalHolder));
    // Only a read stops early: it stops between two pedal commands and puts back what it changed. A write or
    // a flash cut short would leave the pedal worse than it found it.
    if (m_reader && m_run)
        m_run->requestAbort();
    QMetaObject::invokeMethod(this, &ThreadManager::continueEndingJobsForQuit, Qt::QueuedConnection);
}

void ThreadManager::continueEndingJobsForQuit()
{
    // The close below waits in a local event loop, where this runs again for the close's own answer.
    if (!m_endingForQuit || m_closingConsoleForQuit)
        return;
    // An idle console is closed; one that answers a request is closed once it has answered.
    if (m_experimental && m_consoleSent == m_consoleAnswered) {
        m_closingConsoleForQuit = true;
        closeConsole();
        m_closingConsoleForQuit = false;
    }
    if (!m_pedalHolder.isEmpty())
        return;
    m_endingForQuit = false;
    Logger::instance()->write(QStringLiteral("Device jobs ended for quit"));
    emit jobsEndedForQuit();
}

// --- device search --------------------------------------------------------------------------------------

void ThreadManager::startDeviceSearch()
{
    // A search started now (the user interface asks for one as a job ends) would make its ports beside the
    // quit, which would then wait for them.
    if (m_endingForQuit) {
        Logger::instance()->write(QStringLiteral("Refused device search: the program is quitting"));
        return;
    }
    if (!m_deviceSearchThread)
        m_deviceSearchThread = new QThread();
    if (!m_deviceSearch) {
        qRegisterMetaType<DeviceManager::DeviceNumber>("DeviceManager::DeviceNumber");
        // The search makes its ports when it starts, in its own thread: nothing here touches MIDI.
        m_deviceSearch = m_pedalAccess.createPorts
                             ? new DeviceSearch(m_pedalAccess.createPorts, m_pedalAccess.clock)
                             : new DeviceSearch();
        connect(this, &ThreadManager::startDeviceSearchThreadSignal, m_deviceSearch, &DeviceSearch::start);
        connect(this, &ThreadManager::stopDeviceSearchThreadSignal, m_deviceSearch, &DeviceSearch::stop);
        connect(m_deviceSearch, &DeviceSearch::deviceConnected, m_deviceManager,
                &DeviceManager::deviceConnected, Qt::QueuedConnection);
        connect(m_deviceSearch, &DeviceSearch::deviceDisconected, m_deviceManager,
                &DeviceManager::deviceDisconnected, Qt::QueuedConnection);
        m_deviceSearch->moveToThread(m_deviceSearchThread);
    }
    m_deviceSearchThread->start(QThread::InheritPriority);
    m_deviceSearchRunning = true;
    emit startDeviceSearchThreadSignal();
}

void ThreadManager::stopDeviceSearch()
{
    if (!m_deviceSearch || !m_deviceSearchRunning)
        return;
    m_deviceSearchRunning = false;
    // Waits for a poll under way, which may hold a pedal's ports, but not for the search's thread: it
    // may still be making its ports while the MIDI server is slow. Its timer stops there in turn.
    m_deviceSearch->halt();
    emit stopDeviceSearchThreadSignal();
}

void ThreadManager::endDeviceSearch()
{
    stopDeviceSearch();
    if (!m_deviceSearchThread)
        return;
    m_deviceSearchThread->quit();
    m_deviceSearchThread->wait();
}

// --- reading the installed effects ----------------------------------------------------------------------

QString ThreadManager::readInstalledEffects()
{
    const bool secondGeneration = AppGlobalVariables::instance()->currentEffectGeneration() == 2;
    const int intervalMs = watchdogInterval(secondGeneration ? readGen2IntervalMs : readGen1IntervalMs);
    bool refused = true;
    const QString result = runDeviceJob<EffectsReader>(
        QStringLiteral("reading installed effects"), m_readerThread, m_reader, intervalMs,
        [this, &refused] {
            refused = false;
            return new EffectsReader(m_pedalAccess);
        },
        [this, intervalMs](JobRun &run) {
            connect(this, &ThreadManager::readEffectsSignal, m_reader, &EffectsReader::readInstalledEffects);
            connect(m_reader, &EffectsReader::readInstalledEffectsProgress, this,
                    &ThreadManager::readProgressSignal, Qt::DirectConnection);
            run.restartOn(m_reader, &EffectsReader::readInstalledEffectsProgress);
            run.endOn(m_reader, &EffectsReader::readInstalledEffectsEnded);
            run.setStage(preparationText());
            run.setTimeoutHandler([intervalMs](const QString &stage) {
                Logger::instance()->write(QStringLiteral("Installed effects reading timeout after ") +
                                          QString::number(intervalMs / 1000) +
                                          QStringLiteral(" seconds without progress; stage: ") + stage);
            });
        },
        [this] { emit readEffectsSignal(); });
    if (!refused)
        setInstalledEffectsRead(result == QLatin1String("ok"));
    return result;
}
