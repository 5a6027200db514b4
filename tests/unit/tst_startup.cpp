#include "app/Startup.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include <csignal>
#include <memory>

namespace {
const QString dataDir = QStringLiteral(KELVARA_INSTALL_DIR "/Resources/data/");
const QString sampleUserFolder = QStringLiteral(KELVARA_INSTALL_DIR "/SampleUserEffects/");

QString storePath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Kelvara/Kelvara 2.conf");
}

QString logPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Kelvara/logs/debug.log");
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

// Start-up as the program runs it: the bundle table decides between the normal and the fatal start;
// the quit hooks close the log; settings written last reach the store. Each case runs the probe, which
// does what main() does, in a process of its own.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void bundleTable_data();
    void bundleTable();
    void rootThatFailsExitsMinusOneAndWritesTheFooter();
    void fatalStartWithLogOnWritesHeaderAndFooterOnly();
    void settingsWrittenAtQuitReachTheStore();
    void signalQuitsThroughTheQuitHooks_data();
    void signalQuitsThroughTheQuitHooks();
    void firstLoadableFontBecomesTheApplicationFont();
    void userFoldersAreReadAtStart();

private:
    // A copy of the sample installation's bundle folder, changed by `change`.
    QString makeInstallation(const std::function<void(const QString &)> &change);
    QJsonObject runProbe(const QStringList &args, int *exitCode = nullptr);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStartup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QFile::remove(storePath());
    QFile::remove(logPath());
}

QString TestStartup::makeInstallation(const std::function<void(const QString &)> &change)
{
    static int count = 0;
    const QString folder = m_dir->filePath(QStringLiteral("data%1").arg(++count)) + QLatin1Char('/');
    QDir().mkpath(folder);
    for (const QString &name : Startup::bundleNames()) {
        if (!QFile::copy(dataDir + name, folder + name))
            qWarning() << "cannot copy" << dataDir + name;
    }
    change(folder);
    return folder;
}

QJsonObject TestStartup::runProbe(const QStringList &args, int *exitCode)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(STARTUP_PROBE), args);
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished();
        qWarning() << "probe did not finish";
        return {};
    }
    if (exitCode)
        *exitCode = probe.exitCode();
    const QList<QByteArray> lines = probe.readAllStandardOutput().trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

void TestStartup::bundleTable_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("garbled"); // files that are not resource bundles
    QTest::addColumn<QStringList>("missing");

    QTest::newRow("all present") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("one missing") << QStringList{"zir.dat"} << QStringList{} << QStringList{"zir.dat"};
    // Listed in registration order, not in the order they were found missing.
    QTest::newRow("several missing") << QStringList{"firmware.dat", "drums.dat"} << QStringList{}
                                     << QStringList{"drums.dat", "firmware.dat"};
    QTest::newRow("all missing") << Startup::bundleNames() << QStringList{} << Startup::bundleNames();
    QTest::newRow("not a bundle") << QStringList{} << QStringList{"zic_dual.dat"}
                                  << QStringList{"zic_dual.dat"};
    QTest::newRow("empty file and missing")
        << QStringList{"effects_zdl.dat"} << QStringList{"icons_devices.dat"}
        << QStringList{"effects_zdl.dat", "icons_devices.dat"};
}

void TestStartup::bundleTable()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, garbled);
    QFETCH(QStringList, missing);

    const QString folder = makeInstallation([&](const QString &dir) {
        for (const QString &name : removed)
            QFile::remove(dir + name);
        for (const QString &name : garbled) {
            QFile file(dir + name);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            if (name != QLatin1String("icons_devices.dat"))
                file.write("this is not a compiled resource file\n");
        }
    });
    int exitCode = -2;
    const QJsonObject out = runProbe({folder}, &exitCode);
    QCOMPARE(exitCode, 0);

    QStringList reported;
    for (const QJsonValue &v : out.value(QStringLiteral("missingBundles")).toArray())
        reported << v.toString();
    QCOMPARE(reported, missing);

    QStringList singletons;
    for (const QJsonValue &v : out.value(QStringLiteral("objectSingletons")).toArray())
        singletons << v.toString();
    const QStringList core{QStringLiteral("AppGlobalVariables"), QStringLiteral("Translator"),
                           QStringLiteral("Logger")};

    const bool fatal = !missing.isEmpty();
    QCOMPARE(out.value(QStringLiteral("isFatalError")).toBool(), fatal);
    if (fatal) {
        const QString text =
            QStringLiteral("Files not found: %1. Reinstall the application").arg(missing.join(", "));
        QCOMPARE(out.value(QStringLiteral("fatalErrorTextProperty")).toString(), text);
        QCOMPARE(out.value(QStringLiteral("fatalErrorText")).toString(), text); // what the window shows
        QCOMPARE(out.value(QStringLiteral("title")).toString(), QStringLiteral("Kelvara"));
        QCOMPARE(out.value(QStringLiteral("rootUrl")).toString(),
                 QStringLiteral("qrc:/qml/FatalErrorWindow.qml"));
        QCOMPARE(singletons, core); // no device, effect, drum or job singleton
        QVERIFY(!out.value(QStringLiteral("deviceSearchStarted")).toBool());
    } else {
        QCOMPARE(out.value(QStringLiteral("fatalErrorTextProperty")).toString(), QString());
        QCOMPARE(out.value(QStringLiteral("rootUrl")).toString(), QStringLiteral("qrc:/qml/main.qml"));
        QCOMPARE(out.value(QStringLiteral("rootObjectName")).toString(), QStringLiteral("appMainWindow"));
        QCOMPARE(singletons.mid(0, 3), core);
        // The catalogue is built after the device table it reads and before the drum sets; the job
        // runner comes last and starts the device search.
        QCOMPARE(singletons.mid(3),
                 QStringList({QStringLiteral("DeviceManager"), QStringLiteral("EffectManager"),
                              QStringLiteral("DrumManager"), QStringLiteral("ThreadManager")}));
        QVERIFY(out.value(QStringLiteral("deviceSearchStarted")).toBool());
    }
}

void TestStartup::rootThatFailsExitsMinusOneAndWritesTheFooter()
{
    QSettings store(storePath(), QSettings::IniFormat);
    store.setValue(QStringLiteral("main/enableDebugLog"), true);
    store.sync();

    const QString folder = makeInstallation([](const QString &) {});
    const QUrl root = QUrl::fromLocalFile(QStringLiteral(KELVARA_FIXTURES_DIR "/startup/broken_root.qml"));
    int exitCode = 0;
    const QJsonObject out = runProbe({folder, QStringLiteral("--root"), root.toString()}, &exitCode);
    QCOMPARE(out.value(QStringLiteral("exitCode")).toInt(), -1);
    QCOMPARE(exitCode, 255); // -1 as a process exit status

    const QString log = readAll(logPath());
    QVERIFY2(log.startsWith(QString(53, QLatin1Char('='))), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("\nprogram termination - ")), qPrintable(log));
    QVERIFY(log.endsWith(QLatin1Char('\n') + QString(53, QLatin1Char('='))));
    // The device search stops before the footer is written.
    const int stopped = log.lastIndexOf(QStringLiteral("DeviceSearch::stop()"));
    QVERIFY2(stopped > 0, qPrintable(log));
    QVERIFY(stopped < log.indexOf(QStringLiteral("\nprogram termination - ")));
}

void TestStartup::fatalStartWithLogOnWritesHeaderAndFooterOnly()
{
    QSettings store(storePath(), QSettings::IniFormat);
    store.setValue(QStringLiteral("main/enableDebugLog"), true);
    store.sync();

    const QString folder =
        makeInstallation([](const QString &dir) { QFile::remove(dir + QStringLiteral("zir.dat")); });
    int exitCode = -2;
    runProbe({folder}, &exitCode);
    QCOMPARE(exitCode, 0);
    const QStringList lines = readAll(logPath()).split(QLatin1Char('\n'));
    // Header (6 lines), then straight to the footer: nothing read catalogues or searched for pedals.
    QCOMPARE(lines.size(), 6 + 4);
    QVERIFY(lines.at(6).isEmpty());
    QVERIFY(lines.at(8).startsWith(QStringLiteral("program termination - ")));
}

void TestStartup::settingsWrittenAtQuitReachTheStore()
{
    const QString folder = makeInstallation([](const QString &) {});
    int exitCode = -2;
    runProbe({folder, QStringLiteral("--write-at-quit")}, &exitCode);
    QCOMPARE(exitCode, 0);

    QVERIFY(QFile::exists(storePath()));
    QSettings store(storePath(), QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("main/lastDeviceGen2")).toString(), QStringLiteral("G3n"));
    QCOMPARE(store.value(QStringLiteral("main/themeIndex")).toInt(), 0);
    QCOMPARE(store.value(QStringLiteral("EffectsFrame/effectGroupScale")).toDouble(), 1.2);
    // The QML wrote its defaults for the keys that were missing.
    QCOMPARE(store.value(QStringLiteral("main/translatorIndex")).toInt(), 999);
    QCOMPARE(store.value(QStringLiteral("main/translatorVersion")).toInt(), 1);

    // The fatal start has no QML settings: the classes' own write must reach the store by itself.
    QFile::remove(storePath());
    const QString broken =
        makeInstallation([](const QString &dir) { QFile::remove(dir + QStringLiteral("zir.dat")); });
    runProbe({broken, QStringLiteral("--write-classes-at-quit")}, &exitCode);
    QCOMPARE(exitCode, 0);
    QSettings fatalStore(storePath(), QSettings::IniFormat);
    QCOMPARE(fatalStore.value(QStringLiteral("main/lastDeviceGen2")).toString(), QStringLiteral("G3n"));
}

void TestStartup::signalQuitsThroughTheQuitHooks_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("fatal");
    // A signal ignored from before the start (0: none), sent first: it stays ignored.
    QTest::addColumn<int>("ignored");
    // Ctrl+C in the terminal, the system's request to end, the terminal closed.
    QTest::newRow("SIGINT") << int(SIGINT) << false << 0;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false << 0;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false << 0;
    QTest::newRow("SIGTERM, fatal start") << int(SIGTERM) << true << 0;
    // Started under nohup, the terminal then closed; ended later by SIGTERM.
    QTest::newRow("SIGHUP ignored from the start, then SIGTERM") << int(SIGTERM) << false << int(SIGHUP);
    // A background job of a shell without job control, Ctrl+C in that terminal.
    QTest::newRow("SIGINT ignored from the start, then SIGTERM") << int(SIGTERM) << false << int(SIGINT);
}

void TestStartup::signalQuitsThroughTheQuitHooks()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, fatal);
    QFETCH(int, ignored);
    QSettings store(storePath(), QSettings::IniFormat);
    store.setValue(QStringLiteral("main/enableDebugLog"), true);
    store.sync();

    const QString folder = makeInstallation([fatal](const QString &dir) {
        if (fatal)
            QFile::remove(dir + QStringLiteral("zir.dat"));
    });
    int exitCode = -2;
    // The program returns from its event loop, as after its own quit, instead of dying of the signal.
    QStringList args{folder, QStringLiteral("--signal"), QString::number(signalNumber)};
    if (ignored > 0)
        args << QStringLiteral("--ignored") << QString::number(ignored);
    const QJsonObject out = runProbe(args, &exitCode);
    QCOMPARE(out.value(QStringLiteral("exitCode")).toInt(-1), 0);
    QCOMPARE(exitCode, 0);

    const QString log = readAll(logPath());
    const int received = log.indexOf(QStringLiteral(" - Signal %1 received\n").arg(signalNumber));
    const int footer = log.indexOf(QStringLiteral("\nprogram termination - "));
    QVERIFY2(received > 0 && footer > received, qPrintable(log));
    if (ignored > 0)
        QVERIFY2(!log.contains(QStringLiteral(" - Signal %1 received\n").arg(ignored)), qPrintable(log));
    QVERIFY(log.endsWith(QLatin1Char('\n') + QString(53, QLatin1Char('='))));
    // The device search, whose MIDI client lives for the whole run, stops before the footer is written.
    const int stopped = log.lastIndexOf(QStringLiteral("DeviceSearch::stop()"));
    QCOMPARE(stopped > received && stopped < footer, !fatal);
}

void TestStartup::firstLoadableFontBecomesTheApplicationFont()
{
    // The first file does not exist; the second one's family is chosen.
    const QString family = Startup::loadFonts({QStringLiteral(":/fonts/NoSuchFont.ttf"),
                                               QStringLiteral(":/fonts/SegoeUI-Bold.ttf"),
                                               QStringLiteral(":/fonts/SegoeUI.ttf")});
    QCOMPARE(family, QStringLiteral("Open Sans"));
    QCOMPARE(QGuiApplication::font().family(), family);
    QCOMPARE(Startup::loadFonts({QStringLiteral(":/fonts/NoSuchFont.ttf")}), QString());
}

void TestStartup::userFoldersAreReadAtStart()
{
    // The sample user folders selected in the settings join the catalogues at start; their broken files
    // are left out.
    {
        QSettings store(storePath(), QSettings::IniFormat);
        store.setValue(QStringLiteral("main/readEffectsZdlFromFolder"), true);
        store.setValue(QStringLiteral("main/effectsZdlFolderPath"),
                       QUrl::fromLocalFile(sampleUserFolder + QStringLiteral("ZDL")).toString());
        store.setValue(QStringLiteral("main/readEffectsZd2FromFolder"), true);
        store.setValue(QStringLiteral("main/effectsZd2FolderPath"),
                       QUrl::fromLocalFile(sampleUserFolder + QStringLiteral("ZD2")).toString());
    }
    const QString folder = makeInstallation([](const QString &) {});
    int exitCode = -2;
    const QJsonObject out = runProbe({folder, QStringLiteral("--report-effects")}, &exitCode);
    QCOMPARE(exitCode, 0);
    QCOMPARE(out.value(QStringLiteral("folderEffectsZdl")).toArray(),
             QJsonArray({"FolderDrive", "Folder Comp", "Linked", "UnknownType"}));
    QCOMPARE(out.value(QStringLiteral("folderEffectsZd2")).toArray(),
             QJsonArray({"FolderDelay", "FolderVerb", "Linked", "FolderMod", "Newtype"}));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
