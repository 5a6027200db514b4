// The main flows, in order, each on the state the one before left: first start, a second-generation
// pedal in normal mode, list files, a failure during a write, the update mode, delete all.

#include "UserFlowTest.h"
#include "support/FsImageChecker.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "jobs/ThreadManager.h"

#include <QDir>
#include <QFile>

using namespace UserFlows;

class TestE2eUserFlows : public UserFlowTest
{
    Q_OBJECT

public:
    using UserFlowTest::UserFlowTest;

private slots:
    void initTestCase();
    void firstStart();
    void secondGenerationNormalMode();
    void saveChangeOpen();
    void failureDuringWrite();
    void secondGenerationUpdateMode();
    void deleteAll();
    void cleanup();

private:
    QString m_savedList;
};

void TestE2eUserFlows::initTestCase()
{
    findWindow();
}

void TestE2eUserFlows::cleanup()
{
    closeLeftDialog();
}

// The program opens on the effects frame, with no pedal and no list file.
void TestE2eUserFlows::firstStart()
{
    QCOMPARE(text(QStringLiteral("frameTitle")), text(QStringLiteral("effectsButton")));
    QVERIFY(seen(item(QStringLiteral("effectsFrame"))));
    QCOMPARE(text(QStringLiteral("connectionLabel")), QStringLiteral("Not connected"));
    QCOMPARE(text(QStringLiteral("fileNameText")), QStringLiteral("File:  untitled"));
    QVERIFY(waitFor([this] { return !cardsSeen().isEmpty(); }));
}

// A G1 Four plugged in normal mode: its effects are imported by themselves and marked; the user ticks two
// more, unticks one and writes; the pedal then holds exactly the ticked effects and a new read shows them.
void TestE2eUserFlows::secondGenerationNormalMode()
{
    const QString dump = m_work.filePath(QStringLiteral("g1four-dump"));
    QVERIFY(QDir().mkpath(dump));
    QStringList installed;
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(startPedal(pedal, QStringLiteral("G1 Four"),
                            {QStringLiteral("--sample-effects"), QStringLiteral("12"), QStringLiteral("--files-dump"),
                             dump}),
                 QString());
        QCOMPARE(item(QStringLiteral("cbZoomDevice"))->property("currentText").toString(), QStringLiteral("G1 Four"));
        // The automatic import marks the twelve installed effects.
        QVERIFY2(waitFor([] { return model()->checkedEffectsCount() == 12; }),
                 qPrintable(QString::number(model()->checkedEffectsCount())));
        QVERIFY(waitForJobsToEnd());
        QVERIFY(text(QStringLiteral("selectedLabel")).startsWith(QLatin1String("Selected: 12 of ")));
        installed = checkedInDeviceNames();

        QVERIFY(waitFor([this] { return cardsSeen().size() >= 4; }));
        QString untick;
        QStringList tick;
        // The user scrolls down until two effects the pedal could hold and does not are in sight.
        for (int page = 0; page < 30 && (untick.isEmpty() || tick.size() < 2); ++page) {
            tick.clear();
            for (QQuickItem *seenCard : cardsSeen()) {
                const bool checked = seenCard->property("isChecked").toBool();
                const bool available = seenCard->property("available").toBool();
                if (checked && untick.isEmpty())
                    untick = cardEffect(seenCard, "name");
                else if (!checked && available && tick.size() < 2)
                    tick.append(cardEffect(seenCard, "name"));
            }
            if (tick.size() < 2 && (untick.isEmpty() || !card(untick)))
                untick.clear();
            if (untick.isEmpty() || tick.size() < 2)
                scrollEffects(1);
        }
        QVERIFY2(!untick.isEmpty() && tick.size() == 2, "the view shows too few cards to choose from");
        const QStringList toggled = QStringList(tick) << untick;
        for (const QString &name : toggled) {
            QQuickItem *target = card(name);
            QVERIFY2(target, qPrintable(name));
            click(target->findChild<QQuickItem *>(QStringLiteral("cardArea")));
        }
        for (const QString &name : tick)
            QVERIFY2(card(name)->property("isChecked").toBool(), qPrintable(name));
        QVERIFY(!card(untick)->property("isChecked").toBool());
        QCOMPARE(model()->checkedEffectsCount(), 13);
        const QStringList composed = checkedInDeviceNames();

        QVERIFY(writeToPedal());
        QCOMPARE(dialogMessage(), QString());
        QCOMPARE(text(QStringLiteral("connectionLabel")), QStringLiteral("Connected"));

        // Read again: the same list.
        QVERIFY(importFromPedal());
        QCOMPARE(dialogMessage(), QString());
        QCOMPARE(checkedInDeviceNames(), composed);
        for (const QString &name : tick)
            QVERIFY2(card(name) && card(name)->property("isChecked").toBool(), qPrintable(name));
        installed = composed;
        QVERIFY(pedal.stop());
    }
    QVERIFY(waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));

    // The pedal's own files: FLST_SEQ.ZT2 names what the user composed, and every one of them is there.
    const PedalFiles files = pedalFiles(dump);
    QCOMPARE(files.flst.error, QString());
    QCOMPARE(files.listed, installed);
    for (const QString &name : installed)
        QVERIFY2(files.names.contains(name), qPrintable(name));
}

// Save the list, change it, open the saved file again: the window shows the saved list and its name.
void TestE2eUserFlows::saveChangeOpen()
{
    QVERIFY(waitFor([this] { return cardsSeen().size() >= 2; }));
    const QStringList before = checkedInDeviceNames();
    m_savedList = m_work.filePath(QStringLiteral("my effects.kva"));

    QVERIFY(clickSeen(QStringLiteral("saveAsListButton")));
    QVERIFY(enterFileName(m_savedList));
    QVERIFY(waitFor([this] { return QFile::exists(m_savedList); }));
    QVERIFY(waitFor([this] { return text(QStringLiteral("fileNameText")) == QLatin1String("File:  my effects"); }));

    // Change the list: untick the first ticked card seen.
    QQuickItem *changed = nullptr;
    for (QQuickItem *seenCard : cardsSeen()) {
        if (seenCard->property("isChecked").toBool()) {
            changed = seenCard;
            break;
        }
    }
    QVERIFY(changed);
    const QString changedName = cardEffect(changed, "name");
    click(changed->findChild<QQuickItem *>(QStringLiteral("cardArea")));
    QVERIFY(waitFor([&] { return !card(changedName)->property("isChecked").toBool(); }, 3000));
    QCOMPARE(text(QStringLiteral("fileNameText")), QStringLiteral("File:  *my effects"));

    // Open the saved file: the edited list is offered for saving before it is replaced.
    QVERIFY(clickSeen(QStringLiteral("openListButton")));
    QVERIFY(enterFileName(m_savedList));
    QVERIFY(answerDialog(QStringLiteral("DontSave")));
    QVERIFY(waitFor([&] { return checkedInDeviceNames() == before; }));
    QVERIFY(card(changedName) && card(changedName)->property("isChecked").toBool());
    QCOMPARE(text(QStringLiteral("fileNameText")), QStringLiteral("File:  my effects"));
}

// A pedal that stops answering during the write: the user is told why, and a new read shows what the
// pedal holds now.
void TestE2eUserFlows::failureDuringWrite()
{
    const QString dump = m_work.filePath(QStringLiteral("failed-dump"));
    QVERIFY(QDir().mkpath(dump));
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(plugAndImport(pedal, {QStringLiteral("--sample-effects"), QStringLiteral("12"),
                                       QStringLiteral("--files-dump"), dump}),
                 QString());
        QStringList tick;
        for (int page = 0; page < 30 && tick.size() < 3; ++page) {
            tick.clear();
            for (QQuickItem *seenCard : cardsSeen()) {
                if (!seenCard->property("isChecked").toBool() && seenCard->property("available").toBool()
                    && tick.size() < 3)
                    tick.append(cardEffect(seenCard, "name"));
            }
            if (tick.size() < 3)
                scrollEffects(1);
        }
        QCOMPARE(tick.size(), 3);
        for (const QString &name : tick)
            click(card(name)->findChild<QQuickItem *>(QStringLiteral("cardArea")));

        // The pedal falls silent once the write has begun uploading.
        bool muted = false;
        QMetaObject::Connection mute = connect(
            ThreadManager::instance(), &ThreadManager::writeDoubleProgressSignal, this,
            [&](const QString &, float, const QString &total, float) {
                if (!muted && total.contains(QLatin1String(" of "))) {
                    muted = true;
                    pedal.command("mute");
                }
            },
            Qt::DirectConnection);
        QVERIFY(clickSeen(QStringLiteral("writeButton")));
        QVERIFY(waitFor([this] { return !dialogMessage().isEmpty(); }, 60000));
        disconnect(mute);
        QVERIFY(muted);
        const QString message = dialogMessage();
        QVERIFY2(message.startsWith(QLatin1String("Device response timed out")), qPrintable(message));
        QVERIFY(clickSeen(QStringLiteral("dialogButtonOk")));
        QVERIFY(waitForJobsToEnd());

        // Plugged in again: a new read shows what the pedal holds now.
        QVERIFY(pedal.command("unmute"));
        QVERIFY(importFromPedal());
        QCOMPARE(dialogMessage(), QString());
        const QStringList shown = checkedInDeviceNames();
        QVERIFY(pedal.stop());
        const PedalFiles files = pedalFiles(dump);
        QCOMPARE(files.flst.error, QString());
        // The effects whose files the pedal holds (its list may name more, written before the upload
        // stopped).
        QStringList held;
        for (const QString &name : files.names) {
            if (name.endsWith(QLatin1String(".ZD2")) && name != QLatin1String("BYPASS.ZD2"))
                held.append(name);
        }
        held.sort();
        QCOMPARE(shown, held);
    }
}

// Delete all, confirmed: the emptied pedal is read back and shows no effect.
void TestE2eUserFlows::deleteAll()
{
    const QString dump = m_work.filePath(QStringLiteral("deleted-dump"));
    QVERIFY(QDir().mkpath(dump));
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(plugAndImport(pedal, {QStringLiteral("--sample-effects"), QStringLiteral("12"),
                                       QStringLiteral("--files-dump"), dump}),
                 QString());

        QVERIFY(clickSeen(QStringLiteral("deleteAllButton")));
        QVERIFY(answerDialog(QStringLiteral("DeleteAll")));
        // The emptied pedal is read back, after the save question.
        if (waitFor([this] { return dialogMessage().startsWith(QLatin1String("Save")); }, 5000))
            QVERIFY(answerDialog(QStringLiteral("DontSave")));
        QVERIFY(waitFor([] { return model()->checkedEffectsCount() == 0; }, 30000));
        QVERIFY(waitForJobsToEnd());
        QCOMPARE(dialogMessage(), QString());
        QVERIFY(text(QStringLiteral("selectedLabel")).startsWith(QLatin1String("Selected: 0 of ")));
        for (QQuickItem *seenCard : cardsSeen())
            QVERIFY(!seenCard->property("isChecked").toBool());
        QVERIFY(pedal.stop());
    }
    const PedalFiles files = pedalFiles(dump);
    QCOMPARE(files.flst.error, QString());
    QCOMPARE(files.listed, QStringList());
}

// The same pedal restarted in its update mode: the list is written through the file-system image, the
// pedal's flash then holds it, and an import asks for the normal mode in the mode dialog.
void TestE2eUserFlows::secondGenerationUpdateMode()
{
    const QString flashPath = m_work.filePath(QStringLiteral("g1four-flash.bin"));
    QStringList written;
    int fsOffset = 0;
    int fsPages = 0;
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(plugAndImport(pedal, {QStringLiteral("--sample-effects"), QStringLiteral("12")}), QString());
        // The user restarts the pedal in its update mode: it leaves the computer and comes back.
        QVERIFY(pedal.stop());
        QVERIFY(waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));
        QCOMPARE(startPedal(pedal, QStringLiteral("G1 Four"), {QStringLiteral("--flash-dump"), flashPath}, true),
                 QString());
        QVERIFY(waitFor([] { return !AppGlobalVariables::instance()->isNormalMode(); }));
        written = imageNames();
        QCOMPARE(written.size(), 13);
        const Device *device = DeviceManager::instance()->currentDevice();
        QVERIFY(device);
        fsOffset = device->fwFsOffset();
        fsPages = device->fwFsPageSize();

        // The progress window stays open at the end, with its OK button, until the user has read it.
        QVERIFY(clickSeen(QStringLiteral("writeButton")));
        QVERIFY(waitFor(
            [this] {
                QQuickItem *ok = item(QStringLiteral("progressOkButton"));
                return seen(ok) && ok->isEnabled();
            },
            60000));
        QCOMPARE(dialogMessage(), QString());
        QCOMPARE(text(QStringLiteral("progressMessage")), QStringLiteral("Completed, restart your device"));
        QVERIFY(clickSeen(QStringLiteral("progressOkButton")));
        QVERIFY(waitForJobsToEnd());

        // In update mode the installed effects cannot be read: the user is asked to restart the pedal.
        QCOMPARE(modeDialogOnImport(), QStringLiteral("Restart the device in normal mode:"));
        QVERIFY(pedal.stop());
    }
    QVERIFY(waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));

    QFile flashFile(flashPath);
    QVERIFY(flashFile.open(QIODevice::ReadOnly));
    const FsImageChecker::Image image = FsImageChecker::parseFlash(flashFile.readAll(), fsOffset, fsPages);
    QVERIFY2(image.error.isEmpty(), qPrintable(image.error));
    // The list file first, then every effect the list names (beside them the pedal's common files).
    QCOMPARE(image.names().value(0), written.first());
    for (const QString &name : written)
        QVERIFY2(image.names().contains(name), qPrintable(name));
    const FlstSeqFile::Parsed flst = FlstSeqFile::parse(image.data(QStringLiteral("FLST_SEQ.ZT2")));
    QCOMPARE(flst.error, QString());
    QStringList effects = written.mid(1);
    effects.sort();
    QCOMPARE(listedEffects(flst), effects);
}

int main(int argc, char *argv[])
{
    return runUserFlows<TestE2eUserFlows>(argc, argv);
}

#include "tst_e2e_userflows.moc"
