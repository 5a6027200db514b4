/*
 * Exercises the single AppGlobalVariables instance through model selection, stored settings,
 * change signals and use from two threads. The instance and its settings store live for the whole
 * run, so what one test leaves behind is visible to the next. The order therefore matters: the
 * application's names are set first, then the untouched state is checked, and only afterwards do
 * tests select models. Tests that need a clean start remove the keys concerned, and the data
 * functions may use the instance because it has been fetched by then.
 */
#include "app/AppGlobalVariables.h"
#include "device/DeviceDefs.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using DN = DeviceManager::DeviceNumber;

// The process-wide state: current model and generation bookkeeping, the settings store it shares with
// the QML, and the thread-safety of its accessors.
class TestAppGlobalVariables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs the slots in the order they are declared; this one must stay ahead of the tests
    // that select models, since those fill in the last-model keys.
    void firstStartFallsBackToFirstModelOfEachGeneration();
    void identityTexts();
    void webSiteSettingsOfTheInstallation_data();
    void webSiteSettingsOfTheInstallation();
    void storedNamesAreLookedUpInTheirGenerationsTable_data();
    void storedNamesAreLookedUpInTheirGenerationsTable();
    void setCurrentDeviceIndex_data();
    void setCurrentDeviceIndex();
    void deviceIndexForGeneration_data();
    void deviceIndexForGeneration();
    void settersEmitOnlyOnChange();
    void classesAndQmlShareOneStore();
    void concurrentWritersAndReaders();

private:
    // Not owned: it points to the process-wide instance and is set once in initTestCase().
    AppGlobalVariables *m_globals = nullptr;
};

void TestAppGlobalVariables::initTestCase()
{
    // A default-constructed QSettings finds its store by these names, so they have to be in place
    // before the instance is fetched.
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(AppGlobalVariables::organisationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    m_globals = AppGlobalVariables::instance();
}

void TestAppGlobalVariables::firstStartFallsBackToFirstModelOfEachGeneration()
{
    // The test runs with an empty store: no last model of either generation.
    QCOMPARE(m_globals->lastDeviceGen1(), DeviceManager::UnknownDevice);
    QCOMPARE(m_globals->lastDeviceGen2(), DeviceManager::UnknownDevice);
    // The first model is only substituted in the answer; the remembered model above is still
    // UnknownDevice.
    QCOMPARE(m_globals->deviceIndexForGeneration(1), DeviceManager::MS_50G);
    QCOMPARE(m_globals->deviceIndexForGeneration(2), DeviceManager::G1_Four);
    QCOMPARE(m_globals->currentDeviceIndex(), DeviceManager::MS_50G);
    QCOMPARE(m_globals->currentEffectGeneration(), quint8(1));
}

void TestAppGlobalVariables::identityTexts()
{
    // The platform the program was built for names itself, and the manifest is that platform's.
#if defined(Q_OS_MACOS)
    const QString platform = QStringLiteral("MacOS");
#elif defined(Q_OS_WIN)
    const QString platform = QStringLiteral("Windows");
#elif defined(Q_OS_LINUX)
    const QString platform = QStringLiteral("Linux");
#else
    // Elsewhere no name is prescribed, so os() is taken as it is and only the texts built from it
    // are checked.
    const QString platform = m_globals->os();
#endif
    QCOMPARE(m_globals->os(), platform);
    QCOMPARE(m_globals->appVersionShort(), QStringLiteral("2.4.0"));
    QCOMPARE(m_globals->appVersionLong(), QStringLiteral("2.4.0 (%1 x64)").arg(platform));
    // The builder takes all its parts as arguments, so a version with a label can be checked
    // although the running program shows none. The label is joined with a hyphen.
    QCOMPARE(AppGlobalVariables::buildVersionLong(QStringLiteral("2.4.0"), QStringLiteral("beta"),
                                                  QStringLiteral("MacOS"), QStringLiteral("x64")),
             QStringLiteral("2.4.0-beta (MacOS x64)"));
    QCOMPARE(m_globals->urlDistInfo(),
             QStringLiteral("https://kelvara.example/dist//%1/version.json").arg(platform.toLower()));
}

void TestAppGlobalVariables::webSiteSettingsOfTheInstallation_data()
{
    // An invalid QVariant stands for a key that is absent from the store, which is not the same as
    // a key with a blank value.
    QTest::addColumn<QVariant>("address");
    QTest::addColumn<QVariant>("manifest");
    QTest::addColumn<QString>("webSiteUrl");
    QTest::addColumn<QString>("urlDistInfo");

    const QString path = QStringLiteral("/dist//%1/version.json").arg(m_globals->os().toLower());
    QTest::newRow("none set") << QVariant() << QVariant() << QStringLiteral("https://kelvara.example")
                              << QStringLiteral("https://kelvara.example") + path;
    // A manifest made of a single blank counts as not set, so the address is derived from the site
    // as usual.
    QTest::newRow("empty keys") << QVariant(QString()) << QVariant(QStringLiteral(" "))
                                << QStringLiteral("https://kelvara.example")
                                << QStringLiteral("https://kelvara.example") + path;
    // The trailing slash is dropped from the site address before the manifest path is appended.
    QTest::newRow("another site; its manifest follows")
        << QVariant(QStringLiteral("https://mirror.example/kv/")) << QVariant()
        << QStringLiteral("https://mirror.example/kv") << QStringLiteral("https://mirror.example/kv") + path;
    // A manifest setting is used exactly as stored: it wins over the site address and gets no
    // platform folder.
    QTest::newRow("a manifest of its own")
        << QVariant(QStringLiteral("https://mirror.example")) << QVariant(QStringLiteral("https://updates.example/v.json"))
        << QStringLiteral("https://mirror.example") << QStringLiteral("https://updates.example/v.json");
}

void TestAppGlobalVariables::webSiteSettingsOfTheInstallation()
{
    QFETCH(QVariant, address);
    QFETCH(QVariant, manifest);
    QFETCH(QString, webSiteUrl);
    QFETCH(QString, urlDistInfo);
    const QString addressKey = QString::fromLatin1(AppGlobalVariables::keyWebSiteAddress);
    const QString manifestKey = QString::fromLatin1(AppGlobalVariables::keyManifestUrl);
    for (const auto &[key, value] : {std::pair{addressKey, address}, std::pair{manifestKey, manifest}}) {
        // Removing the key is part of the setup, as a value left from an earlier row would change
        // the result.
        if (value.isValid())
            m_globals->writeSetting(key, value);
        else
            m_globals->settings()->remove(key);
    }
    QCOMPARE(m_globals->webSiteUrl(), webSiteUrl);
    QCOMPARE(m_globals->urlDistInfo(), urlDistInfo);
    // Both keys are removed again so that later tests find the built-in site.
    m_globals->settings()->remove(addressKey);
    m_globals->settings()->remove(manifestKey);
}

void TestAppGlobalVariables::storedNamesAreLookedUpInTheirGenerationsTable_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("generation");
    QTest::addColumn<DN>("expected");
    QTest::newRow("missing") << QVariant() << 1 << DeviceManager::UnknownDevice;
    QTest::newRow("gen1 name") << QVariant(QStringLiteral("B1Xon")) << 1 << DeviceManager::B1Xon;
    // Each generation searches only its own table, so a valid name under the wrong key counts as
    // unknown.
    QTest::newRow("gen2 name in gen1 key")
        << QVariant(QStringLiteral("G1 Four")) << 1 << DeviceManager::UnknownDevice;
    QTest::newRow("gen2 name") << QVariant(QStringLiteral("G1 Four")) << 2 << DeviceManager::G1_Four;
    // The lookup needs only the table of names, so a model without a device record is still
    // recognised.
    QTest::newRow("model without record")
        << QVariant(QStringLiteral("MS-80IR+")) << 2 << DeviceManager::MS_80IR_Plus;
    QTest::newRow("case differs") << QVariant(QStringLiteral("g1 four")) << 2 << DeviceManager::UnknownDevice;
    // 9 is the model number of G1 Four, but the stored value is compared as a name and so matches
    // nothing.
    QTest::newRow("number, not name") << QVariant(9) << 2 << DeviceManager::UnknownDevice;
}

void TestAppGlobalVariables::storedNamesAreLookedUpInTheirGenerationsTable()
{
    QFETCH(QVariant, stored);
    QFETCH(int, generation);
    QFETCH(DN, expected);
    const auto &table =
        generation == 1 ? DeviceDefs::gen1DeviceNameToNumber : DeviceDefs::gen2DeviceNameToNumber;
    QCOMPARE(AppGlobalVariables::modelForStoredName(stored, table), expected);
}

// The numbers used are 0 for MS-50G, 4 for G1Xon, 9 for G1 Four, 12 for B1X Four and 22 for
// MS-200D+; 25 belongs to no model.
void TestAppGlobalVariables::setCurrentDeviceIndex_data()
{
    QTest::addColumn<QList<int>>("sequence");
    QTest::addColumn<QString>("gen1Key");
    QTest::addColumn<QString>("gen2Key");
    QTest::addColumn<QStringList>("lastSignals"); // signals of the last call, in order
    QTest::addColumn<int>("generation");

    const QString idx = QStringLiteral("index");
    const QString gen = QStringLiteral("generation");
    QTest::newRow("gen1 to gen2") << QList<int>{0, 9} << "MS-50G"
                                  << "G1 Four" << QStringList{idx, gen} << 2;
    // No generation 1 model is selected here, so that key stays empty after its removal.
    QTest::newRow("within gen2") << QList<int>{9, 12} << ""
                                 << "B1X Four" << QStringList{idx} << 2;
    // The row before ends on 12, so in a full run both calls repeat the selected number. Nothing
    // is emitted, yet the name must be written again because the test has removed the key.
    QTest::newRow("same number again") << QList<int>{12, 12} << ""
                                       << "B1X Four" << QStringList{} << 2;
    // Each generation keeps its own memory: returning to G1Xon leaves B1X Four stored for
    // generation 2.
    QTest::newRow("back to gen1") << QList<int>{12, 4} << "G1Xon"
                                  << "B1X Four" << QStringList{idx, gen} << 1;
    // A model without a record is remembered by name; the generation stays.
    QTest::newRow("no record") << QList<int>{0, 22} << "MS-50G"
                               << "MS-200D+" << QStringList{idx} << 1;
    // An unknown number becomes the current index and is announced, but it changes neither the
    // stored names nor the generation.
    QTest::newRow("unknown") << QList<int>{9, 25} << ""
                             << "G1 Four" << QStringList{idx} << 2;
}

void TestAppGlobalVariables::setCurrentDeviceIndex()
{
    QFETCH(QList<int>, sequence);
    QFETCH(QString, gen1Key);
    QFETCH(QString, gen2Key);
    QFETCH(QStringList, lastSignals);
    QFETCH(int, generation);

    QSettings *settings = m_globals->settings();
    // The keys are cleared for each row, but the selected model is carried over from the row
    // before; this is why only the signals of the last call are compared.
    settings->remove(QStringLiteral("main/lastDeviceGen1"));
    settings->remove(QStringLiteral("main/lastDeviceGen2"));

    QStringList emitted;
    // Receivers of the index change must still see the old generation.
    quint8 generationSeenOnIndexChange = 0;
    // The handler reads the generation while the signal is being delivered, which shows what a
    // receiver would see at that moment. From 0 to 9 it must still read 1, although the call ends
    // with 2.
    auto c1 = connect(m_globals, &AppGlobalVariables::currentDeviceIndexChanged, this, [&] {
        emitted << QStringLiteral("index");
        generationSeenOnIndexChange = m_globals->currentEffectGeneration();
    });
    auto c2 = connect(m_globals, &AppGlobalVariables::currentEffectGenerationChanged, this,
                      [&] { emitted << QStringLiteral("generation"); });

    for (int number : sequence) {
        // Clearing before each call leaves only the last call's signals in the list.
        emitted.clear();
        const quint8 before = m_globals->currentEffectGeneration();
        m_globals->setCurrentDeviceIndex(DN(number));
        if (emitted.contains(QStringLiteral("generation")))
            QCOMPARE(generationSeenOnIndexChange, before);
    }
    // The handlers refer to local variables, while their context object lives on after this
    // function; left connected, they would write to variables that no longer exist.
    disconnect(c1);
    disconnect(c2);

    QCOMPARE(emitted, lastSignals);
    QCOMPARE(int(m_globals->currentDeviceIndex()), sequence.last());
    QCOMPARE(int(m_globals->currentEffectGeneration()), generation);
    QCOMPARE(settings->value(QStringLiteral("main/lastDeviceGen1")).toString(), gen1Key);
    QCOMPARE(settings->value(QStringLiteral("main/lastDeviceGen2")).toString(), gen2Key);
}

void TestAppGlobalVariables::deviceIndexForGeneration_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("generation");
    QTest::addColumn<DN>("expected");
    QTest::newRow("last gen2 model") << 12 << 2 << DeviceManager::B1X_Four;
    QTest::newRow("last gen1 model") << 3 << 1 << DeviceManager::G1on;
    // MS-200D+ is remembered by name but has no record, so the answer falls back to the first
    // model of the generation.
    QTest::newRow("last model has no record") << 22 << 2 << DeviceManager::G1_Four;
    // The fallback to a first model applies only to generations 1 and 2; other numbers give
    // UnknownDevice.
    QTest::newRow("generation 3") << 3 << 3 << DeviceManager::UnknownDevice;
    QTest::newRow("generation 0") << 3 << 0 << DeviceManager::UnknownDevice;
}

void TestAppGlobalVariables::deviceIndexForGeneration()
{
    QFETCH(int, selected);
    QFETCH(int, generation);
    QFETCH(DN, expected);
    m_globals->setCurrentDeviceIndex(DN(selected));
    QCOMPARE(m_globals->deviceIndexForGeneration(quint8(generation)), expected);
}

void TestAppGlobalVariables::settersEmitOnlyOnChange()
{
    QSignalSpy text(m_globals, &AppGlobalVariables::fatalErrorTextChanged);
    QSignalSpy flag(m_globals, &AppGlobalVariables::isNormalModeChanged);
    m_globals->setFatalErrorText(QStringLiteral("a"));
    m_globals->setFatalErrorText(QStringLiteral("a"));
    // Two signals are expected from true, true, false, so the flag has to be false at the start.
    m_globals->setIsNormalMode(true);
    m_globals->setIsNormalMode(true);
    m_globals->setIsNormalMode(false);
    QCOMPARE(text.count(), 1);
    QCOMPARE(flag.count(), 2);
    // The instance outlives this test, so the error text is cleared for the ones that follow.
    m_globals->setFatalErrorText(QString());
}

void TestAppGlobalVariables::classesAndQmlShareOneStore()
{
    // The QML's Settings use the application's default store.
    QCOMPARE(m_globals->settings()->fileName(), QSettings().fileName());

    // The engine is declared first so that it is destroyed last, after the component and the
    // object that depend on it.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nimport Qt.labs.settings 1.1\n"
                      "Settings { category: \"main\"; property string sharedProbe: \"from qml\" }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    // The QML side may write its value with a delay, so the check keeps the event loop running
    // until the value arrives or the time runs out. The category and the property name together
    // form the key.
    QTRY_COMPARE(m_globals->readSetting(QStringLiteral("main/sharedProbe")).toString(),
                 QStringLiteral("from qml"));

    m_globals->writeSetting(QStringLiteral("main/sharedProbe"), QStringLiteral("from classes"));
    // The first object has to be gone before the second is created, or both would be attached to
    // the same key at once. The new one must then load the stored text in place of its default.
    object.reset();
    object.reset(component.create());
    QCOMPARE(object->property("sharedProbe").toString(), QStringLiteral("from classes"));
}

void TestAppGlobalVariables::concurrentWritersAndReaders()
{
    // Worker threads write flags and settings while the GUI thread reads them.
    constexpr int rounds = 2000;
    // The caller owns the thread returned by create(), hence the delete at the end.
    QThread *writer = QThread::create([this] {
        for (int i = 0; i < rounds; ++i) {
            m_globals->setIsNormalMode(i % 2 == 0);
            m_globals->setReleaseNotes(QString::number(i));
            m_globals->writeSetting(QStringLiteral("main/concurrent"), i);
        }
    });
    writer->start();
    for (int i = 0; i < rounds; ++i) {
        const QString notes = m_globals->releaseNotes();
        // The text is empty until the first write; after that it is a number from 0 to 1999.
        QVERIFY(notes.isEmpty() || notes.toInt() < rounds);
        // The value is not looked at: the call is there to make reads overlap with the writes.
        m_globals->readSetting(QStringLiteral("main/concurrent"));
    }
    // With the time limit, a deadlock fails the test instead of hanging it. The thread must also
    // have finished before it is deleted and before the final values are compared.
    QVERIFY(writer->wait(30000));
    delete writer;
    QCOMPARE(m_globals->releaseNotes(), QString::number(rounds - 1));
    QCOMPARE(m_globals->readSetting(QStringLiteral("main/concurrent")).toInt(), rounds - 1);
}

// The QML test imports QtQuick, so this program runs with a GUI application object, unlike the
// guiless tests.
QTEST_MAIN(TestAppGlobalVariables)
#include "tst_appglobalvariables.moc"
