/*
 * Runs a Logger against a file in a fresh temporary folder and compares the text that reaches the
 * disk. init() sets a new path before each test and each data row, so no test sees another's log.
 * Most checks go through bodyLines(), which reads the file while the logger still has it open, so
 * they also rely on entries being on disk as soon as write() or flushBuffer() returns. Buffering
 * scenarios are lists of Step values, built by the small helpers and replayed in order by
 * buffering().
 */
#include "app/AppGlobalVariables.h"
#include "app/Logger.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {
// One step of a buffering scenario: what the calling thread does.
struct Step
{
    enum Kind
    {
        Write,
        WriteTimed,
        Start,
        Flush
    } kind;
    QString text; // the message, or the key of a flush
};
using Steps = QVector<Step>;
Step w(const char *t)
{
    return {Step::Write, QString::fromLatin1(t)};
}
Step wt(const char *t)
{
    return {Step::WriteTimed, QString::fromLatin1(t)};
}
Step start()
{
    return {Step::Start, QString()};
}
Step flush(const char *key)
{
    return {Step::Flush, QString::fromLatin1(key)};
}

// Compared with whole lines, so a rule of 52 or 54 signs fails the layout test.
const QString rule = QString(53, QLatin1Char('='));
} // namespace

// Lets a list of steps travel through addColumn() and QFETCH. The macro specialises a Qt template
// and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Steps)

// The debug log: file layout, per-thread buffering with the drop of repeated blocks, concurrent writers.
class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void headerAndFooterLayout();
    void entriesWithAndWithoutTime();
    void loggingOffCreatesNothing();
    void unwritableFolderLeavesTheLogClosed();
    void buffering_data();
    void buffering();
    void otherThreadsWriteThroughWhileOneBuffers();
    void concurrentWritersEachLineExactlyOnce();

private:
    QStringList bodyLines() const; // lines after the header, without the footer
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestLogger::init()
{
    // Replacing the pointer destroys the previous folder object, which removes that folder and the
    // log in it.
    m_dir = std::make_unique<QTemporaryDir>();
    // Only the path is put together here. The two folders below the temporary one do not exist
    // yet, so the logger has to create them.
    m_path = m_dir->filePath(QStringLiteral("Kelvara/logs/debug.log"));
}

// Call this before closeLog(): only the header is cut off, and a footer would be returned as body
// lines. A file that cannot be opened gives an empty list, the same as a log without entries.
QStringList TestLogger::bodyLines() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Header: rule, name and version, rule, empty, start line, empty.
    lines = lines.mid(6);
    // Text that ends in a line break leaves an empty last piece: "a\nb\n" splits into "a", "b" and
    // "". Only that one piece goes, so a blank line that was really logged still counts.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TestLogger::headerAndFooterLayout()
{
    Logger log(true, m_path);
    log.write(QStringLiteral("entry"), false);
    log.closeLog();
    log.write(QStringLiteral("after close"), false); // ignored
    log.closeLog();                                  // a second close does nothing

    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QString version = AppGlobalVariables::instance()->appVersionLong();
    // Six header lines, the entry, an empty line, a rule, the termination line and a rule make 11.
    // An entry accepted after closing, or a second footer, would raise the number.
    QCOMPARE(lines.size(), 11); // the last rule has no line break after it
    QCOMPARE(lines[0], rule);
    QCOMPARE(lines[1], QStringLiteral("Kelvara ") + version);
    QCOMPARE(lines[2], rule);
    QCOMPARE(lines[3], QString());
    QVERIFY2(QRegularExpression(QStringLiteral("^Start - \\d\\d\\.\\d\\d\\.\\d{4} - \\d\\d:\\d\\d:\\d\\d$"))
                 .match(lines[4])
                 .hasMatch(),
             qPrintable(lines[4]));
    QCOMPARE(lines[5], QString());
    QCOMPARE(lines[6], QStringLiteral("entry"));
    QCOMPARE(lines[7], QString());
    QCOMPARE(lines[8], rule);
    QVERIFY2(QRegularExpression(QStringLiteral("^program termination - \\d\\d:\\d\\d:\\d\\d$"))
                 .match(lines[9])
                 .hasMatch(),
             qPrintable(lines[9]));
    QCOMPARE(lines[10], rule);
}

void TestLogger::entriesWithAndWithoutTime()
{
    {
        // A new log truncates the file of an earlier run.
        Logger earlier(true, m_path);
        earlier.write(QStringLiteral("old run"), false);
    }
    Logger log(true, m_path);
    log.write(QStringLiteral("abc"), true);
    log.write(QStringLiteral("abc"), false);
    log.write(QStringLiteral("two\nlines"), false);
    const QStringList lines = bodyLines();
    // One line each for the two "abc" entries and two for the entry with a line break. The
    // repeated "abc" stays because repeats are dropped only for flushed blocks, and a leftover
    // "old run" would make the count too high.
    QCOMPARE(lines.size(), 4);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d - abc$")).match(lines[0]).hasMatch(),
             qPrintable(lines[0]));
    QCOMPARE(lines.mid(1),
             (QStringList{QStringLiteral("abc"), QStringLiteral("two"), QStringLiteral("lines")}));
}

void TestLogger::loggingOffCreatesNothing()
{
    // The calls below take the direct path, the buffered path, the flush and the close, since any
    // of them could be the one that creates the file.
    Logger log(false, m_path);
    log.write(QStringLiteral("x"), true);
    log.startBuffering();
    log.write(QStringLiteral("y"), false);
    log.flushBuffer(QStringLiteral("k"));
    log.closeLog();
    QVERIFY(!QFile::exists(m_path));
    QVERIFY(!QDir(m_dir->filePath(QStringLiteral("Kelvara"))).exists());
    // The program's log was never opened in this test's HOME.
    QVERIFY(!Logger::instance()->openDebugLog());
}

void TestLogger::unwritableFolderLeavesTheLogClosed()
{
    // A file stands where the folder should be created.
    QFile blocker(m_dir->filePath(QStringLiteral("Kelvara")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Has to come before the constructor, which is where the message is expected. The test also
    // fails if the message never appears.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Cannot create log directory:")));
    Logger log(true, m_path);
    log.write(QStringLiteral("x"), false);
    log.closeLog();
    QVERIFY(!QFile::exists(m_path));
}

void TestLogger::buffering_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("expected"); // body lines, "T" standing for a time prefix

    QTest::newRow("first flush writes")
        << Steps{start(), w("a"), wt("b"), flush("k")} << QStringList{"a", "T - b"};
    QTest::newRow("same block dropped")
        << Steps{start(), w("a"), wt("b"), flush("k"), start(), w("a"), wt("b"), flush("k")}
        << QStringList{"a", "T - b"};
    // The third block equals the second and is dropped, so "b" appears once.
    QTest::newRow("text differs") << Steps{start(),    w("a"),  flush("k"), start(),   w("b"),
                                           flush("k"), start(), w("b"),     flush("k")}
                                  << QStringList{"a", "b"};
    QTest::newRow("time flag differs")
        << Steps{start(), w("a"), flush("k"), start(), wt("a"), flush("k")} << QStringList{"a", "T - a"};
    QTest::newRow("count differs") << Steps{start(), w("a"), flush("k"), start(), w("a"), w("a"), flush("k")}
                                   << QStringList{"a", "a", "a"};
    QTest::newRow("keys are apart") << Steps{start(), w("a"), flush("k1"), start(), w("a"), flush("k2")}
                                    << QStringList{"a", "a"};
    // Only the latest block of a key is remembered: the last "a" is compared with "b", not with
    // the first "a", and is written again.
    QTest::newRow("changed then back")
        << Steps{start(), w("a"), flush("k"), start(), w("b"), flush("k"), start(), w("a"), flush("k")}
        << QStringList{"a", "b", "a"};
    // An empty block writes nothing, yet its flush still ends buffering, so "x" goes straight to
    // the file.
    QTest::newRow("empty first block") << Steps{start(), flush("k"), w("x")} << QStringList{"x"};
    QTest::newRow("flush without start") << Steps{w("x"), flush("k"), w("y")} << QStringList{"x", "y"};
    QTest::newRow("second start discards")
        << Steps{start(), w("lost"), start(), w("kept"), flush("k")} << QStringList{"kept"};
    QTest::newRow("after flush writes directly")
        << Steps{start(), w("a"), flush("k"), w("b")} << QStringList{"a", "b"};
}

void TestLogger::buffering()
{
    QFETCH(Steps, steps);
    QFETCH(QStringList, expected);
    Logger log(true, m_path);
    // All steps run on the test's own thread, because a buffer belongs to the thread that started
    // it.
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Write:
            log.write(step.text, false);
            break;
        case Step::WriteTimed:
            log.write(step.text, true);
            break;
        case Step::Start:
            log.startBuffering();
            break;
        case Step::Flush:
            log.flushBuffer(step.text);
            break;
        }
    }
    QStringList lines = bodyLines();
    // Real times vary, so "12:34:56 - b" becomes "T - b". A line without a time stays as it is, so
    // a missing or unwanted stamp still shows as a difference.
    lines.replaceInStrings(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d - ")),
                           QStringLiteral("T - "));
    QCOMPARE(lines, expected);
}

void TestLogger::otherThreadsWriteThroughWhileOneBuffers()
{
    Logger log(true, m_path);
    log.startBuffering();
    log.write(QStringLiteral("buffered"), false);
    std::unique_ptr<QThread> other(QThread::create([&log] { log.write(QStringLiteral("direct"), false); }));
    other->start();
    // The limit turns a deadlock between the two writers into a failed check instead of a test
    // that hangs.
    QVERIFY(other->wait(10000));
    QCOMPARE(bodyLines(), QStringList{QStringLiteral("direct")});
    log.flushBuffer(QStringLiteral("k"));
    // The buffered line was written first but comes second: a block takes its place in the file
    // when it is flushed.
    QCOMPARE(bodyLines(), (QStringList{QStringLiteral("direct"), QStringLiteral("buffered")}));
}

void TestLogger::concurrentWritersEachLineExactlyOnce()
{
    constexpr int threads = 8;
    constexpr int perThread = 400;
    Logger log(true, m_path);
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        // The loop counter is captured by value, since it has moved on by the time the thread
        // reads it.
        workers.emplace_back(QThread::create([&log, t] {
            for (int i = 0; i < perThread; ++i) {
                // Every other thread goes through a buffer of its own.
                if (t % 2) {
                    // The line number changes the text on every pass, so no block equals the one
                    // before it under its key and none may be dropped.
                    log.startBuffering();
                    log.write(QStringLiteral("thread %1 line %2").arg(t).arg(i), true);
                    log.flushBuffer(QStringLiteral("key %1").arg(t));
                } else {
                    log.write(QStringLiteral("thread %1 line %2").arg(t).arg(i), true);
                }
            }
        }));
        workers.back()->start();
    }
    for (auto &worker : workers)
        QVERIFY(worker->wait(60000));

    const QStringList lines = bodyLines();
    // 8 threads with 400 lines each make 3200. Together with the check for duplicates below, this
    // shows that no line was lost or doubled.
    QCOMPARE(lines.size(), threads * perThread);
    // One digit is enough for the thread number while there are at most ten threads.
    const QRegularExpression shape(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d - thread (\\d) line (\\d+)$"));
    QSet<QString> seen;
    for (const QString &line : lines) {
        const auto match = shape.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QString id = match.captured(1) + QLatin1Char('/') + match.captured(2);
        QVERIFY2(!seen.contains(id), qPrintable(line));
        seen.insert(id);
    }
}

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
