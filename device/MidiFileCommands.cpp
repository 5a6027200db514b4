/*
 * Runs the pedal's file commands: listing, sizes, storage use, reading, writing, deleting, and
 * saving a pedal file to a local folder. A command takes the current device id, sends an addressed
 * request and judges the reply in m_inMessage; the next exchange replaces that reply, so its
 * values must be taken first. Reading and writing open a file, move it in 512-byte blocks and
 * close it again. A failed write whose clean-up went unanswered is remembered in m_cutWrites until
 * finishCutWrite() completes it. Commands report resultOk or an error text, while fileCommandId(),
 * readBlocks() and writeBlocks() report success as an empty string.
 */
#include "device/Midi.h"

#include "app/WholeFileWrite.h"
#include "device/MidiClock.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <limits>

// Second-generation file commands.

using DeviceDefs::MidiMessage;

namespace {
// Byte positions and sizes of the file commands and their replies, counted from the F0.
constexpr std::size_t fileReplyKindByte = 5;
constexpr std::size_t fileReplyDetailByte = 6;
constexpr unsigned char fileReplyEntry = 0x04;
constexpr unsigned char fileReplyStatus = 0x03;
constexpr std::size_t fileReplyMinimum = 7;
// The minimum lengths cover the last number read plus the closing F7: here the size at byte 30,
// its 5 bytes and F7 make 36. In the same way 16 + 5 + 1 gives the 22 of the usage reply.
constexpr std::size_t directoryEntryMinimum = 36;
constexpr std::size_t directoryNameByte = 15;
constexpr int directoryNameLength = 12;
constexpr std::size_t directorySizeByte = 30;
constexpr std::size_t usageReplyMinimum = 22;
constexpr std::size_t usageTotalByte = 11;
constexpr std::size_t usageFreeByte = 16;
constexpr std::size_t readDataByte = 11;
// A read reply without any data: 11 bytes before the data, 5 of checksum and the closing F7.
constexpr std::size_t readReplyMinimum = 17;
constexpr std::size_t numberLength = 5;
constexpr std::size_t statusValueByte = 6;
constexpr std::size_t statusReplyLength = statusValueByte + numberLength + 1;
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

// Rounds up, so a started block counts as a whole one: 1025 bytes need 3 blocks and 0 bytes need
// none.
int blockCount(int bytes)
{
    return (bytes + fileBlockBytes - 1) / fileBlockBytes;
}

// Does no bounds check: the caller must have made sure that the message holds five bytes from
// `from` on.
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
    // The data is appended to `out`, which is not cleared here. An empty range passes and adds
    // nothing.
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

// An empty result means that the name is acceptable. Since only ASCII passes, the later conversion
// to Latin-1 gives exactly one byte for each character, and 12 characters are 12 bytes.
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

// Rounds up to whole pages: 4090 bytes take 1 page and 4091 take 2. Adding the remainder's page
// after the division, instead of rounding the byte count up first, keeps sizes near the top of the
// 32-bit range from overflowing.
quint32 Midi::pedalFilePages(quint32 bytes)
{
    return bytes / pedalPageBytes + (bytes % pedalPageBytes ? 1 : 0);
}

// Checks the name before asking for the device id, so a bad name is refused whether or not a
// device is known. Success is an empty string, not resultOk, and `id` is written only then.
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

// The name sits between the head and the tail of the command and has no fixed length, which is why
// the tail comes as a separate template. The name must have passed pedalFileNameError() already,
// as nothing is checked here.
Midi::Message Midi::namedRequest(const Message &head, const QString &name, const Message &tail, quint8 id)
{
    Message request = addressed(head, id);
    const QByteArray bytes = name.toLatin1();
    request.insert(request.end(), bytes.cbegin(), bytes.cend());
    request.insert(request.end(), tail.begin(), tail.end());
    return request;
}

// Checks only the frame: the five leading bytes with this device's id, the closing F7 and a length
// of at least 7. A true result therefore makes the kind and detail bytes readable, but numbers
// further in still need their own length check.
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

// Any answer counts as success; the content of the reply is not compared with anything here.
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

// Leaves PC mode at the end of a job whose outcome is `result`. An earlier error wins over a
// failure to switch off, which is then only logged; after a successful job the switch-off error
// becomes the result.
QString Midi::finishPcMode(const QString &result)
{
    const QString off = offPcMode();
    if (off == resultOk)
        return result;
    log(QStringLiteral("offPcMode error: ") + off);
    return result == resultOk ? off : result;
}

// Asks for the first entry, then for the next one after each entry received, until the pedal
// answers with a status reply. That status is the normal end of the list, also for an empty one,
// and its value is not examined.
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
    // An empty result means that the listing goes on; each branch that sets it ends the loop.
    while (result.isEmpty()) {
        recordExchange(record, true, request);
        const QString sent = sendRequest(request);
        if (sent != resultOk) {
            result = sent;
            break;
        }
        m_clock->sleep(pauseMs);
        // Only the first reply gets the extra pause; the later ones go straight to the wait.
        pauseMs = 0;
        if (!waitForMessage()) {
            result = QStringLiteral("No answer Get File List");
        } else if (!isFileReply(m_inMessage, *id)) {
            result = QStringLiteral("Invalid Get File List response");
        } else if (m_inMessage[fileReplyKindByte] == fileReplyStatus) {
            // The lists reach the map only here, at the end of a complete listing. After an error
            // in the middle the caller gets empty lists, not a part that could pass for the whole.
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
            // The entry must be read before the next round, whose reply takes its place in
            // m_inMessage.
            const quint32 size = numberAt(m_inMessage, directorySizeByte);
            names.append(bytesToText(m_inMessage, int(directoryNameByte), directoryNameLength));
            byteSizes.append(size);
            pageSizes.append(pedalFilePages(size));
            request = addressed(DeviceDefs::sysexFileListNext, *id);
        }
    }
    map[keyResult] = result;
    // The map got a copy of the record when only the heading was in it, so the finished text has
    // to be stored again.
    map[keyMessage] = record;
    return map;
}

// Both page counts stay at -1 unless a valid reply arrives, so that unknown usage differs from a
// full pedal with 0 free pages.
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
        // Recorded before it is checked, so that an invalid reply can still be read in the message
        // text.
        recordExchange(record, false, m_inMessage);
        if (!isFileReply(m_inMessage, *id) || m_inMessage[fileReplyKindByte] != fileReplyEntry ||
            m_inMessage.size() < usageReplyMinimum || m_inMessage[fileReplyDetailByte] != 0x29) {
            result = QStringLiteral("Invalid getFsUsage() response");
        } else {
            const quint32 total = numberAt(m_inMessage, usageTotalByte);
            const quint32 free = numberAt(m_inMessage, usageFreeByte);
            // Usage rounds down, unlike pedalFilePages(), because a part of a page cannot hold a
            // page of a file. 10000 bytes count as 2 pages, and the record notes the remainder of
            // 1820.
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

// Both sizes are 0 after any failure, and a file that exists but is empty gives the same zeros
// with resultOk. The returned text is therefore the only way to tell the two apart.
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
    // The pedal answers with a directory entry when it has the file; a status reply of any value
    // is taken as "not found".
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

// The result entry says whether the pedal answered, and fileExist whether the answer was a
// directory entry. A missing file therefore gives resultOk with fileExist false and both sizes at
// -1.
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

// Reads the whole file, or with a positive maxBytes only its first blocks. The limit is rounded up
// to whole blocks, so 600 lets through up to 1024 bytes. The content is appended to `data`, which
// the caller should hand in empty; after a failure it may hold the blocks read until then.
QString Midi::readFile(const QString &name, QByteArray &data, int maxBytes)
{
    int byteSize = 0;
    int pageSize = 0;
    // The size comes first because it sets the number of blocks to fetch and lets readBlocks()
    // notice a file that ends early.
    const QString sized = getFileSize(name, byteSize, pageSize);
    if (sized != resultOk)
        return sized;
    quint8 id = 0;
    fileCommandId(name, id);
    const Message open =
        namedRequest(DeviceDefs::sysexOpenFileRead, name, DeviceDefs::sysexOpenFileReadTail, id);
    const Message notFound = addressed(DeviceDefs::sysexStatusNotFound, id);
    const Message success = addressed(DeviceDefs::sysexStatusOk, id);
    // A program that died with a file open leaves the pedal holding it: the pedal refuses every open (a
    // status other than success and "not found") until a close frees it, and reading on would read from
    // that other handle. So a refused open is closed once and opened once more; any other reply counts as
    // an opened file.
    for (int attempt = 1;; ++attempt) {
        if (!exchange(open))
            return tr("Device response timed out");
        if (m_inMessage == notFound)
            return tr("File %1 not found").arg(name);
        // Only a status reply of the exact length counts as a refusal: 6 bytes, a 5-byte number
        // and F7 make 12. The length also guarantees that the number read for the error text below
        // is there.
        const bool refused = m_inMessage.size() == statusReplyLength && isFileReply(m_inMessage, id) &&
                             m_inMessage[fileReplyKindByte] == fileReplyStatus && m_inMessage != success;
        if (!refused)
            break;
        // The second refusal is final, which keeps the loop from closing and opening forever. The
        // status is shown as a signed number, so FFFFFFFF reads as -1.
        if (attempt == 2)
            return tr("Error reading file %1: the device refused to open it, also after closing the file it "
                      "held open (status %2)")
                .arg(name)
                .arg(qint32(numberAt(m_inMessage, statusValueByte)));
        const QString closed = closeFile();
        if (closed != resultOk)
            return closed;
    }
    emit readFileProgress(name, tr("Reading file"), 0);

    int blocks = blockCount(byteSize);
    if (maxBytes > 0)
        blocks = std::min(blocks, blockCount(maxBytes));
    // An empty file has no block to fetch, but it has been opened and still needs its close.
    if (blocks == 0)
        return closeFile();
    const QString failure = readBlocks(name, id, blocks, byteSize, data);
    if (failure.isEmpty())
        return closeFile();
    // The file is closed after a failed read too, or the pedal would go on holding it. The caller
    // gets the read error, as it came first and explains more; a failing close is only logged.
    const QString closed = closeFile();
    if (closed != resultOk)
        log(QStringLiteral("Error closing file after read failure: ") + name + QStringLiteral("; ") + closed);
    return failure;
}

// Takes two rounds for each block: a fetch that must answer with the block status, then the block
// request, whose data a second fetch collects. The file must be open, and it stays open on every
// return, so closing is left to readFile().
QString Midi::readBlocks(const QString &name, quint8 id, int blocks, int byteSize, QByteArray &data)
{
    const QString timedOut = tr("Device response timed out");
    const Message fetch = addressed(DeviceDefs::sysexRequestResult, id);
    const Message statusOk = addressed(DeviceDefs::sysexBlockStatusOk, id);
    const Message readEnd = addressed(DeviceDefs::sysexReadFileEnd, id);
    // With a limit, only the blocks asked for are expected: 2 blocks of a 1300-byte file make 1024
    // bytes, while 3 blocks make 1300 and not 1536.
    const int expected = std::min(byteSize, blocks * fileBlockBytes);
    int read = 0;
    for (int block = 0; block < blocks; ++block) {
        if (!exchange(fetch))
            return timedOut;
        if (m_inMessage != statusOk)
            return tr("Error reading file %1").arg(name);
        if (!exchange(addressed(DeviceDefs::sysexReadFileBlock, id)) || !exchange(fetch))
            return timedOut;
        // The pedal may report the end before the last block; the count after the loop decides
        // whether enough had arrived.
        if (m_inMessage == readEnd)
            break;
        if (m_inMessage.size() < readReplyMinimum)
            return tr("Invalid response while reading file %1").arg(name);
        // The checksum stands just before the F7. A full block of 512 bytes packs to 586, so its
        // reply has 11 + 586 + 5 + 1 = 603 bytes and the checksum starts at 597. The length check
        // above keeps this position from falling before the data.
        const std::size_t checksumByte = m_inMessage.size() - 1 - numberLength;
        QByteArray unpacked;
        // The checksum covers the unpacked bytes, so unpacking has to come first. A block that
        // fails either test adds nothing to `data`.
        if (!unpackBlock(m_inMessage, readDataByte, checksumByte, unpacked) ||
            crc32(unpacked) != numberAt(m_inMessage, checksumByte))
            return tr("Checksum error");
        data.append(unpacked);
        read += unpacked.size();
        // The fraction is of the whole file, so a read limited by maxBytes ends below 1. The
        // division is by a size above zero, since an empty file has no blocks.
        emit readFileProgress(name, tr("Reading file"), float(read) / float(byteSize));
    }
    // A short file would pass for the whole one; more than asked for is not this file either.
    if (read < expected)
        return tr("Error reading file %1: the device sent %2 of %3 bytes").arg(name).arg(read).arg(expected);
    if (read > expected)
        return tr("Invalid response while reading file %1").arg(name);
    return QString();
}

// Closing takes two requests, and the second is sent only when the first was answered. No file is
// named, so whatever the pedal holds open is closed. The content of both answers is ignored:
// resultOk means that the pedal replied twice.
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

// A missing file is still an error in the returned text; the optional `notFound` lets clean-up
// code treat it as done.
QString Midi::deleteFile(const QString &name, bool *notFound)
{
    // Reset before the first return, so that no early failure leaves the caller's old value
    // standing.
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

// Creates a new file and never replaces one: the pedal refuses to open a name that exists. After
// the opening, a failed transfer is followed by a close and a delete, and what the pedal leaves
// unanswered goes to m_cutWrites. The returned text is that of the failed transfer, not of the
// clean-up.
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
        // Whether the pedal opened the file is unknown: it is closed, but a file of that name may be
        // the user's own, so nothing is deleted.
        if (closeFile() != resultOk)
            noteCutWrite(name, true, false);
        return tr("Writing file, setting file name: device response timed out");
    }
    // The length is tested first, since a shorter reply has no kind byte. Nothing is deleted after
    // a refusal, because the name may belong to a file that was there before.
    if (m_inMessage.size() <= fileReplyKindByte || m_inMessage[fileReplyKindByte] != fileReplyEntry) {
        closeFile();
        return tr("Error writing file %1: invalid file name or file already exists").arg(name);
    }
    // The pedal opened the file, so no file of that name stood there: a partial file still due for
    // deletion under it is gone already, and what comes under the name now is this write's.
    for (CutWrite &cut : m_cutWrites) {
        if (cut.name == name)
            cut.partial = false;
    }
    // An entry whose close is still due stays in the list; only those with nothing left to do go.
    dropFinishedCutWrites();
    emit writeFileProgress(name, tr("Write file"), 0);
    const QString failure = writeBlocks(name, id, data);
    // Until the close is answered the file is not known to be on the device.
    if (failure.isEmpty())
        return closeFile();
    // The pedal opened the file, so it did not exist before: what stands under its name now is the
    // partial file. When the pedal leaves the close or the delete unanswered, both stay due.
    const bool closed = closeFile() == resultOk;
    m_clock->sleep(deleteAfterFailurePauseMs);
    bool notFound = false;
    // A file that is not there needs no deleting, so "not found" also finishes the clean-up.
    const bool deleted = deleteFile(name, &notFound) == resultOk || notFound;
    if (!closed || !deleted)
        noteCutWrite(name, !closed, true);
    return failure;
}

// Keeps one entry for each name. The flags are only ever added to, so a second failure under the
// same name cannot cancel a close or delete that is still due.
void Midi::noteCutWrite(const QString &name, bool open, bool partial)
{
    for (CutWrite &cut : m_cutWrites) {
        if (cut.name == name) {
            cut.open = cut.open || open;
            cut.partial = cut.partial || partial;
            return;
        }
    }
    m_cutWrites.append({name, open, partial});
}

// Has to follow any clearing of flags: finishCutWrite() deletes the file of every entry that
// remains and relies on none being without work.
void Midi::dropFinishedCutWrites()
{
    m_cutWrites.erase(std::remove_if(m_cutWrites.begin(), m_cutWrites.end(),
                                     [](const CutWrite &cut) { return !cut.open && !cut.partial; }),
                      m_cutWrites.end());
}

QStringList Midi::cutWriteNames() const
{
    QStringList names;
    for (const CutWrite &cut : m_cutWrites)
        names.append(cut.name);
    return names;
}

// Carries out the close and the deletes that failed writes left due, and returns resultOk at once
// when there are none. It stops at the first failure and keeps the unfinished entries, so it can
// be called again later.
QString Midi::finishCutWrite()
{
    // The pedal holds one file open at the most, and one close closes it, whichever write opened it.
    if (std::any_of(m_cutWrites.cbegin(), m_cutWrites.cend(), [](const CutWrite &cut) { return cut.open; })) {
        const QString closed = closeFile();
        if (closed != resultOk)
            return closed;
        for (CutWrite &cut : m_cutWrites)
            cut.open = false;
        // Entries that needed only the close go now. Their files may be the user's own, and the
        // loop below would delete them.
        dropFinishedCutWrites();
        m_clock->sleep(deleteAfterFailurePauseMs);
    }
    // Each partial file is deleted under its own name, and only a name whose file this program opened.
    while (!m_cutWrites.isEmpty()) {
        bool notFound = false;
        const QString deleted = deleteFile(m_cutWrites.first().name, &notFound);
        if (deleted != resultOk && !notFound)
            return deleted;
        // Removed only after the pedal confirmed the delete or reported the file missing; an error
        // above leaves this entry and those behind it in place.
        m_cutWrites.removeFirst();
    }
    return resultOk;
}

// Sends each block after the pedal has reported that it is ready, and waits for each to be
// accepted. The file must be open and is left open. Empty data sends nothing and counts as
// success, which leaves an empty file.
QString Midi::writeBlocks(const QString &name, quint8 id, const QByteArray &data)
{
    const QString timedOut = tr("Device response timed out");
    const Message statusOk = addressed(DeviceDefs::sysexBlockStatusOk, id);
    for (int offset = 0; offset < data.size(); offset += fileBlockBytes) {
        if (!exchange(addressed(DeviceDefs::sysexRequestResult, id)))
            return timedOut;
        if (m_inMessage != statusOk)
            return tr("Error writing file %1").arg(name);
        // The last block may be shorter: 1300 bytes go out as 512, 512 and 276.
        const QByteArray block = data.mid(offset, fileBlockBytes);
        Message packed;
        encode7Bit(Message(block.cbegin(), block.cend()), packed);
        Message packet = addressed(DeviceDefs::sysexWriteFileData, id);
        // The length and the checksum both describe the plain block, not its packed form: a full
        // block announces 512 although 586 bytes follow. The order of length, data, checksum and
        // tail is fixed by the packet.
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

// The folder and the name are checked before the pedal is asked for anything. The whole content is
// then read into memory, so a failed read never touches the local folder.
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
    // QSaveFile writes to a temporary file and puts it under the final name only on commit, so a
    // failure leaves a file already there as it was.
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || !WholeFileWrite::write(&file, data) || !file.commit()) {
        // The error text is taken before the writing is cancelled, so that it still tells of the
        // step that failed.
        const QString error = file.errorString();
        file.cancelWriting();
        return tr("Error writing local file %1: %2").arg(QDir::toNativeSeparators(file.fileName()), error);
    }
    return resultOk;
}
