// A signal from the terminal (Ctrl+C), the system or a closed terminal while the program reads a pedal:
// the reading stops and puts the pedal back as it found it, the program ends through its own quit, and its
// MIDI clients leave the JACK server, so MIDI flows again at once. (A client left on the synchronous server
// that the tests and scripts/emulate start holds all MIDI up for 20 s.)
//
// The program's end ends its process, so each case runs it in a process of its own: this executable started
// again with --signal-flow runs the program's start-up and event loop as main() does. Its reading of the
// pedal, which starts by itself when the pedal connects, is held at a fixed report until the program has
// taken the signal, so the signal always comes in the middle of the reading. The test case sends the signal
// and checks how the process ended, how the emulated pedal was left, and that a new device search finds it.

#include "UserFlowTest.h"
#include "app/AppGlobalVariables.h"
#include "device/DeviceSearch.h"
#include "jobs/ThreadManager.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {
const QString flowArgument = QStringLiteral("--signal-flow");
const QString reportPrefix = QStringLiteral("signalflow: ");

void report(const QString &line)
{
    std::fprintf(stdout, "%s%s\n", qPrintable(reportPrefix), line.toUtf8().constData());
    std::fflush(stdout);
}

// The child: the program, whose reading is held at the second report of `stage` until the program has begun
// to end its jobs for a quit. Each report of the reading, each start of the device search and the program's
// end are reported.
int runSignalFlow(int &argc, char *argv[], const QString &stage)
{
    const int code = runProgram<QApplication>(argc, argv, [&](QQmlApplicationEngine *) {
        ThreadManager *jobs = ThreadManager::instance();
        // The held reading waits for the signal however long the test takes to send it.
        jobs->setWatchdogIntervalOverride(10 * 60 * 1000);
        int reports = 0;
        // In the reading's own thread, as the reading reports.
        QObject::connect(
            jobs, &ThreadManager::readProgressSignal, jobs,
            [&reports, stage, jobs](const QString &message, float value) {
                report(QStringLiteral("progress %1 %2").arg(message).arg(double(value)));
                if (message != stage || ++reports != 2)
                    return;
                report(QStringLiteral("held"));
                while (!jobs->isEndingJobsForQuit())
                    QThread::msleep(10);
            },
            Qt::DirectConnection);
        // A search started once the reading is held would start beside the quit.
        QObject::connect(jobs, &ThreadManager::startDeviceSearchThreadSignal, jobs,
                         [] { report(QStringLiteral("device search started")); });
        return QCoreApplication::exec();
    });
    report(QStringLiteral("ended %1").arg(code));
    return code;
}

// The program in a process of its own, and what it reports.
class ProgramProcess
{
public:
    explicit ProgramProcess(const QString &folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~ProgramProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    void start(const QStringList &arguments)
    {
        m_process.start(QCoreApplication::applicationFilePath(), QStringList{flowArgument} << arguments);
    }
    // Reads the reports until `line` has come or the process has ended.
    bool waitForReport(const QString &line, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_reports.contains(line) && clock.elapsed() < ms &&
               m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(1000);
            take();
        }
        return m_reports.contains(line);
    }
    QProcess &process() { return m_process; }
    QStringList reports()
    {
        take();
        return m_reports;
    }
    QString output()
    {
        take();
        return m_output;
    }

private:
    void take()
    {
        m_pending += m_process.readAllStandardOutput();
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            m_output += line + QLatin1Char('\n');
            if (line.startsWith(reportPrefix))
                m_reports.append(line.mid(reportPrefix.size()));
        }
    }

    QProcess m_process;
    QByteArray m_pending;
    QString m_output;
    QStringList m_reports;
};
} // namespace

class TestE2eUserFlowsSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signalDuringTheReading_data();
    void signalDuringTheReading();
};

void TestE2eUserFlowsSignals::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
}

void TestE2eUserFlowsSignals::signalDuringTheReading_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("signalNumber");

    // Between two test patches: the user's patch and program come back, and editor mode is left.
    QTest::newRow("first generation, SIGTERM")
        << QStringLiteral("MS-50G") << QStringLiteral("Import installed effects") << int(SIGTERM);
    // Before the first header is read: that header is read to its end and closed, then PC mode is left.
    QTest::newRow("second generation, SIGTERM")
        << QStringLiteral("G1 Four") << QStringLiteral("Reading installed effect headers") << int(SIGTERM);
}

void TestE2eUserFlowsSignals::signalDuringTheReading()
{
    QFETCH(QString, model);
    QFETCH(QString, stage);
    QFETCH(int, signalNumber);
    QTemporaryDir caseDir;
    QVERIFY(caseDir.isValid());
    QVERIFY(QDir(caseDir.path()).mkpath(QStringLiteral("home")));

    PedalEmulatorProcess pedal;
    QCOMPARE(pedal.start(model, false, {QStringLiteral("--sample-effects"), QStringLiteral("8")}), QString());
    ProgramProcess program(caseDir.path());
    program.start({stage});
    // Start-up, the device search finding the pedal, and the reading up to its held report.
    QVERIFY2(program.waitForReport(QStringLiteral("held"), 180000), qPrintable(program.output()));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::kill(pid_t(program.process().processId()), signalNumber), 0);
    QVERIFY2(program.process().waitForFinished(120000), qPrintable(program.output()));
    const qint64 endingMs = clock.elapsed();
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    QVERIFY2(program.reports().contains(QStringLiteral("ended 0")), qPrintable(program.output()));
    // The reading stopped where it was held: it reported nothing more, and no device search started.
    const QStringList reports = program.reports();
    const QStringList afterHeld = reports.mid(reports.indexOf(QStringLiteral("held")) + 1);
    QVERIFY2(afterHeld == QStringList{QStringLiteral("ended 0")},
             qPrintable(afterHeld.join(QLatin1String("; "))));
    qInfo("the program ended %lld ms after the signal", endingMs);
    QVERIFY2(endingMs < 30000, qPrintable(QString::number(endingMs)));

    // MIDI flows again at once: a new device search finds the pedal in its first polls, where a client the
    // program had left behind would hold the server up for 20 s.
    DeviceSearch search;
    bool found = false;
    connect(&search, &DeviceSearch::deviceConnected, this, [&found] { found = true; });
    QElapsedTimer searching;
    searching.start();
    while (!found && searching.elapsed() < 60000)
        search.poll();
    qInfo("a new device search found the pedal after %lld ms", searching.elapsed());
    QVERIFY(found);
    QVERIFY2(searching.elapsed() < 15000, qPrintable(QString::number(searching.elapsed())));

    // The pedal as the reading found it.
    QVERIFY(pedal.stop());
    QCOMPARE(pedal.stateAtQuit(), QStringLiteral("program 0, editor mode off, PC mode off, open file none"));
}

int main(int argc, char *argv[])
{
    if (argc >= 3 && QString::fromLocal8Bit(argv[1]) == flowArgument) {
        const QString stage = QString::fromLocal8Bit(argv[2]);
        // The program's own argument list holds the name only.
        int programArgc = 1;
        return runSignalFlow(programArgc, argv, stage);
    }
    QCoreApplication app(argc, argv);
    TestE2eUserFlowsSignals cases;
    return QTest::qExec(&cases, argc, argv);
}

#include "tst_e2e_userflows_signals.moc"
