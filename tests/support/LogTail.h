#pragma once

#include <QString>
#include <QStringList>

// Reads what the program's debug log gained since the last look. Creating the first LogTail switches
// the log on (before the Logger singleton exists), so a test sees the lines the code under test writes.
class LogTail
{
public:
    LogTail();

    // The lines written since the last call (or since construction), without their time prefix.
    QStringList take();

private:
    qint64 m_offset = 0;
};
