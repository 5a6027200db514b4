#pragma once

#include "PedalFileSystem.h"
#include "device/DeviceDefs.h"
#include "device/DeviceManager.h"
#include "PedalFlash.h"
#include "PedalPatchStore.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVector>

#include <deque>

// A pedal of either generation as the protocol sees it: it answers the identity request, the mode query
// and the PC-mode switches byte for byte as a real pedal does, logs every message it receives and can be
// told to fail (stay silent, spoil checksums, vanish). Its replies are scheduled on the caller's clock.
//
// Further commands (file system, flash, patch store) extend it in handleVendorCommand(); they reply with
// reply() and put checksums through replyChecksum(), so the fault switches hold for them too.
class SimulatedPedal
{
public:
    using Message = DeviceDefs::MidiMessage;
    enum class Mode
    {
        Normal,
        Update
    };

    // A model of the built-in catalogue (numbers 0 to 21), with its identity bytes.
    explicit SimulatedPedal(DeviceManager::DeviceNumber model, Mode mode = Mode::Normal);
    // Any identity, such as a model the catalogue lacks.
    SimulatedPedal(const QString &name, quint8 id, quint8 subId, Mode mode = Mode::Normal);
    virtual ~SimulatedPedal();

    // The identity bytes of a catalogue model; false for a number without them.
    static bool identityOf(DeviceManager::DeviceNumber model, quint8 &id, quint8 &subId);

    QString name() const { return m_name; }
    // What the pedal calls its USB MIDI ports.
    QString portName() const;
    quint8 id() const { return m_id; }
    quint8 subId() const { return m_subId; }

    Mode mode() const;
    void setMode(Mode mode);
    void setVersion(const QByteArray &version);
    bool isPcMode() const;
    // MS Plus pedals give no answer to the mode query.
    void setAnswersModeQuery(bool answers);

    // Fault switches. A silent pedal answers nothing (the file system's mute points make it so).
    void setNoReply(bool silent);
    void setWrongChecksum(bool wrong);
    void setDisconnected(bool disconnected);
    // Vanishes after receiving this many more messages (a cable pulled mid-transfer); -1 never.
    void disconnectAfter(int messages);
    // Replies become due this many milliseconds after the request.
    void setReplyDelay(int ms);
    // Answers the next identity requests with these bytes instead, one each; the last one stays.
    // An empty list restores the standard reply.
    void setIdentityReplies(const QVector<Message> &replies);
    // Answers the mode query with these bytes instead; empty restores the standard reply.
    void setModeReply(const Message &reply);
    bool isDisconnected() const;

    // What a real pedal's output carries besides its replies. One fault at a time; it spoils `count`
    // replies (-1: every one) from the `first`-th the pedal sends after the switch (0: the next).
    enum class ReplyFault
    {
        None,
        // One active-sensing byte (FE) goes out just before the reply, while the reply is awaited.
        ActiveSensing,
        // A run of `activeSensingRun` of them.
        ActiveSensingRun,
        // The reply goes out twice.
        Repeated,
        // The reply goes out `lateReplyMs` after it was due: after the reply wait has given up. Replies
        // the pedal sends after it queue behind it, as on the cable.
        Late
    };
    static constexpr int activeSensingRun = 8;
    static constexpr int lateReplyMs = 3000;
    void setReplyFault(ReplyFault fault, int first = 0, int count = -1);
    // One active-sensing byte every `ms` (0 never), as a real pedal keeps sending while it is idle.
    void setActiveSensingInterval(int ms);

    // Every message received, in order.
    QVector<Message> commandLog() const;
    void clearCommandLog();
    // How many received messages start with these bytes.
    int countReceived(const Message &prefix) const;

    // The transport's side: a message arrives at time `now`; replies are taken once due.
    void receive(const Message &message, qint64 now);
    bool takeReply(qint64 now, Message &reply);
    // Sends a message nobody asked for, due at once.
    void sendUnsolicited(const Message &message, qint64 now);
    // Forgets replies not yet taken (the listener closed its port).
    void dropPendingReplies();

protected:
    // A command F0 52 00 … that the base pedal does not know; the base ignores it. Called with the
    // pedal's lock held and only when replies are on.
    virtual void handleVendorCommand(const Message &command);
    // Queues a reply due after the reply delay.
    void reply(const Message &message);
    // The checksum the pedal sends for these bytes; wrong on purpose while the fault is on.
    quint32 replyChecksum(const QByteArray &data) const;
    Message addressed(const Message &templ) const;

    mutable QMutex m_mutex;

private:
    struct Pending
    {
        qint64 due;
        Message message;
    };

    template <typename T> void setLocked(T &member, const T &value)
    {
        QMutexLocker lock(&m_mutex);
        member = value;
    }
    void handleModeQuery();
    void handlePcMode(bool on);
    // Queues one reply with the reply fault, if one spoils it.
    void queueReply(qint64 due, const Message &message);

    // --- first-generation patch store (members)
public:
    PedalPatchStore &patchStore() { return m_patchStore; }

private:
    // Queues the replies a command family gave.
    void replyAll(const QVector<Message> &messages);
    PedalPatchStore m_patchStore;

    // --- second-generation file system (members)
public:
    // The flash file system; only a second-generation pedal in normal mode answers file commands.
    PedalFileSystem &fileSystem() { return m_fileSystem; }
    const PedalFileSystem &fileSystem() const { return m_fileSystem; }

private:
    PedalFileSystem m_fileSystem;

    // --- update-mode flash (members)
public:
    PedalFlash &flash() { return m_flash; }

private:
    PedalFlash m_flash;

    QString m_name;
    quint8 m_id;
    quint8 m_subId;
    Mode m_mode;
    QByteArray m_version = QByteArrayLiteral("1.00");
    bool m_pcMode = false;
    bool m_answersModeQuery = true;
    bool m_noReply = false;
    bool m_wrongChecksum = false;
    bool m_disconnected = false;
    int m_disconnectAfter = -1;
    int m_replyDelay = 0;
    ReplyFault m_replyFault = ReplyFault::None;
    int m_faultFirst = 0;
    int m_faultCount = -1;
    int m_repliesSinceFault = 0;
    int m_sensingInterval = 0;
    qint64 m_nextSensing = 0;
    qint64 m_now = 0;
    QVector<Message> m_identityReplies;
    Message m_modeReply;
    QVector<Message> m_log;
    std::deque<Pending> m_pending;
};
