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

QStringList Midi::portNames(bool inputs)
{
    QStringList names;
    const unsigned count = inputs ? m_ports->inputPortCount() : m_ports->outputPortCount();
    for (unsigned i = 0; i < count; ++i)
        names.append(inputs ? m_ports->inputPortName(i) : m_ports->outputPortName(i));
    return names;
}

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
            if (attempt < openAttempts)
                m_clock->sleep(openRetryPauseMs);
        }
    }
    return false;
}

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

QString Midi::sendMessage(const Message *message)
{
    if (!message || message->empty())
        return resultOk;
    try {
        m_ports->send(*message);
    } catch (const MidiPorts::Error &error) {
        return error.text();
    }
    return resultOk;
}

bool Midi::waitForMessage()
{
    m_inMessage.clear();
    if (!m_ports->unavailableText().isEmpty())
        return false;
    for (int poll = 0; poll < pollCount; ++poll) {
        m_clock->sleep(pollIntervalMs);
        try {
            m_ports->takeMessage(m_inMessage);
        } catch (const MidiPorts::Error &) {
            m_inMessage.clear();
        }
        if (!m_inMessage.empty())
            return true;
    }
    return false;
}

std::optional<quint8> Midi::currentDeviceId(QString &error) const
{
    if (const Device *device = DeviceManager::instance()->currentDevice())
        return device->id();
    const int number = int(AppGlobalVariables::instance()->currentDeviceIndex());
    error = tr("No device record for model number %1").arg(number);
    log(error);
    return std::nullopt;
}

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

bool Midi::exchange(const Message &request, int pauseMs)
{
    sendRequest(request);
    m_clock->sleep(pauseMs);
    return waitForMessage();
}
