/*
 * Erases and writes the pedal's flash in update mode, waiting for an acknowledgement after each
 * request. writeFs and writeFw check a local file and hand its bytes to writeImage, while
 * changeFirmware takes its parts from the Qt resources. Both paths erase an area with eraseFlash
 * and fill it through writeFlashData, which, like transferData, sends fixed-size blocks with
 * sendFlashBlock. Requests and replies share m_outMessage and m_inMessage, so one step must end
 * before the next begins. Operations return resultOk or an error text, but the file checks return
 * an empty string for success. Leaving update mode is a separate, later call.
 */
#include "device/Midi.h"

#include "app/BoundedFileRead.h"
#include "device/Device.h"
#include "device/MidiClock.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <algorithm>

// Update-mode flash operations and the firmware change.

namespace {
constexpr int flashStepPauseMs = 100;
// Both requests carry the address at byte 5. The next field starts at byte 10, so the encoded
// address may take at most five bytes.
constexpr std::size_t flashAddressByte = 5;
constexpr std::size_t eraseCountByte = 10;
constexpr std::size_t blockLengthByte = 10;

// Overwrites bytes in place and does not grow the message, so the template must already be at
// least `at` plus the field's length long.
void putFlashField(Midi::Message &message, std::size_t at, const Midi::Message &bytes)
{
    std::copy(bytes.begin(), bytes.end(), message.begin() + std::ptrdiff_t(at));
}

// Routes `progress` to an operation's own signal while one erase or write step runs.
class ProgressForward
{
public:
    // The direct connection emits `signal` inside the call that emits `progress`, so each report
    // has been passed on before the step continues and before this object ends.
    ProgressForward(Midi *midi, void (Midi::*signal)(QString, float))
        : m_connection(QObject::connect(midi, &Midi::progress, midi, signal, Qt::DirectConnection))
    {
    }
    ~ProgressForward() { QObject::disconnect(m_connection); }
    // A copy would hold the same connection and cut it as soon as either object was destroyed.
    ProgressForward(const ProgressForward &) = delete;
    ProgressForward &operator=(const ProgressForward &) = delete;

private:
    QMetaObject::Connection m_connection;
};

// One firmware part of a model, read whole before anything is erased.
struct FirmwarePart
{
    QString name;
    // Path inside the Qt resources without the leading ":/"; an empty path is refused with
    // openError.
    QString file;
    int offset;
    // Size of the flash area in pages, not bytes. It limits the data, sets how much is erased and
    // weighs the part in the overall progress.
    int pages;
    QString openError;
    QString erasingText;
    QByteArray data;
};
} // namespace

// Rounds up, so a started block counts as a whole one: one byte more than a full block gives 2.
// Zero or a negative size gives 0.
int Midi::flashBlockCount(qint64 bytes)
{
    return bytes <= 0 ? 0 : int((bytes + flashBlockSize - 1) / flashBlockSize);
}

int Midi::flashPageCount(qint64 bytes)
{
    return bytes <= 0 ? 0 : int((bytes + flashPageSize - 1) / flashPageSize);
}

// Compares the whole message, length included, with the acknowledgement addressed to this device.
// Any other reply, even a longer one that starts the same way, counts as a refusal.
bool Midi::isAcknowledgement(quint8 id) const
{
    return m_inMessage == addressed(DeviceDefs::sysexAck, id);
}

// Expects byteCount to be a whole number of pages, as the callers here pass it; the waiting time
// is worked out from the page count. The reported fraction stays the same during the erase,
// because the pedal sends no news until it is done.
QString Midi::eraseFlash(uint address, uint byteCount, const QString &message, float completionPercent)
{
    emit progress(message, completionPercent);
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id)
        return error;
    m_outMessage = addressed(DeviceDefs::sysexEraseFlash, *id);
    // One buffer serves both fields, so each value must be copied into the request before the next
    // is encoded.
    Message number;
    encodeUint32(number, address);
    putFlashField(m_outMessage, flashAddressByte, number);
    encodeUint32(number, byteCount);
    putFlashField(m_outMessage, eraseCountByte, number);
    sendMessage(&m_outMessage);

    // A large area takes the pedal most of a minute; reporting in slices keeps the job's watchdog quiet.
    int remaining = int(byteCount / uint(flashPageSize)) * erasePausePerPageMs + erasePauseMs;
    while (remaining > 0) {
        // The last slice is whatever is left: a wait of 2500 ms reported every 1000 ms would sleep
        // 1000, 1000 and 500.
        const int slice = std::min(remaining, erasePauseReportMs);
        m_clock->sleep(slice);
        remaining -= slice;
        emit progress(message, completionPercent);
    }
    // The reply is looked for only after the full pause, so the polling time of waitForMessage
    // comes on top of it.
    if (!waitForMessage())
        return tr("Erasing flash memory: device response timed out");
    return isAcknowledgement(*id) ? resultOk : tr("Error erasing flash memory");
}

// Builds one write request: header with address and length, the block packed for MIDI, its
// checksum and the end byte. The block sent is always flashBlockSize long, whatever the length of
// `data`.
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
    // Data bytes inside a system exclusive message must stay below 0x80, so the raw eight-bit
    // block cannot be sent as it is.
    encode7Bit(Message(block.cbegin(), block.cend()), packed);
    m_outMessage.insert(m_outMessage.end(), packed.begin(), packed.end());
    // The checksum covers the raw block with its 0xFF filling, not the packed bytes; computing it
    // before the padding would give another value for a short last block.
    encodeUint32(number, crc32(block));
    m_outMessage.insert(m_outMessage.end(), number.begin(), number.end());
    // 0xF7 ends a system exclusive message and must come after the checksum.
    m_outMessage.push_back(0xF7);
    sendMessage(&m_outMessage);
    if (!waitForMessage())
        return tr("Data transfer: device response timed out");
    return isAcknowledgement(id) ? resultOk : tr("Write error");
}

// Writes without erasing, so the area has to be prepared beforehand. It reports on writeProgress
// directly instead of `progress`, and only when asked to. Empty data succeeds without contacting
// the pedal.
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
    // Counting from 1 makes the fraction include the block about to be sent: four blocks report
    // 0.25, 0.5, 0.75 and 1.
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

// Writes one erased area and adds its pages to `donePages`, which the caller keeps so that
// progress runs on across several parts. An error stops at the failed block, with the earlier ones
// already written.
QString Midi::writeFlashData(uint address, const QByteArray &data, const QString &name, int totalPages,
                             int &donePages)
{
    // Captures by reference, so every call sees the current donePages; a total of zero gives 0
    // rather than a division by zero.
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

// Replaces the firmware with that of `target`, which may differ from the connected model: the
// record of `target` supplies files and offsets, while the requests are addressed to the current
// device. The pedal is still in update mode on return; completeFirmwareChange ends it.
QString Midi::changeFirmware(DeviceManager::DeviceNumber target)
{
    emit fwChangeProgress(tr("Start changing firmware"), 0);
    const Device *device = DeviceManager::instance()->device(int(target));
    if (!device)
        return tr("No device record for model number %1").arg(int(target));

    // The order of this list is the order of erasing and writing.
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
        // The page count is widened before multiplying so that the area size is not computed in
        // int. Refusing empty data also means that an accepted part has at least one page, which
        // keeps totalPages above zero for the division below.
        if (part.data.isEmpty() || part.data.size() > qint64(part.pages) * flashPageSize)
            return tr("%1 from resources does not fit its flash area").arg(part.name);
        totalPages += part.pages;
    }

    int donePages = 0;
    // Each part is erased and written before the next is touched. A failure returns at once and
    // leaves the parts already written in place.
    for (const FirmwarePart &part : parts) {
        QString result;
        {
            ProgressForward forward(this, &Midi::fwChangeProgress);
            // The whole area is erased, not just the pages the data needs, so nothing of a longer
            // earlier image remains behind a shorter one.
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
    // donePages counts pages of data and totalPages those of the areas, so the fraction may end
    // below 1 when a part does not fill its area; this last report brings it to 1.
    emit fwChangeProgress(tr("Firmware change completed"), 1);
    return resultOk;
}

// Returns an empty string when the file is acceptable. With a null `data` it checks only the size
// found on opening; otherwise it also reads the content into `data`, which the caller may use only
// if no error came back.
QString Midi::localFileError(const QString &path, const QString &notOpened, qint64 maxBytes,
                             const SizeCheck &sizeError, QByteArray *data)
{
    QFile file(path);
    qint64 size = 0;
    const BoundedFileRead::Result opened = BoundedFileRead::open(file, size);
    if (opened == BoundedFileRead::Result::NotRegular)
        return tr("%1 is not a regular file").arg(QDir::toNativeSeparators(path));
    if (opened != BoundedFileRead::Result::Ok)
        return notOpened;
    // Checking the size first refuses an unsuitable file without reading it.
    const QString refused = sizeError(size);
    if (!refused.isEmpty() || !data)
        return refused;
    data->clear();
    const BoundedFileRead::Result read = BoundedFileRead::readAll(file, size, maxBytes, *data);
    // Only part of the file could be read: that part is not the file.
    if (read == BoundedFileRead::Result::ReadFailed)
        return notOpened;
    // The file may have changed since it was opened, so the size actually read is checked again.
    // For one that grew past the limit, maxBytes + 1 is the smallest size that makes the check
    // answer with its own "too large" text.
    return sizeError(read == BoundedFileRead::Result::TooLarge ? maxBytes + 1 : data->size());
}

QString Midi::imageFileError(const QString &fileUrl, const SizeCheck &sizeError, QByteArray *data)
{
    // Needs a file: URL; for anything else toLocalFile gives an empty path.
    const QString path = QUrl(fileUrl).toLocalFile();
    return localFileError(path, tr("Error opening file %1").arg(path), imageMaximumSize, sizeError, data);
}

// Both limits are inclusive: a file of exactly the minimum or maximum size passes.
QString Midi::imageSizeError(qint64 bytes, const QString &tooSmallText, const QString &tooLargeText)
{
    if (bytes < imageMinimumSize)
        return tooSmallText;
    if (bytes > imageMaximumSize)
        return tooLargeText;
    return QString();
}

// Returns the first address after the erased pages. With pages of 0x1000 bytes, 0x1001 bytes at
// 0x2000 would take two pages and end at 0x4000. The 64-bit sum cannot wrap round to a low address
// and slip under the file system's start.
quint64 Midi::eraseEnd(qint64 bytes, uint offset)
{
    return quint64(offset) + quint64(flashPageCount(bytes)) * quint64(flashPageSize);
}

QString Midi::fsImageError(qint64 bytes)
{
    const QString size = imageSizeError(bytes, tr("FS file size too small"), tr("FS file size too large"));
    if (!size.isEmpty())
        return size;
    // The image goes only where the current model keeps its file system and only if it fits there:
    // anything else would overwrite the firmware next to it.
    const Device *device = DeviceManager::instance()->currentDevice();
    if (!device || device->fwFsOffset() <= 0)
        return tr("The file system area of this model is unknown");
    if (bytes > qint64(device->fwFsPageSize()) * flashPageSize)
        return tr("FS file is larger than the file system area of %1").arg(device->name());
    return QString();
}

QString Midi::firmwareImageError(qint64 bytes, uint offset)
{
    const QString size = imageSizeError(bytes, tr("FW file size too small"), tr("FW file size too large"));
    if (!size.isEmpty())
        return size;
    // The erase runs in whole pages from the offset on; past the start of the file system it would take
    // the user's effects with it.
    const Device *device = DeviceManager::instance()->currentDevice();
    // Without a known file system start there is no boundary to compare with, so the size limits
    // alone decide.
    if (!device || device->fwFsOffset() <= 0)
        return QString();
    const quint64 end = eraseEnd(bytes, offset);
    // The end is exclusive, so an erase that stops exactly where the file system starts is
    // allowed.
    if (end <= quint64(device->fwFsOffset()))
        return QString();
    // The four texts are filled in by one arg call, so a percent sign in the device name is not
    // taken for a placeholder.
    return tr("The firmware image would be erased and written from 0x%1 to 0x%2, past the start of the "
              "file system of %3 at 0x%4")
        .arg(QString::number(offset, 16).toUpper(), QString::number(end, 16).toUpper(), device->name(),
             QString::number(device->fwFsOffset(), 16).toUpper());
}

// Erases just the pages the data covers and then writes them. It checks neither size nor place, so
// callers must run the matching image check first.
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
    // Total and count both come from the data here, so the fraction reaches 1 with the last block.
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
                           tr("Erasing flash memory for FS.bin"),
                           tr("File system image writing completed"),
                           true};
    emit fsWriteProgress(write.startText, 0);
    QByteArray data;
    // Checks and reads in one step; nothing has been sent to the pedal yet, so an error here
    // leaves the flash untouched.
    const QString error = imageFileError(fileUrl, &Midi::fsImageError, &data);
    if (!error.isEmpty())
        return error;
    const Device *device = DeviceManager::instance()->currentDevice();
    if (!device)
        return tr("The file system area of this model is unknown");
    // fsImageError has already refused an offset of zero or less, so the conversion to unsigned
    // keeps its value.
    return writeImage(data, uint(device->fwFsOffset()), write);
}

QString Midi::writeFw(const QString &fileUrl, uint offset)
{
    const ImageWrite write{&Midi::fwWriteProgress,           QStringLiteral("FW"),
                           tr("Start writing FW"),           tr("Erasing flash memory for FW"),
                           tr("Firmware writing completed"), false};
    emit fwWriteProgress(write.startText, 0);
    QByteArray data;
    // The size check receives only a byte count, so the lambda carries the offset that
    // firmwareImageError needs to find the end of the erase.
    const QString error = imageFileError(
        fileUrl, [offset](qint64 bytes) { return firmwareImageError(bytes, offset); }, &data);
    if (!error.isEmpty())
        return error;
    return writeImage(data, offset, write);
}

// Shared by the four closing commands, which differ in signal and texts. The completion signal is
// sent only after the pedal has acknowledged; a timeout or another reply returns an error without
// it.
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

// To be called once changeFirmware has succeeded, as it takes the pedal out of the mode in which
// flash can be written.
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
