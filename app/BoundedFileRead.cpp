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

std::function<void(const QString &)> &beforeOpenHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}
} // namespace

void BoundedFileRead::setBeforeOpen(const std::function<void(const QString &)> &hook)
{
    beforeOpenHook() = hook;
}

BoundedFileRead::Result BoundedFileRead::open(QFile &file)
{
    const QFileInfo info(file.fileName());
    if (file.fileName().isEmpty() || !info.exists())
        return Result::NotOpened;
    if (!info.isFile())
        return Result::NotRegular;
    if (beforeOpenHook())
        beforeOpenHook()(file.fileName());
#ifdef Q_OS_UNIX
    // The path can name something else by now. Opened without waiting (a FIFO would wait for a writer),
    // the descriptor itself is checked, and it is what is read: its size and its bytes are the checked file's.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Result::NotOpened;
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Result::NotRegular;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Result::NotOpened;
    }
    return Result::Ok;
#else
    return file.open(QIODevice::ReadOnly) ? Result::Ok : Result::NotOpened;
#endif
}

BoundedFileRead::Result BoundedFileRead::readAll(QFile &file, qint64 maxBytes, QByteArray &content)
{
    qint64 read = 0;
    while (read <= maxBytes) {
        const QByteArray chunk = file.read(qMin(chunkBytes, maxBytes + 1 - read));
        if (chunk.isEmpty())
            break;
        content.append(chunk);
        read += chunk.size();
    }
    return read > maxBytes ? Result::TooLarge : Result::Ok;
}

BoundedFileRead::Result BoundedFileRead::read(const QString &path, qint64 maxBytes, QByteArray &content)
{
    QFile file(path);
    const Result opened = open(file);
    if (opened != Result::Ok)
        return opened;
    if (file.size() > maxBytes)
        return Result::TooLarge;
    return readAll(file, maxBytes, content);
}
