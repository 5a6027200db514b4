#include "device/Midi.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "device/Device.h"
#include "device/MidiClock.h"
#include "device/MidiPorts.h"
#include "device/RtMidiPorts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <array>
#include <limits>

using DeviceDefs::MidiMessage;

namespace {
const QString inputPortName = QStringLiteral("RtMidi Input");
const QString outputPortName = QStringLiteral("RtMidi Output");
const QString pedalPortPrefix = QStringLiteral("ZOOM");
const QString switchToUpdateMode = QStringLiteral("SwitchToUpdateMode");
const QString switchToNormalMode = QStringLiteral("SwitchToNormalMode");

// Firmware version bytes of the identity reply: from here to the byte before the final F7.
constexpr std::size_t identityVersionStart = 10;
constexpr std::size_t identityMinimumWithVersion = 12;
constexpr std::size_t identityModelByte = 6;
constexpr std::size_t identitySubIdByte = 8;

enum Mode
{
    NormalMode = 0,
    UpdateMode = 1,
    UnknownMode = 2
};

QString hex(unsigned value)
{
    return QString::number(value, 16);
}

const std::array<quint32, 256> &crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            t[i] = c;
        }
        return t;
    }();
    return table;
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
    closePorts();
}

QString Midi::unavailableText() const
{
    return m_ports->unavailableText();
}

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
            if (!openPorts(pair.first, pair.second)) {
                log(QStringLiteral("Error open device port"));
                return tr("Error opening device port");
            }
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
    for (std::size_t i = identityVersionStart; i + 1 < m_inMessage.size(); ++i)
        version.append(QChar::fromLatin1(char(m_inMessage[i])));
    log(QStringLiteral("model checked") + QLatin1Char('\n'));
    return version;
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
    mode = found;
    return found == UnknownMode ? tr("Device is in an unknown mode") : resultOk;
}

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
            if (number != DeviceManager::UnknownDevice && int(number) >= 0 && int(number) < counts.size())
                ++counts[int(number)];
        }
    } catch (const MidiPorts::Error &) {
        closePorts();
    }
}

DeviceManager::DeviceNumber Midi::identifyDevice(unsigned inputIndex, unsigned outputIndex)
{
    log(QStringLiteral("cheking Zoom Device"));
    if (!openPorts(inputIndex, outputIndex)) {
        closePorts();
        log(QStringLiteral("device port not open") + QLatin1Char('\n'));
        return DeviceManager::UnknownDevice;
    }
    // The first answer may be a stale message of an earlier exchange; the second is the one examined.
    m_outMessage = DeviceDefs::sysexIdentityRequest;
    sendMessage(&m_outMessage);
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
    if (m_inMessage.size() <= identitySubIdByte) {
        closePorts();
        return DeviceManager::UnknownDevice;
    }
    const quint8 id = m_inMessage[identityModelByte];
    const quint8 subId = m_inMessage[identitySubIdByte];
    if (!isZoomIdentityReply(m_inMessage, DeviceDefs::sysexIdentityReply)) {
        log(QStringLiteral("unknown device, device number is ") + hex(id) + QLatin1Char(' ') + hex(subId));
        closePorts();
        return DeviceManager::UnknownDevice;
    }
    DeviceManager *manager = DeviceManager::instance();
    const DeviceManager::DeviceNumber number = manager->findDevice(id, subId);
    log(QStringLiteral("cheking Zoom Device - completed"));
    log(QStringLiteral("deviceId: ") + hex(id) + QStringLiteral(" , deviceSubId: ") + hex(subId));
    Device *device = number == DeviceManager::UnknownDevice ? nullptr : manager->device(number);
    if (!device) {
        log(QStringLiteral("Unknown zoom device"));
        closePorts();
        return DeviceManager::UnknownDevice;
    }
    log(QStringLiteral("device number: ") + QString::number(int(number)));
    log(QStringLiteral("device name: ") + device->name());

    if (DeviceManager::isMsPlusDevice(number)) {
        device->setIsNormalMode(true);
    } else {
        m_outMessage = addressed(DeviceDefs::sysexModeRequest, id);
        sendMessage(&m_outMessage);
        Message normal = addressed(DeviceDefs::sysexModeReply, id);
        normal[DeviceDefs::modeByte] = DeviceDefs::modeNormal;
        device->setIsNormalMode(waitForMessage() && m_inMessage == normal);
    }
    closePorts();
    return number;
}

bool Midi::isZoomIdentityReply(const Message &reply, const Message &identityReplyTemplate)
{
    constexpr std::size_t manufacturerByte = 5;
    if (reply.size() <= manufacturerByte || identityReplyTemplate.size() < manufacturerByte)
        return false;
    for (std::size_t i = 0; i < manufacturerByte; ++i) {
        if (reply[i] != identityReplyTemplate[i])
            return false;
    }
    return reply[manufacturerByte] == DeviceDefs::manufacturerId;
}

void Midi::encodeUint14(Message &out, quint32 value)
{
    if (value > 0x3FFF)
        return;
    out = {static_cast<unsigned char>(value & 0x7F), static_cast<unsigned char>(value >> 7)};
}

void Midi::encodeUint32(Message &out, quint32 value)
{
    out.clear();
    for (int shift = 0; shift < 28; shift += 7)
        out.push_back(static_cast<unsigned char>((value >> shift) & 0x7F));
    out.push_back(static_cast<unsigned char>(value >> 28));
}

quint32 Midi::decodeUint32(const Message &bytes)
{
    if (bytes.size() != 5)
        return 0;
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= quint32(bytes[std::size_t(i)] & 0x7F) << (7 * i);
    return value | (quint32(bytes[4]) << 28);
}

void Midi::encode7BitGroup(const QByteArray &group, QByteArray &out)
{
    if (group.size() > 7)
        return;
    out.clear();
    char header = 0;
    QByteArray data;
    for (int k = 0; k < group.size(); ++k) {
        const auto byte = static_cast<unsigned char>(group.at(k));
        if (byte & 0x80)
            header = char(header | (1 << (6 - k)));
        data.append(char(byte & 0x7F));
    }
    out.append(header);
    out.append(data);
}

void Midi::encode7Bit(const Message &in, Message &out)
{
    if (in.empty())
        return;
    out.clear();
    QByteArray packed;
    for (std::size_t start = 0; start < in.size(); start += 7) {
        const std::size_t length = std::min<std::size_t>(7, in.size() - start);
        encode7BitGroup(QByteArray(reinterpret_cast<const char *>(in.data() + start), int(length)), packed);
        out.insert(out.end(), packed.cbegin(), packed.cend());
    }
}

void Midi::decode7Bit(const Message &in, Message &out)
{
    if (in.empty())
        return;
    out.clear();
    for (std::size_t start = 0; start < in.size(); start += 8) {
        const unsigned char header = in[start];
        const std::size_t end = std::min<std::size_t>(start + 8, in.size());
        for (std::size_t i = start + 1; i < end; ++i) {
            const int k = int(i - start - 1);
            const bool topBit = header & (1 << (6 - k));
            out.push_back(static_cast<unsigned char>(in[i] | (topBit ? 0x80 : 0x00)));
        }
    }
}

quint32 Midi::crc32(const QByteArray &data)
{
    const std::array<quint32, 256> &table = crcTable();
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data)
        crc = (crc >> 8) ^ table[(crc ^ static_cast<unsigned char>(c)) & 0xFF];
    return crc;
}

bool Midi::versionLessThan(const QString &a, const QString &b)
{
    bool aIsNumber = false;
    bool bIsNumber = false;
    const qlonglong left = QString(a).remove(QLatin1Char('.')).toLongLong(&aIsNumber, 10);
    const qlonglong right = QString(b).remove(QLatin1Char('.')).toLongLong(&bIsNumber, 10);
    return aIsNumber && bIsNumber && left < right;
}

QString Midi::messageToText(const Message &message)
{
    QString text;
    for (const unsigned char byte : message)
        text += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0'));
    return text;
}

QString Midi::bytesToHex(const Message &message)
{
    return messageToText(message).trimmed();
}

QString Midi::bytesToText(const Message &message, int pos, int len)
{
    if (pos < 0 || len <= 0 || std::size_t(pos) + std::size_t(len) > message.size())
        return QString();
    QString text;
    for (int i = pos; i < pos + len && message[std::size_t(i)] != 0; ++i)
        text.append(QChar::fromLatin1(char(message[std::size_t(i)])));
    return text;
}

// --- first-generation patch commands -------------------------------------------------------------

namespace {
constexpr int patchStepPauseMs = 100;
constexpr int programRestorePauseMs = 200;
// The pedal answers the program-number request with three messages; the last is its program change.
constexpr int programNumberReplies = 3;

Midi::Message programChangeTo(int program)
{
    Midi::Message message = DeviceDefs::programChange;
    message[1] = static_cast<unsigned char>(program & 0xFF);
    return message;
}
} // namespace

QString Midi::saveCurrentPatch(int &programNumber, Message &patchData)
{
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id)
        return error;
    m_outMessage = addressed(DeviceDefs::sysexEditorModeOn, *id);
    sendMessage(&m_outMessage);
    m_clock->sleep(patchStepPauseMs);

    m_outMessage = addressed(DeviceDefs::sysexProgramNumberRequest, *id);
    sendMessage(&m_outMessage);
    for (int i = 0; i < programNumberReplies; ++i) {
        if (!waitForMessage())
            return tr("Error requesting current patch number");
    }
    // A third answer too short to hold a program number is no answer.
    if (m_inMessage.size() < 2)
        return tr("Error requesting current patch number");
    programNumber = m_inMessage[1];

    m_clock->sleep(patchStepPauseMs);
    m_outMessage = programChangeTo(testProgram);
    sendMessage(&m_outMessage);
    m_clock->sleep(patchStepPauseMs);
    m_outMessage = addressed(DeviceDefs::sysexPatchDataRequest, *id);
    sendMessage(&m_outMessage);
    if (!waitForMessage())
        return tr("Device response timed out");
    patchData = m_inMessage;
    m_clock->sleep(patchStepPauseMs);
    return resultOk;
}

void Midi::restoreCurrentPatch(const int &programNumber, const Message &patchData)
{
    sendMessage(&patchData);
    m_clock->sleep(patchStepPauseMs);
    if (programNumber != -1) {
        m_outMessage = programChangeTo(programNumber);
        sendMessage(&m_outMessage);
        m_clock->sleep(programRestorePauseMs);
    }
    QString error;
    if (const std::optional<quint8> id = currentDeviceId(error)) {
        m_outMessage = addressed(DeviceDefs::sysexEditorModeOff, *id);
        sendMessage(&m_outMessage);
        m_clock->sleep(patchStepPauseMs);
    }
    closeDevice();
}

// --- second-generation file commands -------------------------------------------------------------

namespace {
// Byte positions and sizes of the file commands and their replies, counted from the F0.
constexpr std::size_t fileReplyKindByte = 5;
constexpr std::size_t fileReplyDetailByte = 6;
constexpr unsigned char fileReplyEntry = 0x04;
constexpr unsigned char fileReplyStatus = 0x03;
constexpr std::size_t fileReplyMinimum = 7;
constexpr std::size_t directoryEntryMinimum = 36;
constexpr std::size_t directoryNameByte = 15;
constexpr int directoryNameLength = 12;
constexpr std::size_t directorySizeByte = 30;
constexpr std::size_t usageReplyMinimum = 22;
constexpr std::size_t usageTotalByte = 11;
constexpr std::size_t usageFreeByte = 16;
constexpr std::size_t readDataByte = 11;
constexpr std::size_t readReplyMinimum = 17;
constexpr std::size_t numberLength = 5;
constexpr int fileBlockBytes = 512;
constexpr quint32 pedalPageBytes = 4090;
constexpr int maxPedalFileName = 12;
constexpr int pcModePauseMs = 10;
constexpr int listPauseMs = 50;
constexpr int usagePauseMs = 50;
constexpr int fileInfoPauseMs = 10;
constexpr int deleteAfterFailurePauseMs = 50;

const QString keyResult = QStringLiteral("result");
const QString keyMessage = QStringLiteral("message");

int blockCount(int bytes)
{
    return (bytes + fileBlockBytes - 1) / fileBlockBytes;
}

quint32 numberAt(const MidiMessage &message, std::size_t from)
{
    return Midi::decodeUint32(
        MidiMessage(message.begin() + long(from), message.begin() + long(from + numberLength)));
}

void appendNumber(MidiMessage &message, quint32 value)
{
    MidiMessage number;
    Midi::encodeUint32(number, value);
    message.insert(message.end(), number.begin(), number.end());
}

// The read data's own unpacking: like decode7Bit, but a packed length of one more than a multiple of
// eight (a group header with no data after it) refuses the whole block.
bool unpackBlock(const MidiMessage &reply, std::size_t from, std::size_t to, QByteArray &out)
{
    if ((to - from) % 8 == 1)
        return false;
    for (std::size_t start = from; start < to; start += 8) {
        const unsigned char header = reply[start];
        for (std::size_t i = start + 1; i < std::min(start + 8, to); ++i) {
            const bool topBit = header & (1 << (6 - int(i - start - 1)));
            out.append(char(reply[i] | (topBit ? 0x80 : 0x00)));
        }
    }
    return true;
}
} // namespace

QString Midi::pedalFileNameError(const QString &name)
{
    // A zero byte would end the name early and * or ? would match other files: the pedal would act on
    // another file than the one named.
    const bool printable = std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('*') && c != QLatin1Char('?');
    });
    if (!name.isEmpty() && name.size() <= maxPedalFileName && printable)
        return QString();
    return tr("The device cannot hold the file name \"%1\": a name has 1 to 12 printable ASCII characters "
              "other than * and ?")
        .arg(name);
}

quint32 Midi::pedalFilePages(quint32 bytes)
{
    return bytes / pedalPageBytes + (bytes % pedalPageBytes ? 1 : 0);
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

QString Midi::fileCommandId(const QString &name, quint8 &id) const
{
    const QString refused = pedalFileNameError(name);
    if (!refused.isEmpty())
        return refused;
    QString error;
    const std::optional<quint8> current = currentDeviceId(error);
    if (!current)
        return error;
    id = *current;
    return QString();
}

Midi::Message Midi::namedRequest(const Message &head, const QString &name, const Message &tail, quint8 id)
{
    Message request = addressed(head, id);
    const QByteArray bytes = name.toLatin1();
    request.insert(request.end(), bytes.cbegin(), bytes.cend());
    request.insert(request.end(), tail.begin(), tail.end());
    return request;
}

bool Midi::isFileReply(const Message &reply, quint8 id)
{
    const Message head = {0xF0, DeviceDefs::manufacturerId, 0x00, id, 0x60};
    return reply.size() >= fileReplyMinimum && std::equal(head.begin(), head.end(), reply.begin()) &&
           reply.back() == 0xF7;
}

void Midi::recordExchange(QString &record, bool sent, const Message &message)
{
    record +=
        (sent ? QStringLiteral("\nMidi out --> ") : QStringLiteral("\nMidi in   --> ")) + bytesToHex(message);
}

QString Midi::switchPcMode(const Message &templ)
{
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id)
        return error;
    return exchange(addressed(templ, *id), pcModePauseMs) ? resultOk : tr("Device response timed out");
}

QString Midi::onPcMode()
{
    return switchPcMode(DeviceDefs::sysexPcModeOn);
}

QString Midi::offPcMode()
{
    return switchPcMode(DeviceDefs::sysexPcModeOff);
}

QString Midi::finishPcMode(const QString &result)
{
    const QString off = offPcMode();
    if (off == resultOk)
        return result;
    log(QStringLiteral("offPcMode error: ") + off);
    return result == resultOk ? off : result;
}

QVariantMap Midi::getFileList()
{
    QString record = QStringLiteral("\nGet File List:");
    QVariantMap map{{keyResult, resultOk},
                    {keyMessage, record},
                    {QStringLiteral("fileList"), QStringList()},
                    {QStringLiteral("byteSizeList"), QVariantList()},
                    {QStringLiteral("pageSizeList"), QVariantList()}};
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id) {
        map[keyResult] = error;
        return map;
    }
    QStringList names;
    QVariantList byteSizes;
    QVariantList pageSizes;
    Message request = addressed(DeviceDefs::sysexFileListFirst, *id);
    int pauseMs = listPauseMs;
    QString result;
    while (result.isEmpty()) {
        recordExchange(record, true, request);
        const QString sent = sendRequest(request);
        if (sent != resultOk) {
            result = sent;
            break;
        }
        m_clock->sleep(pauseMs);
        pauseMs = 0;
        if (!waitForMessage()) {
            result = QStringLiteral("No answer Get File List");
        } else if (!isFileReply(m_inMessage, *id)) {
            result = QStringLiteral("Invalid Get File List response");
        } else if (m_inMessage[fileReplyKindByte] == fileReplyStatus) {
            map[QStringLiteral("fileList")] = names;
            map[QStringLiteral("byteSizeList")] = byteSizes;
            map[QStringLiteral("pageSizeList")] = pageSizes;
            result = resultOk;
        } else if (m_inMessage[fileReplyKindByte] != fileReplyEntry) {
            result = QStringLiteral("Invalid Get File List response");
        } else if (m_inMessage.size() < directoryEntryMinimum ||
                   (m_inMessage[fileReplyDetailByte] != 0x25 && m_inMessage[fileReplyDetailByte] != 0x26)) {
            result = QStringLiteral("Invalid Get File List entry");
        } else {
            recordExchange(record, false, m_inMessage);
            const quint32 size = numberAt(m_inMessage, directorySizeByte);
            names.append(bytesToText(m_inMessage, int(directoryNameByte), directoryNameLength));
            byteSizes.append(size);
            pageSizes.append(pedalFilePages(size));
            request = addressed(DeviceDefs::sysexFileListNext, *id);
        }
    }
    map[keyResult] = result;
    map[keyMessage] = record;
    return map;
}

QVariantMap Midi::getFsUsage()
{
    QString record = QStringLiteral("\nGet FS Size:");
    QVariantMap map{{keyResult, resultOk},
                    {keyMessage, record},
                    {QStringLiteral("fsPageSize"), -1},
                    {QStringLiteral("freePageSize"), -1}};
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id) {
        map[keyResult] = error;
        return map;
    }
    const Message request = addressed(DeviceDefs::sysexGetFsUsage, *id);
    recordExchange(record, true, request);
    QString result = sendRequest(request);
    if (result == resultOk) {
        m_clock->sleep(usagePauseMs);
        if (!waitForMessage())
            result = QStringLiteral("No answer getFsUsage()");
    }
    if (result == resultOk) {
        recordExchange(record, false, m_inMessage);
        if (!isFileReply(m_inMessage, *id) || m_inMessage[fileReplyKindByte] != fileReplyEntry ||
            m_inMessage.size() < usageReplyMinimum || m_inMessage[fileReplyDetailByte] != 0x29) {
            result = QStringLiteral("Invalid getFsUsage() response");
        } else {
            const quint32 total = numberAt(m_inMessage, usageTotalByte);
            const quint32 free = numberAt(m_inMessage, usageFreeByte);
            map[QStringLiteral("fsPageSize")] = total / pedalPageBytes;
            map[QStringLiteral("freePageSize")] = free / pedalPageBytes;
            for (const quint32 bytes : {total, free}) {
                if (bytes % pedalPageBytes)
                    record +=
                        QStringLiteral("\nAttention, not a multiple of the page size, the remainder - ") +
                        QString::number(bytes % pedalPageBytes);
            }
        }
    }
    map[keyResult] = result;
    map[keyMessage] = record;
    return map;
}

QString Midi::getFileSize(const QString &name, int &byteSize, int &pageSize)
{
    byteSize = 0;
    pageSize = 0;
    quint8 id = 0;
    const QString refused = fileCommandId(name, id);
    if (!refused.isEmpty())
        return refused;
    const QString sent =
        sendRequest(namedRequest(DeviceDefs::sysexGetFileInfo, name, DeviceDefs::sysexGetFileInfoTail, id));
    if (sent != resultOk)
        return sent;
    if (!waitForMessage())
        return tr("No answer from device - Get File List");
    const QString invalid = tr("Invalid Get File Size response");
    if (!isFileReply(m_inMessage, id))
        return invalid;
    if (m_inMessage[fileReplyKindByte] == fileReplyStatus)
        return tr("File %1 not found").arg(name);
    if (m_inMessage[fileReplyKindByte] != fileReplyEntry || m_inMessage.size() < directoryEntryMinimum ||
        m_inMessage[fileReplyDetailByte] != 0x25)
        return invalid;
    const quint32 size = numberAt(m_inMessage, directorySizeByte);
    // No pedal file comes near 2 GiB; a size beyond says the reply is not what it claims.
    if (size > quint32(std::numeric_limits<int>::max()))
        return invalid;
    byteSize = int(size);
    pageSize = int(pedalFilePages(size));
    return resultOk;
}

QVariantMap Midi::getFileInfo(const QString &name)
{
    QString record = QStringLiteral("\nGet File Info:");
    QVariantMap map{{keyResult, resultOk},
                    {keyMessage, record},
                    {QStringLiteral("fileExist"), false},
                    {QStringLiteral("byteSize"), -1},
                    {QStringLiteral("pageSize"), -1}};
    quint8 id = 0;
    const QString refused = fileCommandId(name, id);
    if (!refused.isEmpty()) {
        map[keyResult] = refused;
        return map;
    }
    const Message request =
        namedRequest(DeviceDefs::sysexGetFileInfo, name, DeviceDefs::sysexGetFileInfoTail, id);
    recordExchange(record, true, request);
    if (!exchange(request, fileInfoPauseMs)) {
        map[keyResult] = QStringLiteral("No answer Get File List");
    } else {
        recordExchange(record, false, m_inMessage);
        if (m_inMessage.size() >= directorySizeByte + numberLength &&
            m_inMessage[fileReplyKindByte] == fileReplyEntry) {
            const quint32 size = numberAt(m_inMessage, directorySizeByte);
            map[QStringLiteral("fileExist")] = true;
            map[QStringLiteral("byteSize")] = size;
            map[QStringLiteral("pageSize")] = pedalFilePages(size);
        }
    }
    map[keyMessage] = record;
    return map;
}

QString Midi::readFile(const QString &name, QByteArray &data, int maxBytes)
{
    int byteSize = 0;
    int pageSize = 0;
    const QString sized = getFileSize(name, byteSize, pageSize);
    if (sized != resultOk)
        return sized;
    quint8 id = 0;
    fileCommandId(name, id);
    if (!exchange(namedRequest(DeviceDefs::sysexOpenFileRead, name, DeviceDefs::sysexOpenFileReadTail, id)))
        return tr("Device response timed out");
    if (m_inMessage == addressed(DeviceDefs::sysexStatusNotFound, id))
        return tr("File %1 not found").arg(name);
    emit readFileProgress(name, tr("Reading file"), 0);

    int blocks = blockCount(byteSize);
    if (maxBytes > 0)
        blocks = std::min(blocks, blockCount(maxBytes));
    if (blocks == 0)
        return closeFile();
    const QString failure = readBlocks(name, id, blocks, byteSize, data);
    if (failure.isEmpty())
        return closeFile();
    const QString closed = closeFile();
    if (closed != resultOk)
        log(QStringLiteral("Error closing file after read failure: ") + name + QStringLiteral("; ") + closed);
    return failure;
}

QString Midi::readBlocks(const QString &name, quint8 id, int blocks, int byteSize, QByteArray &data)
{
    const QString timedOut = tr("Device response timed out");
    const Message fetch = addressed(DeviceDefs::sysexRequestResult, id);
    const Message statusOk = addressed(DeviceDefs::sysexBlockStatusOk, id);
    const Message readEnd = addressed(DeviceDefs::sysexReadFileEnd, id);
    const int expected = std::min(byteSize, blocks * fileBlockBytes);
    int read = 0;
    for (int block = 0; block < blocks; ++block) {
        if (!exchange(fetch))
            return timedOut;
        if (m_inMessage != statusOk)
            return tr("Error reading file %1").arg(name);
        if (!exchange(addressed(DeviceDefs::sysexReadFileBlock, id)) || !exchange(fetch))
            return timedOut;
        if (m_inMessage == readEnd)
            break;
        if (m_inMessage.size() < readReplyMinimum)
            return tr("Invalid response while reading file %1").arg(name);
        const std::size_t checksumByte = m_inMessage.size() - 1 - numberLength;
        QByteArray unpacked;
        if (!unpackBlock(m_inMessage, readDataByte, checksumByte, unpacked) ||
            crc32(unpacked) != numberAt(m_inMessage, checksumByte))
            return tr("Checksum error");
        data.append(unpacked);
        read += unpacked.size();
        emit readFileProgress(name, tr("Reading file"), float(read) / float(byteSize));
    }
    // A short file would pass for the whole one; more than asked for is not this file either.
    if (read < expected)
        return tr("Error reading file %1: the device sent %2 of %3 bytes").arg(name).arg(read).arg(expected);
    if (read > expected)
        return tr("Invalid response while reading file %1").arg(name);
    return QString();
}

QString Midi::closeFile()
{
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id)
        return error;
    if (!exchange(addressed(DeviceDefs::sysexCloseFile, *id)))
        return tr("No answer from device - close File 1");
    if (!exchange(addressed(DeviceDefs::sysexCloseFileFinish, *id)))
        return tr("No answer from device - close File 2");
    return resultOk;
}

QString Midi::deleteFile(const QString &name, bool *notFound)
{
    if (notFound)
        *notFound = false;
    quint8 id = 0;
    const QString refused = fileCommandId(name, id);
    if (!refused.isEmpty())
        return refused;
    if (!exchange(namedRequest(DeviceDefs::sysexDeleteFile, name, DeviceDefs::sysexDeleteFileTail, id)))
        return tr("Deleting file: no response from device");
    if (m_inMessage == addressed(DeviceDefs::sysexStatusNotFound, id)) {
        if (notFound)
            *notFound = true;
        return tr("File %1 not found").arg(name);
    }
    if (m_inMessage == addressed(DeviceDefs::sysexStatusOk, id))
        return resultOk;
    return tr("Error deleting file %1").arg(name);
}

QString Midi::writeFile(const QString &name, const QByteArray &data)
{
    // The name is checked before anything is sent: the pedal would cut a longer one, and the clean-up
    // would then delete another file than the one opened.
    quint8 id = 0;
    const QString refused = fileCommandId(name, id);
    if (!refused.isEmpty())
        return refused;
    if (!exchange(addressed(DeviceDefs::sysexWriteFileStart, id)))
        return tr("Device response timed out");
    if (!exchange(
            namedRequest(DeviceDefs::sysexOpenFileWrite, name, DeviceDefs::sysexOpenFileWriteTail, id))) {
        closeFile();
        return tr("Writing file, setting file name: device response timed out");
    }
    if (m_inMessage.size() <= fileReplyKindByte || m_inMessage[fileReplyKindByte] != fileReplyEntry) {
        closeFile();
        return tr("Error writing file %1: invalid file name or file already exists").arg(name);
    }
    emit writeFileProgress(name, tr("Write file"), 0);
    const QString failure = writeBlocks(name, id, data);
    // Until the close is answered the file is not known to be on the device.
    if (failure.isEmpty())
        return closeFile();
    closeFile();
    m_clock->sleep(deleteAfterFailurePauseMs);
    deleteFile(name);
    return failure;
}

QString Midi::writeBlocks(const QString &name, quint8 id, const QByteArray &data)
{
    const QString timedOut = tr("Device response timed out");
    const Message statusOk = addressed(DeviceDefs::sysexBlockStatusOk, id);
    for (int offset = 0; offset < data.size(); offset += fileBlockBytes) {
        if (!exchange(addressed(DeviceDefs::sysexRequestResult, id)))
            return timedOut;
        if (m_inMessage != statusOk)
            return tr("Error writing file %1").arg(name);
        const QByteArray block = data.mid(offset, fileBlockBytes);
        Message packed;
        encode7Bit(Message(block.cbegin(), block.cend()), packed);
        Message packet = addressed(DeviceDefs::sysexWriteFileData, id);
        appendNumber(packet, quint32(block.size()));
        packet.insert(packet.end(), packed.begin(), packed.end());
        appendNumber(packet, crc32(block));
        packet.insert(packet.end(), DeviceDefs::sysexWriteFileDataTail.begin(),
                      DeviceDefs::sysexWriteFileDataTail.end());
        if (!exchange(packet))
            return timedOut;
        if (m_inMessage.size() <= fileReplyKindByte || m_inMessage[fileReplyKindByte] != fileReplyEntry)
            return tr("Write error: bad packet");
        emit writeFileProgress(name, tr("Write file"), float(offset + block.size()) / float(data.size()));
    }
    return QString();
}

QString Midi::downloadFile(const QString &name, const QString &folderUrl)
{
    const QString folder = QUrl(folderUrl).toLocalFile();
    if (folder.isEmpty())
        return tr("Not a local folder: %1").arg(folderUrl);
    // The file must land in the chosen folder and nowhere else.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return tr("The file name %1 would leave the chosen folder").arg(name);
    const QString refused = pedalFileNameError(name);
    if (!refused.isEmpty())
        return refused;
    QByteArray data;
    const QString read = readFile(name, data, -1);
    if (read != resultOk)
        return read;
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return tr("Error writing local file %1: %2")
            .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    return resultOk;
}

// --- update-mode flash operations and the firmware change ----------------------------------------

namespace {
constexpr int flashStepPauseMs = 100;
constexpr std::size_t flashAddressByte = 5;
constexpr std::size_t eraseCountByte = 10;
constexpr std::size_t blockLengthByte = 10;

void putFlashField(Midi::Message &message, std::size_t at, const Midi::Message &bytes)
{
    std::copy(bytes.begin(), bytes.end(), message.begin() + std::ptrdiff_t(at));
}

// Routes `progress` to an operation's own signal while one erase or write step runs.
class ProgressForward
{
public:
    ProgressForward(Midi *midi, void (Midi::*signal)(QString, float))
        : m_connection(QObject::connect(midi, &Midi::progress, midi, signal, Qt::DirectConnection))
    {
    }
    ~ProgressForward() { QObject::disconnect(m_connection); }
    ProgressForward(const ProgressForward &) = delete;
    ProgressForward &operator=(const ProgressForward &) = delete;

private:
    QMetaObject::Connection m_connection;
};

// One firmware part of a model, read whole before anything is erased.
struct FirmwarePart
{
    QString name;
    QString file;
    int offset;
    int pages;
    QString openError;
    QString erasingText;
    QByteArray data;
};
} // namespace

int Midi::flashBlockCount(qint64 bytes)
{
    return bytes <= 0 ? 0 : int((bytes + flashBlockSize - 1) / flashBlockSize);
}

int Midi::flashPageCount(qint64 bytes)
{
    return bytes <= 0 ? 0 : int((bytes + flashPageSize - 1) / flashPageSize);
}

bool Midi::isAcknowledgement(quint8 id) const
{
    return m_inMessage == addressed(DeviceDefs::sysexAck, id);
}

QString Midi::eraseFlash(uint address, uint byteCount, const QString &message, float completionPercent)
{
    emit progress(message, completionPercent);
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id)
        return error;
    m_outMessage = addressed(DeviceDefs::sysexEraseFlash, *id);
    Message number;
    encodeUint32(number, address);
    putFlashField(m_outMessage, flashAddressByte, number);
    encodeUint32(number, byteCount);
    putFlashField(m_outMessage, eraseCountByte, number);
    sendMessage(&m_outMessage);

    // A large area takes the pedal most of a minute; reporting in slices keeps the job's watchdog quiet.
    int remaining = int(byteCount / uint(flashPageSize)) * erasePausePerPageMs + erasePauseMs;
    while (remaining > 0) {
        const int slice = std::min(remaining, erasePauseReportMs);
        m_clock->sleep(slice);
        remaining -= slice;
        emit progress(message, completionPercent);
    }
    if (!waitForMessage())
        return tr("Erasing flash memory: device response timed out");
    return isAcknowledgement(*id) ? resultOk : tr("Error erasing flash memory");
}

QString Midi::sendFlashBlock(quint8 id, uint address, const QByteArray &data)
{
    QByteArray block = data.left(flashBlockSize);
    // The rest of a short last block is what erased flash holds anyway.
    block.append(QByteArray(flashBlockSize - block.size(), char(0xFF)));
    m_outMessage = addressed(DeviceDefs::sysexWriteDataHeader, id);
    Message number;
    encodeUint32(number, address);
    putFlashField(m_outMessage, flashAddressByte, number);
    encodeUint14(number, flashBlockSize);
    putFlashField(m_outMessage, blockLengthByte, number);
    Message packed;
    encode7Bit(Message(block.cbegin(), block.cend()), packed);
    m_outMessage.insert(m_outMessage.end(), packed.begin(), packed.end());
    encodeUint32(number, crc32(block));
    m_outMessage.insert(m_outMessage.end(), number.begin(), number.end());
    m_outMessage.push_back(0xF7);
    sendMessage(&m_outMessage);
    if (!waitForMessage())
        return tr("Data transfer: device response timed out");
    return isAcknowledgement(id) ? resultOk : tr("Write error");
}

QString Midi::transferData(uint address, const QByteArray &data, bool withProgress)
{
    if (withProgress)
        emit writeProgress(tr("Starting data transfer"), 0);
    const int blocks = flashBlockCount(data.size());
    if (blocks == 0)
        return resultOk;
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id)
        return error;
    for (int k = 1; k <= blocks; ++k) {
        if (withProgress)
            emit writeProgress(tr("Data transfer"), float(k) / float(blocks));
        const QString result =
            sendFlashBlock(*id, address, data.mid((k - 1) * flashBlockSize, flashBlockSize));
        if (result != resultOk)
            return result;
        address += uint(flashBlockSize);
    }
    return resultOk;
}

QString Midi::writeFlashData(uint address, const QByteArray &data, const QString &name, int totalPages,
                             int &donePages)
{
    const auto fraction = [&] { return totalPages > 0 ? float(donePages) / float(totalPages) : 0.0f; };
    emit progress(tr("Starting data transfer - ") + name, fraction());
    const int blocks = flashBlockCount(data.size());
    if (blocks == 0)
        return resultOk;
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id)
        return error;
    for (int i = 0; i < blocks; ++i) {
        // A page is done with its second block, or with the last block of data that ends inside it.
        if (i % 2 == 1 || i == blocks - 1)
            ++donePages;
        emit progress(tr("Data transfer - ") + name, fraction());
        const QString result = sendFlashBlock(*id, address, data.mid(i * flashBlockSize, flashBlockSize));
        if (result != resultOk)
            return result;
        address += uint(flashBlockSize);
    }
    return resultOk;
}

QString Midi::changeFirmware(DeviceManager::DeviceNumber target)
{
    emit fwChangeProgress(tr("Start changing firmware"), 0);
    const Device *device = DeviceManager::instance()->device(int(target));
    if (!device)
        return tr("No device record for model number %1").arg(int(target));

    QVector<FirmwarePart> parts;
    if (!DeviceManager::isMsDevice(target))
        parts.append({QStringLiteral("Main_Info.bin"),
                      device->fwMainInfoFile(),
                      device->fwMainInfoOffset(),
                      device->fwMainInfoPageSize(),
                      tr("Error opening Main_Info.bin from resources"),
                      tr("Erasing flash memory for Main_Info.bin"),
                      {}});
    parts.append({QStringLiteral("Main.bin"),
                  device->fwMainFile(),
                  device->fwMainOffset(),
                  device->fwMainPageSize(),
                  tr("Error opening Main.bin from resources"),
                  tr("Erasing flash memory for Main.bin"),
                  {}});
    parts.append({QStringLiteral("Preset.bin"),
                  device->fwPresetFile(),
                  device->fwPresetOffset(),
                  device->fwPresetPageSize(),
                  tr("Error opening Preset.bin from resources"),
                  tr("Erasing flash memory for Preset.bin"),
                  {}});

    // Every part is read and checked first: a part found missing after the others were erased would
    // leave the pedal with no complete firmware.
    int totalPages = 0;
    for (FirmwarePart &part : parts) {
        QFile file(QStringLiteral(":/") + part.file);
        if (part.file.isEmpty() || !file.open(QIODevice::ReadOnly))
            return part.openError;
        part.data = file.readAll();
        file.close();
        if (part.data.isEmpty() || part.data.size() > qint64(part.pages) * flashPageSize)
            return tr("%1 from resources does not fit its flash area").arg(part.name);
        totalPages += part.pages;
    }

    int donePages = 0;
    for (const FirmwarePart &part : parts) {
        QString result;
        {
            ProgressForward forward(this, &Midi::fwChangeProgress);
            result = eraseFlash(uint(part.offset), uint(part.pages) * uint(flashPageSize), part.erasingText,
                                float(donePages) / float(totalPages));
        }
        if (result != resultOk)
            return result;
        m_clock->sleep(flashStepPauseMs);
        {
            ProgressForward forward(this, &Midi::fwChangeProgress);
            result = writeFlashData(uint(part.offset), part.data, part.name, totalPages, donePages);
        }
        if (result != resultOk)
            return result;
        m_clock->sleep(flashStepPauseMs);
    }
    m_clock->sleep(flashStepPauseMs);
    emit fwChangeProgress(tr("Firmware change completed"), 1);
    return resultOk;
}

QString Midi::readImage(const QString &fileUrl, const ImageWrite &write, QByteArray &data) const
{
    const QString path = QUrl(fileUrl).toLocalFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tr("Error opening file %1").arg(path);
    data = file.readAll();
    file.close();
    if (data.size() < imageMinimumSize)
        return write.tooSmallText;
    if (data.size() > imageMaximumSize)
        return write.tooLargeText;
    return QString();
}

QString Midi::writeImage(const QByteArray &data, uint offset, const ImageWrite &write)
{
    const int pages = flashPageCount(data.size());
    if (write.logSteps)
        log(QStringLiteral("FS bin: erasing %1 pages (%2 bytes)").arg(pages).arg(data.size()));
    QString result;
    {
        ProgressForward forward(this, write.signal);
        result = eraseFlash(offset, uint(pages) * uint(flashPageSize), write.erasingText, 0);
    }
    if (result != resultOk)
        return result;
    m_clock->sleep(flashStepPauseMs);
    if (write.logSteps)
        log(QStringLiteral("FS bin: erase completed; writing data"));
    int donePages = 0;
    {
        ProgressForward forward(this, write.signal);
        result = writeFlashData(offset, data, write.name, pages, donePages);
    }
    if (result != resultOk)
        return result;
    m_clock->sleep(flashStepPauseMs);
    m_clock->sleep(flashStepPauseMs);
    emit(this->*write.signal)(write.completedText, 1);
    return resultOk;
}

QString Midi::writeFs(const QString &fileUrl)
{
    const ImageWrite write{&Midi::fsWriteProgress,
                           QStringLiteral("FS.bin"),
                           tr("Start writing FS"),
                           tr("FS file size too small"),
                           tr("FS file size too large"),
                           tr("Erasing flash memory for FS.bin"),
                           tr("File system image writing completed"),
                           true};
    emit fsWriteProgress(write.startText, 0);
    QByteArray data;
    const QString error = readImage(fileUrl, write, data);
    if (!error.isEmpty())
        return error;
    // The image goes only where the current model keeps its file system and only if it fits there:
    // anything else would overwrite the firmware next to it.
    const Device *device = DeviceManager::instance()->currentDevice();
    if (!device || device->fwFsOffset() <= 0)
        return tr("The file system area of this model is unknown");
    if (data.size() > qint64(device->fwFsPageSize()) * flashPageSize)
        return tr("FS file is larger than the file system area of %1").arg(device->name());
    return writeImage(data, uint(device->fwFsOffset()), write);
}

QString Midi::writeFw(const QString &fileUrl, uint offset)
{
    const ImageWrite write{&Midi::fwWriteProgress,           QStringLiteral("FW"),
                           tr("Start writing FW"),           tr("FW file size too small"),
                           tr("FW file size too large"),     tr("Erasing flash memory for FW"),
                           tr("Firmware writing completed"), false};
    emit fwWriteProgress(write.startText, 0);
    QByteArray data;
    const QString error = readImage(fileUrl, write, data);
    if (!error.isEmpty())
        return error;
    return writeImage(data, offset, write);
}

QString Midi::leaveUpdateMode(ProgressSignal signal, const QString &completedText, const QString &errorText)
{
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id)
        return error;
    if (!exchange(addressed(DeviceDefs::sysexExitUpdateMode, *id)))
        return tr("Device response timed out");
    if (!isAcknowledgement(*id))
        return errorText;
    emit(this->*signal)(completedText, 1);
    return resultOk;
}

QString Midi::exitUpdateMode()
{
    return leaveUpdateMode(&Midi::writeProgress, tr("Completed, restart your device"),
                           tr("Error exiting firmware update mode"));
}

QString Midi::completeFirmwareChange()
{
    return leaveUpdateMode(&Midi::fwChangeProgress,
                           tr("Completed. Restart your device and perform a factory reset"),
                           tr("Error exiting firmware update mode"));
}

QString Midi::completeFsWrite()
{
    return leaveUpdateMode(&Midi::fsWriteProgress, tr("Completed, reboot your device"),
                           tr("Error completing file system write"));
}

QString Midi::completeFwWrite()
{
    return leaveUpdateMode(&Midi::fwWriteProgress, tr("Completed, reboot your device"),
                           tr("Error completing firmware write"));
}
