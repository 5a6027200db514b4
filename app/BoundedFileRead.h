#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

// Reads files that come from outside the program (chosen by the user, named in a list) only when they
// are regular files, a link to one included, and only up to a bound: opening a FIFO would block until
// a writer comes, and a device such as /dev/zero would be read without end.
class BoundedFileRead
{
public:
    enum class Result
    {
        Ok,
        // Missing, or the open failed.
        NotOpened,
        // Something stands at the path, but no regular file (a FIFO, a device, a folder).
        NotRegular,
        TooLarge,
        // A read failed, or the file ended before the size it had when it was opened: what was read is
        // not the whole file.
        ReadFailed
    };

    // Opens `file` (its name set) for reading when it is a regular file, and tells the `size` it has then;
    // nothing else is opened, and what is opened is checked again, since the path may name something else
    // by then.
    static Result open(QFile &file, qint64 &size);
    // Appends the rest of the opened file to `content` while it holds at most `maxBytes`: TooLarge when it
    // holds more, ReadFailed when a read fails or the file ends before `size`, the size it had when it
    // was opened. On any failure `content` is left as it was. At most one byte past the bound is read,
    // since a size taken before the read need not hold for what is read.
    static Result readAll(QFile &file, qint64 size, qint64 maxBytes, QByteArray &content);
    // Opens the file at `path`, refuses it when its size is past `maxBytes` before a byte is read, and
    // reads it.
    static Result read(const QString &path, qint64 maxBytes, QByteArray &content);

    // For tests: called with the path after the path's check, just before the file is opened (empty: none).
    static void setBeforeOpen(const std::function<void(const QString &path)> &hook);
    // For tests: called with the path once the file is opened and checked, before a byte is read.
    static void setAfterOpen(const std::function<void(const QString &path)> &hook);
};
