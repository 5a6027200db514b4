#pragma once

#include <QMutex>
#include <QString>
#include <QVector>

#include <memory>

class MidiPorts;
class SimulatedPedal;
class VirtualClock;

// The machine's MIDI ports as the tests set them up: the port pairs of plugged-in simulated pedals and
// any other named ports, in plugging order. Midi objects reach it through ports made by createPorts(),
// from any thread.
class SimulatedMidiSystem
{
public:
    struct Port
    {
        QString name;
        SimulatedPedal *pedal = nullptr; // null for a port without a pedal behind it
    };

    // The clock must outlive the system and every ports object made by it.
    explicit SimulatedMidiSystem(VirtualClock *clock);

    // Adds the pedal's input and output port at the end of the lists; the caller keeps the pedal.
    void plug(SimulatedPedal *pedal);
    // Removes the pedal's ports; a connection to them goes dead.
    void unplug(SimulatedPedal *pedal);
    void addInputPort(const QString &name);
    void addOutputPort(const QString &name);

    // Ports for one Midi object.
    std::unique_ptr<MidiPorts> createPorts();
    // Ports whose library could not be created: every operation fails with this text.
    std::unique_ptr<MidiPorts> createUnavailablePorts(const QString &text);
    // The next this many port openings fail with a library error.
    void failNextOpens(int count);

    VirtualClock *clock() const { return m_clock; }
    // Ports of every ports object that are open right now.
    int openPortCount() const;

private:
    friend class SimulatedPorts;

    // The ports as listed now: a pedal that was disconnected has none.
    QVector<Port> inputs() const;
    QVector<Port> outputs() const;
    bool isPlugged(const SimulatedPedal *pedal) const;
    bool takeOpenFailure();
    void countOpen(int delta);

    VirtualClock *m_clock;
    mutable QMutex m_mutex;
    QVector<Port> m_inputs;
    QVector<Port> m_outputs;
    int m_openFailures = 0;
    int m_openPorts = 0;
};
