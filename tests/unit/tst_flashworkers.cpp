/*
 * Runs the flash jobs of the ThreadManager singleton and judges each by its result text, by the
 * commands the simulated pedal received and by what its flash holds afterwards. initTestCase()
 * gives the singleton the simulated ports and clock once; init() and cleanup() then plug the pedal
 * in and out around each test or data row. run() makes the jobs look alike: the firmware jobs
 * return their text, while the image write's text is picked from its end signal. Runner and pedal
 * are shared by the tests, so a job left running would disturb the next one.
 */
#include "support/LogTail.h"
#include "support/PedalFileSystem.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/SpecialFiles.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "device/Device.h"
#include "device/MidiPorts.h"
#include "jobs/ThreadManager.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {
// What a job gives on success; a different text is the reason it was refused or failed.
const QString ok = QStringLiteral("ok");

enum Job
{
    ChangeFirmware,
    WriteFirmware,
    WriteImage
};
} // namespace
// Lets a Job be a test data column that QFETCH can read. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Job)

// The firmware change and the firmware and image writes as the user interface runs them, through the
// job runner, against a simulated G1 Four.
class FlashWorkersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedBeforeAnyFlashCommand_data();
    void refusedBeforeAnyFlashCommand();
    void firmwareWrite();
    void firmwareImageStopsBeforeTheFileSystem_data();
    void firmwareImageStopsBeforeTheFileSystem();
    void imageWrite();
    void imagesReadOnlyBoundedRegularFiles_data();
    void imagesReadOnlyBoundedRegularFiles();

private:
    ThreadManager *runner() const { return ThreadManager::instance(); }
    // Runs the job (an image job with the image at `url`, else the fixture's) and returns its result; the
    // image write's comes by its end signal.
    QString run(Job job, const QString &url = QString());
    int flashCommands() const;

    // Declared before m_system, which takes its address: members are destroyed in reverse order,
    // so the clock outlives the system.
    VirtualClock m_clock;
    SimulatedMidiSystem m_system{&m_clock};
    SimulatedPedal m_pedal{DeviceManager::G1_Four, SimulatedPedal::Mode::Update};
    QTemporaryDir m_dir;
    QString m_imageUrl;
    // The bytes of the file at m_imageUrl, kept to compare with the flash after a write.
    QByteArray m_image;
};

void FlashWorkersTest::initTestCase()
{
    LogTail tail;
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    // No test here sets this again: the normal-mode rows switch only the simulated pedal.
    AppGlobalVariables::instance()->setIsNormalMode(false);
    // The lambda captures the fixture, so ports may be asked for only while this object lives.
    runner()->setPedalAccess(PedalAccess{[this] { return m_system.createPorts(); }, &m_clock});
    // 49,252 bytes: twelve full pages and 100 bytes of a thirteenth, so a write that handled whole
    // pages only would fail the comparison.
    m_image = PedalFileSystem::pattern(12 * 4096 + 100, 4);
    const QString path = m_dir.filePath(QStringLiteral("image.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Some bytes may still sit in QFile's buffer here; its destructor closes and flushes the file
    // when this function ends, before a test reads it.
    QCOMPARE(file.write(m_image), qint64(m_image.size()));
    m_imageUrl = QUrl::fromLocalFile(path).toString();
}

// Undoes what the previous row did to the pedal: Update mode again, and an empty command log so
// that counts start at 0.
void FlashWorkersTest::init()
{
    m_pedal.setMode(SimulatedPedal::Mode::Update);
    m_pedal.clearCommandLog();
    m_system.plug(&m_pedal);
}

// Runs after a failed test too. Rows without a pedal have already unplugged it, so there unplug()
// is called a second time.
void FlashWorkersTest::cleanup()
{
    m_system.unplug(&m_pedal);
}

// Adds the counts for three command codes, 0x0A, 0x02 and 0x04, in system exclusive messages that
// carry this pedal's own id. Other messages may arrive without changing the sum.
int FlashWorkersTest::flashCommands() const
{
    const quint8 id = m_pedal.id();
    return m_pedal.countReceived({0xF0, 0x52, 0x00, id, 0x0A}) +
           m_pedal.countReceived({0xF0, 0x52, 0x00, id, 0x02}) +
           m_pedal.countReceived({0xF0, 0x52, 0x00, id, 0x04});
}

QString FlashWorkersTest::run(Job job, const QString &url)
{
    const QString image = url.isEmpty() ? m_imageUrl : url;
    switch (job) {
    case ChangeFirmware:
        // The target is a model other than the fixture's G1 Four; the image plays no part in this
        // job.
        return runner()->changeFirmware(DeviceManager::G1X_Four);
    case WriteFirmware:
        return runner()->writeFw(image, 0x28000);
    case WriteImage: {
        // A refusal may come before writeFs returns.
        QSignalSpy ended(runner(), &ThreadManager::writeFsEndedSignal);
        runner()->writeFs(image);
        // The spy is tested before waiting because wait() reacts only to a further signal: after
        // an early refusal it would sit out the 20 seconds and report a failure. A count other
        // than 1 catches a job that ends twice.
        if ((ended.isEmpty() && !ended.wait(20000)) || ended.count() != 1)
            return QStringLiteral("no end of the image write");
        return ended.at(0).at(0).toString();
    }
    }
    return QString();
}

// An empty "expected" stands for the connection's own text, which is not fixed here. An empty
// "logged" means the log is not looked at.
void FlashWorkersTest::refusedBeforeAnyFlashCommand_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("logged");
    QTest::newRow("firmware change, normal mode")
        << ChangeFirmware << true << "SwitchToUpdateMode" << QString();
    QTest::newRow("firmware write, normal mode")
        << WriteFirmware << true << "SwitchToUpdateMode" << QString();
    QTest::newRow("image write, normal mode") << WriteImage << true << "SwitchToUpdateMode"
                                              << "FS bin: firmware update mode error: SwitchToUpdateMode";
    QTest::newRow("firmware change, no pedal") << ChangeFirmware << false << QString() << QString();
    QTest::newRow("image write, no pedal")
        << WriteImage << false << QString() << "FS bin: device connection error: ";
}

void FlashWorkersTest::refusedBeforeAnyFlashCommand()
{
    QFETCH(Job, job);
    QFETCH(bool, plugged);
    QFETCH(QString, expected);
    QFETCH(QString, logged);
    LogTail tail;
    // Drops the lines logged so far, so that the later take() gives only those of this job.
    tail.take();
    m_pedal.setMode(SimulatedPedal::Mode::Normal);
    if (!plugged)
        m_system.unplug(&m_pedal);
    const QString result = run(job);
    if (expected.isEmpty()) {
        // The connection's own text, whatever it says, and not "ok".
        QVERIFY(!result.isEmpty() && result != ok);
    } else {
        QCOMPARE(result, expected);
    }
    QCOMPARE(flashCommands(), 0);
    // Expects no operation at all, not just none from this row. Qt Test runs the slots in the
    // order of declaration, and this one comes before the tests that write.
    QVERIFY(m_pedal.flash().operations().isEmpty());
    if (!logged.isEmpty()) {
        const QStringList lines = tail.take();
        // Without a pedal the log line ends in the same connection text that the job returned, so
        // the result is appended to the expected prefix.
        QVERIFY2(lines.contains(logged + (plugged ? QString() : result)), qPrintable(lines.join('\n')));
    }
    QVERIFY(!runner()->isJobRunning());
}

void FlashWorkersTest::firmwareWrite()
{
    QStringList reports;
    connect(runner(), &ThreadManager::writeFwProgressSignal, this,
            [&reports](const QString &message, float value) {
                // A double is printed in its shortest form, so the message "Preparation" with
                // value 0 becomes "Preparation 0", and a final 1 becomes "1".
                reports << QStringLiteral("%1 %2").arg(message).arg(double(value));
            });
    QCOMPARE(run(WriteFirmware), ok);
    disconnect(runner(), &ThreadManager::writeFwProgressSignal, this, nullptr);
    QCOMPARE(reports.first(), QStringLiteral("Preparation 0"));
    QCOMPARE(reports.last(), QStringLiteral("Completed, reboot your device 1"));
    // 0x28000 is the offset run() passes to writeFw, so the image must be found there unchanged,
    // its partly filled last page included.
    QCOMPARE(m_pedal.flash().read(0x28000, quint32(m_image.size())), m_image);
    QVERIFY(m_pedal.flash().exitRequested());
}

void FlashWorkersTest::firmwareImageStopsBeforeTheFileSystem_data()
{
    // The G1 Four's file system begins at 0x102000.
    const qint64 fs = 0x102000;
    QTest::addColumn<uint>("offset");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("refusal");
    // 0x102000 - 0x28000 is 892,928 bytes, exactly 218 pages. The end is exclusive, so an image
    // that ends at the file system's first byte is accepted.
    QTest::newRow("ends where the file system begins") << 0x28000u << fs - 0x28000 << QString();
    // One byte more takes a 219th page, and erasing goes by whole pages: 0x28000 + 219 * 4096 =
    // 0x103000.
    QTest::newRow("one byte into its first page")
        << 0x28000u << fs - 0x28000 + 1
        << "The firmware image would be erased and written from 0x28000 to 0x103000, past the start of "
           "the file system of G1 Four at 0x102000";
    QTest::newRow("9,000,000 bytes: 2198 pages")
        << 0x28000u << qint64(9000000)
        << "The firmware image would be erased and written from 0x28000 to 0x8BE000, past the start of "
           "the file system of G1 Four at 0x102000";
    // Offset 0 leaves more room, but 0x102000 + 4096 bytes still end one page too far.
    QTest::newRow("with boot loader, one page too many")
        << 0u << fs + 4096
        << "The firmware image would be erased and written from 0x0 to 0x103000, past the start of the "
           "file system of G1 Four at 0x102000";
    QTest::newRow("empty") << 0x28000u << qint64(0) << "FW file size too small";
}

void FlashWorkersTest::firmwareImageStopsBeforeTheFileSystem()
{
    QFETCH(uint, offset);
    QFETCH(qint64, size);
    QFETCH(QString, refusal);
    const QString path = m_dir.filePath(QStringLiteral("firmware.bin"));
    QFile file(path);
    // WriteOnly truncates the firmware.bin of the previous row; resize() then extends it with
    // bytes that read as zero.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
    file.close();
    const QString url = QUrl::fromLocalFile(path).toString();

    // The check the user interface makes before it asks to go ahead says what the write says.
    const QVariantMap check = runner()->checkFwImage(url, offset);
    QCOMPARE(check.value(QStringLiteral("result")).toString(), refusal.isEmpty() ? ok : refusal);
    // Rounds the size up to whole pages: 892,929 bytes become 219 * 4096 = 897,024, and with the
    // offset 0x103000. The check reports this end for refused images too.
    if (size > 0)
        QCOMPARE(check.value(QStringLiteral("eraseEnd")).toULongLong(),
                 quint64(offset) + quint64((size + 4095) / 4096 * 4096));

    // An accepted row leaves operations behind, so a refused row is compared with the count before
    // it, not with zero.
    const int operationsBefore = m_pedal.flash().operations().size();
    QCOMPARE(runner()->writeFw(url, offset), refusal.isEmpty() ? ok : refusal);
    if (refusal.isEmpty())
        QCOMPARE(m_pedal.flash().read(offset, quint32(size)), QByteArray(int(size), '\0'));
    else
        QVERIFY2(m_pedal.flash().operations().size() == operationsBefore, "nothing is erased or written");
}

void FlashWorkersTest::imageWrite()
{
    LogTail tail;
    tail.take();
    QSignalSpy progress(runner(), &ThreadManager::writeFsProgressSignal);
    QSignalSpy ended(runner(), &ThreadManager::writeFsEndedSignal);
    runner()->writeFs(m_imageUrl);
    // A second write while the first runs is refused at once; the first goes on.
    runner()->writeFs(m_imageUrl);
    // No event loop has run since the calls, so this one signal is the refusal, sent before
    // writeFs returned. The first write's end arrives in the wait below.
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).toString(), QStringLiteral("FS writing already in progress"));
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.count(), 2);
    QCOMPARE(ended.at(1).at(0).toString(), ok);
    QVERIFY(!runner()->isJobRunning());
    QCOMPARE(progress.first().at(0).toString(), QStringLiteral("Preparation"));
    QCOMPARE(progress.last().at(0).toString(), QStringLiteral("Completed, reboot your device"));
    const Device *device = DeviceManager::instance()->currentDevice();
    QCOMPARE(m_pedal.flash().read(quint32(device->fwFsOffset()), quint32(m_image.size())), m_image);
    const QStringList lines = tail.take();
    QVERIFY(lines.contains(QStringLiteral("FS bin writing started: ") + m_imageUrl));
    QVERIFY(lines.contains(QStringLiteral("FS bin writing completed")));
    // The pair is gone: a new write starts.
    QCOMPARE(run(WriteImage), ok);
}

void FlashWorkersTest::imagesReadOnlyBoundedRegularFiles_data()
{
    // In the texts %1 stands for the local path.
    QTest::addColumn<Job>("job");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("expected");
    const QString notRegular = QStringLiteral("%1 is not a regular file");
    // Both jobs must refuse the same kinds of file; only the prefix of the size texts differs.
    for (const Job job : {WriteImage, WriteFirmware}) {
        const QByteArray image = job == WriteImage ? "file-system image, " : "firmware image, ";
        const QString prefix = job == WriteImage ? QStringLiteral("FS") : QStringLiteral("FW");
        QTest::newRow(image + "FIFO") << job << "fifo" << qint64(0) << notRegular;
        QTest::newRow(image + "link to /dev/zero") << job << "zero" << qint64(0) << notRegular;
        QTest::newRow(image + "link to a folder") << job << "folder" << qint64(0) << notRegular;
        QTest::newRow(image + "missing") << job << "missing" << qint64(0) << "Error opening file %1";
        QTest::newRow(image + "empty") << job << "sized" << qint64(0) << prefix + " file size too small";
        // 128 MiB is 0x8000000, so this is the smallest size over the bound. Such a file is also
        // too big for the pedal's areas, but the general bound has to be the one reported. The row
        // after the loop is below it: 766 * 4096 + 1 = 3,137,537 bytes.
        QTest::newRow(image + "one byte past 128 MiB")
            << job << "sized" << qint64(0x8000001) << prefix + " file size too large";
    }
    // The G1 Four's file-system area is 766 pages of 4096 bytes.
    QTest::newRow("file-system image, one byte past the file-system area")
        << WriteImage << "sized" << qint64(766 * 4096 + 1)
        << "FS file is larger than the file system area of G1 Four";
}

void FlashWorkersTest::imagesReadOnlyBoundedRegularFiles()
{
    QFETCH(Job, job);
    QFETCH(QString, kind);
    QFETCH(qint64, size);
    QFETCH(QString, expected);
    // A new folder for each row, removed with the special file in it when the row ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    if (kind == QLatin1String("sized")) {
        // Sparse: a size past the bound costs no disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(SpecialFiles::make(kind, path));
    }
    const QString url = QUrl::fromLocalFile(path).toString();
    // Only texts with a place for the path go through arg(), which warns when there is none.
    const QString refusal = expected.contains(QLatin1String("%1")) ? expected.arg(path) : expected;

    QVariantMap check;
    QString result;
    {
        // A job that opened the FIFO would wait there for ever: the guard ends such a wait.
        const SpecialFiles::FifoGuard guard(path);
        // The check the user interface makes before it asks to go ahead, then the job itself.
        check = job == WriteImage ? runner()->checkFsImage(url) : runner()->checkFwImage(url, 0x28000);
        result = run(job, url);
        // Has to be asked while the guard lives. 0 means that neither the check nor the job opened
        // the path for reading.
        QCOMPARE(guard.readersMet(), 0);
    }
    // Check and job must give the same text, so the user is told beforehand what the job would
    // say.
    QCOMPARE(check.value(QStringLiteral("result")).toString(), refusal);
    QCOMPARE(result, refusal);
    // Refused before the pedal was asked for anything or claimed.
    QVERIFY(m_pedal.commandLog().isEmpty());
    QVERIFY(!runner()->isJobRunning());
}

// Gives the test a QCoreApplication, whose event loop QSignalSpy::wait() needs, but no GUI. The
// moc output is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(FlashWorkersTest)
#include "tst_flashworkers.moc"
