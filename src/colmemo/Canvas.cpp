/*
 * Provides a canvas that text-drawing code calls while it knows nothing of Qt painting. Each draw
 * call becomes a closure, which runs at once on an attached painter or is kept while recording and
 * replayed later on a painter. Font, style and colours are canvas state read when a call is made,
 * so later changes don't touch operations already kept. TextOutAt prefers glyphs laid out by the
 * control; the byte-based calls decode their text first.
 */
#include "Canvas.h"

#include "AnsiText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QWidget>

QColor ColorToQColor(TColor color, const QPalette& palette)
{
    // With the high bit clear, the low three bytes are red, green and blue: 0x00FF8000 gives red
    // 0x00, green 0x80, blue 0xFF.
    if ((color & 0x80000000u) == 0)
        return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    // With the high bit set, the low byte picks a palette role, so the colour follows the
    // control's palette.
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
    // Any other index falls back to the window colour instead of failing.
    default: return palette.color(QPalette::Window);
    }
}

TCanvas::TCanvas(QWidget* control) : FControl(control) {}

void TCanvas::Attach(QPainter* painter)
{
    FPainter = painter;
}

void TCanvas::Detach()
{
    FPainter = nullptr;
}

// Starts a fresh recording, dropping any operations kept from before and the previous paint
// rectangle.
void TCanvas::BeginRecording()
{
    FRecorded.clear();
    FRecording = true;
    FPaintRect = QRect();
}

void TCanvas::Replay(QPainter& painter)
{
    // Recording stops first, and the list is swapped out, so an operation that draws during replay
    // cannot grow the list being walked.
    FRecording = false;
    std::vector<std::function<void(QPainter&)>> recorded;
    recorded.swap(FRecorded);
    for (const auto& operation : recorded)
        operation(painter);
}

// With neither a painter nor a recording, the operation is dropped.
void TCanvas::Draw(std::function<void(QPainter&)> operation)
{
    if (FPainter)
        operation(*FPainter);
    else if (FRecording)
        FRecorded.push_back(std::move(operation));
}

void TCanvas::SetClipRegion(const QRegion& region)
{
    Draw([region](QPainter& p) { p.setClipRegion(region); });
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

// Recomputes the styled font and its ascent and height only after a font or style change.
void TCanvas::Refresh() const
{
    if (!FDirty)
        return;
    FStyled = FFont;
    // Style flags only add to the font's own attributes, so a bold font stays bold even without
    // fsBold.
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
    if (!Drawing() || text.isEmpty())
        return;
    Refresh();
    // A null paint rectangle culls nothing. Otherwise a row is skipped when it lies fully below or
    // above, or starts right of it: with a rectangle from y 0 to 99, text at y=100 is skipped, and
    // so is text at y=-20 with FHeight 16, since -4 <= 0.
    if (!FPaintRect.isNull() && (y >= FPaintRect.bottom() + 1 || y + FHeight <= FPaintRect.top()
                                 || x >= FPaintRect.right() + 1))
        return;
    const QPalette& palette = FControl->palette();
    const QRectF cells(x, y, QFontMetricsF(FStyled).horizontalAdvance(text), FHeight);
    const QColor brush = ColorToQColor(FBrushColor, palette);
    const QColor pen = ColorToQColor(FFontColor, palette);
    // The baseline where the text layout puts it: the top plus the ascent.
    const QPointF baseline(x, y + FAscent);
    // Everything is captured by value, because a recorded operation runs after this call and after
    // later font or colour changes.
    Draw([cells, brush, pen, baseline, text, font = FStyled](QPainter& p) {
        p.fillRect(cells, brush);
        p.setFont(font);
        p.setPen(pen);
        p.drawText(baseline, text);
    });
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
    if (!Drawing())
        return;
    // The control's own glyphs, where it laid them out, as long as the
    // canvas still has the control's font.
    TLaidOutText laidOut;
    // Only an unchanged control font and no style beyond underline keep the control's glyphs
    // valid; underline is applied to each run instead.
    if (FGlyphs && FFont == FControl->font() && (FStyle & ~fsUnderline) == 0
        && FGlyphs->LaidOut(index, length, FPaintRect, laidOut)) {
        // A range the control laid out without runs or cells draws nothing, and the fallbacks
        // don't run.
        if (laidOut.Runs.isEmpty() && laidOut.Cells.isEmpty())
            return;
        const QPalette& palette = FControl->palette();
        const QColor brush = ColorToQColor(FBrushColor, palette);
        const QColor pen = ColorToQColor(FFontColor, palette);
        const bool underline = Underline();
        Draw([laidOut, brush, pen, underline](QPainter& p) {
            p.fillRect(laidOut.Cells, brush);
            p.setPen(pen);
            for (QGlyphRun run : laidOut.Runs) {
                run.setUnderline(underline);
                p.drawGlyphRun(laidOut.Origin, run);
            }
        });
        return;
    }
    // The glyph source's characters are drawn instead of the passed bytes.
    if (FGlyphs) {
        // Drawn in a font of its own, but with the document's characters.
        QString characters = FGlyphs->Characters(index, length);
        characters.remove(QLatin1Char('\r'));
        characters.remove(QLatin1Char('\n'));
        TextOut(int(x), int(y), characters);
        return;
    }
    TextOut(x, y, text, length);
}

// Measures the same decoded text, line breaks removed, that TextOut would draw.
std::int32_t TCanvas::TextWidth(const char* text, std::int32_t length)
{
    return TextWidth(Drawable(text, length));
}
