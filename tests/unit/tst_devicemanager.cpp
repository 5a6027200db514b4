/*
 * Exercises DeviceManager both as the shared instance on the built-in catalogue and as separate
 * instances on fixture files. AppGlobalVariables holds the current model, the normal-mode flag and
 * the drum switch; tests change these and watch the manager's getters, signals and list model
 * respond. That state outlives a single test, so init() puts it back before each function and each
 * data row. Signal order is part of what is checked, and one test reads on the GUI thread while a
 * worker writes.
 */
#include "support/SignalLog.h"

#include "app/AppGlobalVariables.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/DrumManager.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using DN = DeviceManager::DeviceNumber;
// Lets model numbers be stored in a QVariant, which the DN data columns and the value<DN>() calls
// on recorded signals depend on.
Q_DECLARE_METATYPE(DeviceManager::DeviceNumber)

namespace {
// Page counts of the file-system areas and the drum sets, as the catalogues state them in bytes.
constexpr quint32 fsPagesMs = 2912256 / 4096;     // MS-50G, MS-60B, MS-70CDR
// 789 pages. The sizes here divide by 4096 without remainder, so the integer division loses
// nothing.
constexpr quint32 fsPagesBGon = 3231744 / 4096;   // G1on .. G1Xon-K
constexpr quint32 fsPagesFour = 3137536 / 4096;   // G1 Four .. A1X Four
constexpr quint32 fsPagesBG3n = 6946816 / 4096;   // G3n, G3Xn, B3n
constexpr quint32 fsPagesG5n = 6434816 / 4096;    // G5n
constexpr quint32 fsPagesMsPlus = 6356992 / 4096; // MS-50G+ .. MS-70CDR+
// Pages taken off the budget when drums are written to a model that uses the "default" set. The A1
// Four pair uses the larger set below.
constexpr quint32 drumsDefault = 148;
constexpr quint32 drumsA1Four = 177;

// The 14 signals expected on a change of model, in order of emission. The lists are compared
// element by element, so moving an emit in the manager means moving the entry here.
const QStringList modelChangeSignals = {
    QStringLiteral("currentDeviceNameChanged"),
    QStringLiteral("currentDeviceIconChanged"),
    QStringLiteral("currentDeviceIconFirmwareChangeChanged"),
    QStringLiteral("currentDeviceIconFactoryResetChanged"),
    QStringLiteral("currentDeviceFirmwareChangeSupportChanged"),
    QStringLiteral("currentDeviceEffectGenerationChanged"),
    QStringLiteral("currentDeviceMetadataFilesCountChanged"),
    QStringLiteral("currentDeviceMaxFilesInFsChanged"),
    QStringLiteral("currentDeviceDrumsetNameChanged"),
    QStringLiteral("currentDeviceIdChanged"),
    QStringLiteral("currentDeviceSubIdChanged"),
    QStringLiteral("currentDeviceReadInstalledEffectsSupportChanged"),
    QStringLiteral("currentDeviceNormalModeWriteEffectsSupportChanged"),
    QStringLiteral("currentDeviceFirmwareUpdateModeWriteEffectsSupportChanged"),
};

QString fixture(const QString &name)
{
    return QStringLiteral(KELVARA_FIXTURES_DIR "/devices/") + name;
}
} // namespace

// The device catalogue's manager: identification, family tests, page budget, the current model's
// reaction, connection reports and the catalogue loader on malformed input.
class TestDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void writeDrumsReadFromSettingsAtConstruction();

    void findDevice_data();
    void findDevice();

    void familyTests_data();
    void familyTests();

    void noRecordGivesNull_data();
    void noRecordGivesNull();
    void currentModelWithoutRecord();

    void pageBudget_data();
    void pageBudget();
    void writeDrumsSwitchSignalsOnlyModelsWithDrums();

    void modelChangeSignalsAndOnlineReset();
    void onlineBudgetSetter();

    void connectGen2NormalMode();
    void connectGen1LeavesNormalMode();
    void disconnectOtherModelKeepsCurrentNormalMode();
    void twoPedalsOfOneModel();
    void disconnectCurrentModelClearsNormalMode();
    void connectionReportsWithoutRecord_data();
    void connectionReportsWithoutRecord();
    void connectionReportsDeliveredQueued();
    void resetAllDevices();
    void midiErrorForwarded();
    void workerWritesWhileGuiReads();

    void loader_data();
    void loader();
    void loaderCutsCatalogueAtDeviceCount();
    void loaderReadsFields();
    void budgetNeverWrapsBelowZero();

private:
    // Both pointers refer to shared instances that the tests do not own or delete.
    DeviceManager *m_manager = nullptr;
    AppGlobalVariables *m_app = nullptr;
};

void TestDeviceManager::initTestCase()
{
    m_app = AppGlobalVariables::instance();
    // The isolated settings store lacks "main/writeDrums": the manager's constructor reads false.
    QVERIFY(!m_app->settings()->contains(QStringLiteral("main/writeDrums")));
    m_app->setWriteDrums(true);
    m_manager = DeviceManager::instance();
}

// Runs before every test function and every data row. The online budget is not set directly here,
// so a test that depends on its starting value sets one itself.
void TestDeviceManager::init()
{
    m_app->setCurrentDeviceIndex(DeviceManager::MS_50G);
    m_app->setIsNormalMode(false);
    m_app->setWriteDrums(false);
    // A mode flag left on a second-generation device would switch the application's normal mode on
    // at its next connection in a later test.
    for (int row = 0; Device *d = m_manager->device(row); ++row)
        d->setIsNormalMode(false);
    m_manager->resetAllDevices();
}

void TestDeviceManager::writeDrumsReadFromSettingsAtConstruction()
{
    // initTestCase turned writeDrums on before the first instance(); the constructor set it back.
    QCOMPARE(m_app->writeDrums(), false);

    // init() has left the switch off, so finding it on below shows that constructing a manager
    // writes the stored setting into the shared application state.
    m_app->writeSetting(QStringLiteral("main/writeDrums"), true);
    DeviceManager other(fixture(QStringLiteral("minimal.json")));
    QCOMPARE(m_app->writeDrums(), true);
    // Removes the key so that managers built by later tests do not find it. The switch itself
    // stays on until the next init().
    m_app->settings()->remove(QStringLiteral("main/writeDrums"));
}

void TestDeviceManager::findDevice_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("subId");
    QTest::addColumn<DN>("expected");

    // Positions are model numbers: gen1Ids[7] is 113, so id 113 must give model 7.
    const int gen1Ids[] = {88, 95, 97, 99, 100, 101, 102, 113, 115};
    for (int n = 0; n < 9; ++n)
        QTest::addRow("gen1 model %d", n) << gen1Ids[n] << 0 << DN(n);
    // These models share id 110 and differ in the sub id, listed from model 9 on. Entry 9 is 0 and
    // belongs to model 18, the G5n, so a sub id of 0 is a valid answer and cannot mean "none".
    const int gen2SubIds[] = {12, 13, 14, 15, 17, 18, 2, 3, 4, 0, 35, 39, 38};
    for (int n = 9; n < 22; ++n)
        QTest::addRow("gen2 model %d", n) << 110 << gen2SubIds[n - 9] << DN(n);

    QTest::newRow("gen1 ignores the sub id") << 88 << 7 << DeviceManager::MS_50G;
    // Even the largest 8-bit sub id makes no difference to a first-generation match.
    QTest::newRow("gen1 sub id 255") << 115 << 255 << DeviceManager::G1Xon_K;
    QTest::newRow("gen2 unknown sub id 1") << 110 << 1 << DeviceManager::UnknownDevice;
    QTest::newRow("gen2 unknown sub id 16") << 110 << 16 << DeviceManager::UnknownDevice;
    // Sub id 12 is known, but under id 110, so both values have to match for the second
    // generation.
    QTest::newRow("gen2 sub id under another id") << 111 << 12 << DeviceManager::UnknownDevice;
    QTest::newRow("zero") << 0 << 0 << DeviceManager::UnknownDevice;
    QTest::newRow("all ones") << 255 << 255 << DeviceManager::UnknownDevice;
}

void TestDeviceManager::findDevice()
{
    QFETCH(int, id);
    QFETCH(int, subId);
    QFETCH(DN, expected);
    QCOMPARE(m_manager->findDevice(quint8(id), quint8(subId)), expected);
}

// Each row lists the tests that must be true for a model; the tests it leaves out must be false.
void TestDeviceManager::familyTests_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("trueTests");

    const auto row = [](int n, const QStringList &tests) { QTest::addRow("%d", n) << n << tests; };
    for (int n : {0, 1, 2})
        row(n, {QStringLiteral("isMsDevice")});
    for (int n : {3, 5, 7})
        row(n, {QStringLiteral("isBGonDevice")});
    for (int n : {4, 6, 8})
        row(n, {QStringLiteral("isBGXonDevice")});
    row(9, {QStringLiteral("isFourDevice"), QStringLiteral("isGBA_FourDevice")});
    row(10, {QStringLiteral("isFourDevice"), QStringLiteral("isGBAX_FourDevice")});
    // The two B models, 11 and 12, belong to a third Four group besides their plain or X group.
    row(11, {QStringLiteral("isFourDevice"), QStringLiteral("isGBA_FourDevice"),
             QStringLiteral("isBBX_FourDevice")});
    row(12, {QStringLiteral("isFourDevice"), QStringLiteral("isGBAX_FourDevice"),
             QStringLiteral("isBBX_FourDevice")});
    row(13, {QStringLiteral("isFourDevice"), QStringLiteral("isGBA_FourDevice")});
    row(14, {QStringLiteral("isFourDevice"), QStringLiteral("isGBAX_FourDevice")});
    for (int n : {15, 16, 17})
        row(n, {QStringLiteral("isGBX3nDevice")});
    row(18, {QStringLiteral("isG5nDevice")});
    // 22 and 23 count as MS Plus models although the catalogue has no records for them, so the
    // family tests go by number and not by record.
    for (int n : {19, 20, 21, 22, 23})
        row(n, {QStringLiteral("isMsPlusDevice")});
    // Numbers outside the model range must be answered with false by every family test.
    for (int n : {-1, 24, 25, 26, 1000})
        row(n, {});
}

void TestDeviceManager::familyTests()
{
    QFETCH(int, number);
    QFETCH(QStringList, trueTests);
    // The complete list of family tests. A test added to the manager has to be named here too, or
    // no row covers it.
    const char *tests[] = {"isMsDevice",       "isBGonDevice",      "isBGXonDevice",    "isFourDevice",
                           "isGBA_FourDevice", "isGBAX_FourDevice", "isBBX_FourDevice", "isGBX3nDevice",
                           "isG5nDevice",      "isMsPlusDevice"};
    for (const char *test : tests) {
        // Invoked by name, as QML does.
        bool result = false;
        // invokeMethod() returns false when no invokable method has this name and argument type,
        // so a lost Q_INVOKABLE shows up here and not as a wrong answer below.
        QVERIFY2(QMetaObject::invokeMethod(m_manager, test, Q_RETURN_ARG(bool, result),
                                           Q_ARG(DeviceManager::DeviceNumber, DN(number))),
                 test);
        // Compares in both directions: a test that is true but unlisted fails just like one that
        // is listed but false. The message names the test.
        QVERIFY2(result == trueTests.contains(QLatin1String(test)), test);
    }
}

void TestDeviceManager::noRecordGivesNull_data()
{
    QTest::addColumn<int>("number");
    // 22 and 23 are model numbers without a record, 24 and up lie past the numbering, and -1 lies
    // before it.
    for (int n : {-1, 22, 23, 24, 25, 26})
        QTest::addRow("%d", n) << n;
}

void TestDeviceManager::noRecordGivesNull()
{
    QFETCH(int, number);
    QCOMPARE(m_manager->device(number), nullptr);
}

void TestDeviceManager::currentModelWithoutRecord()
{
    // MS-200D+ is a model name without a catalogue record.
    SignalLog log(m_manager);
    // init() selected MS_50G, so this is a real change and the signals are sent although the new
    // model has no record.
    m_app->setCurrentDeviceIndex(DeviceManager::MS_200D_Plus);
    QCOMPARE(m_manager->currentDevice(), nullptr);
    QCOMPARE(m_manager->currentDeviceName(), QString());
    QCOMPARE(m_manager->currentDeviceId(), quint8(0));
    QCOMPARE(m_manager->currentDeviceIsConnected(), false);
    QCOMPARE(m_manager->currentDeviceDrumsetName(), QString());
    // Without a record there is no file system to count, so both budgets are 0.
    QCOMPARE(m_manager->currentFsPageSize(), 0u);
    QCOMPARE(m_manager->currentFsPageSizeOnline(), 0u);
    // Only the first 14 names are compared, because budget signals may follow: the budget falls
    // from 711 - 13 = 698 to 0.
    QCOMPARE(log.names().mid(0, modelChangeSignals.size()), modelChangeSignals);

    m_app->setCurrentDeviceIndex(DeviceManager::UnknownDevice);
    QCOMPARE(m_manager->currentDevice(), nullptr);
    // Turning drums on recomputes nothing useful without a record; the budget has to stay 0 and
    // must not drop below it.
    m_app->setWriteDrums(true);
    QCOMPARE(m_manager->currentFsPageSize(), 0u);
}

// The budget is file-system pages less metadata pages, less the drum set's pages when drums are
// written. For G1on that is 789 - 13 = 776, and 776 - 148 = 628 with drums.
void TestDeviceManager::pageBudget_data()
{
    QTest::addColumn<DN>("model");
    QTest::addColumn<quint32>("withoutDrums");
    QTest::addColumn<quint32>("withDrums");

    // Adds one row for each model from first to last, both included, so a range must not span
    // models with different figures.
    const auto add = [](DN first, DN last, quint32 without, quint32 with) {
        for (int n = first; n <= last; ++n)
            QTest::addRow("%d", n) << DN(n) << without << with;
    };
    // MS models have no drum set, so the switch leaves their budget alone and both columns are
    // equal.
    add(DeviceManager::MS_50G, DeviceManager::MS_70CDR, fsPagesMs - 13, fsPagesMs - 13);
    add(DeviceManager::G1on, DeviceManager::G1Xon_K, fsPagesBGon - 13, fsPagesBGon - 13 - drumsDefault);
    add(DeviceManager::G1_Four, DeviceManager::B1X_Four, fsPagesFour - 21, fsPagesFour - 21 - drumsDefault);
    // The A1 pair differs from the other Four models just in the drum set: 766 - 21 - 177 = 568
    // against 597.
    add(DeviceManager::A1_Four, DeviceManager::A1X_Four, fsPagesFour - 21, fsPagesFour - 21 - drumsA1Four);
    add(DeviceManager::G3n, DeviceManager::B3n, fsPagesBG3n - 14, fsPagesBG3n - 14 - drumsDefault);
    add(DeviceManager::G5n, DeviceManager::G5n, fsPagesG5n - 14, fsPagesG5n - 14 - drumsDefault);
    // One metadata page is reserved here, so the budget is 1552 - 1 = 1551.
    add(DeviceManager::MS_50G_Plus, DeviceManager::MS_70CDR_Plus, fsPagesMsPlus - 1, fsPagesMsPlus - 1);
}

void TestDeviceManager::pageBudget()
{
    QFETCH(DN, model);
    QFETCH(quint32, withoutDrums);
    QFETCH(quint32, withDrums);

    m_app->setCurrentDeviceIndex(model);
    // init() turned drum writing off, so this first reading is the budget without drums.
    QCOMPARE(m_manager->currentFsPageSize(), withoutDrums);
    m_app->setWriteDrums(true);
    QCOMPARE(m_manager->currentFsPageSize(), withDrums);
    // A change of model with drum writing on recomputes with drums, too.
    m_app->setCurrentDeviceIndex(DeviceManager::MS_50G);
    // Going through MS_50G makes the model be selected again while the switch is already on. The
    // step before covered the opposite order.
    m_app->setCurrentDeviceIndex(model);
    QCOMPARE(m_manager->currentFsPageSize(), withDrums);
}

// Checks that the budget signal follows the switch for a model with drums and stays quiet for one
// without.
void TestDeviceManager::writeDrumsSwitchSignalsOnlyModelsWithDrums()
{
    QSignalSpy spy(m_manager, &DeviceManager::currentFsPageSizeChanged);
    m_app->setCurrentDeviceIndex(DeviceManager::MS_50G);
    spy.clear();
    m_app->setWriteDrums(true);
    m_app->setWriteDrums(false);
    QCOMPARE(spy.count(), 0);

    m_app->setCurrentDeviceIndex(DeviceManager::G1on);
    // Selecting G1on changes the budget and is itself signalled, so the count starts again before
    // the switch is touched.
    spy.clear();
    m_app->setWriteDrums(true);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_manager->currentFsPageSize(), fsPagesBGon - 13 - drumsDefault);
    m_app->setWriteDrums(false);
    // Switching off gives the pages back, which is a second change of the budget.
    QCOMPARE(spy.count(), 2);
}

void TestDeviceManager::modelChangeSignalsAndOnlineReset()
{
    // Gives the online budget a value that differs from any model's budget, so that its reset on
    // the model change must emit a signal.
    m_manager->setCurrentFsPageSizeOnline(5);
    SignalLog log(m_manager);
    m_app->setCurrentDeviceIndex(DeviceManager::G1on);

    QStringList expected = modelChangeSignals;
    expected << QStringLiteral("currentFsPageSizeChanged")
             << QStringLiteral("currentFsPageSizeOnlineChanged");
    // The budget signals come after the model signals, and the online budget follows the budget it
    // is copied from. Taking the log here leaves just the next change for the second comparison.
    QCOMPARE(log.take(), expected);
    QCOMPARE(m_manager->currentFsPageSizeOnline(), m_manager->currentFsPageSize());
    QCOMPARE(m_manager->currentDeviceName(), QStringLiteral("G1on"));

    // Another model with the same budget: the online budget is reset to the same value, silently.
    m_app->setCurrentDeviceIndex(DeviceManager::G1Xon);
    // G1Xon has the same 776 pages as G1on, so neither budget signal is sent.
    QCOMPARE(log.take(), modelChangeSignals);
    QCOMPARE(m_manager->currentFsPageSizeOnline(), fsPagesBGon - 13);
}

// The first call must change the value to be counted, so no earlier test may leave the online
// budget at 123 under the same model.
void TestDeviceManager::onlineBudgetSetter()
{
    QSignalSpy spy(m_manager, &DeviceManager::currentFsPageSizeOnlineChanged);
    m_manager->setCurrentFsPageSizeOnline(123);
    // Repeating the value must not emit again.
    m_manager->setCurrentFsPageSizeOnline(123);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_manager->currentFsPageSizeOnline(), 123u);
}

// Connecting a second-generation device that is in normal mode switches the application to normal
// mode, even though MS_50G is still the current model.
void TestDeviceManager::connectGen2NormalMode()
{
    // Keeps checking the model's consistency as its signals arrive, so a faulty dataChanged also
    // shows up here.
    QAbstractItemModelTester tester(m_manager->deviceModel());
    QSignalSpy rows(m_manager->deviceModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy list(m_manager, &DeviceManager::deviceListChanged);
    // The flag has to be set before the connection is reported, because the report reads it.
    m_manager->device(DeviceManager::B3n)->setIsNormalMode(true);

    m_manager->deviceConnected(DeviceManager::B3n);

    QVERIFY(m_manager->device(DeviceManager::B3n)->isConnected());
    QVERIFY(m_app->isNormalMode());
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.at(0).at(0).value<DN>(), DeviceManager::B3n);
    // One notification for one row and one role: the first and last index are both row 17, so a
    // view refreshes just the connection state of that row.
    QCOMPARE(rows.count(), 1);
    QCOMPARE(rows.at(0).at(0).toModelIndex().row(), int(DeviceManager::B3n));
    QCOMPARE(rows.at(0).at(1).toModelIndex().row(), int(DeviceManager::B3n));
    QCOMPARE(rows.at(0).at(2).value<QVector<int>>(), QVector<int>{DeviceModel::IsConnectedRole});
}

// A first-generation device leaves the application's mode as it is, in both directions: its own
// flag does not switch the mode on, and connecting it does not switch a running mode off.
void TestDeviceManager::connectGen1LeavesNormalMode()
{
    m_manager->device(DeviceManager::G1on)->setIsNormalMode(true);
    m_manager->deviceConnected(DeviceManager::G1on);
    QVERIFY(!m_app->isNormalMode());

    m_app->setIsNormalMode(true);
    m_manager->deviceConnected(DeviceManager::MS_60B);
    QVERIFY(m_app->isNormalMode());
}

void TestDeviceManager::disconnectOtherModelKeepsCurrentNormalMode()
{
    m_manager->device(DeviceManager::G1_Four)->setIsNormalMode(true);
    m_manager->deviceConnected(DeviceManager::G1_Four);
    m_app->setCurrentDeviceIndex(DeviceManager::G1_Four);
    // B1on is first generation, so its connection does not touch the mode and the disconnection
    // below is the step under test.
    m_manager->deviceConnected(DeviceManager::B1on);

    m_manager->deviceDisconnected(DeviceManager::B1on);

    QVERIFY(!m_manager->device(DeviceManager::B1on)->isConnected());
    // The current model is another one, so its connection and the application's mode must survive.
    QVERIFY(m_manager->currentDeviceIsConnected());
    QVERIFY(m_app->isNormalMode());
}

void TestDeviceManager::twoPedalsOfOneModel()
{
    // The search reports each rise of a model's count, and its disconnection only when the count is 0.
    m_manager->device(DeviceManager::G1_Four)->setIsNormalMode(true);
    m_app->setCurrentDeviceIndex(DeviceManager::G1_Four);
    QSignalSpy list(m_manager, &DeviceManager::deviceListChanged);
    m_manager->deviceConnected(DeviceManager::G1_Four);
    m_manager->deviceConnected(DeviceManager::G1_Four);
    // The second report repeats a state that is already set, yet it is still announced, so
    // listeners learn of each new pedal.
    QCOMPARE(list.count(), 2);
    QVERIFY(m_manager->currentDeviceIsConnected());
    QVERIFY(m_app->isNormalMode());

    // One report is enough to clear the connection after two rises: the device keeps a flag and
    // not a count, and the counting is left to the caller.
    m_manager->deviceDisconnected(DeviceManager::G1_Four);
    QVERIFY(!m_manager->currentDeviceIsConnected());
    QVERIFY(!m_app->isNormalMode());
}

// The mode follows the current model: it ends when that model goes, even while another
// second-generation device stays connected.
void TestDeviceManager::disconnectCurrentModelClearsNormalMode()
{
    m_manager->device(DeviceManager::G3n)->setIsNormalMode(true);
    m_manager->deviceConnected(DeviceManager::G3n);
    m_manager->deviceConnected(DeviceManager::B3n);
    m_app->setCurrentDeviceIndex(DeviceManager::G3n);
    QVERIFY(m_app->isNormalMode());

    m_manager->deviceDisconnected(DeviceManager::G3n);
    QVERIFY(!m_app->isNormalMode());
    QVERIFY(m_manager->device(DeviceManager::B3n)->isConnected());
}

void TestDeviceManager::connectionReportsWithoutRecord_data()
{
    noRecordGivesNull_data();
}

// Reports for numbers without a record must be dropped whole, with no signal, no row change and no
// change of mode.
void TestDeviceManager::connectionReportsWithoutRecord()
{
    QFETCH(int, number);
    // Starts with the mode on, so that a disconnection wrongly taken for the current model would
    // be noticed.
    m_app->setIsNormalMode(true);
    SignalLog log(m_manager);
    QSignalSpy rows(m_manager->deviceModel(), &QAbstractItemModel::dataChanged);
    m_manager->deviceConnected(DN(number));
    m_manager->deviceDisconnected(DN(number));
    QCOMPARE(log.names(), QStringList());
    QCOMPARE(rows.count(), 0);
    QVERIFY(m_app->isNormalMode());
}

void TestDeviceManager::connectionReportsDeliveredQueued()
{
    // The device search's reports cross threads by queued delivery: the model number must travel.
    QSignalSpy list(m_manager, &DeviceManager::deviceListChanged);
    // A queued call copies its argument through the meta-type system. A true result means that the
    // call was posted, not that it has run, so the effect is checked after the wait.
    QVERIFY(QMetaObject::invokeMethod(m_manager, "deviceConnected", Qt::QueuedConnection,
                                      Q_ARG(DeviceManager::DeviceNumber, DeviceManager::G5n)));
    // Runs the event loop until the signal arrives, for at most five seconds; without a running
    // loop the posted call would not be delivered.
    QVERIFY(list.wait(5000));
    QCOMPARE(list.at(0).at(0).value<DN>(), DeviceManager::G5n);
    QVERIFY(m_manager->device(DeviceManager::G5n)->isConnected());

    QVERIFY(QMetaObject::invokeMethod(m_manager, "deviceDisconnected", Qt::QueuedConnection,
                                      Q_ARG(DeviceManager::DeviceNumber, DeviceManager::G5n)));
    // Polls while events are processed, because this call is delivered later too.
    QTRY_VERIFY(!m_manager->device(DeviceManager::G5n)->isConnected());
}

void TestDeviceManager::resetAllDevices()
{
    QAbstractItemModelTester tester(m_manager->deviceModel());
    m_manager->deviceConnected(DeviceManager::MS_50G);
    m_manager->deviceConnected(DeviceManager::MS_70CDR_Plus);
    // Created after the two connections, so their own row changes are not counted.
    QSignalSpy rows(m_manager->deviceModel(), &QAbstractItemModel::dataChanged);

    m_manager->resetAllDevices();

    for (int row = 0; const Device *d = m_manager->device(row); ++row)
        QVERIFY(!d->isConnected());
    // The reset announces one range from the first row to the last, not one change per device.
    QCOMPARE(rows.count(), 1);
    QCOMPARE(rows.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(rows.at(0).at(1).toModelIndex().row(), m_manager->deviceModel()->rowCount() - 1);
}

// The manager passes a search error on unchanged, with its type and its text.
void TestDeviceManager::midiErrorForwarded()
{
    QSignalSpy spy(m_manager, &DeviceManager::midiError);
    m_manager->midiErrorDeviceSearch(DeviceManager::Error, QStringLiteral("port gone"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<DeviceManager::MessageType>(), DeviceManager::Error);
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("port gone"));
}

void TestDeviceManager::workerWritesWhileGuiReads()
{
    // The identification and the device jobs write the mode and the online budget from their threads
    // while the GUI thread reads them.
    m_app->setCurrentDeviceIndex(DeviceManager::G1_Four);
    Device *d = m_manager->device(DeviceManager::G1_Four);
    const int rounds = 20000;
    // The lambda captures locals by reference, so this function must outlast the thread; the wait
    // further down sees to that before the final values are read.
    QScopedPointer<QThread> worker(QThread::create([&] {
        for (int i = 1; i <= rounds; ++i) {
            // Odd rounds switch the mode on and even ones off. Round 20000 is even, so the flag
            // ends as false.
            d->setIsNormalMode(i % 2);
            m_manager->setCurrentFsPageSizeOnline(quint32(i));
        }
    }));
    worker->start();
    const QModelIndex row = m_manager->deviceModel()->index(DeviceManager::G1_Four);
    while (!worker->isFinished()) {
        // The online budget starts at 766 - 21 = 745 and then takes values from 1 to 20000, so a
        // larger reading could not have been written by anyone.
        QVERIFY(m_manager->currentFsPageSizeOnline() <= quint32(rounds));
        // The results of these two reads are dropped, because the flag changes all the time and no
        // fixed value can be expected.
        m_manager->currentDeviceIsInNormalMode();
        row.data(DeviceModel::IsNormalModeRole);
    }
    QVERIFY(worker->wait(30000));
    QCOMPARE(m_manager->currentFsPageSizeOnline(), quint32(rounds));
    QCOMPARE(d->isNormalMode(), false);
}

void TestDeviceManager::loader_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");

    // Input that cannot be read or parsed, or whose root is not an array, gives an empty catalogue
    // and not a failed construction.
    QTest::newRow("missing file") << fixture(QStringLiteral("does-not-exist.json")) << 0;
    QTest::newRow("empty file") << fixture(QStringLiteral("empty.json")) << 0;
    QTest::newRow("truncated") << fixture(QStringLiteral("truncated.json")) << 0;
    QTest::newRow("object root") << fixture(QStringLiteral("object-root.json")) << 0;
    QTest::newRow("not JSON") << fixture(QStringLiteral("not-json.json")) << 0;
    // Elements that are not objects still take up a row each, which keeps the records after them
    // at their own model numbers.
    QTest::newRow("elements not objects") << fixture(QStringLiteral("not-objects.json")) << 3;
    QTest::newRow("mistyped") << fixture(QStringLiteral("mistyped.json")) << 1;
}

void TestDeviceManager::loader()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    // A manager of its own on the fixture, so the shared catalogue is not affected.
    DeviceManager manager(file);
    QAbstractItemModelTester tester(manager.deviceModel());
    QCOMPARE(manager.deviceModel()->rowCount(), rows);
    // Whatever is missing or has the wrong type reads as an empty string, 0 or false. With no rows
    // the loop is skipped, and the row count and the lookup are what is left to check.
    for (int row = 0; row < rows; ++row) {
        const Device *d = manager.device(row);
        // The number comes from the position in the file, so even a record without usable content
        // has one.
        QCOMPARE(d->number(), quint8(row));
        QCOMPARE(d->name(), QString());
        QCOMPARE(d->effectGeneration(), quint8(0));
        QCOMPARE(d->id(), quint8(0));
        QCOMPARE(d->zicSupport(), Device::no);
        QCOMPARE(d->isDrumsSupport(), false);
        QCOMPARE(d->drumset(), QString());
        QCOMPARE(d->maxFilesInFs(), 0u);
        QCOMPARE(d->fwMainFile(), QString());
        QCOMPARE(d->fwMainPageSize(), 0);
        QCOMPARE(d->fwFsPageSize(), 0);
        QCOMPARE(d->fwFsOffset(), 0);
    }
    // Records without a generation match no identity answer.
    QCOMPARE(manager.findDevice(0, 0), DeviceManager::UnknownDevice);
}

void TestDeviceManager::loaderCutsCatalogueAtDeviceCount()
{
    // Row r must hold model r; records past the numbering would wrap the 8-bit number.
    DeviceManager manager(fixture(QStringLiteral("too-long.json")));
    // The rows kept are 0 to 23, so the count of 24 equals the size of the numbering.
    QCOMPARE(manager.deviceModel()->rowCount(), int(DeviceManager::DeviceCount));
    QCOMPARE(manager.device(23)->name(), QStringLiteral("r23"));
    QCOMPARE(manager.device(24), nullptr);
}

// Each record of the fixture covers one group of rules: 0 the first generation, 1 the second, 2
// odd numbers and 3 the defaults of the running state.
void TestDeviceManager::loaderReadsFields()
{
    DeviceManager manager(fixture(QStringLiteral("fields.json")));
    QCOMPARE(manager.deviceModel()->rowCount(), 4);

    const Device *gen1 = manager.device(0);
    QCOMPARE(gen1->subId(), quint8(0));       // first generation: "subId" is not read
    QCOMPARE(gen1->id(), quint8(366 - 256));  // cut to the low 8 bits
    QCOMPARE(gen1->drumset(), QString());     // "drumsSupport" false: "drumset" is not read
    QCOMPARE(gen1->zicSupport(), Device::no); // "DualIconZic": letter case matters
    QCOMPARE(gen1->fwMainPageSize(), 4096 / 4096);
    // A partly filled page counts as a whole one, so 4097 bytes take 2 pages.
    QCOMPARE(gen1->fwMainInfoPageSize(), 4096 / 4096 + 1); // 4097 bytes
    QCOMPARE(gen1->fwPresetPageSize(), 0);                 // 0 bytes
    QCOMPARE(gen1->fwBootFile(), QString());               // "boot" is never loaded
    QCOMPARE(gen1->fwBootPageSize(), 0);

    const Device *gen2 = manager.device(1);
    // The second generation does read "subId", since that is what tells its models apart.
    QCOMPARE(gen2->subId(), quint8(35));
    QCOMPARE(gen2->zicSupport(), Device::singleIconZic);
    QCOMPARE(gen2->drumset(), QStringLiteral("default"));
    QCOMPARE(gen2->fwFsOffset(), 0); // no "offset"
    QCOMPARE(gen2->fwFsPageSize(), 2);

    // Numbers that are not whole, or negative where only counts make sense, read as 0.
    const Device *odd = manager.device(2);
    QCOMPARE(odd->numberPatches(), 0u);
    QCOMPARE(odd->metadataPagesNumber(), 0u);
    QCOMPARE(odd->fwMainPageSize(), 0);
    QCOMPARE(odd->fwMainOffset(), 0);
    // The largest unsigned 32-bit value is still accepted, so the range check must not stop at the
    // signed limit.
    QCOMPARE(odd->maxFilesInFs(), 4294967295u);

    const Device *last = manager.device(3);
    // The counterpart of record 0: with the exact spelling the value is recognised.
    QCOMPARE(last->zicSupport(), Device::dualIconZic);
    QCOMPARE(last->isConnected(), false);
    QCOMPARE(last->isNormalMode(), false);
}

void TestDeviceManager::budgetNeverWrapsBelowZero()
{
    // Record 0 of this fixture has more metadata pages than file-system pages.
    DeviceManager manager(fixture(QStringLiteral("fields.json")));
    // MS_50G is number 0. Every manager follows the shared current model, so this selects record 0
    // of the fixture.
    m_app->setCurrentDeviceIndex(DeviceManager::MS_50G);
    // The counts are unsigned: 1 - 13 would become 4294967284 and pass for a huge free space, so
    // the budget stops at 0.
    QCOMPARE(manager.currentFsPageSize(), 0u);
}

QTEST_GUILESS_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"
