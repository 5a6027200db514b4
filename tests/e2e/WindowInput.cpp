// Compiled as if Qt Widgets were not linked: Qt Test's window input then reaches the application through
// its QGuiApplication side, which every application object of the program has. Its key functions have
// internal linkage, so this file's copies are its own; its mouse functions for a QWindow (mouseClick,
// mousePress, mouseRelease, mouseDClick, mouseMove) are inline with external linkage, so the linker keeps
// one copy of each for the whole program: no other file of a user-flow test program may call them.
#undef QT_WIDGETS_LIB

#include "WindowInput.h"

#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>

#ifdef QAPPLICATION_H
#error "WindowInput.cpp must not see QApplication: Qt Test's input would cast to it"
#endif

namespace WindowInput {
void click(QWindow *window, QPoint pos)
{
    QTest::mouseMove(window, pos);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, pos);
}

void keyClick(QWindow *window, Qt::Key key)
{
    QTest::keyClick(window, key);
}
} // namespace WindowInput
