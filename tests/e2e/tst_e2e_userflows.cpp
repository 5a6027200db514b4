// The main flows, in order, each on the state the one before left: first start, a second-generation
// pedal in normal mode, list files, a failure during a write and an unplug during one, the update mode,
// delete all.

#include "UserFlowTest.h"
#include "support/FsImageChecker.h"
#include "support/PedalInstallation.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "device/Device.h"
#include "device/DeviceManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
    void unplugDuringWrite();
    void secondGenerationUpdateMode();
    void deleteAll();
    void cleanup();

private:
    // The items that show an effect's version and its pending action in the view shown, brought into
    // sight: a card's version button and action icon, or a table row's version and select cells.
    QPair<QQuickItem *, QQuickItem *> versionAndAction(const QString &effectName);
    // How the view shows an effect's version: "update" (an update to be written), "kept" (an update
    // declined), "current" (none offered) or what else it shows; then its version text and the tool tip
    // of a card's version button.
    QStringList updateShown(const QString &effectName);
    // The file name on the pedal of an effect of the list.
    static QString fileOnPedal(const QString &effectName);

    QString m_savedList;
};

namespace {
// The version FLST_SEQ.ZT2 lists for that file, or "missing".
QString listedVersion(const FlstSeqFile::Parsed &flst, const QString &fileName)
{
    for (const FlstSeqFile::Section &section : flst.sections) {
        for (const FlstSeqFile::Record &record : section.records) {
            if (record.name == fileName)
                return record.version;
        }
    }
    return QStringLiteral("missing");
}
} // namespace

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

// A G1 Four plugged in normal mode, holding an older version of one effect than the catalogue's: its
// effects are imported by themselves and marked, and the older one offers its update. The user keeps the
// old version, ticks two more effects, unticks one and writes; the pedal then holds exactly the ticked
// effects, the kept one byte for byte as it was, and a new read shows them. Plugged in again, the user
// takes the update, and the pedal then holds the new version.
void TestE2eUserFlows::secondGenerationNormalMode()
{
    // The user picks the model in the device selector; the pedal's installation is the first twelve
    // effects of the list that it can hold, the chosen one in an older version.
    QQuickItem *selector = item(QStringLiteral("cbZoomDevice"));
    QVERIFY(selector);
    selector->setProperty("currentIndex", int(DeviceManager::G1_Four));
    QVERIFY(waitFor([] { return AppGlobalVariables::instance()->currentDeviceIndex() == DeviceManager::G1_Four; }));
    PedalInstallation::Effect current;
    PedalInstallation::Effect older;
    for (const PedalInstallation::Effect &effect :
         PedalInstallation::fromList(model(), DeviceManager::G1_Four, 12, true)) {
        current = older = effect;
        if (PedalInstallation::makeOlder(older))
            break;
        older = PedalInstallation::Effect();
    }
    QVERIFY2(older.row >= 0, "no sample effect of the G1 Four has a version to lower");
    const QString newVersion = model()->currentEffectFile(older.row)->version();
    // The bottom bar's count of the updates a write would make.
    const auto updatesPending = [this](int count) {
        return waitFor(
            [&] { return text(QStringLiteral("pendingText")).contains(QStringLiteral("; update %1,").arg(count)); });
    };
    const QStringList pedalOptions{QStringLiteral("--sample-effects"), QStringLiteral("12"),
                                   QStringLiteral("--older-version"), older.name};

    const QString dump = m_work.filePath(QStringLiteral("g1four-dump"));
    QVERIFY(QDir().mkpath(dump));
    QStringList installed;
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(startPedal(pedal, QStringLiteral("G1 Four"), QStringList(pedalOptions) << QStringLiteral("--files-dump") << dump),
                 QString());
        QCOMPARE(item(QStringLiteral("cbZoomDevice"))->property("currentText").toString(), QStringLiteral("G1 Four"));
        // The automatic import marks the twelve installed effects.
        QVERIFY2(waitFor([] { return model()->checkedEffectsCount() == 12; }),
                 qPrintable(QString::number(model()->checkedEffectsCount())));
        QVERIFY(waitForJobsToEnd());
        QVERIFY(text(QStringLiteral("selectedLabel")).startsWith(QLatin1String("Selected: 12 of ")));
        installed = checkedInDeviceNames();

        // The older effect offers its update; the user keeps the installed version.
        QCOMPARE(updateShown(older.name), QStringList({QStringLiteral("update"), newVersion,
                                                       QStringLiteral("Version: %1, available version: %2")
                                                           .arg(older.version, newVersion)}));
        QVERIFY2(updatesPending(1), qPrintable(text(QStringLiteral("pendingText"))));
        click(versionAndAction(older.name).first);
        QVERIFY(waitFor([&] { return updateShown(older.name).value(0) == QLatin1String("kept"); }));
        QCOMPARE(updateShown(older.name).value(1), older.version);
        QVERIFY2(updatesPending(0), qPrintable(text(QStringLiteral("pendingText"))));

        QVERIFY(waitFor([this] { return cardsSeen().size() >= 4; }));
        QString untick;
        QStringList tick;
        // The user scrolls down until two effects the pedal could hold and does not are in sight.
        for (int page = 0; page < 30 && (untick.isEmpty() || tick.size() < 2); ++page) {
            tick.clear();
            for (QQuickItem *seenCard : cardsSeen()) {
                const bool checked = seenCard->property("isChecked").toBool();
                const bool available = seenCard->property("available").toBool();
                const QString name = cardEffect(seenCard, "name");
                if (checked && untick.isEmpty() && name != older.name)
                    untick = name;
                else if (!checked && available && tick.size() < 2)
                    tick.append(name);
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

        // Read again: the same list, the kept effect still in its old version with the update declined.
        QVERIFY(importFromPedal());
        QCOMPARE(dialogMessage(), QString());
        QCOMPARE(checkedInDeviceNames(), composed);
        for (const QString &name : tick)
            QVERIFY2(card(name) && card(name)->property("isChecked").toBool(), qPrintable(name));
        QCOMPARE(updateShown(older.name).value(0), QStringLiteral("kept"));
        installed = composed;
        QVERIFY(pedal.stop());
    }
    QVERIFY(waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));

    // The pedal's own files: FLST_SEQ.ZT2 names what the user composed, and every one of them is there;
    // the kept effect is the old file, listed with its old version.
    const PedalFiles files = pedalFiles(dump);
    QCOMPARE(files.flst.error, QString());
    QCOMPARE(files.listed, installed);
    for (const QString &name : installed)
        QVERIFY2(files.names.contains(name), qPrintable(name));
    QVERIFY(readLocal(QDir(dump).filePath(older.fileName)) == older.data);
    QCOMPARE(listedVersion(files.flst, older.fileName), older.version);

    // Plugged in again: the declined update is still declined, until the user takes it.
    const QString updatedDump = m_work.filePath(QStringLiteral("g1four-updated-dump"));
    QVERIFY(QDir().mkpath(updatedDump));
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(plugAndImport(pedal, QStringList(pedalOptions) << QStringLiteral("--files-dump") << updatedDump),
                 QString());
        QCOMPARE(updateShown(older.name).value(0), QStringLiteral("kept"));
        QVERIFY(clickSeen(QStringLiteral("writeButton")));
        QCOMPARE(dialogMessage(), QStringLiteral("The list of effects has not been changed"));
        QVERIFY(clickSeen(QStringLiteral("dialogButtonOk")));
        QVERIFY(waitFor([this] { return dialogMessage().isEmpty(); }));

        // This time in the table view.
        QVERIFY(clickSeen(QStringLiteral("tableViewButton")));
        QVERIFY(waitFor([this] { return seen(item(QStringLiteral("effectsTable"))); }));
        QCOMPARE(updateShown(older.name).mid(0, 2), QStringList({QStringLiteral("kept"), older.version}));
        click(versionAndAction(older.name).first);
        QVERIFY(waitFor([&] { return updateShown(older.name).value(0) == QLatin1String("update"); }));
        QCOMPARE(updateShown(older.name).value(1), newVersion);
        QVERIFY2(updatesPending(1), qPrintable(text(QStringLiteral("pendingText"))));
        QVERIFY(writeToPedal());
        QCOMPARE(dialogMessage(), QString());
        QCOMPARE(updateShown(older.name).mid(0, 2), QStringList({QStringLiteral("current"), newVersion}));
        QVERIFY(clickSeen(QStringLiteral("groupedViewButton")));
        QVERIFY(waitFor([this] { return !cardsSeen().isEmpty(); }));
        QCOMPARE(updateShown(older.name),
                 QStringList({QStringLiteral("current"), newVersion, QStringLiteral("Version: %1").arg(newVersion)}));
        QVERIFY(pedal.stop());
    }
    QVERIFY(waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));
    const PedalFiles updated = pedalFiles(updatedDump);
    QCOMPARE(updated.flst.error, QString());
    QCOMPARE(listedVersion(updated.flst, older.fileName), newVersion.left(4));
    const QByteArray newFile = readLocal(QDir(updatedDump).filePath(older.fileName));
    QVERIFY(newFile != older.data);
    // The catalogue's file, with the header bytes the writer adapts to the model (the 0xC index, the type
    // group) left out of the comparison.
    const auto unadapted = [](QByteArray bytes) {
        if (bytes.size() > 95) {
            bytes.replace(12, 4, QByteArray(4, '\0'));
            bytes[95] = '\0';
        }
        return bytes;
    };
    QVERIFY(unadapted(newFile) == unadapted(current.data));
    QCOMPARE(QString::fromLatin1(newFile.mid(89, 6).constData()), newVersion);
}

QPair<QQuickItem *, QQuickItem *> TestE2eUserFlows::versionAndAction(const QString &effectName)
{
    QQuickItem *view = item(QStringLiteral("viewLoader"));
    const QRectF area = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    const auto cell = [&](const char *column) -> QQuickItem * {
        for (QQuickItem *candidate : items(QString::fromLatin1(column))) {
            if (seen(candidate) && cardEffect(candidate, "name") == effectName
                && area.contains(candidate->mapRectToScene(QRectF(0, 0, candidate->width(), candidate->height()))))
                return candidate;
        }
        return nullptr;
    };
    const auto find = [&]() -> QPair<QQuickItem *, QQuickItem *> {
        if (QQuickItem *shown = card(effectName))
            return {shown->findChild<QQuickItem *>(QStringLiteral("versionButton")),
                    shown->findChild<QQuickItem *>(QStringLiteral("actionIcon"))};
        return {cell("versionCell"), cell("selectCell")};
    };
    // A view just shown builds its cards over frames, as it does after each turn of the wheel.
    if (!waitForViewAtRest() || !find().first) {
        scrollEffects(-60);
        for (int page = 0; page < 40 && !find().first; ++page)
            scrollEffects(1);
    }
    return find();
}

QStringList TestE2eUserFlows::updateShown(const QString &effectName)
{
    const QPair<QQuickItem *, QQuickItem *> shown = versionAndAction(effectName);
    if (!shown.first || !shown.second)
        return {QStringLiteral("not in sight")};
    QQuickItem *version = shown.first;
    const QString icon = shown.second->property("source").toUrl().fileName();
    // A card's button and a table's cell name their strike-out differently.
    const bool struck = version->property("textStrikeout").toBool() || version->property("strikeout").toBool();
    QString state = QStringLiteral("%1, struck out: %2").arg(icon).arg(struck);
    if (icon == QLatin1String("update_20.png") && !struck)
        state = QStringLiteral("update");
    else if (icon == QLatin1String("check_20.png"))
        state = struck ? QStringLiteral("kept") : QStringLiteral("current");
    return {state, version->property("text").toString(), version->property("toolTipText").toString()};
}

QString TestE2eUserFlows::fileOnPedal(const QString &effectName)
{
    const int at = row(effectName);
    return at < 0 ? QString() : model()->currentEffectFile(at)->inDeviceFileName();
}

// Save the list, change it, open the saved file again: the window shows the saved list and its name.
void TestE2eUserFlows::saveChangeOpen()
{
    QVERIFY(waitFor([this] { return cardsSeen().size() >= 2; }));
    const QStringList before = checkedInDeviceNames();
    m_savedList = m_work.filePath(QStringLiteral("my effects.kva"));

    // The file dialogs open where the lists are, not in the program's working folder: a first list in the
    // documents folder, then where the last list went.
    QVERIFY(clickSeen(QStringLiteral("saveAsListButton")));
    const QString documents = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                        QStringLiteral("/Kelvara"))
                                  .canonicalFilePath();
    QVERIFY(!documents.isEmpty());
    QVERIFY(QFileInfo(QDir::currentPath()).canonicalFilePath() != documents);
    QCOMPARE(shownFolder(), documents);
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
    QVERIFY(waitFor([&] { return card(changedName) && !card(changedName)->property("isChecked").toBool(); }));
    QCOMPARE(text(QStringLiteral("fileNameText")), QStringLiteral("File:  *my effects"));

    // Open the saved file: the edited list is offered for saving before it is replaced.
    QVERIFY(clickSeen(QStringLiteral("openListButton")));
    QCOMPARE(shownFolder(), QFileInfo(m_work.path()).canonicalFilePath());
    QVERIFY(enterFileName(m_savedList));
    QVERIFY(answerDialog(QStringLiteral("DontSave")));
    QVERIFY(waitFor([&] { return checkedInDeviceNames() == before; }));
    QVERIFY(card(changedName) && card(changedName)->property("isChecked").toBool());
    QCOMPARE(text(QStringLiteral("fileNameText")), QStringLiteral("File:  my effects"));
}

// A pedal that stops answering during the write: the user is told why, a new read shows what the pedal
// holds now, and writing the effects that did not arrive once more leaves a pedal whose list names exactly
// its files.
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

        // The pedal falls silent once the new list is on it, as the first effect's upload begins: the
        // second file write it is asked for, after the list's, goes unanswered.
        QVERIFY(pedal.command("mute-at write-start 2"));
        QVERIFY(clickSeen(QStringLiteral("writeButton")));
        QVERIFY(waitFor([this] { return !dialogMessage().isEmpty(); }, 60000));
        const QString message = dialogMessage();
        QVERIFY2(message.startsWith(QLatin1String("Device response timed out")), qPrintable(message));
        QVERIFY(clickSeen(QStringLiteral("dialogButtonOk")));
        QVERIFY(waitForJobsToEnd());

        // Plugged in again: a new read shows what the pedal holds now, and says that its file system needs a
        // check, since its list names effects whose files never arrived.
        QVERIFY(pedal.command("unmute"));
        QVERIFY(importFromPedal());
        QCOMPARE(dialogMessage(), QString());
        QVERIFY(AppGlobalVariables::instance()->fsIntegrityCheckRequired());
        const QStringList shown = checkedInDeviceNames();
        QStringList missing;
        for (const QString &name : tick) {
            if (!card(name)->property("isChecked").toBool())
                missing.append(name);
        }
        QVERIFY(!missing.isEmpty());

        // The user ticks again the effects that did not arrive and writes once more: the write succeeds and
        // the pedal's list then names exactly the effects whose files it holds, those among them.
        for (const QString &name : missing)
            click(card(name)->findChild<QQuickItem *>(QStringLiteral("cardArea")));
        const QStringList composed = checkedInDeviceNames();
        QCOMPARE(composed.size(), shown.size() + missing.size());
        QVERIFY(writeToPedal());
        QCOMPARE(dialogMessage(), QString());
        QVERIFY(pedal.stop());
        const PedalFiles files = pedalFiles(dump);
        QCOMPARE(files.flst.error, QString());
        QStringList held;
        for (const QString &name : files.names) {
            if (name.endsWith(QLatin1String(".ZD2")) && name != QLatin1String("BYPASS.ZD2"))
                held.append(name);
        }
        held.sort();
        QCOMPARE(files.listed, held);
        QCOMPARE(held, composed);
    }
}

// The pedal unplugged while the write uploads: the failure is told once, though both the write and the
// MIDI transport report it, and the window sees the pedal leave.
void TestE2eUserFlows::unplugDuringWrite()
{
    PedalEmulatorProcess pedal;
    QCOMPARE(plugAndImport(pedal, {QStringLiteral("--sample-effects"), QStringLiteral("12")}), QString());
    QStringList ticked;
    QStringList unticked;
    QVERIFY2(toggleCards(3, 0, ticked, unticked), "the view shows too few cards to choose from");

    // Unplugged during the upload, as the first block of a ticked effect's file arrives.
    QVERIFY(pedal.command("cut-write " + fileOnPedal(ticked.first()).toLatin1() + " 512"));
    QVERIFY(clickSeen(QStringLiteral("writeButton")));
    QVERIFY(waitFor([this] { return !dialogMessage().isEmpty(); }, 60000));
    QVERIFY(waitForJobsToEnd());
    const QString message = dialogMessage();
    QVERIFY(!message.isEmpty());
    QVERIFY(clickSeen(QStringLiteral("dialogButtonOk")));
    // Once the window has seen the pedal leave, every report of the failure has come.
    QVERIFY(waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));
    QVERIFY(waitFor([&] { return dialogMessage().isEmpty() || dialogMessage() != message; }));
    QVERIFY(settle());
    QVERIFY2(dialogMessage().isEmpty(),
             qPrintable(QStringLiteral("\"%1\" was followed by \"%2\"").arg(message, dialogMessage())));
    pedal.stop();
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
        const int readings = m_readings;
        QVERIFY(answerDialog(QStringLiteral("DeleteAll")));
        // The emptied pedal is read back, after the save question.
        QVERIFY(declineSaveBeforeReading(readings));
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

    // A pedal plugged in next has its effects imported by themselves.
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(plugAndImport(pedal, {QStringLiteral("--sample-effects"), QStringLiteral("12")}), QString());
        QCOMPARE(dialogMessage(), QString());
        QVERIFY(text(QStringLiteral("selectedLabel")).startsWith(QLatin1String("Selected: 12 of ")));
        QVERIFY(pedal.stop());
    }
}

// The same pedal restarted in its update mode: the list is written through the file-system image, the
// pedal's flash then holds it, and an import asks for the normal mode in the mode dialog.
void TestE2eUserFlows::secondGenerationUpdateMode()
{
    const QString flashPath = m_work.filePath(QStringLiteral("g1four-flash.bin"));
    const QStringList sample{QStringLiteral("--sample-effects"), QStringLiteral("12")};
    QStringList written;
    int fsOffset = 0;
    int fsPages = 0;
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(plugAndImport(pedal, sample), QString());
        // The user restarts the pedal in its update mode: it leaves the computer and, once the window has
        // seen it leave, comes back.
        QVERIFY(pedal.stop());
        QCOMPARE(startPedal(pedal, QStringLiteral("G1 Four"),
                            QStringList(sample) << QStringLiteral("--flash-dump") << flashPath, true),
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
