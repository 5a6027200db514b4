/*
 * Carries MIDI messages between one Midi object and the simulated pedals, with no queue of its
 * own: sending calls the pedal's receive() directly, and taking a message polls the pedal's
 * replies, both at the time of the system's clock. Opening a port remembers the pedal behind it,
 * and each transfer first asks the system whether that pedal is still plugged in. The system must
 * outlive this object, whose destructor still reports to it.
 */
#include "SimulatedPorts.h"

#include "SimulatedMidiSystem.h"
#include "SimulatedPedal.h"
#include "VirtualClock.h"

SimulatedPorts::SimulatedPorts(SimulatedMidiSystem *system, const QString &unavailableText)
    : m_system(system), m_unavailableText(unavailableText)
{
}

SimulatedPorts::~SimulatedPorts()
{
    // Ports left open are counted back here, so openPortCount() does not keep them. The pedals are
    // not touched.
    if (m_inputOpen)
        m_system->countOpen(-1);
    if (m_outputOpen)
        m_system->countOpen(-1);
}

void SimulatedPorts::ensureAvailable() const
{
    if (!m_unavailableText.isEmpty())
        throw Error(m_unavailableText);
}

unsigned SimulatedPorts::inputPortCount()
{
    ensureAvailable();
    return unsigned(m_system->inputs().size());
}

unsigned SimulatedPorts::outputPortCount()
{
    ensureAvailable();
    return unsigned(m_system->outputs().size());
}

QString SimulatedPorts::inputPortName(unsigned index)
{
    ensureAvailable();
    const auto ports = m_system->inputs();
    // The list is fetched anew on each call, so an index can mean another port, or none and an
    // empty name, once a pedal has gone.
    return index < unsigned(ports.size()) ? ports.at(int(index)).name : QString();
}

QString SimulatedPorts::outputPortName(unsigned index)
{
    ensureAvailable();
    const auto ports = m_system->outputs();
    return index < unsigned(ports.size()) ? ports.at(int(index)).name : QString();
}

void SimulatedPorts::openInput(unsigned index, const QString &)
{
    // Replies queued before the opening are dropped, so the input starts empty. A repeated open
    // returns false and leaves the waiting replies alone.
    if (open(m_system->inputs(), index, m_inputOpen, m_inputPedal) && m_inputPedal)
        m_inputPedal->dropPendingReplies();
}

void SimulatedPorts::openOutput(unsigned index, const QString &)
{
    open(m_system->outputs(), index, m_outputOpen, m_outputPedal);
}

bool SimulatedPorts::open(const QVector<SimulatedMidiSystem::Port> &ports, unsigned index, bool &isOpen,
                          SimulatedPedal *&pedal)
{
    ensureAvailable();
    // Tested before the check for an open port, so a repeated open also uses up one of the
    // failures set by failNextOpens().
    if (m_system->takeOpenFailure())
        throw Error(QStringLiteral("simulated: error opening port %1").arg(index));
    // As the library does: a second open on a connected object changes nothing.
    if (isOpen)
        return false;
    if (index >= unsigned(ports.size()))
        throw Error(QStringLiteral("simulated: invalid port number %1").arg(index));
    // State changes only after the last throw, so a failed opening leaves the side closed and the
    // count as it was. The pedal is null for a port that has only a name: it opens, but nothing
    // sent to it arrives.
    pedal = ports.at(int(index)).pedal;
    isOpen = true;
    m_system->countOpen(1);
    return true;
}

void SimulatedPorts::closeInput()
{
    ensureAvailable();
    if (!m_inputOpen)
        return;
    // What the pedal sends from now on is lost; the next opening drops it. The pedal is not touched
    // here: a test may already have destroyed it.
    m_inputPedal = nullptr;
    m_inputOpen = false;
    m_system->countOpen(-1);
}

void SimulatedPorts::closeOutput()
{
    ensureAvailable();
    if (!m_outputOpen)
        return;
    m_outputPedal = nullptr;
    m_outputOpen = false;
    m_system->countOpen(-1);
}

void SimulatedPorts::acceptAllMessageTypes()
{
    // No filter exists to switch off: takeMessage() passes on active-sensing bytes whether or not
    // this was called.
    ensureAvailable();
}

void SimulatedPorts::send(const DeviceDefs::MidiMessage &message)
{
    ensureAvailable();
    // isPlugged() must come before the call on the pedal, as the remembered pointer may be to one
    // that was unplugged. To such a pedal the message is lost without an error.
    if (m_outputOpen && m_outputPedal && m_system->isPlugged(m_outputPedal))
        m_outputPedal->receive(message, m_system->clock()->now());
}

void SimulatedPorts::takeMessage(DeviceDefs::MidiMessage &message)
{
    ensureAvailable();
    // Cleared first, so an empty message tells the caller that nothing was due or that the port is
    // closed or dead.
    message.clear();
    if (m_inputOpen && m_inputPedal && m_system->isPlugged(m_inputPedal))
        m_inputPedal->takeReply(m_system->clock()->now(), message);
}
