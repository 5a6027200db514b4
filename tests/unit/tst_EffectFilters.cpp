// The filter lists and the proxy chain over the effect list model: device and type filters, the
// grouped view's proxies, the "Other" group and the table proxy.
#include "support/EffectCatalogue.h"

#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/EffectProxyModel.h"
#include "catalogue/EffectProxyTableModel.h"
#include "catalogue/Filter.h"
#include "catalogue/FilterModel.h"
#include "catalogue/FilterProxyModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QtTest>

#include <memory>

namespace {

// In row order, so the tests can compare positions as well as names.
QStringList filterNamesIn(const QAbstractItemModel *model)
{
    return valuesIn(model, FilterModel::NameRole);
}

} // namespace

// Each test gets a fresh chain from init(): list model, device proxy, type proxy, table proxy. The
// proxies for single types branch off after the device proxy, so they follow the device filters
// but not the type filters. cleanup() takes it all apart again.
class tst_EffectFilters : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void effectListedForSeveralModels();
    void typeFilterMatchesExactly();
    void noneAndAllOnTheTypeList();
    void setAllFiltersOnAnEmptyList();
    void filterModelEditing();
    void proxyWithoutFilterListOrWithAnotherRole();
    void tableProxy();
    void otherGroupIsAddedOnce();
    void typeNamesAreMatchedLiterally_data();
    void typeNamesAreMatchedLiterally();

private:
    void addEffect(const QString &name, const QString &type, const QStringList &devices,
                   bool fromResource = true);
    void watch(QAbstractItemModel *model);
    void setFilter(FilterModel &filters, const QString &name, bool checked);

    std::unique_ptr<EffectCatalogue> m_catalogue;
    std::unique_ptr<EffectModel> m_model;
    std::unique_ptr<FilterModel> m_devices;
    std::unique_ptr<FilterModel> m_types;
    std::unique_ptr<EffectProxyModel> m_deviceProxy;
    std::unique_ptr<EffectProxyModel> m_typeProxy;
    std::unique_ptr<EffectProxyTableModel> m_table;
    std::unique_ptr<FilterProxyModel> m_checkedTypes;
    // Raw pointers owned by the test: cleanup() deletes whatever is still in the list, so a proxy
    // deleted earlier has to be taken out of it.
    QVector<QSortFilterProxyModel *> m_typeProxies;
    // The testers point at the models, so each must be gone before the model it watches.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

void tst_EffectFilters::addEffect(const QString &name, const QString &type, const QStringList &devices,
                                  bool fromResource)
{
    // The row count makes each index unique and predictable: the second effect gets 0x01000001,
    // which tableProxy() relies on.
    EffectFile *file = m_catalogue->file(name, 0x01000000u + uint(m_model->rowCount()),
                                         QStringLiteral("1.00"), 2, {DeviceManager::MS_50G});
    m_model->addEffect(m_catalogue->effect(type, devices, {file}, fromResource));
}

void tst_EffectFilters::watch(QAbstractItemModel *model)
{
    // Checks the model from now on and reports broken signals or indexes as failures of the
    // running test.
    m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest));
}

// Finds the filter by name and sets its tick. The call must change something: setData() returns
// false for a value that is already set, which fails the test here. A failing check leaves just
// this helper, so the calling test still runs on to its next line.
void tst_EffectFilters::setFilter(FilterModel &filters, const QString &name, bool checked)
{
    for (int row = 0; row < filters.rowCount(); ++row) {
        const QModelIndex index = filters.index(row, 0);
        if (filters.data(index, FilterModel::NameRole).toString() == name) {
            QVERIFY(filters.setData(index, checked, FilterModel::CheckedRole));
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no filter ") + name));
}

void tst_EffectFilters::init()
{
    setCurrentModel(DeviceManager::MS_50G, false);
    m_catalogue = std::make_unique<EffectCatalogue>();
    m_model = std::make_unique<EffectModel>(nullptr, 1);
    // The tests count on these rows: 0 "Comp", 1 "Both", 2 "Bass", 3 "Echo". "Both" is listed for
    // two devices, and two effects share the type "Delay".
    addEffect(QStringLiteral("Comp"), QStringLiteral("Dynamics"), {QStringLiteral("MS-50G")});
    addEffect(QStringLiteral("Both"), QStringLiteral("Delay"),
              {QStringLiteral("MS-50G"), QStringLiteral("Other")});
    addEffect(QStringLiteral("Bass"), QStringLiteral("Bass Drive"), {QStringLiteral("MS-60B")});
    addEffect(QStringLiteral("Echo"), QStringLiteral("Delay"), {QStringLiteral("MS-60B")});

    m_devices = std::make_unique<FilterModel>();
    for (const char *name : {"MS-50G", "MS-60B", "Other", "From folder"})
        m_devices->addFilter(QString::fromLatin1(name));
    m_types = std::make_unique<FilterModel>();
    const QStringList types = {QStringLiteral("Dynamics"), QStringLiteral("Delay"),
                               QStringLiteral("Bass Drive")};
    // The filter's number equals its position, so the next free number is 3.
    for (int i = 0; i < types.size(); ++i)
        m_types->addFilter(types.at(i), i);

    // Built from the source outwards, each proxy taking the previous one as its source.
    m_deviceProxy = std::make_unique<EffectProxyModel>();
    m_deviceProxy->setSourceModel(m_model.get());
    m_deviceProxy->setFilterModel(m_devices.get(), EffectModel::DevicesContainRole);
    m_typeProxy = std::make_unique<EffectProxyModel>();
    m_typeProxy->setSourceModel(m_deviceProxy.get());
    m_typeProxy->setFilterModel(m_types.get(), EffectModel::TypeRole);
    m_table = std::make_unique<EffectProxyTableModel>();
    m_table->setSourceModel(m_typeProxy.get());
    m_checkedTypes = std::make_unique<FilterProxyModel>();
    m_checkedTypes->setSourceModel(m_types.get());
    // Same order as `types`, so m_typeProxies.at(1) is the "Delay" proxy in the tests below.
    for (const QString &type : types)
        m_typeProxies.append(EffectManager::createTypeProxy(m_deviceProxy.get(), type));

    // The element type is spelled out because the pointers are of different classes and a plain
    // braced list could not be deduced.
    for (QAbstractItemModel *model : std::initializer_list<QAbstractItemModel *>{
             m_model.get(), m_devices.get(), m_types.get(), m_deviceProxy.get(), m_typeProxy.get(),
             m_table.get(), m_checkedTypes.get()})
        watch(model);
    for (QSortFilterProxyModel *proxy : qAsConst(m_typeProxies))
        watch(proxy);
}

void tst_EffectFilters::cleanup()
{
    // The testers go first because they refer to the models. After them the models go from the
    // outer end of the chain to the source, so no proxy outlives the model it reads.
    m_testers.clear();
    qDeleteAll(m_typeProxies);
    m_typeProxies.clear();
    m_table.reset();
    m_checkedTypes.reset();
    m_typeProxy.reset();
    m_deviceProxy.reset();
    m_types.reset();
    m_devices.reset();
    m_model.reset();
    m_catalogue.reset();
}

void tst_EffectFilters::effectListedForSeveralModels()
{
    QCOMPARE(namesIn(m_typeProxy.get()), (QStringList{"Comp", "Both", "Bass", "Echo"}));
    // "Comp" is listed for this device alone and disappears; "Both" stays because its second
    // device, "Other", is still ticked.
    setFilter(*m_devices, QStringLiteral("MS-50G"), false);
    QCOMPARE(namesIn(m_deviceProxy.get()), (QStringList{"Both", "Bass", "Echo"}));
    QCOMPARE(namesIn(m_typeProxies.at(1)), (QStringList{"Both", "Echo"}));
    // Now neither device of "Both" is ticked, so it leaves the whole chain, including the proxy
    // for its type and the table.
    setFilter(*m_devices, QStringLiteral("Other"), false);
    QCOMPARE(namesIn(m_typeProxy.get()), (QStringList{"Bass", "Echo"}));
    QCOMPARE(namesIn(m_typeProxies.at(1)), QStringList{"Echo"});
    QCOMPARE(m_table->rowCount(), 2);
    // One ticked device is enough: "Both" returns although "Other" remains unticked.
    setFilter(*m_devices, QStringLiteral("MS-50G"), true);
    QCOMPARE(namesIn(m_typeProxy.get()), (QStringList{"Comp", "Both", "Bass", "Echo"}));
}

void tst_EffectFilters::typeFilterMatchesExactly()
{
    // Hides "Both" and "Echo", the two effects of this type.
    setFilter(*m_types, QStringLiteral("Delay"), false);
    QCOMPARE(namesIn(m_typeProxy.get()), (QStringList{"Comp", "Bass"}));
    // The device proxy and the per-type proxies ignore the type filters.
    QCOMPARE(m_deviceProxy->rowCount(), 4);
    QCOMPARE(namesIn(m_typeProxies.at(1)), (QStringList{"Both", "Echo"}));
    // This proxy lists the filters that are ticked, not effects, so it loses the name "Delay"
    // itself.
    QCOMPARE(filterNamesIn(m_checkedTypes.get()), (QStringList{"Dynamics", "Bass Drive"}));

    // A ticked filter whose name differs only in letter case does not bring the rows back.
    m_types->addFilter(QStringLiteral("delay"), 3);
    // The new filter "delay" is ticked, and still the effects of type "Delay" stay hidden.
    QCOMPARE(namesIn(m_typeProxy.get()), (QStringList{"Comp", "Bass"}));
    QVERIFY(m_types->isFilterChecked(QStringLiteral("delay")));
    QVERIFY(!m_types->isFilterChecked(QStringLiteral("Delay")));
    // One ticked name suffices: "Delay" is off but "Dynamics" is on. An empty list of names has
    // none ticked and gives false.
    QVERIFY(m_types->isAnyFilterChecked({QStringLiteral("Delay"), QStringLiteral("Dynamics")}));
    QVERIFY(!m_types->isAnyFilterChecked({}));
}

void tst_EffectFilters::noneAndAllOnTheTypeList()
{
    QSignalSpy changes(m_types.get(), &QAbstractItemModel::dataChanged);
    m_types->setAllFilters(false);
    QCOMPARE(m_typeProxy->rowCount(), 0);
    QCOMPARE(m_table->rowCount(), 0);
    // Three ticks change, yet a single signal is sent. It names row 0 as both corners and carries
    // an empty role list, which in Qt means that all roles may have changed. The type proxy
    // refilters on it completely.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex(), m_types->index(0, 0));
    QCOMPARE(changes.at(0).at(1).toModelIndex(), m_types->index(0, 0));
    QCOMPARE(changes.at(0).at(2).value<QVector<int>>(), QVector<int>());
    // The signal covers row 0 alone, so this proxy is told to look at all its rows before they are
    // counted.
    m_checkedTypes->updateAllFilters();
    QCOMPARE(m_checkedTypes->rowCount(), 0);

    m_types->setAllFilters(false); // nothing changes, the list is announced all the same
    QCOMPARE(changes.count(), 2);
    m_types->setAllFilters(true);
    m_checkedTypes->updateAllFilters();
    // Ticking all types brings back the four effects, since the device filters were not touched.
    QCOMPARE(m_typeProxy->rowCount(), 4);
    QCOMPARE(m_checkedTypes->rowCount(), 3);
}

void tst_EffectFilters::setAllFiltersOnAnEmptyList()
{
    FilterModel empty;
    // The tester is added last and removed by the pop_back() at the end, before the local model is
    // destroyed. Nothing else may be watched in between, or the wrong tester would go.
    watch(&empty);
    QSignalSpy changes(&empty, &QAbstractItemModel::dataChanged);
    empty.setAllFilters(false);
    empty.setAllFilters(true);
    // With no rows there is no index to announce, so neither call sends a signal.
    QCOMPARE(changes.count(), 0);
    m_testers.pop_back();
}

void tst_EffectFilters::filterModelEditing()
{
    // Pins the defaults of a new filter; it starts ticked, so adding one hides nothing.
    const Filter plain;
    QCOMPARE(plain.name(), QStringLiteral("Filter"));
    QCOMPARE(plain.number(), 0);
    QVERIFY(plain.checked());

    FilterModel filters;
    watch(&filters);
    QSignalSpy inserted(&filters, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&filters, &QAbstractItemModel::dataChanged);
    filters.addFilter(QStringLiteral("Reverb"), 7);
    // Adding a filter sends both rowsInserted and a dataChanged with an empty role list.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(2).value<QVector<int>>(), QVector<int>());
    const QModelIndex row = filters.index(0, 0);
    QCOMPARE(filters.data(row, FilterModel::NameRole).toString(), QStringLiteral("Reverb"));
    QCOMPARE(filters.data(row, FilterModel::NumberRole).toInt(), 7);
    QCOMPARE(filters.data(row, FilterModel::CheckedRole).toBool(), true);
    // The list answers to its own roles and gives an invalid value for Qt's display role.
    QVERIFY(!filters.data(row, Qt::DisplayRole).isValid());
    // Compared whole, so an added flag such as enabled or selectable would fail here too.
    QCOMPARE(filters.flags(row), Qt::ItemIsEditable);
    QCOMPARE(filters.flags(QModelIndex()), Qt::NoItemFlags);
    QCOMPARE(filters.roleNames().value(FilterModel::CheckedRole), QByteArray("checked"));

    changes.clear();
    // Three refusals without a signal: a tick that already has this value, the name, which cannot
    // be edited, and an index beyond the single row.
    QVERIFY(!filters.setData(row, true, FilterModel::CheckedRole));
    QVERIFY(!filters.setData(row, QStringLiteral("Delay"), FilterModel::NameRole));
    QVERIFY(!filters.setData(filters.index(1, 0), false, FilterModel::CheckedRole));
    QCOMPARE(changes.count(), 0);
    QVERIFY(filters.setData(row, false, FilterModel::CheckedRole));
    QCOMPARE(changes.count(), 1);
    // A single tick names its role, unlike the signals of addFilter() and setAllFilters(), which
    // carry an empty list.
    QCOMPARE(changes.at(0).at(2).value<QVector<int>>(), QVector<int>{FilterModel::CheckedRole});
    // Removes the tester of the local `filters` before that model is destroyed.
    m_testers.pop_back();
}

void tst_EffectFilters::proxyWithoutFilterListOrWithAnotherRole()
{
    EffectProxyModel unset;
    unset.setSourceModel(m_model.get());
    // Without a filter list the proxy shows no rows, although the source has four.
    QCOMPARE(unset.rowCount(), 0);

    // A role whose value is neither a text nor a list of texts lets nothing through.
    EffectProxyModel byChecked;
    byChecked.setSourceModel(m_model.get());
    // The value of this role is a bool, so there is no text to look up among the filters.
    byChecked.setFilterModel(m_types.get(), EffectModel::CheckedRole);
    QCOMPARE(byChecked.rowCount(), 0);

    // Editing through the chain reaches the list model.
    QVERIFY(m_typeProxy->setData(m_typeProxy->index(1, 0), true, EffectModel::LockedRole));
    // Nothing is filtered out at this point, so row 1 of the type proxy is also row 1 of the list
    // model.
    QCOMPARE(m_model->data(m_model->index(1, 0), EffectModel::LockedRole).toBool(), true);
}

void tst_EffectFilters::tableProxy()
{
    QCOMPARE(m_table->columnCount(), 9);
    // The column count is the same for a valid parent index as for the root.
    QCOMPARE(m_table->columnCount(m_table->index(0, 0)), 9);
    QCOMPARE(m_table->data(m_table->index(1, EffectManager::NameColumn), EffectModel::DisplayRole).toString(),
             QStringLiteral("Both"));
    // The second effect added, so its index is 0x01000000 + 1, shown with all eight digits.
    QCOMPARE(
        m_table->data(m_table->index(1, EffectManager::IndexColumn), EffectModel::DisplayRole).toString(),
        QStringLiteral("0x01000001"));
    QCOMPARE(m_table->roleNames().value(EffectModel::DisplayRole), QByteArray("display"));

    QSignalSpy changes(m_table.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy completed(m_table.get(), &EffectProxyTableModel::updateRowDataCompleted);
    // The column of the index does not matter: the signal spans row 2 from column 0 to column 8,
    // the last of nine.
    m_table->updateRowData(m_table->index(2, EffectManager::VersionColumn));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex(), m_table->index(2, 0));
    QCOMPARE(changes.at(0).at(1).toModelIndex(), m_table->index(2, 8));
    QCOMPARE(completed.count(), 1);
    // An invalid index changes no data, but the completion signal is sent all the same, so a
    // caller waiting for it goes on.
    m_table->updateRowData(QModelIndex());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(completed.count(), 2);

    // A cell changed in the list model reaches the table as that one cell.
    changes.clear();
    QVERIFY(m_table->setData(m_table->index(0, 0), true, EffectModel::LockedRole));
    // The edit runs down through both filter proxies to the list model and comes back as exactly
    // one signal. It was made through column 0 by role, and the lock column shows it.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(m_table->data(m_table->index(0, EffectManager::LockColumn), EffectModel::DisplayRole).toBool(),
             true);
}

void tst_EffectFilters::otherGroupIsAddedOnce()
{
    // No effect of type "Other": nothing is added.
    EffectManager::addOtherTypeFilter(m_model.get(), m_types.get(), m_deviceProxy.get(), &m_typeProxies);
    // Still the three filters and three proxies from init(). "Both" has "Other" among its devices,
    // but that is not its type.
    QCOMPARE(m_types->rowCount(), 3);
    QCOMPARE(m_typeProxies.size(), 3);

    // The first effect whose type is "Other"; it is not from the resources and is listed under
    // "From folder".
    addEffect(QStringLiteral("Odd"), QStringLiteral("Other"), {QStringLiteral("From folder")}, false);
    EffectManager::addOtherTypeFilter(m_model.get(), m_types.get(), m_deviceProxy.get(), &m_typeProxies);
    QCOMPARE(filterNamesIn(m_types.get()).last(), QStringLiteral("Other"));
    // The new filter is numbered after the existing ones, which have 0 to 2.
    QCOMPARE(m_types->data(m_types->index(3, 0), FilterModel::NumberRole).toInt(), 3);
    QCOMPARE(m_typeProxies.size(), 4);
    QCOMPARE(namesIn(m_typeProxies.at(3)), QStringList{"Odd"});
    // The new proxy filters by type, and it lists the one effect of that type.
    QCOMPARE(m_typeProxies.at(3)->filterRole(), int(EffectModel::TypeRole));

    // Repeating the call with both the filter and the proxy in place must add neither a second
    // time.
    EffectManager::addOtherTypeFilter(m_model.get(), m_types.get(), m_deviceProxy.get(), &m_typeProxies);
    QCOMPARE(m_types->rowCount(), 4);
    QCOMPARE(m_typeProxies.size(), 4);

    // A filter already there but no proxy: only the proxy is added.
    delete m_typeProxies.takeLast();
    // The previous proxy was taken out of the list as it was deleted, so cleanup() does not delete
    // it again.
    EffectManager::addOtherTypeFilter(m_model.get(), m_types.get(), m_deviceProxy.get(), &m_typeProxies);
    QCOMPARE(m_types->rowCount(), 4);
    QCOMPARE(m_typeProxies.size(), 4);
    // Watched from here on, because the proxy before it has been deleted.
    watch(m_typeProxies.last());
    // The effect is listed for this device alone. Unticking it empties the proxy, which shows that
    // the proxy sits on the device proxy and not on the list model.
    setFilter(*m_devices, QStringLiteral("From folder"), false);
    QCOMPARE(m_typeProxies.last()->rowCount(), 0);
}

// Each name but the last holds characters with a meaning in regular expressions. The expected rows
// are those whose type equals the name character for character.
void tst_EffectFilters::typeNamesAreMatchedLiterally_data()
{
    QTest::addColumn<QString>("filterType");
    QTest::addColumn<QStringList>("shown");
    // Read as a pattern, the parentheses would be a group and the text "Drive (Bass)" would not
    // match.
    QTest::newRow("parentheses") << "Drive (Bass)" << QStringList{"Paren"};
    // As a pattern the point would also let in the type "AxB", which the test adds for this
    // purpose.
    QTest::newRow("a point is no wildcard") << "A.B" << QStringList{"Dot"};
    // "Drive++" must stay out, so a type that merely begins with the name does not count.
    QTest::newRow("plus") << "Drive+" << QStringList{"Plus"};
    // As a pattern this would show the effects of type "Delay"; taken literally, no effect has
    // such a type.
    QTest::newRow("alternation") << "Delay|Drive+" << QStringList{};
    QTest::newRow("plain") << "Delay" << QStringList{"Both", "Echo"};
}

void tst_EffectFilters::typeNamesAreMatchedLiterally()
{
    QFETCH(QString, filterType);
    QFETCH(QStringList, shown);
    // These five join the four effects from init(), so "Delay" still finds "Both" and "Echo".
    addEffect(QStringLiteral("Paren"), QStringLiteral("Drive (Bass)"), {QStringLiteral("MS-50G")});
    addEffect(QStringLiteral("Dot"), QStringLiteral("A.B"), {QStringLiteral("MS-50G")});
    addEffect(QStringLiteral("Other dot"), QStringLiteral("AxB"), {QStringLiteral("MS-50G")});
    addEffect(QStringLiteral("Plus"), QStringLiteral("Drive+"), {QStringLiteral("MS-50G")});
    addEffect(QStringLiteral("Plusplus"), QStringLiteral("Drive++"), {QStringLiteral("MS-50G")});
    // Placed directly on the list model, so the device filters play no part. The caller owns the
    // returned proxy.
    std::unique_ptr<QSortFilterProxyModel> proxy(EffectManager::createTypeProxy(m_model.get(), filterType));
    watch(proxy.get());
    QCOMPARE(namesIn(proxy.get()), shown);
    // The tester has to go before the local proxy does, at the end of this function.
    m_testers.pop_back();
}

// Runs with a core application alone, as models and proxies need no windows.
QTEST_GUILESS_MAIN(tst_EffectFilters)
#include "tst_EffectFilters.moc"
