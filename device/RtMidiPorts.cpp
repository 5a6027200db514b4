#include "device/RtMidiPorts.h"

#include <rtmidi/RtMidi.h>

#include <vector>

namespace {
const char *const inputClientName = "RtMidi Input Client";
const char *const outputClientName = "RtMidi Output Client";
constexpr unsigned inputQueueLimit = 100;

// The library reports through this callback instead of throwing once it is set. Warnings (a JACK server
// that is not running yet, an index out of range) stay quiet; errors are kept for the caller to throw.
void recordError(RtMidiError::Type type, const std::string &text, void *userData)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        return;
    auto *reported = static_cast<std::string *>(userData);
    if (reported->empty())
        *reported = text;
}

QString errorText(const RtMidiError &error)
{
    return QString::fromStdString(error.getMessage());
}
} // namespace

RtMidiPorts::RtMidiPorts()
{
    try {
        create(RtMidi::UNSPECIFIED);
        return;
    } catch (const RtMidiError &error) {
        m_unavailableText = errorText(error);
    }
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    for (const RtMidi::Api api : apis) {
        try {
            create(api);
            m_unavailableText.clear();
            return;
        } catch (const RtMidiError &) {
            // The text of the default back end's failure is the one reported when none works.
        }
    }
}

RtMidiPorts::~RtMidiPorts()
{
    // Ports are closed before the library objects go: the JACK back end races otherwise.
    if (m_in && m_in->isPortOpen())
        m_in->closePort();
    if (m_out && m_out->isPortOpen())
        m_out->closePort();
    m_in.reset();
    m_out.reset();
}

void RtMidiPorts::create(int api)
{
    m_in.reset();
    m_out.reset();
    try {
        m_in = std::make_unique<RtMidiIn>(RtMidi::Api(api), inputClientName, inputQueueLimit);
        m_out = std::make_unique<RtMidiOut>(RtMidi::Api(api), outputClientName);
    } catch (...) {
        m_in.reset();
        m_out.reset();
        throw;
    }
    m_in->setErrorCallback(&recordError, &m_reportedError);
    m_out->setErrorCallback(&recordError, &m_reportedError);
}

QString RtMidiPorts::apiName() const
{
    return m_in ? QString::fromStdString(RtMidi::getApiName(m_in->getCurrentApi())) : QString();
}

void RtMidiPorts::ensureAvailable() const
{
    if (!m_in || !m_out)
        throw Error(m_unavailableText);
}

void RtMidiPorts::throwReportedError()
{
    if (m_reportedError.empty())
        return;
    const QString text = QString::fromStdString(m_reportedError);
    m_reportedError.clear();
    throw Error(text);
}

unsigned RtMidiPorts::inputPortCount()
{
    ensureAvailable();
    const unsigned count = m_in->getPortCount();
    throwReportedError();
    return count;
}

unsigned RtMidiPorts::outputPortCount()
{
    ensureAvailable();
    const unsigned count = m_out->getPortCount();
    throwReportedError();
    return count;
}

QString RtMidiPorts::inputPortName(unsigned index)
{
    ensureAvailable();
    const std::string name = m_in->getPortName(index);
    throwReportedError();
    return QString::fromStdString(name);
}

QString RtMidiPorts::outputPortName(unsigned index)
{
    ensureAvailable();
    const std::string name = m_out->getPortName(index);
    throwReportedError();
    return QString::fromStdString(name);
}

void RtMidiPorts::openInput(unsigned index, const QString &name)
{
    ensureAvailable();
    m_in->openPort(index, name.toStdString());
    throwReportedError();
}

void RtMidiPorts::openOutput(unsigned index, const QString &name)
{
    ensureAvailable();
    m_out->openPort(index, name.toStdString());
    throwReportedError();
}

void RtMidiPorts::closeInput()
{
    ensureAvailable();
    m_in->closePort();
    throwReportedError();
}

void RtMidiPorts::closeOutput()
{
    ensureAvailable();
    m_out->closePort();
    throwReportedError();
}

bool RtMidiPorts::isInputOpen() const
{
    return m_in && m_in->isPortOpen();
}

bool RtMidiPorts::isOutputOpen() const
{
    return m_out && m_out->isPortOpen();
}

void RtMidiPorts::acceptAllMessageTypes()
{
    ensureAvailable();
    m_in->ignoreTypes(false, false, false);
    throwReportedError();
}

void RtMidiPorts::send(const DeviceDefs::MidiMessage &message)
{
    ensureAvailable();
    m_out->sendMessage(&message);
    throwReportedError();
}

void RtMidiPorts::takeMessage(DeviceDefs::MidiMessage &message)
{
    ensureAvailable();
    m_in->getMessage(&message);
    throwReportedError();
}
