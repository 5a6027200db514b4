#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// Stands in for the job runner in Qt Quick tests: registered as the "ThreadManager" singleton, it
// records every call the QML makes and answers each job with the result text a test scripted for it
// ("ok" when none). `isJobRunning` is what the window reads to refuse quitting during a job.
class FakeThreadManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isJobRunning READ isJobRunning WRITE setIsJobRunning NOTIFY isJobRunningChanged)
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    explicit FakeThreadManager(QObject *parent = nullptr);

    bool isJobRunning() const { return m_isJobRunning; }
    void setIsJobRunning(bool running);
    QStringList calls() const { return m_calls; }

    // For tests: the result text the next calls of a job return, and a fresh record.
    Q_INVOKABLE void setResult(const QString &job, const QString &result);
    Q_INVOKABLE void reset();

    Q_INVOKABLE void startDeviceSearch();
    Q_INVOKABLE void stopDeviceSearch();
    Q_INVOKABLE QString writeEffects();
    Q_INVOKABLE QString clearAllEffectsGen2();
    Q_INVOKABLE QString readInstalledEffects();
    Q_INVOKABLE QString changeFirmware(int targetDeviceNumber);
    Q_INVOKABLE QString writeFw(const QString &fileName, uint offset);
    Q_INVOKABLE void writeFs(const QString &fileName);
    Q_INVOKABLE void checkUpdate(bool isManualCheck);

signals:
    void isJobRunningChanged();
    void callsChanged();
    void writeProgressSignal(QString message, float completionPercent);
    void writeDoubleProgressSignal(QString messageTop, float completionPercentTop, QString messageBottom,
                                   float completionPercentBottom);
    void readProgressSignal(QString message, float completionPercent);
    void fwChangeProgressSignal(QString message, float completionPercent);
    void writeFsProgressSignal(QString message, float completionPercent);
    void writeFsEndedSignal(QString result);
    void writeFwProgressSignal(QString message, float completionPercent);
    void checkingResultSignal(QString checkingResult, QString url);

private:
    QString record(const QString &call, const QString &job);

    bool m_isJobRunning = false;
    QStringList m_calls;
    QHash<QString, QString> m_results;
};
