#include "support/PedalFileSystem.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/SpecialFiles.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "device/MidiPorts.h"
#include "jobs/ThreadManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <atomic>

namespace {
const QString ok = QStringLiteral("ok");
const QString timeout = QStringLiteral("Timeout expired");
const QString closed = QStringLiteral("experimental is nullptr");
const QString timedOut = QStringLiteral("Device response timed out");

// The protocol's time, of which a share also passes for real: the console's watchdogs are real timers.
class ScaledClock : public VirtualClock
{
public:
    void sleep(int ms) override
    {
        VirtualClock::sleep(ms);
        const int divisor = m_divisor.load();
        if (divisor > 0)
            QThread::msleep(ulong(ms / divisor));
    }
    // 0: no real time passes.
    void setDivisor(int divisor) { m_divisor.store(divisor); }

private:
    std::atomic<int> m_divisor{0};
};

enum Call
{
    Close,
    FsPageSize,
    FileList,
    FileInfo,
    Download,
    Upload,
    Delete
};
} // namespace
Q_DECLARE_METATYPE(Call)

// The raw file-system console through the job runner's calls, against a simulated G1 Four.
class ConsoleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void callsOnAClosedConsole_data();
    void callsOnAClosedConsole();
    void consoleSession();
    void downloadStaysInTheChosenFolder_data();
    void downloadStaysInTheChosenFolder();
    void downloadOntoAnExistingFile_data();
    void downloadOntoAnExistingFile();
    void cutUploadIsClosedAndDeletedBeforeTheNextCall();
    void cutUploadNeverDeletesAFileItDidNotOpen();
    void cutUploadsKeepTheirOwnCleanUp();
    void aNewUploadUnderAPartialFilesNameIsKept();
    void uploadReadsOnlyBoundedRegularFiles_data();
    void uploadReadsOnlyBoundedRegularFiles();
    void timedOutRequestsKeepTheirPresetAndLoseTheirLateAnswer();
    void progressKeepsALongDownloadAlive();
    void openCoversASlowIdentityReply();

private:
    ThreadManager *runner() const { return ThreadManager::instance(); }
    QString folderUrl() const { return QUrl::fromLocalFile(m_dir.path()).toString(); }
    // Writes the local file `name` in `dir` and returns its URL.
    static QString localFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content);
    // Uploads CUT.ZD2 (four blocks), cut at its second block, with its partial file's delete left
    // unanswered: the partial file stays on the pedal and its clean-up is due. The upload's result.
    QString cutUploadLeavingItsPartialFile(const QTemporaryDir &dir);
    // The delete request of the pedal file `name`.
    DeviceDefs::MidiMessage deleteRequest(const QString &name) const;

    ScaledClock m_clock;
    SimulatedMidiSystem m_system{&m_clock};
    SimulatedPedal m_pedal{DeviceManager::G1_Four};
    QTemporaryDir m_dir;
};

void ConsoleTest::initTestCase()
{
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    AppGlobalVariables::instance()->setIsNormalMode(true);
    runner()->setPedalAccess(PedalAccess{[this] { return m_system.createPorts(); }, &m_clock});
    m_system.plug(&m_pedal);
}

void ConsoleTest::init()
{
    m_clock.setDivisor(0);
    m_pedal.setNoReply(false);
    m_pedal.disconnectAfter(-1);
    m_pedal.setDisconnected(false);
    m_pedal.setReplyDelay(0);
    m_pedal.fileSystem().clearFaults();
    m_pedal.fileSystem().clear();
    m_pedal.fileSystem().addFile(QStringLiteral("FLST_SEQ.ZT2"), PedalFileSystem::pattern(8502, 1));
    m_pedal.fileSystem().addFile(QStringLiteral("DELAY.ZD2"), PedalFileSystem::pattern(5000, 2));
}

void ConsoleTest::cleanup()
{
    if (runner()->isJobRunning()) {
        m_pedal.setNoReply(false);
        m_pedal.setReplyDelay(0);
        m_clock.setDivisor(0);
        runner()->setWatchdogIntervalOverride(0);
        runner()->closeMidiPortExperimental();
    }
    runner()->setWatchdogIntervalOverride(0);
    QVERIFY(!runner()->isJobRunning());
}

void ConsoleTest::callsOnAClosedConsole_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QVariantMap>("expected");
    const QVariantMap text{{QStringLiteral("text"), closed}};
    const QVariantMap base{{QStringLiteral("result"), closed}, {QStringLiteral("message"), QString()}};
    QVariantMap size = base;
    size.insert(QStringLiteral("fsPageSize"), -1);
    size.insert(QStringLiteral("freePageSize"), -1);
    QVariantMap list = base;
    for (const char *key : {"fileList", "byteSizeList", "pageSizeList"})
        list.insert(QLatin1String(key), QStringList());
    QVariantMap info = base;
    info.insert(QStringLiteral("fileExist"), false);
    info.insert(QStringLiteral("byteSize"), -1);
    info.insert(QStringLiteral("pageSize"), -1);
    QTest::newRow("close") << Close << text;
    QTest::newRow("file-system size") << FsPageSize << size;
    QTest::newRow("file list") << FileList << list;
    QTest::newRow("file info") << FileInfo << info;
    QTest::newRow("download") << Download << text;
    QTest::newRow("upload") << Upload << text;
    QTest::newRow("delete") << Delete << text;
}

void ConsoleTest::callsOnAClosedConsole()
{
    QFETCH(Call, call);
    QFETCH(QVariantMap, expected);
    const QString file = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("x"))).toString();
    QVariantMap got;
    switch (call) {
    case Close:
        got.insert(QStringLiteral("text"), runner()->closeMidiPortExperimental());
        break;
    case FsPageSize:
        got = runner()->getFsPageSizeExperimental();
        break;
    case FileList:
        got = runner()->getFileListExperimental();
        break;
    case FileInfo:
        got = runner()->getFileInfoExperimental(QStringLiteral("DELAY.ZD2"));
        break;
    case Download:
        got.insert(QStringLiteral("text"),
                   runner()->downloadFileExperimental(QStringLiteral("DELAY.ZD2"), folderUrl()));
        break;
    case Upload:
        got.insert(QStringLiteral("text"), runner()->uploadFileExperimental(file));
        break;
    case Delete:
        got.insert(QStringLiteral("text"), runner()->deleteFileExperimental(QStringLiteral("DELAY.ZD2")));
        break;
    }
    QCOMPARE(got, expected);
    // Nothing reached the pedal and nothing holds it.
    QVERIFY(m_pedal.fileSystem().names().contains(QStringLiteral("DELAY.ZD2")));
    QVERIFY(!runner()->isJobRunning());
}

void ConsoleTest::consoleSession()
{
    QCOMPARE(runner()->openMidiPortExperimental(), ok);
    QVERIFY(runner()->isJobRunning());
    // Opening again reuses the open console.
    QCOMPARE(runner()->openMidiPortExperimental(), ok);

    const QVariantMap size = runner()->getFsPageSizeExperimental();
    QCOMPARE(size.value(QStringLiteral("result")).toString(), ok);
    QVERIFY(size.value(QStringLiteral("fsPageSize")).toInt() > 0);
    QVERIFY(size.value(QStringLiteral("message")).toString().startsWith(QStringLiteral("\nGet FS Size:")));

    const QVariantMap list = runner()->getFileListExperimental();
    QCOMPARE(list.value(QStringLiteral("result")).toString(), ok);
    QVERIFY(list.value(QStringLiteral("fileList")).toStringList().contains(QStringLiteral("DELAY.ZD2")));

    const QVariantMap missing = runner()->getFileInfoExperimental(QStringLiteral("NONE.ZD2"));
    QCOMPARE(missing.value(QStringLiteral("result")).toString(), ok);
    QCOMPARE(missing.value(QStringLiteral("fileExist")).toBool(), false);

    const QString local = m_dir.filePath(QStringLiteral("fx01.zd2"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray content = PedalFileSystem::pattern(3000, 5);
    file.write(content);
    file.close();
    QCOMPARE(runner()->uploadFileExperimental(QUrl::fromLocalFile(local).toString()), ok);
    QCOMPARE(m_pedal.fileSystem().data(QStringLiteral("fx01.zd2")), content);
    const QString absent = m_dir.filePath(QStringLiteral("absent.zd2"));
    QCOMPARE(runner()->uploadFileExperimental(QUrl::fromLocalFile(absent).toString()),
             QStringLiteral("Cannot open file: ") + absent);

    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("down")));
    QCOMPARE(runner()->downloadFileExperimental(
                 QStringLiteral("DELAY.ZD2"),
                 QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("down"))).toString()),
             ok);
    QFile downloaded(m_dir.filePath(QStringLiteral("down/DELAY.ZD2")));
    QVERIFY(downloaded.open(QIODevice::ReadOnly));
    QCOMPARE(downloaded.readAll(), m_pedal.fileSystem().data(QStringLiteral("DELAY.ZD2")));

    QCOMPARE(runner()->deleteFileExperimental(QStringLiteral("fx01.zd2")), ok);
    QVERIFY(!m_pedal.fileSystem().names().contains(QStringLiteral("fx01.zd2")));

    QCOMPARE(runner()->closeMidiPortExperimental(), ok);
    QVERIFY(!runner()->isJobRunning());
    QCOMPARE(runner()->deleteFileExperimental(QStringLiteral("DELAY.ZD2")), closed);
}

void ConsoleTest::downloadStaysInTheChosenFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("missingFolder");
    QTest::addColumn<QString>("expectedStart");
    QTest::newRow("name leaving the folder")
        << "../DELAY.ZD2" << false << "The file name ../DELAY.ZD2 would leave";
    QTest::newRow("folder gone") << "DELAY.ZD2" << true << "Error writing local file";
}

void ConsoleTest::downloadStaysInTheChosenFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, missingFolder);
    QFETCH(QString, expectedStart);
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("chosen"));
    if (!missingFolder)
        QVERIFY(QDir().mkpath(folder));
    QCOMPARE(runner()->openMidiPortExperimental(), ok);
    const QString result = runner()->downloadFileExperimental(name, QUrl::fromLocalFile(folder).toString());
    QVERIFY2(result.startsWith(expectedStart), qPrintable(result));
    QVERIFY(!QFile::exists(parent.filePath(QStringLiteral("DELAY.ZD2"))));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/DELAY.ZD2")));
}

void ConsoleTest::downloadOntoAnExistingFile_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("not agreed") << false;
    QTest::newRow("agreed") << true;
}

void ConsoleTest::downloadOntoAnExistingFile()
{
    QFETCH(bool, replace);
    QTemporaryDir folder;
    const QString folderUrl = QUrl::fromLocalFile(folder.path()).toString();
    const QString local = folder.filePath(QStringLiteral("DELAY.ZD2"));
    const QByteArray own("the user's own file");
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(own);
    file.close();
    const QVariantMap target = runner()->downloadTargetExperimental(QStringLiteral("DELAY.ZD2"), folderUrl);
    QCOMPARE(target.value(QStringLiteral("path")).toString(), local);
    QCOMPARE(target.value(QStringLiteral("exists")).toBool(), true);

    QCOMPARE(runner()->openMidiPortExperimental(), ok);
    m_pedal.clearCommandLog();
    const QString result =
        runner()->downloadFileExperimental(QStringLiteral("DELAY.ZD2"), folderUrl, replace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    if (replace) {
        QCOMPARE(result, ok);
        QCOMPARE(file.readAll(), m_pedal.fileSystem().data(QStringLiteral("DELAY.ZD2")));
    } else {
        QCOMPARE(result, QStringLiteral("The file %1 already exists and was not replaced").arg(local));
        QCOMPARE(file.readAll(), own);
        // Refused before the pedal was asked for anything.
        QVERIFY(m_pedal.commandLog().isEmpty());
    }
}

void ConsoleTest::cutUploadIsClosedAndDeletedBeforeTheNextCall()
{
    QTemporaryDir source;
    const QString local = source.filePath(QStringLiteral("BIG.ZD2"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PedalFileSystem::pattern(100 * 512, 7));
    file.close();
    const QString url = QUrl::fromLocalFile(local).toString();
    QSignalSpy notes(runner(), &ThreadManager::consoleNoteSignal);
    QCOMPARE(runner()->openMidiPortExperimental(), ok);

    // The pedal falls silent after the start, the open and 65 blocks (a result request and a data packet
    // each), and stays silent through the upload's own clean-up.
    m_pedal.disconnectAfter(2 + 65 * 2);
    QVERIFY(runner()->uploadFileExperimental(url) != ok);
    QCOMPARE(m_pedal.fileSystem().openFile(), QStringLiteral("BIG.ZD2"));

    // Still silent at the next call: the console says it could not clean up and keeps it due.
    const QVariantMap silent = runner()->getFileListExperimental();
    QVERIFY(silent.value(QStringLiteral("result")).toString() != ok);
    QCOMPARE(notes.count(), 1);
    QVERIFY2(notes.takeFirst().at(0).toString().startsWith(QStringLiteral(
                 "Cut upload of BIG.ZD2 not cleaned up, tried again before the next request: ")),
             "the note says the clean-up failed");

    // The pedal answers again: before the next call the file is closed and the partial one deleted.
    m_pedal.disconnectAfter(-1);
    m_pedal.setDisconnected(false);
    const QVariantMap list = runner()->getFileListExperimental();
    QCOMPARE(list.value(QStringLiteral("result")).toString(), ok);
    QCOMPARE(notes.count(), 1);
    QCOMPARE(
        notes.takeFirst().at(0).toString(),
        QStringLiteral("Cut upload of BIG.ZD2 cleaned up: the file is closed on the device and no partial "
                       "file is left"));
    QVERIFY(!list.value(QStringLiteral("fileList")).toStringList().contains(QStringLiteral("BIG.ZD2")));
    QCOMPARE(m_pedal.fileSystem().openFile(), QString());
    QVERIFY(!m_pedal.fileSystem().contains(QStringLiteral("BIG.ZD2")));

    // The same upload now goes through, and nothing more is cleaned up.
    QCOMPARE(runner()->uploadFileExperimental(url), ok);
    QCOMPARE(m_pedal.fileSystem().data(QStringLiteral("BIG.ZD2")), PedalFileSystem::pattern(100 * 512, 7));
    QCOMPARE(runner()->deleteFileExperimental(QStringLiteral("BIG.ZD2")), ok);
    QCOMPARE(notes.count(), 0);
}

void ConsoleTest::cutUploadNeverDeletesAFileItDidNotOpen()
{
    QTemporaryDir source;
    const QString local = source.filePath(QStringLiteral("DELAY.ZD2"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PedalFileSystem::pattern(2000, 8));
    file.close();
    const QByteArray onPedal = m_pedal.fileSystem().data(QStringLiteral("DELAY.ZD2"));
    QSignalSpy notes(runner(), &ThreadManager::consoleNoteSignal);
    QCOMPARE(runner()->openMidiPortExperimental(), ok);

    // The open for writing and the close after it go unanswered: whether the pedal opened the file is
    // unknown, and the file of that name on the pedal is the user's own.
    m_pedal.clearCommandLog();
    m_pedal.fileSystem().silence(PedalFileSystem::Command::OpenWrite);
    m_pedal.fileSystem().silence(PedalFileSystem::Command::Close);
    QVERIFY(runner()->uploadFileExperimental(QUrl::fromLocalFile(local).toString()) != ok);

    // The next call closes, and deletes nothing.
    const QVariantMap list = runner()->getFileListExperimental();
    QCOMPARE(list.value(QStringLiteral("result")).toString(), ok);
    QCOMPARE(notes.count(), 1);
    QCOMPARE(m_pedal.countReceived({0xF0, 0x52, 0x00, m_pedal.id(), 0x60, 0x24}), 0);
    QCOMPARE(m_pedal.fileSystem().data(QStringLiteral("DELAY.ZD2")), onPedal);
    m_pedal.fileSystem().clearFaults();
}

QString ConsoleTest::localFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return QUrl::fromLocalFile(file.fileName()).toString();
}

QString ConsoleTest::cutUploadLeavingItsPartialFile(const QTemporaryDir &dir)
{
    m_pedal.fileSystem().silence(PedalFileSystem::Command::WriteData, 2);
    m_pedal.fileSystem().silence(PedalFileSystem::Command::Delete);
    return runner()->uploadFileExperimental(
        localFile(dir, QStringLiteral("CUT.ZD2"), PedalFileSystem::pattern(4 * 512, 9)));
}

DeviceDefs::MidiMessage ConsoleTest::deleteRequest(const QString &name) const
{
    DeviceDefs::MidiMessage request = {0xF0, 0x52, 0x00, m_pedal.id(), 0x60, 0x24};
    for (const char c : name.toLatin1())
        request.push_back(quint8(c));
    request.insert(request.end(), {0x00, 0xF7});
    return request;
}

void ConsoleTest::cutUploadsKeepTheirOwnCleanUp()
{
    PedalFileSystem &files = m_pedal.fileSystem();
    const QByteArray own = files.data(QStringLiteral("DELAY.ZD2"));
    QTemporaryDir source;
    QSignalSpy notes(runner(), &ThreadManager::consoleNoteSignal);
    QCOMPARE(runner()->openMidiPortExperimental(), ok);
    QCOMPARE(cutUploadLeavingItsPartialFile(source), timedOut);
    QVERIFY(files.contains(QStringLiteral("CUT.ZD2")));

    // Before the next upload the clean-up fails again. That upload names DELAY.ZD2, the user's own file
    // on the pedal: its write start is answered, its open and the close after it are not.
    files.silence(PedalFileSystem::Command::Delete);
    files.silence(PedalFileSystem::Command::OpenWrite);
    files.silence(PedalFileSystem::Command::Close);
    QCOMPARE(runner()->uploadFileExperimental(
                 localFile(source, QStringLiteral("DELAY.ZD2"), PedalFileSystem::pattern(2000, 8))),
             QStringLiteral("Writing file, setting file name: device response timed out"));
    QCOMPARE(notes.count(), 1);
    QVERIFY(notes.takeFirst().at(0).toString().startsWith(
        QStringLiteral("Cut upload of CUT.ZD2 not cleaned up, tried again before the next request: ")));

    // The pedal answers again: the next call closes the file and deletes the partial one, and only it.
    const QVariantMap list = runner()->getFileListExperimental();
    QCOMPARE(list.value(QStringLiteral("result")).toString(), ok);
    QCOMPARE(m_pedal.countReceived(deleteRequest(QStringLiteral("DELAY.ZD2"))), 0);
    QCOMPARE(files.data(QStringLiteral("DELAY.ZD2")), own);
    QVERIFY(!files.contains(QStringLiteral("CUT.ZD2")));
    QCOMPARE(files.openFile(), QString());
    QCOMPARE(notes.count(), 1);
    QCOMPARE(notes.takeFirst().at(0).toString(),
             QStringLiteral("Cut upload of CUT.ZD2, DELAY.ZD2 cleaned up: the file is closed on the device "
                            "and no partial file is left"));

    // Nothing more is due.
    QCOMPARE(runner()->getFileListExperimental().value(QStringLiteral("result")).toString(), ok);
    QCOMPARE(notes.count(), 0);
    files.clearFaults();
}

void ConsoleTest::aNewUploadUnderAPartialFilesNameIsKept()
{
    PedalFileSystem &files = m_pedal.fileSystem();
    QTemporaryDir source;
    QSignalSpy notes(runner(), &ThreadManager::consoleNoteSignal);
    QCOMPARE(runner()->openMidiPortExperimental(), ok);
    QCOMPARE(cutUploadLeavingItsPartialFile(source), timedOut);
    // The partial file goes all the same (the pedal did the delete but its answer was lost).
    const QVector<PedalFileSystem::File> before = files.files();
    files.clear();
    for (const PedalFileSystem::File &file : before) {
        if (file.name != QLatin1String("CUT.ZD2"))
            files.addFile(file.name, file.data);
    }

    // The clean-up before the next upload of the same name fails; the pedal then opens the name for
    // writing, so the file written under it is the new upload, whole, and no clean-up may delete it.
    files.silence(PedalFileSystem::Command::Delete);
    const QByteArray whole = PedalFileSystem::pattern(4 * 512, 10);
    QCOMPARE(runner()->uploadFileExperimental(localFile(source, QStringLiteral("CUT.ZD2"), whole)), ok);
    QCOMPARE(notes.count(), 1);
    QCOMPARE(runner()->getFileListExperimental().value(QStringLiteral("result")).toString(), ok);
    QCOMPARE(files.data(QStringLiteral("CUT.ZD2")), whole);
    QCOMPARE(notes.count(), 1);
    files.clearFaults();
}

void ConsoleTest::uploadReadsOnlyBoundedRegularFiles_data()
{
    // In the texts %1 stands for the local path.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    const QString notRegular = QStringLiteral("%1 is not a regular file");
    QTest::newRow("FIFO") << "fifo" << notRegular;
    QTest::newRow("link to /dev/zero") << "zero" << notRegular;
    QTest::newRow("link to a folder") << "folder" << notRegular;
    QTest::newRow("missing") << "missing"
                             << "Cannot open file: %1";
    // A read that fails is no empty file.
    if (SpecialFiles::hasFailingFile())
        QTest::newRow("read error") << "failing"
                                    << "Cannot open file: %1";
    // The G1 Four's file-system area is 766 pages of 4096 bytes.
    QTest::newRow("one byte past the file-system area")
        << "past"
        << "The file of 3137537 bytes is larger than the whole file system of G1 Four (3137536 bytes)";
    QTest::newRow("empty") << "empty" << ok;
    QTest::newRow("link to a file") << "link" << ok;
}

void ConsoleTest::uploadReadsOnlyBoundedRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    PedalFileSystem &files = m_pedal.fileSystem();
    QTemporaryDir source;
    const QString path = source.filePath(QStringLiteral("FX.ZD2"));
    const QByteArray content =
        kind == QLatin1String("link") ? PedalFileSystem::pattern(700, 11) : QByteArray();
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(QUrl(localFile(source, QStringLiteral("target"), content)).toLocalFile(), path));
    } else if (kind == QLatin1String("past") || kind == QLatin1String("empty")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(kind == QLatin1String("past") ? 3137537 : 0));
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(SpecialFiles::make(kind, path));
    }
    QCOMPARE(runner()->openMidiPortExperimental(), ok);
    QCOMPARE(cutUploadLeavingItsPartialFile(source), timedOut);

    m_pedal.clearCommandLog();
    QString result;
    {
        // A worker that opened the FIFO would wait there for ever: the guard ends such a wait.
        const SpecialFiles::FifoGuard guard(path);
        result = runner()->uploadFileExperimental(QUrl::fromLocalFile(path).toString());
        QCOMPARE(guard.readersMet(), 0);
    }
    if (expected == ok) {
        QCOMPARE(result, ok);
        QCOMPARE(files.data(QStringLiteral("FX.ZD2")), content);
        QVERIFY(files.contains(QStringLiteral("FX.ZD2")));
        // The due clean-up went first.
        QVERIFY(!files.contains(QStringLiteral("CUT.ZD2")));
    } else {
        QCOMPARE(result, expected.contains(QLatin1String("%1")) ? expected.arg(path) : expected);
        // Refused before anything reached the pedal, the due clean-up included.
        QVERIFY(m_pedal.commandLog().isEmpty());
        QVERIFY(files.contains(QStringLiteral("CUT.ZD2")));
    }
    files.clearFaults();
}

void ConsoleTest::timedOutRequestsKeepTheirPresetAndLoseTheirLateAnswer()
{
    QCOMPARE(runner()->openMidiPortExperimental(), ok);
    // The pedal falls silent: each request now waits out its reply wait, a fifth of it in real time.
    m_clock.setDivisor(5);
    m_pedal.setNoReply(true);
    runner()->setWatchdogIntervalOverride(100);

    const QVariantMap list = runner()->getFileListExperimental();
    QCOMPARE(list.value(QStringLiteral("result")).toString(), timeout);
    QCOMPARE(list.value(QStringLiteral("message")).toString(), QString());
    QCOMPARE(list.value(QStringLiteral("fileList")).toStringList(), QStringList());
    QCOMPARE(list.value(QStringLiteral("byteSizeList")).toStringList(), QStringList());
    QCOMPARE(list.value(QStringLiteral("pageSizeList")).toStringList(), QStringList());

    // A delete that times out too: its late answer (a failure) must not become the next delete's.
    QCOMPARE(runner()->deleteFileExperimental(QStringLiteral("NONE.ZD2")), timeout);
    m_pedal.setNoReply(false);
    runner()->setWatchdogIntervalOverride(5000);
    QCOMPARE(runner()->deleteFileExperimental(QStringLiteral("DELAY.ZD2")), ok);
    QVERIFY(!m_pedal.fileSystem().names().contains(QStringLiteral("DELAY.ZD2")));
    const QVariantMap info = runner()->getFileInfoExperimental(QStringLiteral("FLST_SEQ.ZT2"));
    QCOMPARE(info.value(QStringLiteral("result")).toString(), ok);
    QCOMPARE(info.value(QStringLiteral("byteSize")).toInt(), 8502);
}

void ConsoleTest::progressKeepsALongDownloadAlive()
{
    m_pedal.fileSystem().addFile(QStringLiteral("BIG.ZD2"), PedalFileSystem::pattern(5000, 3));
    QCOMPARE(runner()->openMidiPortExperimental(), ok);
    // Every reply takes a while: the download as a whole outlasts the watchdog many times over, each
    // block of it does not.
    m_clock.setDivisor(2);
    m_pedal.setReplyDelay(100);
    runner()->setWatchdogIntervalOverride(400);
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(runner()->downloadFileExperimental(QStringLiteral("BIG.ZD2"), folderUrl()), ok);
    QVERIFY2(elapsed.elapsed() > 800, qPrintable(QString::number(elapsed.elapsed())));
    QFile downloaded(m_dir.filePath(QStringLiteral("BIG.ZD2")));
    QVERIFY(downloaded.open(QIODevice::ReadOnly));
    QCOMPARE(downloaded.readAll(), m_pedal.fileSystem().data(QStringLiteral("BIG.ZD2")));
}

void ConsoleTest::openCoversASlowIdentityReply()
{
    // In real time: the pedal answers its identity late in the reply wait, so the open takes longer
    // than a console request's 2000 ms.
    m_clock.setDivisor(1);
    m_pedal.setReplyDelay(1750);
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(runner()->openMidiPortExperimental(), ok);
    QVERIFY2(elapsed.elapsed() > 2000, qPrintable(QString::number(elapsed.elapsed())));
}

QTEST_GUILESS_MAIN(ConsoleTest)
#include "tst_console.moc"
