#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// A local HTTPS server on 127.0.0.1 (tests/support/https_server.py) for the update tests. The
// certificates are made for the run with openssl: the listeners "main" and "other" carry certificates
// of the test's own authority, which only sslConfiguration() trusts; "untrusted" carries one of another
// authority. What each path answers is set with setRoutes() and addFile(); every request is recorded
// with its headers.
class LocalHttpsServer
{
public:
    struct Request
    {
        QString listener;
        QString path;
        QMap<QString, QString> headers; // names in lower case
        bool hasHeader(const QString &name) const { return headers.contains(name.toLower()); }
    };

    LocalHttpsServer() = default;
    ~LocalHttpsServer();

    // Makes the certificates and starts the server; the error text, or empty.
    QString start();

    // https://127.0.0.1:<port of the listener><path>; `host` replaces 127.0.0.1 (the certificates also
    // name "localhost").
    QUrl url(const QString &listener, const QString &path, const QString &host = QString()) const;
    // Trusts the test's authority and nothing else.
    QSslConfiguration sslConfiguration() const;

    // Routes from path to answer, as https_server.py describes them; replaces the earlier routes.
    void setRoutes(const QJsonObject &routes);
    void addFile(const QString &name, const QByteArray &data);
    // The requests received since the last take.
    QList<Request> takeRequests();

private:
    QString run(const QString &program, const QStringList &arguments);
    QString makeCertificate(const QString &authority, const QString &name);

    QTemporaryDir m_dir;
    QProcess m_process;
    QMap<QString, int> m_ports;
    qint64 m_logOffset = 0;
};
