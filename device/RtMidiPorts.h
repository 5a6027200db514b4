#pragma once

#include "device/MidiPorts.h"

#include <memory>
#include <string>

class RtMidiIn;
class RtMidiOut;

// The program's MIDI ports: one RtMidi input and one RtMidi output. It takes the library's default back
// end and, when that cannot be created (no ALSA sequencer in a container), each compiled back end in
// turn. When none can be created, every operation throws the library's text.
class RtMidiPorts : public MidiPorts
{
public:
    RtMidiPorts();
    ~RtMidiPorts() override;

    QString unavailableText() const override { return m_unavailableText; }
    // The back end in use, for the log; empty when none could be created.
    QString apiName() const;

    unsigned inputPortCount() override;
    unsigned outputPortCount() override;
    QString inputPortName(unsigned index) override;
    QString outputPortName(unsigned index) override;
    void openInput(unsigned index, const QString &name) override;
    void openOutput(unsigned index, const QString &name) override;
    void closeInput() override;
    void closeOutput() override;
    bool isInputOpen() const override;
    bool isOutputOpen() const override;
    void acceptAllMessageTypes() override;
    void send(const DeviceDefs::MidiMessage &message) override;
    void takeMessage(DeviceDefs::MidiMessage &message) override;

private:
    void create(int api);
    void ensureAvailable() const;
    // Throws the error the library reported during the last call, if any.
    void throwReportedError();

    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
    QString m_unavailableText;
    // Set by the library's error callback, which the library calls in place of throwing.
    std::string m_reportedError;
};
