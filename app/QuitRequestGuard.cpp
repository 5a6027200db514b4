#include "app/QuitRequestGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

bool QuitRequestGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
        return QObject::eventFilter(watched, event);
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        // A window that refuses to close (its owner asks the user first) keeps the program running.
        if (window->handle() && window->isVisible() && !window->close()) {
            event->ignore();
            return true;
        }
    }
    return false;
}
