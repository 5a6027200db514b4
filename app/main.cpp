#include "app/Startup.h"

#include <QQmlApplicationEngine>
#ifdef Q_OS_MACOS
#include <QGuiApplication>
using Application = QGuiApplication;
#else
// Qt.labs.platform's file dialogs fall back to Qt Widgets where no native dialog exists.
#include <QApplication>
using Application = QApplication;
#endif

int main(int argc, char *argv[])
{
    Startup::setApplicationAttributes();
    int code = 0;
    {
        Application app(argc, argv);
        auto *engine = new QQmlApplicationEngine();
        Startup::Options options;
        options.bundleFolder = Startup::defaultBundleFolder();
        Startup::prepare(app, *engine, options);
        code = app.exec();
        delete engine; // destroys the QML objects, whose settings write their last values
        Startup::finish();
    }
    return code;
}
