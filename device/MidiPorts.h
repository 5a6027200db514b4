#pragma once

#include "device/DeviceDefs.h"

#include <QString>

#include <stdexcept>

// The MIDI ports as Midi sees them: one input and one output, each opened by its number in the current
// port list. The program's ports wrap the MIDI library; the tests plug in a simulated pedal. Every
// operation may throw MidiPorts::Error with the library's text; Midi turns it into a result.
class MidiPorts
{
public:
    class Error : public std::runtime_error
    {
    public:
        explicit Error(const QString &text) : std::runtime_error(text.toStdString()) {}
        QString text() const { return QString::fromUtf8(what()); }
    };

    virtual ~MidiPorts();

    // The library's text when its objects could not be created; empty when the ports can be used.
    virtual QString unavailableText() const = 0;

    virtual unsigned inputPortCount() = 0;
    virtual unsigned outputPortCount() = 0;
    virtual QString inputPortName(unsigned index) = 0;
    virtual QString outputPortName(unsigned index) = 0;

    // Opens port `index` under our own port name `name`.
    virtual void openInput(unsigned index, const QString &name) = 0;
    virtual void openOutput(unsigned index, const QString &name) = 0;
    virtual void closeInput() = 0;
    virtual void closeOutput() = 0;
    virtual bool isInputOpen() const = 0;
    virtual bool isOutputOpen() const = 0;

    // Lets every message type reach the input queue: system exclusive, timing and active sensing.
    virtual void acceptAllMessageTypes() = 0;
    virtual void send(const DeviceDefs::MidiMessage &message) = 0;
    // Moves the oldest queued input message into `message`, or leaves it empty when none is queued.
    virtual void takeMessage(DeviceDefs::MidiMessage &message) = 0;
};
