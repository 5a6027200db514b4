#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QGuiApplication;
class QQmlApplicationEngine;

// Start-up and shutdown of the program: everything that main() does between creating the application
// object and running the event loop, and the settings flush after it. Two starts exist: the normal one,
// and the fatal one, taken when a resource bundle cannot be registered, which shows only a window that
// names the missing bundles.
class Startup
{
public:
    struct Options
    {
        QString bundleFolder; // the folder text followed directly by each bundle's file name
        QUrl mainUrl = QUrl(QStringLiteral("qrc:/qml/main.qml"));
        QUrl fatalUrl = QUrl(QStringLiteral("qrc:/qml/FatalErrorWindow.qml"));
    };

    // What a start did, for the program's tests.
    struct Report
    {
        QStringList missingBundles;
        QStringList objectSingletons;
        bool deviceSearchStarted = false;
        QUrl rootUrl;
    };

    static const QStringList &bundleNames();
    static const QStringList &fontFiles();
    // The folder of the bundles: "/../Resources/data/" after the executable's directory.
    static QString defaultBundleFolder();

    // Steps that must run before any application object exists.
    static void setApplicationAttributes();
    // Registers every bundle at the resource root, also after a failure; returns the names that failed.
    static QStringList registerBundles(const QString &folder);
    static QString fatalErrorText(const QStringList &missingBundles);
    // Adds the font files in order; the first family that loads becomes the application font.
    // Returns that family, empty when none loaded.
    static QString loadFonts(const QStringList &files);

    // Registers the eleven QML singletons of qml/Common under URIs equal to their names.
    static void registerQmlSingletons();

    // Names, fonts, registrations, the device search, the quit hooks, the quit on a signal from outside and
    // the root QML file.
    static Report prepare(QGuiApplication &app, QQmlApplicationEngine &engine, const Options &options);
    // After the event loop and the engine are gone: the device search's thread ends (the process must not
    // end while it makes or uses MIDI ports) and the settings written last reach the store.
    static void finish();
};
