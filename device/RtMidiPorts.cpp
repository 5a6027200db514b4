#include "device/RtMidiPorts.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {
const char *const inputClientName = "RtMidi Input Client";
const char *const outputClientName = "RtMidi Output Client";
constexpr unsigned inputQueueLimit = 100;
constexpr int jackConnectionDelayMs = 50;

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

// The ports alive when the process ends (the device search keeps its own for the whole run) release
// their library objects then: a JACK client left open stalls the server for seconds.
class LivePorts
{
public:
    ~LivePorts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (RtMidiPorts *ports : m_ports)
            ports->release();
    }
    void add(RtMidiPorts *ports)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ports.insert(ports);
    }
    void remove(RtMidiPorts *ports)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ports.erase(ports);
    }

private:
    std::mutex m_mutex;
    std::set<RtMidiPorts *> m_ports;
};

LivePorts &livePorts()
{
    static LivePorts live;
    return live;
}
} // namespace

RtMidiPorts::RtMidiPorts()
{
    livePorts().add(this);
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
    livePorts().remove(this);
    release();
}

void RtMidiPorts::release()
{
    // Ports are closed before the library objects go: the JACK back end races otherwise.
    if (m_in && m_in->isPortOpen())
        m_in->closePort();
    if (m_out && m_out->isPortOpen())
        m_out->closePort();
    m_in.reset();
    m_out.reset();
    if (m_unavailableText.isEmpty())
        m_unavailableText = QStringLiteral("MIDI ports released");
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
    return QString::fromStdString(portName(*m_in, m_inputNames, index));
}

QString RtMidiPorts::outputPortName(unsigned index)
{
    ensureAvailable();
    return QString::fromStdString(portName(*m_out, m_outputNames, index));
}

std::string RtMidiPorts::portName(RtMidi &api, std::vector<std::string> &seen, unsigned index)
{
    const std::string name = api.getPortName(index);
    throwReportedError();
    if (seen.size() <= index)
        seen.resize(index + 1);
    seen[index] = name;
    return name;
}

unsigned RtMidiPorts::currentIndex(RtMidi &api, const std::vector<std::string> &seen, unsigned index)
{
    // Port numbers shift when ports come and go, and our own newly opened input port joins the list of
    // output ports (on JACK it may even take the place of a pedal that left): open the port whose name
    // the caller saw under this number, wherever it is now.
    std::vector<std::string> current(api.getPortCount());
    for (unsigned i = 0; i < current.size(); ++i)
        current[i] = api.getPortName(i);
    return currentIndex(current, seen, index);
}

unsigned RtMidiPorts::currentIndex(const std::vector<std::string> &current,
                                   const std::vector<std::string> &seen, unsigned index)
{
    if (index >= seen.size() || seen[index].empty())
        return index;
    // Two pedals of one model may have ports of one name: the n-th port of that name is the one meant.
    auto rank = std::count(seen.begin(), seen.begin() + std::ptrdiff_t(index), seen[index]);
    for (unsigned i = 0; i < current.size(); ++i) {
        if (current[i] == seen[index] && rank-- == 0)
            return i;
    }
    return index;
}

void RtMidiPorts::openInput(unsigned index, const QString &name)
{
    ensureAvailable();
    m_in->openPort(currentIndex(*m_in, m_inputNames, index), name.toStdString());
    throwReportedError();
}

void RtMidiPorts::openOutput(unsigned index, const QString &name)
{
    ensureAvailable();
    m_out->openPort(currentIndex(*m_out, m_outputNames, index), name.toStdString());
    throwReportedError();
    // JACK makes a new connection live only at a later cycle; a message sent at once can go out before.
    if (m_out->getCurrentApi() == RtMidi::UNIX_JACK)
        std::this_thread::sleep_for(std::chrono::milliseconds(jackConnectionDelayMs));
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
