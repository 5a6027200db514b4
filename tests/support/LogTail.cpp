/*
 * Follows the debug log by byte offset: the constructor notes where the file ends, and each take()
 * reads from there to the end and moves the offset on.
 */
#include "support/LogTail.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"

#include <QFile>
#include <QRegularExpression>

LogTail::LogTail()
{
    AppGlobalVariables::instance()->writeSetting(QStringLiteral("main/enableDebugLog"), true);
    Logger::instance();
    m_offset = QFile(Logger::logFilePath()).size();
}

QStringList LogTail::take()
{
    QFile file(Logger::logFilePath());
    // A log that cannot be opened leaves the offset alone, so the next call starts there again.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(m_offset);
    const QString text = QString::fromUtf8(file.readAll());
    m_offset = file.pos();
    static const QRegularExpression timePrefix(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d - "));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.append(line.remove(timePrefix));
    return lines;
}
