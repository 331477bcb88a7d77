#pragma once
// TCanvas: the colour memo's drawing surface. Attached to the QPainter of a
// paint cycle it draws at once; while recording it keeps what is drawn and
// draws it later, onto the painter Replay is given; otherwise it draws
// nothing.
#include "ColorTypes.h"
#include "KeyPainter.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QPalette;
class QWidget;

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// A plain colour (0x00BBGGRR) as it is, a system colour (top bit set) as the
// palette shows that role.
QColor ColorToQColor(TColor color, const QPalette& palette);

// Characters of a control's text as the control laid them out: the cells
// they fill and their glyphs, placed in the control's coordinates.
struct TLaidOutText {
    QRectF Cells;
    QPointF Origin;
    QList<QGlyphRun> Runs;
};

class TGlyphSource {
public:
    virtual ~TGlyphSource() = default;
    // The characters [index, index + length) as laid out, only the part on
    // the line of `index`; empty when nothing of them can show in
    // paintRect. False when the source does not know them (the canvas then
    // draws the text itself).
    virtual bool LaidOut(std::int32_t index, std::int32_t length, const QRect& paintRect, TLaidOutText& out) = 0;
    // The characters [index, index + length) themselves, one for each
    // position (the engine's text has "?" for those the code page lacks).
    virtual QString Characters(std::int32_t index, std::int32_t length) = 0;
};

class TCanvas;

// Canvas comes with the memo's font, the font colour set to the key's colour
// and the brush colour set to the memo's background; PKey is the key's text;
// Rect spans the key on its line; KColor is the plain text colour. The
// handler runs while a paint collects the keys; what it draws on Canvas
// appears over the plain text of that paint.
using TKeyDrawEvent = std::function<void(TCanvas& Canvas, const QString& PKey,
                                         const QRect& Rect, TColor KColor)>;

class TCanvas : public TPaintCanvas {
public:
    // Bound to the control whose palette resolves system colours.
    explicit TCanvas(QWidget* control);

    void Attach(QPainter* painter);
    void Detach();
    bool Attached() const { return FPainter != nullptr; }
    // Starts keeping what is drawn (forgetting what was kept before).
    void BeginRecording();
    bool Recording() const { return FRecording; }
    // Draws what was kept onto the painter and stops recording.
    void Replay(QPainter& painter);
    // Runs a drawing operation now, or keeps it while recording.
    void Draw(std::function<void(QPainter&)> operation);
    // Clips what follows to a region of the control.
    void SetClipRegion(const QRegion& region);
    // The part of the control being painted; text entirely outside it is
    // neither measured nor drawn. Null: everything.
    void SetPaintRect(const QRect& rect) { FPaintRect = rect; }
    // Where TextOutAt takes the control's own glyphs from.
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
    bool Drawing() const { return FPainter || FRecording; }
    // The font with the style applied, and its metrics; made again only when
    // font or style change.
    void Refresh() const;

    QWidget* FControl;
    QPainter* FPainter = nullptr;
    bool FRecording = false;
    std::vector<std::function<void(QPainter&)>> FRecorded;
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
