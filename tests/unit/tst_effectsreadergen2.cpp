// Reading the installed effects of a second-generation pedal: its file list, FLST_SEQ.ZT2, the headers of
// its effect files, the file-system check and the pages left for effects, against the sample catalogue.
#include "support/EffectCatalogue.h"
#include "support/LogTail.h"
#include "support/PedalInstallation.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "device/Midi.h"
#include "jobs/EffectListFile.h"
#include "jobs/EffectsReader.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Effects = QVector<PedalInstallation::Effect>;
using Command = PedalFileSystem::Command;

namespace {
constexpr int pageBytes = PedalFileSystem::pageBytes;
// These two texts are compared with the complete result string, not searched for in it. A row
// whose list counts as cut short therefore has to append the repair advice, and a row without that
// advice also checks that none was given.
const QString sizeText = QStringLiteral("Invalid FLST_SEQ.ZT2 size");
const QString structureText = QStringLiteral("Invalid FLST_SEQ.ZT2 section structure");

// A started page counts as a whole one, so sizes are rounded up per file before they are added.
// The 8502 bytes of the list file come to 3 pages in the budgets below.
int pages(qint64 bytes)
{
    return PedalFileSystem::pagesOf(bytes);
}

// The model belongs to EffectManager and is shared by all benches, so marks set by one test are
// still there when the next begins. Tests either count the marks first or rely on a successful
// reading to reset them.
EffectModel *list()
{
    return EffectManager::instance()->effectModel(2);
}

// Writes the value over four existing bytes, lowest byte first, without changing the length of the
// array. Writing 0x0FEED000 at 96 puts 00 D0 EE 0F into bytes 96 to 99.
void putUint32(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// A second-generation pedal holding some effects of the sample catalogue, read by a reader of its own.
struct Gen2Bench
{
    // The order of the members matters. The system is given the address of the clock, and the
    // reader uses both through its port access, so they are declared before it and outlive it when
    // the bench is destroyed in reverse order.
    VirtualClock clock;
    SimulatedMidiSystem system{&clock};
    SimulatedPedal pedal;
    std::unique_ptr<EffectsReader> reader;
    Effects effects;

    // The model is chosen before the effects are taken, because fromList() draws them from the
    // list for that device. The port factory captures `this`, so a bench has to stay where it was
    // constructed. The 500 pages set here are the total that the budget in
    // readsAndMarksInstalledEffects() starts from; pageBudget() replaces them.
    explicit Gen2Bench(DeviceManager::DeviceNumber device = DeviceManager::G1_Four, int count = 3)
        : pedal(device)
    {
        setCurrentModel(device, true);
        effects = PedalInstallation::fromList(list(), device, count);
        pedal.fileSystem().setCapacity(500 * pageBytes);
        system.plug(&pedal);
        PedalAccess access;
        access.createPorts = [this] { return system.createPorts(); };
        access.clock = &clock;
        reader = std::make_unique<EffectsReader>(access);
    }
    // Puts the files of `effects` on the pedal, so a test changes `effects` before this call.
    // Without an argument the tests expect a list file of flstSize bytes that names these effects;
    // a test that needs another list passes its bytes.
    void install(const QByteArray &flst = QByteArray())
    {
        PedalInstallation::install(pedal.fileSystem(), effects, flst);
    }
    // Opens the device and runs one reading. A failed opening returns a text of its own, so a
    // comparison with an expected result shows it. The command log is cleared after the opening,
    // which leaves received() with the commands of the latest reading alone. A bench can read more
    // than once, as fileLeftOpenByAProgramThatDied() does.
    QString read()
    {
        if (reader->midi()->openDevice() != Midi::resultOk)
            return QStringLiteral("not opened");
        pedal.clearCommandLog();
        return reader->readInstalledEffectsGen2(reader->midi());
    }
    static QVariant role(int row, int role) { return list()->data(list()->index(row, 0), role); }
    bool marked(int row) const { return role(row, EffectModel::CheckedRole).toBool(); }
    // The rows of `effects` that are marked, by their position in `effects`.
    QList<int> markedEffects() const
    {
        QList<int> positions;
        for (int i = 0; i < effects.size(); ++i) {
            if (marked(effects.at(i).row))
                positions.append(i);
        }
        return positions;
    }
    // Looks at the whole list and not just at the rows of `effects`, so it also finds a mark on a
    // row that the pedal does not hold, which markedEffects() cannot show.
    int markedRowCount() const
    {
        int count = 0;
        for (int row = 0; row < list()->rowCount(); ++row)
            count += marked(row) ? 1 : 0;
        return count;
    }
    // Counts the list records set aside for the writer because their effect could not be matched.
    // Each value of the container is a run of records joined together, so its size is divided by
    // the record size: 52 bytes are 2 records of 26.
    static int preservedRecords()
    {
        int count = 0;
        for (const QByteArray &records : *EffectManager::instance()->flstUnknownEffects())
            count += records.size() / Midi::flstRecordSize;
        return count;
    }
    // Counts the received messages that begin with the common header, this pedal's id and the
    // given bytes. The tail can be as short as the command byte, as whatever follows it is not
    // compared.
    int received(const Midi::Message &tail) const
    {
        Midi::Message prefix{0xF0, 0x52, 0x00, pedal.id(), 0x60};
        prefix.insert(prefix.end(), tail.begin(), tail.end());
        return pedal.countReceived(prefix);
    }
};

// The ways in which matching() departs from a sound installation, one per data row. The values
// travel through an int column and are cast back there, so a new one needs both a row and a case
// in the switch.
enum Mutation
{
    IndexMismatch,
    DuplicateName,
    CaseOnlyDifferentNames,
    MissingFile,
    InvalidHeader,
    EmptyHeaderName,
    UnknownEffect,
    TwoEntriesOneRow,
};
} // namespace

// Qt Test runs the private slots in the order of declaration: initTestCase() once, then each test
// with the rows of its _data slot, with init() before every row. The tests work on real singletons
// (the effect list, DeviceManager, AppGlobalVariables), so each builds a Gen2Bench, changes the
// simulated pedal, reads, and then compares the shared list, the integrity flag and the log.
class TestEffectsReaderGen2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void readsAndMarksInstalledEffects();
    void effectListFile_data();
    void effectListFile();
    void matching_data();
    void matching();
    void pageBudget_data();
    void pageBudget();
    void problemLines_data();
    void problemLines();
    void cutEffectFile_data();
    void cutEffectFile();
    void faultyRepliesNeverGiveAWrongList_data();
    void faultyRepliesNeverGiveAWrongList();
    void fileLeftOpenByAProgramThatDied();

private:
    // One tail serves all tests. Its lines are taken in init() and again wherever a test needs to
    // tell one reading from the next, so that a line of an earlier reading cannot satisfy a later
    // check.
    std::unique_ptr<LogTail> m_log;
};

void TestEffectsReaderGen2::initTestCase()
{
    // Qt derives the places of settings and application data from these two names, so they are set
    // before the log tail and the first model are created.
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    m_log = std::make_unique<LogTail>();
    setCurrentModel(DeviceManager::G1_Four, true);
    QVERIFY(list());
    // An empty or nearly empty catalogue would leave the tests with too few effects to install and
    // no spare row for the stale marks, so the run stops here instead.
    QVERIFY(list()->rowCount() > 100);
}

void TestEffectsReaderGen2::init()
{
    // A reading with problems raises this flag, and it is global. Without the reset a row
    // expecting `false` would fail because of the row before it. The two check settings below are
    // fixed as well, since the expected update actions must not depend on stored settings.
    AppGlobalVariables::instance()->setFsIntegrityCheckRequired(false);
    AppGlobalVariables::instance()->setCheckForNewerVersionOfEffects(true);
    AppGlobalVariables::instance()->setCheckForSmallerSizeEffects(true);
    m_log->take();
}

void TestEffectsReaderGen2::readsAndMarksInstalledEffects()
{
    Gen2Bench bench(DeviceManager::G1_Four, 4);
    QCOMPARE(bench.effects.size(), 4);
    bench.install();
    // A row marked before the reading that the pedal does not hold loses its marks.
    int stale = 0;
    // Finds the first row that is neither marked already nor about to be installed. If rows 0 to 3
    // held the four effects and nothing else was marked, this would stop at 4. A row taken by an
    // installed effect would rightly keep its marks and prove nothing.
    while (bench.marked(stale) ||
           std::any_of(bench.effects.cbegin(), bench.effects.cend(),
                       [&](const PedalInstallation::Effect &e) { return e.row == stale; }))
        ++stale;
    // Giving the row a version in the device stands for the result of an earlier reading. The
    // reading below has to clear it, which the checks on `stale` after the loop confirm.
    list()->setData(list()->index(stale, 0), QStringLiteral("1.00"), EffectModel::VersionInDeviceRole);
    QSignalSpy progress(bench.reader->midi(), &Midi::readInstalledEffectsProgress);

    QCOMPARE(bench.read(), Midi::resultOk);

    QCOMPARE(bench.markedEffects(), QList<int>({0, 1, 2, 3}));
    QCOMPARE(bench.markedRowCount(), 4);
    for (const PedalInstallation::Effect &effect : qAsConst(bench.effects)) {
        QCOMPARE(Gen2Bench::role(effect.row, EffectModel::FileNameInDeviceRole).toString(), effect.fileName);
        QCOMPARE(Gen2Bench::role(effect.row, EffectModel::VersionInDeviceRole).toString(), effect.version);
        QCOMPARE(Gen2Bench::role(effect.row, EffectModel::IndexInDeviceRole).toLongLong(),
                 qlonglong(effect.index));
        QCOMPARE(list()->groupInDevice(effect.row), int(effect.group));
        // The effect file and its impulse response are rounded up to pages separately. One byte
        // more than a page and one single byte make 2 + 1 = 3 pages, though together they would
        // fit into 2.
        QCOMPARE(Gen2Bench::role(effect.row, EffectModel::PageSizeInDeviceRole).toInt(),
                 pages(effect.data.size()) + (effect.zir.isEmpty() ? 0 : pages(effect.zir.size())));
        // The installed files are those of the catalogue, with equal versions and sizes, so a
        // correct reading leaves nothing to do for them.
        QCOMPARE(Gen2Bench::role(effect.row, EffectModel::ActionRole).toInt(),
                 int(EffectManager::NoneAction));
    }
    QCOMPARE(Gen2Bench::role(stale, EffectModel::VersionInDeviceRole).toString(), QString());
    QCOMPARE(Gen2Bench::role(stale, EffectModel::ActionRole).toInt(), int(EffectManager::NoneAction));
    QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());

    // The whole list file (8502 bytes: 17 blocks) and one 512-byte block of each effect file.
    QCOMPARE(bench.received({0x22}), (PedalInstallation::flstSize + 511) / 512 + 4);
    // The reading switches the pedal to PC mode, and it has to be back in normal operation once
    // the reading returns.
    QVERIFY(!bench.pedal.isPcMode());

    // Other files: FLST_SEQ.ZT2, BYPASS.ZD2 and IR.ZIC.
    const int otherPages = pages(PedalInstallation::flstSize) + pages(600) + pages(900);
    // The pages of the present list file come out and those of the rebuilt one go in, both 3 here,
    // so 500 - (5 - 3 + 3) leaves 495 pages.
    QCOMPARE(DeviceManager::instance()->currentFsPageSizeOnline(), quint32(500 - (otherPages - 3 + 3)));
    QCOMPARE(list()->otherFilesInFsCountOnline(), 3u);

    QCOMPARE(progress.first().at(0).toString(), QStringLiteral("Reading the file list"));
    QCOMPARE(progress.first().at(1).toFloat(), 0.01f);
    QCOMPARE(progress.last().at(0).toString(), QStringLiteral("Import of installed effects completed"));
    QCOMPARE(progress.last().at(1).toFloat(), 100.0f);
    const QStringList log = m_log->take();
    // The seven files are the four effect files and the three others, so none of these effects
    // brings a companion file. `contains` compares whole lines, which makes every number in the
    // summary count.
    QVERIFY(
        log.contains(QStringLiteral("Reading installed effects generation 2 summary: files: 7; effect files "
                                    "found in model: 4; other files: 3; FS integrity check required: no")));
}

void TestEffectsReaderGen2::effectListFile_data()
{
    QTest::addColumn<QByteArray>("flst");
    QTest::addColumn<bool>("installEffects");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<bool>("integrity");
    QTest::addColumn<bool>("listReset");

    // The rows are built before any bench of this test exists, so the model is chosen here. The
    // device and the count of 3 have to match the defaults of Gen2Bench, otherwise the records
    // would name other effects than the ones the bench installs.
    setCurrentModel(DeviceManager::G1_Four, true);
    const Effects effects = PedalInstallation::fromList(list(), DeviceManager::G1_Four, 3);
    const QVector<QByteArray> whole = PedalInstallation::records(effects);
    const QByteArray start = PedalInstallation::sectionStart(0);
    const QByteArray end = PedalInstallation::sectionEnd(0);
    const QByteArray bypass =
        PedalInstallation::record(QStringLiteral("BYPASS.ZD2"), QStringLiteral("1.00"), 1, 0);
    const PedalInstallation::Effect &first = effects.first();
    const QByteArray installed = PedalInstallation::record(first.fileName, first.version, 1, first.index);
    // Differs from `installed` in the third argument alone: 2 instead of 1. A record with that
    // value must not be taken for an installed effect.
    const QByteArray notInstalled = PedalInstallation::record(first.fileName, first.version, 2, first.index);

    // A list cut short by a write that the pedal's unplugging stopped: the failure names the repair. A
    // short list of another model does not.
    const QString repair = QStringLiteral("\n") + EffectListFile::repairAdvice();
    const QByteArray wholeList = PedalInstallation::flst(whole);
    QByteArray otherModel = wholeList;
    // Bytes 26 to 37 hold the name of the second record. The nine characters of the new name are
    // padded to 12, so the length stays the same and no later record moves.
    otherModel.replace(26, 12, QByteArray("BLANK.ZD2").leftJustified(12, '\0'));
    QTest::newRow("empty") << QByteArray("") << true << sizeText + repair
                           << "Invalid FLST_SEQ.ZT2 size: 0; record size: 26" << true << false;
    // 1024 bytes are 39 records of 26 and 10 bytes more, so the size check already refuses the
    // list and its sections are not judged.
    QTest::newRow("cut after two blocks")
        << wholeList.left(2 * 512) << true << sizeText + repair
        << "Invalid FLST_SEQ.ZT2 size: 1024; record size: 26" << true << false;
    // 130 bytes are exactly five records, so the size check passes. The cut shows only in the
    // structure: the first section is closed, the second is still open at the end.
    QTest::newRow("cut after a record of a type section")
        << wholeList.left(5 * 26) << true << structureText + repair
        << "Invalid FLST_SEQ.ZT2 section structure: 2 sections; unclosed section: yes" << true << false;
    QTest::newRow("cut list of another model")
        << otherModel.left(2 * 512) << true << sizeText << "Invalid FLST_SEQ.ZT2 size: 1024; record size: 26"
        << true << false;
    // 8503 is 327 * 26 + 1. The list is refused for its size, but it is longer than a whole one
    // and not cut short, so no repair advice is expected.
    QTest::newRow("one byte more than whole records")
        << PedalInstallation::flst(whole, PedalInstallation::flstSize + 1) << true << sizeText
        << "Invalid FLST_SEQ.ZT2 size: 8503; record size: 26" << true << false;
    QTest::newRow("327 whole records") << PedalInstallation::flst(whole) << true << Midi::resultOk
                                       << "FLST_SEQ.ZT2 records: 327; trailing bytes: 0" << false << true;
    // There are as many starts as ends here, so counting them would not reveal the fault. The
    // reader has to notice that a section is still open when record 1 starts another.
    QTest::newRow("nested section") << PedalInstallation::flst({start, start, end, end}) << true
                                    << structureText << "Nested FLST_SEQ.ZT2 section at record 1" << true
                                    << false;
    QTest::newRow("section end first") << PedalInstallation::flst({end, start, end}) << true << structureText
                                       << "Unexpected FLST_SEQ.ZT2 section end at record 0" << true << false;
    // With no section at all the file fails its structure check and the effect list is left alone.
    // Compare the last row, where the same record follows a closed section.
    QTest::newRow("no section") << PedalInstallation::flst({installed}) << true << structureText
                                << "Invalid FLST_SEQ.ZT2 section structure: 0 sections; unclosed section: no"
                                << true << false;
    QTest::newRow("unclosed section")
        << PedalInstallation::flst({start, bypass}) << true << structureText
        << "Invalid FLST_SEQ.ZT2 section structure: 1 sections; unclosed section: yes" << true << false;
    // The record of BYPASS.ZD2 has the installed flag 1, yet the reading reports no entries: the
    // records of the service section are not effects of the user. An installation with no effects
    // is a valid result.
    QTest::newRow("service section only")
        << PedalInstallation::flst({start, bypass, end}) << false << Midi::resultOk
        << "Reading installed effect headers completed: entries: 0; matched effects: 0; unmatched headers: 0"
        << false << true;
    QTest::newRow("installed flag other than 1")
        << PedalInstallation::flst({start, bypass, end, start, notInstalled, end}) << false << Midi::resultOk
        << "Parsing FLST_SEQ.ZT2 completed:" << false << true;
    // One complete section is enough to pass the structure check, so the list has been reset by
    // the time the stray record is found. The reading then fails with no row marked, which is why
    // both flags are true.
    QTest::newRow("installed record outside a section")
        << PedalInstallation::flst({start, bypass, end, installed}) << true << structureText
        << "Installed ZD2 outside FLST type section: " + first.fileName << true << true;
}

void TestEffectsReaderGen2::effectListFile()
{
    QFETCH(QByteArray, flst);
    QFETCH(bool, installEffects);
    QFETCH(QString, result);
    QFETCH(QString, logLine);
    QFETCH(bool, integrity);
    QFETCH(bool, listReset);
    Gen2Bench bench;
    // The rows whose list names no installed effect also leave the effect files off the pedal;
    // otherwise the file-system check would report them as absent from the list.
    if (!installEffects)
        bench.effects.clear();
    bench.install(flst);
    // An earlier reading's mark on a row the file does not name.
    const int earlier = list()->rowCount() - 1;
    list()->setData(list()->index(earlier, 0), QStringLiteral("0.99"), EffectModel::VersionInDeviceRole);
    // Taken after the mark on the earlier row has been set, so it includes that mark and those
    // left by other tests. A refused list must leave exactly this number.
    const int markedBefore = bench.markedRowCount();

    QCOMPARE(bench.read(), result);
    QCOMPARE(AppGlobalVariables::instance()->fsIntegrityCheckRequired(), integrity);
    QVERIFY2(m_log->take().contains(logLine), qPrintable(logLine));
    // The mark of the earlier reading tells on which side of the reset a failure happened. Further
    // down, a reset list must end with no marks at all if the reading failed or no effects were
    // installed; of the rows with a reset, only "327 whole records" is outside that check.
    QCOMPARE(Gen2Bench::role(earlier, EffectModel::VersionInDeviceRole).toString(),
             listReset ? QString() : QStringLiteral("0.99"));
    // Nothing of the list changes before the file has passed its checks.
    if (!listReset)
        QCOMPARE(bench.markedRowCount(), markedBefore);
    else if (result != Midi::resultOk || !installEffects)
        QCOMPARE(bench.markedRowCount(), 0);
    // Failures have to leave PC mode too, so this holds for every row.
    QVERIFY(!bench.pedal.isPcMode());
}

void TestEffectsReaderGen2::matching_data()
{
    // `marked` lists positions among the three original effects, and `preserved` counts the
    // records kept for the writer. A problem with one effect must cost that effect alone, so
    // positions 1 and 2 are expected in every row. `logStart` is only a prefix, because names
    // follow it.
    QTest::addColumn<int>("mutation");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<int>("preserved");
    QTest::addColumn<QString>("logStart");

    QTest::newRow("index in the header differs")
        << int(IndexMismatch) << QList<int>{1, 2} << 1 << "Effect index mismatch in ";
    QTest::newRow("one name twice") << int(DuplicateName) << QList<int>{1, 2} << 2
                                    << "Duplicate installed ZD2 in FLST_SEQ.ZT2: ";
    QTest::newRow("names differing in case only")
        << int(CaseOnlyDifferentNames) << QList<int>{1, 2} << 2
        << "Ambiguous installed effect name or index in FLST_SEQ.ZT2: ";
    QTest::newRow("file missing") << int(MissingFile) << QList<int>{1, 2} << 1
                                  << "WARNING: Installed ZD2 missing from file system: ";
    QTest::newRow("not a ZD2 header")
        << int(InvalidHeader) << QList<int>{1, 2} << 1 << "Invalid installed ZD2 header: ";
    QTest::newRow("empty name in the header")
        << int(EmptyHeaderName) << QList<int>{1, 2} << 1 << "Empty effect name in installed ZD2 header: ";
    // The three known effects stay marked here, as the fault is an additional file with a name and
    // index that the catalogue does not have. Its one record is kept, so a rewritten list can
    // still name it.
    QTest::newRow("effect the list lacks")
        << int(UnknownEffect) << QList<int>{0, 1, 2} << 1 << "Installed ZD2 effect not found in model: ";
    QTest::newRow("two entries for one row") << int(TwoEntriesOneRow) << QList<int>{1, 2} << 2
                                             << "Multiple installed ZD2 files resolve to one model effect: ";
}

void TestEffectsReaderGen2::matching()
{
    QFETCH(int, mutation);
    QFETCH(QList<int>, marked);
    QFETCH(int, preserved);
    QFETCH(QString, logStart);
    Gen2Bench bench;
    // This reference points into the vector, and an append may move the elements. The cases below
    // therefore finish with `first` before they append, and work on copies of it.
    PedalInstallation::Effect &first = bench.effects[0];
    // The records are built before the mutations. A later change to the data of an effect reaches
    // its file but not the list, which is how the two come to disagree.
    QVector<QByteArray> records = PedalInstallation::records(bench.effects);
    // Records go into the section of the first effect's group, right after its record.
    const int at =
        records.indexOf(PedalInstallation::record(first.fileName, first.version, 1, first.index)) + 1;
    int twoIndexRow = -1;
    switch (Mutation(mutation)) {
    case IndexMismatch:
        // The header now gives an index one higher than the record in the list. The record is
        // unchanged, so the reader can see the mismatch only by comparing the two.
        putUint32(first.data, 96, first.index + 1);
        break;
    case DuplicateName:
        // The same record twice in a row: neither is used, so the effect stays unmarked and both
        // records count as preserved.
        records.insert(at, records.at(at - 1));
        break;
    case CaseOnlyDifferentNames: {
        PedalInstallation::Effect copy = first;
        copy.fileName = first.fileName.toLower();
        // The copy has an index of its own and a header that agrees with its record, so the case
        // of the file name is the only thing in conflict. Both entries are refused, since the
        // reader does not guess which one is meant.
        copy.index = 0x0FEEDB00;
        copy.data = PedalInstallation::header(copy.name, copy.index, copy.version, 2000);
        records.insert(at, PedalInstallation::record(copy.fileName, copy.version, 1, copy.index));
        bench.effects.append(copy);
        break;
    }
    // Nothing to change yet: the file has to be installed first and is taken away after install()
    // below.
    case MissingFile:
        break;
    case InvalidHeader:
        // Five bytes replace five, so the fields at 96 and 100 keep their places and only the
        // start of the header is wrong.
        first.data.replace(0, 5, QByteArrayLiteral("ZDLFy"));
        break;
    case EmptyHeaderName:
        // Clears the 11 bytes of the effect name that start at 100. The index at 96 stays valid,
        // but an effect without a name must not be matched.
        first.data.replace(100, 11, QByteArray(11, '\0'));
        break;
    case UnknownEffect: {
        PedalInstallation::Effect stranger = first;
        stranger.fileName = QStringLiteral("NOWHERE.ZD2");
        stranger.name = QStringLiteral("Nowhere");
        stranger.index = 0x0ABCDEF0;
        stranger.row = -1;
        // Header and record of the stranger agree in index and version, so nothing but its absence
        // from the catalogue is reported.
        stranger.data = PedalInstallation::header(stranger.name, stranger.index, stranger.version, 3000);
        records.insert(at, PedalInstallation::record(stranger.fileName, stranger.version, 1, stranger.index));
        bench.effects.append(stranger);
        break;
    }
    case TwoEntriesOneRow: {
        // The first effect gains a second file known under another index: two installed files then
        // resolve to its row.
        static EffectCatalogue extra;
        const quint32 otherIndex = 0x0FEED000;
        list()->effect(first.row)->addEffectFile(
            extra.file(first.name, otherIndex, first.version, 1, {DeviceManager::G1_Four}, 200));
        PedalInstallation::Effect twin = first;
        twin.fileName = QStringLiteral("TWIN.ZD2");
        twin.index = otherIndex;
        twin.row = -1;
        // The twin's header has the index of the file just added, so it matches the same row as
        // the first effect does. Each file would be acceptable on its own; together they leave no
        // telling which one the row stands for.
        twin.data = PedalInstallation::header(twin.name, twin.index, twin.version, 1000);
        records.insert(at, PedalInstallation::record(twin.fileName, twin.version, 1, twin.index));
        twoIndexRow = first.row;
        bench.effects.append(twin);
        break;
    }
    }
    // Appending may have moved the effects: the first one is read again.
    const QString firstName = bench.effects.first().fileName;
    bench.install(PedalInstallation::flst(records));
    if (mutation == MissingFile) {
        QVERIFY(bench.pedal.fileSystem().contains(firstName));
        // Drop the file from the pedal: rebuild the file system without it.
        const QVector<PedalFileSystem::File> files = bench.pedal.fileSystem().files();
        bench.pedal.fileSystem().clear();
        for (const PedalFileSystem::File &file : files) {
            if (file.name != firstName)
                bench.pedal.fileSystem().addFile(file.name, file.data);
        }
    }

    QCOMPARE(bench.read(), Midi::resultOk);
    QList<int> markedFirst;
    // Effects appended by a case sit at position 3 and are left out. The copy that differs in case
    // even shares its row with the first effect and would otherwise be counted a second time.
    for (const int position : bench.markedEffects()) {
        if (position < 3)
            markedFirst.append(position);
    }
    QCOMPARE(markedFirst, marked);
    QCOMPARE(Gen2Bench::preservedRecords(), preserved);
    QVERIFY(AppGlobalVariables::instance()->fsIntegrityCheckRequired());
    const QStringList log = m_log->take();
    QVERIFY2(
        std::any_of(log.cbegin(), log.cend(), [&](const QString &line) { return line.startsWith(logStart); }),
        qPrintable(logStart));
    // Whichever of the two files was matched first, nothing of it may remain: group and index are
    // back at -1 and the version is empty, as for a row that is not installed.
    if (mutation == TwoEntriesOneRow) {
        QVERIFY(!bench.marked(twoIndexRow));
        QCOMPARE(list()->groupInDevice(twoIndexRow), -1);
        QCOMPARE(Gen2Bench::role(twoIndexRow, EffectModel::IndexInDeviceRole).toLongLong(), qlonglong(-1));
        QCOMPARE(Gen2Bench::role(twoIndexRow, EffectModel::VersionInDeviceRole).toString(), QString());
    }
}

void TestEffectsReaderGen2::pageBudget_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("reportedPages");
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<quint32>("forEffects");
    QTest::addColumn<uint>("otherFiles");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<bool>("integrity");

    const QString noLine = QStringLiteral("FLST_SEQ.ZT2 pages: device 3; after write 3");
    // The budget is the reported pages less the other files, with the present list file replaced
    // by the one to be written. On MS Plus the rebuilt list takes 4 pages instead of 3, so 100
    // pages leave 96 rather than 97. The list file itself counts as one of the other files.
    QTest::newRow("only the list file")
        << int(DeviceManager::G1_Four) << 100 << 0 << quint32(100 - 3) << 1u << noLine << false;
    QTest::newRow("only the list file, MS Plus")
        << int(DeviceManager::MS_50G_Plus) << 100 << 0 << quint32(100 - (3 - 3 + 3 + 1)) << 1u
        << "FLST_SEQ.ZT2 pages: device 3; after write 4" << false;
    QTest::newRow("another file") << int(DeviceManager::G1_Four) << 100 << 2 * pageBytes
                                  << quint32(100 - (3 + 2 - 3 + 3)) << 2u << noLine << false;
    // Three pages of files cannot lie in two reported pages, so the report contradicts the file
    // list. The budget becomes 0 instead of wrapping round in the unsigned type, and a check of
    // the file system is asked for.
    QTest::newRow("other files exceed the reported size")
        << int(DeviceManager::G1_Four) << 2 << 0 << quint32(0) << 1u
        << "Other files exceed reported FS usage: 3 pages; reported: 2" << true;
    // The present 3 pages fit exactly, but the rebuilt list needs 4. The budget is 0 here as well;
    // nothing on the pedal is inconsistent, though, so the integrity flag stays down.
    QTest::newRow("no room for the rebuilt list")
        << int(DeviceManager::MS_50G_Plus) << 3 << 0 << quint32(0) << 1u
        << "Generated FLST_SEQ.ZT2 exceeds available FS pages" << false;
}

void TestEffectsReaderGen2::pageBudget()
{
    QFETCH(int, device);
    QFETCH(int, reportedPages);
    QFETCH(int, extraBytes);
    QFETCH(quint32, forEffects);
    QFETCH(uint, otherFiles);
    QFETCH(QString, logLine);
    QFETCH(bool, integrity);
    Gen2Bench bench(DeviceManager::DeviceNumber(device), 0);
    const QByteArray start = PedalInstallation::sectionStart(0);
    const QByteArray end = PedalInstallation::sectionEnd(0);
    // The list file is added directly and not through install(), which would bring BYPASS.ZD2 and
    // IR.ZIC along and change the page and file counts.
    bench.pedal.fileSystem().addFile(QStringLiteral("FLST_SEQ.ZT2"), PedalInstallation::flst({start, end}));
    if (extraBytes)
        bench.pedal.fileSystem().addFile(QStringLiteral("PATCHES.ZT2"), PedalFileSystem::pattern(extraBytes));
    bench.pedal.fileSystem().setCapacity(quint32(reportedPages * pageBytes));
    // A value that no row expects. DeviceManager is shared, so a number left by an earlier reading
    // could otherwise pass for the result of this one.
    DeviceManager::instance()->setCurrentFsPageSizeOnline(12345);

    QCOMPARE(bench.read(), Midi::resultOk);
    QCOMPARE(DeviceManager::instance()->currentFsPageSizeOnline(), forEffects);
    QCOMPARE(list()->otherFilesInFsCountOnline(), otherFiles);
    QVERIFY2(m_log->take().contains(logLine), qPrintable(logLine));
    QCOMPARE(AppGlobalVariables::instance()->fsIntegrityCheckRequired(), integrity);
}

void TestEffectsReaderGen2::problemLines_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("extraFile");
    QTest::addColumn<bool>("ownZic");
    QTest::addColumn<int>("zirBytes");
    // The exact lines in the order the check writes them; %1 stands for the effect's file name
    // without its extension.
    QTest::addColumn<QStringList>("lines");
    // A name the effect list holds in the effect's section while the pedal has no such file.
    QTest::addColumn<QString>("listedOnly");

    QTest::newRow("service files on a model without icons")
        << int(DeviceManager::G1_Four) << "BPM_MDL.ZIC" << false << 0 << QStringList() << QString();
    // One file gives three lines, because the checks are separate: the model has no use for icons,
    // this file is not expected, and it is not associated with an effect.
    QTest::newRow("an effect's icon on a model without icons")
        << int(DeviceManager::G1_Four) << "" << true << 0
        << QStringList{"ZIC file found on device without ZIC support: %1.ZIC",
                       "Unexpected ZIC file found: %1.ZIC", "Companion file with unknown association: %1.ZIC"}
        << QString();
    QTest::newRow("MS Plus effect without its icon")
        << int(DeviceManager::MS_50G_Plus) << "" << false << 0
        << QStringList{"Required ZIC file not found: %1.ZIC"} << QString();
    QTest::newRow("impulse response")
        << int(DeviceManager::G1_Four) << "" << false << 3 * pageBytes << QStringList() << QString();
    QTest::newRow("ZD2 the list does not name")
        << int(DeviceManager::G1_Four) << "STRAY.ZD2" << false << 0
        << QStringList{"ZD2 file in file system is absent from installed FLST entries: STRAY.ZD2"}
        << QString();
    QTest::newRow("companion of no effect")
        << int(DeviceManager::G1_Four) << "ORPHAN.ZIR" << false << 0
        << QStringList{"Companion file with unknown association: ORPHAN.ZIR"} << QString();
    // An upload that never arrived: the list names the effect, the pedal cannot play it.
    QTest::newRow("listed effect without its file")
        << int(DeviceManager::G1_Four) << "" << false << 0
        << QStringList{"Installed ZD2 missing from file system: NEVER.ZD2"} << "NEVER.ZD2";
}

void TestEffectsReaderGen2::problemLines()
{
    QFETCH(int, device);
    QFETCH(QString, extraFile);
    QFETCH(bool, ownZic);
    QFETCH(int, zirBytes);
    QFETCH(QStringList, lines);
    QFETCH(QString, listedOnly);
    Gen2Bench bench(DeviceManager::DeviceNumber(device), 1);
    PedalInstallation::Effect &effect = bench.effects[0];
    if (ownZic)
        effect.zic = PedalFileSystem::pattern(2 * pageBytes);
    effect.zir = zirBytes ? PedalFileSystem::pattern(zirBytes) : QByteArray();
    QVector<QByteArray> records = PedalInstallation::records(bench.effects);
    if (!listedOnly.isEmpty()) {
        const QByteArray own = PedalInstallation::record(effect.fileName, effect.version, 1, effect.index);
        // The additional record goes right behind the effect's own, inside the same section.
        // Outside a section it would make the reading fail instead of producing a problem line.
        records.insert(records.indexOf(own) + 1,
                       PedalInstallation::record(listedOnly, effect.version, 1, 0x0ABC0001));
    }
    bench.install(PedalInstallation::flst(records));
    if (!extraFile.isEmpty())
        bench.pedal.fileSystem().addFile(extraFile, PedalFileSystem::pattern(100));
    const QString base = effect.fileName.section(QLatin1Char('.'), 0, 0);

    QCOMPARE(bench.read(), Midi::resultOk);
    QVERIFY(bench.marked(effect.row));
    // An impulse response adds its pages to the effect, while the effect's own icon on a model
    // without icons does not, although that row installs one of two pages.
    QCOMPARE(Gen2Bench::role(effect.row, EffectModel::PageSizeInDeviceRole).toInt(),
             pages(effect.data.size()) + (zirBytes ? pages(zirBytes) : 0));
    QCOMPARE(list()->companionFilesInDevice(effect.row).contains(base + QStringLiteral(".ZIR")),
             zirBytes > 0);
    const QStringList log = m_log->take();
    const int check = log.indexOf(QStringLiteral("File System Check:"));
    QVERIFY(check >= 0);
    QStringList expected;
    for (const QString &line : qAsConst(lines))
        expected.append(line.arg(base));
    // Compares the lines right after the heading, in order and without gaps. For rows with no
    // expected lines the comparison is empty, and the integrity flag below is what tells that the
    // check found nothing.
    QCOMPARE(log.mid(check + 1, expected.size()), expected);
    QCOMPARE(AppGlobalVariables::instance()->fsIntegrityCheckRequired(), !expected.isEmpty());
}

// A file of the release that the catalogue holds (its version and index) but of neither of its sizes was
// cut short by a write: the effect stays installed, is named as a problem and is written again whole.
// Files of another release are judged by their version alone.
void TestEffectsReaderGen2::cutEffectFile_data()
{
    QTest::addColumn<int>("sizeChange");
    QTest::addColumn<bool>("older");
    QTest::addColumn<bool>("cut");
    QTest::newRow("whole") << 0 << false << false;
    QTest::newRow("one byte short") << -1 << false << true;
    QTest::newRow("one byte over") << 1 << false << true;
    QTest::newRow("half") << -1000 << false << true;
    QTest::newRow("older release, one byte short") << -1 << true << false;
}

void TestEffectsReaderGen2::cutEffectFile()
{
    QFETCH(int, sizeChange);
    QFETCH(bool, older);
    QFETCH(bool, cut);
    Gen2Bench bench(DeviceManager::G1_Four, 2);
    PedalInstallation::Effect &effect = bench.effects[0];
    // The largest cut takes 1000 bytes, so more than 1000 remain. The first 512-byte block, from
    // which the header is read, is whole in every row, and only the size can give the cut away.
    QVERIFY(effect.data.size() > 2000);
    if (older)
        QVERIFY(PedalInstallation::makeOlder(effect));
    // A negative change drops bytes from the end, a positive one appends filler, and 0 appends
    // nothing: 2500 bytes with -1 become 2499.
    effect.data = sizeChange < 0 ? effect.data.left(effect.data.size() + sizeChange)
                                 : effect.data + QByteArray(sizeChange, 'x');
    bench.install();

    QCOMPARE(bench.read(), Midi::resultOk);
    QVERIFY(bench.marked(effect.row));
    const QString line =
        QStringLiteral("Effect file cut short: %1; bytes: %2").arg(effect.fileName).arg(effect.data.size());
    QCOMPARE(m_log->take().contains(line), cut);
    // The flag follows the cut alone. An older release of an unfamiliar size is an ordinary update
    // and no reason to check the file system.
    QCOMPARE(AppGlobalVariables::instance()->fsIntegrityCheckRequired(), cut);
    // An older release is an update by its version; a cut file stays one through every recount, as when
    // its row is unchecked and checked again.
    const QModelIndex index = list()->index(effect.row, 0);
    list()->setData(index, false, EffectModel::CheckedRole);
    list()->setData(index, true, EffectModel::CheckedRole);
    list()->recountAll();
    QCOMPARE(Gen2Bench::role(effect.row, EffectModel::ActionRole).toInt(),
             int(cut || older ? EffectManager::UpdateAction : EffectManager::NoneAction));
    // The neighbour is intact and up to date, so it shows that the update is tied to the one file
    // and not to the whole reading.
    const int other = bench.effects[1].row;
    QCOMPARE(Gen2Bench::role(other, EffectModel::ActionRole).toInt(), int(EffectManager::NoneAction));
}

// A program that died while reading or writing left the pedal holding a file open, so the pedal refuses
// the next open until a close frees it.
void TestEffectsReaderGen2::fileLeftOpenByAProgramThatDied()
{
    {
        // Killed after reading the list file to its end: reading on from that handle gave an empty list.
        Gen2Bench bench(DeviceManager::G1_Four, 2);
        bench.install();
        // The open handle stands at the end of the list file. To find both effects the reader has
        // to close it, open the file anew and read from the beginning.
        bench.pedal.fileSystem().leaveOpenForRead(QStringLiteral("FLST_SEQ.ZT2"),
                                                  PedalInstallation::flstSize);
        QCOMPARE(bench.read(), Midi::resultOk);
        QCOMPARE(bench.markedEffects(), QList<int>({0, 1}));
        QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
    }

    // Killed while writing an effect file: the close keeps its partial file, which the next reading names
    // as cut short.
    Gen2Bench cut(DeviceManager::G1_Four, 2);
    const PedalInstallation::Effect &effect = cut.effects.at(0);
    // Only the second effect's file is installed, but the list names both. The first effect thus
    // has no data on the pedal except what the interrupted write left behind.
    PedalInstallation::install(cut.pedal.fileSystem(), cut.effects.mid(1),
                               PedalInstallation::flst(PedalInstallation::records(cut.effects)));
    const QByteArray partial = effect.data.left(1000);
    cut.pedal.fileSystem().leaveOpenForWrite(effect.fileName, partial);
    QCOMPARE(cut.read(), Midi::resultOk);
    // The close during the first reading has to store the partial file as it was, neither dropping
    // nor extending it. Its 1000 bytes are enough for the header block, so the next reading can
    // still identify the effect.
    QCOMPARE(cut.pedal.fileSystem().data(effect.fileName), partial);
    // Discards the lines of the first reading, so the message looked for below must come from the
    // second.
    m_log->take();
    QCOMPARE(cut.read(), Midi::resultOk);
    QVERIFY(m_log->take().contains(
        QStringLiteral("Effect file cut short: %1; bytes: %2").arg(effect.fileName).arg(partial.size())));
    QVERIFY(cut.marked(effect.row));
    QCOMPARE(Gen2Bench::role(effect.row, EffectModel::ActionRole).toInt(), int(EffectManager::UpdateAction));
}

void TestEffectsReaderGen2::faultyRepliesNeverGiveAWrongList_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("outcome");

    // Faults: 0 lost, 1 garbled, 2 wrong checksums, 3 cable pulled, 4 every reply late, 5 every reply
    // sent twice, 6 active sensing before every reply, 7 one reply late in the header reads.
    // Outcomes: 0 fails, 1 "ok" with the unreadable effect kept for the writer, 2 "ok" with the whole
    // list, 3 either of the first two.
    const int flstBlocks = (PedalInstallation::flstSize + 511) / 512;
    QTest::newRow("file list cut") << int(Command::FindNext) << 2 << 0 << 0;
    QTest::newRow("list file block lost") << int(Command::ReadBlock) << 3 << 0 << 0;
    QTest::newRow("list file block garbled") << int(Command::ReadBlock) << 5 << 1 << 0;
    QTest::newRow("header block lost") << int(Command::ReadBlock) << flstBlocks + 2 << 0 << 1;
    QTest::newRow("header block garbled") << int(Command::ReadBlock) << flstBlocks + 1 << 1 << 1;
    // The faults from here on do not aim at a command, so the column holds 0 and is not used. The
    // occurrence counts only for the late reply.
    QTest::newRow("wrong checksums") << 0 << 0 << 2 << 0;
    QTest::newRow("cable pulled while reading headers") << 0 << 0 << 3 << 0;
    QTest::newRow("every reply late") << 0 << 0 << 4 << 0;
    QTest::newRow("every reply sent twice") << 0 << 0 << 5 << 2;
    QTest::newRow("active sensing before every reply") << 0 << 0 << 6 << 2;
    QTest::newRow("one reply late while reading headers") << 0 << 70 << 7 << 3;
}

void TestEffectsReaderGen2::faultyRepliesNeverGiveAWrongList()
{
    QFETCH(int, command);
    QFETCH(int, occurrence);
    QFETCH(int, fault);
    QFETCH(int, outcome);
    Gen2Bench bench;
    bench.install();
    PedalFileSystem &fs = bench.pedal.fileSystem();
    // The device is opened here and not through read(), because the fault must be set up between
    // the opening and the reading. Set any earlier, it could hit the opening instead.
    QVERIFY(bench.reader->midi()->openDevice() == Midi::resultOk);
    bench.pedal.clearCommandLog();
    switch (fault) {
    case 0:
        fs.silence(Command(command), occurrence);
        break;
    case 1:
        fs.answer(Command(command), {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x12, 0x34, 0xF7}, occurrence);
        break;
    case 2:
        bench.pedal.setWrongChecksum(true);
        break;
    case 3:
        // Past the list file, into the header reads.
        bench.pedal.disconnectAfter(70);
        break;
    case 4:
        bench.pedal.setReplyDelay(3000);
        break;
    case 5:
        bench.pedal.setReplyFault(SimulatedPedal::ReplyFault::Repeated);
        break;
    case 6:
        bench.pedal.setReplyFault(SimulatedPedal::ReplyFault::ActiveSensingRun);
        break;
    case 7:
        bench.pedal.setReplyFault(SimulatedPedal::ReplyFault::Late, occurrence, 1);
        break;
    }
    // Reduced to success or failure, as the error text depends on where the fault strikes. Outcome
    // 3 allows both and leaves the judgement to the checks on the list.
    const bool ok = bench.reader->readInstalledEffectsGen2(bench.reader->midi()) == Midi::resultOk;
    if (outcome != 3)
        QCOMPARE(ok, outcome != 0);

    // Whatever the outcome, no row is marked that the pedal does not hold, and an installed effect that is
    // not marked is kept for the writer with the file system flagged.
    QSet<int> installedRows;
    for (const PedalInstallation::Effect &effect : qAsConst(bench.effects))
        installedRows.insert(effect.row);
    for (int row = 0; row < list()->rowCount(); ++row) {
        if (bench.marked(row))
            QVERIFY2(installedRows.contains(row), qPrintable(QString::number(row)));
    }
    if (ok) {
        // Every installed effect has to be accounted for: with one unreadable header out of three,
        // two effects are marked and one record is preserved. An effect that was neither would be
        // lost at the next write of the list.
        QCOMPARE(Gen2Bench::preservedRecords(), bench.effects.size() - bench.markedEffects().size());
        // The flag has to be up exactly when an effect is missing from the marks, so a complete
        // reading after repeated replies must not raise it.
        QCOMPARE(AppGlobalVariables::instance()->fsIntegrityCheckRequired(),
                 bench.markedEffects().size() < bench.effects.size());
    }
    if (outcome == 1)
        QVERIFY(bench.markedEffects().size() < bench.effects.size());
    if (outcome == 2)
        QCOMPARE(bench.markedEffects().size(), bench.effects.size());
}

// The test class has Q_OBJECT and is defined in a source file, so the moc output has to be
// included at the end of this same file. Without it the slots have no meta-object and the program
// does not link.
QTEST_MAIN(TestEffectsReaderGen2)
#include "tst_effectsreadergen2.moc"
