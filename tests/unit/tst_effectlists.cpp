// The effect lists of the manager over tiny catalogues of both generations: clearing a list (also from
// a device job's worker thread).
#include "support/EffectCatalogue.h"
#include "support/LogTail.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/FilterModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const QString fixtures = QStringLiteral(KELVARA_FIXTURES_DIR "/lists/");

// What a reading of the pedal leaves in a row: the installed copy with its marks.
struct InstalledCopy
{
    QString fileName;
    QString version;
    uint byteSize = 0;
    uint pageSize = 0;
    qlonglong indexInDevice = -1;
    int group = -1;
    QHash<QString, int> companions;
    bool versionUpdate = false;
    bool smallSizeUpdate = false;

    static InstalledCopy of(EffectModel *model, int row)
    {
        const QModelIndex index = model->index(row, 0);
        InstalledCopy copy;
        copy.fileName = model->data(index, EffectModel::FileNameInDeviceRole).toString();
        copy.version = model->data(index, EffectModel::VersionInDeviceRole).toString();
        copy.byteSize = model->data(index, EffectModel::ByteSizeInDeviceRole).toUInt();
        copy.pageSize = model->data(index, EffectModel::PageSizeInDeviceRole).toUInt();
        copy.indexInDevice = model->effect(row)->indexInDevice();
        copy.group = model->groupInDevice(row);
        copy.companions = model->companionFilesInDevice(row);
        copy.versionUpdate = model->data(index, EffectModel::VersionUpdateAvailableRole).toBool();
        copy.smallSizeUpdate = model->data(index, EffectModel::SmallSizeUpdateAvailableRole).toBool();
        return copy;
    }

    void storeIn(EffectModel *model, int row) const
    {
        const QModelIndex index = model->index(row, 0);
        model->setData(index, fileName, EffectModel::FileNameInDeviceRole);
        model->setData(index, version, EffectModel::VersionInDeviceRole);
        model->setData(index, byteSize, EffectModel::ByteSizeInDeviceRole);
        model->setData(index, pageSize, EffectModel::PageSizeInDeviceRole);
        model->setData(index, indexInDevice, EffectModel::IndexInDeviceRole);
        model->setGroupInDevice(row, group);
        model->setCompanionFilesInDevice(row, companions);
        model->setData(index, versionUpdate, EffectModel::VersionUpdateAvailableRole);
        model->setData(index, smallSizeUpdate, EffectModel::SmallSizeUpdateAvailableRole);
    }

    bool operator==(const InstalledCopy &other) const
    {
        return fileName == other.fileName && version == other.version && byteSize == other.byteSize &&
               pageSize == other.pageSize && indexInDevice == other.indexInDevice && group == other.group &&
               companions == other.companions && versionUpdate == other.versionUpdate &&
               smallSizeUpdate == other.smallSizeUpdate;
    }
};

InstalledCopy installedCopyOf(const QString &name)
{
    InstalledCopy copy;
    copy.fileName = name.toUpper() + QStringLiteral(".ZD2");
    copy.version = QStringLiteral("1.00");
    copy.byteSize = 3 * 4090;
    copy.pageSize = 3;
    copy.indexInDevice = 0x07000010;
    copy.group = 6;
    copy.companions = {{name.toUpper() + QStringLiteral(".ZIC"), 1}};
    copy.versionUpdate = true;
    copy.smallSizeUpdate = true;
    return copy;
}

} // namespace

Q_DECLARE_METATYPE(EffectManager::Action)
Q_DECLARE_METATYPE(DeviceManager::DeviceNumber)

class tst_EffectLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clearEffectList_data();
    void clearEffectList();
    void clearEffectListFromAWorkerThread();

private:
    void watch(QAbstractItemModel *model);
    EffectModel *list(uchar generation) const { return m_manager->effectModel(generation); }
    QModelIndex rowOf(uchar generation, const QString &name) const
    {
        return list(generation)->index(rowNamed(list(generation), name), 0);
    }
    void setMarks(uchar generation, const QString &name, bool checked, bool locked);

    std::unique_ptr<LogTail> m_log;
    std::unique_ptr<EffectManager> m_manager;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

void tst_EffectLists::initTestCase()
{
    m_log = std::make_unique<LogTail>();
}

void tst_EffectLists::init()
{
    setCurrentModel(DeviceManager::MS_50G, false);
    m_manager = std::make_unique<EffectManager>(catalogueFiles(fixtures));
    watch(list(1));
    watch(list(2));
    for (uchar generation : {1, 2}) {
        setCurrentModel(generation == 1 ? DeviceManager::MS_50G : DeviceManager::G3n, false);
        watch(m_manager->effectFilteredByDeviceAndTypeProxyModel());
    }
}

void tst_EffectLists::cleanup()
{
    m_testers.clear();
    m_manager.reset();
}

void tst_EffectLists::watch(QAbstractItemModel *model)
{
    QVERIFY(model);
    m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest));
}

void tst_EffectLists::setMarks(uchar generation, const QString &name, bool checked, bool locked)
{
    const QModelIndex index = rowOf(generation, name);
    QVERIFY2(index.isValid(), qPrintable(name));
    list(generation)->setChecked(index, checked);
    list(generation)->setData(index, locked, EffectModel::LockedRole);
}

// --- clearing ---------------------------------------------------------------------------------------

void tst_EffectLists::clearEffectList_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("current");
    QTest::addColumn<bool>("normalMode");
    QTest::addColumn<EffectManager::Action>("action");
    QTest::addColumn<bool>("keepsPedalState");

    QTest::newRow("new list over the pedal in normal mode")
        << DeviceManager::G3n << true << EffectManager::NoneAction << true;
    QTest::newRow("the reader of installed effects")
        << DeviceManager::G3n << true << EffectManager::UndefinedAction << false;
    QTest::newRow("update mode") << DeviceManager::G3n << false << EffectManager::NoneAction << false;
    QTest::newRow("the other generation is current")
        << DeviceManager::MS_50G << true << EffectManager::NoneAction << false;
}

void tst_EffectLists::clearEffectList()
{
    QFETCH(DeviceManager::DeviceNumber, current);
    QFETCH(bool, normalMode);
    QFETCH(EffectManager::Action, action);
    QFETCH(bool, keepsPedalState);

    setCurrentModel(DeviceManager::G3n, true);
    EffectModel *model = list(2);
    // Cab and Dly are hidden by their device filter; Dly and DupB are locked.
    setMarks(2, QStringLiteral("Cab"), true, false);
    setMarks(2, QStringLiteral("Dly"), true, true);
    setMarks(2, QStringLiteral("DupA"), true, false);
    setMarks(2, QStringLiteral("DupB"), true, true);
    setFilter(m_manager->filterDeviceModel(), QStringLiteral("G3n"), false);
    const InstalledCopy installed = installedCopyOf(QStringLiteral("DupA"));
    installed.storeIn(model, rowOf(2, QStringLiteral("DupA")).row());
    setCurrentModel(current, normalMode);

    QSignalSpy pageSizeChanged(m_manager.get(), &EffectManager::checkedEffectsPageSizeChanged);
    m_manager->clearEffectList(2, action);

    if (keepsPedalState) {
        // Only the visible, unlocked effects are unchecked; the pedal's copy and the locks stay.
        QCOMPARE(namesWhere(model, EffectModel::CheckedRole), QStringList({"Cab", "Dly", "DupB"}));
        QCOMPARE(namesWhere(model, EffectModel::LockedRole), QStringList({"Dly", "DupB"}));
        QVERIFY(InstalledCopy::of(model, rowOf(2, QStringLiteral("DupA")).row()) == installed);
        return;
    }
    QCOMPARE(namesWhere(model, EffectModel::CheckedRole), QStringList());
    QCOMPARE(namesWhere(model, EffectModel::LockedRole), QStringList());
    for (int row = 0; row < model->rowCount(); ++row) {
        QVERIFY(InstalledCopy::of(model, row) == InstalledCopy());
        QCOMPARE(model->data(model->index(row, 0), EffectModel::ActionRole).toInt(), int(action));
    }
    for (int counter : {model->checkedEffectsPageSizeOnline(), model->forUploadEffectsCountOnline(),
                        model->forUploadEffectsPageSizeOnline(), model->forDeleteEffectsCountOnline(),
                        model->forDeleteEffectsPageSizeOnline(), model->forUpdateEffectsCountOnline(),
                        model->forUpdateEffectsPageSizeDeltaOnline()})
        QCOMPARE(counter, 0);
    QCOMPARE(pageSizeChanged.count(), model == m_manager->effectModel() ? 1 : 0);
}

void tst_EffectLists::clearEffectListFromAWorkerThread()
{
    setCurrentModel(DeviceManager::G3n, true);
    EffectModel *model = list(2);
    setMarks(2, QStringLiteral("Cab"), true, true);
    installedCopyOf(QStringLiteral("Cab")).storeIn(model, rowOf(2, QStringLiteral("Cab")).row());

    // Every model signal and the manager's recount signal must come in this (the GUI) thread.
    QThread *const gui = QThread::currentThread();
    std::atomic<int> inGui{0};
    std::atomic<int> elsewhere{0};
    auto record = [&] { (QThread::currentThread() == gui ? inGui : elsewhere)++; };
    connect(model, &QAbstractItemModel::dataChanged, this, record, Qt::DirectConnection);
    connect(model, &EffectModel::checkedEffectsCountChanged, this, record, Qt::DirectConnection);
    connect(m_manager.get(), &EffectManager::checkedEffectsPageSizeChanged, this, record,
            Qt::DirectConnection);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        m_manager->clearEffectList(2, EffectManager::UndefinedAction);
        done = true;
    });
    // The worker waits until this thread's event loop has run the change.
    QTRY_VERIFY(done);
    worker.join();

    QVERIFY(inGui > 0);
    QCOMPARE(elsewhere.load(), 0);
    QCOMPARE(namesWhere(model, EffectModel::CheckedRole), QStringList());
    QCOMPARE(namesWhere(model, EffectModel::LockedRole), QStringList());
    QVERIFY(InstalledCopy::of(model, rowOf(2, QStringLiteral("Cab")).row()) == InstalledCopy());
    QCOMPARE(model->data(rowOf(2, QStringLiteral("Cab")), EffectModel::ActionRole).toInt(),
             int(EffectManager::UndefinedAction));
}

QTEST_GUILESS_MAIN(tst_EffectLists)
#include "tst_effectlists.moc"
