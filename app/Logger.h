#pragma once

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

// The optional debug log: one file written by every thread. Whether it is on is read once from the
// setting "main/enableDebugLog" when the logger is created; when off, every operation does nothing.
// A thread may buffer a block of entries and have it written only when it differs from the block last
// written under the same key (the device search's poll uses it so an unchanged poll leaves no trace).
class Logger : public QObject
{
    Q_OBJECT

public:
    // A message and whether it carries the time prefix.
    using Entry = QPair<QString, bool>;
    using Block = QVector<Entry>;

    static constexpr int ruleLength = 53;

    static Logger *instance();
    // A log that writes to `path` when `enabled`; the program's one log is the singleton, which passes
    // the setting "main/enableDebugLog" and the file under the documents folder.
    Logger(bool enabled, const QString &path, QObject *parent = nullptr);

    void write(const QString &message, bool withTime = true);
    void startBuffering();
    void flushBuffer(const QString &key);
    void closeLog();
    Q_INVOKABLE bool openDebugLog();

    // The path of the log file under the user's documents folder.
    static QString logFilePath();
    // The footer's rule lines and the section line that callers put around a section's title.
    static QString ruleLine() { return QString(ruleLength, QLatin1Char('=')); }
    static QString sectionLine() { return QString(ruleLength, QLatin1Char('-')); }

private:
    // Writes one entry and flushes; the caller holds the mutex.
    void writeEntry(const QString &message, bool withTime, const QString &time);
    void writeRaw(const QString &text);

    bool m_enabled = false;
    QFile m_logFile;
    QMutex m_mutex;
    QHash<quintptr, Block> m_threadBuffers;
    QHash<QString, Block> m_lastBlocks;
};
