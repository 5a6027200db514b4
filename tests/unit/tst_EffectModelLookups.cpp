// The effect list model's lookups by row, effect index and name.
#include "support/EffectCatalogue.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Rows of the fixture; every file is offered to the G3n and the G5n.
enum Row
{
    // The values count up from 0 in the order init() adds the effects, so Comp is 0 and
    // TwoVersions is 11. A new effect needs its enumerator and its add() call at the same
    // position, or the expected rows below it shift.
    Comp,          // catalogue, 0x01000010
    Dup1,          // catalogue, 0x01000020
    Dup2,          // catalogue, 0x01000020 as well
    Phaser,        // catalogue, 0x01000030
    PhaserFolder,  // folder, 0x01000030
    Alternative,   // catalogue, 0x01000050, known to the G3n as 0x01000051
    Unavailable,   // catalogue, 0x01000060, not available
    Blocks,        // catalogue, files 0x00FB0000, 0x00FCFFFF, 0x00FAFFFF, 0x01FB0000
    PhaserFolderB, // folder, 0x01000030 under the name "PhaserB"
    FolderOnly,    // folder, 0x01000090
    FolderAlt,     // folder, 0x010000A0 with an alternative index that folder effects never use
    TwoVersions,   // catalogue, files "Old" and "New", both 0x010000B0
};

// What add() needs to build one file; version, page size and devices are the same for the whole
// fixture and are filled in there.
struct FileSpec
{
    const char *name;
    quint32 index;
    // Zero means the file has no alternative index, and add() then leaves the device entry as the
    // catalogue made it.
    quint32 alternative;
};

} // namespace

// QtTest runs init() and cleanup() around each test function, and around each data row of the ones
// with a _data() partner. So a lookup starts from the same twelve rows, and changes to a row don't
// reach the next case.
class tst_EffectModelLookups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowForEffectIndex_data();
    void rowForEffectIndex();
    void resourceRowForEffectIndex_data();
    void resourceRowForEffectIndex();
    void preferredAndCurrentFile();
    void legacyNamesAndNames();
    void installedStateByRow();

private:
    Effect *add(bool fromResource, std::initializer_list<FileSpec> files);

    // The catalogue hands out the plain pointers that the model holds. Members are destroyed in
    // reverse order of declaration, so tester and model go before it.
    std::unique_ptr<EffectCatalogue> m_catalogue;
    std::unique_ptr<EffectModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Builds one effect with its files, appends it to the model and returns it, so that the caller can
// still change it. init() uses this to make the "Gone" effect unavailable.
Effect *tst_EffectModelLookups::add(bool fromResource, std::initializer_list<FileSpec> files)
{
    Effect *effect = m_catalogue->effect(QStringLiteral("Drive"), {}, {}, fromResource);
    for (const FileSpec &spec : files) {
        EffectFile *file =
            m_catalogue->file(QString::fromLatin1(spec.name), spec.index, QStringLiteral("1.00"), 2,
                              {DeviceManager::G3n, DeviceManager::G5n});
        // The alternative is switched on for the G3n alone. The G5n entry stays as it was, so
        // "Alt" answers to 0x01000051 on the G3n and to 0x01000050 on the G5n.
        if (spec.alternative) {
            file->setAlternativeEffectIndex(spec.alternative);
            file->setSupportedDevice(DeviceManager::G3n, 100, true, QString());
        }
        // The files go in before the effect reaches the model, so the row is complete when its
        // insertion is announced.
        effect->addEffectFile(file);
    }
    m_model->addEffect(effect);
    return effect;
}

void tst_EffectModelLookups::init()
{
    setCurrentModel(DeviceManager::G3n, false);
    // The setting lives outside the objects rebuilt here. Without this write, a data row that
    // prefers the folder would pass its choice on to the next one.
    AppGlobalVariables::instance()->writeSetting(QStringLiteral("main/effectsZd2PreferLoadFromFolder"),
                                                 false);
    m_catalogue = std::make_unique<EffectCatalogue>();
    m_model = std::make_unique<EffectModel>(nullptr, 2);
    // The tester is attached while the model is still empty, so it also watches the insertions
    // below; in this mode a broken model rule fails the running test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // From here on the order of the calls must follow the Row enumerators.
    add(true, {{"Comp", 0x01000010, 0}});
    add(true, {{"Dup1", 0x01000020, 0}});
    add(true, {{"Dup2", 0x01000020, 0}});
    add(true, {{"Phaser", 0x01000030, 0}});
    add(false, {{"Phaser", 0x01000030, 0}});
    add(true, {{"Alt", 0x01000050, 0x01000051}});
    add(true, {{"Gone", 0x01000060, 0}})->setAvailable(false);
    // One effect with four files gives one row, so the limits of the excluded index range can be
    // probed while the expected row stays Blocks.
    add(true, {{"Blocks", 0x00FB0000, 0},
               {"Blocks", 0x00FCFFFF, 0},
               {"Blocks", 0x00FAFFFF, 0},
               {"Blocks", 0x01FB0000, 0}});
    add(false, {{"PhaserB", 0x01000030, 0}});
    add(false, {{"Folder", 0x01000090, 0}});
    add(false, {{"FolderAlt", 0x010000A0, 0x010000A1}});
    add(true, {{"Old", 0x010000B0, 0}, {"New", 0x010000B0, 0}});
}

void tst_EffectModelLookups::cleanup()
{
    // Reverse order of creation: the tester watches the model, and the model points to effects
    // made by the catalogue.
    m_tester.reset();
    m_model.reset();
    m_catalogue.reset();
}

void tst_EffectModelLookups::rowForEffectIndex_data()
{
    // An empty name means that the index alone decides; row -1 means that no row is found.
    QTest::addColumn<quint32>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("preferFolder");
    QTest::addColumn<int>("row");

    QTest::newRow("by index alone") << 0x01000010u << "" << false << int(Comp);
    QTest::newRow("by index and name") << 0x01000010u << "Comp" << false << int(Comp);
    // The index belongs to Comp, but a name that is given must match too.
    QTest::newRow("name of no matching file") << 0x01000010u << "Dup1" << false << -1;
    // Dup1 and Dup2 share the index. The name would single out one of them, yet the answer is -1:
    // a name does not settle a tie between catalogue rows.
    QTest::newRow("two catalogue rows") << 0x01000020u << "Dup1" << false << -1;
    QTest::newRow("two catalogue rows, folder preferred") << 0x01000020u << "" << true << -1;
    QTest::newRow("catalogue before folder") << 0x01000030u << "Phaser" << false << int(Phaser);
    // Both PhaserFolder and PhaserFolderB carry 0x01000030; the later row wins, here 8 over 4.
    QTest::newRow("folder preferred: the last folder row") << 0x01000030u << "" << true << int(PhaserFolderB);
    // The name is held against the last folder row, "PhaserB". The earlier folder row and the
    // catalogue row are both called "Phaser", but neither steps in.
    QTest::newRow("folder preferred: last folder row's name differs")
        << 0x01000030u << "Phaser" << true << -1;
    QTest::newRow("alternative index on the model") << 0x01000051u << "" << false << int(Alternative);
    // On the G3n the alternative replaces the file's own index, it is not an additional one.
    QTest::newRow("own index of a file known by its alternative") << 0x01000050u << "" << false << -1;
    QTest::newRow("unavailable effect") << 0x01000060u << "" << false << -1;
    // Both ends, 0x00FB0000 and 0x00FCFFFF, are left out. 0x01FB0000 is found, which shows that
    // the whole 32-bit value is compared and not its lower three bytes.
    QTest::newRow("0x00FB0000 excluded") << 0x00FB0000u << "" << false << -1;
    QTest::newRow("0x00FCFFFF excluded") << 0x00FCFFFFu << "Blocks" << false << -1;
    QTest::newRow("0x00FAFFFF, just below") << 0x00FAFFFFu << "" << false << int(Blocks);
    QTest::newRow("0x01FB0000, top byte set") << 0x01FB0000u << "" << false << int(Blocks);
    QTest::newRow("folder only") << 0x01000090u << "Folder" << false << int(FolderOnly);
    QTest::newRow("folder only, wrong name") << 0x01000090u << "Other" << false << -1;
    QTest::newRow("folder effects use their own index") << 0x010000A0u << "" << false << int(FolderAlt);
    QTest::newRow("folder effects ignore the alternative") << 0x010000A1u << "" << false << -1;
    // The name may match a file other than the first one of the row.
    QTest::newRow("second file's name") << 0x010000B0u << "New" << false << int(TwoVersions);
    QTest::newRow("unknown index") << 0x01234567u << "" << false << -1;
}

void tst_EffectModelLookups::rowForEffectIndex()
{
    QFETCH(quint32, index);
    QFETCH(QString, name);
    QFETCH(bool, preferFolder);
    QFETCH(int, row);
    // Written after init() has put the setting back to false; the lookup must follow the new value
    // without a reload.
    AppGlobalVariables::instance()->writeSetting(QStringLiteral("main/effectsZd2PreferLoadFromFolder"),
                                                 preferFolder);
    QCOMPARE(m_model->rowForEffectIndex(index, name), row);
}

void tst_EffectModelLookups::resourceRowForEffectIndex_data()
{
    QTest::addColumn<quint32>("index");
    QTest::addColumn<QString>("name");
    // The device number travels through the table as an int and is cast back in the test function.
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("row");

    const int g3n = DeviceManager::G3n;
    QTest::newRow("unique") << 0x01000010u << "Comp" << g3n << int(Comp);
    // Unlike rowForEffectIndex(), this lookup needs a name: an empty one finds nothing.
    QTest::newRow("empty name") << 0x01000010u << "" << g3n << -1;
    QTest::newRow("wrong name") << 0x01000010u << "Dup1" << g3n << -1;
    QTest::newRow("two rows") << 0x01000020u << "Dup1" << g3n << -1;
    QTest::newRow("folder rows do not count") << 0x01000030u << "Phaser" << g3n << int(Phaser);
    QTest::newRow("folder only") << 0x01000090u << "Folder" << g3n << -1;
    // Another difference from rowForEffectIndex(), which answers -1 for the same unavailable
    // effect.
    QTest::newRow("unavailable is found") << 0x01000060u << "Gone" << g3n << int(Unavailable);
    QTest::newRow("0x00FCFFFF excluded") << 0x00FCFFFFu << "Blocks" << g3n << -1;
    QTest::newRow("0x00FAFFFF, just below") << 0x00FAFFFFu << "Blocks" << g3n << int(Blocks);
    QTest::newRow("alternative on the G3n") << 0x01000051u << "Alt" << g3n << int(Alternative);
    // The device argument picks the index to compare, not the current model, which is the G3n
    // throughout.
    QTest::newRow("own index on the G5n")
        << 0x01000050u << "Alt" << int(DeviceManager::G5n) << int(Alternative);
    QTest::newRow("model without entry") << 0x01000010u << "Comp" << int(DeviceManager::G1_Four) << -1;
    // The index occurs twice, but within one row, so it does not count as ambiguous.
    QTest::newRow("two files of one row") << 0x010000B0u << "Old" << g3n << int(TwoVersions);
}

void tst_EffectModelLookups::resourceRowForEffectIndex()
{
    QFETCH(quint32, index);
    QFETCH(QString, name);
    QFETCH(int, device);
    QFETCH(int, row);
    QCOMPARE(m_model->resourceRowForEffectIndex(index, name, DeviceManager::DeviceNumber(device)), row);
}

void tst_EffectModelLookups::preferredAndCurrentFile()
{
    // Two G3n files on equal terms: the one listed first is expected to be preferred.
    EffectFile *first =
        m_catalogue->file(QStringLiteral("A"), 1, QStringLiteral("1.00"), 1, {DeviceManager::G3n});
    EffectFile *second =
        m_catalogue->file(QStringLiteral("B"), 2, QStringLiteral("1.00"), 1, {DeviceManager::G3n});
    EffectFile *never =
        m_catalogue->file(QStringLiteral("C"), 3, QStringLiteral("1.00"), 1, {DeviceManager::G5n}, 255);
    EffectFile *preferred =
        m_catalogue->file(QStringLiteral("D"), 4, QStringLiteral("1.00"), 1, {DeviceManager::G5n}, 50);
    // This is the one file with a G1 Four entry, and its 255 keeps it from being chosen, so the G1
    // Four gets no file at all. For the G5n the same value loses to the 50 of the file "D".
    never->setSupportedDevice(DeviceManager::G1_Four, 255, false, QString());
    Effect *effect = m_catalogue->effect(QStringLiteral("Drive"), {}, {first, second, never, preferred});
    m_model->addEffect(effect);
    // The effect is appended behind the twelve fixture rows, so row is 12 and row + 1 lies outside
    // the model.
    const int row = m_model->rowCount() - 1;

    QCOMPARE(m_model->preferredEffectFile(row, DeviceManager::G3n), first);
    QCOMPARE(m_model->preferredEffectFile(row, DeviceManager::G5n), preferred);
    QCOMPARE(m_model->preferredEffectFile(row, DeviceManager::G1_Four), nullptr);
    QCOMPARE(m_model->preferredEffectFile(row, DeviceManager::MS_50G), nullptr);
    QCOMPARE(m_model->preferredEffectFile(-1, DeviceManager::G3n), nullptr);
    QCOMPARE(m_model->preferredEffectFile(row + 1, DeviceManager::G3n), nullptr);

    QCOMPARE(m_model->currentEffectFile(row), first);
    // File numbers count from 0 in list order, so 3 is the file "D" and 4 is one past the end.
    effect->setCurrentEffectFileNumber(3);
    QCOMPARE(m_model->currentEffectFile(row), preferred);
    effect->setCurrentEffectFileNumber(4);
    QCOMPARE(m_model->currentEffectFile(row), nullptr);
    effect->setCurrentEffectFileNumber(-1);
    QCOMPARE(m_model->currentEffectFile(row), nullptr);
    QCOMPARE(m_model->currentEffectFile(-1), nullptr);

    // The recount picks the preferred file for the model's device, G3n here.
    m_model->recountAll();
    QCOMPARE(m_model->currentEffectFile(row), first);
    QCOMPARE(m_model->data(m_model->index(row, 0), EffectModel::AvailableRole).toBool(), true);
}

void tst_EffectModelLookups::legacyNamesAndNames()
{
    EffectFile *plus =
        m_catalogue->file(QStringLiteral("Plus name"), 1, QStringLiteral("1.00"), 1, {DeviceManager::G3n});
    // Of the two files, the "-plus" one gives a legacy name and the plain ZD2 file does not.
    // names() instead returns the list set on the effect.
    plus->setFileName(QStringLiteral("effects_zd2/PHASER-plus.zd2"));
    EffectFile *zd2 =
        m_catalogue->file(QStringLiteral("Plain name"), 2, QStringLiteral("1.00"), 1, {DeviceManager::G3n});
    zd2->setFileName(QStringLiteral("effects_zd2/PHASER.ZD2"));
    Effect *gen2 = m_catalogue->effect(QStringLiteral("Modulation"), {}, {plus, zd2});
    gen2->setNames({QStringLiteral("Phaser"), QStringLiteral("Plus name")});
    m_model->addEffect(gen2);
    const int gen2Row = m_model->rowCount() - 1;
    QCOMPARE(m_model->legacyNames(gen2Row), QStringList{QStringLiteral("Plus name")});
    QCOMPARE(m_model->names(gen2Row), (QStringList{QStringLiteral("Phaser"), QStringLiteral("Plus name")}));

    EffectFile *zdl1 =
        m_catalogue->file(QStringLiteral("Comp"), 3, QStringLiteral("1.00"), 1, {DeviceManager::G3n});
    zdl1->setFileName(QStringLiteral("effects_zdl/COMP.ZDL"));
    EffectFile *zdl2 =
        m_catalogue->file(QStringLiteral("Comp"), 4, QStringLiteral("1.10"), 1, {DeviceManager::G3n});
    zdl2->setFileName(QStringLiteral("effects_zdl/COMP_110.ZDL"));
    EffectFile *zdl3 =
        m_catalogue->file(QStringLiteral("comp"), 5, QStringLiteral("1.10"), 1, {DeviceManager::G3n});
    zdl3->setFileName(QStringLiteral("effects_zdl/COMP3.zdl"));
    // Three ZDL files give two names: the second "Comp" is dropped as a duplicate, while "comp"
    // stays because case matters. The order of the files is kept.
    m_model->addEffect(m_catalogue->effect(QStringLiteral("Dynamics"), {}, {zdl1, zdl2, zdl3}));
    QCOMPARE(m_model->legacyNames(m_model->rowCount() - 1),
             (QStringList{QStringLiteral("Comp"), QStringLiteral("comp")}));

    QCOMPARE(m_model->legacyNames(FolderOnly), QStringList());
    QCOMPARE(m_model->legacyNames(-1), QStringList());
    QCOMPARE(m_model->names(m_model->rowCount()), QStringList());
}

void tst_EffectModelLookups::installedStateByRow()
{
    // -1 stands for no group, and it is also the answer for a row outside the model. Writes to
    // such rows are ignored.
    QCOMPARE(m_model->groupInDevice(Comp), -1);
    m_model->setGroupInDevice(Comp, 7);
    QCOMPARE(m_model->groupInDevice(Comp), 7);
    m_model->setGroupInDevice(-1, 7);
    m_model->setGroupInDevice(m_model->rowCount(), 7);
    QCOMPARE(m_model->groupInDevice(-1), -1);
    QCOMPARE(m_model->groupInDevice(m_model->rowCount()), -1);

    // The companions count in the file counters of a kept installed effect once stored.
    setCurrentModel(DeviceManager::G3n, true);
    Effect *effect =
        m_catalogue->effect(QStringLiteral("Drive"), {},
                            {m_catalogue->file(QStringLiteral("Kept"), 0x010000C0, QStringLiteral("1.00"), 2,
                                               {DeviceManager::G3n})});
    // File name, version and page size in the device describe an installed effect; checked with no
    // pending action makes it a kept one.
    effect->setFileNameInDevice(QStringLiteral("KEPT.ZD2"));
    effect->setVersionInDevice(QStringLiteral("1.00"));
    effect->setPageSizeInDevice(2);
    effect->setChecked(true);
    effect->setAction(EffectManager::NoneAction);
    m_model->addEffect(effect);
    const int row = m_model->rowCount() - 1;
    m_model->recountAll();
    QCOMPARE(m_model->checkedEffectFilesCount(), 1);
    // The spy starts after the recount, so it sees just the change made by the companions.
    QSignalSpy files(m_model.get(), &EffectModel::checkedEffectFilesCountChanged);
    const QHash<QString, int> companions = {{QStringLiteral("KEPT.ZIC"), 1}, {QStringLiteral("KEPT.ZIR"), 1}};
    m_model->setCompanionFilesInDevice(row, companions);
    QCOMPARE(m_model->companionFilesInDevice(row), companions);
    // One effect file plus two companions gives 3. Both arrive in one call, so the change is
    // announced once.
    QCOMPARE(m_model->checkedEffectFilesCount(), 3);
    QCOMPARE(files.count(), 1);
    m_model->setCompanionFilesInDevice(-1, companions);
    QCOMPARE(m_model->companionFilesInDevice(-1), (QHash<QString, int>()));
    // Normal mode belongs to the application-wide object and would otherwise outlast this test.
    AppGlobalVariables::instance()->setIsNormalMode(false);
}

// The model needs no widgets or windows, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(tst_EffectModelLookups)
#include "tst_EffectModelLookups.moc"
