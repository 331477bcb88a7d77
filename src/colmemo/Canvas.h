#pragma once
// TCanvas: the colour memo's drawing surface. It draws through the QPainter of
// the paint cycle it is attached to and does nothing while detached.
#include "ColorTypes.h"
#include "KeyPainter.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QPalette;
class QWidget;

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// A plain colour (0x00BBGGRR) as it is, a system colour (top bit set) as the
// palette shows that role.
QColor ColorToQColor(TColor color, const QPalette& palette);

// Draws characters of a control's text as the control laid them out.
class TGlyphSource {
public:
    virtual ~TGlyphSource() = default;
    // Fills the characters' cells [index, index + length) with brush and
    // draws their glyphs in pen; false when it cannot (the canvas then draws
    // the text itself). Only the part on the line of `index` is drawn.
    virtual bool DrawLaidOut(QPainter& painter, std::int32_t index, std::int32_t length, const QColor& pen,
                             const QColor& brush, bool underline, const QRect& paintRect) = 0;
};

class TCanvas : public TPaintCanvas {
public:
    // Bound to the control whose palette resolves system colours.
    explicit TCanvas(QWidget* control);

    void Attach(QPainter* painter);
    void Detach();
    bool Attached() const { return FPainter != nullptr; }
    // The part of the control being painted; text entirely outside it is
    // neither measured nor drawn. Null: everything.
    void SetPaintRect(const QRect& rect) { FPaintRect = rect; }
    // Where TextOutAt takes the control's own glyphs from; none outside
    // painting.
    void SetGlyphSource(TGlyphSource* source) { FGlyphs = source; }

    QFont Font() const { return FFont; }
    void SetFont(const QFont& font);
    TColor FontColor() const { return FFontColor; }
    TColor BrushColor() const { return FBrushColor; }
    TFontStyles FontStyle() const { return FStyle; }
    void SetFontStyle(TFontStyles style);

    // Opaque text at client coordinates (x, y the top-left corner) on the
    // brush colour; tabs are not expanded and line breaks are not drawn.
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight() const;

    // --- TPaintCanvas: Windows-1252 text ---
    void SetFontColor(TColor color) override { FFontColor = color; }
    void SetBrushColor(TColor color) override { FBrushColor = color; }
    bool Underline() const override { return (FStyle & fsUnderline) != 0; }
    void SetUnderline(bool on) override;
    void TextOut(std::int32_t x, std::int32_t y, const char* text, std::int32_t length) override;
    void TextOutAt(std::int32_t index, std::int32_t x, std::int32_t y, const char* text,
                   std::int32_t length) override;
    std::int32_t TextWidth(const char* text, std::int32_t length) override;

private:
    // The font with the style applied, and its metrics; made again only when
    // font or style change.
    void Refresh() const;

    QWidget* FControl;
    QPainter* FPainter = nullptr;
    QRect FPaintRect;
    TGlyphSource* FGlyphs = nullptr;
    mutable bool FDirty = true;
    mutable QFont FStyled;
    mutable qreal FAscent = 0;
    mutable int FHeight = 0;
    QFont FFont;
    TColor FFontColor = clWindowText;
    TColor FBrushColor = clWindow;
    TFontStyles FStyle = 0;
};

// Attaches a canvas to a painter for one scope and detaches it on the way
// out, also when drawing fails.
class TCanvasAttachment {
public:
    TCanvasAttachment(TCanvas& canvas, QPainter& painter) : FCanvas(canvas) { canvas.Attach(&painter); }
    ~TCanvasAttachment() { FCanvas.Detach(); }
    TCanvasAttachment(const TCanvasAttachment&) = delete;
    TCanvasAttachment& operator=(const TCanvasAttachment&) = delete;

private:
    TCanvas& FCanvas;
};
