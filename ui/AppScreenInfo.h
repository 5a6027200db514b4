/*
 * Offers the screen data as properties that QML can bind to. The window's side writes
 * centerWindowPositionHor; the rest is read-only and follows from it and from Qt's screen signals.
 * The rectangle getters read stored copies without asking the screen, and they share one change
 * signal, so a change in any rectangle makes bindings to all of them evaluate again.
 */
#pragma once

#include <QObject>
#include <QRect>

class QGuiApplication;
class QScreen;

// The geometry of the screen the main window lies on, for the frameless window variant: the screen is
// chosen by the window's horizontal centre and its four rectangles are kept until the screen reports a
// change.
class AppScreenInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int centerWindowPositionHor READ centerWindowPositionHor WRITE setCenterWindowPositionHor NOTIFY
                   centerWindowPositionHorChanged)
    Q_PROPERTY(QScreen *currentScreen READ currentScreen NOTIFY currentScreenChanged)
    Q_PROPERTY(int x READ x NOTIFY geometryChanged)
    Q_PROPERTY(int y READ y NOTIFY geometryChanged)
    Q_PROPERTY(int width READ width NOTIFY geometryChanged)
    Q_PROPERTY(int height READ height NOTIFY geometryChanged)
    Q_PROPERTY(int availableX READ availableX NOTIFY geometryChanged)
    Q_PROPERTY(int availableY READ availableY NOTIFY geometryChanged)
    Q_PROPERTY(int availableWidth READ availableWidth NOTIFY geometryChanged)
    Q_PROPERTY(int availableHeight READ availableHeight NOTIFY geometryChanged)
    Q_PROPERTY(int virtualX READ virtualX NOTIFY geometryChanged)
    Q_PROPERTY(int virtualY READ virtualY NOTIFY geometryChanged)
    Q_PROPERTY(int virtualWidth READ virtualWidth NOTIFY geometryChanged)
    Q_PROPERTY(int virtualHeight READ virtualHeight NOTIFY geometryChanged)
    Q_PROPERTY(int availableVirtualX READ availableVirtualX NOTIFY geometryChanged)
    Q_PROPERTY(int availableVirtualY READ availableVirtualY NOTIFY geometryChanged)
    Q_PROPERTY(int availableVirtualWidth READ availableVirtualWidth NOTIFY geometryChanged)
    Q_PROPERTY(int availableVirtualHeight READ availableVirtualHeight NOTIFY geometryChanged)
    Q_PROPERTY(int screens READ screens NOTIFY screensChanged)

public:
    explicit AppScreenInfo(QGuiApplication *application);

    int centerWindowPositionHor() const { return m_centerWindowPositionHor; }
    void setCenterWindowPositionHor(int position);
    // Null when there was no primary screen at construction and none has been found since.
    QScreen *currentScreen() const { return m_currentScreen; }

    int x() const { return m_geometry.left(); }
    int y() const { return m_geometry.top(); }
    // QRect::right() is the last column inside the rectangle, hence the + 1: columns 0 to 1919
    // give 1920. An empty default rectangle runs from 0 to -1 and gives 0. The other widths and
    // heights work the same way.
    int width() const { return m_geometry.right() - m_geometry.left() + 1; }
    int height() const { return m_geometry.bottom() - m_geometry.top() + 1; }
    // The available area leaves out space that the system reserves, such as task bars.
    int availableX() const { return m_availableGeometry.left(); }
    int availableY() const { return m_availableGeometry.top(); }
    int availableWidth() const { return m_availableGeometry.right() - m_availableGeometry.left() + 1; }
    int availableHeight() const { return m_availableGeometry.bottom() - m_availableGeometry.top() + 1; }
    // The virtual rectangles span all screens of the desktop, so left and top can be negative when
    // a screen lies left of or above the primary one.
    int virtualX() const { return m_virtualGeometry.left(); }
    int virtualY() const { return m_virtualGeometry.top(); }
    int virtualWidth() const { return m_virtualGeometry.right() - m_virtualGeometry.left() + 1; }
    int virtualHeight() const { return m_virtualGeometry.bottom() - m_virtualGeometry.top() + 1; }
    int availableVirtualX() const { return m_availableVirtualGeometry.left(); }
    int availableVirtualY() const { return m_availableVirtualGeometry.top(); }
    int availableVirtualWidth() const
    {
        return m_availableVirtualGeometry.right() - m_availableVirtualGeometry.left() + 1;
    }
    int availableVirtualHeight() const
    {
        return m_availableVirtualGeometry.bottom() - m_availableVirtualGeometry.top() + 1;
    }
    // Asks Qt on each call, unlike the rectangle getters.
    int screens() const;

    // The horizontal point by which the window's screen is chosen before the window is placed at x with
    // the width: -1 when neither edge lies on a screen.
    Q_INVOKABLE int getWindowStartPosition(int x, int width) const;

signals:
    void screensChanged();
    void centerWindowPositionHorChanged();
    void currentScreenChanged();
    void geometryChanged();

private:
    void updateCurrentScreen();
    void updateGeometry();

    // Not owned; used as the sender of the screen signals.
    QGuiApplication *m_application;
    // Starts at -1, so setting -1 first counts as no change and sends no signal.
    int m_centerWindowPositionHor = -1;
    // Not owned, as Qt creates and deletes the screens. Changed only by updateCurrentScreen()
    // after construction.
    QScreen *m_currentScreen;
    // The four copies are what updateGeometry() compares with the screen to decide whether
    // anything changed.
    QRect m_geometry;
    QRect m_availableGeometry;
    QRect m_virtualGeometry;
    QRect m_availableVirtualGeometry;
};
