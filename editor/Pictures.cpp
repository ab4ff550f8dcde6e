/*
 * Draws the editor's icons in code instead of loading image files. The `draw` helper gives a
 * lambda a painter with antialiasing over a transparent square pixmap and wraps the result in a
 * `QIcon`. The small helpers paint shapes that several pictures share (a page with a turned
 * corner, a closed folder, a plus, rows of text lines) into the rectangle they are given. Each
 * public function calls `draw` once per picture in a fixed order, so a picture's place in the
 * returned list is the index callers use. Most coordinates end in .5 so that one-pixel pens fall
 * on pixel centres and stay sharp.
 */
#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 190, 80);
const QColor kFolderDark(180, 135, 30);
const QColor kBlue(40, 90, 190);
const QColor kGreen(30, 140, 60);
const QColor kRed(200, 40, 40);

// `size` is both the width and the height. The painter is ended before the pixmap is wrapped, so
// all drawing is finished when the icon takes it.
QIcon draw(int size, const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(size, size);
    // A new `QPixmap` holds undefined contents, so it is cleared first; whatever a picture leaves
    // unpainted then lets the background through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return QIcon(pixmap);
}

// The turned corner is a third of the width. For `QRectF(3.5, 1.5, 10, 13)` the fold is about
// 3.33, so the top edge stops near x 10.17 and the slant meets the right edge near y 4.83.
void page(QPainter &p, QRectF r)
{
    const qreal fold = r.width() / 3;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
    // These two lines are the edges of the turned-down flap, drawn over the outline the path has
    // just filled.
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// The tab is 45% wide and 25% tall at the top-left. The body starts at 20% of the height,
// overlapping the tab by 5%, and is drawn after it so that it covers the tab's lower edge.
void closedFolder(QPainter &p, QRectF r)
{
    p.setPen(QPen(kFolderDark, 1));
    p.setBrush(kFolder);
    p.drawRect(QRectF(r.left(), r.top(), r.width() * 0.45, r.height() * 0.25));
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.2, r.width(), r.height() * 0.8));
}

void plus(QPainter &p, QPointF c, qreal half, const QColor &color)
{
    // Flat caps keep each arm exactly `2 * half` long, so the plus stays centred on `c`.
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
}

// Draws `count` grey rules 2.5 pixels apart, starting half a pixel below `r.top()`; the height of
// `r` is not used. With `count` 3 and a top of 6 the rules fall at y 6.5, 9 and 11.5.
void lines(QPainter &p, QRectF r, int count)
{
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + 0.5 + i * 2.5;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

} // namespace

// Eleven 16-pixel pictures, in the order their comments number them.
QList<QIcon> ToolbarPictures()
{
    QList<QIcon> list;
    // 0 new: a blank page.
    list << draw(16, [](QPainter &p) { page(p, QRectF(3.5, 1.5, 10, 13)); });
    // 1 open: a folder with a page coming out.
    list << draw(16, [](QPainter &p) {
        page(p, QRectF(5.5, 1.5, 8, 8));
        closedFolder(p, QRectF(1.5, 5.5, 13, 9));
    });
    // 2 save: a diskette.
    list << draw(16, [](QPainter &p) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(kPaper);
        // A white label at the top and a grey shutter at the bottom, drawn over the blue body.
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
    });
    // 3 edit: a page with a pencil.
    list << draw(16, [](QPainter &p) {
        page(p, QRectF(1.5, 1.5, 10, 13));
        lines(p, QRectF(3.5, 6, 5, 6), 3);
        // A thick brown stroke for the pencil's body, then a thin dark stroke from its lower end
        // for the point.
        p.setPen(QPen(QColor(150, 90, 20), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(14.5, 4), QPointF(7.5, 12));
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(7.5, 12), QPointF(6.5, 14.5));
    });
    // 4 add: a page with a green plus.
    list << draw(16, [](QPainter &p) {
        page(p, QRectF(1.5, 1.5, 9, 12));
        plus(p, QPointF(11.5, 11.5), 3.5, kGreen);
    });
    // 5 add child: an indented branch ending in a plus.
    list << draw(16, [](QPainter &p) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 1.5, 6, 4));
        p.drawLine(QPointF(3.5, 5.5), QPointF(3.5, 11.5));
        p.drawLine(QPointF(3.5, 11.5), QPointF(7.5, 11.5));
        plus(p, QPointF(11.5, 11.5), 3.5, kGreen);
    });
    // 6 delete: a red cross.
    list << draw(16, [](QPainter &p) {
        p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    });
    // 7 preview: a magnifying glass.
    list << draw(16, [](QPainter &p) {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(200, 225, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    });
    // 8 expand: a small tree with a plus.
    list << draw(16, [](QPainter &p) {
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(4.5, 4.5), QPointF(4.5, 13.5));
        p.drawLine(QPointF(4.5, 8.5), QPointF(9.5, 8.5));
        p.drawLine(QPointF(4.5, 13.5), QPointF(9.5, 13.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 0.5, 6, 5));
        plus(p, QPointF(12.5, 8.5), 2.5, kBlue);
        plus(p, QPointF(12.5, 13.5), 2.5, kBlue);
    });
    // 9 about: an "i" in a blue circle.
    list << draw(16, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setBrush(kPaper);
        p.drawEllipse(QRectF(7, 3.5, 2, 2));
        p.drawRect(QRectF(7, 6.5, 2, 6));
    });
    // 10 level calculator: a calculator.
    list << draw(16, [](QPainter &p) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(210, 210, 210));
        p.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 1.5, 1.5);
        p.setBrush(QColor(190, 230, 190));
        p.drawRect(QRectF(4.5, 2.5, 7, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // A 3 × 3 keypad of small squares on a 2.5-pixel pitch below the green display.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(4.5 + col * 2.5, 7.5 + row * 2.5, 1.6, 1.6));
    });
    return list;
}

QIcon GroupViewPicture()
{
    return draw(16, [](QPainter &p) {
        // The menu: a bar with two lines under it.
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(0.5, 0.5, 9, 10));
        lines(p, QRectF(2.5, 3, 5, 6), 3);
        // Two people, one behind the other.
        p.setPen(Qt::NoPen);
        // The green figure at x 8 is painted first and the blue one at 11.5 over it, so the blue
        // one stands in front. `drawChord` takes angles in sixteenths of a degree, so 0 to 180 *
        // 16 is the upper half of an ellipse, drawn as shoulders. That ellipse reaches y 19.5,
        // past the 16-pixel square, and the pixmap cuts it off.
        for (const auto &[x, colour] : {std::pair{8.0, kGreen}, std::pair{11.5, kBlue}}) {
            p.setBrush(colour);
            p.drawEllipse(QRectF(x - 1.75, 6.5, 3.5, 3.5));
            p.drawChord(QRectF(x - 3.5, 10.5, 7, 9), 0, 180 * 16);
        }
    });
}

// Four 18-pixel pictures for the tree's nodes.
QList<QIcon> TreePictures()
{
    QList<QIcon> list;
    // 0 a stack of folders.
    list << draw(18, [](QPainter &p) {
        closedFolder(p, QRectF(4.5, 1.5, 12, 9));
        // The lower, larger folder is painted second so that it covers the one behind it.
        closedFolder(p, QRectF(1.5, 6.5, 12, 10));
    });
    // 1 a closed folder.
    list << draw(18, [](QPainter &p) { closedFolder(p, QRectF(1.5, 3.5, 15, 12)); });
    // 2 an open folder with a downward arrow.
    list << draw(18, [](QPainter &p) {
        closedFolder(p, QRectF(1.5, 5.5, 11, 11));
        p.setPen(QPen(kFolderDark, 1));
        // A lighter parallelogram over the lower part of the folder is its open flap.
        p.setBrush(QColor(245, 215, 120));
        QPolygonF flap;
        flap << QPointF(1.5, 16.5) << QPointF(4.5, 9.5) << QPointF(15.5, 9.5) << QPointF(12.5, 16.5);
        p.drawPolygon(flap);
        p.setPen(QPen(kBlue, 1.5));
        // The arrow is a vertical shaft with a triangular head painted below it without an
        // outline.
        p.drawLine(QPointF(14.5, 0.5), QPointF(14.5, 6.5));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        QPolygonF head;
        head << QPointF(11.5, 5) << QPointF(17.5, 5) << QPointF(14.5, 8.5);
        p.drawPolygon(head);
    });
    // 3 a document page.
    list << draw(18, [](QPainter &p) {
        page(p, QRectF(3.5, 1.5, 11, 15));
        lines(p, QRectF(5.5, 7, 7, 8), 4);
    });
    return list;
}

QList<QIcon> StatePictures()
{
    QList<QIcon> list;
    // `false` is painted first and `true` second, so index 0 is the empty box and index 1 is the
    // ticked box. Each lambda captures its own value of `ticked`.
    for (bool ticked : {false, true}) {
        list << draw(18, [ticked](QPainter &p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kPaper);
            p.drawRect(QRectF(3.5, 3.5, 11, 11));
            if (ticked) {
                p.setPen(QPen(kGreen, 2));
                p.drawLine(QPointF(5.5, 9), QPointF(8, 12));
                p.drawLine(QPointF(8, 12), QPointF(13, 5.5));
            }
        });
    }
    return list;
}
