// Starts the program as main() does and saves a picture of every frame of the main window, in the light
// and the dark theme and in English and Russian, into a folder, and one of the message dialog's save
// question in Russian in each theme. Each picture must be non-blank and must show the frame's title in the
// top tool bar, or the dialog's translated buttons; the probe exits non-zero otherwise. Run under Xvfb.
//
//   screenshot_probe BUNDLE_FOLDER OUTPUT_FOLDER

#include "app/AppGlobalVariables.h"
#include "app/Startup.h"
#include "app/Translator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>

#include <cstdio>

namespace {
// The effects frame is pictured in each of its three views (AppSettings.effectsView), the others once.
struct Frame
{
    const char *button; // objectName of the side tool bar's button
    const char *name;   // in the picture's file name
    int effectsView;    // -1: not the effects frame
};

const Frame frames[] = {
    {"effectsButton", "effects-grouped", 0}, {"effectsButton", "effects-icons", 1},
    {"effectsButton", "effects-table", 2},   {"firmwareButton", "firmware", -1},
    {"experimentalButton", "experimental", -1}, {"settingsButton", "settings", -1},
    {"aboutButton", "about", -1},
};

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int distinctColours(const QImage &image, const QRect &area)
{
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// Sets one AppSettings property as the QML does.
void setSetting(QQmlApplicationEngine &engine, const QString &name, int value)
{
    QQmlComponent setter(&engine);
    setter.setData(QStringLiteral("import QtQuick 2.15\nimport AppSettings 1.0\n"
                                  "QtObject { Component.onCompleted: AppSettings.%1 = %2 }")
                       .arg(name)
                       .arg(value)
                       .toUtf8(),
                   QUrl());
    delete setter.create();
}

// Pictures every frame in one theme and language; returns the number of failed checks.
int pictureFrames(QQmlApplicationEngine &engine, QQuickWindow *window, QObject *root, const QString &folder,
                  const QString &prefix)
{
    int failures = 0;
    QObject *sideToolBar = root->findChild<QObject *>(QStringLiteral("sideToolBar"));
    QQuickItem *title = root->findChild<QQuickItem *>(QStringLiteral("frameTitle"));
    for (const Frame &frame : frames) {
        QObject *button = root->findChild<QObject *>(QString::fromLatin1(frame.button));
        if (!button || !sideToolBar || !title) {
            std::fprintf(stderr, "%s: the window lacks %s\n", qPrintable(prefix), frame.button);
            ++failures;
            continue;
        }
        if (frame.effectsView >= 0)
            setSetting(engine, QStringLiteral("effectsView"), frame.effectsView);
        button->setProperty("checked", true);
        QMetaObject::invokeMethod(sideToolBar, "select", Q_ARG(QVariant, QVariant::fromValue(button)));
        // The grouped view lays its cards out over several frames, and icons load in the background.
        settle(frame.effectsView >= 0 ? 1500 : 400);
        const QImage image = window->grabWindow();
        const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, prefix, QString::fromLatin1(frame.name));
        image.save(file);
        const QString expected = button->property("text").toString();
        const QRectF titleArea = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        const QRect titleRect = titleArea.toAlignedRect().intersected(image.rect());
        if (image.isNull() || distinctColours(image, image.rect()) < 8) {
            std::fprintf(stderr, "%s: blank picture\n", qPrintable(file));
            ++failures;
        } else if (title->property("text").toString() != expected || expected.isEmpty() || titleRect.isEmpty()
                   || distinctColours(image, titleRect) < 3) {
            std::fprintf(stderr, "%s: the title does not show \"%s\"\n", qPrintable(file), qPrintable(expected));
            ++failures;
        } else {
            std::printf("%s: %s\n", qPrintable(file), qPrintable(expected));
        }
    }
    return failures;
}
// The items under `item` with that object name.
void itemsNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        itemsNamed(child, name, found);
    }
}

// Pictures the message dialog asking to save the list, over the effects frame, in the current language; the
// number of failed checks. Its buttons must show `expected` (Save, Don't save, Cancel).
int pictureMessageDialog(QQmlApplicationEngine &engine, QQuickWindow *window, QObject *root,
                         const QString &folder, const QString &prefix, const QStringList &expected)
{
    QObject *sideToolBar = root->findChild<QObject *>(QStringLiteral("sideToolBar"));
    QObject *effects = root->findChild<QObject *>(QStringLiteral("effectsButton"));
    if (sideToolBar && effects) {
        effects->setProperty("checked", true);
        QMetaObject::invokeMethod(sideToolBar, "select", Q_ARG(QVariant, QVariant::fromValue(effects)));
        settle(1000);
    }
    QQmlComponent question(&engine);
    question.setData(
        "import QtQuick 2.15\nimport AppDialog 1.0\n"
        "QtObject { Component.onCompleted: { AppDialog.icon = AppDialog.Icon.Question;\n"
        "  AppDialog.buttons = AppDialog.Button.Save | AppDialog.Button.DontSave | AppDialog.Button.Cancel;\n"
        "  AppDialog.titleText = qsTranslate(\"CheckerSave\", \"Save file\");\n"
        "  AppDialog.message = qsTranslate(\"EffectsFileActions\",\n"
        "    \"Save the effect list before opening another file?\");\n"
        "  AppDialog.open() } }",
        QUrl());
    delete question.create();
    settle(600);
    const QImage image = window->grabWindow();
    const QString file = QStringLiteral("%1/%2-message.png").arg(folder, prefix);
    image.save(file);
    int failures = 0;
    QStringList shown;
    for (const char *name : {"dialogButtonSave", "dialogButtonDontSave", "dialogButtonCancel"}) {
        QList<QQuickItem *> buttons;
        // A popup's items are in the window's overlay.
        itemsNamed(window->contentItem(), QString::fromLatin1(name), buttons);
        if (auto *overlay = window->property("overlay").value<QQuickItem *>())
            itemsNamed(overlay, QString::fromLatin1(name), buttons);
        shown.append(buttons.isEmpty() || !buttons.first()->isVisible()
                         ? QString()
                         : buttons.first()->property("text").toString());
    }
    if (image.isNull() || distinctColours(image, image.rect()) < 8) {
        std::fprintf(stderr, "%s: blank picture\n", qPrintable(file));
        ++failures;
    } else if (shown != expected) {
        std::fprintf(stderr, "%s: the buttons show \"%s\", not \"%s\"\n", qPrintable(file),
                     qPrintable(shown.join(QStringLiteral(", "))),
                     qPrintable(expected.join(QStringLiteral(", "))));
        ++failures;
    } else {
        std::printf("%s: %s\n", qPrintable(file), qPrintable(shown.join(QStringLiteral(", "))));
    }
    QQmlComponent close(&engine);
    close.setData(
        "import QtQuick 2.15\nimport AppDialog 1.0\nQtObject { Component.onCompleted: AppDialog.close() }",
        QUrl());
    delete close.create();
    settle(300);
    return failures;
}
} // namespace

int main(int argc, char *argv[])
{
    Startup::setApplicationAttributes();
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot_probe BUNDLE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);

    auto *engine = new QQmlApplicationEngine();
    Startup::Options options;
    options.bundleFolder = QString::fromLocal8Bit(argv[1]);
    int failures = 0;
    QObject::connect(engine, &QQmlApplicationEngine::objectCreated, &app, [&](QObject *root, const QUrl &) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window)
            return;
        QTimer::singleShot(0, &app, [&, window, root] {
            window->resize(1280, 800);
            settle(800);
            for (int theme : {0, 1}) {
                for (const char *language : {"en_EN", "ru_RU"}) {
                    setSetting(*engine, QStringLiteral("themeIndex"), theme);
                    Translator::instance()->setTranslation(QString::fromLatin1(language));
                    AppGlobalVariables::instance()->setTranslatorName(QString::fromLatin1(language));
                    settle(300);
                    const QString prefix = QStringLiteral("%1-%2").arg(theme == 0 ? "light" : "dark",
                                                                     QString::fromLatin1(language).left(2));
                    failures += pictureFrames(*engine, window, root, folder, prefix);
                    if (QLatin1String(language) == QLatin1String("ru_RU")) {
                        failures +=
                            pictureMessageDialog(*engine, window, root, folder, prefix,
                                                 {QStringLiteral("Сохранить"), QStringLiteral("Не сохранять"),
                                                  QStringLiteral("Отмена")});
                    }
                }
            }
            QCoreApplication::quit();
        });
    });
    Startup::prepare(app, *engine, options);
    const int code = app.exec();
    delete engine;
    Startup::finish();
    return code != 0 ? code : (failures > 0 ? 1 : 0);
}
