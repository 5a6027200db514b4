#pragma once

#include "device/DeviceDefs.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The flash file system of a second-generation pedal and its file commands: files with their sizes and
// pages in the pedal's order, at most one open file, the answer the pedal keeps for the next result
// request, and switches that make one command of a kind go unanswered or get another answer.
// Thread-safe: every public operation takes the file system's own lock.
class PedalFileSystem
{
public:
    using Message = DeviceDefs::MidiMessage;
    // How the pedal checksums what it sends (the pedal's wrong-checksum switch holds for file data).
    using Checksum = std::function<quint32(const QByteArray &)>;

    struct File
    {
        QString name;
        QByteArray data;
        bool operator==(const File &other) const { return name == other.name && data == other.data; }
    };

    // The file commands, told apart by their bytes after F0 52 00 id 60.
    enum class Command
    {
        WriteStart,    // 27
        OpenWrite,     // 20 01
        OpenRead,      // 20 02
        RequestResult, // 05
        ReadBlock,     // 22
        WriteData,     // 23
        Close,         // 21
        CloseFinish,   // 09
        Delete,        // 24
        FindFirst,     // 25: the first entry matching a name, or any entry for "*"
        FindNext,      // 26
        Usage          // 29
    };

    static constexpr int pageBytes = 4090;
    static constexpr int blockBytes = 512;
    static constexpr int maxNameBytes = 12;
    static constexpr quint32 defaultCapacity = 2000 * pageBytes;

    PedalFileSystem();

    // Files as they are now, in the pedal's order.
    QVector<File> files() const;
    QStringList names() const;
    bool contains(const QString &name) const;
    QByteArray data(const QString &name) const;
    // Adds or replaces a file directly, as if it had always been there.
    void addFile(const QString &name, const QByteArray &data);
    void clear();
    // The name of the open file, empty when none is open.
    QString openFile() const;

    quint32 capacity() const;
    void setCapacity(quint32 bytes);
    int usedPages() const;
    // Capacity minus the pages in use, in bytes (0 when the pages exceed it).
    quint32 freeBytes() const;
    static int pagesOf(qint64 bytes) { return int((bytes + pageBytes - 1) / pageBytes); }

    // Fault switches, counted from now per kind of command: the `occurrence`-th such command is lost
    // (no answer, nothing done), or answered with `reply` instead (nothing done; a byte 3 of FF becomes
    // the pedal's id; a result request answered so drops the answer it would have given). `refuse`
    // answers the file-command status -1. `mute` loses it as `silence` does, and the pedal then falls
    // silent (see takeStop).
    void silence(Command command, int occurrence = 1);
    void mute(Command command, int occurrence = 1);
    void answer(Command command, const Message &reply, int occurrence = 1);
    void refuse(Command command, int occurrence = 1);
    void clearFaults();

    // --- a write stopped halfway
    // The next write of `name` stops once `keptBytes` of its bytes have arrived (whole data blocks, so
    // it may keep a little more): the block that completed them is not acknowledged. With cutWrite the
    // cable is pulled: the file stays with the bytes that arrived and the pedal is gone. With muteWrite
    // the pedal falls silent with the file still open for writing. keptBytes < 0 disarms either.
    void cutWrite(const QString &name, int keptBytes);
    void muteWrite(const QString &name, int keptBytes);
    // What a command did to the whole pedal, given once: it must answer nothing more until it is plugged
    // in again (Unplugged) or until it is unmuted (Muted).
    enum class Stop
    {
        None,
        Unplugged,
        Muted
    };
    Stop takeStop();

    // --- a file left open by a program that died
    // The pedal holds a file open as that program left it: a read of `name` that had taken `readBytes` of
    // it, or a write of `name` that had sent `written`. Every open is refused (status -1) until a close
    // frees the handle; the close of the write keeps what it had sent as the file.
    void leaveOpenForRead(const QString &name, int readBytes);
    void leaveOpenForWrite(const QString &name, const QByteArray &written);

    // A command F0 52 00 id 60 … of the pedal with this id: false when it is not a file command; else
    // the pedal's answers are appended to `replies`.
    bool handle(const Message &command, quint8 id, const Checksum &checksum, QVector<Message> &replies);

    // Deterministic contents with every bit pattern in them, for tests and the pedal emulator.
    static QByteArray pattern(int size, int seed = 0);
    // A 32-bit number as the protocol sends it: five 7-bit groups, lowest first.
    static Message number(quint32 value);
    // The pedal's replies, as they go out to the pedal `id`.
    static Message status(quint8 id, qint32 value);
    static Message directoryEntry(quint8 id, bool first, const QString &name, quint32 size);
    static Message usageReply(quint8 id, quint32 total, quint32 free);
    static Message readData(quint8 id, const QByteArray &block, quint32 checksum);
    static Message readEnd(quint8 id);

private:
    // cutWrite and muteWrite: the write of `name` stops as `stop` says.
    void stopWrite(const QString &name, int keptBytes, Stop stop);

    struct Fault
    {
        Command command;
        int remaining;
        bool silent;
        Message reply;
        bool mutes = false;
    };
    enum class OpenMode
    {
        None,
        Read,
        Write
    };

    static bool classify(const Message &command, Command &kind);
    // The name between `from` and the tail 00 F7; false when the tail is missing.
    static bool nameAt(const Message &command, std::size_t from, QString &name);
    static bool holdsName(const QString &name);
    int indexOf(const QString &name) const;
    int usedPagesExcept(int skipIndex) const;
    // The fault that catches this command, if one does.
    bool takeFault(Command kind, Fault &fault);

    void openForWrite(const Message &command, quint8 id, QVector<Message> &replies);
    void openForRead(const Message &command, quint8 id, QVector<Message> &replies);
    void writeData(const Message &command, quint8 id, QVector<Message> &replies);
    void readBlock(const Message &command, quint8 id, const Checksum &checksum, QVector<Message> &replies);
    void close(quint8 id, QVector<Message> &replies);
    void remove(const Message &command, quint8 id, QVector<Message> &replies);
    void find(const Message &command, quint8 id, bool first, QVector<Message> &replies);

    mutable QMutex m_mutex;
    QVector<File> m_files;
    quint32 m_capacity = defaultCapacity;
    QVector<Fault> m_faults;

    OpenMode m_openMode = OpenMode::None;
    QString m_openName;
    QByteArray m_writeBuffer;
    int m_readPosition = 0;
    // Answer of the next result request; empty means the status 0.
    Message m_pendingAnswer;

    QString m_findPattern;
    int m_findNext = 0;

    // --- a write stopped halfway (members)
    QString m_cutName;
    int m_cutBytes = -1;
    Stop m_cutStop = Stop::None;
    Stop m_stop = Stop::None;
};
