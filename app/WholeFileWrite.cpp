#include "app/WholeFileWrite.h"

#include <QFileDevice>

bool WholeFileWrite::write(QFileDevice *file, const QByteArray &data)
{
    const qint64 written = file->write(data);
    if (written == data.size() && file->flush() && file->error() == QFileDevice::NoError)
        return true;
    // A short write carries no reason of its own; writing what is left once more fails with the system's
    // reason (a full disk, a file size limit), which the user is then told.
    if (written >= 0 && written < data.size())
        file->write(data.constData() + written, data.size() - written);
    file->flush();
    return false;
}
