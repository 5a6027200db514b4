// Reading the installed effects of a first-generation pedal through test patches.
#include "support/EffectCatalogue.h"
#include "support/MidiBytes.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectModel.h"
#include "device/Midi.h"
#include "jobs/EffectsReader.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Message = Midi::Message;

namespace {
// MS-50G: six effects per patch, so five rows go into each test patch.
constexpr DeviceManager::DeviceNumber model = DeviceManager::MS_50G;
constexpr int perPatch = 6 - 1;
constexpr quint32 firstIndex = 0x01000010;
const QString timedOut = QStringLiteral("Device response timed out");

quint32 indexOfRow(int row)
{
    return firstIndex + quint32(row) * 0x10;
}

// A first-generation pedal holding some of the effects of a list of `rows` effects.
struct Gen1Bench
{
    VirtualClock clock;
    SimulatedMidiSystem system{&clock};
    SimulatedPedal pedal{model};
    EffectCatalogue catalogue;
    EffectModel list{nullptr, 1};
    QAbstractItemModelTester tester{&list, QAbstractItemModelTester::FailureReportingMode::QtTest};
    std::unique_ptr<EffectsReader> reader;
    Message factoryPatch;

    Gen1Bench(int rows, const QSet<int> &installedRows)
    {
        for (int row = 0; row < rows; ++row) {
            EffectFile *file = catalogue.file(QStringLiteral("Fx%1").arg(row), indexOfRow(row),
                                              QStringLiteral("1.00"), 1, {model});
            list.addEffect(catalogue.effect(QStringLiteral("Drive"), {}, {file}));
        }
        QSet<quint32> installed;
        for (const int row : installedRows)
            installed.insert(indexOfRow(row));
        pedal.patchStore().setInstalledEffects(installed, perPatch + 1);
        pedal.patchStore().programChange(7);
        factoryPatch = pedal.patchStore().patch(Midi::testProgram);
        system.plug(&pedal);
        PedalAccess access;
        access.createPorts = [this] { return system.createPorts(); };
        access.clock = &clock;
        reader = std::make_unique<EffectsReader>(access);
        reader->setEffectModel(&list);
    }
    QString read()
    {
        if (reader->midi()->openDevice() != Midi::resultOk)
            return QStringLiteral("not opened");
        pedal.clearCommandLog();
        return reader->readInstalledEffectsGen1(reader->midi());
    }
    int testPatchesWritten() const
    {
        int count = 0;
        for (const Message &message : pedal.commandLog()) {
            const Message head = midiBytes({0xF0, 0x52, 0x00, pedal.id(), 0x28});
            if (message.size() > head.size() && std::equal(head.begin(), head.end(), message.begin()) &&
                Message(message.begin() + 5, message.end() - 1) != factoryPatch)
                ++count;
        }
        return count;
    }
    // The user's patch and program are back and the editor mode is off.
    bool restored()
    {
        return pedal.patchStore().patch(Midi::testProgram) == factoryPatch &&
               pedal.patchStore().program() == 7 && !pedal.patchStore().isEditorMode() &&
               system.openPortCount() == 0;
    }
    bool checked(int row) const { return list.data(list.index(row, 0), EffectModel::CheckedRole).toBool(); }
    qlonglong indexInDevice(int row) const
    {
        return list.data(list.index(row, 0), EffectModel::IndexInDeviceRole).toLongLong();
    }
};
} // namespace

class TestEffectsReaderGen1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void patchCounts_data();
    void patchCounts();
    void testPatchLayout();
    void marksEveryRowByItsSlot();
    void restoredOnEveryOutcome_data();
    void restoredOnEveryOutcome();
};

void TestEffectsReaderGen1::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    setCurrentModel(model, false);
}

void TestEffectsReaderGen1::patchCounts_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("patches");

    QTest::newRow("272 rows") << 272 << (272 + perPatch - 1) / perPatch;
    QTest::newRow("exactly two patches") << 2 * perPatch << 2;
    QTest::newRow("one row more") << 2 * perPatch + 1 << 3;
    QTest::newRow("no rows") << 0 << 0;
}

void TestEffectsReaderGen1::patchCounts()
{
    QFETCH(int, rows);
    QFETCH(int, patches);
    QCOMPARE(patches, rows == 272 ? 55 : patches);
    Gen1Bench bench(rows, {});
    QSignalSpy progress(bench.reader->midi(), &Midi::readInstalledEffectsProgress);

    QCOMPARE(bench.read(), Midi::resultOk);
    QCOMPARE(bench.testPatchesWritten(), patches);
    QCOMPARE(progress.size(), patches + 2);
    QCOMPARE(progress.first().at(0).toString(), QStringLiteral("Start importing installed effects"));
    QCOMPARE(progress.first().at(1).toFloat(), 0.0f);
    for (int t = 0; t < patches; ++t) {
        QCOMPARE(progress.at(t + 1).at(0).toString(), QStringLiteral("Import installed effects"));
        QCOMPARE(progress.at(t + 1).at(1).toFloat(), float(t + 1) / float(patches));
    }
    QCOMPARE(progress.last().at(0).toString(), QStringLiteral("Import of installed effects completed"));
    QCOMPARE(progress.last().at(1).toFloat(), 100.0f);
    QVERIFY(bench.restored());
}

void TestEffectsReaderGen1::testPatchLayout()
{
    // Seven rows: the second patch holds two effects and three empty slots after slot 0.
    Gen1Bench bench(7, {});
    QCOMPARE(bench.read(), Midi::resultOk);
    QVector<Message> written;
    for (const Message &message : bench.pedal.commandLog()) {
        if (message.size() > 5 && message[4] == 0x28)
            written.append(message);
    }
    QCOMPARE(written.size(), 2 + 1); // two test patches and the restore
    Message patch;
    Midi::decode7Bit(Message(written.at(1).begin() + 5, written.at(1).end() - 2), patch);
    Message expected = DeviceDefs::patchEffectSlotEmpty;
    for (int row : {5, 6}) {
        Message slot = DeviceDefs::patchEffectSlotEmpty;
        const quint32 word = indexOfRow(row) << 1;
        for (int i = 0; i < 4; ++i)
            slot[std::size_t(i)] = static_cast<unsigned char>(word >> (8 * i));
        expected.insert(expected.end(), slot.begin(), slot.end());
    }
    for (int empty = 0; empty < 3; ++empty)
        expected.insert(expected.end(), DeviceDefs::patchEffectSlotEmpty.begin(),
                        DeviceDefs::patchEffectSlotEmpty.end());
    // The MS models' name tail: 00 00 0F and the ten characters of the name.
    expected.insert(expected.end(), {0x00, 0x00, 0x0F});
    for (const char c : QByteArrayLiteral("Temp KVA  "))
        expected.push_back(static_cast<unsigned char>(c));
    QCOMPARE(patch, expected);
}

void TestEffectsReaderGen1::marksEveryRowByItsSlot()
{
    // Row 3 is unavailable on this model (sent as an empty slot); row 4 shares row 2's index, so the
    // pedal's echo of it leads back to another row.
    Gen1Bench bench(12, {0, 2, 3, 9, 11});
    bench.list.effect(3)->setAvailable(false);
    bench.list.effect(4)->effectFiles().first()->setEffectIndex(indexOfRow(2));
    for (int row = 0; row < 12; ++row)
        bench.list.setData(bench.list.index(row, 0), true, EffectModel::CheckedRole);

    QCOMPARE(bench.read(), Midi::resultOk);
    const QSet<int> marked = {0, 9, 11};
    for (int row = 0; row < 12; ++row) {
        QCOMPARE(bench.checked(row), marked.contains(row));
        if (marked.contains(row))
            QCOMPARE(bench.indexInDevice(row), qlonglong(indexOfRow(row)));
        else
            QCOMPARE(bench.indexInDevice(row), qlonglong(-1));
    }
    // Row 2's index is held by two rows, so neither lookup leads back to it alone.
    QVERIFY(!bench.checked(2));
}

void TestEffectsReaderGen1::restoredOnEveryOutcome_data()
{
    QTest::addColumn<int>("patchAnswers");
    QTest::addColumn<int>("cutTo");
    QTest::addColumn<bool>("brokenProgramNumber");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("markedPatches");

    // The save reads one patch; the test patches follow.
    QTest::newRow("success") << -1 << 0 << false << Midi::resultOk << 3;
    QTest::newRow("no answer on the third test patch") << 1 + 2 << 0 << false << timedOut << 2;
    QTest::newRow("no answer on the first test patch") << 1 << 0 << false << timedOut << 0;
    QTest::newRow("save fails") << -1 << 0 << true << QStringLiteral("Error requesting current patch number")
                                << 0;
    // Slot 0 and two slots of the six: the rest of the patch's effects would pass for missing ones.
    QTest::newRow("test patch cut short")
        << -1 << (3 * 18 * 8 + 6) / 7 << false << QStringLiteral("Invalid patch data response") << 0;
}

void TestEffectsReaderGen1::restoredOnEveryOutcome()
{
    QFETCH(int, patchAnswers);
    QFETCH(int, cutTo);
    QFETCH(bool, brokenProgramNumber);
    QFETCH(QString, result);
    QFETCH(int, markedPatches);
    // Every row installed; three patches' worth of rows, all unchecked before.
    Gen1Bench bench(3 * perPatch, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    bench.pedal.patchStore().answerPatchRequests(patchAnswers);
    bench.pedal.patchStore().cutTestPatches(cutTo);
    if (brokenProgramNumber)
        bench.pedal.patchStore().setProgramNumberAnswer({midiBytes({0xB0, 0x00, 0x00})});
    QSignalSpy progress(bench.reader->midi(), &Midi::readInstalledEffectsProgress);

    QCOMPARE(bench.read(), result);
    for (int row = 0; row < 3 * perPatch; ++row)
        QCOMPARE(bench.checked(row), row < markedPatches * perPatch);
    QCOMPARE(progress.last().at(1).toFloat() == 100.0f, result == Midi::resultOk);
    if (!brokenProgramNumber)
        QVERIFY(bench.restored());
    // After a failed save the pedal still gets its patch back and leaves the editor mode.
    QVERIFY(!bench.pedal.patchStore().isEditorMode());
    QCOMPARE(bench.pedal.patchStore().patch(Midi::testProgram), bench.factoryPatch);
}

QTEST_GUILESS_MAIN(TestEffectsReaderGen1)
#include "tst_effectsreadergen1.moc"
