#include "support/FakeThreadManager.h"

#include <QQmlEngine>
#include <QUrl>

void registerFakeThreadManager()
{
    qmlRegisterSingletonType(QUrl::fromLocalFile(QStringLiteral(KELVARA_SOURCE_DIR "/tests/support/FakeThreadManager.qml")),
                             "ThreadManager", 1, 0, "ThreadManager");
}
