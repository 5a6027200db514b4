// The screen information of the frameless window: the start position rule by which a stored window is
// matched to a screen, the stored rectangles and the choice of the current screen.
#include "ui/AppScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

class TestAppScreenInfo : public QObject
{
    Q_OBJECT

private slots:
    void startPosition_data()
    {
        // The offscreen platform has one screen of 800 x 600 at the origin.
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("both edges on the screen") << 100 << 401 << 100 + 401 / 2;
        QTest::newRow("right edge beyond") << 700 << 400 << 700;
        QTest::newRow("left edge before") << -300 << 400 << -300 + 400;
        QTest::newRow("neither edge") << -3000 << 400 << -1;
        QTest::newRow("last pixel") << 799 << 0 << 799;
        QTest::newRow("one past the screen") << 800 << 0 << -1;
    }

    void startPosition()
    {
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(int, expected);
        AppScreenInfo info(qGuiApp);
        QCOMPARE(info.getWindowStartPosition(x, width), expected);
    }

    void rectanglesOfThePrimaryScreen()
    {
        AppScreenInfo info(qGuiApp);
        const QRect geometry = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(info.currentScreen(), QGuiApplication::primaryScreen());
        QCOMPARE(info.x(), geometry.left());
        QCOMPARE(info.width(), geometry.right() - geometry.left() + 1);
        QCOMPARE(info.availableHeight(), QGuiApplication::primaryScreen()->availableGeometry().height());
        QCOMPARE(info.virtualWidth(), QGuiApplication::primaryScreen()->virtualGeometry().width());
        QCOMPARE(info.screens(), QGuiApplication::screens().size());
        QCOMPARE(info.centerWindowPositionHor(), -1);
    }

    // A centre on no screen keeps the current screen; setting the same centre again emits nothing.
    void centreOffTheScreens()
    {
        AppScreenInfo info(qGuiApp);
        QSignalSpy centre(&info, &AppScreenInfo::centerWindowPositionHorChanged);
        QSignalSpy screen(&info, &AppScreenInfo::currentScreenChanged);
        info.setCenterWindowPositionHor(-5000);
        info.setCenterWindowPositionHor(-5000);
        QCOMPARE(centre.count(), 1);
        QCOMPARE(screen.count(), 0);
        QCOMPARE(info.currentScreen(), QGuiApplication::primaryScreen());
        info.setCenterWindowPositionHor(10);
        QCOMPARE(screen.count(), 0);
    }
};

QTEST_MAIN(TestAppScreenInfo)

#include "tst_appscreeninfo.moc"
