/*
 * Plays the pedal's side of a MIDI conversation without a thread of its own. receive() logs a
 * message, works out the answer at once and queues it with a due time; takeReply() hands out the
 * front of the queue when the caller's clock has reached that time. Answers go through reply() and
 * queueReply(), which apply the delay and the reply faults. One mutex guards the switches, the log
 * and the queue; the handlers called from receive() run with it held and must not lock it again,
 * as a QMutex is not recursive.
 */
#include "SimulatedPedal.h"

#include "device/Midi.h"

#include <QMutexLocker>

#include <algorithm>

namespace {
struct Identity
{
    quint8 id;
    quint8 subId;
};

// The identity bytes of the models 0 to 21: the first generation by id alone, the second by sub-id.
const Identity catalogueIdentities[] = {
    {88, 0},  {95, 0},   {97, 0},   {99, 0},   {100, 0},  {101, 0},  {102, 0},  {113, 0},
    {115, 0}, {110, 12}, {110, 13}, {110, 14}, {110, 15}, {110, 17}, {110, 18}, {110, 2},
    {110, 3}, {110, 4},  {110, 0},  {110, 35}, {110, 39}, {110, 38},
};

// A message shorter than the prefix does not match; an empty prefix matches every message.
bool startsWith(const SimulatedPedal::Message &message, const SimulatedPedal::Message &prefix)
{
    return message.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), message.begin());
}

QString modelName(DeviceManager::DeviceNumber model)
{
    return DeviceDefs::deviceNameToNumber.key(model);
}
} // namespace

SimulatedPedal::SimulatedPedal(DeviceManager::DeviceNumber model, Mode mode)
    : m_name(modelName(model)), m_id(0), m_subId(0), m_mode(mode)
{
    // For a model outside the table this changes nothing, and both identity bytes stay 0.
    identityOf(model, m_id, m_subId);
    m_answersModeQuery = !DeviceManager::isMsPlusDevice(model);
}

SimulatedPedal::SimulatedPedal(const QString &name, quint8 id, quint8 subId, Mode mode)
    : m_name(name), m_id(id), m_subId(subId), m_mode(mode)
{
}

SimulatedPedal::~SimulatedPedal() = default;

// The model number is the index into the table, so the order of its rows matters: model 9 gives id
// 110 and sub-id 12. On false the two outputs are left as they were.
bool SimulatedPedal::identityOf(DeviceManager::DeviceNumber model, quint8 &id, quint8 &subId)
{
    constexpr int known = int(sizeof(catalogueIdentities) / sizeof(catalogueIdentities[0]));
    if (int(model) < 0 || int(model) >= known)
        return false;
    id = catalogueIdentities[model].id;
    subId = catalogueIdentities[model].subId;
    return true;
}

QString SimulatedPedal::portName() const
{
    return QStringLiteral("ZOOM ") + m_name;
}

SimulatedPedal::Mode SimulatedPedal::mode() const
{
    QMutexLocker lock(&m_mutex);
    return m_mode;
}

void SimulatedPedal::setMode(Mode mode)
{
    setLocked(m_mode, mode);
}

void SimulatedPedal::setVersion(const QByteArray &version)
{
    setLocked(m_version, version);
}

bool SimulatedPedal::isPcMode() const
{
    QMutexLocker lock(&m_mutex);
    return m_pcMode;
}

void SimulatedPedal::setAnswersModeQuery(bool answers)
{
    setLocked(m_answersModeQuery, answers);
}

void SimulatedPedal::setNoReply(bool silent)
{
    setLocked(m_noReply, silent);
}

void SimulatedPedal::setWrongChecksum(bool wrong)
{
    setLocked(m_wrongChecksum, wrong);
}

// Disconnecting loses the queued replies, so a pedal that is connected again starts with an empty
// queue.
void SimulatedPedal::setDisconnected(bool disconnected)
{
    QMutexLocker lock(&m_mutex);
    m_disconnected = disconnected;
    if (disconnected)
        m_pending.clear();
}

void SimulatedPedal::disconnectAfter(int messages)
{
    setLocked(m_disconnectAfter, messages);
}

void SimulatedPedal::setReplyDelay(int ms)
{
    setLocked(m_replyDelay, ms);
}

void SimulatedPedal::setIdentityReplies(const QVector<Message> &replies)
{
    setLocked(m_identityReplies, replies);
}

void SimulatedPedal::setModeReply(const Message &reply)
{
    setLocked(m_modeReply, reply);
}

bool SimulatedPedal::isDisconnected() const
{
    QMutexLocker lock(&m_mutex);
    return m_disconnected;
}

QVector<SimulatedPedal::Message> SimulatedPedal::commandLog() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

void SimulatedPedal::clearCommandLog()
{
    QMutexLocker lock(&m_mutex);
    m_log.clear();
}

int SimulatedPedal::countReceived(const Message &prefix) const
{
    QMutexLocker lock(&m_mutex);
    return int(std::count_if(m_log.cbegin(), m_log.cend(),
                             [&prefix](const Message &message) { return startsWith(message, prefix); }));
}

void SimulatedPedal::receive(const Message &message, qint64 now)
{
    QMutexLocker lock(&m_mutex);
    if (m_disconnected)
        return;
    // Kept because the handlers get no time of their own: reply() adds the delay to this value.
    m_now = now;
    m_log.append(message);
    // With disconnectAfter(2), two messages are handled and bring the count to 0; the third is
    // logged but cuts the pedal off unanswered. The count then stays at 0, so a test that
    // reconnects the pedal must also call disconnectAfter(-1), or the next message cuts it off
    // again.
    if (m_disconnectAfter == 0) {
        m_disconnected = true;
        m_pending.clear();
        return;
    }
    if (m_disconnectAfter > 0)
        --m_disconnectAfter;
    // A program change asks for no reply: the pedal follows it even while it is silent.
    if (message.size() == 2 && (message[0] & 0xF0) == 0xC0) {
        m_patchStore.programChange(message[1]);
        return;
    }
    // By now the message is logged and counted towards the disconnection, so a silent pedal still
    // shows what it was sent.
    if (m_noReply)
        return;

    if (message == DeviceDefs::sysexIdentityRequest) {
        if (!m_identityReplies.isEmpty()) {
            reply(m_identityReplies.size() > 1 ? m_identityReplies.takeFirst() : m_identityReplies.first());
            return;
        }
        Message identity = DeviceDefs::sysexIdentityReply;
        identity[5] = DeviceDefs::manufacturerId;
        identity[6] = m_id;
        identity[8] = m_subId;
        // The version always fills four bytes: a longer one is cut and a shorter one padded with
        // zeros, so "1.2" goes out as 31 2E 32 00.
        for (int i = 0; i < 4; ++i)
            identity[std::size_t(10 + i)] =
                i < m_version.size() ? static_cast<unsigned char>(m_version.at(i)) : 0;
        reply(identity);
        return;
    }
    // Vendor commands addressed to another model are not this pedal's.
    const Message vendorHead = {0xF0, DeviceDefs::manufacturerId, 0x00, m_id};
    // The size is tested before back(), which needs a message that is not empty.
    if (!startsWith(message, vendorHead) || message.size() < 6 || message.back() != 0xF7)
        return;
    // The templates get this pedal's id first, so that whole messages can be compared.
    const Message pcModeOn = addressed(DeviceDefs::sysexPcModeOn);
    const Message pcModeOff = addressed(DeviceDefs::sysexPcModeOff);
    if (message == addressed(DeviceDefs::sysexModeRequest))
        handleModeQuery();
    else if (message == pcModeOn || message == pcModeOff)
        handlePcMode(message == pcModeOn);
    else
        handleVendorCommand(message);
}

// A pedal that does not answer the query stays silent even when a scripted mode reply is set.
void SimulatedPedal::handleModeQuery()
{
    if (!m_answersModeQuery)
        return;
    if (!m_modeReply.empty()) {
        reply(m_modeReply);
        return;
    }
    Message mode = addressed(DeviceDefs::sysexModeReply);
    mode[DeviceDefs::modeByte] = m_mode == Mode::Normal ? DeviceDefs::modeNormal : DeviceDefs::modeUpdate;
    reply(mode);
}

// In update mode the switch is neither followed nor acknowledged.
void SimulatedPedal::handlePcMode(bool on)
{
    if (m_mode != Mode::Normal)
        return;
    m_pcMode = on;
    reply(addressed(DeviceDefs::sysexAck));
}

// The mode decides which families are asked: patch store, then file system in normal mode, flash
// in update mode. The first to take the command ends the search, and a command nobody takes gets
// no reply.
void SimulatedPedal::handleVendorCommand(const Message &command)
{
    // Each command family answers what it knows and returns whether it took the command.
    // --- first-generation patch store
    QVector<Message> patchReplies;
    if (m_mode == Mode::Normal && m_patchStore.handle(command, m_id, patchReplies))
        return replyAll(patchReplies);

    // --- second-generation file system
    if (m_mode == Mode::Normal && DeviceDefs::gen2DeviceNameToNumber.contains(m_name)) {
        QVector<Message> fileReplies;
        // Passed in so that the wrong-checksum switch also spoils the checksums of file replies.
        const auto checksum = [this](const QByteArray &data) { return replyChecksum(data); };
        if (m_fileSystem.handle(command, m_id, checksum, fileReplies)) {
            // A stop discards the replies to this command, even those already collected.
            switch (m_fileSystem.takeStop()) {
            case PedalFileSystem::Stop::Unplugged:
                // A write cut by the cable: the pedal is gone until it is plugged in again.
                m_disconnected = true;
                m_pending.clear();
                return;
            case PedalFileSystem::Stop::Muted:
                // Lasts until a test calls setNoReply(false).
                m_noReply = true;
                return;
            case PedalFileSystem::Stop::None:
                break;
            }
            return replyAll(fileReplies);
        }
    }

    // --- update-mode flash
    QVector<Message> flashReplies;
    if (m_mode == Mode::Update && m_flash.handle(command, m_id, flashReplies))
        return replyAll(flashReplies);
}

void SimulatedPedal::replyAll(const QVector<Message> &messages)
{
    for (const Message &message : messages)
        reply(message);
}

void SimulatedPedal::reply(const Message &message)
{
    queueReply(m_now + m_replyDelay, message);
}

void SimulatedPedal::setReplyFault(ReplyFault fault, int first, int count)
{
    QMutexLocker lock(&m_mutex);
    m_replyFault = fault;
    m_faultFirst = first;
    m_faultCount = count;
    // Counting restarts, so `first` is relative to this call and not to the replies sent before
    // it.
    m_repliesSinceFault = 0;
}

void SimulatedPedal::setActiveSensingInterval(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_sensingInterval = ms;
    // m_now is the time of the last message received, 0 before the first, so the first byte may be
    // due already when the next reply is asked for.
    m_nextSensing = m_now + ms;
}

void SimulatedPedal::queueReply(qint64 due, const Message &message)
{
    // With first 1 and count 2, reply 0 goes out clean, 1 and 2 are spoiled, and 3 is clean again.
    const int index = m_repliesSinceFault++;
    const bool spoiled = index >= m_faultFirst && (m_faultCount < 0 || index < m_faultFirst + m_faultCount);
    const Message activeSensing = {0xFE};
    switch (spoiled ? m_replyFault : ReplyFault::None) {
    case ReplyFault::ActiveSensingRun:
        // Starts at 1 because the case below adds the last byte of the run: 7 here and 1 there
        // make 8.
        for (int i = 1; i < activeSensingRun; ++i)
            m_pending.push_back({due, activeSensing});
        Q_FALLTHROUGH();
    case ReplyFault::ActiveSensing:
        m_pending.push_back({due, activeSensing});
        break;
    case ReplyFault::Repeated:
        m_pending.push_back({due, message});
        break;
    case ReplyFault::Late:
        // Only this reply's time moves, but takeReply() looks at the front alone, so later replies
        // wait behind it.
        due += lateReplyMs;
        break;
    case ReplyFault::None:
        break;
    }
    m_pending.push_back({due, message});
}

quint32 SimulatedPedal::replyChecksum(const QByteArray &data) const
{
    const quint32 crc = Midi::crc32(data);
    // Flipping the lowest bit is enough to make the checksum differ from the right one.
    return m_wrongChecksum ? crc ^ 1u : crc;
}

SimulatedPedal::Message SimulatedPedal::addressed(const Message &templ) const
{
    Message message = templ;
    message[DeviceDefs::modelIdByte] = m_id;
    return message;
}

// Gives at most one message per call; on false `reply` is left unchanged.
bool SimulatedPedal::takeReply(qint64 now, Message &reply)
{
    QMutexLocker lock(&m_mutex);
    if (m_disconnected)
        return false;
    // The idle pedal's active sensing goes out between its replies.
    if (m_sensingInterval > 0 && m_nextSensing <= now &&
        (m_pending.empty() || m_pending.front().due > m_nextSensing)) {
        // Reached only when no queued reply is due at or before the sensing time; such a reply
        // goes first.
        reply = {0xFE};
        // Keeps a long gap from releasing every missed byte. With an interval of 300 and a byte
        // due at 1000 but taken at 1700, the next is due at 1700 instead of 1300, and the one
        // after that at 2000.
        m_nextSensing = std::max(m_nextSensing + m_sensingInterval, now);
        return true;
    }
    if (m_pending.empty() || m_pending.front().due > now)
        return false;
    reply = m_pending.front().message;
    m_pending.pop_front();
    return true;
}

void SimulatedPedal::sendUnsolicited(const Message &message, qint64 now)
{
    QMutexLocker lock(&m_mutex);
    // Bypasses queueReply(), so the message gets no delay or fault and does not count as a reply.
    // It still waits behind what is already queued.
    m_pending.push_back({now, message});
}

void SimulatedPedal::dropPendingReplies()
{
    QMutexLocker lock(&m_mutex);
    m_pending.clear();
}
