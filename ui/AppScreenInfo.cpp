/*
 * Follows the window's horizontal centre to a screen and copies that screen's rectangles. A new
 * centre leads to updateCurrentScreen(), a changed screen to updateGeometry(), and a changed
 * rectangle to geometryChanged(), each step joined to the next by a signal. Screens being added,
 * removed or made primary enter the same two functions directly.
 */
#include "ui/AppScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

// The object has no parent, so its creator has to delete it. Without a primary screen the
// rectangles stay empty until a screen is found.
AppScreenInfo::AppScreenInfo(QGuiApplication *application)
    : QObject(nullptr), m_application(application), m_currentScreen(QGuiApplication::primaryScreen())
{
    if (m_currentScreen) {
        m_geometry = m_currentScreen->geometry();
        m_availableGeometry = m_currentScreen->availableGeometry();
        m_virtualGeometry = m_currentScreen->virtualGeometry();
        m_availableVirtualGeometry = m_currentScreen->availableVirtualGeometry();
    }

    connect(m_application, &QGuiApplication::screenAdded, this, &AppScreenInfo::screensChanged);
    connect(m_application, &QGuiApplication::screenRemoved, this, &AppScreenInfo::screensChanged);

    connect(this, &AppScreenInfo::centerWindowPositionHorChanged, this, &AppScreenInfo::updateCurrentScreen);
    // Qt calls slots in the order of connection. As these three come before the matching
    // updateGeometry() connections below, the screen is chosen again before its rectangles are
    // read.
    connect(m_application, &QGuiApplication::primaryScreenChanged, this, &AppScreenInfo::updateCurrentScreen);
    connect(m_application, &QGuiApplication::screenAdded, this, &AppScreenInfo::updateCurrentScreen);
    connect(m_application, &QGuiApplication::screenRemoved, this, &AppScreenInfo::updateCurrentScreen);

    connect(this, &AppScreenInfo::currentScreenChanged, this, &AppScreenInfo::updateGeometry);
    if (m_currentScreen) {
        // These stay with the screen that was primary at construction.
        connect(m_currentScreen, &QScreen::geometryChanged, this, &AppScreenInfo::updateGeometry);
        connect(m_currentScreen, &QScreen::availableGeometryChanged, this, &AppScreenInfo::updateGeometry);
        connect(m_currentScreen, &QScreen::virtualGeometryChanged, this, &AppScreenInfo::updateGeometry);
        connect(m_currentScreen, &QScreen::orientationChanged, this, &AppScreenInfo::updateGeometry);
        connect(m_currentScreen, &QScreen::primaryOrientationChanged, this, &AppScreenInfo::updateGeometry);
    }
    connect(m_application, &QGuiApplication::primaryScreenChanged, this, &AppScreenInfo::updateGeometry);
    connect(m_application, &QGuiApplication::screenAdded, this, &AppScreenInfo::updateGeometry);
    connect(m_application, &QGuiApplication::screenRemoved, this, &AppScreenInfo::updateGeometry);
}

void AppScreenInfo::setCenterWindowPositionHor(int position)
{
    // An unchanged position sends no signal, so the screen is not looked up again.
    if (m_centerWindowPositionHor == position)
        return;
    m_centerWindowPositionHor = position;
    emit centerWindowPositionHorChanged();
}

int AppScreenInfo::screens() const
{
    return QGuiApplication::screens().size();
}

// Only the two edges are tested, at y 0. On a single screen from 0 to 1919, x 100 with width 800
// gives the middle, 500; x 1800 with width 400 gives 1800; x -100 with width 400 gives 300.
int AppScreenInfo::getWindowStartPosition(int x, int width) const
{
    const QScreen *left = QGuiApplication::screenAt(QPoint(x, 0));
    const QScreen *right = QGuiApplication::screenAt(QPoint(x + width, 0));
    if (!left && !right)
        return -1;
    if (!right)
        return x;
    if (!left)
        return x + width;
    return x + width / 2;
}

void AppScreenInfo::updateCurrentScreen()
{
    QScreen *screen = QGuiApplication::screenAt(QPoint(m_centerWindowPositionHor, 0));
    // Between or beyond the screens the last one found is kept.
    if (!screen || screen == m_currentScreen)
        return;
    m_currentScreen = screen;
    emit currentScreenChanged();
}

void AppScreenInfo::updateGeometry()
{
    if (!m_currentScreen)
        return;
    const QRect geometry = m_currentScreen->geometry();
    const QRect available = m_currentScreen->availableGeometry();
    const QRect virtualGeometry = m_currentScreen->virtualGeometry();
    const QRect availableVirtual = m_currentScreen->availableVirtualGeometry();
    if (geometry == m_geometry && available == m_availableGeometry && virtualGeometry == m_virtualGeometry
        && availableVirtual == m_availableVirtualGeometry)
        return;
    // All four are stored before the signal, so a reader it wakes sees one consistent set.
    m_geometry = geometry;
    m_availableGeometry = available;
    m_virtualGeometry = virtualGeometry;
    m_availableVirtualGeometry = availableVirtual;
    emit geometryChanged();
}
