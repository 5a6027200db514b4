// The user interface with the full sample catalogue: start-up of the real program to the first frame of
// the main window (time since the process began), the peak resident memory of the settled window with
// Qt Quick's software back end and with the OpenGL renderer, the switch to the grouped view until its
// first cards are drawn, a filter change re-filtered and drawn, and a recount of the whole effect list.
// Needs a display: without one it runs itself again under xvfb-run. The memory and switch figures come
// from runs of its own (a renderer is chosen once per process), started with the arguments below.
//
//   bench_ui
//   bench_ui --settled-memory NAME   peak resident memory one second after the window first shows
//   bench_ui --grouped-switch        the switch to the grouped view, to its first drawn cards

#include "app/AppGlobalVariables.h"
#include "app/Startup.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/FilterModel.h"
#include "device/DeviceManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {
void printLine(const QString &figure, double measured, const QString &unit, double target)
{
    QTextStream out(stdout);
    out << "BENCH\t" << figure << '\t' << QString::number(measured, 'f', 2) << '\t' << unit << '\t'
        << QString::number(target, 'f', 2) << '\t' << QString::number(measured / target, 'f', 4) << '\n';
}

// Milliseconds since the process began (the kernel's start time of this process against its uptime).
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray statText = stat.readAll();
    // Fields after the command name (which may hold blanks) start after the last ')'.
    const QList<QByteArray> fields = statText.mid(statText.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return (upSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// The peak resident memory of this process so far.
double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A figure shown for comparison only: no target, no ratio.
void printInformation(const QString &figure, double measured, const QString &unit)
{
    QTextStream out(stdout);
    out << "BENCH\t" << figure << '\t' << QString::number(measured, 'f', 2) << '\t' << unit << "\t-\t-\n";
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The visual descendants of `parent` named `name` (a view's delegates have no QObject parent to find them
// by).
void collectItems(QQuickItem *parent, const QString &name, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : parent->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        collectItems(child, name, found);
    }
}

// Whether a card of the grouped view shows in its list's viewport.
bool groupedCardVisible(QQuickWindow *window)
{
    QList<QQuickItem *> lists;
    collectItems(window->contentItem(), QStringLiteral("groupList"), lists);
    if (lists.isEmpty() || !lists.first()->isVisible())
        return false;
    QQuickItem *list = lists.first();
    QList<QQuickItem *> cards;
    collectItems(list, QStringLiteral("cardArea"), cards);
    const QRectF viewport(0, 0, list->width(), list->height());
    for (const QQuickItem *card : cards) {
        bool shown = card->width() > 0 && card->height() > 0;
        for (const QQuickItem *item = card; shown && item && item != list; item = item->parentItem())
            shown = item->isVisible() && item->opacity() > 0;
        if (shown &&
            viewport.intersects(card->mapRectToItem(list, QRectF(0, 0, card->width(), card->height()))))
            return true;
    }
    return false;
}

// The views' numbers in the settings.
constexpr int groupedView = 0;
constexpr int tableView = 2;

void setEffectsView(QQmlApplicationEngine &engine, int view)
{
    QQmlComponent setter(&engine);
    setter.setData(QStringLiteral("import QtQuick 2.15\nimport AppSettings 1.0\n"
                                  "QtObject { Component.onCompleted: AppSettings.effectsView = %1 }")
                       .arg(view)
                       .toUtf8(),
                   QUrl());
    delete setter.create();
    QCoreApplication::processEvents();
}

// Milliseconds until the window has drawn a frame after `change`.
template <typename Change> double untilDrawn(QQuickWindow *window, Change change, double *changeMs = nullptr)
{
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    change();
    if (changeMs)
        *changeMs = timer.nsecsElapsed() / 1e6;
    window->update();
    loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

// The arguments of xvfb-run that run `program` with `arguments` on a virtual display of its own.
QStringList xvfbArguments(const QString &program, const QStringList &arguments)
{
    return QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1000x24"),
                       program} +
           arguments;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Milliseconds from the switch to the grouped view until a frame that shows cards in the list's viewport
// has been drawn: the frame's scene is taken at its synchronisation, so the cards must be there then.
double untilGroupedCardsDrawn(QQmlApplicationEngine &engine, QQuickWindow *window)
{
    QEventLoop loop;
    QElapsedTimer timer;
    bool cardsSynchronised = false;
    double drawnMs = -1;
    const QMetaObject::Connection sync = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, &loop,
        [&] { cardsSynchronised = groupedCardVisible(window); }, Qt::DirectConnection);
    const QMetaObject::Connection swapped = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (cardsSynchronised && drawnMs < 0) {
            drawnMs = timer.nsecsElapsed() / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    timer.start();
    setEffectsView(engine, groupedView);
    window->update();
    loop.exec();
    QObject::disconnect(sync);
    QObject::disconnect(swapped);
    return drawnMs;
}

// Runs this benchmark again on a display of its own (Xvfb, as a user's X server: the OpenGL renderer needs
// one) with `arguments` and the environment changed by `environment` (NAME=value, or NAME alone to remove
// it); its figures go to this run's output.
bool runChild(const QStringList &arguments, const QStringList &environment)
{
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QString &entry : environment) {
        const int equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            childEnvironment.remove(entry);
        else
            childEnvironment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    QProcess child;
    child.setProcessEnvironment(childEnvironment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral("xvfb-run"),
                xvfbArguments(QCoreApplication::applicationFilePath(), arguments));
    return child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args.append(QString::fromLocal8Bit(argv[i]));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral("xvfb-run"), xvfbArguments(QString::fromLocal8Bit(argv[0]), args));
        if (!child.waitForFinished(-1))
            return 1;
        return child.exitCode();
    }

    // The program's settings go to a folder of the run's own, so the user's settings stay as they are.
    QTemporaryDir settingsFolder;
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());
    Startup::setApplicationAttributes();
    QApplication app(argc, argv);
    auto *engine = new QQmlApplicationEngine();
    Startup::Options options;
    options.bundleFolder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../Kelvara/Resources/data/");

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString settledMemory =
        arguments.value(0) == QLatin1String("--settled-memory") ? arguments.value(1) : QString();
    const bool groupedSwitch = arguments.value(0) == QLatin1String("--grouped-switch");

    QQuickWindow *window = nullptr;
    double startupMs = -1;
    QObject::connect(engine, &QQmlApplicationEngine::objectCreated, &app, [&](QObject *root, const QUrl &) {
        window = qobject_cast<QQuickWindow *>(root);
        if (!window) {
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
            if (startupMs < 0) {
                startupMs = msSinceProcessStart();
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
            }
        });
    });
    Startup::prepare(app, *engine, options);
    if (app.exec() != 0 || !window || AppGlobalVariables::instance()->isFatalError()) {
        std::fprintf(stderr, "bench_ui: the main window did not start (bundles in %s)\n",
                     qPrintable(options.bundleFolder));
        return 1;
    }

    if (!settledMemory.isEmpty()) {
        // The window settles over its first second: views, icons and fonts are loaded after the first frame.
        waitMs(1000);
        const double peak = peakResidentMegabytes();
        const QString figure =
            QStringLiteral("peak resident memory of the settled window, %1").arg(settledMemory);
        if (qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software"))
            printLine(figure, peak, QStringLiteral("MB"), 200);
        else
            printInformation(figure, peak, QStringLiteral("MB"));
        return 0;
    }

    // The second generation's catalogue is the larger one.
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    QCoreApplication::processEvents();

    if (groupedSwitch) {
        const int rows = EffectManager::instance()->effectModel()->rowCount();
        QVector<double> switchTimes;
        for (int round = 0; round < 5; ++round) {
            // From the table view, settled, as a user presses Ctrl+1.
            setEffectsView(*engine, tableView);
            for (int frame = 0; frame < 30; ++frame)
                untilDrawn(window, [] {});
            switchTimes.append(untilGroupedCardsDrawn(*engine, window));
        }
        if (switchTimes.contains(-1)) {
            std::fprintf(stderr, "bench_ui: the grouped view showed no cards\n");
            return 1;
        }
        printLine(QStringLiteral("switch to the grouped view to its first cards drawn, software back end "
                                 "(%1 effects)")
                      .arg(rows),
                  median(switchTimes), QStringLiteral("ms"), 100);
        return 0;
    }

    printLine(QStringLiteral("start-up to the main window"), startupMs, QStringLiteral("ms"), 800);
    const bool childrenRan =
        runChild({QStringLiteral("--settled-memory"), QStringLiteral("software back end")},
                 {QStringLiteral("QT_QUICK_BACKEND=software")}) &&
        runChild({QStringLiteral("--settled-memory"), QStringLiteral("OpenGL renderer")},
                 {QStringLiteral("QT_QUICK_BACKEND")}) &&
        runChild({QStringLiteral("--grouped-switch")}, {QStringLiteral("QT_QUICK_BACKEND=software")});
    if (!childrenRan) {
        std::fprintf(stderr, "bench_ui: a run of its own failed\n");
        return 1;
    }

    EffectManager *effects = EffectManager::instance();
    FilterModel *types = effects->filterTypeModel();
    EffectModel *model = effects->effectModel();
    const int rows = model ? model->rowCount() : 0;

    // What a frame costs on this machine with nothing changed: the floor under the filter figure.
    QVector<double> idleTimes;
    for (int round = 0; round < 10; ++round)
        idleTimes.append(untilDrawn(window, [] {}));
    printLine(QStringLiteral("frame drawn with nothing changed"), median(idleTimes), QStringLiteral("ms"),
              16);

    const char *const viewNames[] = {"grouped view", "icon view", "table view"};
    for (int view : {2, 1, 0}) {
        setEffectsView(*engine, view);
        // Let the view build everything it builds over several frames before measuring.
        for (int frame = 0; frame < 60; ++frame)
            untilDrawn(window, [] {});
        QVector<double> filterTimes;
        QVector<double> filterChangeTimes;
        for (int round = 0; round < 10 && types && types->rowCount() > 0; ++round) {
            const QModelIndex first = types->index(round % types->rowCount(), 0);
            const bool checked = first.data(FilterModel::CheckedRole).toBool();
            double changeMs = 0;
            filterTimes.append(untilDrawn(
                window, [&] { types->setData(first, !checked, FilterModel::CheckedRole); }, &changeMs));
            filterChangeTimes.append(changeMs);
            untilDrawn(window, [&] { types->setData(first, checked, FilterModel::CheckedRole); });
        }
        const QString name = QString::fromLatin1(viewNames[view]);
        printLine(QStringLiteral("filter change re-filtered and drawn, %1 (%2 effects)").arg(name).arg(rows),
                  median(filterTimes), QStringLiteral("ms"), 16);
        printLine(QStringLiteral("filter change, re-filtering alone, %1").arg(name),
                  median(filterChangeTimes), QStringLiteral("ms"), 16);

        effects->selectAllVisibleEffects();
        QVector<double> recountTimes;
        for (int round = 0; round < 20; ++round) {
            QElapsedTimer timer;
            timer.start();
            effects->recountCheckedEffectsPageSize();
            recountTimes.append(timer.nsecsElapsed() / 1e6);
        }
        effects->unselectAllVisibleEffects();
        printLine(QStringLiteral("recount of the whole list, %1 (%2 effects)").arg(name).arg(rows),
                  median(recountTimes), QStringLiteral("ms"), 2);
    }

    delete engine;
    QCoreApplication::processEvents();
    effects->selectAllVisibleEffects();
    QVector<double> bareTimes;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        effects->recountCheckedEffectsPageSize();
        bareTimes.append(timer.nsecsElapsed() / 1e6);
    }
    printLine(QStringLiteral("recount of the whole list without the window (%1 effects)").arg(rows),
              median(bareTimes), QStringLiteral("ms"), 2);
    return 0;
}
