/*
 * Checks how the QML settings and palette singletons load values from QSettings. A row puts raw
 * values into an emptied store, then evaluates a QML expression in a new engine, so the singletons
 * are created again and read that store. The result is compared with the expected value, and for
 * the settings also with what was written back under the key. The application names have to be set
 * and the singletons registered before the first row, because the C++ and QML sides meet only
 * through the default store. Within a row the store has to be filled before the expression is
 * evaluated.
 */
#include "app/AppGlobalVariables.h"
#include "app/Startup.h"

#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QTest>

#include <memory>

// The QML settings and palette singletons over the store shared with the classes: defaults written
// back, out-of-range values corrected at load, renamed keys carried over, palettes by theme.
class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before every data row, not just once per test function, so a row starts
    // from an empty store.
    void init();
    void loadChecks_data();
    void loadChecks();
    void palette_data();
    void palette();

private:
    // Reads `expression` over the singletons in a fresh engine, which loads the store anew.
    QVariant evaluate(const QString &expression);
};

void TestAppSettings::initTestCase()
{
    // A QSettings made without arguments takes its place from these names. They come before
    // anything opens the store, or the test and the singletons could use different ones.
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(AppGlobalVariables::organisationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    // QML type registration holds for the whole process, so once is enough for the engines made
    // later.
    Startup::registerQmlSingletons();
}

void TestAppSettings::init()
{
    // Loading writes defaults and corrections back. Without this a row would find the values left
    // by the row before, and the missing-key rows would test nothing.
    QSettings().clear();
}

QVariant TestAppSettings::evaluate(const QString &expression)
{
    // Declared first so that it is destroyed last: the component and the created object need a
    // living engine.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The expression becomes the binding of a property. A syntax error gives no object and the
    // warning below, while an unknown setting evaluates to undefined and comes back as an invalid
    // QVariant.
    component.setData(QStringLiteral("import QtQuick 2.15\nimport AppSettings 1.0\nimport AppColors 1.0\n"
                                     "QtObject { property var value: %1 }")
                          .arg(expression)
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        qWarning() << component.errorString();
        return {};
    }
    return object->property("value");
}

void TestAppSettings::loadChecks_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    // Takes the raw store content, the QML property to read, the key to look up afterwards and the
    // value both must have.
    auto row = [](const char *name, QVariantMap stored, const char *property, const char *key,
                  QVariant expected) {
        QTest::newRow(name) << stored << QString::fromLatin1(property) << QString::fromLatin1(key)
                            << expected;
    };
    // Missing keys take their defaults and are written back.
    row("theme default", {}, "themeIndex", "main/themeIndex", 1);
    row("translator default", {}, "translatorIndex", "main/translatorIndex", 999);
    row("writeDrums default", {}, "writeDrums", "main/writeDrums", true);
    row("changeEffectIndexOnRepeat default", {}, "changeEffectIndexOnRepeat",
        "main/changeEffectIndexOnRepeat", false);
    row("at exit default", {}, "saveEffectListFileAtExitProgram",
        "effectFileSaveSettings/saveEffectListFileAtExitProgram", 1);
    row("window width default", {}, "windowWidth", "window/windowWidth", -1);
    row("table scale default", {}, "tableScale", "EffectsFrame/tableScale", 1);
    row("contrast default", {}, "effectIconContrast", "EffectsFrame/effectIconContrast", 1);
    row("fs folder default", {}, "lastUsedFsBinFolder", "Experimental/lastUsedFsBinFolder", QString());
    // Corrections at load.
    row("last device 30", {{"main/lastActiveDevice", 30}}, "lastSelectedDevice", "main/lastActiveDevice", 0);
    // Device numbers outside 0 to 23 fall back to 0 instead of being clamped: 23 stays, 24 becomes
    // 0.
    row("last device -2", {{"main/lastActiveDevice", -2}}, "lastSelectedDevice", "main/lastActiveDevice", 0);
    row("last device 23", {{"main/lastActiveDevice", 23}}, "lastSelectedDevice", "main/lastActiveDevice", 23);
    row("last device 24", {{"main/lastActiveDevice", 24}}, "lastSelectedDevice", "main/lastActiveDevice", 0);
    // Stored as text, as a settings file may hold it: it has to be read as a number and rounded to
    // 3.
    row("last device 2.6", {{"main/lastActiveDevice", "2.6"}}, "lastSelectedDevice", "main/lastActiveDevice",
        3);
    // One decimal is kept. 1.54 becomes 1.5, but 1.56 would round to 1.6, and it ends at 0.8
    // rather than at the nearest permitted value.
    row("group scale 1.54", {{"EffectsFrame/effectGroupScale", 1.54}}, "effectGroupScale",
        "EffectsFrame/effectGroupScale", 1.5);
    row("group scale 1.56", {{"EffectsFrame/effectGroupScale", 1.56}}, "effectGroupScale",
        "EffectsFrame/effectGroupScale", 0.8);
    row("flow scale 0.45", {{"EffectsFrame/effectFlowScale", 0.45}}, "effectFlowScale",
        "EffectsFrame/effectFlowScale", 0.5);
    row("table scale 0.4", {{"EffectsFrame/tableScale", 0.4}}, "tableScale", "EffectsFrame/tableScale", 1);
    row("theme 5", {{"main/themeIndex", 5}}, "themeIndex", "main/themeIndex", 1);
    // Zero is a valid theme and must not be mistaken for a missing value, which would give 1.
    row("theme 0", {{"main/themeIndex", 0}}, "themeIndex", "main/themeIndex", 0);
    row("zdl priority 3.4", {{"main/effectsZdlIconPriority", 3.4}}, "effectsZdlIconPriority",
        "main/effectsZdlIconPriority", 3);
    // The two priorities have different upper limits: 3 is the last one accepted here, 6 for the
    // ZD2 one below.
    row("zdl priority 4", {{"main/effectsZdlIconPriority", 4}}, "effectsZdlIconPriority",
        "main/effectsZdlIconPriority", 0);
    row("zd2 priority 6", {{"main/effectsZd2IconPriority", 6}}, "effectsZd2IconPriority",
        "main/effectsZd2IconPriority", 6);
    row("zd2 priority 7", {{"main/effectsZd2IconPriority", 7}}, "effectsZd2IconPriority",
        "main/effectsZd2IconPriority", 0);
    row("skip build -3", {{"main/skipUpdateBuildNumber", -3}}, "skipUpdateBuildNumber",
        "main/skipUpdateBuildNumber", 0);
    row("skip build 36", {{"main/skipUpdateBuildNumber", 36}}, "skipUpdateBuildNumber",
        "main/skipUpdateBuildNumber", 36);
    row("view 2.2", {{"EffectsFrame/effectsView", 2.2}}, "effectsView", "EffectsFrame/effectsView", 2);
    row("view 3", {{"EffectsFrame/effectsView", 3}}, "effectsView", "EffectsFrame/effectsView", 0);
    row("contrast 3", {{"EffectsFrame/effectIconContrast", 3}}, "effectIconContrast",
        "EffectsFrame/effectIconContrast", 1);
    row("at exit 5", {{"effectFileSaveSettings/saveEffectListFileAtExitProgram", 5}},
        "saveEffectListFileAtExitProgram", "effectFileSaveSettings/saveEffectListFileAtExitProgram", 1);
    row("window x 10.6", {{"window/windowX", 10.6}}, "windowX", "window/windowX", 11);
    row("translator 7", {{"main/translatorIndex", 7}}, "translatorIndex", "main/translatorIndex", 999);
    // A store from before the Chinese language meant "System" by index 2.
    row("old store, index 2", {{"main/translatorIndex", 2}}, "translatorIndex", "main/translatorIndex", 999);
    // Same store as the row above, since a row looks at one property only. The version written
    // back is what stops the next load from converting index 2 again.
    row("old store, version", {{"main/translatorIndex", 2}}, "translatorVersion", "main/translatorVersion",
        1);
    // With version 1 present, index 2 is a real choice and stays.
    row("new store, index 2", QVariantMap{{"main/translatorIndex", 2}, {"main/translatorVersion", 1}},
        "translatorIndex", "main/translatorIndex", 2);
    // A stored value is kept in a store that lacks other keys of its group, whatever their order.
    row("at exit 0, alone in its group", {{"effectFileSaveSettings/saveEffectListFileAtExitProgram", 0}},
        "saveEffectListFileAtExitProgram", "effectFileSaveSettings/saveEffectListFileAtExitProgram", 0);
    // Like the 0 above, 2 differs from the default 1, so a default written over the stored value
    // would show.
    row("at exit 2, alone in its group", {{"effectFileSaveSettings/saveEffectListFileAtExitProgram", 2}},
        "saveEffectListFileAtExitProgram", "effectFileSaveSettings/saveEffectListFileAtExitProgram", 2);
    row("window height, alone in its group", {{"window/windowHeight", 700}}, "windowHeight",
        "window/windowHeight", 700);
    row("fw folder, alone in its group", {{"Experimental/lastUsedFwBinFolder", "file:///tmp/fw"}},
        "lastUsedFwBinFolder", "Experimental/lastUsedFwBinFolder", QStringLiteral("file:///tmp/fw"));
    // Renamed keys carry their value over.
    row("older last device key", {{"main/lastActiveEffect", 4}}, "lastSelectedDevice",
        "main/lastActiveDevice", 4);
    // The two values differ so that the result tells which key was used.
    row("newer key wins", QVariantMap{{"main/lastActiveEffect", 4}, {"main/lastActiveDevice", 6}},
        "lastSelectedDevice", "main/lastActiveDevice", 6);
    // A carried value of 0 must count as present; treated as absent it would end as the default 1.
    row("older at-exit key", {{"effectFileSaveSettings/saveEffectListFileAtExitingProgram", 0}},
        "saveEffectListFileAtExitProgram", "effectFileSaveSettings/saveEffectListFileAtExitProgram", 0);
}

void TestAppSettings::loadChecks()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, property);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    // QSettings objects of one process on the same store see each other's changes at once, so this
    // one serves both to fill the store and to read back what QML wrote.
    QSettings store;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        store.setValue(it.key(), it.value());

    const QVariant value = evaluate(QStringLiteral("AppSettings.") + property);
    // An invalid QVariant converts to 0 or an empty string, which would pass in rows expecting
    // just that.
    QVERIFY(value.isValid());
    if (expected.type() == QVariant::String) {
        QCOMPARE(value.toString(), expected.toString());
        QCOMPARE(store.value(key).toString(), expected.toString());
    } else {
        // Compared as doubles because QML may hand back an int, a double or a bool for the same
        // setting; true counts as 1.
        QCOMPARE(value.toDouble(), expected.toDouble());
        // A key that was not written back would also read as 0, so its presence is checked
        // separately.
        QVERIFY2(store.contains(key), qPrintable(key));
        QCOMPARE(store.value(key).toDouble(), expected.toDouble());
    }
    // The older keys are left where they were.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // Only the older names are compared with their stored value; the current keys may rightly
        // have been corrected.
        if (it.key().endsWith(QLatin1String("lastActiveEffect")) ||
            it.key().endsWith(QLatin1String("ExitingProgram")))
            QCOMPARE(store.value(it.key()), it.value());
    }
}

void TestAppSettings::palette_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("inactiveValue");
    // With rising contrast the inactive grey moves towards the background: down from 0.60 to 0.35
    // on the dark theme, up from 0.55 to 0.75 on the light one.
    QTest::newRow("dark medium") << 1 << 1 << "#111111" << 0.45;
    QTest::newRow("dark low") << 1 << 0 << "#111111" << 0.60;
    QTest::newRow("dark high") << 1 << 2 << "#111111" << 0.35;
    QTest::newRow("light low") << 0 << 0 << "#eaeaea" << 0.55;
    QTest::newRow("light medium") << 0 << 1 << "#eaeaea" << 0.65;
    QTest::newRow("light high") << 0 << 2 << "#eaeaea" << 0.75;
}

void TestAppSettings::palette()
{
    QFETCH(int, theme);
    QFETCH(int, contrast);
    QFETCH(QString, background);
    QFETCH(double, inactiveValue);
    QSettings store;
    store.setValue(QStringLiteral("main/themeIndex"), theme);
    store.setValue(QStringLiteral("EffectsFrame/effectIconContrast"), contrast);

    // QColor::name() gives lower-case #rrggbb, so the table has to be written that way.
    QCOMPARE(evaluate(QStringLiteral("AppColors.background")).value<QColor>().name(), background);
    const QColor inactive = evaluate(QStringLiteral("AppColors.onSurfaceInactive")).value<QColor>();
    // Saturation 0 means equal red, green and blue, a pure grey.
    QCOMPARE(inactive.hsvSaturationF(), 0.0);
    // Leaves room for colours held in 8 bits: 0.45 is 114.75 of 255, which becomes 115 and reads
    // back as about 0.451.
    QVERIFY2(qAbs(inactive.valueF() - inactiveValue) < 0.005, qPrintable(QString::number(inactive.valueF())));
    QCOMPARE(evaluate(QStringLiteral("AppColors.isLightColorTheme")).toBool(), theme == 0);
}

// Creates an application with GUI support, since the evaluated text imports QtQuick.
QTEST_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
