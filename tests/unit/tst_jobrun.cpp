// The wait of a synchronous device job: a local event loop ended by the worker thread's end, a watchdog
// that measures time without progress, and the abort flag of a timed-out worker.
#include "jobs/DeviceWorker.h"
#include "jobs/JobRun.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>

namespace {
// A worker that runs a script of the test's in its thread and ends with the script's result.
class ScriptedWorker : public DeviceWorker
{
    Q_OBJECT

public:
    using Script = std::function<QString(ScriptedWorker &)>;
    explicit ScriptedWorker(Script script, std::atomic<bool> *returned)
        : m_script(std::move(script)), m_returned(returned)
    {
    }
    void report(const QString &message) { emit progress(message, 0.5f); }
    bool stop() { return stopHere(); }
    // Waits in real time, without a word, until asked to stop or `ms` have passed; true when asked.
    bool silentUntilStopped(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            if (stop())
                return true;
            QThread::msleep(5);
        }
        return false;
    }

signals:
    void progress(QString message, float completionPercent);
    void ended(QString result);

public slots:
    void run()
    {
        const QString result = m_script(*this);
        emit ended(result);
        // The slot is not over yet: the runner must wait for this too.
        QThread::msleep(50);
        m_returned->store(true);
    }

private:
    Script m_script;
    std::atomic<bool> *m_returned;
};

// A worker whose thread stays, answering requests, as the console's does.
class Answerer : public QObject
{
    Q_OBJECT

public:
    int delayMs = 0;

signals:
    void answered(QString result);

public slots:
    void ask(const QString &question)
    {
        QThread::msleep(ulong(delayMs));
        emit answered(question + QStringLiteral(" answered"));
    }
};

struct Outcome
{
    QString result;
    bool timedOut = false;
    bool workerReturned = false;
};

Outcome runScript(int intervalMs, const ScriptedWorker::Script &script)
{
    QObject context;
    std::atomic<bool> returned{false};
    auto *thread = new QThread();
    auto *worker = new ScriptedWorker(script, &returned);
    JobRun run(&context, worker, thread, intervalMs);
    run.restartOn(worker, &ScriptedWorker::progress);
    run.endOn(worker, &ScriptedWorker::ended);
    Outcome outcome;
    outcome.result =
        run.exec([worker] { QMetaObject::invokeMethod(worker, &ScriptedWorker::run, Qt::QueuedConnection); });
    outcome.timedOut = run.timedOut();
    outcome.workerReturned = returned.load();
    delete thread;
    return outcome;
}
} // namespace

class TestJobRun : public QObject
{
    Q_OBJECT

private slots:
    void watchdogMeasuresTimeWithoutProgress_data();
    void watchdogMeasuresTimeWithoutProgress();
    void blockingCallsAfterATimeoutAreServed();
    void requestToAStayingWorker_data();
    void requestToAStayingWorker();
    void quittingApplicationStillWaitsForTheWorker();
};

void TestJobRun::watchdogMeasuresTimeWithoutProgress_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("script");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("timedOut");

    // 0: reports every 20 ms for three intervals; 1: silent, stops when asked; 2: silent for three
    // intervals and finishes without looking at the flag; 3: reports for a while, then silent until asked.
    QTest::newRow("reports more often than the interval") << 1000 << 0 << "done" << false;
    QTest::newRow("silent worker is stopped") << 200 << 1 << "Timeout expired" << true;
    QTest::newRow("finished while the runner was deciding") << 200 << 2 << "done" << true;
    QTest::newRow("falls silent after reporting") << 200 << 3 << "Timeout expired" << true;
}

void TestJobRun::watchdogMeasuresTimeWithoutProgress()
{
    QFETCH(int, intervalMs);
    QFETCH(int, script);
    QFETCH(QString, result);
    QFETCH(bool, timedOut);
    const int stillWaiting = 60000;
    const Outcome outcome = runScript(intervalMs, [&](ScriptedWorker &worker) -> QString {
        QElapsedTimer timer;
        timer.start();
        switch (script) {
        case 0:
            while (timer.elapsed() < 3 * intervalMs) {
                worker.report(QStringLiteral("working"));
                QThread::msleep(20);
            }
            return QStringLiteral("done");
        case 1:
            return worker.silentUntilStopped(stillWaiting) ? DeviceWorker::stoppedResult()
                                                           : QStringLiteral("never");
        case 2:
            QThread::msleep(3 * intervalMs);
            return QStringLiteral("done");
        default:
            for (int i = 0; i < 10; ++i) {
                worker.report(QStringLiteral("working"));
                QThread::msleep(20);
            }
            return worker.silentUntilStopped(stillWaiting) ? DeviceWorker::stoppedResult()
                                                           : QStringLiteral("never");
        }
    });
    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.timedOut, timedOut);
    QVERIFY(outcome.workerReturned);
}

void TestJobRun::blockingCallsAfterATimeoutAreServed()
{
    // A worker still asking the GUI thread for lookups after its timeout: the runner's wait serves them.
    QObject guiSide;
    int served = 0;
    const Outcome outcome = runScript(200, [&](ScriptedWorker &worker) -> QString {
        while (!worker.abortRequested())
            QThread::msleep(5);
        for (int i = 0; i < 20; ++i)
            QMetaObject::invokeMethod(
                &guiSide, [&] { ++served; }, Qt::BlockingQueuedConnection);
        return worker.stop() ? DeviceWorker::stoppedResult() : QStringLiteral("not stopped");
    });
    QCOMPARE(served, 20);
    QCOMPARE(outcome.result, QStringLiteral("Timeout expired"));
    QVERIFY(outcome.workerReturned);
}

void TestJobRun::requestToAStayingWorker_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("result");

    QTest::newRow("answered in time") << 0 << true << "first answered";
    QTest::newRow("too late") << 600 << false << "unchanged";
}

void TestJobRun::requestToAStayingWorker()
{
    QFETCH(int, delayMs);
    QFETCH(bool, answered);
    QFETCH(QString, result);
    QObject context;
    QThread thread;
    auto *worker = new Answerer();
    worker->delayMs = delayMs;
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();
    QString answer = QStringLiteral("unchanged");
    const auto ask = [&](const QString &question) {
        return JobRun::waitForReply(&context, worker, &Answerer::answered, answer, 200, [&] {
            QMetaObject::invokeMethod(worker, "ask", Qt::QueuedConnection, Q_ARG(QString, question));
        });
    };
    const bool first = ask(QStringLiteral("first"));
    // The late answer arrives after the wait gave up and changes nothing.
    QTest::qWait(2 * delayMs);
    const QString afterFirst = answer;
    worker->delayMs = 0;
    const bool second = ask(QStringLiteral("second"));
    thread.quit();
    thread.wait();
    QCOMPARE(first, answered);
    QCOMPARE(afterFirst, result);
    QVERIFY(second);
    QCOMPARE(answer, QStringLiteral("second answered"));
}

void TestJobRun::quittingApplicationStillWaitsForTheWorker()
{
    // The application is told to quit while a job runs: the job's local loop returns at once, yet the
    // worker's blocking calls are served and the call returns the worker's result once it has ended.
    QObject guiSide;
    int served = 0;
    Outcome outcome;
    QTimer::singleShot(0, [&] {
        outcome = runScript(60000, [&](ScriptedWorker &) -> QString {
            QMetaObject::invokeMethod(
                &guiSide, [] { QCoreApplication::exit(3); }, Qt::BlockingQueuedConnection);
            for (int i = 0; i < 5; ++i) {
                QThread::msleep(20);
                QMetaObject::invokeMethod(
                    &guiSide, [&] { ++served; }, Qt::BlockingQueuedConnection);
            }
            return QStringLiteral("own result");
        });
    });
    QCOMPARE(QCoreApplication::exec(), 3);
    QCOMPARE(served, 5);
    QCOMPARE(outcome.result, QStringLiteral("own result"));
    QVERIFY(outcome.workerReturned);
}

QTEST_GUILESS_MAIN(TestJobRun)
#include "tst_jobrun.moc"
