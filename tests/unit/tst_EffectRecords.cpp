// The effect records: pages and files of an effect file per model, its index per model, the written
// source file, and which setters announce a change.
#include "support/EffectCatalogue.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectModel.h"
#include "device/Device.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// The records under test are local to each slot, but the device list and AppGlobalVariables are
// process-wide, so a slot that changes those must put them back or rely on init().
class tst_EffectRecords : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, and again before every row of a data-driven
    // one.
    void init();

    void pagesAndFilesPerModel_data();
    void pagesAndFilesPerModel();
    void sourceFile();
    void effectIndexForDevice();
    void supportedDeviceIsReplaced();
    void effectSignals();
    void fileSignals();
    void dependencyFileOwnership();
};

void tst_EffectRecords::init()
{
    // The last row of pagesAndFilesPerModel() leaves this flag on; without the reset, the tests
    // after it would start with smaller variants wanted.
    AppGlobalVariables::instance()->setWriteShrinkedEffects(false);
    // pagesAndFilesPerModel() selects another model, so the current one is set back to a fixed
    // starting point here.
    setCurrentModel(DeviceManager::G3n, false);
}

// Each page total is written as a sum, so a failing row shows which file was counted wrongly.
void tst_EffectRecords::pagesAndFilesPerModel_data()
{
    QTest::addColumn<int>("zicSupport");
    QTest::addColumn<bool>("needZir");
    QTest::addColumn<bool>("shrinked");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("files");

    // Module 10 pages (smaller variant 4), single ZIC 1, dual ZIC 2, ZIR 3.
    QTest::newRow("no zic, no zir") << int(Device::no) << false << false << 10 << 1;
    // The smaller variant takes the place of the module instead of adding to it: 4 pages, not 14,
    // and still one file.
    QTest::newRow("no zic, shrinked") << int(Device::no) << false << true << 4 << 1;
    QTest::newRow("single zic") << int(Device::singleIconZic) << false << false << 10 + 1 << 2;
    QTest::newRow("dual zic") << int(Device::dualIconZic) << false << false << 10 + 2 << 2;
    // All three parts count here: 10 + 2 + 3 = 15 pages in three files. The single ZIC's page is
    // left out, because a model uses one kind of ZIC or the other.
    QTest::newRow("dual zic and zir") << int(Device::dualIconZic) << true << false << 10 + 2 + 3 << 3;
    // Shrinking touches the module alone; the ZIR keeps its 3 pages, which gives 7 in two files.
    QTest::newRow("zir, shrinked") << int(Device::no) << true << true << 4 + 3 << 2;
}

void tst_EffectRecords::pagesAndFilesPerModel()
{
    QFETCH(int, zicSupport);
    QFETCH(bool, needZir);
    QFETCH(bool, shrinked);
    QFETCH(int, pages);
    QFETCH(int, files);

    Device *device = DeviceManager::instance()->device(DeviceManager::G1_Four);
    // The device belongs to the shared manager, so its real ZIC support is kept and put back once
    // the answers are taken.
    const Device::ZicSupport saved = device->zicSupport();
    device->setZicSupport(Device::ZicSupport(zicSupport));
    AppGlobalVariables::instance()->setWriteShrinkedEffects(shrinked);

    EffectFile file;
    file.setPageSize(10);
    file.setShrinkedFile({QStringLiteral("small.zd2"), 16000, 4});
    file.setSingleZicFilePageSize(1);
    file.setDualZicFilePageSize(2);
    file.setZirFilePageSize(3);
    file.setNeedZir(needZir);
    // The current model is still G3n from init(), so this answer has to come from the argument and
    // not from the selection.
    const int forDevice = file.pageSizeForDevice(DeviceManager::G1_Four);
    const int fileCount = file.filesCount(DeviceManager::G1_Four);
    setCurrentModel(DeviceManager::G1_Four, false);
    // pageSize() takes no model and follows the current one, so G1_Four must be selected first and
    // the ZIC support under test must still be set.
    const int forCurrent = file.pageSize();
    // This comes before the comparisons because a failing QCOMPARE leaves the function at once and
    // would leave the device changed for the next row.
    device->setZicSupport(saved);

    QCOMPARE(forDevice, pages);
    QCOMPARE(forCurrent, pages);
    QCOMPARE(fileCount, files);
    // The qualified call bypasses the override, so the result stays 10 even in the rows where the
    // smaller variant is wanted.
    QCOMPARE(file.BaseFile::pageSize(), 10); // the module file alone
}

void tst_EffectRecords::sourceFile()
{
    EffectFile file;
    file.setFileName(QStringLiteral("effects/FULL.ZD2"));
    file.setByteSize(9000);
    file.setPageSize(3);
    file.setNeedZir(true);
    // The ZIR pages push the override's total to at least 3 + 5 = 8, so a result of 3 can only be
    // the module's own count.
    file.setZirFilePageSize(5);
    // Without a smaller variant both answers are the full file with its own pages, not the override's.
    for (bool wanted : {false, true}) {
        const ShrinkedFile source = file.sourceFile(wanted);
        QCOMPARE(source.fileName, QStringLiteral("effects/FULL.ZD2"));
        QCOMPARE(source.byteSize, 9000);
        QCOMPARE(source.pageSize, 3);
    }
    QVERIFY(!file.hasShrinkedFile());
    file.setShrinkedFile({QStringLiteral("effects/SMALL.ZD2"), 4000, 1});
    // The argument alone decides: init() has switched the global flag off, yet asking for the
    // smaller variant returns it.
    QCOMPARE(file.sourceFile(true).fileName, QStringLiteral("effects/SMALL.ZD2"));
    QCOMPARE(file.sourceFile(false).fileName, QStringLiteral("effects/FULL.ZD2"));
}

void tst_EffectRecords::effectIndexForDevice()
{
    EffectFile file;
    file.setEffectIndex(0x01000010);
    file.setAlternativeEffectIndex(0x01000011);
    // The third argument picks the index: G3n takes the alternative one ending in 11, while G5n
    // below keeps the main one ending in 10.
    file.setSupportedDevice(DeviceManager::G3n, 100, true, QString());
    file.setSupportedDevice(DeviceManager::G5n, 100, false, QString());
    QCOMPARE(file.effectIndexForDevice(DeviceManager::G3n), 0x01000011u);
    QCOMPARE(file.effectIndexForDevice(DeviceManager::G5n), 0x01000010u);
    // B3n has no entry, so it gets the main index.
    QCOMPARE(file.effectIndexForDevice(DeviceManager::B3n), 0x01000010u);
    QCOMPARE(file.supportedDevices().size(), 2); // the lookup inserts nothing
}

void tst_EffectRecords::supportedDeviceIsReplaced()
{
    EffectFile file;
    file.setSupportedDevice(DeviceManager::G3n, 3, true, QStringLiteral("PREAMP"));
    // The second call for the same model overwrites the whole entry, clearing the flag and the
    // type override as well as changing the priority.
    file.setSupportedDevice(DeviceManager::G3n, 255, false, QString());
    QCOMPARE(file.supportedDevices().size(), 1);
    const SupportedDevice entry = file.supportedDevices().value(DeviceManager::G3n);
    QCOMPARE(entry.priority, quint8(255));
    QCOMPARE(entry.useAlternativeIndex, false);
    QCOMPARE(entry.typeInDeviceOverride, QString());
    const SupportedDevice byDefault;
    QCOMPARE(byDefault.priority, quint8(100));
}

// The setters follow two rules: some announce every call, others compare with the stored value
// first and stay silent when nothing changes.
void tst_EffectRecords::effectSignals()
{
    Effect effect;
    QCOMPARE(effect.indexInDevice(), qint64(-1));
    QCOMPARE(effect.groupInDevice(), -1);
    QCOMPARE(effect.action(), EffectManager::UndefinedAction);
    QVERIFY(effect.isFromResource());
    QVERIFY(effect.available());

    QSignalSpy devices(&effect, &Effect::devicesContainChanged);
    effect.setDevicesContain({QStringLiteral("G3n")});
    // The same list again still emits, so receivers must expect repeats.
    effect.setDevicesContain({QStringLiteral("G3n")});
    QCOMPARE(devices.count(), 2);

    QSignalSpy files(&effect, &Effect::effectFilesChanged);
    EffectFile file;
    effect.addEffectFile(&file);
    // Adding does not look for duplicates: the same pointer is listed twice and announced twice.
    effect.addEffectFile(&file);
    QCOMPARE(files.count(), 2);
    QCOMPARE(effect.effectFiles().size(), 2);

    QSignalSpy companions(&effect, &Effect::companionFilesInDeviceChanged);
    effect.setCompanionFilesInDevice({{QStringLiteral("A.ZIC"), 1}});
    effect.setCompanionFilesInDevice({{QStringLiteral("A.ZIC"), 1}});
    QCOMPARE(companions.count(), 1);
    // The name is unchanged, but the number going from 1 to 2 is enough to count as a change.
    effect.setCompanionFilesInDevice({{QStringLiteral("A.ZIC"), 2}});
    QCOMPARE(companions.count(), 2);

    QSignalSpy checked(&effect, &Effect::checkedChanged);
    QSignalSpy action(&effect, &Effect::actionChanged);
    effect.setChecked(true);
    effect.setChecked(true);
    effect.setAction(EffectManager::UploadAction);
    effect.setAction(EffectManager::UploadAction);
    QCOMPARE(checked.count(), 1);
    QCOMPARE(action.count(), 1);

    // Index and group are stored without a signal of their own.
    effect.setIndexInDevice(5);
    effect.setGroupInDevice(7);
    QCOMPARE(effect.indexInDevice(), qint64(5));
    QCOMPARE(effect.groupInDevice(), 7);
}

void tst_EffectRecords::fileSignals()
{
    EffectFile file;
    QSignalSpy name(&file, &EffectFile::nameChanged);
    QSignalSpy elf(&file, &EffectFile::iconFromElfUrlChanged);
    QSignalSpy dual(&file, &EffectFile::dualIconZicFileUrlChanged);
    file.setName(QStringLiteral("Comp"));
    file.setName(QStringLiteral("Comp"));
    file.setIconFromElfUrl(QStringLiteral("data:image/png;base64,AA=="));
    file.setIconFromElfUrl(QStringLiteral("data:image/png;base64,AA=="));
    file.setDualIconZicFileUrl(QStringLiteral("x"));
    QCOMPARE(name.count(), 1);
    QCOMPARE(elf.count(), 1);
    QCOMPARE(dual.count(), 1);
    file.addDependency(QStringLiteral("CMN_DRV.ZDL"));
    // Dependencies are kept as given, so a repeated name takes a second place in the list.
    file.addDependency(QStringLiteral("CMN_DRV.ZDL"));
    QCOMPARE(file.dependencies().size(), 2);
}

void tst_EffectRecords::dependencyFileOwnership()
{
    EffectDependencyFile counterFile;
    QSignalSpy uses(&counterFile, &EffectDependencyFile::usesCounterChanged);
    counterFile.setUsesCounter(2);
    counterFile.setUsesCounter(2);
    QCOMPARE(uses.count(), 1);

    // A QPointer turns null when its object is destroyed, so the test can see a deletion without
    // touching freed memory.
    QPointer<EffectDependencyFile> first = EffectCatalogue::dependency(QStringLiteral("CMN_DRV.ZDL"), 3);
    QPointer<EffectDependencyFile> second = EffectCatalogue::dependency(QStringLiteral("CMN_DRV.ZDL"), 4);
    {
        // The inner block ends the model's life before the last check, which looks at what its
        // destructor did.
        EffectModel model(nullptr, 1);
        model.addDependency(QStringLiteral("CMN_DRV.ZDL"), first);
        model.addDependency(QStringLiteral("CMN_DRV.ZDL"), first); // the same record again: kept
        QVERIFY(first);
        model.addDependency(QStringLiteral("CMN_DRV.ZDL"), second); // a new record replaces and deletes
        QVERIFY(!first);
        QCOMPARE(model.dependency(QStringLiteral("CMN_DRV.ZDL")), second.data());
        QCOMPARE(model.dependency(QStringLiteral("CMN_BASS.ZDL")), nullptr);

        // These files live on the stack, so the model may only refer to them; replacing one must
        // not delete it, unlike a dependency file.
        BaseFile common;
        BaseFile replacement;
        model.addCommonFile(QStringLiteral("GUARDZDL.ZT2"), &common);
        model.addCommonFile(QStringLiteral("GUARDZDL.ZT2"), &replacement);
        QCOMPARE(model.commonFile(QStringLiteral("GUARDZDL.ZT2")), &replacement);
        QCOMPARE(model.commonFiles().size(), 1);
    }
    QVERIFY(!second); // the model owns its dependency files
}

QTEST_GUILESS_MAIN(tst_EffectRecords)
#include "tst_EffectRecords.moc"
