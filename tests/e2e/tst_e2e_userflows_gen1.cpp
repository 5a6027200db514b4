// A first-generation pedal from the program's start to its written list: an MS-50G in normal mode, plugged
// in before the program starts, is shown connected while the automatic import marks its installed effects
// (through its test patches), and the imported list is offered for saving before it is dropped. Plugged in
// again, the user changes the list on the cards and writes; the mode dialog asks for the update mode; the
// same pedal, restarted in update mode, takes the list as a whole file-system image, which its flash then
// holds.

#include "UserFlowTest.h"
#include "support/FsImageChecker.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "jobs/ThreadManager.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <memory>

using namespace UserFlows;

namespace {
const QString pedalModel = QStringLiteral("MS-50G");
constexpr int installedCount = 8;
// Where the effect file's type group and effect index lie in a first-generation effect file.
constexpr int groupByte = 60;
constexpr int indexBytes = 64;

// The pedal plugged in before the program starts, and the emulator's error if it did not start.
PedalEmulatorProcess *pluggedAtStart = nullptr;
QString pluggedAtStartError;

quint32 u32(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// The names of FLST_SEQ.ZDT, sorted, with each name's section group.
QStringList zdtNames(const FsImageChecker::Image &image, QHash<QString, int> &groups, QString &error)
{
    QStringList names;
    for (const FsImageChecker::ZdtSection &section :
         FsImageChecker::parseZdt(image.data(QStringLiteral("FLST_SEQ.ZDT")), error)) {
        for (const QString &name : section.names) {
            names.append(name);
            groups.insert(name, section.group);
        }
    }
    names.sort();
    return names;
}
} // namespace

class TestE2eUserFlowsGen1 : public UserFlowTest
{
    Q_OBJECT

public:
    explicit TestE2eUserFlowsGen1(QQmlApplicationEngine *engine) : UserFlowTest(engine)
    {
        // What the top bar shows each time the import that the start brings reports its progress.
        connect(ThreadManager::instance(), &ThreadManager::readProgressSignal, this,
                [this] { m_connectionDuringImport.append(connectionShown()); });
    }

private slots:
    void initTestCase();
    void pluggedInAtStart();
    void importModeDialogUpdateWrite();
    void cleanup();

private:
    QString connectionShown()
    {
        for (QObject *root : m_engine->rootObjects()) {
            if (!m_window)
                m_window = qobject_cast<QQuickWindow *>(root);
        }
        return m_window ? text(QStringLiteral("connectionLabel")) : QString();
    }

    QStringList m_connectionDuringImport;
};

void TestE2eUserFlowsGen1::initTestCase()
{
    findWindow();
}

void TestE2eUserFlowsGen1::cleanup()
{
    closeLeftDialog();
    // The pedal plugged in at the start leaves before the next flow, also after a failure.
    if (pluggedAtStart)
        pluggedAtStart->stop();
}

void TestE2eUserFlowsGen1::pluggedInAtStart()
{
    QCOMPARE(pluggedAtStartError, QString());
    QVERIFY2(waitFor([] { return model()->checkedEffectsCount() == installedCount; }, 60000),
             qPrintable(QString::number(model()->checkedEffectsCount())));
    QVERIFY(waitForJobsToEnd(60000));
    QCOMPARE(dialogMessage(), QString());
    QCOMPARE(item(QStringLiteral("cbZoomDevice"))->property("currentText").toString(), pedalModel);
    // The pedal shows as connected from the moment it is found, not once its import has ended.
    QVERIFY(!m_connectionDuringImport.isEmpty());
    for (const QString &shown : qAsConst(m_connectionDuringImport))
        QCOMPARE(shown, QStringLiteral("Connected"));

    // The imported list is marked as edited, and New asks before it drops it.
    QCOMPARE(text(QStringLiteral("fileNameText")), QStringLiteral("File:  *untitled"));
    QVERIFY(clickSeen(QStringLiteral("newListButton")));
    QVERIFY(waitFor([this] { return dialogMessage().startsWith(QLatin1String("Save")); }));
    QVERIFY(answerDialog(QStringLiteral("Cancel")));
    QVERIFY(waitFor([this] { return dialogMessage().isEmpty(); }));
    QCOMPARE(model()->checkedEffectsCount(), installedCount);
    QCOMPARE(text(QStringLiteral("fileNameText")), QStringLiteral("File:  *untitled"));
    QVERIFY(pluggedAtStart->stop());
}

void TestE2eUserFlowsGen1::importModeDialogUpdateWrite()
{
    QElapsedTimer clock;
    clock.start();
    const QStringList sample{QStringLiteral("--sample-effects"), QString::number(installedCount)};
    const QString normalFlash = m_work.filePath(QStringLiteral("ms50g-normal.bin"));
    const QString updateFlash = m_work.filePath(QStringLiteral("ms50g-update.bin"));
    QStringList installed;
    QStringList composed;
    QStringList ticked;
    QStringList unticked;
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(plugAndImport(pedal, QStringList(sample) << QStringLiteral("--flash-dump") << normalFlash,
                               pedalModel, installedCount),
                 QString());
        QCOMPARE(item(QStringLiteral("cbZoomDevice"))->property("currentText").toString(), pedalModel);
        QCOMPARE(AppGlobalVariables::instance()->currentEffectGeneration(), 1);
        QVERIFY(text(QStringLiteral("selectedLabel"))
                    .startsWith(QStringLiteral("Selected: %1 of ").arg(installedCount)));
        installed = checkedInDeviceNames();

        // The user ticks two more effects and unticks one of the installed.
        QVERIFY(waitFor([this] { return cardsSeen().size() >= 4; }));
        QVERIFY2(toggleCards(2, 1, ticked, unticked), "the view shows too few cards to choose from");
        QCOMPARE(model()->checkedEffectsCount(), installedCount + 1);
        composed = checkedInDeviceNames();

        // A first-generation list is written in the update mode only: the user is asked to restart the
        // pedal in it, with the instruction for this model.
        QVERIFY(clickSeen(QStringLiteral("writeButton")));
        QVERIFY(waitFor([this] { return seen(item(QStringLiteral("deviceModeHeading"))); }, 30000));
        QCOMPARE(text(QStringLiteral("deviceModeHeading")),
                 QStringLiteral("Restart the device in firmware update mode:"));
        QCOMPARE(text(QStringLiteral("deviceModeInstruction")),
                 QStringLiteral("- while holding down the up and down buttons, connect the device to the "
                                "computer using the USB cable"));
        QCOMPARE(dialogMessage(), QString());
        QVERIFY(clickSeen(QStringLiteral("deviceModeOk")));
        QVERIFY(waitFor([this] { return !seen(item(QStringLiteral("deviceModeHeading"))); }));
        QVERIFY(waitForJobsToEnd());

        // The user restarts the pedal in update mode: it leaves the computer and comes back.
        QVERIFY(pedal.stop());
        QVERIFY(waitFor(
            [this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));
        const int readings = m_readings;
        QCOMPARE(startPedal(pedal, pedalModel,
                            QStringList(sample) << QStringLiteral("--flash-dump") << updateFlash, true),
                 QString());
        QVERIFY(waitFor([] { return !DeviceManager::instance()->currentDeviceIsInNormalMode(); }));
        // No import in update mode, once what the connection brings has run: the list stays as the user
        // composed it.
        QVERIFY(settle());
        QCOMPARE(m_readings, readings);
        QCOMPARE(dialogMessage(), QString());
        QCOMPARE(checkedInDeviceNames(), composed);

        QVERIFY(clickSeen(QStringLiteral("writeButton")));
        QVERIFY(waitFor(
            [this] {
                QQuickItem *ok = item(QStringLiteral("progressOkButton"));
                return (seen(ok) && ok->isEnabled()) || !dialogMessage().isEmpty();
            },
            90000));
        QCOMPARE(dialogMessage(), QString());
        QCOMPARE(text(QStringLiteral("progressMessage")), QStringLiteral("Completed, restart your device"));
        QVERIFY(clickSeen(QStringLiteral("progressOkButton")));
        QVERIFY(waitForJobsToEnd());

        // In update mode its effects cannot be asked for: the user is asked to restart it in normal mode,
        // and the list stays as it was.
        QCOMPARE(modeDialogOnImport(), QStringLiteral("Restart the device in normal mode:"));
        QCOMPARE(checkedInDeviceNames(), composed);
        QVERIFY(pedal.stop());
    }
    QVERIFY(waitFor(
        [this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));

    // A new list, and the pedal restarted in normal mode with what the write left in its flash: the import
    // shows the list the user composed.
    // The edited list is offered for saving as the button is handled.
    QVERIFY(clickSeen(QStringLiteral("newListButton")));
    if (saveQuestionOpen())
        QVERIFY(answerDialog(QStringLiteral("DontSave")));
    QVERIFY(waitFor([] { return model()->checkedEffectsCount() == 0; }));
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(plugAndImport(pedal, {QStringLiteral("--flash-from"), updateFlash}, pedalModel, composed.size()),
                 QString());
        QCOMPARE(checkedInDeviceNames(), composed);
        QVERIFY(pedal.stop());
    }
    qInfo("the flow took %.1f s", double(clock.elapsed()) / 1000);

    const Device *device = DeviceManager::instance()->device(DeviceManager::MS_50G);
    QVERIFY(device);
    QHash<QString, int> groups;
    QString error;

    // What the pedal held before: the import marked exactly the effects of its own list file.
    const FsImageChecker::Image before =
        FsImageChecker::parseFileSystem(readLocal(normalFlash), device->fwFsOffset());
    QVERIFY2(before.error.isEmpty(), qPrintable(before.error));
    QCOMPARE(zdtNames(before, groups, error), installed);
    QCOMPARE(error, QString());

    // What it holds after: the list file first, then exactly the composed effects, each listed in the
    // group its file names and carrying the catalogue's bytes.
    const FsImageChecker::Image after =
        FsImageChecker::parseFileSystem(readLocal(updateFlash), device->fwFsOffset());
    QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
    QCOMPARE(after.generation, 1);
    QCOMPARE(after.headerPages, device->fwFsPageSize());
    QCOMPARE(after.names().value(0), QStringLiteral("FLST_SEQ.ZDT"));
    groups.clear();
    QCOMPARE(zdtNames(after, groups, error), composed);
    QCOMPARE(error, QString());
    QSet<QString> expectedFiles(composed.cbegin(), composed.cend());
    for (int r = 0; r < model()->rowCount(); ++r) {
        if (!model()->data(model()->index(r), EffectModel::CheckedRole).toBool())
            continue;
        const EffectFile *file = model()->currentEffectFile(r);
        const QString name = file->inDeviceFileName();
        QFile bundled(QStringLiteral(":/") +
                      file->sourceFile(AppGlobalVariables::instance()->writeShrinkedEffects()).fileName);
        QVERIFY2(bundled.open(QIODevice::ReadOnly), qPrintable(bundled.fileName()));
        QByteArray expected = bundled.readAll();
        QByteArray held = after.data(name);
        QCOMPARE(held.size(), expected.size());
        QCOMPARE(quint8(held.at(groupByte)), quint8(groups.value(name)));
        // The effect keeps the index the catalogue gives it for this model (no other effect shares it).
        QCOMPARE(u32(held, indexBytes), file->effectIndexForDevice(DeviceManager::MS_50G));
        // Only the group and the index may differ from the catalogue's file.
        expected.replace(groupByte, 1, held.mid(groupByte, 1));
        expected.replace(indexBytes, 4, held.mid(indexBytes, 4));
        QVERIFY2(held == expected, qPrintable(name));
    }
    // Besides the effects, exactly the dependency files the list uses.
    QSet<QString> used;
    for (const EffectDependencyFile *dependency : model()->dependencies()) {
        if (dependency->usesCounter() != 0)
            used.insert(dependency->inDeviceFileName());
    }
    const QStringList files = after.names().mid(1);
    QCOMPARE(QSet<QString>(files.cbegin(), files.cend()), expectedFiles + used);
    QCOMPARE(files.size(), expectedFiles.size() + used.size());
}

int main(int argc, char *argv[])
{
    std::unique_ptr<PedalEmulatorProcess> pedal;
    return runUserFlows<TestE2eUserFlowsGen1>(argc, argv, [&pedal] {
        pedal = std::make_unique<PedalEmulatorProcess>();
        pluggedAtStartError = pedal->start(
            pedalModel, false, {QStringLiteral("--sample-effects"), QString::number(installedCount)});
        pluggedAtStart = pedal.get();
    });
}

#include "tst_e2e_userflows_gen1.moc"
