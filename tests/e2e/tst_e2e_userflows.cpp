// The program as a user meets it: its own start-up (the one main() runs, real singletons, real QML, RtMidi
// over JACK) in this process, its real window driven with mouse and key events sent to the items the user
// sees, found by object name, against pedals that the pedal emulator publishes on JACK MIDI ports. What
// the window shows is read from its items; what the pedal holds afterwards from the emulator's dumps.
// Run under Xvfb; the flows run in order, each on the state the one before left.

#include "PedalEmulatorProcess.h"
#include "support/FlstSeqFile.h"
#include "support/FsImageChecker.h"
#include "app/AppGlobalVariables.h"
#include "app/Startup.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "jobs/ThreadManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <QWheelEvent>

#include <functional>

namespace {
// The file dialog the user sees, if any.
QFileDialog *fileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QByteArray readLocal(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool waitFor(const std::function<bool()> &condition, int ms = 15000)
{
    return QTest::qWaitFor(condition, ms);
}

// An item is seen when it and every ancestor are visible and it has a size.
bool seen(const QQuickItem *item)
{
    return item && item->isVisible() && item->width() > 0 && item->height() > 0 && item->opacity() > 0;
}

// What the emulator left in its --files-dump folder: the names in the pedal's order, and FLST_SEQ.ZT2.
struct PedalFiles
{
    QStringList names;
    FlstSeqFile::Parsed flst;
    QStringList listed; // the effects FLST_SEQ.ZT2 names, outside the service section
};

// The effects FLST_SEQ.ZT2 names outside its service section, sorted.
QStringList listedEffects(const FlstSeqFile::Parsed &flst)
{
    QStringList listed;
    for (const FlstSeqFile::Section &section : flst.sections.mid(1)) {
        for (const FlstSeqFile::Record &record : section.records)
            listed.append(record.name);
    }
    listed.sort();
    return listed;
}

PedalFiles pedalFiles(const QString &folder)
{
    PedalFiles files;
    files.names = QString::fromUtf8(readLocal(QDir(folder).filePath(QStringLiteral("files.txt"))))
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    files.flst = FlstSeqFile::parse(readLocal(QDir(folder).filePath(QStringLiteral("FLST_SEQ.ZT2"))));
    files.listed = listedEffects(files.flst);
    return files;
}
} // namespace

class TestE2eUserFlows : public QObject
{
    Q_OBJECT

public:
    explicit TestE2eUserFlows(QQmlApplicationEngine *engine) : m_engine(engine) {}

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
    // The window's items.
    QList<QQuickItem *> items(const QString &name) const;
    QQuickItem *item(const QString &name) const; // the one seen, else the first
    QString text(const QString &name) const;
    void click(QQuickItem *item);
    // Turns the mouse wheel over the effects view by that many notches (positive: down).
    void scrollEffects(int notches);
    bool clickSeen(const QString &name);
    bool popupsSettled() const;
    // The effect cards seen in the effects view, by effect name.
    QList<QQuickItem *> cardsSeen() const;
    static QString cardEffect(QQuickItem *card, const char *role);
    QQuickItem *card(const QString &effectName) const;
    // The message or question dialog: its text while it is open, else empty.
    QString dialogMessage() const;
    bool answerDialog(const QString &button);
    bool waitForJobsToEnd();

    // The list model and its rows by effect name.
    static EffectModel *model() { return EffectManager::instance()->effectModel(); }
    static int row(const QString &effectName);
    static QStringList checkedInDeviceNames();

    QString startPedal(PedalEmulatorProcess &pedal, const QString &model, const QStringList &options,
                       bool updateMode = false);
    bool importFromPedal();
    // A G1 Four plugged in normal mode and its automatic import, after the save question an edited
    // list brings; the error text, or empty.
    QString plugAndImport(PedalEmulatorProcess &pedal, const QStringList &options);
    bool writeToPedal();
    // The effects the list would put on the pedal, with the list file first: what an image holds.
    static QStringList imageNames();

    QQmlApplicationEngine *m_engine;
    QQuickWindow *m_window = nullptr;
    QTemporaryDir m_work;
    QString m_savedList;
};

QList<QQuickItem *> TestE2eUserFlows::items(const QString &name) const
{
    QList<QQuickItem *> found;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *parent) {
        for (QQuickItem *child : parent->childItems()) {
            if (child->objectName() == name)
                found.append(child);
            walk(child);
        }
    };
    walk(m_window->contentItem());
    return found;
}

QQuickItem *TestE2eUserFlows::item(const QString &name) const
{
    const QList<QQuickItem *> all = items(name);
    for (QQuickItem *candidate : all) {
        if (seen(candidate))
            return candidate;
    }
    return all.isEmpty() ? nullptr : all.first();
}

QString TestE2eUserFlows::text(const QString &name) const
{
    QQuickItem *found = item(name);
    return found ? found->property("text").toString() : QString();
}

void TestE2eUserFlows::click(QQuickItem *target)
{
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseMove(m_window, centre.toPoint());
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TestE2eUserFlows::scrollEffects(int notches)
{
    QQuickItem *view = item(QStringLiteral("viewLoader"));
    const QPointF centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
    QWheelEvent wheel(centre, m_window->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The view measures the wheel's speed by the events' times.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    wheel.setTimestamp(ulong(clock.elapsed() + 100000));
    QCoreApplication::sendEvent(m_window, &wheel);
    QTest::qWait(300);
}

bool TestE2eUserFlows::popupsSettled() const
{
    // A popup's items are where they are drawn only once its opening transition has ended.
    auto *overlay = m_window->property("overlay").value<QQuickItem *>();
    if (!overlay)
        return true;
    for (QQuickItem *child : overlay->childItems()) {
        QObject *popup = child->parent();
        if (child->isVisible() && popup && popup->property("opened").isValid()
            && !popup->property("opened").toBool())
            return false;
    }
    return true;
}

bool TestE2eUserFlows::clickSeen(const QString &name)
{
    QQuickItem *target = nullptr;
    if (!waitFor([&] {
            target = item(name);
            return seen(target) && target->isEnabled() && popupsSettled();
        }))
        return false;
    // Layouts place what has just been shown on the next frame: click where it has come to rest.
    QPointF before;
    QPointF now = target->mapToScene(QPointF(0, 0));
    for (int frame = 0; frame < 20 && (frame == 0 || now != before); ++frame) {
        QTest::qWait(50);
        before = now;
        now = target->mapToScene(QPointF(0, 0));
    }
    click(target);
    return true;
}

QList<QQuickItem *> TestE2eUserFlows::cardsSeen() const
{
    QList<QQuickItem *> cards;
    QQuickItem *view = item(QStringLiteral("viewLoader"));
    if (!view)
        return cards;
    const QRectF area = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    for (QQuickItem *cardArea : items(QStringLiteral("cardArea"))) {
        if (!seen(cardArea))
            continue;
        const QRectF rect =
            cardArea->mapRectToScene(QRectF(0, 0, cardArea->width(), cardArea->height()));
        if (area.contains(rect))
            cards.append(cardArea->parentItem());
    }
    return cards;
}

QString TestE2eUserFlows::cardEffect(QQuickItem *card, const char *role)
{
    auto *effect = card->property("effect").value<QObject *>();
    return effect ? effect->property(role).toString() : QString();
}

QQuickItem *TestE2eUserFlows::card(const QString &effectName) const
{
    for (QQuickItem *candidate : cardsSeen()) {
        if (cardEffect(candidate, "name") == effectName)
            return candidate;
    }
    return nullptr;
}

QString TestE2eUserFlows::dialogMessage() const
{
    QQuickItem *message = item(QStringLiteral("dialogMessage"));
    return seen(message) ? message->property("text").toString() : QString();
}

bool TestE2eUserFlows::answerDialog(const QString &button)
{
    if (!waitFor([this] { return !dialogMessage().isEmpty(); }))
        return false;
    return clickSeen(QStringLiteral("dialogButton") + button);
}

bool TestE2eUserFlows::waitForJobsToEnd()
{
    // A job's progress window closes when the job has ended; the write's with an OK button.
    return waitFor([this] {
        for (const char *name : {"progressBar", "progressBarTop"}) {
            for (QQuickItem *bar : items(QString::fromLatin1(name))) {
                if (seen(bar))
                    return false;
            }
        }
        return true;
    });
}

int TestE2eUserFlows::row(const QString &effectName)
{
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (model()->data(model()->index(row), EffectModel::NameRole).toString() == effectName)
            return row;
    }
    return -1;
}

QStringList TestE2eUserFlows::checkedInDeviceNames()
{
    QStringList names;
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (model()->data(model()->index(row), EffectModel::CheckedRole).toBool())
            names.append(model()->currentEffectFile(row)->inDeviceFileName());
    }
    names.sort();
    return names;
}

QString TestE2eUserFlows::startPedal(PedalEmulatorProcess &pedal, const QString &modelName,
                                     const QStringList &options, bool updateMode)
{
    const QString error = pedal.start(modelName, updateMode, options);
    if (!error.isEmpty())
        return error;
    // The device search finds a plugged pedal within a second and a half; give the JACK ports time.
    if (!waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Connected"); },
                 20000))
        return QStringLiteral("the window never showed \"Connected\"");
    return QString();
}

bool TestE2eUserFlows::importFromPedal()
{
    if (!clickSeen(QStringLiteral("importButton")))
        return false;
    // An edited list is offered for saving first.
    if (waitFor([this] { return !dialogMessage().isEmpty(); }, 1000)
        && dialogMessage().startsWith(QLatin1String("Save")))
        answerDialog(QStringLiteral("DontSave"));
    if (fileDialog())
        qWarning("a file dialog is open: %s", qPrintable(fileDialog()->windowTitle()));
    return waitForJobsToEnd() && !fileDialog();
}

QString TestE2eUserFlows::plugAndImport(PedalEmulatorProcess &pedal, const QStringList &options)
{
    const QString error = startPedal(pedal, QStringLiteral("G1 Four"), options);
    if (!error.isEmpty())
        return error;
    if (waitFor([this] { return dialogMessage().startsWith(QLatin1String("Save")); }, 3000)
        && !answerDialog(QStringLiteral("DontSave")))
        return QStringLiteral("the save question could not be answered");
    if (!waitFor([] { return model()->checkedEffectsCount() == 12; }) || !waitForJobsToEnd())
        return QStringLiteral("the automatic import did not mark the installed effects (%1 marked; %2)")
            .arg(model()->checkedEffectsCount())
            .arg(dialogMessage());
    return dialogMessage();
}

bool TestE2eUserFlows::writeToPedal()
{
    if (!clickSeen(QStringLiteral("writeButton")))
        return false;
    return waitForJobsToEnd();
}

QStringList TestE2eUserFlows::imageNames()
{
    QStringList names{QStringLiteral("FLST_SEQ.ZT2")};
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (model()->effect(row)->checked() && model()->effect(row)->available())
            names.append(model()->currentEffectFile(row)->inDeviceFileName());
    }
    return names;
}

void TestE2eUserFlows::initTestCase()
{
    QVERIFY(m_work.isValid());
    QVERIFY(waitFor([this] {
        for (QObject *root : m_engine->rootObjects()) {
            if (auto *window = qobject_cast<QQuickWindow *>(root))
                m_window = window;
        }
        return m_window && m_window->isExposed();
    }));
    m_window->resize(1280, 800);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestE2eUserFlows::cleanup()
{
    // A flow that failed halfway leaves no dialog over the next one.
    if (!dialogMessage().isEmpty())
        clickSeen(QStringLiteral("dialogButtonOk"));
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

    auto enterFileName = [&](const QString &path) {
        QFileDialog *dialog = nullptr;
        if (!waitFor([&] { return (dialog = fileDialog()) != nullptr; }))
            return false;
        QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return false;
        edit->clear();
        QTest::keyClicks(edit, path);
        QTest::keyClick(edit, Qt::Key_Return);
        if (!waitFor([&] { return fileDialog() == nullptr; }))
            return false;
        // The window takes the input back.
        m_window->requestActivate();
        return QTest::qWaitForWindowActive(m_window);
    };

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
        QVERIFY(clickSeen(QStringLiteral("importButton")));
        if (waitFor([this] { return dialogMessage().startsWith(QLatin1String("Save")); }, 1000))
            QVERIFY(answerDialog(QStringLiteral("DontSave")));
        QVERIFY(waitFor([this] { return seen(item(QStringLiteral("deviceModeHeading"))); }));
        QCOMPARE(text(QStringLiteral("deviceModeHeading")), QStringLiteral("Restart the device in normal mode:"));
        QVERIFY(clickSeen(QStringLiteral("deviceModeOk")));
        QVERIFY(waitFor([this] { return !seen(item(QStringLiteral("deviceModeHeading"))); }));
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
    // What main() does, with the bundles of the build's installation.
    Startup::setApplicationAttributes();
    QApplication app(argc, argv);
    auto *engine = new QQmlApplicationEngine();
    Startup::Options options;
    options.bundleFolder = QStringLiteral(KELVARA_INSTALL_DIR "/Resources/data/");
    Startup::prepare(app, *engine, options);
    int code = 0;
    {
        TestE2eUserFlows flows(engine);
        code = QTest::qExec(&flows, argc, argv);
    }
    delete engine;
    Startup::finish();
    return code;
}

#include "tst_e2e_userflows.moc"
