#include "Canvas.h"

#include "AnsiText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QWidget>

QColor ColorToQColor(TColor color, const QPalette& palette)
{
    if ((color & 0x80000000u) == 0)
        return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    switch (color & 0xFF) {
    case 5: return palette.color(QPalette::Base);             // clWindow
    case 8: return palette.color(QPalette::Text);             // clWindowText
    case 13: return palette.color(QPalette::Highlight);       // clHighlight
    case 14: return palette.color(QPalette::HighlightedText); // clHighlightText
    case 15: return palette.color(QPalette::Button);          // clBtnFace
    case 16: return palette.color(QPalette::Mid);             // clBtnShadow
    case 17: return palette.color(QPalette::Disabled, QPalette::Text); // clGrayText
    case 18: return palette.color(QPalette::ButtonText);      // clBtnText
    case 20: return palette.color(QPalette::Light);           // clBtnHighlight
    case 21: return palette.color(QPalette::Shadow);          // cl3DDkShadow
    case 22: return palette.color(QPalette::Midlight);        // cl3DLight
    case 23: return palette.color(QPalette::ToolTipText);     // clInfoText
    case 24: return palette.color(QPalette::ToolTipBase);     // clInfoBk
    case 7:                                                   // clMenuText
    case 9: return palette.color(QPalette::WindowText);       // clCaptionText
    default: return palette.color(QPalette::Window);
    }
}

TCanvas::TCanvas(QWidget* control) : FControl(control) {}

void TCanvas::Attach(QPainter* painter)
{
    FPainter = painter;
    FPaintRect = QRect();
}

void TCanvas::Detach()
{
    FPainter = nullptr;
    FPaintRect = QRect();
    FGlyphs = nullptr;
}

void TCanvas::SetFont(const QFont& font)
{
    FFont = font;
    FDirty = true;
}

void TCanvas::SetFontStyle(TFontStyles style)
{
    FStyle = style;
    FDirty = true;
}

void TCanvas::SetUnderline(bool on)
{
    SetFontStyle(on ? (FStyle | fsUnderline) : (FStyle & ~fsUnderline));
}

void TCanvas::Refresh() const
{
    if (!FDirty)
        return;
    FStyled = FFont;
    FStyled.setBold((FStyle & fsBold) != 0 || FFont.bold());
    FStyled.setItalic((FStyle & fsItalic) != 0 || FFont.italic());
    FStyled.setUnderline((FStyle & fsUnderline) != 0 || FFont.underline());
    FStyled.setStrikeOut((FStyle & fsStrikeOut) != 0 || FFont.strikeOut());
    FAscent = QFontMetricsF(FStyled).ascent();
    FHeight = QFontMetrics(FStyled).height();
    FDirty = false;
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (!FPainter || text.isEmpty())
        return;
    Refresh();
    if (!FPaintRect.isNull() && (y >= FPaintRect.bottom() + 1 || y + FHeight <= FPaintRect.top()
                                 || x >= FPaintRect.right() + 1))
        return;
    const QPalette& palette = FControl->palette();
    const qreal width = QFontMetricsF(FStyled).horizontalAdvance(text);
    FPainter->fillRect(QRectF(x, y, width, FHeight), ColorToQColor(FBrushColor, palette));
    if (FPainter->font() != FStyled)
        FPainter->setFont(FStyled);
    FPainter->setPen(ColorToQColor(FFontColor, palette));
    // The baseline where the text layout puts it: the top plus the ascent.
    FPainter->drawText(QPointF(x, y + FAscent), text);
}

int TCanvas::TextWidth(const QString& text) const
{
    Refresh();
    return QFontMetrics(FStyled).horizontalAdvance(text);
}

int TCanvas::TextHeight() const
{
    Refresh();
    return FHeight;
}

namespace {

// Line breaks are no characters of the text layout: they take no room there,
// and none here.
QString Drawable(const char* text, std::int32_t length)
{
    QString s = Ansi::Decode(text, length);
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

} // namespace

void TCanvas::TextOut(std::int32_t x, std::int32_t y, const char* text, std::int32_t length)
{
    TextOut(int(x), int(y), Drawable(text, length));
}

void TCanvas::TextOutAt(std::int32_t index, std::int32_t x, std::int32_t y, const char* text, std::int32_t length)
{
    if (!FPainter)
        return;
    if (FGlyphs && FFont == FControl->font() && (FStyle & ~fsUnderline) == 0) {
        const QPalette& palette = FControl->palette();
        if (FGlyphs->DrawLaidOut(*FPainter, index, length, ColorToQColor(FFontColor, palette),
                                 ColorToQColor(FBrushColor, palette), Underline(), FPaintRect))
            return;
    }
    TextOut(x, y, text, length);
}

std::int32_t TCanvas::TextWidth(const char* text, std::int32_t length)
{
    return TextWidth(Drawable(text, length));
}
