// Draws the program icon at any size for the desktop's icon theme, which
// expects one picture per size (16 to 256 pixels). The picture is the one of
// resources/zentaril.png, a 48-pixel page with a folded corner and "</>",
// described here in that picture's 48-unit grid so that it stays sharp when
// drawn larger.
// Usage: IconSizes SIZE OUTPUT.png
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

static QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal k = size / 48.0;
    // The page's one-pixel edges lie on pixel centres at every size, so that
    // they stay crisp where the grid does not divide evenly.
    const auto edge = [k](qreal x, qreal y) {
        return QPointF(std::floor(x * k) + 0.5, std::floor(y * k) + 0.5);
    };
    const auto at = [k](qreal x, qreal y) { return QPointF(x * k, y * k); };

    const QColor outline(60, 60, 60), paper(255, 255, 255), fold(215, 215, 215);
    const QColor blue(20, 60, 220), red(215, 30, 30);

    QPen pen(outline, std::max(1.0, std::round(k)));
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(paper);
    p.drawPolygon(QPolygonF({edge(8, 3), edge(28, 3), edge(40, 15), edge(40, 44), edge(8, 44)}));
    p.setBrush(fold);
    p.drawPolygon(QPolygonF({edge(28, 3), edge(40, 15), edge(28, 15)}));

    // The angle brackets: three pixels wide across, at 45 degrees; never
    // thinner than a pixel and a half, or they fade in the smallest sizes.
    QPen bracket(blue, std::max(1.5, 2.12 * k));
    bracket.setCapStyle(Qt::FlatCap);
    bracket.setJoinStyle(Qt::MiterJoin);
    p.setPen(bracket);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({at(20.5, 22.5), at(13.0, 30.0), at(20.5, 37.5)}));
    p.drawPolyline(QPolygonF({at(28.5, 22.5), at(36.0, 30.0), at(28.5, 37.5)}));

    // The bar between them, whole pixels wide.
    const qreal barWidth = std::max(1.0, std::round(2 * k));
    const qreal barLeft = std::round(24 * k - barWidth / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRect(QRectF(barLeft, std::round(24 * k), barWidth, std::round(36 * k) - std::round(24 * k)));
    p.end();
    return image;
}

int main(int argc, char** argv)
{
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 8 || size > 1024) {
        std::fprintf(stderr, "Usage: %s SIZE OUTPUT.png (SIZE 8 to 1024)\n", argv[0]);
        return 2;
    }
    if (!DrawIcon(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
