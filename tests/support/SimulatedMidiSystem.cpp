/*
 * Keeps the lists of simulated input and output ports, a count of open ports and a number of
 * openings still to fail, all under one mutex. SimulatedPorts objects hold a pointer to this
 * system and ask it again on each operation, so a change to the lists shows up in them at once.
 * Where a pedal's state is needed, the pedal's lock is taken inside the system's; code that holds
 * a pedal's lock must therefore not call in here, or the two could deadlock.
 */
#include "SimulatedMidiSystem.h"

#include "SimulatedPedal.h"
#include "SimulatedPorts.h"

#include <QMutexLocker>

namespace {
// Leaves out pedals that are disconnected but still plugged in. The ports after them move up: with
// A, B and C listed and B disconnected, C has index 1.
QVector<SimulatedMidiSystem::Port> listed(const QVector<SimulatedMidiSystem::Port> &ports)
{
    QVector<SimulatedMidiSystem::Port> result;
    for (const SimulatedMidiSystem::Port &port : ports) {
        if (!port.pedal || !port.pedal->isDisconnected())
            result.append(port);
    }
    return result;
}
} // namespace

SimulatedMidiSystem::SimulatedMidiSystem(VirtualClock *clock) : m_clock(clock) {}

void SimulatedMidiSystem::plug(SimulatedPedal *pedal)
{
    QMutexLocker lock(&m_mutex);
    m_inputs.append({pedal->portName(), pedal});
    m_outputs.append({pedal->portName(), pedal});
}

void SimulatedMidiSystem::unplug(SimulatedPedal *pedal)
{
    QMutexLocker lock(&m_mutex);
    const auto isPedal = [pedal](const Port &port) { return port.pedal == pedal; };
    m_inputs.erase(std::remove_if(m_inputs.begin(), m_inputs.end(), isPedal), m_inputs.end());
    m_outputs.erase(std::remove_if(m_outputs.begin(), m_outputs.end(), isPedal), m_outputs.end());
}

void SimulatedMidiSystem::addInputPort(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_inputs.append({name, nullptr});
}

void SimulatedMidiSystem::addOutputPort(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_outputs.append({name, nullptr});
}

std::unique_ptr<MidiPorts> SimulatedMidiSystem::createPorts()
{
    return std::make_unique<SimulatedPorts>(this, QString());
}

std::unique_ptr<MidiPorts> SimulatedMidiSystem::createUnavailablePorts(const QString &text)
{
    return std::make_unique<SimulatedPorts>(this, text);
}

// Replaces what is left of an earlier number instead of adding to it; 0 cancels the failures.
void SimulatedMidiSystem::failNextOpens(int count)
{
    QMutexLocker lock(&m_mutex);
    m_openFailures = count;
}

int SimulatedMidiSystem::openPortCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_openPorts;
}

QVector<SimulatedMidiSystem::Port> SimulatedMidiSystem::inputs() const
{
    QMutexLocker lock(&m_mutex);
    return listed(m_inputs);
}

QVector<SimulatedMidiSystem::Port> SimulatedMidiSystem::outputs() const
{
    QMutexLocker lock(&m_mutex);
    return listed(m_outputs);
}

bool SimulatedMidiSystem::isPlugged(const SimulatedPedal *pedal) const
{
    QMutexLocker lock(&m_mutex);
    // Searching the inputs is enough, since plug() and unplug() change both lists together. The
    // pedal is followed only after its pointer is found, so one kept after unplug() is merely
    // compared.
    for (const Port &port : m_inputs) {
        if (port.pedal == pedal)
            return !pedal->isDisconnected();
    }
    return false;
}

bool SimulatedMidiSystem::takeOpenFailure()
{
    QMutexLocker lock(&m_mutex);
    if (m_openFailures <= 0)
        return false;
    --m_openFailures;
    return true;
}

void SimulatedMidiSystem::countOpen(int delta)
{
    QMutexLocker lock(&m_mutex);
    m_openPorts += delta;
}
