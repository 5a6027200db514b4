/*
 * Rewrites the named file on each call, so a name holds only its newest input; a failed or short
 * write aborts the process.
 */
#include "support/FuzzFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

QString writeFuzzFile(const QString &name, const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        abort();
    return path;
}
