/*
 * Finds pedals among the MIDI ports, identifies them by the MIDI identity exchange and asks which
 * mode they are in. openDevice() stops at the first pair that identifies itself and leaves it open
 * for later commands, while countConnectedDevices() visits the pairs in turn and closes each one
 * again. Each exchange overwrites m_inMessage, so a reply must be examined before the next request
 * is sent. Port errors thrown in these two searches are caught there.
 */
#include "device/Midi.h"

#include "app/AppGlobalVariables.h"
#include "device/Device.h"
#include "device/MidiClock.h"
#include "device/MidiPorts.h"
#include "device/RtMidiPorts.h"

// The object, the identification of the pedal and its mode checks. The transport (ports, sending, the
// reply wait) is in MidiTransport.cpp, the encodings in MidiEncodings.cpp and each command family in a
// file of its own.

namespace {
// These two results are not translated, unlike the error texts, so callers can compare them in any
// language.
const QString switchToUpdateMode = QStringLiteral("SwitchToUpdateMode");
const QString switchToNormalMode = QStringLiteral("SwitchToNormalMode");
// Firmware version bytes of the identity reply: from here to the byte before the final F7.
constexpr std::size_t identityVersionStart = 10;
// Ten bytes before the version, at least one version byte and the final F7: 10 + 1 + 1.
constexpr std::size_t identityMinimumWithVersion = 12;
constexpr std::size_t identityModelByte = 6;
constexpr std::size_t identitySubIdByte = 8;

enum Mode
{
    // checkDeviceMode() hands these values out as plain integers, so renumbering them changes what
    // its callers receive.
    NormalMode = 0,
    UpdateMode = 1,
    UnknownMode = 2
};

QString hex(unsigned value)
{
    return QString::number(value, 16);
}
} // namespace

const QString Midi::resultOk = QStringLiteral("ok");

Midi::Midi(QObject *parent) : Midi(std::make_unique<RtMidiPorts>(), MidiClock::system(), parent) {}

Midi::Midi(std::unique_ptr<MidiPorts> ports, MidiClock *clock, QObject *parent)
    : QObject(parent), m_ports(std::move(ports)), m_clock(clock ? clock : MidiClock::system())
{
    resetPorts();
}

Midi::~Midi()
{
    // The ports object still exists here, since members are destroyed after this body has run.
    closePorts();
}

QString Midi::unavailableText() const
{
    return m_ports->unavailableText();
}

QString Midi::openDevice()
{
    try {
        const QStringList inputs = portNames(true);
        const QStringList outputs = portNames(false);
        log(QStringLiteral("midiIn port count - ") + QString::number(inputs.size()));
        log(QStringLiteral("midiOut port count - ") + QString::number(outputs.size()));
        for (const PortPair &pair : pairPorts(inputs, outputs)) {
            log(QStringLiteral("inPortName - ") + inputs.at(int(pair.first)) +
                QStringLiteral(", in port number - ") + QString::number(pair.first));
            log(QStringLiteral("outPortName - ") + outputs.at(int(pair.second)) +
                QStringLiteral(", out port number - ") + QString::number(pair.second));
            // A pair that cannot be opened ends the whole search, whereas one that opens but does
            // not identify itself lets the loop go on.
            if (!openPorts(pair.first, pair.second)) {
                log(QStringLiteral("Error open device port"));
                return tr("Error opening device port");
            }
            // Overwritten at each attempt, so a failed check also clears the version of a pedal
            // found earlier.
            m_fwVersion = checkIdentity();
            if (!m_fwVersion.isEmpty())
                return resultOk;
            // Left open, the next pair could not be opened on these objects and the next check would
            // again reach this pedal.
            closePorts();
        }
    } catch (const MidiPorts::Error &error) {
        log(QStringLiteral("midi error - ") + error.text());
        return error.text();
    }
    log(QStringLiteral("no errors, device not found"));
    return tr("Device not found");
}

// An empty result stands for every failure (silence, a foreign reply, no version); the log alone
// tells them apart.
QString Midi::checkIdentity()
{
    m_outMessage = DeviceDefs::sysexIdentityRequest;
    sendMessage(&m_outMessage);
    if (!waitForMessage()) {
        log(QStringLiteral("read message error"));
        log(QStringLiteral("out message: ") + messageToText(m_outMessage));
        return QString();
    }
    if (!isZoomIdentityReply(m_inMessage, DeviceDefs::sysexIdentityReply)) {
        log(QStringLiteral("invalid model number"));
        log(QStringLiteral("out message: ") + messageToText(m_outMessage));
        log(QStringLiteral("in message: ") + messageToText(m_inMessage));
        return QString();
    }
    if (m_inMessage.size() < identityMinimumWithVersion || m_inMessage.back() != 0xF7) {
        log(QStringLiteral("firmware version is absent in identity response"));
        return QString();
    }
    QString version;
    // The bound i + 1 leaves out the final F7: a 15-byte reply gives bytes 10 to 13, so 31 2E 31
    // 30 becomes "1.10".
    for (std::size_t i = identityVersionStart; i + 1 < m_inMessage.size(); ++i)
        version.append(QChar::fromLatin1(char(m_inMessage[i])));
    log(QStringLiteral("model checked") + QLatin1Char('\n'));
    return version;
}

QString Midi::queryMode(int &mode)
{
    if (!unavailableText().isEmpty())
        return unavailableText();
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id)
        return error;
    if (!exchange(addressed(DeviceDefs::sysexModeRequest, *id)))
        return tr("Device check: response timed out");
    Message normal = addressed(DeviceDefs::sysexModeReply, *id);
    // The two expected replies differ in this one byte and are compared whole, so a reply that
    // deviates anywhere else counts as an unknown mode.
    normal[DeviceDefs::modeByte] = DeviceDefs::modeNormal;
    Message update = normal;
    update[DeviceDefs::modeByte] = DeviceDefs::modeUpdate;
    mode = m_inMessage == normal ? NormalMode : m_inMessage == update ? UpdateMode : UnknownMode;
    return resultOk;
}

QString Midi::requireMode(int wanted, const QString &otherwise)
{
    int mode = UnknownMode;
    const QString result = queryMode(mode);
    if (result != resultOk)
        return result;
    // An unknown mode also returns `otherwise`, just like the opposite mode.
    return mode == wanted ? resultOk : otherwise;
}

QString Midi::checkUpdateMode()
{
    return requireMode(UpdateMode, switchToUpdateMode);
}

QString Midi::checkNormalMode()
{
    return requireMode(NormalMode, switchToNormalMode);
}

QString Midi::checkDeviceMode(int &mode)
{
    int found = UnknownMode;
    const QString result = queryMode(found);
    if (result != resultOk)
        return result;
    // Stored before the test below, so for an unknown mode the caller gets both the value 2 and an
    // error text.
    mode = found;
    return found == UnknownMode ? tr("Device is in an unknown mode") : resultOk;
}

// Adds to the counts it is given without clearing them, so the caller must zero them first, as
// DeviceSearch::poll() does.
void Midi::countConnectedDevices(QVector<int> &counts)
{
    try {
        const QStringList inputs = portNames(true);
        const QStringList outputs = portNames(false);
        log(QStringLiteral("inPortCount: ") + QString::number(inputs.size()));
        log(QStringLiteral("outPortCount: ") + QString::number(outputs.size()));
        for (int i = 0; i < inputs.size(); ++i)
            log(QStringLiteral("inPortNumber: %1 ,inPortName: %2").arg(i).arg(inputs.at(i)));
        for (int i = 0; i < outputs.size(); ++i)
            log(QStringLiteral("outPortNumber: %1 ,outPortName: %2").arg(i).arg(outputs.at(i)));
        for (const PortPair &pair : pairPorts(inputs, outputs)) {
            log(QStringLiteral("ZOOM device found"));
            log(QStringLiteral("inPortNumber: %1, outPortNumber: %2").arg(pair.first).arg(pair.second));
            const DeviceManager::DeviceNumber number = identifyDevice(pair.first, pair.second);
            // The vector's size limits what is counted; a number outside it would write beyond its
            // end.
            if (number != DeviceManager::UnknownDevice && int(number) >= 0 && int(number) < counts.size())
                ++counts[int(number)];
        }
    } catch (const MidiPorts::Error &) {
        // An error ends the round but keeps the pedals counted so far. identifyDevice() may have
        // thrown with its ports open, so they are closed here.
        closePorts();
    }
}

// Closes the ports on every return, so the next pair can be opened; an exception passes to the
// caller, which closes them.
DeviceManager::DeviceNumber Midi::identifyDevice(unsigned inputIndex, unsigned outputIndex)
{
    log(QStringLiteral("cheking Zoom Device"));
    if (!openPorts(inputIndex, outputIndex)) {
        closePorts();
        log(QStringLiteral("device port not open") + QLatin1Char('\n'));
        return DeviceManager::UnknownDevice;
    }
    // The pedal is asked twice and the second answer is the one examined.
    m_outMessage = DeviceDefs::sysexIdentityRequest;
    sendMessage(&m_outMessage);
    // The second request depends on this answer, so a silent port costs one full wait, 60 polls of
    // 30 ms or about 1.8 s, not two.
    bool answered = waitForMessage();
    if (answered) {
        sendMessage(&m_outMessage);
        answered = waitForMessage();
    }
    if (!answered) {
        closePorts();
        return DeviceManager::UnknownDevice;
    }
    log(QStringLiteral("outMessage: ") + messageToText(m_outMessage));
    log(QStringLiteral("inMessage: ") + messageToText(m_inMessage));
    // Byte 8 is read below, so at least 9 bytes are needed; isZoomIdentityReply() vouches for only
    // 6.
    if (m_inMessage.size() <= identitySubIdByte) {
        closePorts();
        return DeviceManager::UnknownDevice;
    }
    const quint8 id = m_inMessage[identityModelByte];
    const quint8 subId = m_inMessage[identitySubIdByte];
    // Tested after the two ids are read so that the log can name a device that is turned away.
    if (!isZoomIdentityReply(m_inMessage, DeviceDefs::sysexIdentityReply)) {
        log(QStringLiteral("unknown device, device number is ") + hex(id) + QLatin1Char(' ') + hex(subId));
        closePorts();
        return DeviceManager::UnknownDevice;
    }
    DeviceManager *manager = DeviceManager::instance();
    const DeviceManager::DeviceNumber number = manager->findDevice(id, subId);
    log(QStringLiteral("cheking Zoom Device - completed"));
    log(QStringLiteral("deviceId: ") + hex(id) + QStringLiteral(" , deviceSubId: ") + hex(subId));
    // UnknownDevice is filtered out before the lookup, and a number without a record is treated
    // the same way.
    Device *device = number == DeviceManager::UnknownDevice ? nullptr : manager->device(number);
    if (!device) {
        log(QStringLiteral("Unknown zoom device"));
        closePorts();
        return DeviceManager::UnknownDevice;
    }
    log(QStringLiteral("device number: ") + QString::number(int(number)));
    log(QStringLiteral("device name: ") + device->name());

    // These models are marked as being in normal mode without being asked; the mode query below
    // goes to the others.
    if (DeviceManager::isMsPlusDevice(number)) {
        device->setIsNormalMode(true);
    } else {
        // Addressed with the id from this reply, not with currentDeviceId(), because the pedal
        // found need not be the currently selected model.
        m_outMessage = addressed(DeviceDefs::sysexModeRequest, id);
        sendMessage(&m_outMessage);
        Message normal = addressed(DeviceDefs::sysexModeReply, id);
        normal[DeviceDefs::modeByte] = DeviceDefs::modeNormal;
        // Silence, update mode and any unexpected reply all give false. The wait comes first, as
        // the comparison needs the message it fetches.
        device->setIsNormalMode(waitForMessage() && m_inMessage == normal);
    }
    closePorts();
    return number;
}

// Bytes 0 to 4 must equal the template and byte 5 the maker's id. The model bytes after them are
// not looked at, so pedals without a record pass too.
bool Midi::isZoomIdentityReply(const Message &reply, const Message &identityReplyTemplate)
{
    constexpr std::size_t manufacturerByte = 5;
    // The reply needs 6 bytes because its maker byte is read, the template only the 5 that are
    // compared.
    if (reply.size() <= manufacturerByte || identityReplyTemplate.size() < manufacturerByte)
        return false;
    for (std::size_t i = 0; i < manufacturerByte; ++i) {
        if (reply[i] != identityReplyTemplate[i])
            return false;
    }
    return reply[manufacturerByte] == DeviceDefs::manufacturerId;
}
