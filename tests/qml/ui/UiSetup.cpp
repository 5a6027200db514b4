// Runner of the user-interface QML tests: the program's QML singletons and the real effect models over a
// tiny catalogue, with scripted stand-ins for the job runner and the effect-list files.
#include "support/FakeThreadManager.h"
#include "support/ListFileEffectManager.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "app/Startup.h"
#include "app/Translator.h"
#include "device/DeviceManager.h"
#include "device/DrumManager.h"
#include "ui/AppScreenInfo.h"
#include "ui/RadialBar.h"

#include <QQmlEngine>
#include <QtQuickTest>

class UiSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
        QCoreApplication::setOrganizationDomain(QString::fromLatin1(AppGlobalVariables::organisationDomain));
        QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        Q_UNUSED(engine)
        Startup::registerQmlSingletons();
        qmlRegisterType(QUrl(QStringLiteral("qrc:/qml/AppMainWindow/OS_Other/AppMainWindow.qml")),
                        "AppMainWindow", 1, 0, "AppMainWindow");
        qmlRegisterType<RadialBar>("RadialBar", 1, 0, "RadialBar");
        if (!m_effects)
            m_effects = new ListFileEffectManager(this);
        registerSingleton("AppGlobalVariables", AppGlobalVariables::instance());
        registerSingleton("Translator", Translator::instance());
        registerSingleton("Logger", Logger::instance());
        registerSingleton("DeviceManager", DeviceManager::instance());
        registerSingleton("DrumManager", DrumManager::instance());
        registerSingleton("EffectManager", m_effects);
        registerFakeThreadManager();
        if (!m_screenInfo)
            m_screenInfo = new AppScreenInfo(qGuiApp);
        registerSingleton("AppScreenInfo", m_screenInfo);
    }

private:
    template <typename T> void registerSingleton(const char *name, T *object)
    {
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        qmlRegisterSingletonInstance(name, 1, 0, name, object);
    }

    ListFileEffectManager *m_effects = nullptr;
    AppScreenInfo *m_screenInfo = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(ui, UiSetup)

#include "UiSetup.moc"
