/*
 * Builds a pedal file system from twelve catalogue effects, lets the emulator serve it, and checks
 * what the job runner's reading puts into the effect list. The emulator is another process, so the
 * file system reaches it through a temporary folder. The list is the shared model from
 * EffectManager, and the same effect records that filled the pedal give the expected values for
 * its rows.
 */
#include "E2eSetup.h"
#include "PedalEmulatorProcess.h"
#include "support/EffectCatalogue.h"
#include "support/PedalInstallation.h"
#include "support/PedalFileSystem.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "device/DeviceManager.h"
#include "jobs/ThreadManager.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Reading the installed effects over the real MIDI transport: the job runner and its reader, through the
// program's RtMidi layer on JACK, against the pedal emulator holding a file system built from the sample
// catalogue's own effect files.
class TestE2eReadInstalled : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsTheEmulatedPedal();
};

void TestE2eReadInstalled::initTestCase()
{
    // An empty text means the preparation succeeded; otherwise the text becomes the failure
    // message.
    const QString unprepared = prepareE2eJobs();
    QVERIFY2(unprepared.isEmpty(), qPrintable(unprepared));
    setCurrentModel(DeviceManager::G1_Four, true);
    QVERIFY(EffectManager::instance()->effectModel(2));
}

void TestE2eReadInstalled::readsTheEmulatedPedal()
{
    EffectModel *list = EffectManager::instance()->effectModel(2);
    const QVector<PedalInstallation::Effect> effects =
        PedalInstallation::fromList(list, DeviceManager::G1_Four, 12, true);
    // Fewer than twelve would mean the catalogue has too few suitable effects, which is caught
    // here before the pedal is involved.
    QCOMPARE(effects.size(), 12);
    // Each file must be larger than 512 bytes, the size of one transfer block.
    for (const PedalInstallation::Effect &effect : effects)
        QVERIFY2(effect.data.startsWith("ZDLFx") && effect.data.size() > 512, qPrintable(effect.fileName));
    PedalFileSystem fs;
    PedalInstallation::install(fs, effects);
    QTemporaryDir folder;
    QVERIFY(PedalInstallation::saveFolder(fs, folder.path()));

    PedalEmulatorProcess pedal;
    QCOMPARE(pedal.start(QStringLiteral("G1 Four"), false, {QStringLiteral("--files-from"), folder.path()}),
             QString());
    ThreadManager *manager = ThreadManager::instance();
    // The spy has to exist before the read starts, or it would miss the progress signals.
    QSignalSpy progress(manager, &ThreadManager::readProgressSignal);
    QCOMPARE(runFindingPedal([manager] { return manager->readInstalledEffects(); }), QStringLiteral("ok"));
    QCOMPARE(progress.last().at(1).toFloat(), 100.0f);

    // Collects the rows the pedal holds, for the check of the tick marks below.
    QSet<int> held;
    for (const PedalInstallation::Effect &effect : effects) {
        held.insert(effect.row);
        const QModelIndex index = list->index(effect.row, 0);
        QCOMPARE(list->data(index, EffectModel::FileNameInDeviceRole).toString(), effect.fileName);
        QCOMPARE(list->data(index, EffectModel::IndexInDeviceRole).toLongLong(), qlonglong(effect.index));
        QCOMPARE(list->data(index, EffectModel::VersionInDeviceRole).toString(), effect.version);
        // An effect's size counts the pages of both its files: two pages of data and one of zir
        // make three.
        QCOMPARE(list->data(index, EffectModel::PageSizeInDeviceRole).toInt(),
                 PedalFileSystem::pagesOf(effect.data.size()) +
                     (effect.zir.isEmpty() ? 0 : PedalFileSystem::pagesOf(effect.zir.size())));
    }
    // Goes through the whole list, so an effect ticked without being on the pedal fails as well as
    // one left unticked.
    for (int row = 0; row < list->rowCount(); ++row)
        QCOMPARE(list->data(list->index(row, 0), EffectModel::CheckedRole).toBool(), held.contains(row));
    // Every effect was installed together with its file, so the read must not ask for a check of
    // the file system.
    QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
    QVERIFY(manager->installedEffectsReadFromConnectedPedal());
    // The emulator's 2000 pages less the other files and the list file the writer will build.
    const int otherPages = fs.usedPages();
    // usedPages() counts the effects as well, so their pages are summed here to be taken off
    // again.
    int effectPages = 0;
    for (const PedalInstallation::Effect &effect : effects)
        effectPages += PedalFileSystem::pagesOf(effect.data.size()) +
                       (effect.zir.isEmpty() ? 0 : PedalFileSystem::pagesOf(effect.zir.size()));
    // With 60 pages used, 40 of them by effects, the expected value is 2000 - (60 - 40 - 3 + 3) =
    // 1980.
    QCOMPARE(DeviceManager::instance()->currentFsPageSizeOnline(),
             quint32(2000 - (otherPages - effectPages - 3 + 3)));
    QVERIFY(pedal.stop());
}

QTEST_GUILESS_MAIN(TestE2eReadInstalled)
#include "tst_e2e_readinstalled.moc"
