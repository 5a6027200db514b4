// The job runner's update calls against a local HTTPS server: the updater pair is made per operation
// and released before its result reaches the listeners, an abandoned check reports nothing, and the
// download's progress, end and error come through the runner's own signals in the GUI thread.
#include "support/LocalHttpsServer.h"

#include "app/AppGlobalVariables.h"
#include "jobs/ThreadManager.h"
#include "update/Updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
QByteArray setupBytes()
{
    // The bytes are made anew on each call with the same result, 204800 in all, so the served
    // file, the hash set in init() and the sizes expected of the progress agree.
    return QByteArray(200 * 1024, 'k');
}

// What the runner passes on, each report with whether the updater pair was already gone and whether it
// came in the GUI thread.
class Listener : public QObject
{
public:
    // The listener is the context object of the connections, so its handlers run in the thread it
    // was made in and the connections end with it. The runner is shared by the cases and must not
    // call into a listener of an earlier one.
    explicit Listener(ThreadManager *runner) : m_runner(runner)
    {
        connect(runner, &ThreadManager::checkingResultSignal, this, [this](const QString &version, const QString &url) {
            record(QStringLiteral("result ") + version + QLatin1Char(' ') + url);
        });
        connect(runner, &ThreadManager::endUpdateSignal, this,
                [this](const QString &result) { record(QStringLiteral("end ") + result); });
        connect(runner, &ThreadManager::updateError, this,
                [this](const QString &error) { record(QStringLiteral("error ") + error); });
        // Progress stays out of reports, because the number of progress signals varies from run to
        // run and the cases compare reports exactly.
        connect(runner, &ThreadManager::updateDownloadProgress, this, [this](qlonglong received, qlonglong total) {
            lastProgress = {received, total};
            if (QThread::currentThread() != thread())
                reportsOffTheGuiThread++;
        });
    }
    void record(const QString &report)
    {
        reports << report;
        // Sampled inside the handler: a pair released a moment after the report would otherwise
        // look as if it had been gone in time.
        pairLeftAtReport << (m_runner->updaterThread() != nullptr);
        if (QThread::currentThread() != thread())
            reportsOffTheGuiThread++;
    }
    // The count is the total since the listener was made, not the number still to come. The wait
    // runs the event loop, which delivers the reports, and gives up with false after 30 seconds.
    bool waitFor(int count) { return QTest::qWaitFor([this, count] { return reports.size() >= count; }, 30000); }

    QStringList reports;
    QList<bool> pairLeftAtReport;
    // Stays at {0, 0} until the first progress arrives, which cancelDuringADownload() uses to tell
    // that bytes are flowing.
    QPair<qlonglong, qlonglong> lastProgress;
    int reportsOffTheGuiThread = 0;

private:
    ThreadManager *m_runner;
};
} // namespace

// The cases share one runner, one server and the global settings. init() therefore sets the
// address, the hash and the temporary folder afresh, and cleanup() waits until the updater pair is
// gone.
class TestThreadManagerUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checkReportsOnceWithThePairReleased_data();
    void checkReportsOnceWithThePairReleased();
    void aSecondCheckAbandonsTheFirst();
    void downloadThroughTheRunner();
    void cancelDuringADownload();
    void emptyAddressIsAnError();
    void cancelWithoutADownloadDoesNothing();
    void theNextCheckReleasesTheSetupRunsPair();

private:
    void serveManifest(int build, const QJsonObject &manifestRoute = {});
    // Hidden files are listed too, so a leftover whose name starts with a dot is counted.
    QStringList filesInTemp() const { return QDir(m_temp->path()).entryList(QDir::Files | QDir::Hidden); }

    LocalHttpsServer m_server;
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_tempBase;
    ThreadManager *m_runner = nullptr;
    AppGlobalVariables *m_globals = nullptr;
};

void TestThreadManagerUpdate::initTestCase()
{
    m_globals = AppGlobalVariables::instance();
    m_runner = ThreadManager::instance();
    // Read before init() first changes TMPDIR; taken later, it would name the folder of a case,
    // which is removed when the next one starts.
    m_tempBase = QDir::tempPath();
    const QString error = m_server.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Qt gives the default configuration to requests that bring none of their own, so it is set
    // before a case starts an updater.
    QSslConfiguration::setDefaultConfiguration(m_server.sslConfiguration());
    m_server.addFile(QStringLiteral("setup.exe"), setupBytes());
    m_server.addFile(QStringLiteral("notes.txt"), "Notes");
    // A check with either of these two settings empty sends no request and reports an empty
    // result, so both are needed for the cases that check.
    m_globals->writeSetting(QString::fromLatin1(Updater::keyUpdateUserName), QStringLiteral("kelvaraupdat"));
    m_globals->writeSetting(QString::fromLatin1(Updater::keyUpdatePassword), QStringLiteral("Aa1Bb2Cc3Dd4Ee5Ff6Gg7Hh8"));
    m_globals->writeSetting(QString::fromLatin1(AppGlobalVariables::keyManifestUrl),
                            m_server.url(QStringLiteral("main"), QStringLiteral("/version.json")).toString());
}

void TestThreadManagerUpdate::init()
{
    m_temp.reset();
    m_temp = std::make_unique<QTemporaryDir>(m_tempBase + QStringLiteral("/case-XXXXXX"));
    // On Unix QDir::tempPath() reads TMPDIR, so files made in the temporary folder land where
    // filesInTemp() looks.
    qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
    // Requests left from an earlier case would end the wait in aSecondCheckAbandonsTheFirst()
    // before its own request was sent.
    m_server.takeRequests();
    // Set for every case because emptyAddressIsAnError() clears it, and serveManifest() copies it
    // into the manifest.
    m_globals->setAppUpdateUrl(m_server.url(QStringLiteral("main"), QStringLiteral("/setup.exe")).toString());
    m_globals->setFileHash(QString::fromLatin1(QCryptographicHash::hash(setupBytes(), QCryptographicHash::Sha256).toHex()));
}

// No case leaves a pair behind for the next.
void TestThreadManagerUpdate::cleanup()
{
    QTRY_VERIFY(m_runner->updaterThread() == nullptr);
}

// Fields such as "stall" come in through manifestRoute and the body is added to them. Build 36
// gives the version text "2.36.0".
void TestThreadManagerUpdate::serveManifest(int build, const QJsonObject &manifestRoute)
{
    QJsonObject manifest{{QStringLiteral("url"), m_globals->appUpdateUrl()},
                         {QStringLiteral("versionFull"), QStringLiteral("2.%1.0").arg(build)},
                         {QStringLiteral("os"), m_globals->os()},
                         {QStringLiteral("architecture"), m_globals->appArchitecture()},
                         {QStringLiteral("versionBuild"), build},
                         {QStringLiteral("releaseNotesUrlEn"),
                          m_server.url(QStringLiteral("main"), QStringLiteral("/notes.txt")).toString()}};
    QJsonObject route = manifestRoute;
    route.insert(QStringLiteral("body"), QString::fromUtf8(QJsonDocument(manifest).toJson()));
    m_server.setRoutes({{QStringLiteral("/version.json"), route}});
}

void TestThreadManagerUpdate::checkReportsOnceWithThePairReleased_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("report");
    // The address is missing here and appended in the test, because a data function runs before
    // init() has set it for the case.
    QTest::newRow("newer version") << 36 << QStringLiteral("result 2.36.0 ");
    // Two blanks: one belongs to "result ", the other stands between the empty version and the
    // empty address.
    QTest::newRow("no newer version") << 35 << QStringLiteral("result  ");
}

void TestThreadManagerUpdate::checkReportsOnceWithThePairReleased()
{
    QFETCH(int, build);
    QFETCH(QString, report);
    serveManifest(build);
    // The rows hold for a running build of 35: 36 is greater and gets the address, 35 is not and
    // keeps the empty result.
    if (build > m_globals->appVersionBuild())
        report += m_globals->appUpdateUrl();

    Listener listener(m_runner);
    m_runner->checkUpdate(false);
    // Checked before the event loop runs again, so checkUpdate() has to make the pair before it
    // returns.
    QVERIFY(m_runner->updaterThread() != nullptr);
    QVERIFY(listener.waitFor(1));
    // Leaves the event loop running a little longer, so a second report would show up in the exact
    // comparison below.
    QTest::qWait(100);
    QCOMPARE(listener.reports, QStringList{report});
    QCOMPARE(listener.pairLeftAtReport, QList<bool>{false});
    QCOMPARE(listener.reportsOffTheGuiThread, 0);
}

void TestThreadManagerUpdate::aSecondCheckAbandonsTheFirst()
{
    serveManifest(36, {{QStringLiteral("stall"), 2}});
    Listener listener(m_runner);
    m_runner->checkUpdate(false);
    // Waits until the server has the first request, so that the second check interrupts one that
    // is really under way.
    QVERIFY(QTest::qWaitFor([this] { return !m_server.takeRequests().isEmpty(); }, 30000));

    serveManifest(37);
    m_runner->checkUpdate(true);
    QVERIFY(listener.waitFor(1));
    QTest::qWait(2500); // past the stall of the first manifest
    // A result of the abandoned check would appear as an additional "result 2.36.0" entry.
    QCOMPARE(listener.reports, QStringList{QStringLiteral("result 2.37.0 ") + m_globals->appUpdateUrl()});
}

void TestThreadManagerUpdate::downloadThroughTheRunner()
{
    Listener listener(m_runner);
    m_runner->update();
    QVERIFY(listener.waitFor(1));
    QTest::qWait(100);
    QCOMPARE(listener.reports, QStringList{QStringLiteral("end Download completed")});
    QCOMPARE(listener.pairLeftAtReport, QList<bool>{false});
    // Received and total both end at 204800, the size of the served file.
    QCOMPARE(listener.lastProgress, (QPair<qlonglong, qlonglong>(setupBytes().size(), setupBytes().size())));
    QCOMPARE(listener.reportsOffTheGuiThread, 0);
    // The finished setup file stays in the temporary folder after the pair is gone.
    QCOMPARE(filesInTemp().size(), 1);
}

void TestThreadManagerUpdate::cancelDuringADownload()
{
    // Progress is held back within 100 ms of the start: the first bytes come later.
    m_server.setRoutes({{QStringLiteral("/setup.exe"),
                         QJsonObject{{QStringLiteral("file"), QStringLiteral("setup.exe")},
                                     {QStringLiteral("delay"), 0.3},
                                     {QStringLiteral("partial"), 50000},
                                     {QStringLiteral("stall"), 20}}}});
    Listener listener(m_runner);
    m_runner->update();
    // The server sends 50000 of the 204800 bytes and then stalls, so once progress is seen the
    // download is running and cannot complete before the cancel.
    QVERIFY(QTest::qWaitFor([&listener] { return listener.lastProgress.first > 0; }, 30000));
    m_runner->cancelUpdate();
    QVERIFY(listener.waitFor(2));
    QTest::qWait(100);
    // Two ends are expected, in this order: the aborted transfer reports its network error first,
    // then the cancel reports itself.
    QCOMPARE(listener.reports, (QStringList{QStringLiteral("end Download error: code - 5"),
                                            QStringLiteral("end Download canceled")}));
    QCOMPARE(listener.pairLeftAtReport, (QList<bool>{false, false}));
    QCOMPARE(filesInTemp(), QStringList());
}

void TestThreadManagerUpdate::emptyAddressIsAnError()
{
    m_globals->setAppUpdateUrl(QString());
    Listener listener(m_runner);
    m_runner->update();
    QVERIFY(listener.waitFor(1));
    QTest::qWait(100);
    // An empty address is reported through updateError, not as an end of the download.
    QCOMPARE(listener.reports, QStringList{QStringLiteral("error URL is empty")});
    QCOMPARE(listener.pairLeftAtReport, QList<bool>{false});
}

void TestThreadManagerUpdate::cancelWithoutADownloadDoesNothing()
{
    Listener listener(m_runner);
    // An idle Updater answers a cancel with "Download canceled", as tst_updater.cpp expects; the
    // runner without a pair stays silent.
    m_runner->cancelUpdate();
    QTest::qWait(200);
    QVERIFY(listener.reports.isEmpty());
    QVERIFY(m_runner->updaterThread() == nullptr);
}

void TestThreadManagerUpdate::theNextCheckReleasesTheSetupRunsPair()
{
    Listener listener(m_runner);
    m_runner->runSetup();
    QTest::qWait(100);
    QVERIFY(listener.reports.isEmpty());
    // The guarded pointer becomes null when the thread object is destroyed, which the last line of
    // this case waits for.
    QPointer<QThread> setupThread = m_runner->updaterThread();
    QVERIFY(setupThread);

    serveManifest(36);
    m_runner->checkUpdate(true);
    // The new pair is in place as soon as checkUpdate() returns, while the old thread object may
    // still await its deletion.
    QVERIFY(m_runner->updaterThread() != setupThread.data());
    QVERIFY(listener.waitFor(1));
    QCOMPARE(listener.reports, QStringList{QStringLiteral("result 2.36.0 ") + m_globals->appUpdateUrl()});
    QTRY_VERIFY(setupThread.isNull()); // deleted later in the GUI thread
}

// Without a GUI application, the GUI thread of these cases is the main thread that runs the tests.
QTEST_GUILESS_MAIN(TestThreadManagerUpdate)
#include "tst_threadmanagerupdate.moc"
