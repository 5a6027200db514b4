/*
 * Writes the debug log of all threads into one file, holding a mutex in each operation that uses
 * the open file or the buffers. write() sends a message straight to the file unless its thread has
 * called startBuffering(); the message then waits in that thread's block until flushBuffer()
 * writes or drops it. closeLog() adds the footer and closes the file, after which further messages
 * are ignored.
 */
#include "app/Logger.h"

#include "app/AppGlobalVariables.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace {
// The thread's id as a plain number to hash by. The system may give an ended thread's id to a new
// one, so a thread has to flush its buffer before it ends.
quintptr currentThreadKey()
{
    return reinterpret_cast<quintptr>(QThread::currentThreadId());
}

QString timeNow()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}
} // namespace

Logger *Logger::instance()
{
    static Logger *logger = new Logger(
        AppGlobalVariables::instance()->readSetting(QStringLiteral("main/enableDebugLog"), false).toBool(),
        logFilePath());
    return logger;
}

QString Logger::logFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Kelvara/logs/debug.log");
}

Logger::Logger(bool enabled, const QString &path, QObject *parent) : QObject(parent), m_enabled(enabled)
{
    if (!m_enabled)
        return;

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qDebug() << "Cannot create log directory:" << folder;
        return;
    }
    m_logFile.setFileName(path);
    // Truncate drops the log of the previous run. After an early return the file stays closed, and
    // the isOpen() checks turn later calls into no-ops.
    if (!m_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug() << "Cannot open log file:" << m_logFile.fileName() << m_logFile.errorString();
        return;
    }
    const AppGlobalVariables *globals = AppGlobalVariables::instance();
    writeRaw(ruleLine() + QLatin1Char('\n') + globals->appName() + QLatin1Char(' ') +
             globals->appVersionLong() + QLatin1Char('\n') + ruleLine() + QStringLiteral("\n\n") +
             QStringLiteral("Start - ") +
             QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy - hh:mm:ss")) +
             QStringLiteral("\n\n"));
}

// Takes no lock, since closeLog() calls it with the non-recursive mutex already held.
void Logger::writeRaw(const QString &text)
{
    m_logFile.write(text.toUtf8());
    m_logFile.flush();
}

// Leaves the flush to the caller, so a block needs just one after its last entry.
void Logger::writeEntry(const QString &message, bool withTime, const QString &time)
{
    m_logFile.write(
        ((withTime ? time + QStringLiteral(" - ") : QString()) + message + QLatin1Char('\n')).toUtf8());
}

void Logger::write(const QString &message, bool withTime)
{
    QMutexLocker locker(&m_mutex);
    if (!m_enabled || !m_logFile.isOpen())
        return;
    const auto buffer = m_threadBuffers.find(currentThreadKey());
    if (buffer != m_threadBuffers.end()) {
        buffer->append(Entry(message, withTime));
        return;
    }
    writeEntry(message, withTime, timeNow());
    m_logFile.flush();
}

void Logger::startBuffering()
{
    QMutexLocker locker(&m_mutex);
    if (!m_enabled || !m_logFile.isOpen())
        return;
    // A second call before the flush starts over with an empty block.
    m_threadBuffers.insert(currentThreadKey(), Block());
}

void Logger::flushBuffer(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    if (!m_enabled || !m_logFile.isOpen())
        return;
    const auto buffer = m_threadBuffers.find(currentThreadKey());
    if (buffer == m_threadBuffers.end())
        return;
    // Copied out first, because erasing makes the iterator invalid.
    const Block block = buffer.value();
    m_threadBuffers.erase(buffer);

    // Only the last block of a key is remembered: the blocks A, A, B, A are written as A, B, A.
    // Entries hold no time, so a later flush of the same texts still counts as unchanged.
    const auto last = m_lastBlocks.constFind(key);
    if (last != m_lastBlocks.constEnd() && last.value() == block)
        return;
    m_lastBlocks.insert(key, block);
    // Every timed entry of a block carries the time of the flush.
    const QString time = timeNow();
    for (const Entry &entry : block)
        writeEntry(entry.first, entry.second, time);
    m_logFile.flush();
}

void Logger::closeLog()
{
    QMutexLocker locker(&m_mutex);
    if (!m_enabled || !m_logFile.isOpen())
        return;
    writeRaw(QStringLiteral("\n") + ruleLine() + QStringLiteral("\nprogram termination - ") + timeNow() +
             QLatin1Char('\n') + ruleLine());
    m_logFile.close();
}

bool Logger::openDebugLog()
{
    const QString path = logFilePath();
    // Looks only at the disk, so a log left by an earlier run opens even while logging is off.
    if (!QFile::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
