#include "app/BoundedFileRead.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
constexpr qint64 chunkBytes = 1024 * 1024;

using PathHook = std::function<void(const QString &)>;

PathHook &beforeOpenHook()
{
    static PathHook hook;
    return hook;
}

PathHook &afterOpenHook()
{
    static PathHook hook;
    return hook;
}
} // namespace

void BoundedFileRead::setBeforeOpen(const PathHook &hook)
{
    beforeOpenHook() = hook;
}

void BoundedFileRead::setAfterOpen(const PathHook &hook)
{
    afterOpenHook() = hook;
}

BoundedFileRead::Result BoundedFileRead::open(QFile &file, qint64 &size)
{
    // An open from a descriptor forgets the file's name.
    const QString path = file.fileName();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Result::NotOpened;
    if (!info.isFile())
        return Result::NotRegular;
    if (beforeOpenHook())
        beforeOpenHook()(path);
#ifdef Q_OS_UNIX
    // The path can name something else by now. Opened without waiting (a FIFO would wait for a writer),
    // the descriptor itself is checked, and it is what is read: its size and its bytes are the checked
    // file's.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Result::NotOpened;
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Result::NotRegular;
    }
    // A regular file: read as an ordinary blocking one from here on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Result::NotOpened;
    }
    size = qint64(status.st_size);
#else
    if (!file.open(QIODevice::ReadOnly))
        return Result::NotOpened;
    size = file.size();
#endif
    if (afterOpenHook())
        afterOpenHook()(path);
    return Result::Ok;
}

BoundedFileRead::Result BoundedFileRead::readAll(QFile &file, qint64 size, qint64 maxBytes,
                                                 QByteArray &content)
{
    const int kept = content.size();
    const qint64 expected = size - file.pos();
    qint64 read = 0;
    while (read <= maxBytes) {
        const QByteArray chunk = file.read(qMin(chunkBytes, maxBytes + 1 - read));
        // An I/O error of a failing stick or share reads as nothing too: only the file's error tells it
        // from the end of the file.
        if (file.error() != QFileDevice::NoError) {
            content.truncate(kept);
            return Result::ReadFailed;
        }
        if (chunk.isEmpty())
            break;
        content.append(chunk);
        read += chunk.size();
    }
    // A file cut shorter since it was opened is not the file that was checked.
    const Result result = read > maxBytes   ? Result::TooLarge
                          : read < expected ? Result::ReadFailed
                                            : Result::Ok;
    if (result != Result::Ok)
        content.truncate(kept);
    return result;
}

BoundedFileRead::Result BoundedFileRead::read(const QString &path, qint64 maxBytes, QByteArray &content)
{
    QFile file(path);
    qint64 size = 0;
    const Result opened = open(file, size);
    if (opened != Result::Ok)
        return opened;
    if (size > maxBytes)
        return Result::TooLarge;
    return readAll(file, size, maxBytes, content);
}
