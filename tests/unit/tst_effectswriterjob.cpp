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
#include "jobs/EffectListFile.h"
#include "jobs/ThreadManager.h"

#include <QFile>
#include <QResource>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>

namespace {
const QString ok = QStringLiteral("ok");
const QString notRead =
    QStringLiteral("The installed effects have not been read from the connected device. Read "
                   "the installed effects first, then write again");
const QString flstName = QStringLiteral("FLST_SEQ.ZT2");

// How the pedal was left: by a write that failed (the fault injected on the way), or by hand.
enum class Damage
{
    ListMissing,           // the new list and the restore of the old one refused
    ListCutByUnplug,       // the cable pulled while the new list is written
    ListCutByRefusals,     // a block of the new list refused, then its clean-up and the restore
    ListCutInSection,      // cut at a record boundary inside a type section
    ListOfAnotherModel,    // a whole list whose service section names BLANK.ZD2 on a G1 Four
    EffectCutByUnplug,     // the cable pulled while an effect file is uploaded, after the list named it
    EffectOfSmallerVariant // the smaller variant on the pedal, the full one chosen now
};

enum class Job
{
    Read,
    DeleteAll,
    Write // a reading, then a write of what it found
};
} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Job)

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
    void quitWaitsForTheWrite();
    void damagedPedal_data();
    void damagedPedal();

private:
    // Runs the write with a watchdog of one second; the worker is held for longer than that at the first
    // sleep after the top progress text that starts with `stallAt` (at once when it is empty). With
    // `whileHeld`, that runs once the worker is held and the worker goes on at once, with the job's own
    // watchdog.
    QString writeHeldAt(const QString &stallAt, const std::function<void()> &whileHeld = {});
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

    // For the pedals left by failures: the pedal holds a and b (b as its smaller variant), read just now.
    void startWithAAndB();
    void compose(const QSet<int> &rows);
    void damage(Damage damage);
    QString run(Job job);
    // The pedal holds exactly the composed rows: in its list and as whole files.
    void verifyPedalHolds(const QSet<int> &rows) const;
    const EffectFile *file(int row) const { return model()->currentEffectFile(row); }

    StallingClock m_clock;
    SimulatedMidiSystem m_system{&m_clock};
    SimulatedPedal m_pedal{DeviceManager::G1_Four};
    // Rows of catalogue effects available for the model, without a .ZIR.
    QVector<int> m_rows;
    // Of those, larger than three blocks: one with a smaller variant (b) and two without (a, c).
    int m_a = -1;
    int m_b = -1;
    int m_c = -1;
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
    for (int row = 0; row < model()->rowCount(); ++row) {
        const Effect *effect = model()->effect(row);
        const EffectFile *candidate = file(row);
        if (!effect->available() || !effect->isFromResource() || !candidate || candidate->needZir())
            continue;
        if (m_rows.size() < 5)
            m_rows.append(row);
        // A cut of two blocks must leave the file short of either size.
        const ShrinkedFile small = candidate->sourceFile(true);
        const bool large = small.byteSize > 3 * 512;
        if (m_b < 0 && large && candidate->hasShrinkedFile() && small.byteSize != candidate->byteSize())
            m_b = row;
        else if (m_a < 0 && large && !candidate->hasShrinkedFile())
            m_a = row;
        else if (m_c < 0 && large && !candidate->hasShrinkedFile())
            m_c = row;
    }
    QCOMPARE(m_rows.size(), 5);
    QVERIFY(m_a >= 0 && m_b >= 0 && m_c >= 0);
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

QString EffectsWriterJobTest::writeHeldAt(const QString &stallAt, const std::function<void()> &whileHeld)
{
    const int intervalMs = 1000;
    if (!whileHeld)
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
        if (m_clock.isStalled() && (whileHeld || m_clock.stalledForMs() > intervalMs + 500)) {
            m_held = true;
            poll.stop();
            if (whileHeld)
                whileHeld();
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

// A quit without the user (a signal from the terminal) waits for a write under way, even one that has not
// changed the pedal yet: it runs to its end and then the runner reports the jobs ended.
void EffectsWriterJobTest::quitWaitsForTheWrite()
{
    QCOMPARE(runner()->readInstalledEffects(), ok);
    for (const int row : {m_rows[0], m_rows[1], m_rows[2]})
        check(row, false);
    check(m_rows[3], true);
    const QSet<int> composed = checkedRows();
    QSignalSpy ended(runner(), &ThreadManager::jobsEndedForQuit);

    QCOMPARE(writeHeldAt(QString(), [this] { runner()->endJobsForQuit(); }), ok);
    QVERIFY(m_held);
    QCOMPARE(ended.count(), 0);
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!m_pedal.isPcMode());
    QCOMPARE(runner()->readInstalledEffects(), ok);
    QCOMPARE(checkedRows(), composed);
}

void EffectsWriterJobTest::startWithAAndB()
{
    // Every case starts from a pedal that holds a and b (b as its smaller variant), read just now.
    PedalFileSystem &fs = m_pedal.fileSystem();
    fs.clearFaults();
    fs.cutWrite(QString(), -1);
    fs.clear();
    fs.addFile(flstName, FlstSeqFile::compose({FlstSeqFile::service(QStringLiteral("BYPASS.ZD2"))}, 8502));
    fs.addFile(QStringLiteral("BYPASS.ZD2"), PedalFileSystem::pattern(300, 1));
    m_pedal.setDisconnected(false);
    AppGlobalVariables::instance()->setWriteShrinkedEffects(true);
    QCOMPARE(runner()->readInstalledEffects(), ok);
    compose({m_a, m_b});
    QCOMPARE(runner()->writeEffects(), ok);
    QCOMPARE(runner()->readInstalledEffects(), ok);
    QCOMPARE(checkedRows(), (QSet<int>{m_a, m_b}));
}

void EffectsWriterJobTest::compose(const QSet<int> &rows)
{
    for (const int row : {m_a, m_b, m_c})
        model()->setData(model()->index(row), rows.contains(row), EffectModel::CheckedRole);
}

void EffectsWriterJobTest::damage(Damage damage)
{
    PedalFileSystem &fs = m_pedal.fileSystem();
    const QString advice = QStringLiteral("\n\n") + EffectListFile::repairAdvice();
    QString result;
    switch (damage) {
    case Damage::ListMissing:
        compose({m_a, m_b, m_c});
        fs.refuse(PedalFileSystem::Command::OpenWrite, 1);
        fs.refuse(PedalFileSystem::Command::OpenWrite, 2);
        result = runner()->writeEffects();
        // The report after the failure finds the list gone and names the repair.
        QVERIFY2(result.endsWith(advice), qPrintable(result));
        QVERIFY(!fs.contains(flstName));
        break;
    case Damage::ListCutByUnplug:
        compose({m_a, m_b, m_c});
        fs.cutWrite(flstName, 3 * 512);
        QVERIFY(runner()->writeEffects() != ok);
        QVERIFY(m_pedal.isDisconnected());
        m_pedal.setDisconnected(false);
        QCOMPARE(fs.data(flstName).size(), 3 * 512);
        break;
    case Damage::ListCutByRefusals:
        compose({m_a, m_b, m_c});
        // The third block is refused; the pedal keeps the two before it, refuses their clean-up (the
        // second deletion, after that of the old list), and the old list cannot go back over them.
        fs.refuse(PedalFileSystem::Command::WriteData, 3);
        fs.refuse(PedalFileSystem::Command::Delete, 2);
        result = runner()->writeEffects();
        QVERIFY2(result.endsWith(advice), qPrintable(result));
        QCOMPARE(fs.data(flstName).size(), 2 * 512);
        break;
    case Damage::ListCutInSection:
        // The service section, the first type section's start and its first record.
        fs.addFile(flstName, fs.data(flstName).left(78 + 2 * 26));
        break;
    case Damage::ListOfAnotherModel: {
        QByteArray list = fs.data(flstName);
        list.replace(26, 12, QByteArray("BLANK.ZD2").leftJustified(12, '\0'));
        fs.addFile(flstName, list);
        break;
    }
    case Damage::EffectCutByUnplug:
        compose({m_a, m_b, m_c});
        fs.cutWrite(file(m_c)->inDeviceFileName(), 2 * 512);
        QVERIFY(runner()->writeEffects() != ok);
        m_pedal.setDisconnected(false);
        QCOMPARE(fs.data(file(m_c)->inDeviceFileName()).size(), 2 * 512);
        break;
    case Damage::EffectOfSmallerVariant:
        AppGlobalVariables::instance()->setWriteShrinkedEffects(false);
        QCOMPARE(fs.data(file(m_b)->inDeviceFileName()).size(), file(m_b)->sourceFile(true).byteSize);
        break;
    }
}

QString EffectsWriterJobTest::run(Job job)
{
    switch (job) {
    case Job::Read:
        return runner()->readInstalledEffects();
    case Job::DeleteAll:
        return runner()->clearAllEffectsGen2();
    case Job::Write: {
        const QString read = runner()->readInstalledEffects();
        if (read != ok) {
            // No write without a reading: the reading's message is what the user has.
            if (runner()->writeEffects() != notRead)
                return QStringLiteral("write not refused");
            return read;
        }
        return runner()->writeEffects();
    }
    }
    return QString();
}

void EffectsWriterJobTest::verifyPedalHolds(const QSet<int> &rows) const
{
    const FlstSeqFile::Parsed list = FlstSeqFile::parse(m_pedal.fileSystem().data(flstName));
    QCOMPARE(list.error, QString());
    QCOMPARE(list.size, 8502);
    QCOMPARE(list.sections.value(0), FlstSeqFile::service(QStringLiteral("BYPASS.ZD2")));
    QStringList listed;
    for (const FlstSeqFile::Section &section : list.sections.mid(1)) {
        for (const FlstSeqFile::Record &record : section.records)
            listed.append(record.name);
    }
    QStringList expected;
    for (const int row : rows)
        expected.append(file(row)->inDeviceFileName());
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
    QStringList effectFiles;
    for (const QString &name : m_pedal.fileSystem().names()) {
        if (name.endsWith(QLatin1String(".ZD2")) && name != QLatin1String("BYPASS.ZD2"))
            effectFiles.append(name);
    }
    effectFiles.sort();
    QCOMPARE(effectFiles, expected);
    for (const int row : rows) {
        // Whole: one of the catalogue's two variants, beyond the header bytes the writer adapts.
        const QByteArray held = m_pedal.fileSystem().data(file(row)->inDeviceFileName());
        const bool small = held.size() == file(row)->sourceFile(true).byteSize;
        QFile source(QStringLiteral(":/") + file(row)->sourceFile(small).fileName);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(held.size(), int(source.size()));
        QCOMPARE(held.mid(100), source.readAll().mid(100));
    }
}

// A G1 Four left by a failed write in each state that a failure can leave, taken on by each job the user
// can start: every job ends in a working pedal, in a message that names the repair, or (a list of
// another model) in the refusal to touch the list. After the repair, a reading and a write give the
// pedal the list and the files as composed.
void EffectsWriterJobTest::damagedPedal_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Job>("job");
    // The job's result; a message that names the repair ends with the repair's line.
    QTest::addColumn<QString>("expected");

    const QString repair = QStringLiteral("\n") + EffectListFile::repairAdvice();
    const QString notFound = QStringLiteral("File FLST_SEQ.ZT2 not found") + repair;
    const QString badSize = QStringLiteral("Invalid FLST_SEQ.ZT2 size") + repair;
    const QString badStructure = QStringLiteral("Invalid FLST_SEQ.ZT2 section structure") + repair;
    const QString badService = QStringLiteral("Invalid FLST_SEQ.ZT2 service section");
    const struct
    {
        const char *name;
        Damage damage;
        QString read;
        QString deleteAll;
        QString write;
    } states[] = {
        {"list missing", Damage::ListMissing, notFound, ok, notFound},
        {"list cut by an unplugged cable", Damage::ListCutByUnplug, badSize, ok, badSize},
        {"list cut by refusals", Damage::ListCutByRefusals, badSize, ok, badSize},
        {"list cut inside a section", Damage::ListCutInSection, badStructure, ok, badStructure},
        {"list of another model", Damage::ListOfAnotherModel, ok, badService, ok},
        {"effect file cut short", Damage::EffectCutByUnplug, ok, ok, ok},
        {"effect file of the smaller variant", Damage::EffectOfSmallerVariant, ok, ok, ok},
    };
    for (const auto &state : states) {
        QTest::addRow("%s, read", state.name) << state.damage << Job::Read << state.read;
        QTest::addRow("%s, delete all", state.name) << state.damage << Job::DeleteAll << state.deleteAll;
        QTest::addRow("%s, write", state.name) << state.damage << Job::Write << state.write;
    }
}

void EffectsWriterJobTest::damagedPedal()
{
    QFETCH(Damage, damage);
    QFETCH(Job, job);
    QFETCH(QString, expected);
    startWithAAndB();
    if (QTest::currentTestFailed())
        return;
    this->damage(damage);
    if (QTest::currentTestFailed())
        return;
    const QVector<PedalFileSystem::File> before = m_pedal.fileSystem().files();

    QCOMPARE(run(job), expected);
    AppGlobalVariables *app = AppGlobalVariables::instance();
    if (job == Job::DeleteAll && damage == Damage::ListOfAnotherModel) {
        // A list that may belong to another model is never replaced.
        QCOMPARE(m_pedal.fileSystem().files(), before);
        return;
    }
    if (job == Job::DeleteAll && expected == ok) {
        QCOMPARE(m_pedal.fileSystem().data(flstName),
                 FlstSeqFile::compose({FlstSeqFile::service(QStringLiteral("BYPASS.ZD2"))}, 8502));
        QStringList left = m_pedal.fileSystem().names();
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral("BYPASS.ZD2"), flstName}));
    }
    if (job == Job::Read && damage == Damage::EffectCutByUnplug) {
        // The cut file stays matched, is named as a problem and is written again by the next write.
        QVERIFY(checkedRows().contains(m_c));
        QCOMPARE(model()->effect(m_c)->action(), EffectManager::UpdateAction);
        QCOMPARE(model()->effect(m_a)->action(), EffectManager::NoneAction);
        QVERIFY(app->fsIntegrityCheckRequired());
    }
    if (job == Job::Read && damage == Damage::EffectOfSmallerVariant) {
        QCOMPARE(checkedRows(), (QSet<int>{m_a, m_b}));
        QCOMPARE(model()->effect(m_b)->action(), EffectManager::NoneAction);
        QVERIFY(!app->fsIntegrityCheckRequired());
    }
    if (job == Job::Write && expected == ok) {
        // What the failed write left is mended: the pedal holds what the reading found, cut files whole.
        QSet<int> found = checkedRows();
        verifyPedalHolds(found);
    }

    // The way out the message names, then a reading and a write of a new composition.
    if (expected.endsWith(EffectListFile::repairAdvice()))
        QCOMPARE(runner()->clearAllEffectsGen2(), ok);
    QCOMPARE(runner()->readInstalledEffects(), ok);
    compose({m_a, m_c});
    QCOMPARE(runner()->writeEffects(), ok);
    verifyPedalHolds({m_a, m_c});
    QCOMPARE(runner()->readInstalledEffects(), ok);
    QCOMPARE(checkedRows(), (QSet<int>{m_a, m_c}));
    for (const int row : {m_a, m_c})
        QCOMPARE(model()->effect(row)->action(), EffectManager::NoneAction);
    QVERIFY(!app->fsIntegrityCheckRequired());
}

QTEST_GUILESS_MAIN(EffectsWriterJobTest)
#include "tst_effectswriterjob.moc"
