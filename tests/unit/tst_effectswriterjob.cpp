#include "support/FlstSeqFile.h"
#include "support/PedalFileSystem.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/StallingClock.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "device/MidiPorts.h"
#include "jobs/ThreadManager.h"

#include <QResource>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace {
const QString ok = QStringLiteral("ok");
const QString notRead =
    QStringLiteral("The installed effects have not been read from the connected device. Read "
                   "the installed effects first, then write again");
} // namespace

// The write job as the user interface runs it, through the job runner, against a simulated G1 Four: the
// list read from the pedal, marks changed, written, read again.
class EffectsWriterJobTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writeNeedsAReadingOfThePedal();
    void readChangeWriteRead();
    void failedWriteNeedsANewReading();
    void timeout_data();
    void timeout();
    void clearAll();

private:
    // Runs the write with a watchdog of one second; the worker is held for longer than that at the first
    // sleep after the top progress text that starts with `stallAt` (at once when it is empty).
    QString writeHeldAt(const QString &stallAt);
    // The last writeHeldAt held the worker past the watchdog's interval.
    bool m_held = false;
    ThreadManager *runner() const { return ThreadManager::instance(); }
    EffectModel *model() const { return EffectManager::instance()->effectModel(); }
    void check(int row, bool checked)
    {
        model()->setData(model()->index(row), checked, EffectModel::CheckedRole);
    }
    QSet<int> checkedRows() const;
    // The pedal's list as the tests' own reader sees it: every effect file name in it.
    QStringList pedalListNames() const;

    StallingClock m_clock;
    SimulatedMidiSystem m_system{&m_clock};
    SimulatedPedal m_pedal{DeviceManager::G1_Four};
    // Rows of catalogue effects available for the model, without a .ZIR.
    QVector<int> m_rows;
};

void EffectsWriterJobTest::initTestCase()
{
    QVERIFY(
        QResource::registerResource(QStringLiteral(KELVARA_INSTALL_DIR "/Resources/data/effects_zd2.dat")));
    AppGlobalVariables *app = AppGlobalVariables::instance();
    app->setCurrentDeviceIndex(DeviceManager::G1_Four);
    app->setIsNormalMode(true);
    m_system.plug(&m_pedal);
    m_pedal.fileSystem().addFile(
        QStringLiteral("FLST_SEQ.ZT2"),
        FlstSeqFile::compose({FlstSeqFile::service(QStringLiteral("BYPASS.ZD2"))}, 8502));
    m_pedal.fileSystem().addFile(QStringLiteral("BYPASS.ZD2"), PedalFileSystem::pattern(300, 1));
    runner()->setPedalAccess(PedalAccess{[this] { return m_system.createPorts(); }, &m_clock});
    QVERIFY(model());
    for (int row = 0; row < model()->rowCount() && m_rows.size() < 5; ++row) {
        const Effect *effect = model()->effect(row);
        const EffectFile *file = model()->currentEffectFile(row);
        if (effect->available() && effect->isFromResource() && file && !file->needZir())
            m_rows.append(row);
    }
    QCOMPARE(m_rows.size(), 5);
}

QSet<int> EffectsWriterJobTest::checkedRows() const
{
    QSet<int> rows;
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (model()->effect(row)->checked())
            rows.insert(row);
    }
    return rows;
}

QStringList EffectsWriterJobTest::pedalListNames() const
{
    const FlstSeqFile::Parsed parsed =
        FlstSeqFile::parse(m_pedal.fileSystem().data(QStringLiteral("FLST_SEQ.ZT2")));
    QStringList names;
    for (const FlstSeqFile::Section &section : parsed.sections.mid(1)) {
        for (const FlstSeqFile::Record &record : section.records)
            names.append(record.name);
    }
    names.sort();
    return parsed.error.isEmpty() ? names : QStringList{parsed.error};
}

void EffectsWriterJobTest::writeNeedsAReadingOfThePedal()
{
    check(m_rows[0], true);
    m_pedal.clearCommandLog();
    QCOMPARE(runner()->writeEffects(), notRead);
    QVERIFY(m_pedal.commandLog().isEmpty());
    QVERIFY(!runner()->isJobRunning());
}

void EffectsWriterJobTest::readChangeWriteRead()
{
    QCOMPARE(runner()->readInstalledEffects(), ok);
    QVERIFY(runner()->installedEffectsReadFromConnectedPedal());
    QCOMPARE(checkedRows(), QSet<int>());
    for (const int row : {m_rows[0], m_rows[1], m_rows[2]})
        check(row, true);
    QSignalSpy progress(runner(), &ThreadManager::writeDoubleProgressSignal);
    QCOMPARE(runner()->writeEffects(), ok);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toString(), QStringLiteral("Writing completed"));

    const auto names = [this](std::initializer_list<int> rows) {
        QStringList list;
        for (const int row : rows)
            list.append(model()->currentEffectFile(row)->inDeviceFileName());
        list.sort();
        return list;
    };
    QCOMPARE(pedalListNames(), names({m_rows[0], m_rows[1], m_rows[2]}));
    // Change the list: one effect out, one in; the marks the write left are the pedal's.
    check(m_rows[0], false);
    check(m_rows[3], true);
    QCOMPARE(runner()->writeEffects(), ok);
    QCOMPARE(pedalListNames(), names({m_rows[1], m_rows[2], m_rows[3]}));
    for (const QString &name : names({m_rows[1], m_rows[2], m_rows[3]}))
        QVERIFY2(m_pedal.fileSystem().contains(name), qPrintable(name));
    QVERIFY(!m_pedal.fileSystem().contains(model()->currentEffectFile(m_rows[0])->inDeviceFileName()));

    // Read again: the list the user composed.
    QCOMPARE(runner()->readInstalledEffects(), ok);
    QCOMPARE(checkedRows(), (QSet<int>{m_rows[1], m_rows[2], m_rows[3]}));
    for (const int row : {m_rows[1], m_rows[2], m_rows[3]})
        QCOMPARE(model()->effect(row)->action(), EffectManager::NoneAction);
    QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
}

void EffectsWriterJobTest::failedWriteNeedsANewReading()
{
    QCOMPARE(runner()->readInstalledEffects(), ok);
    check(m_rows[4], true);
    // The list file is written, the upload is refused.
    m_pedal.fileSystem().refuse(PedalFileSystem::Command::OpenWrite, 2);
    const QString result = runner()->writeEffects();
    const QString name = model()->currentEffectFile(m_rows[4])->inDeviceFileName();
    QVERIFY2(result.contains(QStringLiteral("Files missing on the device: ") + name), qPrintable(result));
    QVERIFY(AppGlobalVariables::instance()->fsIntegrityCheckRequired());
    QVERIFY(!runner()->installedEffectsReadFromConnectedPedal());
    QCOMPARE(runner()->writeEffects(), notRead);

    // A new reading shows the pedal as it is, and the write then goes through.
    QCOMPARE(runner()->readInstalledEffects(), ok);
    QVERIFY(!checkedRows().contains(m_rows[4]));
    check(m_rows[4], true);
    QCOMPARE(runner()->writeEffects(), ok);
    QVERIFY(pedalListNames().contains(name));
}

QString EffectsWriterJobTest::writeHeldAt(const QString &stallAt)
{
    const int intervalMs = 1000;
    runner()->setWatchdogIntervalOverride(intervalMs);
    std::atomic<bool> armed{false};
    if (stallAt.isEmpty()) {
        armed = true;
        m_clock.stallNextSleep();
    }
    connect(
        runner(), &ThreadManager::writeDoubleProgressSignal, this,
        [&](const QString &top) {
            if (!armed && top.startsWith(stallAt)) {
                armed = true;
                m_clock.stallNextSleep();
            }
        },
        Qt::DirectConnection);
    m_held = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        if (m_clock.isStalled() && m_clock.stalledForMs() > intervalMs + 500) {
            m_held = true;
            poll.stop();
            m_clock.release();
        }
    });
    poll.start();
    const QString result = runner()->writeEffects();
    disconnect(runner(), &ThreadManager::writeDoubleProgressSignal, this, nullptr);
    runner()->setWatchdogIntervalOverride(0);
    return result;
}

void EffectsWriterJobTest::timeout_data()
{
    QTest::addColumn<QString>("stallAt");
    QTest::addColumn<bool>("written");
    // Before the first change the worker stops at its next stop point and the pedal stays as it was; once
    // the pedal changes, stopping would leave it half written, so the write goes on to its end, and the
    // runner reports the worker's own result.
    QTest::newRow("while connecting") << QString() << false;
    QTest::newRow("while deleting") << QStringLiteral("Deleting file") << true;
}

void EffectsWriterJobTest::timeout()
{
    QFETCH(QString, stallAt);
    QFETCH(bool, written);
    // The pedal holds rows 1 and 2 and not row 0; then row 1 goes out and row 0 comes in.
    QCOMPARE(runner()->readInstalledEffects(), ok);
    check(m_rows[0], false);
    check(m_rows[1], true);
    check(m_rows[2], true);
    QCOMPARE(runner()->writeEffects(), ok);
    QSet<int> composed = checkedRows();
    check(m_rows[1], false);
    check(m_rows[0], true);
    composed.remove(m_rows[1]);
    composed.insert(m_rows[0]);
    const QVector<PedalFileSystem::File> files = m_pedal.fileSystem().files();
    m_pedal.clearCommandLog();

    QCOMPARE(writeHeldAt(stallAt), written ? ok : QStringLiteral("Timeout expired"));
    QVERIFY(m_held);
    QVERIFY(!runner()->isJobRunning());
    QVERIFY(!m_pedal.isPcMode());
    if (!written) {
        QCOMPARE(m_pedal.fileSystem().files(), files);
        QCOMPARE(m_pedal.countReceived({0xF0, 0x52, 0x00, m_pedal.id(), 0x60, 0x24}), 0);
        return;
    }
    // The rows show what the worker did, and a new reading agrees.
    QCOMPARE(checkedRows(), composed);
    QCOMPARE(runner()->readInstalledEffects(), ok);
    QCOMPARE(checkedRows(), composed);
}

void EffectsWriterJobTest::clearAll()
{
    QCOMPARE(runner()->readInstalledEffects(), ok);
    QVERIFY(!checkedRows().isEmpty());
    QCOMPARE(runner()->clearAllEffectsGen2(), ok);
    QCOMPARE(pedalListNames(), QStringList());
    QStringList files = m_pedal.fileSystem().names();
    files.sort();
    QCOMPARE(files, (QStringList{"BYPASS.ZD2", "FLST_SEQ.ZT2"}));
    QVERIFY(!runner()->installedEffectsReadFromConnectedPedal());
    QCOMPARE(runner()->readInstalledEffects(), ok);
    QCOMPARE(checkedRows(), QSet<int>());
}

QTEST_GUILESS_MAIN(EffectsWriterJobTest)
#include "tst_effectswriterjob.moc"
