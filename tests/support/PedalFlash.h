#pragma once

#include "device/DeviceDefs.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QVector>

// The flash memory of a pedal in firmware-update mode: pages that read as erased (FF) until written, the
// erase, block-write and leave-update-mode commands with their acknowledgements, a record of what was
// erased and written, and the faults those commands can show. Thread-safe.
class PedalFlash
{
public:
    using Message = DeviceDefs::MidiMessage;

    enum class Fault
    {
        None,
        NoReply,
        // The acknowledgement carries another model's id.
        WrongAckId,
        // The pedal answers, but not with the acknowledgement, and changes nothing.
        Refuse
    };

    struct Operation
    {
        enum Kind
        {
            Erase,
            Write
        };
        Kind kind;
        quint32 address;
        quint32 length;

        bool operator==(const Operation &other) const
        {
            return kind == other.kind && address == other.address && length == other.length;
        }
    };

    static constexpr quint32 pageSize = 4096;
    static constexpr quint32 defaultSize = 16 * 1024 * 1024;

    explicit PedalFlash(quint32 size = defaultSize);

    // Takes a flash command addressed to model `id` and appends its replies; false for other commands.
    bool handle(const Message &command, quint8 id, QVector<Message> &replies);

    // From the flash command after the next `after` ones on, the pedal shows this fault.
    void setFault(Fault fault, int after = 0);

    quint32 size() const { return m_size; }
    QByteArray read(quint32 address, quint32 length) const;
    // Puts bytes into flash as they are, erased or not: a test's starting state.
    void program(quint32 address, const QByteArray &data);
    QVector<Operation> operations() const;
    bool exitRequested() const;
    // The whole flash as a file.
    bool save(const QString &path) const;

private:
    bool inRange(quint32 address, quint32 length) const;
    void erase(quint32 address, quint32 length);
    // Flash bits only go from 1 to 0 when written: writing over unerased bytes spoils them.
    void write(quint32 address, const QByteArray &data);
    bool acceptBlock(const Message &command, quint32 &address, QByteArray &data) const;
    char byteAt(quint32 address) const;

    mutable QMutex m_mutex;
    quint32 m_size;
    QHash<quint32, QByteArray> m_pages;
    QVector<Operation> m_operations;
    Fault m_fault = Fault::None;
    int m_faultAfter = 0;
    bool m_exitRequested = false;
};
