// The reader of files from outside: what it opens is what it checked, also when the path is swapped
// between the check and the open, and what it returns is the whole file or nothing.
#include "support/SpecialFiles.h"

#include "app/BoundedFileRead.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestBoundedFileRead : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void swappedAfterTheCheck_data();
    void swappedAfterTheCheck();
    void notTheWholeFile_data();
    void notTheWholeFile();
};

void TestBoundedFileRead::cleanup()
{
    BoundedFileRead::setBeforeOpen({});
    BoundedFileRead::setAfterOpen({});
}

void TestBoundedFileRead::swappedAfterTheCheck_data()
{
    QTest::addColumn<QString>("kind"); // what the checked regular file is swapped for, see SpecialFiles::make

    // Opened as it was, a FIFO would hold the reader until a writer came.
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    // Would be read up to the bound and refused as too large.
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
    QTest::newRow("link to a folder") << QStringLiteral("folder");
}

void TestBoundedFileRead::swappedAfterTheCheck()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.kva"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("{}"), qint64(2));
    }
    std::unique_ptr<SpecialFiles::FifoGuard> guard;
    int swaps = 0;
    BoundedFileRead::setBeforeOpen([&](const QString &opened) {
        ++swaps;
        QVERIFY(opened == path && QFile::remove(path) && SpecialFiles::make(kind, path));
        // Made after the swap, so a reader stuck at the FIFO gets its end rather than hanging the test.
        guard = std::make_unique<SpecialFiles::FifoGuard>(path);
    });

    QByteArray content;
    const BoundedFileRead::Result result = BoundedFileRead::read(path, 1024, content);
    QCOMPARE(swaps, 1);
    QCOMPARE(int(result), int(BoundedFileRead::Result::NotRegular));
    QCOMPARE(content, QByteArray());
}

void TestBoundedFileRead::notTheWholeFile_data()
{
    QTest::addColumn<QString>("kind");

    // A failing USB stick or network share: the read fails with an I/O error, which is no end of file.
    QTest::newRow("read error") << QStringLiteral("failing");
    // Cut shorter once it was opened and its size taken: the bytes read are not the file checked.
    QTest::newRow("cut after the open") << QStringLiteral("cut");
}

void TestBoundedFileRead::notTheWholeFile()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("FS.bin"));
    const qint64 wholeBytes = 200 * 1024;
    const qint64 cutBytes = 48 * 1024;
    int opens = 0;
    if (kind == QLatin1String("failing")) {
        if (!SpecialFiles::hasFailingFile())
            QSKIP("No file here whose read fails");
        QVERIFY(SpecialFiles::make(kind, path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(int(wholeBytes), 'x')), wholeBytes);
        file.close();
        BoundedFileRead::setAfterOpen([&](const QString &opened) {
            ++opens;
            QCOMPARE(opened, path);
            QVERIFY(QFile::resize(path, cutBytes));
        });
    }

    QByteArray content = "kept";
    QCOMPARE(int(BoundedFileRead::read(path, 1024 * 1024, content)),
             int(BoundedFileRead::Result::ReadFailed));
    QCOMPARE(content, QByteArray("kept"));
    QCOMPARE(opens, kind == QLatin1String("cut") ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestBoundedFileRead)
#include "tst_boundedfileread.moc"
