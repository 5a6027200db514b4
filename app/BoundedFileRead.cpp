#include "app/BoundedFileRead.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 chunkBytes = 1024 * 1024;
} // namespace

BoundedFileRead::Result BoundedFileRead::open(QFile &file)
{
    const QFileInfo info(file.fileName());
    if (file.fileName().isEmpty() || !info.exists())
        return Result::NotOpened;
    if (!info.isFile())
        return Result::NotRegular;
    return file.open(QIODevice::ReadOnly) ? Result::Ok : Result::NotOpened;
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
