/*
 * Declares a Qt Quick item whose look is driven wholly by properties, so that QML can bind to
 * them. A write goes through a setter into a private field, and the matching signal tells bindings
 * to read the getter again; showText alone has no signal. The fields meet in paint(), which reads
 * them together, so the setters may be called in any order. The field initialisers give a gauge
 * that can be drawn before any property is set.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>

// A circular gauge painted as a dial ring, a filled disc, a centred value text and a progress arc;
// the effects tool bar uses it as the memory gauge.
class RadialBar : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(qreal size READ getSize WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(qreal startAngle READ getStartAngle WRITE setStartAngle NOTIFY startAngleChanged)
    Q_PROPERTY(qreal spanAngle READ getSpanAngle WRITE setSpanAngle NOTIFY spanAngleChanged)
    Q_PROPERTY(qreal minValue READ getMinValue WRITE setMinValue NOTIFY minValueChanged)
    Q_PROPERTY(qreal maxValue READ getMaxValue WRITE setMaxValue NOTIFY maxValueChanged)
    Q_PROPERTY(qreal value READ getValue WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int dialWidth READ getDialWidth WRITE setDialWidth NOTIFY dialWidthChanged)
    Q_PROPERTY(
        QColor backgroundColor READ getBackgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(
        QColor foregroundColor READ getForegroundColor WRITE setForegroundColor NOTIFY foregroundColorChanged)
    Q_PROPERTY(QColor progressColor READ getProgressColor WRITE setProgressColor NOTIFY progressColorChanged)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QString suffixText READ getSuffixText WRITE setSuffixText NOTIFY suffixTextChanged)
    Q_PROPERTY(bool showText READ isShowText WRITE setShowText)
    Q_PROPERTY(Qt::PenCapStyle penStyle READ getPenStyle WRITE setPenStyle NOTIFY penStyleChanged)
    Q_PROPERTY(DialType dialType READ getDialType WRITE setDialType NOTIFY dialTypeChanged)
    Q_PROPERTY(QFont textFont READ getTextFont WRITE setTextFont NOTIFY textFontChanged)

public:
    // Selects the ring, and for FullDial also the sweep that the progress arc is scaled to: a full
    // turn in place of spanAngle. MinToMax and NoDial both scale the progress to spanAngle.
    enum DialType
    {
        FullDial = 0,
        MinToMax = 1,
        NoDial = 2
    };
    // Registers the names with the meta-object system, which the dialType property relies on to
    // convert between names and values.
    Q_ENUM(DialType)

    explicit RadialBar(QQuickItem *parent = nullptr);

    // Leaves the painter's pen, brush and font as they were, by pairing save and restore around
    // each drawing step; the antialiasing hint is set outside these pairs and stays on.
    void paint(QPainter *painter) override;

    // The centred text: the value in six significant digits and the suffix, or the suffix alone.
    QString displayText() const;

    qreal getSize() const { return m_size; }
    qreal getStartAngle() const { return m_startAngle; }
    qreal getSpanAngle() const { return m_spanAngle; }
    qreal getMinValue() const { return m_minValue; }
    qreal getMaxValue() const { return m_maxValue; }
    qreal getValue() const { return m_value; }
    int getDialWidth() const { return m_dialWidth; }
    QColor getBackgroundColor() const { return m_backgroundColor; }
    QColor getForegroundColor() const { return m_foregroundColor; }
    QColor getProgressColor() const { return m_progressColor; }
    QColor getTextColor() const { return m_textColor; }
    QString getSuffixText() const { return m_suffixText; }
    bool isShowText() const { return m_showText; }
    Qt::PenCapStyle getPenStyle() const { return m_penStyle; }
    DialType getDialType() const { return m_dialType; }
    QFont getTextFont() const { return m_textFont; }

    void setSize(qreal size);
    void setStartAngle(qreal angle);
    void setSpanAngle(qreal angle);
    void setMinValue(qreal value);
    void setMaxValue(qreal value);
    void setValue(qreal value);
    // Takes a real although the field and the getter are int; the fraction is dropped, not
    // rounded.
    void setDialWidth(qreal width);
    void setBackgroundColor(const QColor &color);
    void setForegroundColor(const QColor &color);
    void setProgressColor(const QColor &color);
    void setTextColor(const QColor &color);
    void setSuffixText(const QString &text);
    // Emits nothing, in line with the showText property, which declares no NOTIFY signal.
    void setShowText(bool show);
    void setPenStyle(Qt::PenCapStyle style);
    void setDialType(DialType type);
    void setTextFont(const QFont &font);

signals:
    void sizeChanged();
    void startAngleChanged();
    void spanAngleChanged();
    void minValueChanged();
    void maxValueChanged();
    void valueChanged();
    void dialWidthChanged();
    void backgroundColorChanged();
    void foregroundColorChanged();
    void progressColorChanged();
    void textColorChanged();
    void suffixTextChanged();
    void penStyleChanged();
    void dialTypeChanged();
    void textFontChanged();

private:
    qreal m_size = 200;
    // Degrees clockwise from the bottom of the circle to where the arcs begin. It moves the start
    // of the progress arc in FullDial too, where the ring itself is closed.
    qreal m_startAngle = 40;
    // Degrees clockwise that stand for the whole range. Together with a start of 40 it leaves a
    // gap of 360 - 280 = 80 degrees, centred at the bottom; to keep it centred, the start must be
    // (360 - span) / 2.
    qreal m_spanAngle = 280;
    // The bounds are stored without an order check. Reversed ones work as well: from 100 to 0, a
    // value of 25 fills (25 - 100) / -100 = 0.75 of the arc.
    qreal m_minValue = 0;
    qreal m_maxValue = 100;
    qreal m_value = 50;
    // Pen width of both the ring and the progress arc; the insets of the ring, text and disc
    // follow from it.
    int m_dialWidth = 15;
    // Fills only the disc within the ring, not the item's corners; transparent lets whatever lies
    // behind show through.
    QColor m_backgroundColor = Qt::transparent;
    QColor m_foregroundColor = QColor(80, 80, 80);
    QColor m_progressColor = QColor(135, 26, 5);
    QColor m_textColor = Qt::black;
    // Appended directly to the number, so any space between them must be part of this text.
    QString m_suffixText;
    // Hides only the number; the suffix is drawn either way.
    bool m_showText = true;
    // Applies to both arcs. FlatCap ends them exactly at their angles, while the square and round
    // caps reach half a pen width further.
    Qt::PenCapStyle m_penStyle = Qt::FlatCap;
    DialType m_dialType = MinToMax;
    QFont m_textFont;
};
