// Runs the program's start-up as main() does, against a bundle folder and optionally another root QML
// file, then reports what the start did as one JSON line on stdout and quits. tst_startup runs it in a
// process of its own for every case, since start-up creates process-wide singletons.
//
//   startup_probe BUNDLE_FOLDER [--root URL] [--write-at-quit | --write-classes-at-quit] [--report-effects]
//                 [--signal NUMBER [--ignored NUMBER]]
//
// With --report-effects it also reports, per effect generation, the names of the effects that came from
// the user's folders. With --signal it does not quit by itself: it sends itself that signal, as a terminal
// or the system would, once the root is shown. With --ignored that other signal is ignored from before the
// start-up on, as nohup or a shell leaves it to the programs it starts, and is sent first, one turn of the
// event loop before the --signal one.

#include "app/AppGlobalVariables.h"
#include "app/Startup.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
// Settings written by both sides in the last turn of the event loop: they must still reach the store.
// With `qml` false only the classes write, so no QML settings object flushes the store on their behalf.
void writeSettingsAndQuit(QQmlApplicationEngine &engine, bool qml)
{
    AppGlobalVariables::instance()->settings()->setValue(QStringLiteral("main/lastDeviceGen2"),
                                                         QStringLiteral("G3n"));
    if (!qml) {
        QCoreApplication::quit();
        return;
    }
    QQmlComponent writer(&engine);
    writer.setData("import QtQuick 2.15\nimport AppSettings 1.0\n"
                   "QtObject { Component.onCompleted: { AppSettings.themeIndex = 0; "
                   "AppSettings.effectGroupScale = 1.2 } }",
                   QUrl());
    delete writer.create();
    QCoreApplication::quit();
}
// The names of the effects of one generation that came from the user's folder.
QJsonArray folderEffects(uchar generation)
{
    QJsonArray names;
    const EffectModel *model = EffectManager::instance()->effectModel(generation);
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const Effect *effect = model->effect(row);
        if (effect->devicesContain().contains(QStringLiteral("From folder")))
            names.append(effect->names().value(0));
    }
    return names;
}
} // namespace

int main(int argc, char *argv[])
{
    Startup::setApplicationAttributes();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(
            stderr,
            "usage: startup_probe BUNDLE_FOLDER [--root URL] [--write-at-quit | --write-classes-at-quit]\n");
        return 2;
    }
    Startup::Options options;
    options.bundleFolder = args.at(1);
    const int rootAt = args.indexOf(QStringLiteral("--root"));
    if (rootAt > 0 && rootAt + 1 < args.size())
        options.mainUrl = options.fatalUrl = QUrl(args.at(rootAt + 1));
    const bool writeBoth = args.contains(QStringLiteral("--write-at-quit"));
    const bool writeClasses = args.contains(QStringLiteral("--write-classes-at-quit"));
    const int signalAt = args.indexOf(QStringLiteral("--signal"));
    const int signalNumber = signalAt > 0 ? args.value(signalAt + 1).toInt() : 0;
    const int ignoredAt = args.indexOf(QStringLiteral("--ignored"));
    const int ignoredNumber = ignoredAt > 0 ? args.value(ignoredAt + 1).toInt() : 0;
    // As a program started from a terminal has them, whatever started this one: a suite run as a
    // background job of a script starts with SIGINT ignored.
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        std::signal(number, number == ignoredNumber ? SIG_IGN : SIG_DFL);

    auto *engine = new QQmlApplicationEngine();
    QJsonObject out;
    QObject::connect(engine, &QQmlApplicationEngine::objectCreated, &app, [&](QObject *root, const QUrl &) {
        if (!root)
            return; // start-up's own hook ends the loop with -1
        out.insert(QStringLiteral("title"), root->property("title").toString());
        out.insert(QStringLiteral("rootObjectName"), root->objectName());
        if (QObject *text = root->findChild<QObject *>(QStringLiteral("fatalErrorText")))
            out.insert(QStringLiteral("fatalErrorText"), text->property("text").toString());
        QTimer::singleShot(0, &app, [&] {
            if (ignoredNumber > 0) {
                ::kill(::getpid(), ignoredNumber);
                QTimer::singleShot(0, &app, [signalNumber] { ::kill(::getpid(), signalNumber); });
            } else if (signalNumber > 0) {
                ::kill(::getpid(), signalNumber);
            } else if (writeBoth || writeClasses)
                writeSettingsAndQuit(*engine, writeBoth);
            else
                QCoreApplication::quit();
        });
    });

    const Startup::Report report = Startup::prepare(app, *engine, options);
    const int code = app.exec();
    delete engine;
    Startup::finish();

    out.insert(QStringLiteral("exitCode"), code);
    if (args.contains(QStringLiteral("--report-effects"))) {
        out.insert(QStringLiteral("folderEffectsZdl"), folderEffects(1));
        out.insert(QStringLiteral("folderEffectsZd2"), folderEffects(2));
    }
    out.insert(QStringLiteral("missingBundles"), QJsonArray::fromStringList(report.missingBundles));
    out.insert(QStringLiteral("objectSingletons"), QJsonArray::fromStringList(report.objectSingletons));
    out.insert(QStringLiteral("deviceSearchStarted"), report.deviceSearchStarted);
    out.insert(QStringLiteral("rootUrl"), report.rootUrl.toString());
    out.insert(QStringLiteral("isFatalError"), AppGlobalVariables::instance()->isFatalError());
    out.insert(QStringLiteral("fatalErrorTextProperty"), AppGlobalVariables::instance()->fatalErrorText());
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return code;
}
