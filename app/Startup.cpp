/*
 * Brings the program up in one pass and winds it down after the event loop. prepare() sets names,
 * fonts and QML types, then registers the resource bundles, and that result decides between the
 * two starts. The normal start goes on to create the managers and begin the device search; the
 * fatal one leaves them out and loads the error window. The root QML file is loaded last, because
 * it relies on what was registered before it. setApplicationAttributes() has to run ahead of all
 * this, and finish() after the engine is deleted.
 */
#include "app/Startup.h"
#include "app/QuitOnSignal.h"
#include "app/QuitRequestGuard.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "app/Translator.h"
#include "catalogue/EffectManager.h"
#include "device/DeviceManager.h"
#include "ui/RadialBar.h"
#include "device/DrumManager.h"
#include "jobs/ThreadManager.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>
#include <QtQml>

namespace {
// Only marked for translation here; fatalErrorText() looks it up at run time under the same
// context, "QObject", which must match for the translation to be found.
const char *const fatalTemplate =
    QT_TRANSLATE_NOOP("QObject", "Files not found: %1. Reinstall the application");

const QStringList qmlSingletons = {
    QStringLiteral("AppSettings"),
    QStringLiteral("AppColors"),
    QStringLiteral("AppDialog"),
    QStringLiteral("EffectProperty"),
    QStringLiteral("UpdateProgramWindow"),
    QStringLiteral("WriteProgressWindow"),
    QStringLiteral("WriteDoubleProgressWindow"),
    QStringLiteral("ReadProgressWindow"),
    QStringLiteral("ReadAllPatchesProgressWindow"),
    QStringLiteral("DeviceModeDialog"),
    QStringLiteral("UpdateMessageDialog"),
};

// Registers an object singleton under a URI equal to its type name; the program keeps ownership.
template <typename T> void registerObjectSingleton(const char *name, T *object, Startup::Report &report)
{
    // Keeps the engine from deleting an object that C++ goes on using: finish() still calls
    // ThreadManager and AppGlobalVariables after the engine is gone.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance(name, 1, 0, name, object);
    report.objectSingletons.append(QString::fromLatin1(name));
}
} // namespace

const QStringList &Startup::bundleNames()
{
    static const QStringList names = {
        QStringLiteral("effects_zdl.dat"),
        QStringLiteral("icons_zdl.dat"),
        QStringLiteral("dependencies_zdl.dat"),
        QStringLiteral("common_zd2.dat"),
        QStringLiteral("effects_zd2.dat"),
        QStringLiteral("icons_zd2.dat"),
        QStringLiteral("zic_dual.dat"),
        QStringLiteral("zic_dual_icons.dat"),
        QStringLiteral("zic_single.dat"),
        QStringLiteral("zic_single_icons.dat"),
        QStringLiteral("zir.dat"),
        QStringLiteral("drums.dat"),
        QStringLiteral("firmware.dat"),
        QStringLiteral("icons_devices.dat"),
    };
    return names;
}

const QStringList &Startup::fontFiles()
{
    static const QStringList files = {
        QStringLiteral(":/fonts/SegoeUI.ttf"),
        QStringLiteral(":/fonts/SegoeUI-SemiBold.ttf"),
        QStringLiteral(":/fonts/SegoeUI-Light.ttf"),
        QStringLiteral(":/fonts/SegoeUI-Italic.ttf"),
        QStringLiteral(":/fonts/SegoeUI-BoldItalic.ttf"),
        QStringLiteral(":/fonts/SegoeUI-Bold.ttf"),
    };
    return files;
}

QString Startup::defaultBundleFolder()
{
    // An executable in /opt/app/bin gives /opt/app/bin/../Resources/data/. The closing slash is
    // needed, since registerBundles() appends the file names without a separator.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/data/");
}

void Startup::setApplicationAttributes()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Keeps a fractional scale as it is: a display at 150 % gets the factor 1.5 instead of a whole
    // number.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
}

QStringList Startup::registerBundles(const QString &folder)
{
    QStringList missing;
    for (const QString &name : bundleNames()) {
        if (!QResource::registerResource(folder + name))
            missing.append(name);
    }
    return missing;
}

QString Startup::fatalErrorText(const QStringList &missingBundles)
{
    // With zir.dat and drums.dat missing, the untranslated text reads "Files not found: zir.dat,
    // drums.dat. Reinstall the application"; the names keep the order of bundleNames().
    return QCoreApplication::translate("QObject", fatalTemplate)
        .arg(missingBundles.join(QStringLiteral(", ")));
}

QString Startup::loadFonts(const QStringList &files)
{
    QString family;
    for (const QString &file : files) {
        // A negative id means that the file could not be loaded; the remaining files are still
        // tried.
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // Later files still add their faces but no longer change the family, so the order of
        // fontFiles() matters.
        if (!families.isEmpty() && family.isEmpty())
            family = families.first();
    }
    // When no file loaded, Qt's default font stays in use.
    if (!family.isEmpty())
        QGuiApplication::setFont(QFont(family));
    return family;
}

void Startup::registerQmlSingletons()
{
    for (const QString &name : qmlSingletons) {
        const QByteArray uri = name.toLatin1();
        // AppColors, for example, is imported as "AppColors 1.0" and comes from
        // qrc:/qml/Common/AppColors.qml, so a new entry in the list needs a file of the same name
        // there.
        qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:/qml/Common/%1.qml").arg(name)), uri.constData(), 1,
                                 0, uri.constData());
    }
}

Startup::Report Startup::prepare(QGuiApplication &app, QQmlApplicationEngine &engine, const Options &options)
{
    Report report;

    // A QSettings object made without names takes these, so they are set before the first use of
    // AppGlobalVariables below.
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(AppGlobalVariables::organisationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));

    // Runs before the bundles are registered, so the font files must already be in the program's
    // own resources.
    loadFonts(fontFiles());

    registerQmlSingletons();

    report.missingBundles = registerBundles(options.bundleFolder);
    // One missing bundle is enough for the fatal start. The flag and the text are set before the
    // QML that shows them is loaded, and finish() reads the flag again.
    const bool fatal = !report.missingBundles.isEmpty();
    if (fatal) {
        AppGlobalVariables::instance()->setIsFatalError(true);
        AppGlobalVariables::instance()->setFatalErrorText(fatalErrorText(report.missingBundles));
    }

    qmlRegisterType(QUrl(QStringLiteral("qrc:/qml/AppMainWindow/OS_Other/AppMainWindow.qml")),
                    "AppMainWindow", 1, 0, "AppMainWindow");

    qmlRegisterType<RadialBar>("RadialBar", 1, 0, "RadialBar");

    // Creating the Logger opens the log and writes its header, before any catalogue is read.
    registerObjectSingleton("AppGlobalVariables", AppGlobalVariables::instance(), report);
    registerObjectSingleton("Translator", Translator::instance(), report);
    registerObjectSingleton("Logger", Logger::instance(), report);

    // Without all bundles these managers are not registered, so the fatal window's QML must not
    // import them.
    if (!fatal) {
        registerObjectSingleton("DeviceManager", DeviceManager::instance(), report);
        registerObjectSingleton("EffectManager", EffectManager::instance(), report);
        registerObjectSingleton("DrumManager", DrumManager::instance(), report);
        registerObjectSingleton("ThreadManager", ThreadManager::instance(), report);
    }

    // Before the device search makes its MIDI client: from here on a signal from the terminal or the system
    // ends the program through its own quit, which releases that client.
    new QuitOnSignal(fatal ? nullptr : ThreadManager::instance(), &app);

    if (!fatal) {
        ThreadManager::instance()->startDeviceSearch();
        report.deviceSearchStarted = true;
        // Slots run in the order of their connection, so this one must stay above closeLog(),
        // after which the log drops every message.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, ThreadManager::instance(),
                         &ThreadManager::stopDeviceSearch);
    }

    // A filter on the application object sees the events of all objects in its thread; the guard
    // passes on everything but a Quit sent to the application itself.
    app.installEventFilter(new QuitRequestGuard(&app));

    // Connected after the device-search hook, so the search has stopped before the footer is written.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, Logger::instance(), &Logger::closeLog);
    // Stores what has been set so far; finish() does it once more for the values written while the
    // engine is deleted.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, AppGlobalVariables::instance(),
                     &AppGlobalVariables::syncSettings);

    report.rootUrl = fatal ? options.fatalUrl : options.mainUrl;
    const QUrl rootUrl = report.rootUrl;
    // load() can report a failure before the event loop runs, when exit() would have no effect.
    // The queued connection holds the call back until the loop has started, and -1 then becomes
    // the exit code. The URL is captured by value because prepare() has returned by then.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [rootUrl](QObject *object, const QUrl &url) {
            // A null object means that the file could not be loaded; failures of other URLs do not
            // end the program.
            if (!object && url == rootUrl)
                QCoreApplication::exit(-1);
        },
        Qt::QueuedConnection);
    engine.load(rootUrl);
    return report;
}

// Needs the application object to be still alive, which is why main() calls it inside the block
// that holds it.
void Startup::finish()
{
    // The fatal start made no job runner and no search.
    if (!AppGlobalVariables::instance()->isFatalError())
        ThreadManager::instance()->endDeviceSearch();
    AppGlobalVariables::instance()->syncSettings();
}
