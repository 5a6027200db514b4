// The effect manager over tiny catalogues of both generations: the model-set switch and its signals,
// the filter lists and proxy chains, the list commands, the in-device names, the file-name slots and
// the icon priorities.
#include "support/EffectCatalogue.h"
#include "support/LogTail.h"
#include "support/SignalLog.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/FilterModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The trailing slash is part of the value: setUpFailure() appends a bare file name to it to form a
// path.
const QString fixtures = QStringLiteral(KELVARA_FIXTURES_DIR "/manager/");

} // namespace

// Qt Test runs init() before and cleanup() after every test function, and again for every row that
// a matching _data slot supplies, so each case gets a newly built manager. The helpers in the
// plain private section are not slots, which keeps Qt Test from running them as tests. Tests start
// with the MS-50G as the current model and generation 1 as the current set; those that need the
// other set switch the application state themselves and then read the manager's properties again.
class tst_EffectManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithTheCurrentGeneration();
    void generationSwitchSignalOrder_data();
    void generationSwitchSignalOrder();
    void deviceChangeRecountsTheCurrentSet();
    void filterListsOfBothSets_data();
    void filterListsOfBothSets();
    void typeProxiesMatchTheirFilters_data();
    void typeProxiesMatchTheirFilters();
    void deviceFilters();
    void selectAllLeavesLockedAndUnavailableRows();
    void groupCommands();
    void groupNumbersOutOfRangeDoNothing_data();
    void groupNumbersOutOfRangeDoNothing();
    void clearModelKeepsUnavailableMarks();
    void setUpFailure_data();
    void setUpFailure();

    void freeInDeviceFileName_data();
    void freeInDeviceFileName();
    void installedEffectRow();
    void reassignConflictingFolderFileName();

    void iconPriorities_data();
    void iconPriorities();
    void fileNameSlots();
    void checkFolderExist();
    void uint32FromLittleEndian_data();
    void uint32FromLittleEndian();

private:
    void build();
    void watch(QAbstractItemModel *model);
    // Follows the current set, so the result changes after a generation switch. Tests that must
    // hold on to one list call effectModel(1) or effectModel(2) instead.
    EffectModel *model() const { return m_manager->effectModel(); }
    // Looks the row up by name at each call, so the tests don't depend on the order of the
    // catalogue's rows.
    QModelIndex rowOf(const QString &name) const { return model()->index(rowNamed(model(), name), 0); }
    // A folder effect of generation 2 (not from the catalogue) appended to the manager's list.
    int addFolderEffect(const QString &name, const QString &path, const QString &inDeviceFileName);

    // Created once for the whole run and shared by the tests. Because of that, a test that checks
    // log lines calls take() just before the step it examines, to drop what earlier steps wrote.
    std::unique_ptr<LogTail> m_log;
    std::unique_ptr<EffectManager> m_manager;
    // Declared after m_manager, so these are destroyed before it: each tester is attached to a
    // model obtained from the manager.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

void tst_EffectManager::initTestCase()
{
    m_log = std::make_unique<LogTail>();
}

void tst_EffectManager::init()
{
    // An earlier test may have left another model current, and the manager picks its starting set
    // from the application state, so the model is set before the manager is built.
    setCurrentModel(DeviceManager::MS_50G, false);
    build();
}

void tst_EffectManager::cleanup()
{
    // The testers go before the manager whose models they observe.
    m_testers.clear();
    m_manager.reset();
}

// Builds the manager and attaches a model tester to the models of both sets. The manager's getters
// return the current set's models, so the loop makes each generation current in turn, the MS-50G
// for set 1 and the G3n for set 2, and then goes back to the MS-50G, which the tests take as their
// starting point.
void tst_EffectManager::build()
{
    m_testers.clear();
    m_manager = std::make_unique<EffectManager>(catalogueFiles(fixtures));
    for (uchar generation : {1, 2}) {
        setCurrentModel(generation == 1 ? DeviceManager::MS_50G : DeviceManager::G3n, false);
        watch(m_manager->effectModel());
        watch(m_manager->effectFilteredByDeviceAndTypeProxyModel());
        watch(m_manager->effectFilteredByDeviceAndTypeTableProxyModel());
        watch(m_manager->filterDeviceModel());
        watch(m_manager->filterTypeModel());
        watch(m_manager->filterFilteredByTypeModel());
        // One proxy per effect type, so the number of testers differs between the sets: 13 groups
        // in the first and 11 in the second.
        for (QSortFilterProxyModel *proxy : m_manager->effectFilteredByTypeModels())
            watch(proxy);
    }
    setCurrentModel(DeviceManager::MS_50G, false);
}

// The tester checks the model at once and again on the model's signals, so a broken row or index
// rule shows up as a failure of whichever test changes the model. A null model ends this helper
// only; build() goes on with the next one.
void tst_EffectManager::watch(QAbstractItemModel *model)
{
    QVERIFY(model);
    m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest));
}

// Returns the row of the new effect. It fills the second set's list whatever set is current, and
// does no recount, so a caller that needs one asks for it afterwards.
int tst_EffectManager::addFolderEffect(const QString &name, const QString &path,
                                       const QString &inDeviceFileName)
{
    // The manager frees every row of its lists, these too.
    auto *file = new EffectFile();
    file->setName(name);
    file->setFileName(path);
    file->setInDeviceFileName(inDeviceFileName);
    file->setEffectIndex(0xFC0001);
    auto *effect = new Effect();
    effect->setIsFromResource(false);
    effect->setType(QStringLiteral("Delay"));
    // This device name is not among the device filters, which filterListsOfBothSets() checks.
    effect->setDevicesContain({QStringLiteral("From folder")});
    effect->addEffectFile(file);
    EffectModel *list = m_manager->effectModel(2);
    list->addEffect(effect);
    // The effect was appended, so its row is the last one: with the three catalogue rows 0 to 2,
    // the first folder effect gets row 3.
    return list->rowCount() - 1;
}

// --- the model sets ---------------------------------------------------------------------------------

void tst_EffectManager::startsWithTheCurrentGeneration()
{
    // The getter without an argument gives the current set, the one with an argument a set by its
    // generation; here both must be the same object.
    QCOMPARE(model(), m_manager->effectModel(1));
    QCOMPARE(namesIn(model()), QStringList({"Comp", "Both", "Bass", "Far", "Mic", "Echo"}));
    QCOMPARE(model()->allEffectsCount(), 6);
    // Built recounted: availability follows the current model (Bass is an MS-60B effect only).
    QCOMPARE(namesWhere(model(), EffectModel::AvailableRole),
             QStringList({"Comp", "Both", "Far", "Mic", "Echo"}));
    // The second set is filled as well, although it is not current.
    QCOMPARE(m_manager->effectModel(2)->rowCount(), 3);
    // The hash maps an effect index to a row: 1 is the row of "Both" in the list above. The
    // file-name hash below works the same way, with "Echo" in row 5.
    QCOMPARE(m_manager->effectIndexHash()->value(0x08000010), 1);
    QCOMPARE(m_manager->effectInDeviceFileNameHash()->value(QStringLiteral("ECHO.ZDL")), 5);
    QVERIFY(m_manager->usedInDeviceFileNames(1).contains(QStringLiteral("MIC.ZDL")));
    QVERIFY(m_manager->flstUnknownEffects()->isEmpty());
    QVERIFY(model()->dependency(QStringLiteral("CMN_DRV.ZDL")));
    QVERIFY(m_manager->effectModel(2)->commonFile(QStringLiteral("GUARDZDL.ZT2")));
}

// Besides a real switch, the rows cover a repeated change to the same generation, which must
// announce everything again, and generation 0, which selects the second set just as 2 does.
void tst_EffectManager::generationSwitchSignalOrder_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("expectedSet");

    QTest::newRow("to generation 2") << 2 << 2;
    QTest::newRow("same generation again") << 1 << 1;
    QTest::newRow("generation 0 takes the second set") << 0 << 2;
}

// Spoils the page counter of the set about to become current, switches, and checks three things:
// the order of the signals, the repaired counter, and that the getters and the meta-object
// properties already give the new set's models.
void tst_EffectManager::generationSwitchSignalOrder()
{
    QFETCH(int, generation);
    QFETCH(int, expectedSet);

    EffectModel *list = m_manager->effectModel(uchar(expectedSet));
    // A selected effect and a stale counter: the recount after the switch must put the counter right.
    list->setChecked(list->index(0, 0), true);
    // The right count is kept before it is overwritten with 0. It has to be above 0, or the check
    // after the switch would pass without a recount.
    const int pages = list->checkedEffectsPageSize();
    QVERIFY(pages > 0);
    list->setCheckedEffectsPageSize(0);

    // Attached after the preparations, so the log holds the signals of the switch alone.
    SignalLog log(m_manager.get());
    // For generation 1 this changes nothing and so emits nothing, since init() left that
    // generation current. The direct call below then produces the signals, and the list is
    // expected once in either case.
    AppGlobalVariables::instance()->setCurrentEffectGeneration(quint8(generation));
    if (generation == 1)
        m_manager->changeEffectModel(); // the application state emits only on a change

    // The recount hangs on effectModelChanged and runs before any later receiver of that signal.
    QCOMPARE(log.take(), QStringList({"filterFilteredByTypeModelChanged", "effectFilteredByTypeModelsChanged",
                                      "effectFilteredByDeviceAndTypeTableProxyModelChanged",
                                      "effectFilteredByDeviceAndTypeProxyModelChanged",
                                      "filterTypeModelChanged", "filterDeviceModelChanged",
                                      "checkedEffectsPageSizeChanged", "effectModelChanged"}));
    QCOMPARE(m_manager->effectModel(), list);
    QCOMPARE(list->checkedEffectsPageSize(), pages);
    // The numbers tell the sets apart: 8 or 14 device filters, 13 or 11 type groups, and 6 or 3
    // indexed effects, one for each catalogue row.
    QCOMPARE(m_manager->filterDeviceModel()->rowCount(), expectedSet == 1 ? 8 : 14);
    QCOMPARE(m_manager->effectFilteredByTypeModels().size(), expectedSet == 1 ? 13 : 11);
    QCOMPARE(m_manager->effectIndexHash()->size(), expectedSet == 1 ? 6 : 3);
    // What QML reads: the properties through the meta-object.
    QCOMPARE(m_manager->property("effectModel").value<QObject *>(), list);
    // The property name doubles as the failure message, so a missing property can be told from the
    // others in the loop.
    for (const char *name :
         {"effectFilteredByDeviceAndTypeProxyModel", "effectFilteredByDeviceAndTypeTableProxyModel",
          "filterDeviceModel", "filterTypeModel", "filterFilteredByTypeModel"})
        QVERIFY2(m_manager->property(name).value<QObject *>(), name);
    QCOMPARE(m_manager->property("effectFilteredByTypeModels").value<QVector<QSortFilterProxyModel *>>(),
             m_manager->effectFilteredByTypeModels());
}

// Both models used here belong to generation 2, so the second change leaves the set in place. What
// has to change is availability, from all three effects on the G3n to "Dly" alone on the MS-50G+.
void tst_EffectManager::deviceChangeRecountsTheCurrentSet()
{
    setCurrentModel(DeviceManager::G3n, false);
    EffectModel *list = m_manager->effectModel(2);
    QCOMPARE(model(), list);
    QCOMPARE(namesWhere(list, EffectModel::AvailableRole), QStringList({"Cab", "Dly", "Tool"}));

    // The spies are made after the first change, so they count the second one alone.
    QSignalSpy icons(list, &QAbstractItemModel::dataChanged);
    QSignalSpy recounted(m_manager.get(), &EffectManager::checkedEffectsPageSizeChanged);
    setCurrentModel(DeviceManager::MS_50G_Plus, false);
    QCOMPARE(recounted.count(), 1);
    QCOMPARE(namesWhere(list, EffectModel::AvailableRole), QStringList({"Dly"}));
    QVERIFY(!icons.isEmpty());
    // Argument 2 of dataChanged is the list of changed roles. The first signal must name the two
    // icon roles and no others, so the views know that the icons need a new look-up.
    const QVector<int> roles = icons.first().at(2).value<QVector<int>>();
    QCOMPARE(roles, QVector<int>({EffectModel::IconFileRole, EffectModel::IconFileUrlRole}));
}

// The order matters as well as the names: a type's position here is the group number that the
// group commands and effectFilteredByTypeModels() use. "Delay" is number 8 in generation 1 but 7
// in generation 2.
void tst_EffectManager::filterListsOfBothSets_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("types");

    QTest::newRow("generation 1") << 1 << QStringList{"MS-50G", "MS-60B", "MS-70CDR", "G1on",
                                                      "G1Xon",  "B1on",   "B1Xon",    "Other"}
                                  << QStringList{"Dynamics",      "Filter",     "Drive",
                                                 "AMP Simulator", "Bass Drive", "Bass AMP Simulator",
                                                 "Modulation",    "SFX",        "Delay",
                                                 "Reverb",        "Pedal",      "Acoustic guitar",
                                                 "Microphone"};
    QTest::newRow("generation 2")
        << 2 << QStringList{"G1 Four", "G1X Four", "B1 Four", "B1X Four", "A1 Four", "A1X Four",  "G3n",
                            "G3Xn",    "B3n",      "G5n",     "MS-50G+",  "MS-60B+", "MS-70CDR+", "Other"}
        << QStringList{"Dynamics", "Filter", "Drive",  "AMP Simulator", "Cabinet",        "Modulation",
                       "SFX",      "Delay",  "Reverb", "Pedal",         "Acoustic guitar"};
}

void tst_EffectManager::filterListsOfBothSets()
{
    QFETCH(int, generation);
    QFETCH(QStringList, devices);
    QFETCH(QStringList, types);

    AppGlobalVariables::instance()->setCurrentEffectGeneration(quint8(generation));
    FilterModel *deviceFilters = m_manager->filterDeviceModel();
    FilterModel *typeFilters = m_manager->filterTypeModel();
    QCOMPARE(valuesIn(deviceFilters, FilterModel::NameRole), devices);
    QCOMPARE(valuesIn(typeFilters, FilterModel::NameRole), types);
    for (int row = 0; row < typeFilters->rowCount(); ++row) {
        const QModelIndex index = typeFilters->index(row, 0);
        // The number equals the row, and typeProxiesMatchTheirFilters() uses it as an index into
        // the proxies. A new filter set must therefore number its types from 0 without gaps.
        QCOMPARE(typeFilters->data(index, FilterModel::NumberRole).toInt(), row);
        QVERIFY(typeFilters->data(index, FilterModel::CheckedRole).toBool());
    }
    // "Other" is a group for devices only, and the name given to folder effects appears in neither
    // role as a device filter nor as a type.
    QVERIFY(!devices.contains(QStringLiteral("From folder")) && !types.contains(QStringLiteral("Other")));

    // The grouped view's list of groups keeps the checked types only.
    QAbstractItemModel *groups = m_manager->filterFilteredByTypeModel();
    QCOMPARE(groups->rowCount(), types.size());
    // Unticks "Drive", the third type in both sets, so exactly one group must go: 13 become 12, or
    // 11 become 10.
    setFilter(typeFilters, types.at(2), false);
    QCOMPARE(groups->rowCount(), types.size() - 1);
}

// The position is the type's place in its generation's filter list. "Microphone" is the last of 13
// and exists in the first set alone, "Cabinet" in the second alone.
void tst_EffectManager::typeProxiesMatchTheirFilters_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("effects");

    QTest::newRow("generation 1, Microphone") << 1 << 12 << "Microphone" << QStringList{"Mic"};
    QTest::newRow("generation 1, Delay") << 1 << 8 << "Delay" << QStringList{"Both", "Echo"};
    QTest::newRow("generation 2, Cabinet") << 2 << 4 << "Cabinet" << QStringList{"Cab"};
}

void tst_EffectManager::typeProxiesMatchTheirFilters()
{
    QFETCH(int, generation);
    QFETCH(int, position);
    QFETCH(QString, type);
    QFETCH(QStringList, effects);

    AppGlobalVariables::instance()->setCurrentEffectGeneration(quint8(generation));
    const QVector<QSortFilterProxyModel *> proxies = m_manager->effectFilteredByTypeModels();
    FilterModel *typeFilters = m_manager->filterTypeModel();
    // One proxy per type filter; this also keeps the index in the loop below within range.
    QCOMPARE(proxies.size(), typeFilters->rowCount());
    // The named check guards against a loop that would pass on empty groups: "Mic", "Both" and
    // "Echo", or "Cab" must really be there.
    QCOMPARE(namesIn(proxies.at(position)), effects);

    // Every group holds exactly the effects of its filter's type, whatever the order of the filters.
    const QStringList allTypes = valuesIn(model(), EffectModel::TypeRole);
    // The row count shows that no effect of the type is missing, and the inner loop that no other
    // type has slipped in. The counts come from the whole list, so effects unavailable on the
    // current model belong to the groups too, such as "Bass" on the MS-50G.
    for (int row = 0; row < typeFilters->rowCount(); ++row) {
        const QModelIndex filter = typeFilters->index(row, 0);
        const QString name = typeFilters->data(filter, FilterModel::NameRole).toString();
        QSortFilterProxyModel *group = proxies.at(typeFilters->data(filter, FilterModel::NumberRole).toInt());
        QCOMPARE(group->rowCount(), allTypes.count(name));
        for (const QString &groupType : valuesIn(group, EffectModel::TypeRole))
            QCOMPARE(groupType, name);
    }
    QCOMPARE(typeFilters->data(typeFilters->index(position, 0), FilterModel::NameRole).toString(), type);

    // A group is a view of the list: a change through it reaches the effect.
    QVERIFY(proxies.at(position)->setData(proxies.at(position)->index(0, 0), true, EffectModel::LockedRole));
    QVERIFY(model()->data(rowOf(effects.first()), EffectModel::LockedRole).toBool());
}

// Unticks and reticks devices step by step and follows three views: the icon proxy, the table
// proxy and the Delay group. Each step starts from the filters the previous one left, so the order
// of the steps is part of the expected results.
void tst_EffectManager::deviceFilters()
{
    FilterModel *devices = m_manager->filterDeviceModel();
    QAbstractItemModel *icons = m_manager->effectFilteredByDeviceAndTypeProxyModel();
    QAbstractItemModel *table = m_manager->effectFilteredByDeviceAndTypeTableProxyModel();
    // Number 8 is "Delay" in the generation 1 list; the group holds "Both" and "Echo" while all
    // devices are ticked.
    QSortFilterProxyModel *delays = m_manager->effectFilteredByTypeModels().at(8);
    QCOMPARE(table->columnCount(), int(EffectManager::ColumnCount));

    // "Comp" and "Echo" go, as no ticked device is left for them.
    setFilter(devices, QStringLiteral("MS-50G"), false);
    // "Both" comes from the MS-50G and the MS-60B: it stays while the MS-60B is ticked.
    QCOMPARE(namesIn(icons), QStringList({"Both", "Bass", "Far", "Mic"}));
    QCOMPARE(namesIn(table), namesIn(icons));
    QCOMPARE(namesIn(delays), QStringList({"Both"}));

    // Now neither of the two devices of "Both" is ticked, so it goes together with "Bass", and the
    // Delay group becomes empty.
    setFilter(devices, QStringLiteral("MS-60B"), false);
    QCOMPARE(namesIn(icons), QStringList({"Far", "Mic"}));
    QCOMPARE(namesIn(delays), QStringList());

    // "Far" comes from a model outside the device table only: the "Other" group holds it.
    setFilter(devices, QStringLiteral("Other"), false);
    QCOMPARE(namesIn(icons), QStringList({"Mic"}));
    // The MS-50G effects return, "Both" among them, while the MS-60B and "Other" stay unticked and
    // keep "Bass" and "Far" hidden.
    setFilter(devices, QStringLiteral("MS-50G"), true);
    QCOMPARE(namesIn(icons), QStringList({"Comp", "Both", "Mic", "Echo"}));
    QCOMPARE(namesIn(delays), QStringList({"Both", "Echo"}));

    // The type filters act on the icon and table views, not on the groups.
    setFilter(m_manager->filterTypeModel(), QStringLiteral("Delay"), false);
    QCOMPARE(namesIn(icons), QStringList({"Comp", "Mic"}));
    QCOMPARE(namesIn(delays), QStringList({"Both", "Echo"}));
}

// Three of the six effects must be passed over, each for its own reason: "Both" is locked, "Far"
// is hidden by a type filter, and "Bass" is not available on the MS-50G.
void tst_EffectManager::selectAllLeavesLockedAndUnavailableRows()
{
    model()->setData(rowOf(QStringLiteral("Both")), true, EffectModel::LockedRole);
    setFilter(m_manager->filterTypeModel(), QStringLiteral("Reverb"), false); // hides "Far"

    m_manager->selectAllVisibleEffects();
    QCOMPARE(namesWhere(model(), EffectModel::CheckedRole), QStringList({"Comp", "Mic", "Echo"}));
    QCOMPARE(model()->checkedEffectsCount(), 3);
    // Comp needs CMN_DRV.ZDL (4 pages): three effects of 2 pages and the dependency.
    QCOMPARE(model()->checkedEffectsPageSize(), 3 * 2 + 4);

    // Locked while selected, "Comp" must survive the unselect command. A lock thus protects a
    // selection as well as preventing one.
    model()->setData(rowOf(QStringLiteral("Comp")), true, EffectModel::LockedRole);
    m_manager->unselectAllVisibleEffects();
    QCOMPARE(namesWhere(model(), EffectModel::CheckedRole), QStringList({"Comp"}));
    // The dependency still counts while the one effect that needs it stays selected: 2 pages for
    // "Comp" and 4 for CMN_DRV.ZDL.
    QCOMPARE(model()->checkedEffectsPageSize(), 2 + 4);
}

void tst_EffectManager::groupCommands()
{
    // Groups ignore the type filters: Delay is unticked, its group is still selected.
    setFilter(m_manager->filterTypeModel(), QStringLiteral("Delay"), false);
    // Leaves "Both" as the one Delay effect that the group command may select.
    model()->setData(rowOf(QStringLiteral("Echo")), true, EffectModel::LockedRole);
    m_manager->selectAllVisibleEffectsInGroup(8);
    QCOMPARE(namesWhere(model(), EffectModel::CheckedRole), QStringList({"Both"}));
    m_manager->unselectAllVisibleEffectsInGroup(8);
    QCOMPARE(namesWhere(model(), EffectModel::CheckedRole), QStringList());

    // Locking asks for neither availability nor selection: the MS-60B's "Bass" is locked too.
    m_manager->lockAllVisibleEffectsInGroup(4);
    QCOMPARE(namesWhere(model(), EffectModel::LockedRole), QStringList({"Bass", "Echo"}));
    // Selecting in group 4 has no result, because its effect "Bass" is now locked and is not
    // available on the MS-50G either.
    m_manager->selectAllVisibleEffectsInGroup(4);
    QCOMPARE(namesWhere(model(), EffectModel::CheckedRole), QStringList());
    // Unlocking is limited to the group as well: "Echo" in group 8 loses its lock and "Bass" in
    // group 4 keeps it.
    m_manager->unlockAllVisibleEffectsInGroup(8);
    QCOMPARE(namesWhere(model(), EffectModel::LockedRole), QStringList({"Bass"}));
}

// Generation 1 has 13 groups, numbered 0 to 12, so 13 is the first number past the end and -1 the
// nearest one before the start.
void tst_EffectManager::groupNumbersOutOfRangeDoNothing_data()
{
    QTest::addColumn<int>("modelNumber");
    QTest::newRow("-1") << -1;
    QTest::newRow("number of groups") << 13;
    QTest::newRow("far beyond") << 1000;
}

void tst_EffectManager::groupNumbersOutOfRangeDoNothing()
{
    QFETCH(int, modelNumber);
    // Counting dataChanged covers every row and role at once: a command that touched any effect of
    // the list would be seen here.
    QSignalSpy changes(model(), &QAbstractItemModel::dataChanged);
    m_manager->selectAllVisibleEffectsInGroup(modelNumber);
    m_manager->unselectAllVisibleEffectsInGroup(modelNumber);
    m_manager->lockAllVisibleEffectsInGroup(modelNumber);
    m_manager->unlockAllVisibleEffectsInGroup(modelNumber);
    QCOMPARE(changes.count(), 0);
}

void tst_EffectManager::clearModelKeepsUnavailableMarks()
{
    m_manager->selectAllVisibleEffects();
    // selectAllVisibleEffects() passes over "Bass" on the MS-50G, so the mark has to be set by
    // setChecked(), which accepts a row that setData() would refuse.
    model()->setChecked(rowOf(QStringLiteral("Bass")), true); // unavailable: marked directly
    m_manager->lockAllVisibleEffectsInGroup(4);
    m_manager->lockAllVisibleEffectsInGroup(0);

    m_manager->clearModel();
    QCOMPARE(namesWhere(model(), EffectModel::LockedRole), QStringList());
    // The list model refuses to change "checked" of a row not available for the model.
    QCOMPARE(namesWhere(model(), EffectModel::CheckedRole), QStringList({"Bass"}));
    // Both totals are 0 although "Bass" still carries its mark, so the count can't be taken from
    // the marks alone.
    QCOMPARE(model()->checkedEffectsCount(), 0);
    QCOMPARE(model()->checkedEffectsPageSize(), 0);
}

// Each row breaks one of the four input files. The critical message names the generation, not the
// file: effects and dependencies share the ZDL message, effects and common files the ZD2 one.
void tst_EffectManager::setUpFailure_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("message");

    QTest::newRow("generation 1 catalogue") << "zdlEffects"
                                            << "ZDL effects initialization failed";
    QTest::newRow("dependency files") << "zdlDependencies"
                                      << "ZDL effects initialization failed";
    QTest::newRow("generation 2 catalogue") << "zd2Effects"
                                            << "ZD2 effects initialization failed";
    QTest::newRow("common files") << "zd2CommonFiles"
                                  << "ZD2 effects initialization failed";
}

// Builds a second manager with one file missing and checks that it stays without a current set,
// even when only the second generation failed. The commands are then called on it to show that
// they cope with having no set.
void tst_EffectManager::setUpFailure()
{
    QFETCH(QString, broken);
    QFETCH(QString, message);

    EffectManager::Catalogues catalogues = catalogueFiles(fixtures);
    const QString missing = fixtures + QStringLiteral("missing.json");
    if (broken == QLatin1String("zdlEffects"))
        catalogues.zdlEffects = missing;
    else if (broken == QLatin1String("zdlDependencies"))
        catalogues.zdlDependencies = missing;
    else if (broken == QLatin1String("zd2Effects"))
        catalogues.zd2Effects = missing;
    else
        catalogues.zd2CommonFiles = missing;

    // Announced before the constructor runs, since the message is written there. Qt Test also
    // fails the test if an expected message does not arrive, so this line is a check in itself.
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
    m_log->take();
    EffectManager manager(catalogues);
    // The log must name the file that failed, which the critical message does not do. The text
    // after the semicolon is the system's own error text.
    QVERIFY(m_log->take().contains(QStringLiteral("JSON file opening error: ") + missing +
                                   QStringLiteral("; No such file or directory")));

    // No current set: every property is empty, and nothing follows the application state.
    QVERIFY(!manager.effectModel() && !manager.filterDeviceModel() && !manager.filterTypeModel());
    QVERIFY(!manager.effectFilteredByDeviceAndTypeProxyModel() && !manager.filterFilteredByTypeModel());
    QVERIFY(!manager.effectFilteredByDeviceAndTypeTableProxyModel() && !manager.effectIndexHash());
    QVERIFY(!manager.effectInDeviceFileNameHash() && !manager.flstUnknownEffects());
    QVERIFY(manager.effectFilteredByTypeModels().isEmpty());
    // Listens to the local manager alone. The one from init() still follows the application state
    // and reacts to the generation change below.
    SignalLog log(&manager);
    // A real change of the state, from 1 to 2, followed by a direct call of the slot: neither may
    // give this manager a current set or make it emit.
    AppGlobalVariables::instance()->setCurrentEffectGeneration(2);
    manager.changeEffectModel();
    manager.selectAllVisibleEffects();
    manager.lockAllVisibleEffectsInGroup(0);
    manager.clearModel();
    manager.recountCheckedEffectsPageSize();
    QCOMPARE(log.names(), QStringList());
    QVERIFY(!manager.effectModel());

    // A dependency file that fails still leaves the first set's filters and chain in place.
    if (broken == QLatin1String("zdlDependencies"))
        QCOMPARE(manager.effectModel(1)->rowCount(), 6);
}

// --- names and lookups ------------------------------------------------------------------------------

void tst_EffectManager::freeInDeviceFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<QString>("name");

    QStringList digits;
    for (char c = '0'; c <= '9'; ++c)
        digits << QStringLiteral("COMP^%1.ZD2").arg(QLatin1Char(c));
    QStringList all = digits;
    // Upper case here, although the names handed out carry a lower-case letter, because the used
    // names are compared in upper case.
    for (char c = 'A'; c <= 'Z'; ++c)
        all << QStringLiteral("COMP^%1.ZD2").arg(QLatin1Char(c));

    // The default name drops the version suffix and goes to upper case, so "Comp-v1.02.zd2"
    // becomes "COMP.ZD2".
    QTest::newRow("default name free") << "/fx/Comp-v1.02.zd2" << QStringList{"DELAY.ZD2"} << "COMP.ZD2";
    QTest::newRow("default name taken") << "/fx/Comp-v1.02.zd2" << QStringList{"COMP.ZD2"} << "COMP^0.ZD2";
    QTest::newRow("taken in another case") << "/fx/comp.zd2" << QStringList{"COMP.ZD2"} << "COMP^0.ZD2";
    QTest::newRow("digits taken") << "/fx/Comp.zd2" << QStringList{"COMP.ZD2"} + digits << "COMP^a.ZD2";
    // The letter stays lower case but is compared in upper case.
    QTest::newRow("^a collides with ^A")
        << "/fx/Comp.zd2" << QStringList{"COMP.ZD2", "COMP^A.ZD2"} + digits << "COMP^b.ZD2";
    // The first 35 of the 36 marked names leave out ^Z alone, so the search has to reach its last
    // candidate.
    QTest::newRow("last one free") << "/fx/Comp.zd2" << QStringList{"COMP.ZD2"} + all.mid(0, 35)
                                   << "COMP^z.ZD2";
    // The plain name is cut to eight characters, "VERYLONG". With a mark only six are kept, so
    // that "VERYLO^0" is again eight long.
    QTest::newRow("six characters before the mark")
        << "/fx/VeryLongEffect.zdl" << QStringList{"VERYLONG.ZDL"} << "VERYLO^0.ZDL";
    // An empty name is the answer when nothing is free, and a caller has to check for it.
    QTest::newRow("all taken") << "/fx/Comp.zd2" << QStringList{"COMP.ZD2"} + all << "";
}

void tst_EffectManager::freeInDeviceFileName()
{
    QFETCH(QString, path);
    QFETCH(QStringList, used);
    QFETCH(QString, name);

    const QSet<QString> usedNames(used.cbegin(), used.cend());
    m_log->take();
    QCOMPARE(EffectManager::freeInDeviceFileName(path, usedNames), name);
    const QStringList log = m_log->take();
    // Running out of names is reported with the path of the file; a search that succeeds must
    // write nothing.
    if (name.isEmpty())
        QCOMPARE(log, QStringList({QStringLiteral("No free in-device file name for effect file: ") + path}));
    else
        QCOMPARE(log, QStringList());
}

void tst_EffectManager::installedEffectRow()
{
    setCurrentModel(DeviceManager::G3n, false);
    // Name and index must both fit: an empty name finds nothing, and "Cab" with the index of "Dly"
    // gives -1 as well.
    QCOMPARE(m_manager->installedEffectRow(QString(), 0x08000110), -1);
    QCOMPARE(m_manager->installedEffectRow(QStringLiteral("Dly"), 0x08000110), 1);
    QCOMPARE(m_manager->installedEffectRow(QStringLiteral("Cab"), 0x08000110), -1);

    // The second set is asked whatever the current generation is, and from a worker thread too: the
    // lookup runs in the manager's thread while this one spins its event loop.
    setCurrentModel(DeviceManager::MS_50G, false);
    // Starts at -2, which is neither a row nor the "not found" value -1, so the wait below can
    // tell that the worker has an answer, whatever it is.
    std::atomic<int> row{-2};
    std::thread worker([&] { row = m_manager->installedEffectRow(QStringLiteral("Cab"), 0x15000010); });
    // The wait has to come before join(): it runs the event loop that the worker's lookup depends
    // on, while join() would block this thread and leave the lookup unanswered.
    QTRY_VERIFY(row != -2);
    worker.join();
    QCOMPARE(row.load(), 0);
}

// Three files share one in-device name if case is ignored: the catalogue's "Dly" in row 1 and the
// folder effects in rows 3 and 4. A third folder effect, in row 5, is the row to be left alone.
void tst_EffectManager::reassignConflictingFolderFileName()
{
    // Makes the second set current, because effectInDeviceFileNameHash() below returns the current
    // set's hash.
    setCurrentModel(DeviceManager::G3n, false);
    EffectModel *list = m_manager->effectModel(2);
    const int first = addFolderEffect(QStringLiteral("Dly"), QStringLiteral("/fx/Dly-v1.00.zd2"), "DLY.ZD2");
    const int second = addFolderEffect(QStringLiteral("Dly 2"), QStringLiteral("/fx/dly.zd2"), "dly.zd2");
    const int kept = addFolderEffect(QStringLiteral("Other"), QStringLiteral("/fx/Other.zd2"), "OTHER.ZD2");
    list->recountAll();
    QHash<QString, int> *names = m_manager->effectInDeviceFileNameHash();
    // Gives the second folder row an entry under its old name, so the test can see that entry
    // move. The first folder row gets none and must not gain one.
    names->insert(QStringLiteral("dly.zd2"), second);

    m_log->take();
    QVERIFY(m_manager->reassignConflictingFolderFileName(QStringLiteral("dly.zd2"), kept));
    // Catalogue rows are never renamed; each colliding folder file gets the next free name.
    QCOMPARE(list->currentEffectFile(1)->inDeviceFileName(), QStringLiteral("DLY.ZD2"));
    // The names are handed out in row order, and each one counts as used for the next: the first
    // row takes ^0, so the second has to take ^1.
    QCOMPARE(list->currentEffectFile(first)->inDeviceFileName(), QStringLiteral("DLY^0.ZD2"));
    QCOMPARE(list->currentEffectFile(second)->inDeviceFileName(), QStringLiteral("DLY^1.ZD2"));
    QCOMPARE(m_log->take(), QStringList({"Reassigned folder ZD2 file name after device header check: "
                                         "DLY.ZD2 -> DLY^0.ZD2",
                                         "Reassigned folder ZD2 file name after device header check: "
                                         "dly.zd2 -> DLY^1.ZD2"}));
    // Only an entry that named the renamed row moves to the new name; the old names stay used.
    QCOMPARE(names->value(QStringLiteral("DLY^1.ZD2"), -1), second);
    QVERIFY(!names->contains(QStringLiteral("dly.zd2")));
    QCOMPARE(names->value(QStringLiteral("DLY.ZD2")), 1); // the catalogue row's entry stays
    QVERIFY(!names->contains(QStringLiteral("DLY^0.ZD2")));
    const QSet<QString> &used = m_manager->usedInDeviceFileNames(2);
    QVERIFY(used.contains(QStringLiteral("DLY^0.ZD2")) && used.contains(QStringLiteral("DLY^1.ZD2")));

    // The row left alone keeps its name even when it collides.
    QVERIFY(m_manager->reassignConflictingFolderFileName(QStringLiteral("OTHER.ZD2"), kept));
    QCOMPARE(list->currentEffectFile(kept)->inDeviceFileName(), QStringLiteral("OTHER.ZD2"));
}

// --- slots of the dialogs and the settings frame ----------------------------------------------------

void tst_EffectManager::iconPriorities_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("stored");

    QTest::newRow("zdl 2") << 1 << 2 << 2;
    QTest::newRow("zdl 3") << 1 << 3 << 3;
    QTest::newRow("zdl 4") << 1 << 4 << 0;
    QTest::newRow("zdl -1") << 1 << -1 << 0;
    QTest::newRow("zd2 6") << 2 << 6 << 6;
    QTest::newRow("zd2 7") << 2 << 7 << 0;
    QTest::newRow("zd2 -5") << 2 << -5 << 0;
}

void tst_EffectManager::iconPriorities()
{
    QFETCH(int, generation);
    QFETCH(int, priority);
    QFETCH(int, stored);

    const QString key = generation == 1 ? QStringLiteral("main/effectsZdlIconPriority")
                                        : QStringLiteral("main/effectsZd2IconPriority");
    AppGlobalVariables *app = AppGlobalVariables::instance();
    // Starts from 1, a value no row expects, so a slot that stored nothing would be noticed. The
    // load after it brings the value held by EffectModel in line with the setting.
    app->writeSetting(key, 1);
    EffectModel::loadIconPriorities();

    // The refresh reaches that generation's list, current or not (generation 1 is current here).
    EffectModel *list = m_manager->effectModel(uchar(generation));
    QSignalSpy refreshed(list, &QAbstractItemModel::dataChanged);
    if (generation == 1)
        m_manager->setZdlIconPriority(priority);
    else
        m_manager->setZd2IconPriority(priority);
    // The new value must arrive in two places, the saved setting and the value that EffectModel
    // keeps for the generation.
    QCOMPARE(app->readSetting(key).toInt(), stored);
    QCOMPARE(EffectModel::iconPriority(uchar(generation)), stored);
    QCOMPARE(refreshed.count(), 1);
    // Argument 1 of dataChanged is the last changed index: a single signal has to reach down to
    // the last row.
    QCOMPARE(refreshed.first().at(1).toModelIndex().row(), list->rowCount() - 1);

    if (generation == 1) {
        // Sends the refresh again without a new value, so views can be made to read the icons
        // anew.
        m_manager->refreshZdlIconPriority();
        QCOMPARE(refreshed.count(), 2);
    }
}

// These helpers differ in what they accept: getFullFileNameFromUrl() and checkFileExist() want a
// file URL and turn down a plain path, even that of an existing file.
void tst_EffectManager::fileNameSlots()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.kva"));
    // Opening for writing creates the empty file, and the temporary QFile closes it again at the
    // end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    const QString url = QUrl::fromLocalFile(file).toString();

    // The name ends at the first dot, not the last, so ".v2" is dropped together with the
    // extension.
    QCOMPARE(m_manager->getFileNameFromFullPath(QStringLiteral("/a/b/my list.v2.kva")),
             QStringLiteral("my list"));
    QCOMPARE(m_manager->getFullFileNameFromUrl(url), file);
    QCOMPARE(m_manager->getFullFileNameFromUrl(file), QString());
    QCOMPARE(m_manager->getFullFileNameFromUrl(QStringLiteral("https://kelvara.example/list.kva")),
             QString());
    // The result is the whole path with the file name still in it, not the folder.
    QCOMPARE(m_manager->getPathFromFullFileName(file), file);
    QVERIFY(m_manager->checkFileExist(url));
    QVERIFY(!m_manager->checkFileExist(file));
    QVERIFY(
        !m_manager->checkFileExist(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.kva"))).toString()));
}

// Whatever goes in, the answer is the URL of an existing folder: the folder itself, the folder of
// a given file, or "Kelvara" in the documents folder when the input leads nowhere.
void tst_EffectManager::checkFolderExist()
{
    QTemporaryDir dir;
    const QString folder = QDir::cleanPath(dir.path());
    const QString file = folder + QStringLiteral("/list.kva");
    QFile(file).open(QIODevice::WriteOnly);
    const QString folderUrl = QUrl::fromLocalFile(folder).toString();

    // An absolute file URL stays absolute: its folder, not a path below the working directory.
    QCOMPARE(m_manager->checkFolderExist(QUrl::fromLocalFile(file).toString()), folderUrl);
    QCOMPARE(m_manager->checkFolderExist(folderUrl), folderUrl);
    // A plain path is accepted here, unlike in checkFileExist(), and the answer is still a URL.
    QCOMPARE(m_manager->checkFolderExist(file), folderUrl);

    const QString documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Kelvara");
    // The folder must be gone first, so that the isDir() check below proves that the call created
    // it.
    QDir(documents).removeRecursively();
    const QString documentsUrl = QUrl::fromLocalFile(documents).toString();
    QCOMPARE(m_manager->checkFolderExist(QString()), documentsUrl);
    QVERIFY(QFileInfo(documents).isDir());
    // A missing folder is not created from the input; the documents folder is given instead. An
    // address that is not a file URL is handled the same way.
    QCOMPARE(
        m_manager->checkFolderExist(QUrl::fromLocalFile(folder + QStringLiteral("/gone/x.kva")).toString()),
        documentsUrl);
    QCOMPARE(m_manager->checkFolderExist(QStringLiteral("https://kelvara.example/lists/")), documentsUrl);

    // A home that has no documents folder yet: the program's folder is made with it.
    QTemporaryDir home;
    const QByteArray realHome = qgetenv("HOME");
    // On Unix the documents location is derived from HOME, so pointing it at an empty directory
    // gives a place where even the parent folder is missing.
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString fresh = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString made = m_manager->checkFolderExist(QString());
    // HOME is put back before the checks, because a failing check returns from the function at
    // once and would leave the changed value to the tests that follow.
    qputenv("HOME", realHome);
    // Makes sure that the new HOME had an effect; otherwise the next checks would look at the real
    // documents folder.
    QVERIFY2(fresh.startsWith(home.path()), qPrintable(fresh));
    QCOMPARE(made, QUrl::fromLocalFile(fresh + QStringLiteral("/Kelvara")).toString());
    QVERIFY(QFileInfo(fresh + QStringLiteral("/Kelvara")).isDir());
}

void tst_EffectManager::uint32FromLittleEndian_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<quint32>("expected");
    // Over the bytes 01 02 03 04 05 86 (six of them): 0 where four bytes are not there from `at` on.
    QTest::newRow("first four") << 0 << quint32(0x04030201);
    // Starts at offset 2, so the bytes are 03 04 05 86 and the last one becomes the highest:
    // 0x86050403. The top bit would make the value negative in a signed type.
    QTest::newRow("last four, the top bit set") << 6 - 4 << quint32(0x86050403);
    // From offset 3 just three bytes remain, and the answer is 0 rather than a value put together
    // from a part.
    QTest::newRow("one byte short") << 6 - 3 << quint32(0);
    QTest::newRow("past the end") << 6 << quint32(0);
    QTest::newRow("before the start") << -1 << quint32(0);
}

void tst_EffectManager::uint32FromLittleEndian()
{
    QFETCH(int, at);
    QFETCH(quint32, expected);
    const QByteArray bytes = QByteArray::fromHex("010203040586");
    QCOMPARE(EffectManager::uint32FromLittleEndian(bytes, at), expected);
    // The pointer form is given no length and can't check the range itself, so it is called just
    // for the rows where four bytes are present. Those are the rows with a result other than 0.
    if (expected != 0)
        QCOMPARE(EffectManager::uint32FromLittleEndian(reinterpret_cast<const uchar *>(bytes.constData()) + at),
                 expected);
}

// Supplies main() with an application object, which the event loop in installedEffectRow() needs.
// The moc file is included after it because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(tst_EffectManager)
#include "tst_EffectManager.moc"
