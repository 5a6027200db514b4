#pragma once

#include <QObject>
#include <QQmlEngine>

class ListFileEffectManager;

// The setup object of a Qt Quick test runner that meets the program's own singletons, registered as
// start-up registers them: the QML ones of the resources, the application state, language, log, device
// and drum catalogues, and the real effect manager over a tiny catalogue with scripted list files; the
// scripted job runner stands in for the real one. A runner adds its own types in registerMore().
class ProgramQmlSetup : public QObject
{
    Q_OBJECT

public:
    // The program's organisation and application names, which name its settings store.
    static void setProgramNames();

    // Registers an object the test keeps as a singleton of its own name.
    template <typename T> static void registerTestSingleton(const char *name, T *object)
    {
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        qmlRegisterSingletonInstance(name, 1, 0, name, object);
    }

public slots:
    void applicationAvailable() { setProgramNames(); }
    void qmlEngineAvailable(QQmlEngine *engine);

protected:
    virtual void registerMore(QQmlEngine *engine) { Q_UNUSED(engine) }

private:
    ListFileEffectManager *m_effects = nullptr;
};
