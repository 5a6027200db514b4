#pragma once

// The program as a user meets it: its own start-up (the one main() runs, real singletons, real QML, RtMidi
// over JACK) in the test's process, its real window driven with mouse and key events sent to the items the
// user sees, found by object name, against pedals that the pedal emulator publishes on JACK MIDI ports.
// What the window shows is read from its items; what the pedal holds afterwards from the emulator's dumps.
// A flow test derives from UserFlowTest and runs under Xvfb through runUserFlows().

#include "PedalEmulatorProcess.h"
#include "support/FlstSeqFile.h"
#include "app/Startup.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"

#include <QApplication>
#include <QFileDialog>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace UserFlows {
bool waitFor(const std::function<bool()> &condition, int ms = 15000);
// An item is seen when it and every ancestor are visible and it has a size.
bool seen(const QQuickItem *item);
// The file dialog the user sees, if any.
QFileDialog *fileDialog();
QByteArray readLocal(const QString &path);

// What the emulator left in its --files-dump folder: the names in the pedal's order, and FLST_SEQ.ZT2.
struct PedalFiles
{
    QStringList names;
    FlstSeqFile::Parsed flst;
    QStringList listed; // the effects FLST_SEQ.ZT2 names, outside the service section
};
// The effects FLST_SEQ.ZT2 names outside its service section, sorted.
QStringList listedEffects(const FlstSeqFile::Parsed &flst);
PedalFiles pedalFiles(const QString &folder);
} // namespace UserFlows

class UserFlowTest : public QObject
{
    Q_OBJECT

public:
    explicit UserFlowTest(QQmlApplicationEngine *engine);

protected:
    // Finds the main window once it is shown and gives it the size the flows expect; the error text, or
    // empty.
    QString showWindow();
    // The same as a test step.
    void findWindow();
    // Leaves no dialog over the next flow after one failed halfway.
    void closeLeftDialog();

    // The window's items.
    QList<QQuickItem *> items(const QString &name) const;
    QQuickItem *item(const QString &name) const; // the one seen, else the first
    QString text(const QString &name) const;
    void click(QQuickItem *item);
    // Clicks the item once it has stopped moving from one frame to the next.
    void clickAtRest(QQuickItem *item);
    // Turns the mouse wheel over the effects view by that many notches (positive: down), and waits until
    // the view is at rest.
    void scrollEffects(int notches);
    // Waits until the window has drawn a frame after the call.
    bool nextFrame();
    // Lets what the last action queued run (Qt.callLater and other posted events), then waits for a
    // frame: a job an action starts that way has run by then.
    bool settle();
    // The effects view does not move, no card or section in sight is still being built, and the cards in
    // sight stay the same for two frames.
    bool waitForViewAtRest();
    bool clickSeen(const QString &name);
    bool popupsSettled() const;
    // The effect cards seen in the effects view, by effect name.
    QList<QQuickItem *> cardsSeen() const;
    static QString cardEffect(QQuickItem *card, const char *role);
    QQuickItem *card(const QString &effectName) const;
    // Scrolls the effects view down until the user has ticked `tick` unticked effects the pedal could
    // hold and unticked `untick` ticked ones, on their cards; false when the view never showed enough.
    bool toggleCards(int tick, int untick, QStringList &ticked, QStringList &unticked);
    // The message or question dialog: its text while it is open, else empty.
    QString dialogMessage() const;
    // Whether the dialog asks to save the edited list: open, or opening and not drawn yet.
    bool saveQuestionOpen() const;
    bool answerDialog(const QString &button);
    // After an action that reads the installed effects, with the save question an edited list brings
    // first: waits until that question is open or the reading has begun since `readingsBefore` were
    // counted, and answers "Don't save"; false when neither came.
    bool declineSaveBeforeReading(int readingsBefore);
    bool waitForJobsToEnd(int ms = 15000);
    // Types a path into the file dialog the user sees and accepts it; the window then has the input back.
    bool enterFileName(const QString &path);
    // The folder the file dialog the user sees shows once it has opened, as a canonical path; empty when
    // none opened.
    static QString shownFolder();

    // The list model and its rows by effect name.
    static EffectModel *model() { return EffectManager::instance()->effectModel(); }
    static int row(const QString &effectName);
    static QStringList checkedInDeviceNames();

    QString startPedal(PedalEmulatorProcess &pedal, const QString &model, const QStringList &options,
                       bool updateMode = false);
    bool importFromPedal();
    // A pedal plugged in normal mode and its automatic import, after the save question an edited list
    // brings, until that many effects are marked; the text of a message left open, or an error text.
    QString plugAndImport(PedalEmulatorProcess &pedal, const QStringList &options,
                          const QString &model = QStringLiteral("G1 Four"), int installed = 12);
    bool writeToPedal();
    // An import while the pedal is in update mode, after the save question an edited list brings: the
    // heading of the mode dialog it opens, once the user has closed the dialog; empty when none opened.
    QString modeDialogOnImport();
    // The effects the list would put on the pedal, with the list file first: what an image holds.
    static QStringList imageNames();

    QQmlApplicationEngine *m_engine;
    QQuickWindow *m_window = nullptr;
    QTemporaryDir m_work;
    // The readings of the installed effects begun since the start.
    int m_readings = 0;
};

// What main() does, with the bundles of the build's installation: start-up, then `run` in place of the
// event loop (its result is the exit code), then the program's end. `beforeStart` runs once the application
// object exists, before the program's start-up.
template <class Application>
int runProgram(int &argc, char *argv[], const std::function<int(QQmlApplicationEngine *)> &run,
               const std::function<void()> &beforeStart = {})
{
    Startup::setApplicationAttributes();
    int code = 0;
    {
        Application app(argc, argv);
        if (beforeStart)
            beforeStart();
        auto *engine = new QQmlApplicationEngine();
        Startup::Options options;
        options.bundleFolder = QStringLiteral(KELVARA_INSTALL_DIR "/Resources/data/");
        Startup::prepare(app, *engine, options);
        code = run(engine);
        delete engine;
        Startup::finish();
    }
    return code;
}

// The program with the flows of T in place of its event loop.
template <class T>
int runUserFlows(int argc, char *argv[], const std::function<void()> &beforeStart = {})
{
    return runProgram<QApplication>(
        argc, argv,
        [&](QQmlApplicationEngine *engine) {
            T flows(engine);
            return QTest::qExec(&flows, argc, argv);
        },
        beforeStart);
}
