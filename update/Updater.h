#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

// The program updater: one operation per object (a check, a download or a setup run), run in the
// updater thread by the job runner. A check fetches the update manifest, decides whether a newer build
// applies to this program and fetches its release notes; a download saves the setup file into the
// temporary folder and reports it only once its SHA-256 matches the manifest's.
//
// Every request goes over HTTPS with a transfer timeout. The Authorization header built from the
// installation's update user name and password goes only to the manifest's own origin (scheme, host
// and port); redirects are followed by the updater itself, so a redirect to another host never gets
// it, and a redirect away from HTTPS is refused.
class Updater : public QObject
{
    Q_OBJECT

public:
    // The setup file's name; a download saves it under a unique name made from it.
    static constexpr const char *setupFileName = "Kelvara_2-setup.exe";
    // The installation's credentials for the update host, in the shared settings store.
    static constexpr const char *keyUpdateUserName = "webSite/updateUserName";
    static constexpr const char *keyUpdatePassword = "webSite/updatePassword";
    static constexpr int defaultTransferTimeout = 30000;
    static constexpr int maximumRedirects = 10;
    // The manifest and the release notes are small texts: a larger reply is aborted, not held.
    static constexpr qint64 maximumTextReplyBytes = 1024 * 1024;
    // The setup file is written as it arrives, through a read buffer of this size, and may not grow
    // past the limit.
    static constexpr qint64 setupReadBufferBytes = 1024 * 1024;
    static constexpr qint64 defaultMaximumSetupBytes = 1024LL * 1024 * 1024;

    explicit Updater(QObject *parent = nullptr);
    ~Updater() override;

    // Milliseconds without any transfer after which a request fails; set before the operation starts.
    void setTransferTimeout(int milliseconds) { m_transferTimeout = milliseconds; }
    // The size past which a download ends as an error; set before the download starts.
    void setMaximumSetupBytes(qint64 bytes) { m_maximumSetupBytes = bytes; }
    // The setup file that the last download saved; empty unless it reported "Download completed".
    QString setupFilePath() const { return m_setupFilePath; }

signals:
    void checkingResultSignal(QString checkingResult, QString url);
    void updateDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void endUpdateSignal(QString result);
    void endRunSetupSignal();
    void updateError(QString errorMessage);

public slots:
    void check(bool isManualCheck);
    void update(QString url);
    void cancelUpdate();
    // Starting a downloaded setup is not done by this program.
    void runSetup();

private slots:
    void getResult(QNetworkReply *reply);
    void readyRead();
    void reply(QNetworkReply *reply);
    void getResultReleseNotes(QNetworkReply *reply);

private:
    QNetworkReply *get(const QUrl &url);
    void requestReleaseNotes();
    void reportNoUpdate(const QString &reason);
    void sendDownloadRequest(const QUrl &url);
    void abortOversizedDownload(QNetworkReply *download);
    void endDownload(const QString &result);
    void discardSetupFile();
    bool mayCarryCredentials(const QUrl &url) const;

    QNetworkAccessManager *m_manager = nullptr;
    QTemporaryFile *m_setupFile = nullptr;
    QNetworkReply *m_downloadReply = nullptr;
    QString m_releaseNotesUrl;
    QByteArray m_authorization;
    QString m_updateUrl;
    bool m_isManualCheck = false;

    QUrl m_manifestUrl;
    QString m_newVersion;
    int m_transferTimeout = defaultTransferTimeout;
    QCryptographicHash m_downloadHash{QCryptographicHash::Sha256};
    QByteArray m_expectedHash;
    int m_redirects = 0;
    qint64 m_maximumSetupBytes = defaultMaximumSetupBytes;
    qint64 m_setupBytes = 0;
    bool m_writeFailed = false;
    bool m_oversized = false;
    bool m_canceling = false;
    QString m_setupFilePath;
};
