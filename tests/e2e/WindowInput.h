#pragma once

#include <QPoint>
#include <Qt>

class QWindow;

// Mouse and key input for a window of the program, on whichever application object it runs: a
// QApplication, or the QGuiApplication of the macOS build. Qt Test's own window input, compiled where
// Qt Widgets is linked, takes the application object for a QApplication, which a QGuiApplication is not.
namespace WindowInput {
// The pointer moved to `pos` (in the window's coordinates), then a left click there.
void click(QWindow *window, QPoint pos);
// A press and release of `key` with no modifier.
void keyClick(QWindow *window, Qt::Key key);
} // namespace WindowInput
