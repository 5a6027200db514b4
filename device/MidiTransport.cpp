/*
 * Opens and closes the MIDI ports, sends requests and picks out the replies that belong to them.
 * sendMessage empties the input queue and notes in m_replySender whom a system exclusive request
 * addresses; waitForMessage then polls the queue and uses that note to skip strays. The accepted
 * reply stays in m_inMessage until the next wait. Exceptions from the ports become result texts,
 * false or an empty message, except in portNames, which lets them through.
 */
#include "device/Midi.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "device/Device.h"
#include "device/MidiClock.h"
#include "device/MidiPorts.h"

// The transport: the ports, sending a request and waiting for its reply.

namespace {
const QString inputPortName = QStringLiteral("RtMidi Input");
const QString outputPortName = QStringLiteral("RtMidi Output");
const QString pedalPortPrefix = QStringLiteral("ZOOM");

constexpr unsigned char sysexStart = 0xF0;
constexpr unsigned char universalNonRealTime = 0x7E;
constexpr unsigned char universalRealTime = 0x7F;
// Clock, start, continue, stop, active sensing and reset: single bytes that may come at any time.
constexpr unsigned char firstRealTimeByte = 0xF8;
// A reply names its sender in its first bytes: F0 7E device for a universal message, F0 maker 00 model
// for the pedal's own.
constexpr std::size_t universalDeviceByte = 2;
constexpr std::size_t vendorDeviceByte = 3;
} // namespace

void Midi::log(const QString &text) const
{
    Logger::instance()->write(text, true);
}

QString Midi::resetPorts()
{
    closePorts();
    try {
        m_ports->acceptAllMessageTypes();
    } catch (const MidiPorts::Error &error) {
        return error.text();
    }
    return resultOk;
}

// A name's position in the list is the port number that openPorts expects, so the list must not be
// sorted or filtered before pairing.
QStringList Midi::portNames(bool inputs)
{
    QStringList names;
    const unsigned count = inputs ? m_ports->inputPortCount() : m_ports->outputPortCount();
    for (unsigned i = 0; i < count; ++i)
        names.append(inputs ? m_ports->inputPortName(i) : m_ports->outputPortName(i));
    return names;
}

// Pairs pedal ports by order, not by equal names. Inputs "ZOOM A", "Other", "ZOOM B" and outputs
// "X", "ZOOM A", "ZOOM B" give (0, 1) and (2, 2). An input with no pedal output left gets no pair.
QVector<Midi::PortPair> Midi::pairPorts(const QStringList &inputNames, const QStringList &outputNames)
{
    QVector<PortPair> pairs;
    int start = 0;
    for (int in = 0; in < inputNames.size(); ++in) {
        if (!inputNames.at(in).startsWith(pedalPortPrefix) || start >= outputNames.size())
            continue;
        for (int out = start; out < outputNames.size(); ++out) {
            if (outputNames.at(out).startsWith(pedalPortPrefix)) {
                pairs.append({unsigned(in), unsigned(out)});
                // Moving past the used output keeps two inputs from sharing it.
                start = out + 1;
                break;
            }
        }
    }
    return pairs;
}

bool Midi::openPorts(unsigned inputIndex, unsigned outputIndex)
{
    for (int attempt = 1; attempt <= openAttempts; ++attempt) {
        try {
            m_ports->openInput(inputIndex, inputPortName);
            m_ports->openOutput(outputIndex, outputPortName);
            return true;
        } catch (const MidiPorts::Error &error) {
            log(QStringLiteral("Open midi port error: ") + error.text());
            // A half-open pair would make the next attempt a no-op on the port already open.
            closePorts();
            // No pause follows the last attempt, since nothing is tried after it.
            if (attempt < openAttempts)
                m_clock->sleep(openRetryPauseMs);
        }
    }
    return false;
}

// Unlike closePorts, this reports a failure to the caller and does not ask first whether the ports
// are open.
QString Midi::closeDevice()
{
    try {
        m_ports->closeInput();
        m_ports->closeOutput();
    } catch (const MidiPorts::Error &error) {
        log(QStringLiteral("midi error - ") + error.text());
        return error.text();
    }
    return resultOk;
}

void Midi::closePorts()
{
    try {
        if (m_ports->isInputOpen())
            m_ports->closeInput();
        if (m_ports->isOutputOpen())
            m_ports->closeOutput();
    } catch (const MidiPorts::Error &) {
        // Closing is best effort; the destructor of the ports releases the rest.
    }
}

// A null or empty message counts as sent and leaves the queue alone.
QString Midi::sendMessage(const Message *message)
{
    if (!message || message->empty())
        return resultOk;
    // Must come before sending: a late answer to an earlier request could otherwise be taken for
    // the reply to this one.
    dropQueuedMessages();
    // F0 7E 05 notes device 05 from byte 2, F0 11 00 22 notes device 22 from byte 3. Other
    // messages, such as a program change, leave the earlier note in place.
    if (message->front() == sysexStart && message->size() > 1) {
        const unsigned char maker = message->at(1);
        const bool universal = maker == universalNonRealTime || maker == universalRealTime;
        const std::size_t deviceByte = universal ? universalDeviceByte : vendorDeviceByte;
        m_replySender.known = message->size() > deviceByte;
        m_replySender.maker = maker;
        m_replySender.deviceByte = deviceByte;
        m_replySender.device = m_replySender.known ? message->at(deviceByte) : 0;
    }
    try {
        m_ports->send(*message);
    } catch (const MidiPorts::Error &error) {
        return error.text();
    }
    return resultOk;
}

void Midi::dropQueuedMessages()
{
    if (!m_ports->unavailableText().isEmpty())
        return;
    Message stale;
    while (takeQueuedMessage(stale))
        log(QStringLiteral("stale message dropped before a request: ") + messageToText(stale));
}

// A read error counts as an empty queue, which ends the loops that call this until nothing is
// left.
bool Midi::takeQueuedMessage(Message &message)
{
    try {
        m_ports->takeMessage(message);
    } catch (const MidiPorts::Error &) {
        message.clear();
    }
    return !message.empty();
}

// Decides whether a message cannot be the awaited reply. Anything but system exclusive below the
// real-time range passes, because saveCurrentPatch waits for a program change.
bool Midi::isStray(const Message &message) const
{
    if (message.empty())
        return false;
    if (message.front() >= firstRealTimeByte)
        return true;
    if (message.front() != sysexStart || !m_replySender.known)
        return false;
    // Only the bytes the message has are compared: a cut reply of this pedal is still its reply.
    const ReplySender &sender = m_replySender;
    // After a request F0 7E 05, a message F0 7E 06 is stray, while a bare F0 7E is accepted.
    return (message.size() > 1 && message[1] != sender.maker) ||
           (message.size() > sender.deviceByte && message[sender.deviceByte] != sender.device);
}

// Sleeps before each look, so it gives up after about pollCount times pollIntervalMs. False leaves
// m_inMessage empty.
bool Midi::waitForMessage()
{
    m_inMessage.clear();
    if (!m_ports->unavailableText().isEmpty())
        return false;
    for (int poll = 0; poll < pollCount; ++poll) {
        m_clock->sleep(pollIntervalMs);
        // Messages that answer nothing are passed over within the same poll.
        while (takeQueuedMessage(m_inMessage)) {
            if (!isStray(m_inMessage))
                return true;
            log(QStringLiteral("stray message skipped while waiting for a reply: ") +
                messageToText(m_inMessage));
        }
    }
    m_inMessage.clear();
    return false;
}

// `error` is filled, and logged, only when there is no record; callers return it as their result.
std::optional<quint8> Midi::currentDeviceId(QString &error) const
{
    if (const Device *device = DeviceManager::instance()->currentDevice())
        return device->id();
    const int number = int(AppGlobalVariables::instance()->currentDeviceIndex());
    error = tr("No device record for model number %1").arg(number);
    log(error);
    return std::nullopt;
}

// Works on a copy, so the shared template stays unchanged; one too short to hold the model byte is
// returned as it is.
Midi::Message Midi::addressed(const Message &templ, quint8 id)
{
    Message message = templ;
    if (message.size() > std::size_t(DeviceDefs::modelIdByte))
        message[DeviceDefs::modelIdByte] = id;
    return message;
}

QString Midi::sendRequest(const Message &request)
{
    m_outMessage = request;
    return sendMessage(&m_outMessage);
}

// The pause gives the pedal extra time before polling starts. On true, the caller finds the reply
// in m_inMessage and must still check what it says.
bool Midi::exchange(const Message &request, int pauseMs)
{
    sendRequest(request);
    m_clock->sleep(pauseMs);
    return waitForMessage();
}
