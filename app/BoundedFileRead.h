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
        TooLarge
    };

    // Opens `file` (its name set) for reading when it is a regular file; nothing else is opened, and
    // what is opened is checked again, since the path may name something else by then.
    static Result open(QFile &file);
    // Appends the rest of the opened file to `content` while it holds at most `maxBytes`; TooLarge when
    // it holds more. At most one byte past the bound is read, since a size taken before the read need
    // not hold for what is read.
    static Result readAll(QFile &file, qint64 maxBytes, QByteArray &content);
    // Opens the file at `path`, refuses it when its size is past `maxBytes` before a byte is read, and
    // reads it.
    static Result read(const QString &path, qint64 maxBytes, QByteArray &content);

    // For tests: called with the path after the path's check, just before the file is opened (empty: none).
    static void setBeforeOpen(const std::function<void(const QString &path)> &hook);
};
