#pragma once

#include "device/MidiPorts.h"

#include <memory>
#include <string>
#include <vector>

class RtMidi;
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
    // Closes the ports and lets go of the library objects; every later operation fails.
    void release();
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

    // The number that the port seen under `index` (`seen` holds the names as the caller saw them) has
    // in `current`, the names as they are now.
    static unsigned currentIndex(const std::vector<std::string> &current,
                                 const std::vector<std::string> &seen, unsigned index);

private:
    void create(int api);
    void ensureAvailable() const;
    // Throws the error the library reported during the last call, if any.
    void throwReportedError();
    // The name of port `index`, remembered as what the caller saw under that number.
    std::string portName(RtMidi &api, std::vector<std::string> &seen, unsigned index);
    // The number that the port seen under `index` has in the library's list now.
    static unsigned currentIndex(RtMidi &api, const std::vector<std::string> &seen, unsigned index);

    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
    QString m_unavailableText;
    std::vector<std::string> m_inputNames;
    std::vector<std::string> m_outputNames;
    // Set by the library's error callback, which the library calls in place of throwing.
    std::string m_reportedError;
};
