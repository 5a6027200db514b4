#include "update/Updater.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <utility>

namespace {
bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

int httpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool hasSucceeded(const QNetworkReply *reply)
{
    const int status = httpStatus(reply);
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

// Why a request failed, for the log: the network error, or the status of an answer that is no content.
QString failureOf(const QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return QStringLiteral("error %1 (%2)").arg(int(reply->error())).arg(reply->errorString());
    return QStringLiteral("HTTP status %1").arg(httpStatus(reply));
}

void log(const QString &message)
{
    Logger::instance()->write(message, true);
}

const char *const oversizedProperty = "kelvaraOversized";

// The size the reply's headers announce for its body; 0 when they announce none.
qint64 announcedSize(const QNetworkReply *reply)
{
    return reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
}

// Aborts a text reply as soon as its body is known to pass the bound (by its announced size or by what
// arrived), so that an endless body is never held; the reply is then marked as oversized. The reply
// takes in one byte past the bound at most, and tells each arrival by readyRead (its progress signal
// is held back for a while after each one and so cannot be waited for).
void limitTextReply(QNetworkReply *reply)
{
    reply->setReadBufferSize(Updater::maximumTextReplyBytes + 1);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > Updater::maximumTextReplyBytes ||
            announcedSize(reply) > Updater::maximumTextReplyBytes) {
            reply->setProperty(oversizedProperty, true);
            reply->abort();
        }
    });
}

// The body of a finished text reply; empty, with why for the log in `failure`, when it failed or was
// larger than the bound.
QByteArray textReplyBody(QNetworkReply *reply, QString *failure)
{
    const QString tooLarge =
        QStringLiteral("the reply is larger than %1 bytes").arg(Updater::maximumTextReplyBytes);
    if (reply->property(oversizedProperty).toBool()) {
        *failure = tooLarge;
        return QByteArray();
    }
    if (!hasSucceeded(reply)) {
        *failure = failureOf(reply);
        return QByteArray();
    }
    const QByteArray body = reply->read(Updater::maximumTextReplyBytes + 1);
    if (body.size() > Updater::maximumTextReplyBytes) {
        *failure = tooLarge;
        return QByteArray();
    }
    failure->clear();
    return body;
}

// The user interface binds to the update fields of AppGlobalVariables, so they change on its thread.
// Posted from the updater thread in order, they land before any report the updater sends after them.
template <typename Function> void onGuiThread(Function function)
{
    QMetaObject::invokeMethod(AppGlobalVariables::instance(), std::move(function), Qt::AutoConnection);
}

// Empty when there is no temporary folder (the toolkit then names none, and a relative name would land
// in the working folder).
QString setupFileTemplate()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return QString();
    const QFileInfo name(QString::fromLatin1(Updater::setupFileName));
    return QDir(folder).filePath(name.completeBaseName() + QStringLiteral("-XXXXXX.") + name.suffix());
}
} // namespace

Updater::Updater(QObject *parent) : QObject(parent)
{
    AppGlobalVariables *globals = AppGlobalVariables::instance();
    const QString userName = globals->readSetting(QString::fromLatin1(keyUpdateUserName)).toString();
    const QString password = globals->readSetting(QString::fromLatin1(keyUpdatePassword)).toString();
    if (!userName.isEmpty() && !password.isEmpty())
        m_authorization = "Basic " + (userName + QLatin1Char(':') + password).toUtf8().toBase64();
    m_manifestUrl = QUrl(globals->urlDistInfo());
}

Updater::~Updater()
{
    // Replies still running go with the manager; none of them may call back into this object.
    if (m_manager) {
        const auto replies = m_manager->findChildren<QNetworkReply *>();
        for (QNetworkReply *running : replies)
            running->disconnect(this);
        delete m_manager;
    }
    delete m_setupFile; // removes an unfinished setup file
}

bool Updater::mayCarryCredentials(const QUrl &url) const
{
    return !m_authorization.isEmpty() && isHttps(url) && isHttps(m_manifestUrl) &&
           url.host() == m_manifestUrl.host() && url.port(443) == m_manifestUrl.port(443);
}

// Redirects are never followed by the toolkit: it would pass the Authorization header on to any host.
QNetworkReply *Updater::get(const QUrl &url)
{
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_transferTimeout);
    if (mayCarryCredentials(url))
        request.setRawHeader("Authorization", m_authorization);
    return m_manager->get(request);
}

void Updater::reportNoUpdate(const QString &reason)
{
    log(QStringLiteral("Update check: no update; ") + reason);
    emit checkingResultSignal(QString(), QString());
}

void Updater::check(bool isManualCheck)
{
    m_isManualCheck = isManualCheck;
    if (m_authorization.isEmpty()) {
        reportNoUpdate(QStringLiteral("no update user name and password are set (settings \"%1\", \"%2\")")
                           .arg(QLatin1String(keyUpdateUserName), QLatin1String(keyUpdatePassword)));
        return;
    }
    if (!isHttps(m_manifestUrl)) {
        reportNoUpdate(QStringLiteral("the manifest address is not an HTTPS address: ") +
                       m_manifestUrl.toDisplayString());
        return;
    }
    QNetworkReply *manifestReply = get(m_manifestUrl);
    limitTextReply(manifestReply);
    connect(manifestReply, &QNetworkReply::finished, this, [this, manifestReply] { getResult(manifestReply); });
}

void Updater::getResult(QNetworkReply *reply)
{
    reply->deleteLater();
    QString failure;
    const QByteArray body = textReplyBody(reply, &failure);
    if (!failure.isEmpty()) {
        reportNoUpdate(QStringLiteral("the manifest could not be fetched: ") + failure);
        return;
    }

    const QJsonObject manifest = QJsonDocument::fromJson(body).object();
    const QString url = manifest.value(QLatin1String("url")).toString();
    const QString versionFull = manifest.value(QLatin1String("versionFull")).toString();
    const QString os = manifest.value(QLatin1String("os")).toString();
    const QString architecture = manifest.value(QLatin1String("architecture")).toString();
    const QString versionLabel = manifest.value(QLatin1String("versionLabel")).toString();
    // A build given as text or as a fraction reads as 0.
    const int versionBuild = manifest.value(QLatin1String("versionBuild")).toInt(0);

    AppGlobalVariables *globals = AppGlobalVariables::instance();
    const QString language = globals->translatorName();
    const char *notesKey = language == QLatin1String("ru_RU")   ? "releaseNotesUrlRu"
                           : language == QLatin1String("zh_CN") ? "releaseNotesUrlCn"
                                                                : "releaseNotesUrlEn";
    m_releaseNotesUrl = manifest.value(QLatin1String(notesKey)).toString();

    if (os != globals->os() || architecture != globals->appArchitecture() ||
        versionLabel != globals->appVersionLabel()) {
        reportNoUpdate(QStringLiteral("the manifest is for \"%1\" \"%2\" \"%3\"").arg(os, architecture, versionLabel));
        return;
    }

    const QString hash = manifest.value(QLatin1String("hashSha256")).toString();
    onGuiThread([hash] { AppGlobalVariables::instance()->setFileHash(hash); });

    if (versionBuild <= globals->appVersionBuild()) {
        reportNoUpdate(QStringLiteral("build %1 is not newer").arg(versionBuild));
        return;
    }
    const int skippedBuild = globals->readSetting(QStringLiteral("main/skipUpdateBuildNumber"), 0).toInt();
    if (skippedBuild >= versionBuild && !m_isManualCheck) {
        reportNoUpdate(QStringLiteral("build %1 is skipped").arg(versionBuild));
        return;
    }

    m_newVersion = versionFull;
    m_updateUrl = url;
    onGuiThread([versionFull, versionBuild] {
        AppGlobalVariables::instance()->setNewVersion(versionFull);
        AppGlobalVariables::instance()->setNewAppVersionBuild(versionBuild);
    });
    requestReleaseNotes();
}

void Updater::requestReleaseNotes()
{
    const QUrl url(m_releaseNotesUrl);
    if (!isHttps(url)) {
        log(QStringLiteral("Update check: release notes not fetched; not an HTTPS address: \"%1\"")
                .arg(m_releaseNotesUrl));
        getResultReleseNotes(nullptr);
        return;
    }
    QNetworkReply *notesReply = get(url);
    limitTextReply(notesReply);
    connect(notesReply, &QNetworkReply::finished, this, [this, notesReply] { getResultReleseNotes(notesReply); });
}

// A null reply stands for notes that were not requested; the earlier notes stay then, as after a failure.
void Updater::getResultReleseNotes(QNetworkReply *reply)
{
    if (reply) {
        reply->deleteLater();
        QString failure;
        const QByteArray body = textReplyBody(reply, &failure);
        if (failure.isEmpty()) {
            const int end = body.indexOf('\0');
            const QString notes = QString::fromUtf8(end < 0 ? body : body.left(end));
            onGuiThread([notes] { AppGlobalVariables::instance()->setReleaseNotes(notes); });
        } else {
            log(QStringLiteral("Update check: release notes not fetched: ") + failure);
        }
    }
    log(QStringLiteral("Update check: version %1 is available").arg(m_newVersion));
    emit checkingResultSignal(m_newVersion, m_updateUrl);
}

void Updater::update(QString url)
{
    if (url.isEmpty()) {
        emit updateError(tr("URL is empty"));
        return;
    }
    if (m_downloadReply) {
        log(QStringLiteral("Update download: one is already running"));
        return;
    }
    const QUrl address(url);
    if (!isHttps(address)) {
        log(QStringLiteral("Update download refused; not an HTTPS address: ") + address.toDisplayString());
        endDownload(tr("Download error: code - %1").arg(int(QNetworkReply::InsecureRedirectError)));
        return;
    }

    // Without a valid hash in the manifest nothing downloaded could be trusted.
    static const QRegularExpression sha256(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QString hash = AppGlobalVariables::instance()->fileHash().trimmed();
    if (!sha256.match(hash).hasMatch()) {
        log(QStringLiteral("Update download refused; the manifest has no valid SHA-256 of the setup file"));
        endDownload(tr("Download error: hash mismatch"));
        return;
    }
    m_expectedHash = QByteArray::fromHex(hash.toLatin1());

    // A name of its own, created exclusively: nothing planted in the temporary folder can redirect it.
    const QString fileTemplate = setupFileTemplate();
    m_setupFile = new QTemporaryFile(fileTemplate);
    if (fileTemplate.isEmpty() || !m_setupFile->open()) {
        log(QStringLiteral("Update download: the setup file cannot be created: ") + m_setupFile->errorString());
        endDownload(tr("Download error: the setup file cannot be written"));
        return;
    }
    m_downloadHash.reset();
    m_redirects = 0;
    m_setupBytes = 0;
    m_writeFailed = false;
    m_oversized = false;
    sendDownloadRequest(address);
}

void Updater::sendDownloadRequest(const QUrl &url)
{
    QNetworkReply *download = get(url);
    m_downloadReply = download;
    // Without a bound the reply would take in the body faster than it is written, whole.
    download->setReadBufferSize(setupReadBufferBytes);
    connect(download, &QNetworkReply::readyRead, this, &Updater::readyRead);
    connect(download, &QNetworkReply::downloadProgress, this, [this, download](qint64 received, qint64 total) {
        // A redirect's own answer is no part of the setup file's progress.
        if (hasSucceeded(download))
            emit updateDownloadProgress(received, total);
    });
    connect(download, &QNetworkReply::finished, this, [this, download] { reply(download); });
}

void Updater::abortOversizedDownload(QNetworkReply *download)
{
    if (m_oversized)
        return;
    m_oversized = true;
    log(QStringLiteral("Update download: the setup file is larger than %1 bytes").arg(m_maximumSetupBytes));
    download->abort();
}

void Updater::readyRead()
{
    QNetworkReply *download = m_downloadReply;
    if (!download || !m_setupFile || m_writeFailed || m_oversized)
        return;
    const QByteArray data = download->readAll();
    if (!hasSucceeded(download))
        return; // the body of a redirect
    m_setupBytes += data.size();
    if (m_setupBytes > m_maximumSetupBytes || announcedSize(download) > m_maximumSetupBytes) {
        abortOversizedDownload(download);
        return;
    }
    m_downloadHash.addData(data);
    if (m_setupFile->write(data) != data.size()) {
        m_writeFailed = true;
        log(QStringLiteral("Update download: the setup file cannot be written: ") + m_setupFile->errorString());
        download->abort();
    }
}

void Updater::reply(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_downloadReply)
        return;
    if (reply->error() == QNetworkReply::NoError)
        readyRead(); // whatever arrived with the end
    m_downloadReply = nullptr;

    const int status = httpStatus(reply);
    const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (reply->error() == QNetworkReply::NoError && status >= 300 && status < 400 && location.isValid()) {
        const QUrl target = reply->url().resolved(location);
        if (++m_redirects > maximumRedirects) {
            endDownload(tr("Download error: code - %1").arg(int(QNetworkReply::TooManyRedirectsError)));
        } else if (!isHttps(target)) {
            log(QStringLiteral("Update download: redirect refused; not an HTTPS address: ") +
                target.toDisplayString());
            endDownload(tr("Download error: code - %1").arg(int(QNetworkReply::InsecureRedirectError)));
        } else {
            sendDownloadRequest(target);
        }
        return;
    }

    if (m_writeFailed) {
        endDownload(tr("Download error: the setup file cannot be written"));
        return;
    }
    if (m_oversized) {
        // No code of the toolkit says "too large"; this one names an error of the remote content.
        endDownload(tr("Download error: code - %1").arg(int(QNetworkReply::UnknownContentError)));
        return;
    }
    if (!hasSucceeded(reply)) {
        log(QStringLiteral("Update download failed: ") + failureOf(reply));
        int code = reply->error() == QNetworkReply::NoError ? int(QNetworkReply::ProtocolFailure) : int(reply->error());
        // The transfer timeout aborts the reply as a cancel would; only cancelUpdate is a cancel.
        if (code == QNetworkReply::OperationCanceledError && !m_canceling)
            code = QNetworkReply::TimeoutError;
        endDownload(tr("Download error: code - %1").arg(code));
        return;
    }
    if (m_downloadHash.result() != m_expectedHash) {
        log(QStringLiteral("Update download: SHA-256 %1 differs from the manifest's")
                .arg(QLatin1String(m_downloadHash.result().toHex())));
        endDownload(tr("Download error: hash mismatch"));
        return;
    }
    if (!m_setupFile->flush() || m_setupFile->error() != QFileDevice::NoError) {
        log(QStringLiteral("Update download: the setup file cannot be written: ") + m_setupFile->errorString());
        endDownload(tr("Download error: the setup file cannot be written"));
        return;
    }
    m_setupFile->close();
    m_setupFile->setAutoRemove(false);
    m_setupFilePath = m_setupFile->fileName();
    delete m_setupFile;
    m_setupFile = nullptr;
    log(QStringLiteral("Update download: setup file saved as ") + m_setupFilePath);
    endDownload(tr("Download completed"));
}

void Updater::discardSetupFile()
{
    delete m_setupFile; // an unfinished file is removed with its object
    m_setupFile = nullptr;
}

void Updater::endDownload(const QString &result)
{
    discardSetupFile();
    m_downloadReply = nullptr;
    emit endUpdateSignal(result);
}

void Updater::cancelUpdate()
{
    // Aborting finishes the reply at once: it reports "code - 5" and removes the partial file first.
    if (m_downloadReply) {
        m_canceling = true;
        m_downloadReply->abort();
        m_canceling = false;
    }
    emit endUpdateSignal(tr("Download canceled"));
}

void Updater::runSetup() {}
