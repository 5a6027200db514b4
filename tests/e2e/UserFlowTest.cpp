/*
 * Drives the program's window as a user would and reads back what it shows. Items are found by
 * object name in the scene, and clicks, wheel turns and keys are sent once the target is visible
 * and at rest; the flows for plugging, importing, writing and file dialogs are built on that.
 * showWindow has to succeed first, since the lookups use m_window unchecked. A count of started
 * readings tells the import flows whether a reading has begun. Apart from findWindow, the helpers
 * report failure by their return value and leave the verdict to the caller.
 */
#include "UserFlowTest.h"
#include "WindowInput.h"

#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "jobs/ThreadManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QWheelEvent>

#include <atomic>
#include <memory>

using namespace UserFlows;

namespace UserFlows {
// Hidden dialogs are passed over, so null means that none is on the screen, not that none exists.
QFileDialog *fileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A file that cannot be opened reads as empty, so a caller cannot tell it from an empty one.
QByteArray readLocal(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Events are processed between the checks, so the window goes on working while a test waits. The
// condition may run many times and must bear that.
bool waitFor(const std::function<bool()> &condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}

// Accepts null. Visibility takes in the item's ancestors, but the opacity is the item's own, and
// the position is not looked at: an item scrolled out of view still counts as seen.
bool seen(const QQuickItem *item)
{
    return item && item->isVisible() && item->width() > 0 && item->height() > 0 && item->opacity() > 0;
}

QStringList listedEffects(const FlstSeqFile::Parsed &flst)
{
    QStringList listed;
    // The first section is left out; with one section or none the result is empty.
    for (const FlstSeqFile::Section &section : flst.sections.mid(1)) {
        for (const FlstSeqFile::Record &record : section.records)
            listed.append(record.name);
    }
    // Sorted, so that the list can be compared with another sorted one whatever the order of the
    // records.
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
} // namespace UserFlows

UserFlowTest::UserFlowTest(QQmlApplicationEngine *engine) : m_engine(engine)
{
    // Emitted in the window's thread as a reading's worker is started.
    connect(ThreadManager::instance(), &ThreadManager::readEffectsSignal, this, [this] { ++m_readings; });
}

QString UserFlowTest::showWindow()
{
    // The lookup is repeated because the root window may not be exposed yet. Of several root
    // windows the last one is kept.
    if (!waitFor([this] {
            for (QObject *root : m_engine->rootObjects()) {
                if (auto *window = qobject_cast<QQuickWindow *>(root))
                    m_window = window;
            }
            return m_window && m_window->isExposed();
        }))
        return QStringLiteral("the window was not shown");
    // A fixed size makes the number of cards that fit the view independent of the size the window
    // opened with.
    m_window->resize(1280, 800);
    if (!QTest::qWaitForWindowExposed(m_window))
        return QStringLiteral("the resized window was not shown");
    return QString();
}

void UserFlowTest::findWindow()
{
    QVERIFY(m_work.isValid());
    const QString error = showWindow();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void UserFlowTest::closeLeftDialog()
{
    if (!dialogMessage().isEmpty())
        clickSeen(QStringLiteral("dialogButtonOk"));
}

QList<QQuickItem *> UserFlowTest::items(const QString &name) const
{
    QList<QQuickItem *> found;
    // Follows the visual children, not the QObject ones, and lists a parent before what it
    // contains. Hidden items are included.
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

QQuickItem *UserFlowTest::item(const QString &name) const
{
    const QList<QQuickItem *> all = items(name);
    for (QQuickItem *candidate : all) {
        if (seen(candidate))
            return candidate;
    }
    // With no seen item of that name a hidden one is returned, so a caller that needs it on the
    // screen has to test seen() itself.
    return all.isEmpty() ? nullptr : all.first();
}

QString UserFlowTest::text(const QString &name) const
{
    QQuickItem *found = item(name);
    return found ? found->property("text").toString() : QString();
}

void UserFlowTest::click(QQuickItem *target)
{
    // The centre in window coordinates: an unscaled 40 by 20 item at (100, 50) is clicked at (120,
    // 60). The target must not be null.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    WindowInput::click(m_window, centre.toPoint());
}

void UserFlowTest::scrollEffects(int notches)
{
    QQuickItem *view = item(QStringLiteral("viewLoader"));
    const QPointF centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
    // One wheel notch is 120 units, and a negative value scrolls towards the end of the list: two
    // notches send -240.
    QWheelEvent wheel(centre, m_window->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The view measures the wheel's speed by the events' times.
    static QElapsedTimer clock;
    // The clock is shared by all calls, so the timestamps never run backwards from one wheel event
    // to the next.
    if (!clock.isValid())
        clock.start();
    wheel.setTimestamp(ulong(clock.elapsed() + 100000));
    QCoreApplication::sendEvent(m_window, &wheel);
    waitForViewAtRest();
}

bool UserFlowTest::nextFrame()
{
    // Drawn by the render loop, in its own thread where it has one; the count outlives a late call.
    const auto frames = std::make_shared<std::atomic<int>>(0);
    // Connected before the update is asked for, so its frame cannot be missed. The direct
    // connection may run the lambda in the render thread, hence the atomic count.
    const QMetaObject::Connection drawn = connect(
        m_window, &QQuickWindow::frameSwapped, this, [frames] { ++*frames; }, Qt::DirectConnection);
    // An idle window may draw nothing by itself, and the wait would then run out.
    m_window->update();
    const bool shown = waitFor([&frames] { return *frames > 0; });
    disconnect(drawn);
    return shown;
}

bool UserFlowTest::settle()
{
    // What is already posted is delivered first, so that the awaited frame shows its effect.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return nextFrame();
}

bool UserFlowTest::waitForViewAtRest()
{
    QQuickItem *view = item(QStringLiteral("viewLoader"));
    if (!view)
        return false;
    const auto still = [&] {
        const QRectF area = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        bool building = false;
        bool moving = false;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *parent) {
            for (QQuickItem *child : parent->childItems()) {
                if (child->inherits("QQuickFlickable") && child->property("moving").toBool())
                    moving = true;
                // A Loader's status: 2 is Loader.Loading.
                if (child->inherits("QQuickLoader") && child->property("status").toInt() == 2 &&
                    area.intersects(child->mapRectToScene(QRectF(0, 0, child->width(), child->height()))))
                    building = true;
                walk(child);
            }
        };
        walk(view);
        return !moving && !building;
    };
    QStringList shown;
    int unchanged = 0;
    return waitFor([&] {
        QStringList now;
        for (QQuickItem *seenCard : cardsSeen())
            now.append(cardEffect(seenCard, "name"));
        // Counts the checks in a row that find the same cards and nothing moving. From an empty
        // start, cards A and B give 0, then 1, then 2, which ends the wait; a change or a movement
        // sets the count back to 0.
        unchanged = still() && now == shown ? unchanged + 1 : 0;
        shown = now;
        // A frame that never comes ends the wait at once, and the test of the count after it then
        // reports failure.
        return unchanged >= 2 || !nextFrame();
    }, 60000) && unchanged >= 2;
}

bool UserFlowTest::popupsSettled() const
{
    // A popup's items are where they are drawn only once its opening transition has ended.
    auto *overlay = m_window->property("overlay").value<QQuickItem *>();
    if (!overlay)
        return true;
    for (QQuickItem *child : overlay->childItems()) {
        QObject *popup = child->parent();
        // "opened" is false during the closing transition too, so a popup on its way out also
        // holds back a click. Overlay items whose parent has no such property are ignored.
        if (child->isVisible() && popup && popup->property("opened").isValid()
            && !popup->property("opened").toBool())
            return false;
    }
    return true;
}

bool UserFlowTest::clickSeen(const QString &name)
{
    QQuickItem *target = nullptr;
    // The item is looked up anew at each check, since it may be created or replaced while waiting.
    // Success means that the click was sent, not that it had an effect.
    if (!waitFor([&] {
            target = item(name);
            return seen(target) && target->isEnabled() && popupsSettled();
        }))
        return false;
    clickAtRest(target);
    return true;
}

void UserFlowTest::clickAtRest(QQuickItem *target)
{
    // Layouts place what has just been shown on the next frame: click where it has come to rest.
    QPointF before;
    QPointF now = target->mapToScene(QPointF(0, 0));
    // Waits for at least one frame and at most 20, until a frame leaves the position unchanged:
    // heights of 100, 60 and 60 take two frames. If no frame comes, the click is made at the last
    // known position.
    for (int frame = 0; frame < 20 && (frame == 0 || now != before) && nextFrame(); ++frame) {
        before = now;
        now = target->mapToScene(QPointF(0, 0));
    }
    click(target);
}

QList<QQuickItem *> UserFlowTest::cardsSeen() const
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
        // A card cut off by the view's edge is left out, as its centre could lie outside the view
        // and the click would miss it.
        if (area.contains(rect))
            cards.append(cardArea->parentItem());
    }
    return cards;
}

QString UserFlowTest::cardEffect(QQuickItem *card, const char *role)
{
    auto *effect = card->property("effect").value<QObject *>();
    return effect ? effect->property(role).toString() : QString();
}

QQuickItem *UserFlowTest::card(const QString &effectName) const
{
    for (QQuickItem *candidate : cardsSeen()) {
        if (cardEffect(candidate, "name") == effectName)
            return candidate;
    }
    // Null also for a listed effect whose card is scrolled out of view.
    return nullptr;
}

bool UserFlowTest::toggleCards(int tick, int untick, QStringList &ticked, QStringList &unticked)
{
    ticked.clear();
    unticked.clear();
    for (int page = 0; page < 30; ++page) {
        for (QQuickItem *seenCard : cardsSeen()) {
            const QString name = cardEffect(seenCard, "name");
            // One notch can leave cards on the screen that were already toggled; without this they
            // would be switched back.
            if (ticked.contains(name) || unticked.contains(name))
                continue;
            const bool checked = seenCard->property("isChecked").toBool();
            QStringList &toggled = checked ? unticked : ticked;
            // With tick 2 and untick 1, and the cards A checked, B unchecked, C checked and D
            // unchecked, A is unticked, B and D are ticked, and C is left alone because the
            // unticked list is full. An unchecked card must also be available.
            if (toggled.size() >= (checked ? untick : tick) ||
                !(checked || seenCard->property("available").toBool()))
                continue;
            click(seenCard->findChild<QQuickItem *>(QStringLiteral("cardArea")));
            // The card is looked up by name again, because the view may have replaced the item
            // since the click.
            if (!waitFor([&] { return card(name) && card(name)->property("isChecked").toBool() != checked; }))
                return false;
            toggled.append(name);
        }
        if (ticked.size() == tick && unticked.size() == untick)
            return true;
        // The search only goes down from where the view stands, so cards above it are not reached.
        scrollEffects(1);
    }
    return false;
}

QString UserFlowTest::dialogMessage() const
{
    QQuickItem *message = item(QStringLiteral("dialogMessage"));
    return seen(message) ? message->property("text").toString() : QString();
}

bool UserFlowTest::saveQuestionOpen() const
{
    // Seen or not yet: a dialog just opened may still be transparent.
    QQuickItem *message = item(QStringLiteral("dialogMessage"));
    return message && message->isVisible() && message->property("text").toString().startsWith(QLatin1String("Save"));
}

bool UserFlowTest::declineSaveBeforeReading(int readingsBefore)
{
    // The count has to be taken before the step that sets off the reading. Whichever comes first
    // ends the wait: a new reading, or the question about saving.
    if (!waitFor([&] { return m_readings > readingsBefore || saveQuestionOpen(); }, 60000))
        return false;
    return !saveQuestionOpen() || answerDialog(QStringLiteral("DontSave"));
}

bool UserFlowTest::answerDialog(const QString &button)
{
    if (!waitFor([this] { return !dialogMessage().isEmpty(); }))
        return false;
    // The button's object name is put together from the argument: "DontSave" clicks
    // "dialogButtonDontSave".
    return clickSeen(QStringLiteral("dialogButton") + button);
}

bool UserFlowTest::waitForJobsToEnd(int ms)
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
    }, ms);
}

int UserFlowTest::row(const QString &effectName)
{
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (model()->data(model()->index(row), EffectModel::NameRole).toString() == effectName)
            return row;
    }
    return -1;
}

QStringList UserFlowTest::checkedInDeviceNames()
{
    QStringList names;
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (model()->data(model()->index(row), EffectModel::CheckedRole).toBool())
            names.append(model()->currentEffectFile(row)->inDeviceFileName());
    }
    // Sorted as in listedEffects, so that the two lists can be compared directly.
    names.sort();
    return names;
}

QString UserFlowTest::startPedal(PedalEmulatorProcess &pedal, const QString &modelName,
                                     const QStringList &options, bool updateMode)
{
    // As a user does, the next pedal goes in once the window has seen the last one leave: the device search
    // counts the pedals of each model once a second and a half, so a pedal that leaves and comes back
    // between two counts is never seen to change.
    if (!waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); },
                 20000))
        return QStringLiteral("the window still shows the last pedal as connected");
    const QString error = pedal.start(modelName, updateMode, options);
    if (!error.isEmpty())
        return error;
    // The device search finds a plugged pedal within a second and a half; give the JACK ports time.
    if (!waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Connected"); },
                 20000))
        return QStringLiteral("the window never showed \"Connected\"");
    return QString();
}

bool UserFlowTest::importFromPedal()
{
    // Taken before the click, since the reading may start while the click is being handled.
    const int readings = m_readings;
    // An edited list is offered for saving first.
    if (!clickSeen(QStringLiteral("importButton")) || !declineSaveBeforeReading(readings))
        return false;
    if (fileDialog())
        qWarning("a file dialog is open: %s", qPrintable(fileDialog()->windowTitle()));
    // A file dialog still open at the end makes the import count as failed.
    return waitForJobsToEnd() && !fileDialog();
}

QString UserFlowTest::plugAndImport(PedalEmulatorProcess &pedal, const QStringList &options,
                                   const QString &modelName, int installed)
{
    // Taken before the pedal is plugged in, because the window starts this import by itself.
    const int readings = m_readings;
    const QString error = startPedal(pedal, modelName, options);
    if (!error.isEmpty())
        return error;
    if (!declineSaveBeforeReading(readings))
        return QStringLiteral("the import did not begin, or its save question could not be answered");
    // A first-generation import asks the pedal about a handful of effects at a time: it takes longer.
    if (!waitFor([installed] { return model()->checkedEffectsCount() == installed; }, 60000) ||
        !waitForJobsToEnd(60000))
        return QStringLiteral("the automatic import did not mark the installed effects (%1 marked; %2)")
            .arg(model()->checkedEffectsCount())
            .arg(dialogMessage());
    // A message left by the finished import is returned as the error text, and its dialog stays
    // open for the caller to close.
    return dialogMessage();
}

bool UserFlowTest::writeToPedal()
{
    if (!clickSeen(QStringLiteral("writeButton")))
        return false;
    // True means that the progress has gone from the screen; whether the write succeeded has to be
    // read from the dialog or the pedal.
    return waitForJobsToEnd();
}

QString UserFlowTest::modeDialogOnImport()
{
    const QString heading = QStringLiteral("deviceModeHeading");
    const int readings = m_readings;
    if (!clickSeen(QStringLiteral("importButton")) || !declineSaveBeforeReading(readings))
        return QString();
    if (!waitFor([&] { return seen(item(heading)); }))
        return QString();
    // Read before the dialog is closed. An empty return stands for any step that failed.
    const QString shown = text(heading);
    if (!clickSeen(QStringLiteral("deviceModeOk")) || !waitFor([&] { return !seen(item(heading)); }))
        return QString();
    return shown;
}

QStringList UserFlowTest::imageNames()
{
    // The list file comes first, and the effects follow in the model's order, unsorted. An effect
    // has to be both checked and available to be named.
    QStringList names{QStringLiteral("FLST_SEQ.ZT2")};
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (model()->effect(row)->checked() && model()->effect(row)->available())
            names.append(model()->currentEffectFile(row)->inDeviceFileName());
    }
    return names;
}

QString UserFlowTest::shownFolder()
{
    QFileDialog *dialog = nullptr;
    if (!waitFor([&] { return (dialog = fileDialog()) != nullptr; }))
        return QString();
    // The dialog's folder as it is shown, once the dialog is on the screen.
    if (!QTest::qWaitForWindowExposed(dialog->windowHandle()))
        return QString();
    // Symbolic links are resolved, so the expected folder has to be given in canonical form too. A
    // folder that does not exist gives an empty text.
    return QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
}

bool UserFlowTest::enterFileName(const QString &path)
{
    QFileDialog *dialog = nullptr;
    if (!waitFor([&] { return (dialog = fileDialog()) != nullptr; }))
        return false;
    QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return false;
    edit->clear();
    QTest::keyClicks(edit, path);
    // The name's completion list can open while the name is typed and take the first Return, as it
    // does for a user, who presses Return again. The dialog takes the name as the key is handled.
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        // An open popup gets the key first: with the completion list open, the first Return can go
        // to the list and the second to the name field.
        QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : edit;
        QTest::keyClick(target, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The posted events are handled before this test, so that a dialog closing in response to
        // the key is already hidden.
        closed = fileDialog() == nullptr;
    }
    if (!closed) {
        qWarning("the file dialog stayed open with the name \"%s\"", qPrintable(edit->text()));
        return false;
    }
    // The window takes the input back.
    m_window->requestActivate();
    return QTest::qWaitForWindowActive(m_window);
}
