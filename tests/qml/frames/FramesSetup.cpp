// Runner of the frames' QML tests: the program's own singletons where they are cheap (state, language,
// settings, palette, the mode and update dialogs), and recording fakes of the job runner, the device
// and effect managers, the message dialog and the progress windows, which the tests script.
#include "support/FakeThreadManager.h"
#include "support/ProgramQmlSetup.h"

#include "app/AppGlobalVariables.h"
#include "app/Translator.h"
#include "device/DeviceManager.h"
#include "ui/RadialBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>
#include <vector>

// What the tests change of the process that QML cannot reach by itself.
class TestHooks : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void setDefaultLocale(const QString &name) { QLocale::setDefault(QLocale(name)); }
    // A fresh folder holding one empty sub-folder `child`; gone when the run ends.
    Q_INVOKABLE QString makeTemporaryFolder(const QString &child)
    {
        auto *folder = new QTemporaryDir();
        m_folders.emplace_back(folder);
        QDir(folder->path()).mkpath(child);
        return folder->path();
    }

private:
    std::vector<std::unique_ptr<QTemporaryDir>> m_folders;
};

class FramesSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        ProgramQmlSetup::setProgramNames();
        const QDir fakes(testFolder().filePath(QStringLiteral("fakes")));
        auto fake = [&fakes](const char *file, const char *name) {
            qmlRegisterSingletonType(QUrl::fromLocalFile(fakes.filePath(QString::fromLatin1(file))), name, 1, 0,
                                     name);
        };
        registerFakeThreadManager();
        fake("FakeDeviceManager.qml", "DeviceManager");
        fake("FakeEffectManager.qml", "EffectManager");
        fake("FakeDrumManager.qml", "DrumManager");
        fake("FakeAppDialog.qml", "AppDialog");
        fake("FakeProgressWindow.qml", "WriteProgressWindow");
        fake("FakeProgressWindow.qml", "WriteDoubleProgressWindow");
        fake("FakeProgressWindow.qml", "ReadProgressWindow");
        for (const char *name : {"AppSettings", "AppColors", "DeviceModeDialog", "UpdateMessageDialog",
                                 "UpdateProgramWindow"}) {
            qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:/qml/Common/%1.qml").arg(QLatin1String(name))),
                                     name, 1, 0, name);
        }
        qmlRegisterType<RadialBar>("RadialBar", 1, 0, "RadialBar");
        qmlRegisterSingletonInstance("AppGlobalVariables", 1, 0, "AppGlobalVariables",
                                     AppGlobalVariables::instance());
        qmlRegisterSingletonInstance("Translator", 1, 0, "Translator", Translator::instance());
        // The fake device manager answers the family tests with the real catalogue's.
        engine->rootContext()->setContextProperty(QStringLiteral("realDeviceManager"), DeviceManager::instance());
        engine->rootContext()->setContextProperty(QStringLiteral("testHooks"), &m_hooks);
    }

private:
    TestHooks m_hooks;

    // The folder given with -input, which holds the test files and their fakes.
    static QDir testFolder()
    {
        const QStringList args = QCoreApplication::arguments();
        const int at = args.indexOf(QStringLiteral("-input"));
        return QDir(QDir(at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QStringLiteral(".")).absolutePath());
    }
};

QUICK_TEST_MAIN_WITH_SETUP(frames, FramesSetup)

#include "FramesSetup.moc"
