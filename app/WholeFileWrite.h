#pragma once

#include <QByteArray>

class QFileDevice;

// Writes a whole content to a file that is committed afterwards (a QSaveFile): the commit does not
// notice when the final write of the file's buffer fails, so every byte must be known to have reached
// the file before it.
class WholeFileWrite
{
public:
    // Writes `data` and flushes it; false, with the file's error string telling why, when any byte did
    // not reach the file. The caller then cancels the file instead of committing it.
    static bool write(QFileDevice *file, const QByteArray &data);
};
