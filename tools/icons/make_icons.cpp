// Draws the program's icons at build time: one monochrome PNG per name (black on transparent, tinted by
// the QML that shows it), at its nominal size and at twice that size ("@2x") for high-density screens.
// Every picture is drawn here from lines and shapes on a 24-unit grid; no image comes from elsewhere.
//
//   make_icons OUTPUT_FOLDER      (also writes OUTPUT_FOLDER/icons.qrc, which lists them under icons/)

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {
using Draw = std::function<void(QPainter &)>;

// One row of the table in icons(). render() scales the painter before it calls draw, so the
// pictures work in grid units and not in pixels.
struct Icon
{
    const char *name; // the file name without size and suffix
    int size;         // nominal pixels
    Draw draw;        // paints on a 24 x 24 grid
};

QPen stroke(qreal width = 2.0)
{
    return QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Changes the painter's pen and brush and leaves them changed. A picture that goes on drawing
// after a helper keeps the helper's last state unless it sets its own.
void outline(QPainter &p, qreal width = 2.0)
{
    p.setPen(stroke(width));
    p.setBrush(Qt::NoBrush);
}

void filled(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
}

// Cuts the path out of what was drawn so far.
void erase(QPainter &p, const QPainterPath &path, qreal width = 0)
{
    // Save and restore keep the Clear mode inside this function; without them everything drawn
    // afterwards would erase as well.
    p.save();
    // Clear makes the covered pixels transparent whatever the colour, so the black below only
    // marks the shape.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // A positive width cuts a line along the path, as for the padlock's keyhole; the default 0
    // cuts out its whole inside, as for the gear's hole.
    if (width > 0) {
        p.setPen(stroke(width));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
    }
    p.drawPath(path);
    p.restore();
}

// Leaves the path open: a shape that should close under a pen repeats its first point or calls
// closeSubpath(). An empty list gives an empty path.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    return path;
}

void arrow(QPainter &p, QPointF from, QPointF to, qreal head = 4)
{
    outline(p);
    p.drawLine(from, to);
    // Runs from the tip back to the tail, so both barbs start at the tip. For an arrow from (12,
    // 3) to (12, 15) it points up at 90 degrees, and the barbs leave at 130 and 50.
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(head);
    a.setAngle(line.angle() + 40);
    QLineF b = line;
    b.setLength(head);
    b.setAngle(line.angle() - 40);
    p.drawLine(a);
    p.drawLine(b);
}

void padlock(QPainter &p, bool open)
{
    filled(p);
    p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
    outline(p, 2.2);
    QPainterPath shackle;
    shackle.moveTo(8, 11);
    shackle.lineTo(8, 8);
    // Starts at the left of its box, (8, 7); the negative span goes clockwise over the top to (16,
    // 7).
    shackle.arcTo(QRectF(8, 3, 8, 8), 180, -180);
    shackle.lineTo(16, open ? 6 : 11);
    // The shift puts the open shackle's left leg at (13, 10), where its round cap of 1.1 units
    // still touches the body at 11, while the right end hangs free at (21, 5).
    if (open)
        shackle.translate(5, -1);
    p.drawPath(shackle);
    erase(p, polyline({{12, 15}, {12, 17}}), 2);
}

void check(QPainter &p, qreal dx = 0, qreal dy = 0, qreal width = 2.4)
{
    outline(p, width);
    p.drawPath(polyline({{5 + dx, 12.5 + dy}, {10 + dx, 17.5 + dy}, {19 + dx, 7 + dy}}));
}

void document(QPainter &p)
{
    outline(p, 1.8);
    // A single stroke draws the sheet and its folded corner: back at (14, 3), the path goes on
    // through (14, 7) to (18, 7).
    p.drawPath(polyline({{14, 3}, {6, 3}, {6, 21}, {18, 21}, {18, 7}, {14, 3}, {14, 7}, {18, 7}}));
}

void floppy(QPainter &p)
{
    outline(p, 1.8);
    p.drawPath(polyline({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}, {4, 4}}));
    p.drawRect(QRectF(8, 4, 7, 5));
    p.drawRect(QRectF(7, 13, 10, 7));
}

void chip(QPainter &p)
{
    outline(p, 1.8);
    p.drawRoundedRect(QRectF(6, 6, 12, 12), 1.5, 1.5);
    for (qreal v : {9.0, 12.0, 15.0}) {
        p.drawLine(QPointF(v, 3), QPointF(v, 6));
        p.drawLine(QPointF(v, 18), QPointF(v, 21));
        p.drawLine(QPointF(3, v), QPointF(6, v));
        p.drawLine(QPointF(18, v), QPointF(21, v));
    }
}

void pedal(QPainter &p)
{
    outline(p, 1.8);
    p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
    p.drawEllipse(QPointF(12, 9), 3, 3);
    filled(p);
    p.drawRoundedRect(QRectF(8, 15, 8, 3), 1, 1);
}

void gear(QPainter &p)
{
    filled(p);
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        // Qt applies the step added last first: the tooth turns about the origin and then moves to
        // the centre. In the other order it would swing round the grid's corner.
        t.translate(12, 12);
        t.rotate(i * 45);
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-2, -10.5, 4, 5), 1, 1);
        teeth.addPath(t.map(tooth));
    }
    p.drawPath(teeth);
    // The teeth start 5.5 units from the centre, inside this radius of 7.5, so no gap shows at
    // their roots.
    p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 12), 3, 3);
    erase(p, hole);
}

// Runs mark in Clear mode over a solid disc, so whatever mark draws becomes a transparent shape in
// it. Only the outline of the mark counts, not its colour.
void roundSign(QPainter &p, const std::function<void(QPainter &)> &mark)
{
    filled(p);
    p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    mark(p);
    p.restore();
}

// Spreads the cells over x from 2 to 22 and y from top to bottom, with 2 units between them. Three
// columns give w = (20 - 4) / 3, about 5.33. Height follows from the limits alone, so the caller's
// choice of top and bottom decides whether the cells are square.
void gridOfSquares(QPainter &p, int columns, int rows, qreal top, qreal bottom)
{
    filled(p);
    const qreal gap = 2;
    const qreal w = (20 - gap * (columns - 1)) / columns;
    const qreal h = (bottom - top - gap * (rows - 1)) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            p.drawRect(QRectF(2 + c * (w + gap), top + r * (h + gap), w, h));
}

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Each pair of name and size must be unique, or a later picture would overwrite an earlier
// file.
const QVector<Icon> &icons()
{
    static const QVector<Icon> list = {
        // side tool bar
        {"effects", 24, [](QPainter &p) { pedal(p); }},
        {"fw_change", 24, [](QPainter &p) {
             chip(p);
             outline(p, 1.6);
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
             // This arc starts at the top and spans 270 degrees, which leaves the upper right
             // quarter open.
             p.drawArc(QRectF(9, 9, 6, 6), 90 * 16, 270 * 16);
         }},
        {"experimental", 24, [](QPainter &p) {
             outline(p, 1.8);
             p.drawPath(polyline({{9, 3}, {15, 3}}));
             p.drawPath(polyline({{10, 3}, {10, 9}, {4.5, 19}, {5.5, 21}, {18.5, 21}, {19.5, 19}, {14, 9}, {14, 3}}));
             filled(p);
             QPainterPath liquid = polyline({{7.2, 14}, {16.8, 14}, {19.5, 19}, {18.5, 21}, {5.5, 21}, {4.5, 19}});
             liquid.closeSubpath();
             p.drawPath(liquid);
         }},
        {"settings", 24, [](QPainter &p) { gear(p); }},
        {"about", 24, [](QPainter &p) {
             outline(p, 1.8);
             p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
             filled(p);
             p.drawEllipse(QPointF(12, 7.5), 1.4, 1.4);
             p.drawRoundedRect(QRectF(10.9, 10.5, 2.2, 7.5), 1, 1);
         }},
        {"down_updates", 24, [](QPainter &p) {
             arrow(p, {12, 3}, {12, 15}, 5);
             outline(p);
             p.drawPath(polyline({{4, 16}, {4, 20}, {20, 20}, {20, 16}}));
         }},
        // top tool bar and frame tool bars
        {"log", 24, [](QPainter &p) {
             document(p);
             outline(p, 1.6);
             for (qreal y : {11.0, 14.0, 17.0})
                 p.drawLine(QPointF(9, y), QPointF(15, y));
         }},
        {"new_file", 24, [](QPainter &p) {
             document(p);
             outline(p, 1.6);
             p.drawLine(QPointF(12, 11), QPointF(12, 17));
             p.drawLine(QPointF(9, 14), QPointF(15, 14));
         }},
        {"open_file", 24, [](QPainter &p) {
             outline(p, 1.8);
             p.drawPath(polyline({{3, 19}, {3, 5}, {9, 5}, {11, 7}, {19, 7}, {19, 10}}));
             p.drawPath(polyline({{3, 19}, {7, 10}, {22, 10}, {18, 19}, {3, 19}}));
         }},
        {"save", 24, [](QPainter &p) { floppy(p); }},
        {"save_as", 24, [](QPainter &p) {
             floppy(p);
             // Clears a band 5 units wide before the 1.8-unit line goes into it, leaving about 1.6
             // units free on each side.
             erase(p, polyline({{14, 22}, {22, 14}}), 5);
             outline(p, 1.8);
             p.drawLine(QPointF(14.5, 21.5), QPointF(21.5, 14.5));
         }},
        {"read", 24, [](QPainter &p) {
             pedal(p);
             // The corner has to be cleared before the arrow is drawn, or the cut would take part
             // of the arrow with it.
             erase(p, polyline({{14, 14}, {23, 23}}), 6);
             arrow(p, {18, 12}, {18, 22}, 3.5);
         }},
        {"transfer", 24, [](QPainter &p) {
             arrow(p, {4, 8}, {20, 8});
             arrow(p, {20, 16}, {4, 16});
         }},
        {"trash", 24, [](QPainter &p) {
             outline(p, 1.8);
             p.drawLine(QPointF(4, 6), QPointF(20, 6));
             p.drawPath(polyline({{9, 6}, {9, 3.5}, {15, 3.5}, {15, 6}}));
             p.drawPath(polyline({{6, 6}, {7, 21}, {17, 21}, {18, 6}}));
             p.drawLine(QPointF(10, 10), QPointF(10, 17));
             p.drawLine(QPointF(14, 10), QPointF(14, 17));
         }},
        {"write_fs", 24, [](QPainter &p) {
             outline(p, 1.8);
             for (qreal y : {4.0, 10.0, 16.0})
                 p.drawRoundedRect(QRectF(4, y, 16, 4.5), 1, 1);
         }},
        {"write_fw", 24, [](QPainter &p) { chip(p); }},
        {"write_fw-boot", 24, [](QPainter &p) {
             chip(p);
             filled(p);
             p.drawRect(QRectF(9, 9, 6, 6));
         }},
        // effect cards and the table
        {"check", 20, [](QPainter &p) { check(p); }},
        {"check_all", 20, [](QPainter &p) {
             check(p, -2, -3, 2.2);
             check(p, 2, 3, 2.2);
         }},
        {"pad_lock", 20, [](QPainter &p) { padlock(p, false); }},
        {"pad_unlock", 20, [](QPainter &p) { padlock(p, true); }},
        {"3_point", 20, [](QPainter &p) {
             filled(p);
             for (qreal x : {5.0, 12.0, 19.0})
                 p.drawEllipse(QPointF(x, 12), 2.3, 2.3);
         }},
        {"delete", 20, [](QPainter &p) {
             outline(p, 2.6);
             p.drawLine(QPointF(6, 6), QPointF(18, 18));
             p.drawLine(QPointF(18, 6), QPointF(6, 18));
         }},
        {"upload", 20, [](QPainter &p) {
             arrow(p, {12, 20}, {12, 5}, 6);
         }},
        {"update", 20, [](QPainter &p) {
             outline(p, 2.2);
             // Runs anticlockwise from 30 to 310 degrees, leaving a gap on the right; the triangle
             // below sits at the 30-degree end, near (18.9, 8).
             p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 280 * 16);
             filled(p);
             QPainterPath head = polyline({{21.5, 4}, {20.5, 12.5}, {13, 9}});
             head.closeSubpath();
             p.drawPath(head);
         }},
        {"unavailable", 96, [](QPainter &p) {
             outline(p, 2.2);
             p.drawEllipse(QPointF(12, 12), 9, 9);
             p.drawLine(QPointF(5.6, 18.4), QPointF(18.4, 5.6));
         }},
        // the view buttons of the bottom tool bar
        {"effects_view", 16, [](QPainter &p) { gridOfSquares(p, 3, 3, 2, 22); }},
        {"effects_group_by_type_view", 16, [](QPainter &p) {
             filled(p);
             p.drawRect(QRectF(2, 2, 20, 3));
             gridOfSquares(p, 3, 1, 7, 12);
             p.drawRect(QRectF(2, 14, 20, 3));
             gridOfSquares(p, 3, 1, 19, 22);
         }},
        {"effects_table_view", 16, [](QPainter &p) {
             filled(p);
             for (qreal y : {2.0, 8.0, 14.0, 20.0})
                 p.drawRect(QRectF(2, y, 20, 3));
         }},
        // message dialogs
        {"info", 48, [](QPainter &p) {
             roundSign(p, [](QPainter &q) {
                 q.setPen(Qt::NoPen);
                 q.setBrush(Qt::black);
                 q.drawEllipse(QPointF(12, 7), 1.6, 1.6);
                 q.drawRoundedRect(QRectF(10.7, 10, 2.6, 8.5), 1, 1);
             });
         }},
        {"error", 48, [](QPainter &p) {
             roundSign(p, [](QPainter &q) {
                 q.setPen(stroke(2.6));
                 q.drawLine(QPointF(8, 8), QPointF(16, 16));
                 q.drawLine(QPointF(16, 8), QPointF(8, 16));
             });
         }},
        {"question", 48, [](QPainter &p) {
             roundSign(p, [](QPainter &q) {
                 q.setPen(stroke(2.4));
                 q.setBrush(Qt::NoBrush);
                 QPainterPath hook;
                 hook.moveTo(8.8, 9);
                 // Goes clockwise from the left side, (8.8, 8.7), over the top to about (13.1,
                 // 11.7); the line to (12, 14) then forms the stem.
                 hook.arcTo(QRectF(8.8, 5.5, 6.4, 6.4), 180, -250);
                 hook.lineTo(12, 14);
                 q.drawPath(hook);
                 q.setPen(Qt::NoPen);
                 q.setBrush(Qt::black);
                 q.drawEllipse(QPointF(12, 17.8), 1.5, 1.5);
             });
         }},
        // the frameless window's title bar
        {"kva-icon", 16, [](QPainter &p) {
             filled(p);
             p.drawRoundedRect(QRectF(2, 2, 20, 20), 4, 4);
             erase(p, polyline({{8, 6}, {8, 18}}), 2.6);
             erase(p, polyline({{16, 6}, {9, 12}, {16, 18}}), 2.6);
         }},
        {"hor_line", 16, [](QPainter &p) {
             outline(p, 1.5);
             p.drawLine(QPointF(5, 12), QPointF(19, 12));
         }},
        {"square", 16, [](QPainter &p) {
             outline(p, 1.5);
             p.drawRect(QRectF(5, 5, 14, 14));
         }},
        {"2_square", 16, [](QPainter &p) {
             outline(p, 1.5);
             p.drawRect(QRectF(5, 8, 11, 11));
             // Draws just the part of the rear square that the front one leaves visible, from the
             // front's top edge at (8, 8) round to its right edge at (16, 16).
             p.drawPath(polyline({{8, 8}, {8, 5}, {19, 5}, {19, 16}, {16, 16}}));
         }},
        {"cross", 16, [](QPainter &p) {
             outline(p, 1.5);
             p.drawLine(QPointF(6, 6), QPointF(18, 18));
             p.drawLine(QPointF(18, 6), QPointF(6, 18));
         }},
    };
    return list;
}

bool render(const Icon &icon, int pixels, const QString &file)
{
    // The transparent background and erase() both depend on the alpha channel.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the grid to the image: 20 pixels give a factor of 0.83, 40 give 1.67. The larger file
    // is thus drawn afresh, not enlarged from the smaller one.
    painter.scale(pixels / 24.0, pixels / 24.0);
    icon.draw(painter);
    // Ends the painting before the image is saved, so that all drawing has reached it.
    painter.end();
    return image.save(file, "PNG");
}
} // namespace

int main(int argc, char *argv[])
{
    // Painting on images needs no window system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses the platform while this object is built, so the variable is set before. It also
    // removes the options it knows from argc and argv, so the count is checked afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Prefix and alias together give resource paths such as :/icons/check_20.png, whatever the
    // output folder is called.
    QString qrc = QStringLiteral("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
    for (const Icon &icon : icons()) {
        const QString name = QStringLiteral("%1_%2").arg(QString::fromLatin1(icon.name)).arg(icon.size);
        for (const QString &file : {name + QStringLiteral(".png"), name + QStringLiteral("@2x.png")})
            qrc += QStringLiteral("  <file alias=\"icons/%1\">%2/%1</file>\n").arg(file, folder);
        const QString base = QStringLiteral("%1/%2_%3").arg(folder, QString::fromLatin1(icon.name)).arg(icon.size);
        // The first failure ends the program with 1 before icons.qrc is written; pictures already
        // saved stay in the folder.
        if (!render(icon, icon.size, base + QStringLiteral(".png"))
            || !render(icon, icon.size * 2, base + QStringLiteral("@2x.png"))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(base));
            return 1;
        }
    }
    qrc += QStringLiteral("</qresource>\n</RCC>\n");
    // Written last, once every picture has been saved; opening it this way replaces an older list.
    QFile list(folder + QStringLiteral("/icons.qrc"));
    if (!list.open(QIODevice::WriteOnly) || list.write(qrc.toUtf8()) < 0) {
        std::fprintf(stderr, "make_icons: cannot write the resource list\n");
        return 1;
    }
    return 0;
}
