/*
 * Turns repeated counts of connected pedals into connect and disconnect signals. start() creates
 * the Midi object and the timer in the search's own thread, and each timeout runs poll(), which
 * compares the fresh counts with those of the previous poll, model by model. An atomic flag and a
 * mutex let another thread shut polling off through halt().
 */
#include "device/DeviceSearch.h"

#include "app/Logger.h"
#include "device/Midi.h"
#include "device/RtMidiPorts.h"

#include <QMutexLocker>
#include <QTimer>

DeviceSearch::DeviceSearch(QObject *parent)
    : DeviceSearch([] { return std::unique_ptr<MidiPorts>(std::make_unique<RtMidiPorts>()); }, nullptr,
                   parent)
{
}

// Both vectors have one slot per model, indexed by device number. They start at zero, so a pedal
// already plugged in at the first poll is reported as connected.
DeviceSearch::DeviceSearch(PortFactory createPorts, MidiClock *clock, QObject *parent)
    : QObject(parent), m_createPorts(std::move(createPorts)), m_clock(clock),
      m_previousCounts(DeviceManager::DeviceCount, 0), m_currentCounts(DeviceManager::DeviceCount, 0)
{
}

DeviceSearch::DeviceSearch(std::unique_ptr<MidiPorts> ports, MidiClock *clock, QObject *parent)
    : DeviceSearch(PortFactory(), clock, parent)
{
    // The delegated constructor received an empty factory, which would throw if called; setting
    // m_midi here keeps makeMidi() from calling it.
    m_midi = new Midi(std::move(ports), clock, this);
}

DeviceSearch::~DeviceSearch()
{
    // The timer has no parent to delete it, unlike m_midi, which is a child of this object.
    delete m_timer;
}

void DeviceSearch::start()
{
    Logger *logger = Logger::instance();
    logger->write(Logger::sectionLine(), false);
    logger->write(QStringLiteral("DeviceSearch::start"), true);
    logger->write(Logger::sectionLine(), false);
    m_halted = false;
    makeMidi();
    if (!m_timer) {
        // Without a parent, created here: the timer belongs to the search thread.
        m_timer = new QTimer();
        m_timer->setInterval(pollIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &DeviceSearch::poll);
        // Done only when the timer is created: after a stop and restart the old counts remain, so
        // a pedal that stayed connected is not announced twice.
        m_previousCounts.fill(0);
        m_currentCounts.fill(0);
    }
    m_timer->start();
}

void DeviceSearch::stop()
{
    m_halted = true;
    if (m_timer)
        m_timer->stop();
}

void DeviceSearch::halt()
{
    Logger::instance()->write(QStringLiteral("DeviceSearch::stop()"), true);
    // The flag goes up before the lock is requested, so a poll that gets the mutex first sees it
    // and returns. Signals are emitted with this non-recursive mutex held, so a directly connected
    // slot must not call halt().
    m_halted = true;
    QMutexLocker lock(&m_pollMutex);
}

void DeviceSearch::makeMidi()
{
    if (!m_midi)
        m_midi = new Midi(m_createPorts(), m_clock, this);
}

void DeviceSearch::poll()
{
    if (m_halted)
        return;
    // Outside the poll lock, so that halt() never waits for the making of the ports.
    makeMidi();
    QMutexLocker lock(&m_pollMutex);
    // Tested again because halt() may have run while the ports were being made or the lock was
    // awaited.
    if (m_halted)
        return;
    Logger *logger = Logger::instance();
    m_currentCounts.fill(0);
    // Without a MIDI library nothing can be counted; say so once rather than on every poll.
    const QString unavailable = m_midi->unavailableText();
    // In this branch the counts stay zero, so models counted earlier are reported below as
    // disconnected.
    if (!unavailable.isEmpty()) {
        if (!m_unavailableLogged)
            logger->write(QStringLiteral("midi error - ") + unavailable, true);
        m_unavailableLogged = true;
    } else {
        logger->startBuffering();
        logger->write(QStringLiteral("\n ----- search for midi devices"), false);
        m_midi->countConnectedDevices(m_currentCounts);
        logger->flushBuffer(QStringLiteral("midi-device-search"));
    }

    for (int i = 0; i < m_currentCounts.size(); ++i) {
        if (m_currentCounts.at(i) == m_previousCounts.at(i))
            continue;
        const auto number = DeviceManager::DeviceNumber(i);
        // Going from 1 to 2 signals a connection and from 1 to 0 a disconnection; from 2 to 1
        // signals nothing.
        if (m_currentCounts.at(i) > m_previousCounts.at(i)) {
            logger->write(QStringLiteral("signal - device connected"), true);
            emit deviceConnected(number);
        } else if (m_currentCounts.at(i) == 0) {
            logger->write(QStringLiteral("signal - device disconnected"), true);
            emit deviceDisconected(number);
        }
        // Stored even when nothing was signalled, so that after a fall from 2 to 1 a return to 2
        // counts as a rise.
        m_previousCounts[i] = m_currentCounts.at(i);
    }
}
