#pragma once

#include "SimulatedMidiSystem.h"
#include "device/MidiPorts.h"

class SimulatedPedal;

// One Midi object's ports on the simulated MIDI system: what it sends reaches the pedal behind the open
// output port, and its input queue holds what the pedal behind the open input port has sent since the
// port was opened.
class SimulatedPorts : public MidiPorts
{
public:
    // A non-empty `unavailableText` makes every operation fail with it, as when the library is missing.
    SimulatedPorts(SimulatedMidiSystem *system, const QString &unavailableText);
    ~SimulatedPorts() override;

    QString unavailableText() const override { return m_unavailableText; }
    unsigned inputPortCount() override;
    unsigned outputPortCount() override;
    QString inputPortName(unsigned index) override;
    QString outputPortName(unsigned index) override;
    void openInput(unsigned index, const QString &name) override;
    void openOutput(unsigned index, const QString &name) override;
    void closeInput() override;
    void closeOutput() override;
    bool isInputOpen() const override { return m_inputOpen; }
    bool isOutputOpen() const override { return m_outputOpen; }
    void acceptAllMessageTypes() override;
    void send(const DeviceDefs::MidiMessage &message) override;
    void takeMessage(DeviceDefs::MidiMessage &message) override;

private:
    void ensureAvailable() const;
    // Opens one side; false when it was open already.
    bool open(const QVector<SimulatedMidiSystem::Port> &ports, unsigned index, bool &isOpen,
              SimulatedPedal *&pedal);

    SimulatedMidiSystem *m_system;
    QString m_unavailableText;
    bool m_inputOpen = false;
    bool m_outputOpen = false;
    SimulatedPedal *m_inputPedal = nullptr;
    SimulatedPedal *m_outputPedal = nullptr;
};
