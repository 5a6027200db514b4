/*
 * Runs the updater in a worker thread against a local HTTPS server and checks what it reports,
 * which requests reach the server, what is logged and which files stay behind. A case sets routes
 * and global fields, makes an UpdaterRun, queues a check or a download into its thread and runs
 * the event loop until the report arrives. Server, log and globals are shared by the cases, so
 * init() puts settings, routes and recorded requests back and gives each case its own temporary
 * folder. The cases with oversized replies also sample the memory of the process.
 */
#include "update/Updater.h"

#include "app/AppGlobalVariables.h"
#include "support/LocalHttpsServer.h"
#include "support/LogTail.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {
// init() writes this pair into the settings and expectedAuthorization() builds the header from it,
// so the two cannot drift apart.
const QString userName = QStringLiteral("kelvaraupdat");
const QString password = QStringLiteral("Aa1Bb2Cc3Dd4Ee5Ff6Gg7Hh8");

QByteArray expectedAuthorization()
{
    // The Basic scheme sends the Base64 form of name, colon and password.
    return "Basic " + (userName + QLatin1Char(':') + password).toUtf8().toBase64();
}

// 300 KB that no two positions repeat in short runs, so a byte out of place changes the hash.
QByteArray setupBytes()
{
    QByteArray bytes;
    for (quint32 i = 0, x = 1; i < 300 * 1024; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on every call and the
        // served file, its hash and the later comparison agree. The first x is 1103527590, or
        // 0x41C67EA6, whose top byte 0x41 becomes the first byte of the file.
        x = x * 1103515245u + 12345u;
        bytes.append(char(x >> 24));
    }
    return bytes;
}

QString sha256Of(const QByteArray &bytes)
{
    // Gives 64 lower-case hexadecimal digits; download() has a row that passes them in capitals.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The cases of a stalled server wait a second for it; the others allow for a machine that pauses.
int transferTimeoutOfThisCase()
{
    // The choice hangs on the row's name: "stalled server" and "server stalls within the file"
    // contain "stall" and get 1000 ms, so renaming such a row changes its timeout. A test without
    // rows has no tag and gets 10000 ms. Both lie below the 20 seconds for which those rows make
    // the server stall.
    return QByteArray(QTest::currentDataTag()).contains("stall") ? 1000 : 10000;
}

QJsonObject route(std::initializer_list<QPair<QString, QJsonValue>> fields)
{
    // The same helper builds the answer to one path, the map from paths to answers and the
    // manifest. A key given twice keeps its last value.
    QJsonObject object;
    for (const auto &field : fields)
        object.insert(field.first, field.second);
    return object;
}

// The text padded with blanks to `size` bytes.
QString paddedTo(const QByteArray &text, qint64 size)
{
    // The blanks are added before decoding, so size counts UTF-8 bytes, not characters. After the
    // end of a JSON document blanks have no meaning, so a padded manifest still parses.
    return QString::fromUtf8(text + QByteArray(int(size - text.size()), ' '));
}

// The process's resident memory in KiB, as /proc/self/status tells it.
qint64 residentKiB()
{
    // Returns -1 when the file cannot be opened or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From "VmRSS:   12345 kB" the first six characters are dropped, the rest is trimmed and
        // cut at the blank, which leaves 12345.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// How far the resident memory rose above its level at construction, sampled every few milliseconds
// while the test's thread waits.
class ResidentGrowth
{
public:
    ResidentGrowth() : m_start(residentKiB()), m_peak(m_start)
    {
        // The timer fires only while an event loop runs in this thread, as it does in the waits of
        // the tests. It is a member, so it stops with the object its handler points to.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_peak = qMax(m_peak, residentKiB()); });
        m_timer.start(5);
    }
    qint64 mebibytes()
    {
        // Takes one more sample for the time since the last tick, then turns KiB into whole MiB: a
        // rise of 7000 KiB counts as 6.
        m_peak = qMax(m_peak, residentKiB());
        return (m_peak - m_start) / 1024;
    }

private:
    // Must stay declared before m_peak, which is initialised from it; members are initialised in
    // the order of their declaration.
    qint64 m_start;
    qint64 m_peak;
    QTimer m_timer;
};

// An endless reply at full speed would take gigabytes within seconds; a bounded one stays far below.
constexpr qint64 boundedGrowthMiB = 64;
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory resident for a while (its quarantine, 256 MiB by default) to catch a
// late use of it, so every buffer that a download passes through would count as growth: 360-400 MiB for a
// bounded download of 192 MiB. With a small quarantine the growth is again what the updater holds (about
// 35 MiB here, against 7 in a normal build), while a download held whole still passes the bound by far
// (about 300 MiB). The sanitizer reads these defaults before ASAN_OPTIONS, which can change them.
extern "C" __attribute__((visibility("default"))) const char *__asan_default_options()
{
    // The sanitizer's runtime finds this function by its exact C name, hence the C linkage and the
    // default visibility.
    return "quarantine_size_mb=16";
}
#endif

// Runs one Updater in a thread of its own, as the job runner does, and keeps what it reports as the
// reports arrive in the test's thread.
class UpdaterRun : public QObject
{
    Q_OBJECT

public:
    explicit UpdaterRun(int transferTimeout = 10000)
    {
        // Made without a parent, because Qt does not move an object that has one to another
        // thread.
        m_updater = new Updater();
        m_updater->setTransferTimeout(transferTimeout);
        // The connection type is chosen when a signal is emitted. Once the updater lives in its
        // own thread, its signals are queued and the handlers run in the thread of this object.
        connect(m_updater, &Updater::checkingResultSignal, this, [this](const QString &version, const QString &url) {
            results.append({version, url});
            // Copied at the moment the result arrives, so updateFieldsChangeOnTheGuiThread() can
            // tell that the fields were set before the result and not merely by the end of the
            // test.
            notesAtResult = AppGlobalVariables::instance()->releaseNotes();
            versionAtResult = AppGlobalVariables::instance()->newVersion();
        });
        connect(m_updater, &Updater::endUpdateSignal, this, [this](const QString &result) {
            ends.append(result);
            // Holds the path as it was at the latest end report. The tests expect a path after a
            // completed download and an empty text after a failed one.
            setupFilePath = m_updater->setupFilePath();
        });
        connect(m_updater, &Updater::updateError, this, [this](const QString &error) { errors.append(error); });
        // Keeps just the latest count; the cancel test waits for it to leave zero.
        connect(m_updater, &Updater::updateDownloadProgress, this,
                [this](qlonglong received, qlonglong) { lastReceived = received; });
        // The move comes after the direct call to setTransferTimeout() and the connections. From
        // here on the updater is driven through call(), which runs in its own thread.
        m_updater->moveToThread(&m_thread);
        m_thread.start();
    }
    ~UpdaterRun() override
    {
        // The deletion is posted to the updater's thread, which carries out pending deletions
        // before it finishes. Waiting for that is necessary too, since destroying a QThread that
        // still runs aborts the program.
        m_updater->deleteLater();
        m_thread.quit();
        m_thread.wait();
    }

    // Queues the call into the updater's thread and returns at once. Queued calls run in the order
    // they were made, so a limit set before update() is in force when the download starts.
    template <typename Call> void call(Call call)
    {
        // The functor captures this copy of the pointer and the call by value, so it needs neither
        // the run object nor the caller's variables when it is executed.
        Updater *updater = m_updater;
        QMetaObject::invokeMethod(updater, [updater, call] { call(updater); }, Qt::QueuedConnection);
    }
    void check(bool isManualCheck)
    {
        call([isManualCheck](Updater *updater) { updater->check(isManualCheck); });
    }
    void update(const QString &url)
    {
        call([url](Updater *updater) { updater->update(url); });
    }
    // The wait runs the event loop of the test's thread, without which the queued reports would
    // not arrive. False means that 30 seconds passed without one.
    bool waitForResult() { return QTest::qWaitFor([this] { return !results.isEmpty(); }, 30000); }
    // Counts the ends since construction; a cancelled download is expected to give two of them.
    bool waitForEnds(int count) { return QTest::qWaitFor([this, count] { return ends.size() >= count; }, 30000); }

    QList<QPair<QString, QString>> results;
    QString notesAtResult;
    QString versionAtResult;
    QStringList ends;
    QStringList errors;
    QString setupFilePath;
    qlonglong lastReceived = 0;

private:
    QThread m_thread;
    Updater *m_updater = nullptr;
};

// The program updater against a local HTTPS server: which manifests offer an update, release notes,
// where the credentials go, and the download that only reports a verified setup file.
class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void manifestDecides_data();
    void manifestDecides();
    void withoutCredentialsNothingIsAsked();
    void releaseNotesByLanguage_data();
    void releaseNotesByLanguage();
    void failedReleaseNotesKeepTheEarlierNotes_data();
    void failedReleaseNotesKeepTheEarlierNotes();
    void oversizedTextRepliesAreAborted_data();
    void oversizedTextRepliesAreAborted();
    void credentialsGoOnlyToTheManifestOrigin_data();
    void credentialsGoOnlyToTheManifestOrigin();
    void download_data();
    void download();
    void oversizedDownloadLeavesNothing_data();
    void oversizedDownloadLeavesNothing();
    void cancelReportsTwiceAndLeavesNoFile();
    void setupFileThatCannotBeWritten_data();
    void setupFileThatCannotBeWritten();
    void emptyUrlIsAnUpdateError();
    void updateFieldsChangeOnTheGuiThread();

private:
    QJsonObject manifest(int build = 36) const;
    void serveManifest(const QJsonObject &manifest, const QJsonObject &extraRoutes = {});
    QStringList setupFilesLeft() const;

    std::unique_ptr<LogTail> m_log;
    LocalHttpsServer m_server;
    QTcpServer m_plainHttp; // an http:// address that must never be asked
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_tempBase;
    AppGlobalVariables *m_globals = nullptr;
};

void TestUpdater::initTestCase()
{
    m_log = std::make_unique<LogTail>();
    // Taken before init() points TMPDIR at the folder of a case, so the case folders are made next
    // to each other and not inside one another.
    m_tempBase = QDir::tempPath();
    m_globals = AppGlobalVariables::instance();
    const QString error = m_server.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Qt hands the default configuration to requests without one of their own, so it must be in
    // place before the first updater runs.
    QSslConfiguration::setDefaultConfiguration(m_server.sslConfiguration());
    // The system picks a free port, which the rows read back through serverPort(). No connection
    // is ever accepted: the tests look whether one is pending.
    QVERIFY(m_plainHttp.listen(QHostAddress::LocalHost));
    // Files added here are served under their names without a route, which is why many rows leave
    // the routes empty.
    m_server.addFile(QStringLiteral("setup.exe"), setupBytes());
    m_server.addFile(QStringLiteral("notes-en.txt"), "English notes");
    m_server.addFile(QStringLiteral("notes-ru.txt"), QStringLiteral("Русские заметки").toUtf8());
    m_server.addFile(QStringLiteral("notes-cn.txt"), QStringLiteral("中文说明").toUtf8());
}

// Sets back the settings, fields, routes and recorded requests that the cases change.
// withoutCredentialsNothingIsAsked() also calls it between its passes, so it must work in the
// middle of a test.
void TestUpdater::init()
{
    m_globals->writeSetting(QString::fromLatin1(Updater::keyUpdateUserName), userName);
    m_globals->writeSetting(QString::fromLatin1(Updater::keyUpdatePassword), password);
    m_globals->writeSetting(QString::fromLatin1(AppGlobalVariables::keyManifestUrl),
                            m_server.url(QStringLiteral("main"), QStringLiteral("/version.json")).toString());
    // Build 0 stands for nothing skipped; manifestDecides() sets other numbers for its rows.
    m_globals->writeSetting(QStringLiteral("main/skipUpdateBuildNumber"), 0);
    m_globals->setTranslatorName(QStringLiteral("en_EN"));
    m_globals->setNewVersion(QString());
    m_globals->setNewAppVersionBuild(0);
    m_globals->setReleaseNotes(QString());
    m_globals->setFileHash(QString());
    m_server.setRoutes({});
    m_server.takeRequests();
    // Drops the lines logged so far, so that a case counts its own alone.
    m_log->take();
    // Each case downloads into a temporary folder of its own, so what it leaves there is seen.
    m_temp.reset();
    m_temp = std::make_unique<QTemporaryDir>(m_tempBase + QStringLiteral("/case-XXXXXX"));
    QVERIFY(m_temp->isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
}

QJsonObject TestUpdater::manifest(int build) const
{
    // A manifest that is offered as it stands: platform, architecture and label come from the
    // running program, and build 36 is newer than its 35. The rows of the tests change single
    // fields of it to find what tips the decision.
    return route({{QStringLiteral("url"), m_server.url(QStringLiteral("main"), QStringLiteral("/setup.exe")).toString()},
                  {QStringLiteral("versionFull"), QStringLiteral("2.5.0")},
                  {QStringLiteral("os"), m_globals->os()},
                  {QStringLiteral("architecture"), m_globals->appArchitecture()},
                  {QStringLiteral("versionLabel"), m_globals->appVersionLabel()},
                  {QStringLiteral("versionBuild"), build},
                  {QStringLiteral("releaseNotesUrlEn"),
                   m_server.url(QStringLiteral("main"), QStringLiteral("/notes-en.txt")).toString()},
                  {QStringLiteral("releaseNotesUrlRu"),
                   m_server.url(QStringLiteral("main"), QStringLiteral("/notes-ru.txt")).toString()},
                  {QStringLiteral("releaseNotesUrlCn"),
                   m_server.url(QStringLiteral("main"), QStringLiteral("/notes-cn.txt")).toString()},
                  {QStringLiteral("hashSha256"), sha256Of(setupBytes())}});
}

void TestUpdater::serveManifest(const QJsonObject &manifest, const QJsonObject &extraRoutes)
{
    // An entry for /version.json among the extra routes wins, which lets a row replace the
    // manifest's answer with an error, a redirect or an endless body.
    QJsonObject routes = extraRoutes;
    if (!routes.contains(QStringLiteral("/version.json")))
        routes.insert(QStringLiteral("/version.json"),
                      route({{QStringLiteral("body"), QString::fromUtf8(QJsonDocument(manifest).toJson())}}));
    m_server.setRoutes(routes);
}

QStringList TestUpdater::setupFilesLeft() const
{
    // Hidden and system entries are listed as well, so a partial file under an unusual name does
    // not go unseen.
    return QDir(m_temp->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

void TestUpdater::manifestDecides_data()
{
    QTest::addColumn<QJsonObject>("changes");   // fields of the manifest to replace; null removes one
    QTest::addColumn<QJsonObject>("answer");    // the route of the manifest, when not the manifest itself
    QTest::addColumn<QString>("listener");
    QTest::addColumn<bool>("isManualCheck");
    QTest::addColumn<int>("skippedBuild");
    QTest::addColumn<bool>("offered");

    // Has to differ from the machine the test runs on: "MacOS" on Windows and "Windows" elsewhere.
    const QString otherPlatform = m_globals->os() == QLatin1String("Windows") ? QStringLiteral("MacOS")
                                                                               : QStringLiteral("Windows");
    const QString main = QStringLiteral("main");
    const QJsonObject none;
    QTest::newRow("newer build") << none << none << main << false << 0 << true;
    QTest::newRow("same build") << route({{"versionBuild", 35}}) << none << main << false << 0 << false;
    QTest::newRow("older build") << route({{"versionBuild", 34}}) << none << main << true << 0 << false;
    // The skipped number hides exactly that build, and only when the check is not manual. In the
    // next two rows a manual check still offers 36, and a skipped 35 does not hide 36 at start-up.
    QTest::newRow("skipped build at start-up") << none << none << main << false << 36 << false;
    QTest::newRow("skipped build, manual check") << none << none << main << true << 36 << true;
    QTest::newRow("an older build skipped") << none << none << main << false << 35 << true;
    QTest::newRow("another platform") << route({{"os", otherPlatform}}) << none << main << true << 0 << false;
    QTest::newRow("platform in other letter case")
        << route({{"os", m_globals->os().toUpper()}}) << none << main << true << 0 << false;
    QTest::newRow("another architecture") << route({{"architecture", "arm64"}}) << none << main << true << 0 << false;
    // The null value makes the test remove the field. A manifest without a label is offered, while
    // one with a different label is refused.
    QTest::newRow("missing label") << route({{"versionLabel", QJsonValue()}}) << none << main << false << 0 << true;
    QTest::newRow("another label") << route({{"versionLabel", "beta"}}) << none << main << true << 0 << false;
    // A build number counts only as a whole JSON number; neither the text "36" nor 36.5 is
    // converted or rounded.
    QTest::newRow("build as text") << route({{"versionBuild", "36"}}) << none << main << true << 0 << false;
    QTest::newRow("build as fraction") << route({{"versionBuild", 36.5}}) << none << main << true << 0 << false;
    QTest::newRow("not JSON") << none << route({{"body", "<html>36</html>"}}) << main << true << 0 << false;
    QTest::newRow("JSON that is no object") << none << route({{"body", "[36]"}}) << main << true << 0 << false;
    QTest::newRow("401") << none << route({{"status", 401}, {"body", "{}"}}) << main << true << 0 << false;
    QTest::newRow("404") << none << route({{"status", 404}}) << main << true << 0 << false;
    // The target holds a manifest that would be offered, so following the redirect would show up
    // as an offer.
    QTest::newRow("redirect is not followed")
        << none << route({{"redirect", "/elsewhere.json"}}) << main << true << 0 << false;
    QTest::newRow("stalled server") << none << route({{"stall", 20}}) << main << true << 0 << false;
    QTest::newRow("untrusted certificate") << none << none << QStringLiteral("untrusted") << true << 0 << false;
    const QByteArray published = QJsonDocument(manifest()).toJson();
    // The bound is inclusive: a reply of exactly 1048576 bytes is read, and
    // oversizedTextRepliesAreAborted() adds the one byte that is too many.
    QTest::newRow("manifest right at the size bound")
        << none << route({{"body", paddedTo(published, Updater::maximumTextReplyBytes)}}) << main << true << 0
        << true;
}

void TestUpdater::manifestDecides()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, listener);
    QFETCH(bool, isManualCheck);
    QFETCH(int, skippedBuild);
    QFETCH(bool, offered);

    QJsonObject published = manifest();
    // Applies the row's changes to the manifest: a null removes the field, anything else replaces
    // or adds it.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull())
            published.remove(it.key());
        else
            published.insert(it.key(), it.value());
    }
    // A row with an answer of its own fills /version.json here; otherwise serveManifest() adds the
    // manifest.
    QJsonObject routes;
    if (!answer.isEmpty())
        routes.insert(QStringLiteral("/version.json"), answer);
    routes.insert(QStringLiteral("/elsewhere.json"),
                  route({{QStringLiteral("body"), QString::fromUtf8(QJsonDocument(published).toJson())}}));
    serveManifest(published, routes);
    m_globals->writeSetting(QStringLiteral("main/skipUpdateBuildNumber"), skippedBuild);
    // The listener is part of the address, so this replaces the setting from init() and sends the
    // "untrusted" row to the other certificate.
    m_globals->writeSetting(QString::fromLatin1(AppGlobalVariables::keyManifestUrl),
                            m_server.url(listener, QStringLiteral("/version.json")).toString());

    UpdaterRun run(transferTimeoutOfThisCase());
    run.check(isManualCheck);
    QVERIFY(run.waitForResult());
    QTest::qWait(50); // nothing further is reported
    const QString setupUrl = m_server.url(QStringLiteral("main"), QStringLiteral("/setup.exe")).toString();
    using Result = QPair<QString, QString>;
    if (offered) {
        QCOMPARE(run.results, QList<Result>{Result(QStringLiteral("2.5.0"), setupUrl)});
        QCOMPARE(m_globals->newVersion(), QStringLiteral("2.5.0"));
        QCOMPARE(m_globals->newAppVersionBuild(), 36);
        QCOMPARE(m_globals->releaseNotes(), QStringLiteral("English notes"));
    } else {
        // A refused check still reports once, with an empty version and address, so whoever waits
        // for it is not left hanging. The stored version and build keep the values from init().
        QCOMPARE(run.results, QList<Result>{Result()});
        QCOMPARE(m_globals->newVersion(), QString());
        QCOMPARE(m_globals->newAppVersionBuild(), 0);
    }
    // The untrusted server is left at the handshake: it never sees a request.
    const auto requests = m_server.takeRequests();
    QCOMPARE(requests.isEmpty(), listener == QLatin1String("untrusted"));
    // A refusal leaves exactly one such line in the log, an offer none.
    QCOMPARE(m_log->take().filter(QStringLiteral("Update check: no update")).size(), offered ? 0 : 1);
}

void TestUpdater::withoutCredentialsNothingIsAsked()
{
    serveManifest(manifest());
    // Each pass starts from complete settings and empties one of them, so either missing half is
    // shown to be enough to stop the check.
    for (const char *key : {Updater::keyUpdateUserName, Updater::keyUpdatePassword}) {
        init();
        serveManifest(manifest());
        m_globals->writeSetting(QString::fromLatin1(key), QString());
        UpdaterRun run;
        run.check(true);
        QVERIFY(run.waitForResult());
        // The inner braces make one pair of empty texts: a single empty result, not an empty list.
        QCOMPARE(run.results, (QList<QPair<QString, QString>>{{}}));
        QVERIFY(m_server.takeRequests().isEmpty());
        const QStringList log = m_log->take();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(QStringLiteral("no update user name and password are set")),
                 qPrintable(log.first()));
        // In the pass without a user name the password is still set, so this shows that the
        // message does not give it away.
        QVERIFY(!log.first().contains(password));
    }
}

void TestUpdater::releaseNotesByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("englishNotes");
    QTest::addColumn<QString>("notes");
    const QByteArray english = "English notes";
    QTest::newRow("English") << QStringLiteral("en_EN") << english << QStringLiteral("English notes");
    QTest::newRow("Russian") << QStringLiteral("ru_RU") << english << QStringLiteral("Русские заметки");
    QTest::newRow("Chinese") << QStringLiteral("zh_CN") << english << QStringLiteral("中文说明");
    // Languages other than Russian and Chinese, and no language at all, fall back to the English
    // notes.
    QTest::newRow("another language") << QStringLiteral("de_DE") << english << QStringLiteral("English notes");
    QTest::newRow("no language") << QString() << english << QStringLiteral("English notes");
    // The length is given because the constructor would otherwise stop at the zero byte itself: 5
    // + 1 + 6 = 12 bytes are served and "first" is kept.
    QTest::newRow("text ends at a zero byte")
        << QStringLiteral("en_EN") << QByteArray("first\0second", 12) << QStringLiteral("first");
    QTest::newRow("notes right at the size bound")
        << QStringLiteral("en_EN") << QByteArray(int(Updater::maximumTextReplyBytes), 'n')
        << QString(int(Updater::maximumTextReplyBytes), QLatin1Char('n'));
}

void TestUpdater::releaseNotesByLanguage()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, englishNotes);
    QFETCH(QString, notes);
    // Replaces the file on the server that the later cases use too, so it is put back below.
    m_server.addFile(QStringLiteral("notes-en.txt"), englishNotes);
    serveManifest(manifest());
    m_globals->setTranslatorName(language);

    UpdaterRun run;
    run.check(false);
    QVERIFY(run.waitForResult());
    // Put back before the first comparison: a failing QCOMPARE returns at once and would leave the
    // changed notes to the cases that follow.
    m_server.addFile(QStringLiteral("notes-en.txt"), "English notes");
    QCOMPARE(run.results.first().first, QStringLiteral("2.5.0"));
    QCOMPARE(m_globals->releaseNotes(), notes);
}

void TestUpdater::failedReleaseNotesKeepTheEarlierNotes_data()
{
    QTest::addColumn<QJsonValue>("notesUrl"); // a path on the main listener, or an address
    QTest::addColumn<QJsonObject>("notesRoute");
    // 2 stands for the manifest and the notes, 1 for the manifest alone, when the address is
    // refused without a request.
    QTest::addColumn<int>("requests");

    const QString plainHttp = QStringLiteral("http://127.0.0.1:%1/notes-en.txt").arg(m_plainHttp.serverPort());
    QTest::newRow("404") << QJsonValue(QStringLiteral("/notes-en.txt")) << route({{"status", 404}}) << 2;
    QTest::newRow("server error") << QJsonValue(QStringLiteral("/notes-en.txt")) << route({{"status", 500}}) << 2;
    // The target is served with the Russian text, so a followed redirect would change the notes
    // and add a third request.
    QTest::newRow("redirect is not followed")
        << QJsonValue(QStringLiteral("/notes-en.txt")) << route({{"redirect", "/notes-ru.txt"}}) << 2;
    QTest::newRow("stalled server") << QJsonValue(QStringLiteral("/notes-en.txt")) << route({{"stall", 20}}) << 2;
    QTest::newRow("http address refused") << QJsonValue(plainHttp) << QJsonObject() << 1;
    QTest::newRow("no address") << QJsonValue(QJsonValue::Null) << QJsonObject() << 1;
    // A number in place of the address is treated like a missing one.
    QTest::newRow("notes address not text") << QJsonValue(12) << QJsonObject() << 1;
}

void TestUpdater::failedReleaseNotesKeepTheEarlierNotes()
{
    QFETCH(QJsonValue, notesUrl);
    QFETCH(QJsonObject, notesRoute);
    QFETCH(int, requests);

    QJsonObject published = manifest();
    // A null takes the field away, a text starting with a slash becomes an address on the main
    // listener, and anything else goes in as it is, such as the http address or the number 12.
    if (notesUrl.isNull())
        published.remove(QStringLiteral("releaseNotesUrlEn"));
    else if (notesUrl.isString() && notesUrl.toString().startsWith(QLatin1Char('/')))
        published.insert(QStringLiteral("releaseNotesUrlEn"),
                         m_server.url(QStringLiteral("main"), notesUrl.toString()).toString());
    else
        published.insert(QStringLiteral("releaseNotesUrlEn"), notesUrl);
    QJsonObject routes;
    if (!notesRoute.isEmpty())
        routes.insert(QStringLiteral("/notes-en.txt"), notesRoute);
    serveManifest(published, routes);
    // Set after init() has cleared the notes, so the test can tell notes that were kept from notes
    // that were emptied.
    m_globals->setReleaseNotes(QStringLiteral("earlier notes"));

    UpdaterRun run(transferTimeoutOfThisCase());
    run.check(true);
    QVERIFY(run.waitForResult());
    QCOMPARE(run.results.size(), 1);
    // Notes that fail do not hold back the update: the version is offered all the same.
    QCOMPARE(run.results.first().first, QStringLiteral("2.5.0"));
    QCOMPARE(m_globals->releaseNotes(), QStringLiteral("earlier notes"));
    QCOMPARE(m_server.takeRequests().size(), requests);
    // With a wait of 0 this only looks whether a connection is already pending, so the unencrypted
    // address was not even contacted.
    QVERIFY(!m_plainHttp.waitForNewConnection(0));
}

void TestUpdater::oversizedTextRepliesAreAborted_data()
{
    QTest::addColumn<QString>("path"); // the reply that is too large
    QTest::addColumn<QJsonObject>("answer");

    const QString manifestPath = QStringLiteral("/version.json");
    const QString notesPath = QStringLiteral("/notes-en.txt");
    const QByteArray published = QJsonDocument(manifest()).toJson();
    // One more than the bound: 1048577 bytes.
    const qint64 past = Updater::maximumTextReplyBytes + 1;
    QTest::newRow("manifest one byte past the bound")
        << manifestPath << route({{"body", paddedTo(published, past)}});
    // The body begins like a real manifest, so the reply is not refused for its first bytes but
    // has to be stopped by its length.
    QTest::newRow("endless manifest") << manifestPath << route({{"body", "{\"url\": \""}, {"endless", 20}});
    QTest::newRow("notes one byte past the bound") << notesPath << route({{"body", paddedTo("notes", past)}});
    QTest::newRow("endless notes") << notesPath << route({{"body", "notes "}, {"endless", 20}});
}

// A reply past its bound ends as a failed request at once, and no more of it than the bound is held:
// a failed check for the manifest; for the notes, the version offered with the earlier notes.
void TestUpdater::oversizedTextRepliesAreAborted()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, answer);
    // The row's path decides whether the manifest or the notes are oversized; the other reply
    // stays normal.
    serveManifest(manifest(), route({{path, answer}}));
    m_globals->setReleaseNotes(QStringLiteral("earlier notes"));
    const bool notes = path == QLatin1String("/notes-en.txt");

    // Made before the run, so that the memory at the start does not include what the updater
    // takes.
    ResidentGrowth growth;
    // The transfer timeout is longer than the 30 seconds waitForResult() allows, so the result has
    // to come from the size bound and not from the timeout.
    UpdaterRun run(60000);
    run.check(true);
    QVERIFY(run.waitForResult());
    QVERIFY2(growth.mebibytes() < boundedGrowthMiB, qPrintable(QString::number(growth.mebibytes())));
    QCOMPARE(run.results.first().first, notes ? QStringLiteral("2.5.0") : QString());
    QCOMPARE(m_globals->releaseNotes(), QStringLiteral("earlier notes"));
    const QString failed =
        notes ? QStringLiteral("Update check: release notes not fetched: ")
              : QStringLiteral("Update check: no update; the manifest could not be fetched: ");
    // Compares the whole line, so the reason given must be the size, with the bound written out as
    // 1048576.
    QCOMPARE(m_log->take().filter(failed),
             QStringList{failed + QStringLiteral("the reply is larger than %1 bytes").arg(1024 * 1024)});
}

void TestUpdater::credentialsGoOnlyToTheManifestOrigin_data()
{
    QTest::addColumn<QString>("operation"); // "check", with the English notes at `address`; or "download" of it
    QTest::addColumn<QUrl>("address");
    QTest::addColumn<QJsonObject>("routes");
    QTest::addColumn<QStringList>("seen"); // listener, path and "+" (with the header) or "-", per request

    const QString main = QStringLiteral("main");
    const QString other = QStringLiteral("other");
    const QUrl toOther = m_server.url(other, QStringLiteral("/setup.exe"));
    const QUrl backHome = m_server.url(main, QStringLiteral("/setup.exe"));
    QTest::newRow("notes on its own host")
        << QStringLiteral("check") << m_server.url(main, QStringLiteral("/notes-en.txt")) << QJsonObject()
        << QStringList{"main /version.json +", "main /notes-en.txt +"};
    // The origin includes the port: on the other listener the notes are fetched, but without the
    // header.
    QTest::newRow("notes on another port")
        << QStringLiteral("check") << m_server.url(other, QStringLiteral("/notes-en.txt")) << QJsonObject()
        << QStringList{"main /version.json +", "other /notes-en.txt -"};
    // The same listener reached under another name counts as a different origin, although it is
    // the same server.
    QTest::newRow("notes under another host name")
        << QStringLiteral("check") << m_server.url(main, QStringLiteral("/notes-en.txt"), QStringLiteral("localhost"))
        << QJsonObject() << QStringList{"main /version.json +", "main /notes-en.txt -"};
    QTest::newRow("download on its own host")
        << QStringLiteral("download") << backHome << QJsonObject() << QStringList{"main /setup.exe +"};
    QTest::newRow("download on another host")
        << QStringLiteral("download") << toOther << QJsonObject() << QStringList{"other /setup.exe -"};
    // The header is decided anew for each request of a redirect chain: it goes to the first
    // address and is left off at the second.
    QTest::newRow("download redirected to another host")
        << QStringLiteral("download") << m_server.url(main, QStringLiteral("/moved"))
        << route({{"/moved", route({{"redirect", toOther.toString()}})}})
        << QStringList{"main /moved +", "other /setup.exe -"};
    QTest::newRow("download redirected to another host name")
        << QStringLiteral("download") << m_server.url(main, QStringLiteral("/moved"))
        << route({{"/moved", route({{"redirect", m_server.url(main, "/setup.exe", "localhost").toString()}})}})
        << QStringList{"main /moved +", "main /setup.exe -"};
    // The reverse case: the foreign start gets no header, the step back to the manifest's origin
    // does.
    QTest::newRow("download redirected back to its own host")
        << QStringLiteral("download") << m_server.url(other, QStringLiteral("/moved"))
        << route({{"/moved", route({{"redirect", backHome.toString()}})}})
        << QStringList{"other /moved -", "main /setup.exe +"};
    // The target is a bare path, which is resolved against the address that sent the redirect and
    // so stays on the same origin.
    QTest::newRow("download redirected on its own host")
        << QStringLiteral("download") << m_server.url(main, QStringLiteral("/moved"))
        << route({{"/moved", route({{"redirect", "/setup.exe"}})}})
        << QStringList{"main /moved +", "main /setup.exe +"};
}

void TestUpdater::credentialsGoOnlyToTheManifestOrigin()
{
    QFETCH(QString, operation);
    QFETCH(QUrl, address);
    QFETCH(QJsonObject, routes);
    QFETCH(QStringList, seen);

    QJsonObject published = manifest();
    // Matters for the "check" rows alone; a download row takes its address directly and does not
    // read the manifest.
    published.insert(QStringLiteral("releaseNotesUrlEn"), address.toString());
    serveManifest(published, routes);
    // A download needs the expected hash beforehand. The "download" rows run no check that could
    // supply it, so it is set by hand.
    m_globals->setFileHash(sha256Of(setupBytes()));

    UpdaterRun run;
    if (operation == QLatin1String("check")) {
        run.check(true);
        QVERIFY(run.waitForResult());
        QCOMPARE(m_globals->releaseNotes(), QStringLiteral("English notes"));
    } else {
        run.update(address.toString());
        QVERIFY(run.waitForEnds(1));
        QCOMPARE(run.ends, QStringList{QStringLiteral("Download completed")});
    }
    QStringList requests;
    for (const LocalHttpsServer::Request &request : m_server.takeRequests()) {
        // Builds entries such as "main /setup.exe +", in the order the requests came in.
        requests << request.listener + QLatin1Char(' ') + request.path + QLatin1Char(' ') +
                        (request.hasHeader(QStringLiteral("Authorization")) ? QLatin1Char('+') : QLatin1Char('-'));
        // When the header is present its value must be right too; the header names are looked up
        // in lower case.
        if (request.hasHeader(QStringLiteral("Authorization")))
            QCOMPARE(request.headers.value(QStringLiteral("authorization")).toLatin1(), expectedAuthorization());
    }
    QCOMPARE(requests, seen);
}

void TestUpdater::download_data()
{
    QTest::addColumn<QString>("path"); // on the main listener, or an address
    QTest::addColumn<QJsonObject>("routes");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("requests");

    const QString hash = sha256Of(setupBytes());
    const QString wrongHash = sha256Of("another setup");
    const QJsonObject none;
    const QString completed = QStringLiteral("Download completed");
    const QString mismatch = QStringLiteral("Download error: hash mismatch");
    // The number is Qt's QNetworkReply error value: 4 is a timeout, 10 too many redirects, 11 a
    // redirect that would leave encryption, 203 content not found and 401 an internal server
    // error. The last two are not HTTP status codes.
    const QString code = QStringLiteral("Download error: code - %1");
    const QString plainHttp = QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(m_plainHttp.serverPort());
    QTest::newRow("exact bytes") << QStringLiteral("/setup.exe") << none << hash << completed << 1;
    QTest::newRow("hash in capitals") << QStringLiteral("/setup.exe") << none << hash.toUpper() << completed << 1;
    QTest::newRow("hash mismatch") << QStringLiteral("/setup.exe") << none << wrongHash << mismatch << 1;
    // Without a usable hash nothing could be verified, so the download is refused before a request
    // is sent. The 64 letters x of the next row have the right length but are not hexadecimal.
    QTest::newRow("no hash") << QStringLiteral("/setup.exe") << none << QString() << mismatch << 0;
    QTest::newRow("hash not hexadecimal")
        << QStringLiteral("/setup.exe") << none << QString(64, QLatin1Char('x')) << mismatch << 0;
    QTest::newRow("404") << QStringLiteral("/missing.exe") << none << hash << code.arg(203) << 1;
    QTest::newRow("server error") << QStringLiteral("/setup.exe") << route({{"/setup.exe", route({{"status", 500}})}})
                                  << hash << code.arg(401) << 1;
    QTest::newRow("redirect on its own host")
        << QStringLiteral("/moved") << route({{"/moved", route({{"redirect", "/setup.exe"}})}}) << hash << completed << 2;
    // The single request is the one for /moved; the unencrypted target must not be contacted.
    QTest::newRow("redirect from https to http")
        << QStringLiteral("/moved") << route({{"/moved", route({{"redirect", plainHttp}})}}) << hash << code.arg(11) << 1;
    // Refused with the same error as the insecure redirect, but before a request goes out.
    QTest::newRow("http address") << plainHttp << none << hash << code.arg(11) << 0;
    // The first request and then one for each redirect that may be followed, hence the bound plus
    // one.
    QTest::newRow("endless redirects")
        << QStringLiteral("/moved") << route({{"/moved", route({{"redirect", "/moved"}})}}) << hash
        << code.arg(10) << Updater::maximumRedirects + 1;
    QTest::newRow("server stalls before the answer")
        << QStringLiteral("/setup.exe") << route({{"/setup.exe", route({{"file", "setup.exe"}, {"stall", 20}})}})
        << hash << code.arg(4) << 1;
    // 100000 of the 307200 bytes arrive before the stall, so this row shows that a file begun is
    // removed again after the timeout.
    QTest::newRow("server stalls within the file")
        << QStringLiteral("/setup.exe")
        << route({{"/setup.exe", route({{"file", "setup.exe"}, {"stall", 20}, {"partial", 100000}})}}) << hash
        << code.arg(4) << 1;
}

void TestUpdater::download()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, routes);
    QFETCH(QString, hash);
    QFETCH(QString, result);
    QFETCH(int, requests);

    m_server.setRoutes(routes);
    m_globals->setFileHash(hash);
    // A path is completed to an address on the main listener; a full address, as in the http row,
    // is used unchanged.
    const QString url = path.startsWith(QLatin1Char('/')) ? m_server.url(QStringLiteral("main"), path).toString() : path;

    UpdaterRun run(transferTimeoutOfThisCase());
    run.update(url);
    QVERIFY(run.waitForEnds(1));
    QTest::qWait(50);
    QCOMPARE(run.ends, QStringList{result});
    // A download that fails reports through endUpdateSignal; updateError is left to the empty
    // address.
    QVERIFY(run.errors.isEmpty());
    QCOMPARE(m_server.takeRequests().size(), requests);
    QVERIFY(!m_plainHttp.waitForNewConnection(0));

    if (result == QLatin1String("Download completed")) {
        // The file is whole, closed and the only one in the temporary folder.
        QCOMPARE(setupFilesLeft().size(), 1);
        QCOMPARE(QFileInfo(run.setupFilePath).absolutePath(), QDir(m_temp->path()).absolutePath());
        QVERIFY(QFileInfo(run.setupFilePath).fileName().startsWith(QStringLiteral("Kelvara_2-setup-")));
        QFile file(run.setupFilePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compares the content with a fresh copy of the bytes, independently of the updater's own
        // hash check.
        QVERIFY(file.readAll() == setupBytes());
        // The last progress reported must cover the whole file, 307200 bytes.
        QCOMPARE(run.lastReceived, qlonglong(setupBytes().size()));
    } else {
        QCOMPARE(setupFilesLeft(), QStringList());
        QCOMPARE(run.setupFilePath, QString());
    }
}

void TestUpdater::oversizedDownloadLeavesNothing_data()
{
    QTest::addColumn<QJsonObject>("setup"); // the route of the setup file
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("result");

    // The limit is inclusive: with 307200 the file passes, with 307199 the announced size is
    // already too much. The endless row sets 192 MiB, three times the permitted memory growth, so
    // a download kept in memory would be noticed before its limit stops it.
    const qint64 size = setupBytes().size();
    const QJsonObject whole = route({{"file", "setup.exe"}});
    const QString tooLarge =
        QStringLiteral("Download error: code - %1").arg(int(QNetworkReply::UnknownContentError));
    QTest::newRow("right at the limit") << whole << size << QStringLiteral("Download completed");
    QTest::newRow("announced one byte past the limit") << whole << size - 1 << tooLarge;
    // Sent without its size: it is stopped by what arrived, read through a bounded buffer.
    QTest::newRow("endless") << route({{"body", "setup "}, {"endless", 20}}) << qint64(192) * 1024 * 1024
                             << tooLarge;
}

void TestUpdater::oversizedDownloadLeavesNothing()
{
    QFETCH(QJsonObject, setup);
    QFETCH(qint64, limit);
    QFETCH(QString, result);
    m_server.setRoutes(route({{"/setup.exe", setup}}));
    // The hash is the right one in every row, so a refusal comes from the size and not from a
    // mismatch.
    m_globals->setFileHash(sha256Of(setupBytes()));

    ResidentGrowth growth;
    UpdaterRun run;
    // Queued ahead of update() into the same thread, so the limit holds from the start of the
    // download.
    run.call([limit](Updater *updater) { updater->setMaximumSetupBytes(limit); });
    run.update(m_server.url(QStringLiteral("main"), QStringLiteral("/setup.exe")).toString());
    QVERIFY(run.waitForEnds(1));
    QTest::qWait(50);
    QVERIFY2(growth.mebibytes() < boundedGrowthMiB, qPrintable(QString::number(growth.mebibytes())));
    QCOMPARE(run.ends, QStringList{result});
    QCOMPARE(setupFilesLeft().size(), result == QLatin1String("Download completed") ? 1 : 0);
}

void TestUpdater::cancelReportsTwiceAndLeavesNoFile()
{
    // The toolkit reports no progress within 100 ms of a request's start: the first bytes come later.
    m_server.setRoutes(route(
        {{"/setup.exe", route({{"file", "setup.exe"}, {"delay", 0.3}, {"partial", 100000}, {"stall", 20}})}}));
    m_globals->setFileHash(sha256Of(setupBytes()));

    // The transfer timeout lies above the 20 seconds of the stall, so it is the cancel that ends
    // the download.
    UpdaterRun run(30000);
    run.update(m_server.url(QStringLiteral("main"), QStringLiteral("/setup.exe")).toString());
    // Cancels only after bytes have arrived, when there is a partial file to clean up.
    QVERIFY(QTest::qWaitFor([&run] { return run.lastReceived > 0; }, 30000));
    run.call([](Updater *updater) { updater->cancelUpdate(); });
    QVERIFY(run.waitForEnds(2));
    // Aborting makes the running request end with Qt's cancelled error, value 5, and that end
    // comes ahead of the cancel's own report.
    QCOMPARE(run.ends, (QStringList{QStringLiteral("Download error: code - 5"), QStringLiteral("Download canceled")}));
    QCOMPARE(setupFilesLeft(), QStringList());

    // With no download running a cancel only reports itself.
    UpdaterRun idle;
    idle.call([](Updater *updater) { updater->cancelUpdate(); });
    QVERIFY(idle.waitForEnds(1));
    QCOMPARE(idle.ends, QStringList{QStringLiteral("Download canceled")});
}

void TestUpdater::setupFileThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("folderMissing");
    QTest::addColumn<int>("requests");
    // The file is opened before the request is sent, so a missing folder costs no request. In the
    // next row one request is made and the writing fails later.
    QTest::newRow("temporary folder missing") << true << 0;
    QTest::newRow("file size limit reached while writing") << false << 1;
}

void TestUpdater::setupFileThatCannotBeWritten()
{
    QFETCH(bool, folderMissing);
    QFETCH(int, requests);
    m_globals->setFileHash(sha256Of(setupBytes()));
    if (folderMissing)
        qputenv("TMPDIR", QFile::encodeName(m_temp->filePath(QStringLiteral("missing"))));

    // A process limit on file sizes makes the writes fail part way, as a full disk would.
    rlimit saved{};
    // The limit applies to the whole process, not to one thread, so the old value is kept to be
    // restored.
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going past the limit raises SIGXFSZ, whose default action ends the process. Ignored, the
    // write simply fails and the updater can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (!folderMissing) {
        rlimit limited = saved;
        // Lowers just the soft limit, which a process may raise again up to the hard one. At 65536
        // bytes it is reached well within the 307200 of the setup file.
        limited.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    UpdaterRun run;
    run.update(m_server.url(QStringLiteral("main"), QStringLiteral("/setup.exe")).toString());
    // Kept in a variable and verified later: a failing QVERIFY here would return with the limit
    // and the ignored signal still in place for the cases that follow.
    const bool ended = run.waitForEnds(1);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(ended);
    QCOMPARE(run.ends, QStringList{QStringLiteral("Download error: the setup file cannot be written")});
    QCOMPARE(m_server.takeRequests().size(), requests);
    // The folder listed is the one from init(), not the missing one inside it, so in both rows it
    // must be empty.
    QCOMPARE(setupFilesLeft(), QStringList());
    QCOMPARE(run.setupFilePath, QString());
}

void TestUpdater::emptyUrlIsAnUpdateError()
{
    UpdaterRun run;
    run.update(QString());
    // Waits for an error and not for an end, because an empty address is reported through
    // updateError alone.
    QVERIFY(QTest::qWaitFor([&run] { return !run.errors.isEmpty(); }, 30000));
    QTest::qWait(50);
    QCOMPARE(run.errors, QStringList{QStringLiteral("URL is empty")});
    QVERIFY(run.ends.isEmpty());
    QVERIFY(m_server.takeRequests().isEmpty());
}

void TestUpdater::updateFieldsChangeOnTheGuiThread()
{
    serveManifest(manifest());
    QList<QThread *> threads;
    QList<QMetaObject::Connection> connections;
    // The direct connection runs the handler in the thread that emits the signal, so the recorded
    // thread is the one that set the field. A queued one would move the handler to this thread and
    // hide a wrong setter.
    for (auto signal : {&AppGlobalVariables::newVersionChanged, &AppGlobalVariables::newAppVersionBuildChanged,
                        &AppGlobalVariables::releaseNotesChanged, &AppGlobalVariables::fileHashChanged})
        connections << connect(m_globals, signal, this, [&threads] { threads << QThread::currentThread(); },
                               Qt::DirectConnection);

    UpdaterRun run;
    run.check(false);
    QVERIFY(run.waitForResult());
    // The handlers refer to the local list of threads, and the globals outlive this test.
    for (const auto &connection : connections)
        disconnect(connection);

    // init() cleared the four fields, so the served manifest and its notes change each of them
    // exactly once.
    QCOMPARE(threads.size(), 4);
    for (QThread *thread : threads)
        QCOMPARE(thread, QThread::currentThread());
    // The fields are set before the result reaches its receiver.
    QCOMPARE(run.versionAtResult, QStringLiteral("2.5.0"));
    QCOMPARE(run.notesAtResult, QStringLiteral("English notes"));
}

// A core application is enough for the event loop, and the thread called the GUI thread here is
// the main one.
QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
