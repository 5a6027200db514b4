// Runner of the user-interface QML tests: the program's QML singletons and the real effect models over a
// tiny catalogue, with scripted stand-ins for the job runner and the effect-list files, and the count of
// the warnings a view gives when a delegate's build fails ("IncubationWarnings").
#include "support/ProgramQmlSetup.h"

#include "ui/AppScreenInfo.h"
#include "ui/RadialBar.h"

#include <QQmlEngine>
#include <QtQuickTest>

// Collects, between start() and stop(), the messages Qt Quick gives when a delegate or an asynchronously
// loaded item cannot be built, for instance because its context went away while it was being built. Such a
// message goes to the message log, not always through the engine (its item may have lost its engine); the
// test log still shows every message.
class IncubationWarnings : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Installed over the test log's own handler, which is in place once a test runs, and taken off again
    // before the test log stops.
    Q_INVOKABLE void start()
    {
        s_messages.clear();
        if (!s_previous)
            s_previous = qInstallMessageHandler(&IncubationWarnings::handle);
    }

    Q_INVOKABLE QStringList stop()
    {
        if (s_previous) {
            qInstallMessageHandler(s_previous);
            s_previous = nullptr;
        }
        return s_messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.contains(QLatin1String("Cannot create delegate")) || message.contains(QLatin1String("incubation")))
            s_messages.append(message);
        s_previous(type, context, message);
    }

    static QtMessageHandler s_previous;
    static QStringList s_messages;
};

QtMessageHandler IncubationWarnings::s_previous = nullptr;
QStringList IncubationWarnings::s_messages;

class UiSetup : public ProgramQmlSetup
{
    Q_OBJECT

protected:
    void registerMore(QQmlEngine *engine) override
    {
        Q_UNUSED(engine)
        qmlRegisterType(QUrl(QStringLiteral("qrc:/qml/AppMainWindow/OS_Other/AppMainWindow.qml")),
                        "AppMainWindow", 1, 0, "AppMainWindow");
        qmlRegisterType<RadialBar>("RadialBar", 1, 0, "RadialBar");
        if (!m_warnings)
            m_warnings = new IncubationWarnings(this);
        registerTestSingleton("IncubationWarnings", m_warnings);
        if (!m_screenInfo)
            m_screenInfo = new AppScreenInfo(qGuiApp);
        registerTestSingleton("AppScreenInfo", m_screenInfo);
    }

private:
    AppScreenInfo *m_screenInfo = nullptr;
    IncubationWarnings *m_warnings = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(ui, UiSetup)

#include "UiSetup.moc"
