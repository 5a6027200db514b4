/*
 * Runs a Python HTTPS server as a child process for tests, with certificates freshly made by
 * openssl in a temporary folder. After that the test and the server share files under "root"
 * there: the test writes routes and served files, and the server's request log is read back.
 * start() must succeed first, as it creates the folders and certificates and learns the listeners'
 * ports. Steps that can fail return an error text, empty on success.
 */
#include "support/LocalHttpsServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QStandardPaths>

LocalHttpsServer::~LocalHttpsServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the server ends when its input closes
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// Works in the temporary folder, so the openssl arguments can be bare file names. A program that
// cannot start, runs past 30 seconds, crashes or exits with another code than 0 counts as failed.
QString LocalHttpsServer::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString();
}

// An authority "<authority>" (made when missing) and a server certificate "<name>" signed by it for
// 127.0.0.1 and localhost.
QString LocalHttpsServer::makeCertificate(const QString &authority, const QString &name)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        return QStringLiteral("openssl is not installed");
    // With -nodes the private keys are stored without a passphrase, which nobody could type in
    // during a test.
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // An existing authority is kept, so several server certificates can be signed by the same one.
    if (!QFile::exists(m_dir.filePath(authority + QStringLiteral(".pem")))) {
        const QString error =
            run(openssl, QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
                             << ecKey
                             << QStringList{QStringLiteral("-keyout"), authority + QStringLiteral(".key"),
                                            QStringLiteral("-out"), authority + QStringLiteral(".pem"),
                                            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                            QStringLiteral("/CN=") + authority, QStringLiteral("-addext"),
                                            QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                            QStringLiteral("-addext"),
                                            QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
        if (!error.isEmpty())
            return error;
    }
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return extensions.errorString();
    // Clients match the address against subjectAltName, so both ways to name this machine are
    // listed. The extensions go through a file because `openssl x509 -req` does not by default
    // take them over from the request.
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                     "extendedKeyUsage=serverAuth\n");
    extensions.close();
    QString error = run(openssl, QStringList{QStringLiteral("req")}
                                     << ecKey
                                     << QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                                    QStringLiteral("-out"), name + QStringLiteral(".csr"),
                                                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    // Signs the request with the authority's key. It is skipped when making the request failed, so
    // that first error is the one returned.
    if (error.isEmpty())
        error = run(openssl, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                              name + QStringLiteral(".csr"), QStringLiteral("-CA"), authority + QStringLiteral(".pem"),
                              QStringLiteral("-CAkey"), authority + QStringLiteral(".key"),
                              QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), name + QStringLiteral(".pem"),
                              QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                              QStringLiteral("server.ext")});
    return error;
}

QString LocalHttpsServer::start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    // Must come before setRoutes and addFile: opening a file for writing does not create its
    // folder.
    QDir(m_dir.path()).mkpath(QStringLiteral("root/files"));
    // Two separate authorities, of which sslConfiguration() trusts only the first, so a client
    // using it refuses the "stranger" certificate.
    for (const auto &[authority, name] : {std::pair{"testAuthority", "server"}, std::pair{"otherAuthority", "stranger"}}) {
        const QString error = makeCertificate(QString::fromLatin1(authority), QString::fromLatin1(name));
        if (!error.isEmpty())
            return error;
    }
    setRoutes({});

    const QString server = m_dir.filePath(QStringLiteral("server"));
    const QString stranger = m_dir.filePath(QStringLiteral("stranger"));
    // "main" and "other" present the same certificate and differ in their port alone; "untrusted"
    // presents the one from the second authority.
    m_process.start(QStringLiteral(KELVARA_PYTHON),
                    {QStringLiteral(KELVARA_SOURCE_DIR "/tests/support/https_server.py"), QStringLiteral("--root"),
                     m_dir.filePath(QStringLiteral("root")),
                     QStringLiteral("--listen"), QStringLiteral("main"), server + QStringLiteral(".pem"),
                     server + QStringLiteral(".key"),
                     QStringLiteral("--listen"), QStringLiteral("other"), server + QStringLiteral(".pem"),
                     server + QStringLiteral(".key"),
                     QStringLiteral("--listen"), QStringLiteral("untrusted"), stranger + QStringLiteral(".pem"),
                     stranger + QStringLiteral(".key")});
    if (!m_process.waitForStarted(30000))
        return m_process.errorString();
    QByteArray output;
    // Output arrives in pieces that may split a line, so it is gathered until READY has come. The
    // 30 seconds apply to each wait, not to the whole start.
    while (!output.contains("READY\n")) {
        if (!m_process.waitForReadyRead(30000))
            return QStringLiteral("the server did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        output += m_process.readAllStandardOutput();
    }
    // A line such as "LISTEN main 40123" stores port 40123 under "main"; lines of another form are
    // passed over.
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words[0] == "LISTEN")
            m_ports.insert(QString::fromLatin1(words[1]), words[2].toInt());
    }
    return QString();
}

QUrl LocalHttpsServer::url(const QString &listener, const QString &path, const QString &host) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host.isEmpty() ? QStringLiteral("127.0.0.1") : host);
    // An unknown listener, or a call before start(), gives port 1 and no error.
    url.setPort(m_ports.value(listener, 1));
    url.setPath(path);
    return url;
}

QSslConfiguration LocalHttpsServer::sslConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replaces the default authorities instead of adding to them, so certificates from public
    // authorities are refused as well.
    configuration.setCaCertificates(QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("testAuthority.pem"))));
    return configuration;
}

// Opening for writing empties the file, so each call replaces all earlier routes. A failure to
// open it is not reported.
void LocalHttpsServer::setRoutes(const QJsonObject &routes)
{
    QFile file(m_dir.filePath(QStringLiteral("root/routes.json")));
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(routes).toJson());
}

void LocalHttpsServer::addFile(const QString &name, const QByteArray &data)
{
    QFile file(m_dir.filePath(QStringLiteral("root/files/") + name));
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// Returns the requests logged since the previous call, in file order; m_logOffset remembers how
// far the log was read. Without a log file the list is empty.
QList<LocalHttpsServer::Request> LocalHttpsServer::takeRequests()
{
    QList<Request> requests;
    QFile file(m_dir.filePath(QStringLiteral("root/requests.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return requests;
    file.seek(m_logOffset);
    const QByteArray text = file.readAll();
    // Only whole lines: the server may be writing the next one.
    const int end = text.lastIndexOf('\n') + 1;
    // If the last newline is at 79 of 100 bytes, end is 80: those lines are parsed, and the other
    // 20 bytes are read again next time. Without a newline end is 0 and the offset stays put.
    for (const QByteArray &line : text.left(end).split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        Request request;
        request.listener = entry.value(QLatin1String("listener")).toString();
        request.path = entry.value(QLatin1String("path")).toString();
        const QJsonObject headers = entry.value(QLatin1String("headers")).toObject();
        // HTTP header names ignore case, so they are stored in lower case and must be looked up
        // that way.
        for (auto it = headers.begin(); it != headers.end(); ++it)
            request.headers.insert(it.key().toLower(), it.value().toString());
        requests.append(request);
    }
    m_logOffset += end;
    return requests;
}
