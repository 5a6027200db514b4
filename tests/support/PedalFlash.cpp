/*
 * Answers update-mode flash commands from a sparse page map, where a missing page stands for 4096
 * bytes of FF. A command passes through the fault countdown, then its checks, then the change to
 * the pages and the operation record, and last the reply. Public methods that touch the changing
 * state take the mutex themselves; the private helpers expect it held and must not lock it,
 * because QMutex is not recursive by default.
 */
#include "PedalFlash.h"

#include "device/Midi.h"

#include <QFile>
#include <QMutexLocker>

namespace {
constexpr unsigned char eraseCommand = 0x0A;
constexpr unsigned char writeCommand = 0x02;
constexpr unsigned char exitCommand = 0x04;
constexpr std::size_t eraseMessageSize = 16;
constexpr std::size_t blockHeaderSize = 12;
constexpr std::size_t checksumSize = 5;
// What the pedal answers a command it refuses.
constexpr unsigned char refusalStatus = 0x01;

// Reads a number sent as five MIDI data bytes; the message must reach at least `at` + 5 bytes,
// which callers check by size first.
quint32 numberAt(const PedalFlash::Message &message, std::size_t at)
{
    return Midi::decodeUint32(
        PedalFlash::Message(message.begin() + std::ptrdiff_t(at), message.begin() + std::ptrdiff_t(at + 5)));
}
} // namespace

PedalFlash::PedalFlash(quint32 size) : m_size(size) {}

// Returns true for a recognised flash command even when it is refused or left unanswered, so true
// means "taken", not "done". The exit code counts only in a six-byte message; a longer one with
// the same code returns false and does not use up the fault countdown.
bool PedalFlash::handle(const Message &command, quint8 id, QVector<Message> &replies)
{
    if (command.size() < 6)
        return false;
    const unsigned char kind = command[4];
    if (kind != eraseCommand && kind != writeCommand && !(kind == exitCommand && command.size() == 6))
        return false;

    QMutexLocker lock(&m_mutex);
    Fault fault = Fault::None;
    // With setFault(fault, 2) the countdown goes 2, 1, 0 over two normal commands, and the third
    // shows the fault. It then stays in force until setFault is called again. Refused commands
    // count too.
    if (m_faultAfter > 0)
        --m_faultAfter;
    else
        fault = m_fault;
    // Leaves before anything is erased, written or recorded: the command is lost, not just its
    // answer.
    if (fault == Fault::NoReply)
        return true;

    Message ack = DeviceDefs::sysexAck;
    ack[DeviceDefs::modelIdByte] = id;
    // Copied before the wrong-id fault can alter the acknowledgement, so a refusal carries the
    // right model id.
    Message refusal = ack;
    refusal[5] = refusalStatus;
    bool accepted = false;
    if (fault == Fault::Refuse) {
        accepted = false;
    } else if (kind == eraseCommand) {
        const quint32 address = command.size() == eraseMessageSize ? numberAt(command, 5) : 0;
        const quint32 length = command.size() == eraseMessageSize ? numberAt(command, 10) : 0;
        accepted = command.size() == eraseMessageSize && length > 0 && inRange(address, length);
        if (accepted)
            erase(address, length);
    } else if (kind == writeCommand) {
        quint32 address = 0;
        QByteArray data;
        accepted = acceptBlock(command, address, data);
        if (accepted)
            write(address, data);
    } else {
        m_exitRequested = true;
        accepted = true;
    }
    // The command has already been carried out here; only its answer is wrong. The mask keeps the
    // id a valid MIDI data byte: 0x7F becomes 0x00.
    if (accepted && fault == Fault::WrongAckId)
        ack[DeviceDefs::modelIdByte] = static_cast<unsigned char>((id + 1) & 0x7F);
    replies.append(accepted ? ack : refusal);
    return true;
}

// Checks a block from the outside in: framing, exact size, range, unpacked size, then the checksum
// over the unpacked bytes. `address` and `data` may be set even on failure, so use them only after
// true.
bool PedalFlash::acceptBlock(const Message &command, quint32 &address, QByteArray &data) const
{
    if (command.size() < blockHeaderSize + checksumSize + 1 || command.back() != 0xF7)
        return false;
    address = numberAt(command, 5);
    const std::size_t length = std::size_t(command[10]) | (std::size_t(command[11]) << 7);
    // Packing adds one byte for each started group of seven. Length bytes 00 02 mean 256 data
    // bytes, which pack into 256 + 37 = 293, for a message of 12 + 293 + 5 + 1 = 311 bytes.
    const std::size_t packedLength = length + (length + 6) / 7;
    if (length == 0 || command.size() != blockHeaderSize + packedLength + checksumSize + 1 ||
        !inRange(address, quint32(length)))
        return false;
    const Message packed(command.begin() + blockHeaderSize,
                         command.begin() + std::ptrdiff_t(blockHeaderSize + packedLength));
    Message unpacked;
    Midi::decode7Bit(packed, unpacked);
    if (unpacked.size() != length)
        return false;
    data = QByteArray(reinterpret_cast<const char *>(unpacked.data()), int(unpacked.size()));
    return Midi::crc32(data) == numberAt(command, blockHeaderSize + packedLength);
}

void PedalFlash::setFault(Fault fault, int after)
{
    QMutexLocker lock(&m_mutex);
    m_fault = fault;
    m_faultAfter = after;
}

// The sum is taken in 64 bits, as a high address plus a length could wrap round in 32 bits and
// look valid.
bool PedalFlash::inRange(quint32 address, quint32 length) const
{
    return quint64(address) + length <= m_size;
}

char PedalFlash::byteAt(quint32 address) const
{
    const auto page = m_pages.constFind(address / pageSize);
    return page == m_pages.cend() ? char(0xFF) : page->at(int(address % pageSize));
}

// Stops at the end of the flash, so the result can be shorter than `length`.
QByteArray PedalFlash::read(quint32 address, quint32 length) const
{
    QMutexLocker lock(&m_mutex);
    QByteArray data;
    data.reserve(int(length));
    for (quint64 a = address; a < quint64(address) + length && a < m_size; ++a)
        data.append(byteAt(quint32(a)));
    return data;
}

// Replaces bytes instead of clearing bits, drops what lies past the end and adds nothing to the
// operation record.
void PedalFlash::program(quint32 address, const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < data.size() && quint64(address) + quint64(i) < m_size; ++i) {
        const quint32 a = address + quint32(i);
        QByteArray &page = m_pages[a / pageSize];
        if (page.isEmpty())
            page = QByteArray(int(pageSize), char(0xFF));
        page[int(a % pageSize)] = data.at(i);
    }
}

// Needs a length above zero, which handle() checks, because the last page comes from length - 1.
// Address 4095 with length 2 removes pages 0 and 1, yet the record keeps the range as it was asked
// for.
void PedalFlash::erase(quint32 address, quint32 length)
{
    // The pedal erases whole pages: every page the range touches.
    const quint32 first = address / pageSize;
    const quint32 last = (address + length - 1) / pageSize;
    for (quint32 page = first; page <= last; ++page)
        m_pages.remove(page);
    m_operations.append({Operation::Erase, address, length});
}

void PedalFlash::write(quint32 address, const QByteArray &data)
{
    for (int i = 0; i < data.size(); ++i) {
        const quint32 a = address + quint32(i);
        QByteArray &page = m_pages[a / pageSize];
        if (page.isEmpty())
            page = QByteArray(int(pageSize), char(0xFF));
        // Writing 3C over F0 leaves 30; over an erased FF the byte arrives unchanged.
        page[int(a % pageSize)] = char(page.at(int(a % pageSize)) & data.at(i));
    }
    m_operations.append({Operation::Write, address, quint32(data.size())});
}

QVector<PedalFlash::Operation> PedalFlash::operations() const
{
    QMutexLocker lock(&m_mutex);
    return m_operations;
}

bool PedalFlash::exitRequested() const
{
    QMutexLocker lock(&m_mutex);
    return m_exitRequested;
}

// Writes pages in address order, filling in FF for those absent from the map; a failed write
// leaves a partial file behind.
bool PedalFlash::save(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QMutexLocker lock(&m_mutex);
    const QByteArray erased(int(pageSize), char(0xFF));
    for (quint32 page = 0; page < m_size / pageSize; ++page) {
        const auto found = m_pages.constFind(page);
        if (file.write(found == m_pages.cend() ? erased : *found) != qint64(pageSize))
            return false;
    }
    return true;
}
