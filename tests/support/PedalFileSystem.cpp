/*
 * Answers a pedal's file commands from memory. handle() classifies a command, lets a matching
 * fault take it, and otherwise passes it to a handler that checks its bytes, changes the state and
 * appends the reply. An open sets the mode and name that the data commands depend on. Written
 * blocks gather in a buffer that becomes a file at the close, while a block read is held back as
 * the pending answer until a result request fetches it. The private handlers and lookups expect
 * m_mutex to be held already.
 */
#include "PedalFileSystem.h"

#include "device/Midi.h"

#include <QMutexLocker>

#include <algorithm>
#include <utility>

namespace {
using Message = PedalFileSystem::Message;

// Byte positions of the file commands and their replies, counted from the F0.
constexpr std::size_t commandByte = 5;
constexpr std::size_t openModeByte = 6;
constexpr std::size_t entryNameByte = 15;
constexpr std::size_t entrySizeByte = 30;
// The size fills bytes 30 to 34 and leaves byte 35, the last, for the F7. A name of 12 bytes ends
// at byte 26, clear of the size.
constexpr std::size_t entryLength = 36;
constexpr std::size_t usageTotalByte = 11;
constexpr std::size_t usageFreeByte = 16;
constexpr std::size_t numberBytes = 5;
const Message nameTail = {0x00, 0xF7};

// Works on a copy, so the shared template keeps its own id byte. The template must reach past
// modelIdByte, as the index is not checked.
Message withId(const Message &templ, quint8 id)
{
    Message message = templ;
    message[DeviceDefs::modelIdByte] = id;
    return message;
}

bool startsWith(const Message &message, const Message &prefix)
{
    // The size comes first: std::equal would read past the end of a message shorter than the
    // prefix.
    return message.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), message.begin());
}

void append(Message &message, const Message &more)
{
    message.insert(message.end(), more.begin(), more.end());
}

void appendNumber(Message &message, quint32 value)
{
    append(message, PedalFileSystem::number(value));
}

// Reverses number(). The caller makes sure that five bytes follow `from`.
quint32 numberAt(const Message &message, std::size_t from)
{
    return Midi::decodeUint32(
        Message(message.begin() + long(from), message.begin() + long(from + numberBytes)));
}

// The 14-bit length field of the read and write answers: low seven bits first.
void appendLength(Message &message, int length)
{
    // A full block of 512 bytes gives 00 04 (4 * 128), and 300 bytes give 2C 02 (44 + 2 * 128).
    message.push_back(static_cast<unsigned char>(length & 0x7F));
    message.push_back(static_cast<unsigned char>((length >> 7) & 0x7F));
}
} // namespace

PedalFileSystem::PedalFileSystem() = default;

QVector<PedalFileSystem::File> PedalFileSystem::files() const
{
    QMutexLocker lock(&m_mutex);
    return m_files;
}

QStringList PedalFileSystem::names() const
{
    QMutexLocker lock(&m_mutex);
    QStringList names;
    for (const File &file : m_files)
        names.append(file.name);
    return names;
}

bool PedalFileSystem::contains(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return indexOf(name) >= 0;
}

QByteArray PedalFileSystem::data(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    const int index = indexOf(name);
    // A missing file and an empty one look the same here; contains() tells them apart.
    return index < 0 ? QByteArray() : m_files.at(index).data;
}

void PedalFileSystem::addFile(const QString &name, const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    // A replaced file keeps its place in the order and a new one goes last. Capacity plays no part
    // here, so the pages in use may come to exceed it.
    const int index = indexOf(name);
    if (index < 0)
        m_files.append({name, data});
    else
        m_files[index].data = data;
}

// Empties the file list and drops the open handle. Capacity, faults and an armed write stop stay
// in force.
void PedalFileSystem::clear()
{
    QMutexLocker lock(&m_mutex);
    m_files.clear();
    m_openMode = OpenMode::None;
    m_openName.clear();
    m_pendingAnswer.clear();
}

QString PedalFileSystem::openFile() const
{
    QMutexLocker lock(&m_mutex);
    return m_openName;
}

quint32 PedalFileSystem::capacity() const
{
    QMutexLocker lock(&m_mutex);
    return m_capacity;
}

void PedalFileSystem::setCapacity(quint32 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_capacity = bytes;
}

int PedalFileSystem::usedPages() const
{
    QMutexLocker lock(&m_mutex);
    return usedPagesExcept(-1);
}

quint32 PedalFileSystem::freeBytes() const
{
    QMutexLocker lock(&m_mutex);
    const quint64 used = quint64(usedPagesExcept(-1)) * pageBytes;
    // Compared before subtracting, because the unsigned difference would wrap to a huge number
    // once the files need more than the capacity.
    return used >= m_capacity ? 0 : quint32(m_capacity - used);
}

void PedalFileSystem::silence(Command command, int occurrence)
{
    QMutexLocker lock(&m_mutex);
    m_faults.append({command, occurrence, true, Message()});
}

void PedalFileSystem::mute(Command command, int occurrence)
{
    QMutexLocker lock(&m_mutex);
    m_faults.append({command, occurrence, true, Message(), true});
}

void PedalFileSystem::answer(Command command, const Message &reply, int occurrence)
{
    QMutexLocker lock(&m_mutex);
    m_faults.append({command, occurrence, false, reply});
}

// Takes no lock here: answer() does, and locking the same non-recursive mutex twice in one thread
// would deadlock.
void PedalFileSystem::refuse(Command command, int occurrence)
{
    // The id is put in when the answer goes out.
    answer(command, status(0xFF, -1), occurrence);
}

void PedalFileSystem::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
}

void PedalFileSystem::cutWrite(const QString &name, int keptBytes)
{
    stopWrite(name, keptBytes, Stop::Unplugged);
}

void PedalFileSystem::muteWrite(const QString &name, int keptBytes)
{
    stopWrite(name, keptBytes, Stop::Muted);
}

// One stop is armed at a time; a later call replaces the name, the count and the kind of the
// earlier one.
void PedalFileSystem::stopWrite(const QString &name, int keptBytes, Stop stop)
{
    QMutexLocker lock(&m_mutex);
    m_cutName = name;
    m_cutBytes = keptBytes;
    m_cutStop = stop;
}

PedalFileSystem::Stop PedalFileSystem::takeStop()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_stop, Stop::None);
}

void PedalFileSystem::leaveOpenForRead(const QString &name, int readBytes)
{
    QMutexLocker lock(&m_mutex);
    // readBlock() looks the open name up and uses the index unchecked, so the file has to exist.
    Q_ASSERT(indexOf(name) >= 0);
    m_openMode = OpenMode::Read;
    m_openName = name;
    m_readPosition = readBytes;
    m_pendingAnswer.clear();
}

void PedalFileSystem::leaveOpenForWrite(const QString &name, const QByteArray &written)
{
    QMutexLocker lock(&m_mutex);
    // close() appends the buffer without looking for the name, so an existing file would end up in
    // the list twice.
    Q_ASSERT(indexOf(name) < 0);
    m_openMode = OpenMode::Write;
    m_openName = name;
    m_writeBuffer = written;
    m_pendingAnswer.clear();
}

int PedalFileSystem::indexOf(const QString &name) const
{
    for (int i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).name == name)
            return i;
    }
    return -1;
}

// Files take whole pages: 1, 4090 and 4091 bytes need 1, 1 and 2 pages, and an empty file needs
// none. A skipIndex of -1 matches no file, so all are counted.
int PedalFileSystem::usedPagesExcept(int skipIndex) const
{
    int pages = 0;
    for (int i = 0; i < m_files.size(); ++i) {
        if (i != skipIndex)
            pages += pagesOf(m_files.at(i).data.size());
    }
    return pages;
}

// Applied where a command creates a file. Reading and deleting do without it, since a name that is
// not in the list gets status -6 there.
bool PedalFileSystem::holdsName(const QString &name)
{
    return Midi::pedalFileNameError(name).isEmpty();
}

bool PedalFileSystem::classify(const Message &command, Command &kind)
{
    // Seven bytes make the reads of bytes 4 to 6 valid. The bytes before them are not looked at
    // here; the handlers compare them with their templates, so a file command with another id is
    // refused rather than passed over.
    if (command.size() < 7 || command[4] != 0x60)
        return false;
    switch (command[commandByte]) {
    case 0x27:
        kind = Command::WriteStart;
        return true;
    case 0x20:
        if (command[openModeByte] != 0x01 && command[openModeByte] != 0x02)
            return false;
        kind = command[openModeByte] == 0x01 ? Command::OpenWrite : Command::OpenRead;
        return true;
    case 0x05:
        kind = Command::RequestResult;
        return true;
    case 0x22:
        kind = Command::ReadBlock;
        return true;
    case 0x23:
        kind = Command::WriteData;
        return true;
    case 0x21:
        kind = Command::Close;
        return true;
    case 0x09:
        kind = Command::CloseFinish;
        return true;
    case 0x24:
        kind = Command::Delete;
        return true;
    case 0x25:
        kind = Command::FindFirst;
        return true;
    case 0x26:
        kind = Command::FindNext;
        return true;
    case 0x29:
        kind = Command::Usage;
        return true;
    default:
        return false;
    }
}

bool PedalFileSystem::nameAt(const Message &command, std::size_t from, QString &name)
{
    // The size check keeps the tail from overlapping the bytes before `from`. A name of no
    // characters passes.
    if (command.size() < from + nameTail.size() ||
        !std::equal(nameTail.begin(), nameTail.end(), command.end() - 2))
        return false;
    name.clear();
    // Stops short of the tail: in a command of 13 bytes with the name from byte 8, bytes 8 to 10
    // are the name.
    for (std::size_t i = from; i + nameTail.size() < command.size(); ++i)
        name.append(QChar::fromLatin1(char(command[i])));
    return true;
}

// Each fault of this kind counts down on each such command, even when another one catches it. With
// silence(ReadBlock, 1) and refuse(ReadBlock, 2), the first read is lost, which brings the second
// count to 1, and the next read is refused. When several run out together, the one added first is
// used and the others are dropped.
bool PedalFileSystem::takeFault(Command kind, Fault &fault)
{
    bool caught = false;
    for (int i = 0; i < m_faults.size();) {
        Fault &candidate = m_faults[i];
        if (candidate.command == kind && --candidate.remaining == 0) {
            if (!caught)
                fault = candidate;
            caught = true;
            m_faults.removeAt(i);
            continue;
        }
        ++i;
    }
    return caught;
}

bool PedalFileSystem::handle(const Message &command, quint8 id, const Checksum &checksum,
                             QVector<Message> &replies)
{
    Command kind;
    if (!classify(command, kind))
        return false;
    QMutexLocker lock(&m_mutex);
    Fault fault;
    // Faults come before any handler, so a caught command changes neither the files nor the open
    // handle, whether or not it is well formed.
    if (takeFault(kind, fault)) {
        if (fault.mutes)
            m_stop = Stop::Muted;
        // An answer given in place of the pending one takes its place.
        if (!fault.silent && kind == Command::RequestResult)
            m_pendingAnswer.clear();
        // The size check covers replies too short to have an id byte. FF can mark the place to
        // fill because MIDI data bytes stay at or below 7F.
        if (!fault.silent)
            replies.append(fault.reply.size() > std::size_t(DeviceDefs::modelIdByte) &&
                                   fault.reply[DeviceDefs::modelIdByte] == 0xFF
                               ? withId(fault.reply, id)
                               : fault.reply);
        return true;
    }
    const Message refused = status(id, -1);
    // Compares the whole message, so a command with extra or missing bytes is refused too.
    const auto exactly = [&](const Message &templ) { return command == withId(templ, id); };
    switch (kind) {
    case Command::WriteStart:
        replies.append(exactly(DeviceDefs::sysexWriteFileStart) ? status(id, 0) : refused);
        break;
    case Command::OpenWrite:
        openForWrite(command, id, replies);
        break;
    case Command::OpenRead:
        openForRead(command, id, replies);
        break;
    case Command::RequestResult:
        // A pending answer is given once. Another request before the next block read gets status
        // 0, and without an open file the request is refused.
        if (!exactly(DeviceDefs::sysexRequestResult) || m_openMode == OpenMode::None) {
            replies.append(refused);
        } else if (m_pendingAnswer.empty()) {
            replies.append(status(id, 0));
        } else {
            replies.append(m_pendingAnswer);
            m_pendingAnswer.clear();
        }
        break;
    case Command::ReadBlock:
        readBlock(command, id, checksum, replies);
        break;
    case Command::WriteData:
        writeData(command, id, replies);
        break;
    case Command::Close:
        if (exactly(DeviceDefs::sysexCloseFile))
            close(id, replies);
        else
            replies.append(refused);
        break;
    case Command::CloseFinish:
        replies.append(exactly(DeviceDefs::sysexCloseFileFinish) ? status(id, 0) : refused);
        break;
    case Command::Delete:
        remove(command, id, replies);
        break;
    case Command::FindFirst:
        find(command, id, true, replies);
        break;
    case Command::FindNext:
        find(command, id, false, replies);
        break;
    case Command::Usage: {
        // Repeats the sum of freeBytes(), which cannot be called here because it takes the lock
        // already held.
        const quint64 used = quint64(usedPagesExcept(-1)) * pageBytes;
        replies.append(exactly(DeviceDefs::sysexGetFsUsage)
                           ? usageReply(id, m_capacity, used >= m_capacity ? 0 : quint32(m_capacity - used))
                           : refused);
        break;
    }
    }
    return true;
}

void PedalFileSystem::openForWrite(const Message &command, quint8 id, QVector<Message> &replies)
{
    const Message head = withId(DeviceDefs::sysexOpenFileWrite, id);
    QString name;
    // A file that exists is not opened for writing: it is deleted first.
    if (!startsWith(command, head) || !nameAt(command, head.size(), name) || !holdsName(name) ||
        m_openMode != OpenMode::None || indexOf(name) >= 0) {
        replies.append(status(id, -1));
        return;
    }
    // The new file stays out of m_files until the close, so until then a find does not list it and
    // the usage reply does not count its pages.
    m_openMode = OpenMode::Write;
    m_openName = name;
    m_writeBuffer.clear();
    m_pendingAnswer.clear();
    replies.append(withId(DeviceDefs::sysexOpenFileReply, id));
}

void PedalFileSystem::openForRead(const Message &command, quint8 id, QVector<Message> &replies)
{
    const Message head = withId(DeviceDefs::sysexOpenFileRead, id);
    QString name;
    if (!startsWith(command, head) || !nameAt(command, head.size(), name) || m_openMode != OpenMode::None) {
        replies.append(status(id, -1));
        return;
    }
    // Only a well-formed open with no file open gets this far; there a missing file is told apart
    // by -6, while the refusals above give -1.
    if (indexOf(name) < 0) {
        replies.append(status(id, -6));
        return;
    }
    m_openMode = OpenMode::Read;
    m_openName = name;
    m_readPosition = 0;
    m_pendingAnswer.clear();
    replies.append(withId(DeviceDefs::sysexOpenFileReply, id));
}

void PedalFileSystem::writeData(const Message &command, quint8 id, QVector<Message> &replies)
{
    const Message head = withId(DeviceDefs::sysexWriteFileData, id);
    // The command is the head, five bytes of length, the packed data, five bytes of checksum and
    // 00 F7. `fixed` is its size without data, and the check against it keeps the offsets below
    // within the message.
    const std::size_t packedFrom = head.size() + numberBytes;
    const std::size_t fixed = packedFrom + numberBytes + nameTail.size();
    if (m_openMode != OpenMode::Write || !startsWith(command, head) || command.size() < fixed ||
        !std::equal(nameTail.begin(), nameTail.end(), command.end() - 2)) {
        replies.append(status(id, -1));
        return;
    }
    const quint32 length = numberAt(command, head.size());
    // Counted back from the end, because the packed data varies in length.
    const std::size_t packedTo = command.size() - numberBytes - nameTail.size();
    const quint32 sum = numberAt(command, packedTo);
    Message unpacked;
    Midi::decode7Bit(Message(command.begin() + long(packedFrom), command.begin() + long(packedTo)), unpacked);
    const QByteArray block(reinterpret_cast<const char *>(unpacked.data()), int(unpacked.size()));
    // Pages are counted for the whole buffer, not per block: seven blocks of 512 make 3584 bytes
    // and one page, and the eighth makes 4096 bytes and two.
    const int pagesAfter = usedPagesExcept(-1) + pagesOf(m_writeBuffer.size() + block.size());
    // Length and checksum both refer to the unpacked bytes. A refused block leaves the buffer as
    // it was and the file open, so the same block can be sent again.
    if (length > quint32(blockBytes) || quint32(block.size()) != length || Midi::crc32(block) != sum ||
        quint64(pagesAfter) * pageBytes > m_capacity) {
        replies.append(status(id, -1));
        return;
    }
    m_writeBuffer.append(block);
    // With 600 bytes to keep, the first block of 512 is acknowledged as usual and the second,
    // reaching 1024, stops the write. A count of 0 stops at the first block.
    if (m_cutBytes >= 0 && m_openName == m_cutName && m_writeBuffer.size() >= m_cutBytes) {
        // Nothing more is answered. A pulled cable leaves what arrived as the file; a pedal that falls
        // silent keeps the file open.
        if (m_cutStop == Stop::Unplugged) {
            m_files.append({m_openName, m_writeBuffer});
            m_openMode = OpenMode::None;
            m_openName.clear();
            m_writeBuffer.clear();
        }
        // Disarmed after one use, so a later write of the same name runs through. takeStop() then
        // reports what happened.
        m_cutBytes = -1;
        m_stop = m_cutStop;
        return;
    }
    Message ack = {0xF0, DeviceDefs::manufacturerId, 0x00, id, 0x60, 0x04, 0x23, 0x00};
    appendLength(ack, block.size());
    append(ack, {0x00, 0xF7});
    replies.append(ack);
}

// Answers with a status only; the data waits in m_pendingAnswer for the result request. A further
// read before that request replaces the waiting block, and the position has already moved on.
void PedalFileSystem::readBlock(const Message &command, quint8 id, const Checksum &checksum,
                                QVector<Message> &replies)
{
    if (m_openMode != OpenMode::Read || command != withId(DeviceDefs::sysexReadFileBlock, id)) {
        replies.append(status(id, -1));
        return;
    }
    // Looked up on each read because deleting another file can shift the index. The open file
    // itself is still there, as remove() refuses to delete it.
    const QByteArray &file = m_files.at(indexOf(m_openName)).data;
    // A file of 1000 bytes gives blocks of 512 and 488, and the third read gives the end mark. An
    // empty file gives it at once.
    if (m_readPosition >= file.size()) {
        m_pendingAnswer = readEnd(id);
    } else {
        const QByteArray block = file.mid(m_readPosition, blockBytes);
        m_readPosition += block.size();
        m_pendingAnswer = readData(id, block, checksum(block));
    }
    replies.append(status(id, 0));
}

// Turns a finished write into a file, even one without data. With nothing open it still answers 0,
// so a program may send a close first to free a handle left over from an earlier run.
void PedalFileSystem::close(quint8 id, QVector<Message> &replies)
{
    if (m_openMode == OpenMode::Write)
        m_files.append({m_openName, m_writeBuffer});
    m_openMode = OpenMode::None;
    m_openName.clear();
    m_writeBuffer.clear();
    m_pendingAnswer.clear();
    replies.append(status(id, 0));
}

void PedalFileSystem::remove(const Message &command, quint8 id, QVector<Message> &replies)
{
    const Message head = withId(DeviceDefs::sysexDeleteFile, id);
    QString name;
    // Only the open file is protected; others can be deleted while it is open.
    if (!startsWith(command, head) || !nameAt(command, head.size(), name) ||
        (m_openMode != OpenMode::None && name == m_openName)) {
        replies.append(status(id, -1));
        return;
    }
    const int index = indexOf(name);
    if (index < 0) {
        replies.append(status(id, -6));
        return;
    }
    m_files.removeAt(index);
    replies.append(status(id, 0));
}

void PedalFileSystem::find(const Message &command, quint8 id, bool first, QVector<Message> &replies)
{
    const Message head = {0xF0, DeviceDefs::manufacturerId,          0x00, id,
                          0x60, first ? quint8(0x25) : quint8(0x26), 0x00, 0x00};
    QString pattern;
    if (!startsWith(command, head) || !nameAt(command, head.size(), pattern)) {
        replies.append(status(id, -1));
        return;
    }
    // A find-next command must carry a well-formed name, but the search goes on with the pattern
    // of the last find-first.
    if (first) {
        m_findPattern = pattern;
        m_findNext = 0;
    }
    const bool all = m_findPattern == QLatin1String("*");
    // The position moves past each entry looked at, so the next call resumes behind it. With two
    // files and "*", find-first gives the first, find-next the second, and another find-next gives
    // -6.
    while (m_findNext < m_files.size()) {
        const File &file = m_files.at(m_findNext++);
        if (all || file.name == m_findPattern) {
            replies.append(directoryEntry(id, first, file.name, quint32(file.data.size())));
            return;
        }
    }
    replies.append(status(id, -6));
}

QByteArray PedalFileSystem::pattern(int size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    // As 37 is odd, each full run of 256 bytes holds every byte value once, and the term with 11
    // shifts the next run so that runs differ. With seed 0, byte 0 is 5, byte 1 is 42 and byte 256
    // is 16.
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 37 + (i >> 8) * 11 + seed * 101 + 5) & 0xFF);
    return data;
}

PedalFileSystem::Message PedalFileSystem::number(quint32 value)
{
    Message bytes;
    Midi::encodeUint32(bytes, value);
    return bytes;
}

PedalFileSystem::Message PedalFileSystem::status(quint8 id, qint32 value)
{
    Message message = {0xF0, DeviceDefs::manufacturerId, 0x00, id, 0x60, 0x03};
    // Negative values go out as their unsigned 32-bit form: -1 becomes 7F 7F 7F 7F 0F, the last
    // group holding the four bits left over.
    appendNumber(message, quint32(value));
    message.push_back(0xF7);
    return message;
}

PedalFileSystem::Message PedalFileSystem::directoryEntry(quint8 id, bool first, const QString &name,
                                                         quint32 size)
{
    // Starts as zeros, so a short name is followed by 00 and the bytes not set below stay 00.
    Message entry(entryLength, 0x00);
    const Message head = {0xF0, DeviceDefs::manufacturerId,         0x00, id, 0x60,
                          0x04, first ? quint8(0x25) : quint8(0x26)};
    std::copy(head.begin(), head.end(), entry.begin());
    const QByteArray bytes = name.toLatin1().left(maxNameBytes);
    std::copy(bytes.begin(), bytes.end(), entry.begin() + long(entryNameByte));
    const Message sizeBytes = number(size);
    std::copy(sizeBytes.begin(), sizeBytes.end(), entry.begin() + long(entrySizeByte));
    entry.back() = 0xF7;
    return entry;
}

PedalFileSystem::Message PedalFileSystem::usageReply(quint8 id, quint32 total, quint32 free)
{
    // The template fixes the length and the other bytes; the two numbers overwrite bytes 11 to 15
    // and 16 to 20.
    Message reply = withId(DeviceDefs::sysexFsUsageReply, id);
    const Message totalBytes = number(total);
    std::copy(totalBytes.begin(), totalBytes.end(), reply.begin() + long(usageTotalByte));
    const Message freeBytes = number(free);
    std::copy(freeBytes.begin(), freeBytes.end(), reply.begin() + long(usageFreeByte));
    return reply;
}

PedalFileSystem::Message PedalFileSystem::readData(quint8 id, const QByteArray &block, quint32 checksum)
{
    Message reply = {0xF0, DeviceDefs::manufacturerId, 0x00, id, 0x60, 0x04, 0x22, 0x00};
    appendLength(reply, block.size());
    reply.push_back(0x00);
    // readBlock() passes no empty block, since it answers with readEnd() at the end of a file; a
    // direct caller may, and gets a reply with length 0 and no packed bytes.
    if (!block.isEmpty()) {
        Message packed;
        Midi::encode7Bit(Message(block.begin(), block.end()), packed);
        append(reply, packed);
    }
    appendNumber(reply, checksum);
    reply.push_back(0xF7);
    return reply;
}

PedalFileSystem::Message PedalFileSystem::readEnd(quint8 id)
{
    return withId(DeviceDefs::sysexReadFileEnd, id);
}
