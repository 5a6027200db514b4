// The user interface with the full sample catalogue: start-up of the real program to the first frame of
// the main window (time since the process began, and resident memory), a filter change re-filtered and
// drawn, and a recount of the whole effect list. Needs a display: without one it runs itself again
// under xvfb-run.
//
//   bench_ui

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
#include <QTemporaryDir>
#include <QQuickWindow>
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

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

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

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QStringList args = {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1000x24"),
                            QString::fromLocal8Bit(argv[0])};
        for (int i = 1; i < argc; ++i)
            args.append(QString::fromLocal8Bit(argv[i]));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral("xvfb-run"), args);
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
    options.bundleFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../Kelvara/Resources/data/");

    QQuickWindow *window = nullptr;
    double startupMs = -1;
    double startupMb = -1;
    QObject::connect(engine, &QQmlApplicationEngine::objectCreated, &app, [&](QObject *root, const QUrl &) {
        window = qobject_cast<QQuickWindow *>(root);
        if (!window) {
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
            if (startupMs < 0) {
                startupMs = msSinceProcessStart();
                startupMb = residentMegabytes();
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
    printLine(QStringLiteral("start-up to the main window"), startupMs, QStringLiteral("ms"), 800);
    printLine(QStringLiteral("resident memory at start-up"), startupMb, QStringLiteral("MB"), 200);

    // The second generation's catalogue is the larger one.
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    QCoreApplication::processEvents();
    EffectManager *effects = EffectManager::instance();
    FilterModel *types = effects->filterTypeModel();
    EffectModel *model = effects->effectModel();
    const int rows = model ? model->rowCount() : 0;

    // What a frame costs on this machine with nothing changed: the floor under the filter figure.
    QVector<double> idleTimes;
    for (int round = 0; round < 10; ++round)
        idleTimes.append(untilDrawn(window, [] {}));
    printLine(QStringLiteral("frame drawn with nothing changed"), median(idleTimes), QStringLiteral("ms"), 16);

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
            filterTimes.append(
                untilDrawn(window, [&] { types->setData(first, !checked, FilterModel::CheckedRole); }, &changeMs));
            filterChangeTimes.append(changeMs);
            untilDrawn(window, [&] { types->setData(first, checked, FilterModel::CheckedRole); });
        }
        const QString name = QString::fromLatin1(viewNames[view]);
        printLine(QStringLiteral("filter change re-filtered and drawn, %1 (%2 effects)").arg(name).arg(rows),
                  median(filterTimes), QStringLiteral("ms"), 16);
        printLine(QStringLiteral("filter change, re-filtering alone, %1").arg(name), median(filterChangeTimes),
                  QStringLiteral("ms"), 16);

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
    printLine(QStringLiteral("recount of the whole list without the window (%1 effects)").arg(rows), median(bareTimes),
              QStringLiteral("ms"), 2);
    return 0;
}
