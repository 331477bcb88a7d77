#pragma once
// A colour memo in a window, offscreen, and what the screen shows of it.
#include "ColMemo.h"
#include "Unit2.h"

#include <QtTest>

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

// Writes down every redraw request; the memo's own hooks call it.
class TSpyMemo : public TColorMemo {
public:
    using TColorMemo::TColorMemo;
    QList<bool> Requests;
    void RedrawKeys(bool CaretLineOnly) override
    {
        Requests << CaretLineOnly;
        TColorMemo::RedrawKeys(CaretLineOnly);
    }
};

enum class TInk { Blue, Red, Black, Other };

inline const char* InkName(TInk ink)
{
    switch (ink) {
    case TInk::Blue: return "blue";
    case TInk::Red: return "red";
    case TInk::Black: return "black";
    default: return "other";
    }
}

// A glyph's colour: the pixel of its cell farthest from the background,
// leaving out the outer columns, where a caret may stand.
inline QColor InkColorIn(const QImage& image, const QRect& cell, const QColor& background)
{
    QColor ink = background;
    int best = -1;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left() + 1; x < cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                          + qAbs(c.blue() - background.blue());
            if (d > best) {
                best = d;
                ink = c;
            }
        }
    }
    return ink;
}

inline TInk InkOf(const QColor& c)
{
    if (c.blue() > 160 && c.red() < 90 && c.green() < 90)
        return TInk::Blue;
    if (c.red() > 160 && c.green() < 90 && c.blue() < 90)
        return TInk::Red;
    if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
        return TInk::Black;
    return TInk::Other;
}

namespace QTest {
template <>
inline char* toString(const TInk& ink)
{
    return qstrdup(InkName(ink));
}
} // namespace QTest

class TMemoWindow {
public:
    QWidget Parent;
    TSpyMemo* Memo;

    explicit TMemoWindow(int width = 420, int height = 200) : Memo(new TSpyMemo(&Parent))
    {
        Parent.resize(width, height);
        Memo->setGeometry(0, 0, width, height);
        Memo->setFont(QFont("Courier New", 10));
    }

    // The document window's rules.
    void HtmlRules(bool enabled = true)
    {
        HtmlRegelnAnlegen(Memo);
        for (int i = 0; i < 3; ++i)
            Memo->ColorRules()->Items(i)->Enabled = enabled;
    }

    bool Show()
    {
        Parent.show();
        Parent.activateWindow();
        Memo->setFocus();
        if (!QTest::qWaitForWindowExposed(&Parent))
            return false;
        Settle();
        Memo->Requests.clear();
        return true;
    }

    // Lets every scheduled repaint and queued hook run.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // What the window shows now, painted piece by piece as it was.
    QImage Screen() const
    {
        return QGuiApplication::primaryScreen()->grabWindow(Parent.winId()).toImage();
    }

    // Window rectangle of the character at a whole-text index.
    QRect Cell(int index) const
    {
        const int position = Memo->CursorPosFromIndex(index);
        const QRect caret = Memo->PositionRect(position);
        const int line = Memo->LineOf(position);
        const QString text = Memo->LineText(line);
        const qsizetype column = position - Memo->LineStart(line);
        const QChar ch = column < text.size() ? text[column] : QChar(QChar::ParagraphSeparator);
        const int width = QFontMetrics(Memo->font()).horizontalAdvance(ch);
        const QRect cell(caret.x(), caret.y(), width, caret.height());
        return cell.intersected(Memo->viewport()->rect()).translated(Memo->viewport()->mapTo(&Parent, QPoint()));
    }

    // Viewport point over the left part of a character.
    QPoint PointAt(int index) const
    {
        const QRect cell = Cell(index).translated(-Memo->viewport()->mapTo(&Parent, QPoint()));
        return QPoint(cell.left() + 2, cell.center().y());
    }

    // How many rows a line takes on screen.
    int Rows(int line) const
    {
        const qsizetype start = Memo->LineStart(line);
        return Memo->RowOf(start + Memo->LineText(line).size()) - Memo->RowOf(start) + 1;
    }

    // A mouse move without buttons over the viewport.
    void MoveMouse(const QPoint& point)
    {
        QWidget* vp = Memo->viewport();
        QMouseEvent move(QEvent::MouseMove, point, vp->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }

    QColor InkColor(const QImage& image, int index) const
    {
        return InkColorIn(image, Cell(index), Memo->palette().color(QPalette::Base));
    }

    TInk Ink(const QImage& image, int index) const { return InkOf(InkColor(image, index)); }

    // Share of the cell's pixels in a colour.
    double Share(const QImage& image, int index, const QColor& color) const
    {
        const QRect cell = Cell(index);
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += image.pixelColor(x, y) == color;
        return double(n) / double(cell.width() * cell.height());
    }
};
