#pragma once

#include "device/DeviceManager.h"
#include "device/Midi.h"

#include <QObject>
#include <QVector>

#include <memory>

class QTimer;

// Notices pedals being plugged in and removed: in its own thread it counts the connected pedals of
// each model every 1.5 s through its own Midi and reports the models whose count rose, or fell to zero.
class DeviceSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr int pollIntervalMs = 1500;

    explicit DeviceSearch(QObject *parent = nullptr);
    // A search over other ports and another clock (the clock must outlive the search).
    DeviceSearch(std::unique_ptr<MidiPorts> ports, MidiClock *clock, QObject *parent = nullptr);
    ~DeviceSearch() override;

    // One poll: counts the pedals and reports the changes. The timer calls it; tests may call it directly
    // in the thread the search lives in.
    void poll();

signals:
    void deviceConnected(DeviceManager::DeviceNumber deviceNumber);
    void deviceDisconected(DeviceManager::DeviceNumber deviceNumber);

public slots:
    void start();
    void stop();

private:
    Midi m_midi;
    QTimer *m_timer = nullptr;
    QVector<int> m_previousCounts;
    QVector<int> m_currentCounts;
    bool m_unavailableLogged = false;
};
