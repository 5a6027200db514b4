// Quitting with edited effect lists under each "Effect list changes" setting. The program's quit ends its
// process, so each case runs the program in a process of its own: this executable started again with
// --quit-flow runs the program's start-up and event loop as main() does, edits the lists of both
// generations as a user does, quits, answers what it is asked, and reports on its standard output what
// it saw. The test cases check that report, how the process ended and how long that took, the list files
// and the settings store.

#include "UserFlowTest.h"
#include "WindowInput.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace UserFlows;

namespace {

const QString flowArgument = QStringLiteral("--quit-flow");
const QString reportPrefix = QStringLiteral("quitflow: ");

// The model the user picks to work on each generation's list.
QString modelOf(int generation)
{
    return generation == 1 ? QStringLiteral("MS-50G") : QStringLiteral("G1 Four");
}

// The quit command of the macOS build (its application menu's Quit, Cmd+Q): the system asks the
// application, there a QGuiApplication, to quit.
const QString quitCommand = QStringLiteral("quit");
// The same request where the program runs on a QApplication (Linux, Windows): a session that ends.
const QString systemQuit = QStringLiteral("system-quit");

} // namespace

// ---------------------------------------------------------------------------------------------------
// The child: the program, and a user who works through a script of steps.
//   setting:TEXT   picks TEXT in the settings frame's "Effect list changes:" box
//   edit:G         picks generation G's model in the device box and ticks one more effect
//   close          closes the window; quit: the quit command; system-quit: the same on a QApplication
//   signal         SIGTERM to the program, as a terminal or the system sends it
//   Save, DontSave, Cancel, Escape   answers the save question
//   name:PATH      types PATH into the save-as dialog; cancelDialog: leaves the dialog with Escape
//   running        lets what the last answer queued run and reports that the program still runs, with
//                  its lists
// Each line of the report starts with "quitflow: ".
class QuitFlow : public UserFlowTest
{
    Q_OBJECT

public:
    QuitFlow(QQmlApplicationEngine *engine, const QStringList &script)
        : UserFlowTest(engine), m_script(script)
    {
        connect(engine, &QQmlEngine::quit, this, [this] {
            if (!m_quitRequested)
                report(QStringLiteral("quit requested"));
            m_quitRequested = true;
        });
    }

    static void report(const QString &line)
    {
        std::fprintf(stdout, "%s%s\n", qPrintable(reportPrefix), line.toUtf8().constData());
        std::fflush(stdout);
    }

    void run()
    {
        QString error = start();
        for (const QString &step : m_script) {
            if (!error.isEmpty())
                break;
            error = perform(step);
        }
        if (!error.isEmpty()) {
            report(QStringLiteral("error: ") + error);
            QCoreApplication::exit(3);
            return;
        }
        // Back in the event loop: a program that has been told to quit ends now, by itself; it is given
        // far more time than it takes on a busy machine before it is taken as hanging.
        QTimer::singleShot(30000, this, [this] {
            report(QStringLiteral("error: the program did not end; the window shows \"%1\"")
                       .arg(dialogMessage().replace(QLatin1Char('\n'), QLatin1String("\\n"))));
            QCoreApplication::exit(4);
        });
    }

private:
    QString start()
    {
        const QString error = showWindow();
        if (!error.isEmpty())
            return error;
        if (!waitFor([this] { return !cardsSeen().isEmpty(); }))
            return QStringLiteral("the effects were not shown");
        return QString();
    }

    QString perform(const QString &step)
    {
        if (step.startsWith(QLatin1String("setting:")))
            return chooseSetting(step.mid(8));
        if (step.startsWith(QLatin1String("edit:")))
            return edit(step.mid(5).toInt());
        if (step == QLatin1String("close") || step == quitCommand || step == systemQuit)
            return quit(step);
        if (step == QLatin1String("signal")) {
            report(QStringLiteral("act: signal"));
            ::kill(::getpid(), SIGTERM);
            return QString();
        }
        if (step.startsWith(QLatin1String("name:")))
            return typeFileName(step.mid(5));
        if (step == QLatin1String("cancelDialog"))
            return cancelFileDialog();
        if (step == QLatin1String("running"))
            return stillRunning();
        return answer(step);
    }

    QQuickItem *overlayText(const QString &text) const
    {
        auto *overlay = m_window->property("overlay").value<QQuickItem *>();
        QQuickItem *found = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *parent) {
            for (QQuickItem *child : parent->childItems()) {
                if (!found && seen(child) && child->property("text").toString() == text)
                    found = child;
                walk(child);
            }
        };
        if (overlay)
            walk(overlay);
        return found;
    }

    // Opens the combo box and clicks the entry, as a user picks from its list.
    QString choose(const QString &boxName, const QString &entry)
    {
        QQuickItem *box = item(boxName);
        if (box && box->property("currentText").toString() == entry)
            return QString();
        if (!clickSeen(boxName))
            return QStringLiteral("%1 is not shown").arg(boxName);
        QQuickItem *row = nullptr;
        if (!waitFor([&] { return (row = overlayText(entry)) != nullptr && popupsSettled(); }))
            return QStringLiteral("%1 does not offer \"%2\"").arg(boxName, entry);
        click(row);
        if (!waitFor([&] { return box->property("currentText").toString() == entry; }))
            return QStringLiteral("%1 did not take \"%2\"").arg(boxName, entry);
        // What lies under the list takes clicks once it has closed.
        auto *list = box->property("popup").value<QObject *>();
        if (!waitFor([list] { return list && !list->property("visible").toBool(); }))
            return QStringLiteral("the list of %1 stayed open").arg(boxName);
        return QString();
    }

    QString chooseSetting(const QString &setting)
    {
        if (!clickSeen(QStringLiteral("settingsButton")) ||
            !waitFor([this] { return seen(item(QStringLiteral("settingsFrame"))); }))
            return QStringLiteral("the settings frame was not shown");
        const QString error = choose(QStringLiteral("saveEffectListFileAtExitProgramBox"), setting);
        if (!error.isEmpty())
            return error;
        report(
            QStringLiteral("setting shown: ") +
            item(QStringLiteral("saveEffectListFileAtExitProgramBox"))->property("currentText").toString());
        if (!clickSeen(QStringLiteral("effectsButton")) ||
            !waitFor([this] { return !cardsSeen().isEmpty(); }))
            return QStringLiteral("the effects frame was not shown again");
        return QString();
    }

    // The user works on the generation's list: the model of that generation, one more effect ticked.
    QString edit(int generation)
    {
        const QString error = choose(QStringLiteral("cbZoomDevice"), modelOf(generation));
        if (!error.isEmpty())
            return error;
        if (!waitFor([generation] {
                return AppGlobalVariables::instance()->currentEffectGeneration() == generation;
            }))
            return QStringLiteral("the list of generation %1 was not shown").arg(generation);
        // The view is rebuilt for the other list: pick a card once it has been built and stays the same.
        if (!waitFor([this] { return !cardsSeen().isEmpty(); }) || !waitForViewAtRest())
            return QStringLiteral("the view of generation %1 did not come to rest").arg(generation);
        QQuickItem *target = nullptr;
        waitFor([&] {
            for (QQuickItem *seenCard : cardsSeen()) {
                if (!seenCard->property("isChecked").toBool() && seenCard->property("available").toBool()) {
                    target = seenCard;
                    return true;
                }
            }
            return false;
        });
        if (!target)
            return QStringLiteral("no effect of generation %1 to tick").arg(generation);
        const QString name = cardEffect(target, "name");
        // A click that lands while the device box's list is still closing goes to that list: the user
        // sees the card stay unticked once the click has been handled, and clicks it again.
        const auto ticked = [&] { return card(name) && card(name)->property("isChecked").toBool(); };
        for (int attempt = 0; attempt < 2 && !ticked(); ++attempt) {
            waitFor([this] { return popupsSettled(); });
            if (QQuickItem *shownCard = card(name))
                clickAtRest(shownCard->findChild<QQuickItem *>(QStringLiteral("cardArea")));
            settle();
        }
        if (!ticked())
            return QStringLiteral("%1 was not ticked").arg(name);
        report(QStringLiteral("ticked %1: %2").arg(generation).arg(name));
        return QString();
    }

    QString quit(const QString &how)
    {
        report(QStringLiteral("act: ") + how);
        if (how == quitCommand || how == systemQuit) {
            QEvent quitEvent(QEvent::Quit);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quitEvent);
        } else {
            // What the window system delivers when the user clicks the window's close button.
            m_window->close();
        }
        return QString();
    }

    // The question the user sees, reported, then the answer.
    QString answer(const QString &button)
    {
        if (!waitFor([this] { return m_quitRequested || (!dialogMessage().isEmpty() && popupsSettled()); }))
            return QStringLiteral("no question was asked");
        if (m_quitRequested)
            return QStringLiteral("the program quit without asking");
        QStringList buttons;
        for (const char *name : {"Ok", "Yes", "No", "Save", "DontSave", "DeleteAll", "Cancel"}) {
            QQuickItem *shown = item(QStringLiteral("dialogButton") + QLatin1String(name));
            if (seen(shown))
                buttons.append(shown->property("text").toString());
        }
        const QString asked = dialogMessage();
        report(QStringLiteral("question: %1 | %2 | %3")
                   .arg(text(QStringLiteral("dialogTitle")),
                        QString(asked).replace(QLatin1Char('\n'), QLatin1String("\\n")),
                        buttons.join(QLatin1Char(','))));
        if (button == QLatin1String("Escape")) {
            // The key goes to the window the user looks at, the active one.
            m_window->requestActivate();
            if (!QTest::qWaitForWindowActive(m_window))
                return QStringLiteral("the window did not become active");
            WindowInput::keyClick(m_window, Qt::Key_Escape);
        } else if (!clickSeen(QStringLiteral("dialogButton") + button))
            return QStringLiteral("the question has no %1 button").arg(button);
        report(QStringLiteral("act: ") + button);
        // The next question may open in the same dialog at once: wait until this one has gone, or the
        // answer has let the program quit.
        if (!waitFor([&] { return m_quitRequested || dialogMessage() != asked; }))
            return QStringLiteral("the question stayed open after %1").arg(button);
        return QString();
    }

    QString typeFileName(const QString &path)
    {
        if (!waitFor([] { return fileDialog() != nullptr; }))
            return QStringLiteral("no file dialog was opened");
        report(QStringLiteral("file dialog: ") + fileDialog()->windowTitle());
        report(QStringLiteral("file dialog folder: ") + shownFolder());
        if (!enterFileName(path))
            return QStringLiteral("the file name could not be entered");
        report(QStringLiteral("act: name"));
        return QString();
    }

    QString cancelFileDialog()
    {
        QFileDialog *dialog = nullptr;
        if (!waitFor([&] { return (dialog = fileDialog()) != nullptr; }))
            return QStringLiteral("no file dialog was opened");
        report(QStringLiteral("file dialog: ") + dialog->windowTitle());
        report(QStringLiteral("file dialog folder: ") + shownFolder());
        QTest::keyClick(dialog, Qt::Key_Escape);
        if (!waitFor([] { return fileDialog() == nullptr; }))
            return QStringLiteral("the file dialog stayed open");
        report(QStringLiteral("act: cancelDialog"));
        m_window->requestActivate();
        return QTest::qWaitForWindowActive(m_window)
                   ? QString()
                   : QStringLiteral("the window did not take the input back");
    }

    static QStringList checkedNames(int generation)
    {
        QStringList names;
        EffectModel *list = EffectManager::instance()->effectModel(uchar(generation));
        for (int row = 0; list && row < list->rowCount(); ++row) {
            if (list->data(list->index(row), EffectModel::CheckedRole).toBool())
                names.append(list->data(list->index(row), EffectModel::NameRole).toString());
        }
        return names;
    }

    QString stillRunning()
    {
        if (!settle())
            return QStringLiteral("the window drew no frame");
        const AppGlobalVariables *globals = AppGlobalVariables::instance();
        report(QStringLiteral("running: quit %1, window %2, dialog %3")
                   .arg(m_quitRequested ? "requested" : "not requested",
                        m_window->isVisible() ? "shown" : "hidden",
                        dialogMessage().isEmpty() && !fileDialog() ? "none" : "open"));
        report(QStringLiteral("file shown: ") + text(QStringLiteral("fileNameText")));
        for (int generation : {1, 2}) {
            report(
                QStringLiteral("kept %1: edited %2, ticked %3")
                    .arg(generation)
                    .arg((generation == 1 ? globals->effectListEditedGen1() : globals->effectListEditedGen2())
                             ? "true"
                             : "false")
                    .arg(checkedNames(generation).join(QLatin1Char(','))));
        }
        return QString();
    }

    QStringList m_script;
    bool m_quitRequested = false;
};

// The program as main() runs it, with the bundles of the build's installation, and the user's script.
template <class Application> int runQuitFlow(int &argc, char *argv[], const QStringList &script)
{
    const int code = runProgram<Application>(argc, argv, [&](QQmlApplicationEngine *engine) {
        QuitFlow flow(engine, script);
        QTimer::singleShot(0, &flow, &QuitFlow::run);
        return QCoreApplication::exec();
    });
    QuitFlow::report(QStringLiteral("ended %1").arg(code));
    return code;
}

// ---------------------------------------------------------------------------------------------------
// The test cases: one program process each.

enum class Outcome
{
    NotSaved,   // no list file written; a file the list has stays as it was
    OwnFile,    // saved with the edit to the list's own file
    Autosave,   // saved with the edit to autosave_gen<N>.kva in the program's documents folder
    ChosenFile, // saved with the edit to the file the user named in the save-as dialog
    SaveFailed, // not saved: a folder stands where autosave_gen<N>.kva would be written
};
Q_DECLARE_METATYPE(Outcome)

class TestE2eUserFlowsQuit : public QObject
{
    Q_OBJECT

private slots:
    void quitWithEditedLists_data();
    void quitWithEditedLists();
};

namespace {

struct ChildRun
{
    int exitCode = -1;
    bool ended = false;
    QStringList lines;    // the report, without the prefix
    qint64 endingMs = -1; // from the last action the user took to the end of the process
    QString output;       // everything it printed, for a failure's message
};

ChildRun runChild(const QString &caseFolder, const QStringList &script)
{
    ChildRun run;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), caseFolder + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), caseFolder + QStringLiteral("/config"));
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    qint64 lastAction = -1;
    QByteArray pending;
    const auto readLines = [&] {
        pending += child.readAllStandardOutput();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            run.output += line + QLatin1Char('\n');
            if (!line.startsWith(reportPrefix))
                continue;
            run.lines.append(line.mid(reportPrefix.size()));
            if (run.lines.last().startsWith(QLatin1String("act: ")))
                lastAction = clock.elapsed();
        }
    };
    QObject::connect(&child, &QProcess::readyReadStandardOutput, readLines);
    child.start(QCoreApplication::applicationFilePath(), QStringList{flowArgument} << script);
    run.ended = child.waitForFinished(180000);
    const qint64 end = clock.elapsed();
    if (!run.ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    readLines();
    run.output += QString::fromLocal8Bit(child.readAllStandardError());
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    if (lastAction >= 0)
        run.endingMs = end - lastAction;
    return run;
}

QString listFilePath(const QString &caseFolder, int generation)
{
    return QStringLiteral("%1/lists/list gen%2.kva").arg(caseFolder).arg(generation);
}

QString autosavePath(const QString &caseFolder, int generation)
{
    return QStringLiteral("%1/home/Documents/Kelvara/autosave_gen%2.kva").arg(caseFolder).arg(generation);
}

QString chosenPath(const QString &caseFolder, int generation)
{
    return QStringLiteral("%1/lists/chosen gen%2.kva").arg(caseFolder).arg(generation);
}

// A list file with no effect marked, as the program writes one.
QByteArray emptyList(int generation)
{
    QJsonObject root;
    root.insert(QStringLiteral("FileVersion"), QStringLiteral("3.0"));
    root.insert(QStringLiteral("EffectGeneration"), generation);
    root.insert(QStringLiteral("Device"), modelOf(generation));
    root.insert(QStringLiteral("Effects"), QJsonArray());
    return QJsonDocument(root).toJson();
}

// The effects a list file marks, or a text saying why it could not be read.
QStringList markedIn(const QString &path)
{
    const QJsonDocument document = QJsonDocument::fromJson(readLocal(path));
    if (!document.isObject())
        return {QStringLiteral("(no list file: %1)").arg(path)};
    QStringList names;
    for (const QJsonValue &entry : document.object().value(QStringLiteral("Effects")).toArray()) {
        if (entry.toObject().value(QStringLiteral("Checked")).toBool())
            names.append(entry.toObject().value(QStringLiteral("Name")).toString());
    }
    return names;
}

QString settingsPath(const QString &caseFolder)
{
    return caseFolder + QStringLiteral("/config/Kelvara/Kelvara 2.conf");
}

QString question(const QString &fileName, int generation)
{
    return QStringLiteral("Save file | Save the effect list before exiting the program?\\nFile name: %1\\n"
                          "Effects generation: %2 | Save,Don't save,Cancel")
        .arg(fileName)
        .arg(generation);
}

// The message a failed save at quitting shows.
QString saveError(const QString &text)
{
    return QStringLiteral("Error | %1\\n\\nClose the program? | Yes,No").arg(text);
}

QString reportValue(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        if (line.startsWith(key + QLatin1String(": ")))
            return line.mid(key.size() + 2);
    }
    return QString();
}

} // namespace

void TestE2eUserFlowsQuit::quitWithEditedLists_data()
{
    // setting: as the settings frame shows it. inFrame: the user picks it there, in place of another
    // one stored; else it was stored before the start. withFile: the generations whose list was opened from a
    // file at start-up (the others are untitled). script: what the user does; "{case}" is the case's folder.
    // questions: the save questions the user sees, in order.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("inFrame");
    QTest::addColumn<QList<int>>("withFile");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<Outcome>("gen1");
    QTest::addColumn<Outcome>("gen2");

    const QString autosave = QStringLiteral("Autosave");
    const QString ask = QStringLiteral("Ask whether to save");
    const QString dontSave = QStringLiteral("Don't save");
    const QStringList editBoth{QStringLiteral("edit:1"), QStringLiteral("edit:2")};
    const QString untitled = QStringLiteral("untitled.kva");
    const QString ownFile1 = QStringLiteral("list gen1.kva");
    const QString ownFile2 = QStringLiteral("list gen2.kva");
    const QString notWritten = QStringLiteral("Error: file not open or not created");

    QTest::newRow("autosave, picked in the settings frame")
        << autosave << true << QList<int>{2}
        << (QStringList{QStringLiteral("setting:Autosave")} << editBoth << QStringLiteral("close"))
        << QStringList() << Outcome::Autosave << Outcome::OwnFile;
    QTest::newRow("autosave, only the second generation's list edited")
        << autosave << false << QList<int>{1}
        << QStringList{QStringLiteral("edit:2"), QStringLiteral("close")} << QStringList()
        << Outcome::NotSaved << Outcome::Autosave;
    QTest::newRow("autosave, by the quit command")
        << autosave << false << QList<int>{1} << (QStringList(editBoth) << quitCommand) << QStringList()
        << Outcome::OwnFile << Outcome::Autosave;
    QTest::newRow("autosave fails: No keeps the program, Yes quits without the list")
        << autosave << false << QList<int>{}
        << QStringList{QStringLiteral("edit:1"),  QStringLiteral("close"), QStringLiteral("No"),
                       QStringLiteral("running"), QStringLiteral("close"), QStringLiteral("Yes")}
        << QStringList{saveError(notWritten), saveError(notWritten)} << Outcome::SaveFailed
        << Outcome::NotSaved;
    QTest::newRow("ask: Save, a name for the untitled list")
        << ask << false << QList<int>{2}
        << (QStringList(editBoth) << QStringLiteral("close") << QStringLiteral("Save")
                                  << QStringLiteral("name:{case}/lists/chosen gen1")
                                  << QStringLiteral("Save"))
        << QStringList{question(untitled, 1), question(ownFile2, 2)} << Outcome::ChosenFile
        << Outcome::OwnFile;
    QTest::newRow("ask: Don't save") << ask << true << QList<int>{2}
                                     << (QStringList{QStringLiteral("setting:") + ask}
                                         << editBoth << QStringLiteral("close") << QStringLiteral("DontSave")
                                         << QStringLiteral("DontSave"))
                                     << QStringList{question(untitled, 1), question(ownFile2, 2)}
                                     << Outcome::NotSaved << Outcome::NotSaved;
    QTest::newRow("ask: Cancel keeps the program and the edits; a second close asks again")
        << ask << false << QList<int>{2}
        << (QStringList(editBoth) << QStringLiteral("close") << QStringLiteral("Cancel")
                                  << QStringLiteral("running") << QStringLiteral("close")
                                  << QStringLiteral("DontSave") << QStringLiteral("DontSave"))
        << QStringList{question(untitled, 1), question(untitled, 1), question(ownFile2, 2)}
        << Outcome::NotSaved << Outcome::NotSaved;
    QTest::newRow("ask: Save, then the save-as dialog cancelled")
        << ask << false << QList<int>{1}
        << (QStringList(editBoth) << QStringLiteral("close") << QStringLiteral("Save")
                                  << QStringLiteral("Save") << QStringLiteral("cancelDialog")
                                  << QStringLiteral("running") << QStringLiteral("close")
                                  << QStringLiteral("DontSave"))
        << QStringList{question(ownFile1, 1), question(untitled, 2), question(untitled, 2)}
        << Outcome::OwnFile << Outcome::NotSaved;
    QTest::newRow("ask: Escape at the quit command, then Don't save")
        << ask << false << QList<int>{}
        << (QStringList(editBoth) << quitCommand << QStringLiteral("Escape") << QStringLiteral("running")
                                  << quitCommand << QStringLiteral("DontSave") << QStringLiteral("DontSave"))
        << QStringList{question(untitled, 1), question(untitled, 1), question(untitled, 2)}
        << Outcome::NotSaved << Outcome::NotSaved;
    QTest::newRow("ask: the system's quit request on a QApplication: Cancel, then Don't save")
        << ask << false << QList<int>{1, 2}
        << (QStringList(editBoth) << systemQuit << QStringLiteral("Cancel") << QStringLiteral("running")
                                  << systemQuit << QStringLiteral("DontSave") << QStringLiteral("DontSave"))
        << QStringList{question(ownFile1, 1), question(ownFile1, 1), question(ownFile2, 2)}
        << Outcome::NotSaved << Outcome::NotSaved;
    // A signal from the terminal or the system: nobody is asked, and "Ask" keeps the edits in the autosave
    // files only.
    QTest::newRow("a signal, autosave")
        << autosave << false << QList<int>{1} << (QStringList(editBoth) << QStringLiteral("signal"))
        << QStringList() << Outcome::OwnFile << Outcome::Autosave;
    QTest::newRow("a signal, ask: the autosave files, not the list's own file")
        << ask << false << QList<int>{1} << (QStringList(editBoth) << QStringLiteral("signal"))
        << QStringList() << Outcome::Autosave << Outcome::Autosave;
    QTest::newRow("a signal, don't save")
        << dontSave << false << QList<int>{1, 2} << (QStringList(editBoth) << QStringLiteral("signal"))
        << QStringList() << Outcome::NotSaved << Outcome::NotSaved;
    QTest::newRow("don't save, picked in the settings frame")
        << dontSave << true << QList<int>{1, 2}
        << (QStringList{QStringLiteral("setting:") + dontSave} << editBoth << QStringLiteral("close"))
        << QStringList() << Outcome::NotSaved << Outcome::NotSaved;
}

void TestE2eUserFlowsQuit::quitWithEditedLists()
{
    QFETCH(QString, setting);
    QFETCH(bool, inFrame);
    QFETCH(QList<int>, withFile);
    QFETCH(QStringList, script);
    QFETCH(QStringList, questions);
    QFETCH(Outcome, gen1);
    QFETCH(Outcome, gen2);
    const QStringList settings{QStringLiteral("Autosave"), QStringLiteral("Ask whether to save"),
                               QStringLiteral("Don't save")};
    const int settingIndex = settings.indexOf(setting);

    QTemporaryDir caseDir;
    QVERIFY(caseDir.isValid());
    const QString folder = caseDir.path();
    QVERIFY(QDir(folder).mkpath(QStringLiteral("home")) && QDir(folder).mkpath(QStringLiteral("lists")));
    script.replaceInStrings(QStringLiteral("{case}"), folder);

    // The store as the last run left it: the lists that had files are opened again at start-up.
    QByteArray before[3];
    {
        QSettings store(settingsPath(folder), QSettings::IniFormat);
        store.beginGroup(QStringLiteral("effectFileSaveSettings"));
        // A setting the user picks in the frame replaces another one.
        store.setValue(QStringLiteral("saveEffectListFileAtExitProgram"),
                       inFrame ? (settingIndex + 1) % settings.size() : settingIndex);
        for (int generation : withFile) {
            QFile list(listFilePath(folder, generation));
            QVERIFY(list.open(QIODevice::WriteOnly));
            before[generation] = emptyList(generation);
            list.write(before[generation]);
            store.setValue(QStringLiteral("lastUsedEffectListFileGen%1").arg(generation),
                           QUrl::fromLocalFile(list.fileName()).toString());
        }
    }
    for (int generation : {1, 2}) {
        if ((generation == 1 ? gen1 : gen2) == Outcome::SaveFailed)
            QVERIFY(QDir().mkpath(autosavePath(folder, generation)));
    }

    const ChildRun run = runChild(folder, script);
    const QString output = QStringLiteral("the program's run:\n") + run.output;
    QVERIFY2(run.ended, qPrintable(output));
    QCOMPARE(reportValue(run.lines, QStringLiteral("error")), QString());
    QVERIFY2(run.exitCode == 0, qPrintable(output));
    // A signal quits from outside the window.
    QVERIFY2(run.lines.contains(QStringLiteral("quit requested")) !=
                 script.contains(QStringLiteral("signal")),
             qPrintable(output));
    QVERIFY2(run.lines.contains(QStringLiteral("ended 0")), qPrintable(output));
    // The program ends by itself once the user's last answer lets it (the flow's own time limit above).
    qInfo("the program ended %lld ms after the user's last action", run.endingMs);
    QVERIFY2(run.endingMs >= 0, qPrintable(output));
    if (inFrame)
        QCOMPARE(reportValue(run.lines, QStringLiteral("setting shown")), setting);

    // What the user was asked: the question for each edited list with its three answers, or why a list
    // could not be saved.
    QStringList asked;
    for (const QString &line : run.lines) {
        if (line.startsWith(QLatin1String("question: ")))
            asked.append(line.mid(10));
    }
    QCOMPARE(asked, questions);
    const bool savedAs = gen1 == Outcome::ChosenFile || gen2 == Outcome::ChosenFile;
    const bool cancelledDialog = script.contains(QStringLiteral("cancelDialog"));
    QCOMPARE(reportValue(run.lines, QStringLiteral("file dialog")),
             savedAs || cancelledDialog ? QStringLiteral("Save as") : QString());
    // A list never saved is offered the documents folder, not the program's working folder.
    QCOMPARE(reportValue(run.lines, QStringLiteral("file dialog folder")),
             savedAs || cancelledDialog
                 ? QFileInfo(QStringLiteral("%1/home/Documents/Kelvara").arg(folder)).canonicalFilePath()
                 : QString());

    // After Cancel (or No to closing without a list saved) the program runs on with the window and every
    // edit as they were.
    if (script.contains(QStringLiteral("running"))) {
        QCOMPARE(reportValue(run.lines, QStringLiteral("running")),
                 QStringLiteral("quit not requested, window shown, dialog none"));
        // The bottom bar still marks the list shown as edited.
        const QString fileShown = reportValue(run.lines, QStringLiteral("file shown"));
        QVERIFY2(fileShown.startsWith(QLatin1String("File:  *")), qPrintable(fileShown));
        for (int generation : {1, 2}) {
            const Outcome outcome = generation == 1 ? gen1 : gen2;
            const QString ticked = reportValue(run.lines, QStringLiteral("ticked %1").arg(generation));
            const QString kept = reportValue(run.lines, QStringLiteral("kept %1").arg(generation));
            // A list saved before the cancel is no longer edited; an edited one not saved still is.
            const bool unsaved =
                !ticked.isEmpty() && (outcome == Outcome::NotSaved || outcome == Outcome::SaveFailed);
            QVERIFY2(kept.startsWith(unsaved ? QLatin1String("edited true") : QLatin1String("edited false")),
                     qPrintable(kept));
            QVERIFY2(kept.section(QLatin1String("ticked "), 1).split(QLatin1Char(',')).contains(ticked),
                     qPrintable(kept));
        }
    }

    // The list files: saved with the edit where the setting and the answers say, else as they were.
    QSettings store(settingsPath(folder), QSettings::IniFormat);
    store.beginGroup(QStringLiteral("effectFileSaveSettings"));
    QCOMPARE(store.value(QStringLiteral("saveEffectListFileAtExitProgram")).toInt(), settingIndex);
    for (int generation : {1, 2}) {
        const Outcome outcome = generation == 1 ? gen1 : gen2;
        const QString ticked = reportValue(run.lines, QStringLiteral("ticked %1").arg(generation));
        const bool edited = !ticked.isEmpty();
        const QString own = listFilePath(folder, generation);
        const QString saved = outcome == Outcome::OwnFile      ? own
                              : outcome == Outcome::Autosave   ? autosavePath(folder, generation)
                              : outcome == Outcome::ChosenFile ? chosenPath(folder, generation)
                                                               : QString();
        QVERIFY2(edited || outcome == Outcome::NotSaved, "only an edited list is saved");
        if (!saved.isEmpty()) {
            QCOMPARE(markedIn(saved), QStringList{ticked});
            // The next start opens the saved list.
            QCOMPARE(store.value(QStringLiteral("lastUsedEffectListFileGen%1").arg(generation)).toString(),
                     QUrl::fromLocalFile(saved).toString());
        }
        if (saved != own && withFile.contains(generation))
            QCOMPARE(readLocal(own), before[generation]);
        if (outcome == Outcome::SaveFailed)
            QVERIFY(QFileInfo(autosavePath(folder, generation)).isDir());
        else if (saved != autosavePath(folder, generation))
            QVERIFY(!QFile::exists(autosavePath(folder, generation)));
        if (saved != chosenPath(folder, generation))
            QVERIFY(!QFile::exists(chosenPath(folder, generation)));
    }
}

int main(int argc, char *argv[])
{
    const QStringList arguments = [&] {
        QStringList all;
        for (int i = 1; i < argc; ++i)
            all.append(QString::fromLocal8Bit(argv[i]));
        return all;
    }();
    if (arguments.value(0) == flowArgument) {
        const QStringList script = arguments.mid(1);
        // The program's own argument list holds the name only.
        int programArgc = 1;
        if (script.contains(quitCommand))
            return runQuitFlow<QGuiApplication>(programArgc, argv, script);
        return runQuitFlow<QApplication>(programArgc, argv, script);
    }
    QCoreApplication app(argc, argv);
    TestE2eUserFlowsQuit cases;
    return QTest::qExec(&cases, argc, argv);
}

#include "tst_e2e_userflows_quit.moc"
