/*
 * Names the application and registers, for a QML engine that has become available, the singletons
 * that QML code imports. The program's own come from Startup and from the instance() objects; the
 * effect manager and the job runner are test versions. registerMore() runs last, when these are
 * already in place.
 */
#include "support/ProgramQmlSetup.h"

#include "support/FakeThreadManager.h"
#include "support/ListFileEffectManager.h"
#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "app/Startup.h"
#include "app/Translator.h"
#include "device/DeviceManager.h"
#include "device/DrumManager.h"

#include <QCoreApplication>

void ProgramQmlSetup::setProgramNames()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(AppGlobalVariables::organisationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
}

void ProgramQmlSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    // Made on the first call and kept, so a later engine gets the same effect manager.
    if (!m_effects)
        m_effects = new ListFileEffectManager(this);
    Startup::registerQmlSingletons();
    registerTestSingleton("AppGlobalVariables", AppGlobalVariables::instance());
    registerTestSingleton("Translator", Translator::instance());
    registerTestSingleton("Logger", Logger::instance());
    registerTestSingleton("DeviceManager", DeviceManager::instance());
    registerTestSingleton("DrumManager", DrumManager::instance());
    registerTestSingleton("EffectManager", m_effects);
    registerFakeThreadManager();
    registerMore(engine);
}
