#pragma once

#include "device/DeviceManager.h"
#include "device/MidiPorts.h"

#include <QMutex>
#include <QObject>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class Midi;
class MidiClock;
class QTimer;

// Notices pedals being plugged in and removed: in its own thread it counts the connected pedals of
// each model every 1.5 s through its own Midi and reports the models whose count rose, or fell to zero.
// Its ports (and so its MIDI client) are made when it first starts, in the thread it lives in: a MIDI
// server slow to take a new client holds up the search, never the thread that created it.
class DeviceSearch : public QObject
{
    Q_OBJECT

public:
    using PortFactory = std::function<std::unique_ptr<MidiPorts>()>;

    static constexpr int pollIntervalMs = 1500;

    // A search over the MIDI library's ports and the real clock.
    explicit DeviceSearch(QObject *parent = nullptr);
    // A search whose ports `createPorts` makes at the first start, on another clock (the clock must
    // outlive the search; null is the real clock).
    DeviceSearch(PortFactory createPorts, MidiClock *clock, QObject *parent = nullptr);
    // A search over ports made already: it can poll at once.
    DeviceSearch(std::unique_ptr<MidiPorts> ports, MidiClock *clock, QObject *parent = nullptr);
    ~DeviceSearch() override;

    // One poll: counts the pedals and reports the changes. The timer calls it; tests may call it directly
    // in the thread the search lives in (the first call makes the ports when start() has not).
    void poll();

    // From any thread: no poll runs once this returns. A poll under way is waited for; the making of the
    // ports is not, since it touches no pedal. The next start() polls again; stop() (queued after it, in
    // the search's thread) stops the timer and undoes a start queued before.
    void halt();

signals:
    void deviceConnected(DeviceManager::DeviceNumber deviceNumber);
    void deviceDisconected(DeviceManager::DeviceNumber deviceNumber);

public slots:
    void start();
    void stop();

private:
    // Makes the ports, in the calling thread, unless they exist.
    void makeMidi();

    PortFactory m_createPorts;
    MidiClock *m_clock = nullptr;
    Midi *m_midi = nullptr;
    QTimer *m_timer = nullptr;
    QVector<int> m_previousCounts;
    QVector<int> m_currentCounts;
    bool m_unavailableLogged = false;
    QMutex m_pollMutex;
    std::atomic_bool m_halted{false};
};
