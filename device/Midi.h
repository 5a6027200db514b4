#pragma once

#include "device/DeviceDefs.h"
#include "device/DeviceManager.h"
#include "device/MidiPorts.h"

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class MidiClock;

// One connection to a pedal: owns its MIDI ports, finds and identifies the pedal, sends whole
// system-exclusive messages and waits for the replies by polling the input queue. Every operation
// blocks and runs in the thread that owns the object; no error of the MIDI library leaves it.
class Midi : public QObject
{
    Q_OBJECT

public:
    using Message = DeviceDefs::MidiMessage;
    // An input port number and the output port number paired with it.
    using PortPair = QPair<unsigned, unsigned>;

    static const QString resultOk;

    // One record of the pedal's effect list file FLST_SEQ.ZT2.
    static constexpr int flstRecordSize = 26;
    static constexpr int flstVersionOffset = 13;
    static constexpr int flstVersionLength = 5;
    static constexpr int flstInstalledOffset = 18;
    static constexpr int flstIndexOffset = 19;
    static constexpr int flstIndexLength = 4;
    static constexpr int flstTypeOffset = 4;

    // Reply waits poll this often, this many times.
    static constexpr int pollIntervalMs = 30;
    static constexpr int pollCount = 60;
    static constexpr int openAttempts = 3;
    static constexpr int openRetryPauseMs = 200;

    // The program's ports (the MIDI library) and the real clock.
    explicit Midi(QObject *parent = nullptr);
    // Other ports and another clock; the clock must outlive the object.
    Midi(std::unique_ptr<MidiPorts> ports, MidiClock *clock, QObject *parent = nullptr);
    ~Midi() override;

    // The library's text when its objects could not be created; empty when the ports work.
    QString unavailableText() const;

    QString resetPorts();
    QString openDevice();
    bool openPorts(unsigned inputIndex, unsigned outputIndex);
    QString checkIdentity();
    QString closeDevice();
    void closePorts();
    QString firmwareVersion() const { return m_fwVersion; }
    // Sends a whole message; whatever is still queued on the input is dropped first, as it can only
    // belong to an exchange that has ended.
    QString sendMessage(const Message *message);
    // Waits for the reply to the last request: up to `pollCount` polls `pollIntervalMs` apart. Real-time
    // bytes and system-exclusive messages of another maker or device are passed over; anything else is
    // the reply.
    bool waitForMessage();
    // The message the last wait took from the queue; empty after a wait that found none.
    const Message &inMessage() const { return m_inMessage; }

    QString checkUpdateMode();
    QString checkNormalMode();
    // mode: 0 normal, 1 firmware update, 2 unknown; untouched when the pedal does not answer.
    QString checkDeviceMode(int &mode);
    void countConnectedDevices(QVector<int> &counts);
    DeviceManager::DeviceNumber identifyDevice(unsigned inputIndex, unsigned outputIndex);
    static bool isZoomIdentityReply(const Message &reply, const Message &identityReplyTemplate);
    // The pedal's port pairs among these port names, in port order.
    static QVector<PortPair> pairPorts(const QStringList &inputNames, const QStringList &outputNames);

    static void encodeUint14(Message &out, quint32 value);
    static void encodeUint32(Message &out, quint32 value);
    static quint32 decodeUint32(const Message &bytes);
    static void encode7BitGroup(const QByteArray &group, QByteArray &out);
    static void encode7Bit(const Message &in, Message &out);
    static void decode7Bit(const Message &in, Message &out);
    static quint32 crc32(const QByteArray &data);
    static bool versionLessThan(const QString &a, const QString &b);

    static QString messageToText(const Message &message);
    static QString bytesToHex(const Message &message);
    static QString bytesToText(const Message &message, int pos, int len);

    // --- first-generation patch commands

    // The program the pedal is left on while the reader tries its test patches.
    static constexpr int testProgram = 49;
    // Puts the pedal into editor mode, notes its program and that program's patch data, and leaves it on
    // the test program. On failure the arguments keep what the steps before the failure set.
    QString saveCurrentPatch(int &programNumber, Message &patchData);
    // Sends the kept patch back, returns to the noted program (none for -1), leaves editor mode and
    // closes the ports.
    void restoreCurrentPatch(const int &programNumber, const Message &patchData);

    // --- second-generation file commands

    // Why the pedal cannot hold this file name, or empty when it can: 1 to 12 printable 7-bit ASCII
    // characters other than the wildcards * and ?. A name is never cut or changed to fit.
    static QString pedalFileNameError(const QString &name);
    // Page count of a pedal file of `bytes` bytes: 4096-byte pages with a 6-byte header.
    static quint32 pedalFilePages(quint32 bytes);
    QString onPcMode();
    QString offPcMode();
    // Leaves PC mode after work whose result is `result`; the first failure wins.
    QString finishPcMode(const QString &result);
    QVariantMap getFileList();
    QVariantMap getFsUsage();
    QString getFileSize(const QString &name, int &byteSize, int &pageSize);
    QVariantMap getFileInfo(const QString &name);
    // Appends the file to `data`; with `maxBytes` above 0 only the whole blocks that hold that many.
    QString readFile(const QString &name, QByteArray &data, int maxBytes);
    QString closeFile();
    QString deleteFile(const QString &name, bool *notFound = nullptr);
    QString writeFile(const QString &name, const QByteArray &data);
    // A write that was cut while the pedal was silent leaves its clean-up undone: the pedal may still
    // hold the file open, and a partial file may stand under its name. Each cut write keeps its own due
    // clean-up until finishCutWrite has done it, so a later write never takes over an earlier one's.
    bool hasCutWrite() const { return !m_cutWrites.isEmpty(); }
    // The files of the cut writes whose clean-up is due, oldest first.
    QStringList cutWriteNames() const;
    // Closes the pedal's open file of a cut write and deletes the partial files; "ok" when nothing is
    // left of them, else the first failure, and what is not done stays due.
    QString finishCutWrite();
    // Copies a pedal file into the local folder given as a file URL, under the same name.
    QString downloadFile(const QString &name, const QString &folderUrl);

    // --- update-mode flash operations and the firmware change

    static constexpr int flashPageSize = 4096;
    static constexpr int flashBlockSize = 2048;
    // Sizes of an image file that writeFs and writeFw accept, both inclusive.
    static constexpr qint64 imageMinimumSize = 0xB000;
    static constexpr qint64 imageMaximumSize = 0x8000000;
    // The pedal erases for this long before its acknowledgement is awaited.
    static constexpr int erasePauseMs = 600;
    static constexpr int erasePausePerPageMs = 50;
    // Longest stretch of an erase pause without a progress report: the reports keep a job's watchdog
    // from firing while the pedal is still erasing.
    static constexpr int erasePauseReportMs = 1000;

    // Blocks needed for `bytes`; a short last block is padded with erased bytes (FF).
    static int flashBlockCount(qint64 bytes);
    static int flashPageCount(qint64 bytes);

    QString eraseFlash(uint address, uint byteCount, const QString &message, float completionPercent);
    QString transferData(uint address, const QByteArray &data, bool withProgress);
    // Counts one written page in `donePages` per two blocks, and the last page when it is partly filled.
    QString writeFlashData(uint address, const QByteArray &data, const QString &name, int totalPages,
                           int &donePages);
    // Rewrites the target model's firmware parts; every part is read and checked before the first erase.
    QString changeFirmware(DeviceManager::DeviceNumber target);
    QString writeFs(const QString &fileUrl);
    QString writeFw(const QString &fileUrl, uint offset);
    // Why a firmware image of `bytes` bytes cannot go to `offset`, or empty when it can: its size
    // limits, and on a model whose record places its file system, the erased range must end before it.
    static QString firmwareImageError(qint64 bytes, uint offset);
    // Why a file-system image of `bytes` bytes cannot be written, or empty when it can: its size limits,
    // and the current model's record must place its file system and the image must fit in that area.
    static QString fsImageError(qint64 bytes);

    // What a file of so many bytes cannot be sent for; empty when it can.
    using SizeCheck = std::function<QString(qint64 bytes)>;
    // Why the local file `path` cannot be sent to the pedal, or empty when it can: `notOpened` when it
    // is missing or cannot be opened; a text of its own when it is no regular file (a link to one
    // passes); else what `sizeError` says of its size, asked before a byte is read and asked again of
    // what was read, since the file may change meanwhile. `sizeError` must refuse every size past
    // `maxBytes`, the most that is read. With `data` only then is the file read, into it.
    static QString localFileError(const QString &path, const QString &notOpened, qint64 maxBytes,
                                  const SizeCheck &sizeError, QByteArray *data = nullptr);
    // localFileError of the image file given as a URL, as writeFs and writeFw read it.
    static QString imageFileError(const QString &fileUrl, const SizeCheck &sizeError,
                                  QByteArray *data = nullptr);
    // The first address after the flash range that writing `bytes` at `offset` erases.
    static quint64 eraseEnd(qint64 bytes, uint offset);
    QString exitUpdateMode();
    QString completeFirmwareChange();
    QString completeFsWrite();
    QString completeFwWrite();

signals:
    void writeProgress(QString message, float completionPercent);
    void writeDoubleProgress(QString messageTop, float completionPercentTop, QString messageBottom,
                             float completionPercentBottom);
    void readInstalledEffectsProgress(QString message, float completionPercent);
    void fwChangeProgress(QString message, float completionPercent);
    void fsWriteProgress(QString message, float completionPercent);
    void fwWriteProgress(QString message, float completionPercent);
    void debugLog(QString message);
    void progress(QString message, float completionPercent);
    void readAllPatchesProgress(QString message, float completionPercent);
    void readFileProgress(QString fileName, QString message, float completionPercent);
    void writeFileProgress(QString fileName, QString message, float completionPercent);

protected:
    // The model id that every command carries: the current model's record. Empty, with `error` set,
    // when the current model number has no record, so no command goes out with a made-up id.
    std::optional<quint8> currentDeviceId(QString &error) const;
    // A copy of `templ` addressed to the model `id`.
    static Message addressed(const Message &templ, quint8 id);
    void log(const QString &text) const;
    MidiClock *clock() const { return m_clock; }

private:
    // Sends the mode query to the current model; mode 0 normal, 1 update, 2 other reply.
    QString queryMode(int &mode);
    // "ok" when the pedal answers the mode query with `wanted`, else `otherwise` (or the query's error).
    QString requireMode(int wanted, const QString &otherwise);
    // The names of the input ports, or of the output ports.
    QStringList portNames(bool inputs);
    // Empties the input queue before a request: what is queued then answers an exchange that has ended.
    // Each dropped message goes to the debug log.
    void dropQueuedMessages();
    // Takes the oldest queued message into `message`; false when none is queued.
    bool takeQueuedMessage(Message &message);
    // A message that answers no request of this connection: a real-time byte (clock, active sensing, …)
    // or a system-exclusive message of another maker or another device than the last request addressed.
    bool isStray(const Message &message) const;
    // Puts `request` into the request buffer and sends it; the library's text when sending failed.
    QString sendRequest(const Message &request);
    // Sends `request`, pauses `pauseMs` and waits for the reply; false without one.
    bool exchange(const Message &request, int pauseMs = 0);

    // --- first-generation patch commands (private)

    // --- second-generation file commands (private)

    // The current model's id for a command about the file `name`; the error when the name cannot
    // travel or the model has no record.
    QString fileCommandId(const QString &name, quint8 &id) const;
    QString switchPcMode(const Message &templ);
    // The open file's blocks; an empty text on success.
    QString readBlocks(const QString &name, quint8 id, int blocks, int byteSize, QByteArray &data);
    QString writeBlocks(const QString &name, quint8 id, const QByteArray &data);
    // `head`, the name's bytes and `tail`, addressed to `id`.
    static Message namedRequest(const Message &head, const QString &name, const Message &tail, quint8 id);
    // F0 52 00 id 60 … F7: the frame every file-command reply has.
    static bool isFileReply(const Message &reply, quint8 id);
    static void recordExchange(QString &record, bool sent, const Message &message);

    // --- update-mode flash operations (private)

    using ProgressSignal = void (Midi::*)(QString, float);
    // What distinguishes writing a file-system image from writing a firmware image.
    struct ImageWrite
    {
        ProgressSignal signal;
        QString name;
        QString startText;
        QString erasingText;
        QString completedText;
        bool logSteps;
    };

    // Sends one block (a short one padded with FF) and tests the acknowledgement.
    QString sendFlashBlock(quint8 id, uint address, const QByteArray &data);
    bool isAcknowledgement(quint8 id) const;
    static QString imageSizeError(qint64 bytes, const QString &tooSmallText, const QString &tooLargeText);
    QString writeImage(const QByteArray &data, uint offset, const ImageWrite &write);
    QString leaveUpdateMode(ProgressSignal signal, const QString &completedText, const QString &errorText);

    Message m_outMessage;
    Message m_inMessage;
    // Who the last system-exclusive request addressed, and so who sends its reply: the maker byte (52h
    // for the pedal's own commands, 7Eh for the universal identity exchange) and the device byte (the
    // model id at byte 3, or the universal device number at byte 2). Any sender before the first request.
    struct ReplySender
    {
        bool known = false;
        unsigned char maker = 0;
        std::size_t deviceByte = 0;
        unsigned char device = 0;
    };
    ReplySender m_replySender;
    QString m_fwVersion;
    // The due clean-up of one cut write: a close whose answer never came (the pedal may hold the file
    // open), and the delete of the partial file that the pedal made under the name.
    struct CutWrite
    {
        QString name;
        bool open = false;
        bool partial = false;
    };
    // Records the due clean-up of a write of `name`.
    void noteCutWrite(const QString &name, bool open, bool partial);
    // Forgets the cut writes that have nothing left due.
    void dropFinishedCutWrites();
    QVector<CutWrite> m_cutWrites;
    std::unique_ptr<MidiPorts> m_ports;
    MidiClock *m_clock;
};
