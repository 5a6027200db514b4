#include "ui/RadialBar.h"

#include <QImage>
#include <QtMath>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {
const QColor progress(200, 0, 0);
const QColor dial(0, 0, 200);

// Paints the gauge as the memory gauge is set up: a full ring that fills clockwise from the top.
QImage paintGauge(RadialBar &bar, qreal value)
{
    bar.setDialType(RadialBar::FullDial);
    bar.setStartAngle(180);
    bar.setDialWidth(20);
    bar.setForegroundColor(dial);
    bar.setProgressColor(progress);
    bar.setShowText(false);
    bar.setValue(value);
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    bar.paint(&painter);
    return image;
}

// The pixel in the middle of the ring at `degrees` clockwise from the top.
QColor ringPixel(const QImage &image, qreal degrees)
{
    const qreal radius = 100 - 10 - 10 / 2.0; // item half-side, half the pen, half the ring
    const qreal rad = qDegreesToRadians(degrees);
    return image.pixelColor(int(100 + radius * std::sin(rad)), int(100 - radius * std::cos(rad)));
}
} // namespace

// The memory gauge: its setters, its text and what it paints.
class TestRadialBar : public QObject
{
    Q_OBJECT

private slots:
    void settersEmitOnlyOnChange();
    void displayText_data();
    void displayText();
    void paintMakesTheItemSquare();
    void progressArcFillsClockwiseFromTheTop_data();
    void progressArcFillsClockwiseFromTheTop();
};

void TestRadialBar::settersEmitOnlyOnChange()
{
    RadialBar bar;
    QSignalSpy value(&bar, &RadialBar::valueChanged);
    QSignalSpy width(&bar, &RadialBar::dialWidthChanged);
    QSignalSpy colour(&bar, &RadialBar::progressColorChanged);
    bar.setValue(50); // the default
    bar.setValue(60);
    bar.setValue(60);
    bar.setValue(qQNaN());
    bar.setValue(qQNaN());  // NaN never equals the stored value
    bar.setDialWidth(15.9); // truncated to the default 15
    bar.setDialWidth(3.2);
    bar.setProgressColor(QColor(135, 26, 5));
    bar.setProgressColor(Qt::red);
    bar.setShowText(false);
    QCOMPARE(value.count(), 3);
    QCOMPARE(width.count(), 1);
    QCOMPARE(bar.getDialWidth(), 3);
    QCOMPARE(colour.count(), 1);
    QVERIFY(!bar.isShowText());
}

void TestRadialBar::displayText_data()
{
    QTest::addColumn<bool>("showText");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    QTest::newRow("suffix alone") << false << 12.25 << "%"
                                  << "%";
    QTest::newRow("value and suffix") << true << 12.25 << "%"
                                      << "12.25%";
    QTest::newRow("whole number") << true << 100.0 << ""
                                  << "100";
    QTest::newRow("six digits") << true << 1.0 / 3 << ""
                                << "0.333333";
    QTest::newRow("a million") << true << 1e6 << ""
                               << "1e+06";
}

void TestRadialBar::displayText()
{
    QFETCH(bool, showText);
    QFETCH(qreal, value);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    RadialBar bar;
    bar.setShowText(showText);
    bar.setValue(value);
    bar.setSuffixText(suffix);
    QCOMPARE(bar.displayText(), expected);
}

void TestRadialBar::paintMakesTheItemSquare()
{
    RadialBar bar;
    bar.setWidth(300);
    bar.setHeight(120);
    QImage image(300, 300, QImage::Format_ARGB32);
    QPainter painter(&image);
    bar.paint(&painter);
    QCOMPARE(bar.width(), 120.0);
    QCOMPARE(bar.height(), 120.0);
}

void TestRadialBar::progressArcFillsClockwiseFromTheTop_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<qreal>("filledUpTo"); // degrees clockwise from the top
    QTest::newRow("empty") << 0.0 << 0.0;
    QTest::newRow("a quarter") << 25.0 << 90.0;
    QTest::newRow("a half") << 50.0 << 180.0;
    QTest::newRow("full") << 100.0 << 360.0;
}

void TestRadialBar::progressArcFillsClockwiseFromTheTop()
{
    QFETCH(qreal, value);
    QFETCH(qreal, filledUpTo);
    RadialBar bar;
    const QImage image = paintGauge(bar, value);
    for (qreal degrees = 10; degrees < 360; degrees += 20) {
        // Stay clear of the arc's end, where antialiasing mixes the colours.
        if (qAbs(degrees - filledUpTo) < 6)
            continue;
        const QColor expected = degrees < filledUpTo ? progress : dial;
        QCOMPARE(ringPixel(image, degrees).name(), expected.name());
    }
}

QTEST_MAIN(TestRadialBar)
#include "tst_radialbar.moc"
