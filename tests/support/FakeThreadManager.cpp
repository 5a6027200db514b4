#include "support/FakeThreadManager.h"

#include <QEventLoop>
#include <QJSValue>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

namespace {
// Runs a function of the test inside a local event loop, the way the job runner's calls wait for their
// job: what the function does (a click, say) meets the window as a waiting call leaves it.
class LocalEventLoop : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void run(QJSValue work)
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&work, &loop] {
            work.call();
            loop.quit();
        });
        loop.exec();
    }
};
} // namespace

void registerFakeThreadManager()
{
    qmlRegisterSingletonType<LocalEventLoop>("LocalEventLoop", 1, 0, "LocalEventLoop",
                                             [](QQmlEngine *engine, QJSEngine *) -> QObject * {
                                                 return new LocalEventLoop(engine);
                                             });
    qmlRegisterSingletonType(QUrl::fromLocalFile(QStringLiteral(KELVARA_SOURCE_DIR "/tests/support/FakeThreadManager.qml")),
                             "ThreadManager", 1, 0, "ThreadManager");
}

#include "FakeThreadManager.moc"
