/*
 * Paints the gauge and stores the properties that shape it. Each paint derives its geometry afresh
 * from the item's width and height and the stored fields, then draws ring, disc, text and progress
 * arc in that order, so the progress lies over the ring. Setters of notifying properties return
 * early on an equal value; otherwise they store before they emit, so a handler already reads the
 * new value.
 */
#include "ui/RadialBar.h"

#include <QPainter>

#include <cmath>

namespace {
// Reals differ also when either side is NaN, so a NaN is always stored.
bool realChanged(qreal a, qreal b)
{
    // The comparison has no tolerance: 50 against 50.000001 counts as a change and is notified.
    return std::isnan(a) || std::isnan(b) || a != b;
}
} // namespace

RadialBar::RadialBar(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setWidth(200);
    setHeight(200);
    setSmooth(true);
    setAntialiasing(true);
}

QString RadialBar::displayText() const
{
    // Long numbers turn to exponent form: 50 gives "50", but 1234567 gives "1.23457e+06".
    return m_showText ? QString::number(m_value, 'g', 6) + m_suffixText : m_suffixText;
}

void RadialBar::paint(QPainter *painter)
{
    const qreal side = qMin(width(), height());
    // The longer side shrinks to the shorter, so a 300 by 200 item becomes 200 by 200 and the arcs
    // stay circular.
    setWidth(side);
    setHeight(side);
    const QRectF rect(0, 0, side, side);

    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen = painter->pen();
    pen.setCapStyle(m_penStyle);

    // Qt counts arc angles counter-clockwise from three o'clock, so -90 is the bottom and a
    // negative span runs clockwise. The defaults start at -90 - 40 = -130, lower left, and sweep
    // -280 to -410, which is -50, lower right.
    const qreal start = -90 - m_startAngle;
    const qreal span = m_dialType == FullDial ? -360 : -m_spanAngle;
    // A pen paints half its width on each side of its path, so the path moves in by that much.
    // Width 15 gives 7 by integer division: for a side of 200 the ring path is 186 across and the
    // disc, inset by 14, is 172.
    const int half = m_dialWidth / 2;
    const QRectF ringRect = rect.adjusted(half, half, -half, -half);

    painter->save();
    pen.setWidth(m_dialWidth);
    pen.setColor(m_foregroundColor);
    painter->setPen(pen);
    // drawArc takes sixteenths of a degree: -1440 is -90 degrees, -5760 a full turn. NoDial
    // matches neither branch, yet its progress arc is still drawn below.
    if (m_dialType == FullDial)
        painter->drawArc(ringRect, -1440, -5760);
    else if (m_dialType == MinToMax)
        painter->drawArc(ringRect, int(start * 16), int(span * 16));
    painter->restore();

    painter->save();
    painter->setBrush(QBrush(m_backgroundColor));
    painter->setPen(QPen(m_backgroundColor, 1));
    painter->drawEllipse(rect.adjusted(2 * half, 2 * half, -2 * half, -2 * half));
    painter->restore();

    painter->save();
    painter->setFont(m_textFont);
    pen.setColor(m_textColor);
    painter->setPen(pen);
    painter->drawText(ringRect, Qt::AlignCenter, displayText());
    painter->restore();

    // Equal bounds give no finite fraction: the arc is then left empty.
    const qreal range = m_maxValue - m_minValue;
    const qreal fraction = range != 0 ? (m_value - m_minValue) / range : 0;
    painter->save();
    pen.setWidth(m_dialWidth);
    pen.setColor(m_progressColor);
    painter->setPen(pen);
    // With the defaults, value 50 gives 0.5 * -280 * 16 = -2240, a sweep of 140 degrees. A NaN
    // value or bound passes the zero test above and is caught here, since converting NaN to int is
    // undefined.
    painter->drawArc(ringRect, int(start * 16), std::isfinite(fraction) ? int(span * fraction * 16) : 0);
    painter->restore();
}

void RadialBar::setSize(qreal size)
{
    if (!realChanged(m_size, size))
        return;
    m_size = size;
    emit sizeChanged();
}

void RadialBar::setStartAngle(qreal angle)
{
    if (!realChanged(m_startAngle, angle))
        return;
    m_startAngle = angle;
    emit startAngleChanged();
}

void RadialBar::setSpanAngle(qreal angle)
{
    if (!realChanged(m_spanAngle, angle))
        return;
    m_spanAngle = angle;
    emit spanAngleChanged();
}

void RadialBar::setMinValue(qreal value)
{
    if (!realChanged(m_minValue, value))
        return;
    m_minValue = value;
    emit minValueChanged();
}

void RadialBar::setMaxValue(qreal value)
{
    if (!realChanged(m_maxValue, value))
        return;
    m_maxValue = value;
    emit maxValueChanged();
}

void RadialBar::setValue(qreal value)
{
    if (!realChanged(m_value, value))
        return;
    m_value = value;
    // Of the setters, only this one requests a repaint itself.
    update();
    emit valueChanged();
}

void RadialBar::setDialWidth(qreal width)
{
    // Truncating before the comparison makes 15.9 equal to a stored 15, so nothing is emitted.
    const int truncated = int(width);
    if (m_dialWidth == truncated)
        return;
    m_dialWidth = truncated;
    emit dialWidthChanged();
}

void RadialBar::setBackgroundColor(const QColor &color)
{
    if (m_backgroundColor == color)
        return;
    m_backgroundColor = color;
    emit backgroundColorChanged();
}

void RadialBar::setForegroundColor(const QColor &color)
{
    if (m_foregroundColor == color)
        return;
    m_foregroundColor = color;
    emit foregroundColorChanged();
}

void RadialBar::setProgressColor(const QColor &color)
{
    if (m_progressColor == color)
        return;
    m_progressColor = color;
    emit progressColorChanged();
}

void RadialBar::setTextColor(const QColor &color)
{
    if (m_textColor == color)
        return;
    m_textColor = color;
    emit textColorChanged();
}

void RadialBar::setSuffixText(const QString &text)
{
    if (m_suffixText == text)
        return;
    m_suffixText = text;
    emit suffixTextChanged();
}

void RadialBar::setShowText(bool show)
{
    m_showText = show;
}

void RadialBar::setPenStyle(Qt::PenCapStyle style)
{
    if (m_penStyle == style)
        return;
    m_penStyle = style;
    emit penStyleChanged();
}

void RadialBar::setDialType(DialType type)
{
    if (m_dialType == type)
        return;
    m_dialType = type;
    emit dialTypeChanged();
}

void RadialBar::setTextFont(const QFont &font)
{
    if (m_textFont == font)
        return;
    m_textFont = font;
    emit textFontChanged();
}
