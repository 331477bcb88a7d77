#include "Panel.h"

#include <QPainter>

namespace {

// One bevel `width` pixels wide along the inside of `rect`; returns the rect
// that is left inside it.
QRect DrawBevel(QPainter& painter, QRect rect, TPanelBevel bevel, int width, const QPalette& palette)
{
    if (bevel == bvNone)
        return rect;
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor topLeft = bevel == bvLowered ? dark : light;
    const QColor bottomRight = bevel == bvLowered ? light : dark;
    for (int i = 0; i < width && rect.width() > 1 && rect.height() > 1; ++i) {
        // The light and dark edges meet at the top-right and bottom-left
        // corners: the right edge takes the top-right pixel, the left edge
        // the bottom-left one.
        painter.fillRect(rect.left(), rect.top(), rect.width() - 1, 1, topLeft);
        painter.fillRect(rect.left(), rect.top(), 1, rect.height(), topLeft);
        painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
        painter.fillRect(rect.left() + 1, rect.bottom(), rect.width() - 1, 1, bottomRight);
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

} // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void TPanel::SetBevelOuter(TPanelBevel value)
{
    FBevelOuter = value;
    update();
}

void TPanel::SetBevelInner(TPanelBevel value)
{
    FBevelInner = value;
    update();
}

void TPanel::SetBevelWidth(int value)
{
    FBevelWidth = qMax(1, value);
    update();
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inside = DrawBevel(painter, rect(), FBevelOuter, FBevelWidth, palette());
    DrawBevel(painter, inside, FBevelInner, FBevelWidth, palette());
}
