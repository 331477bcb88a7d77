#pragma once
// Answers the painter's questions for a TColorMemo on QPlainTextEdit.
//
// Positions are whole-text indices in which every line break counts as CR LF
// (index = cursor position + block number). Lines are display lines: with word
// wrap, a block laid out in n lines counts n; QPlainTextDocumentLayout keeps
// these counts per block, so line <-> block lookups are O(log n). A block the
// layout never laid out counts as one line, and it is never laid out here
// just to be measured: every answer costs O(log n) or the visible range.
#include "Canvas.h"
#include "KeyPainter.h"

#include <QPointF>
#include <QRect>
#include <QTextBlock>
#include <vector>

class QPainter;
class QTextLine;
// The adapter is the memo's own part: the memo owns one and asks it, and it
// reads the memo's text and geometry (MemoAdapter.cpp includes ColMemo.h).
class TColorMemo;

class TMemoAdapter : public TPaintControl, public TGlyphSource {
public:
    explicit TMemoAdapter(TColorMemo& memo);

    // Starts a redraw or a geometry question: forgets what the last one
    // measured. linesAbove: text lines (blocks) above the first visible one
    // whose positions may be asked; they are laid out now, before anyone
    // counts lines.
    void Begin(int linesAbove = 0);
    // Lays out the blocks the base control's next paint will draw, as that
    // paint would: the redraw then measures what the paint draws. Collects
    // the numbers of the long ones among them.
    void LayOutVisible(std::vector<int>* longBlocks = nullptr);
    // Blocks longer than this keep their layout between paints while they
    // are visible (see TColorMemo::KeepLongLayouts).
    static constexpr int kLongBlock = 4096;
    // The canvas that ShowCaret draws the caret on; none outside painting.
    void SetCanvas(TCanvas* canvas) { FCanvas = canvas; }
    // The part of the viewport being painted: lines outside it have no
    // visible columns. Null: the whole viewport.
    void SetPaintRect(const QRect& rect)
    {
        FPaintRect = rect;
        FSpanLine = -1;
    }

    // Viewport band of a display line (full width); empty when the line does
    // not exist.
    QRect LineRect(int line);
    // Viewport band from the first visible line to the last fully visible
    // one; it begins above the viewport when the first line is cut off there.
    QRect FullyVisibleLinesRect();
    // The display line that holds the caret.
    int CaretLine();
    // Index of the character nearest a viewport point.
    int CharFromPos(const QPoint& point);
    std::int32_t TextLength();

    // --- TPaintControl ---
    bool CanPaint() override;
    std::int32_t FirstVisibleLine() override;
    std::int32_t LineIndex(std::int32_t line) override;
    std::int32_t LineLength(std::int32_t index) override;
    std::int32_t LineFromChar(std::int32_t index) override;
    std::int32_t LineCount() override;
    TPaintPoint PosFromChar(std::int32_t index) override;
    std::int32_t ClientBottom() override;
    std::int32_t LineHeight() override;
    std::int32_t SelStart() override;
    std::int32_t SelLength() override;
    bool WantTabs() override;
    TColor Color() override { return clWindow; }
    TColor FontColor() override { return clWindowText; }
    void GetTextRange(std::int32_t from, std::int32_t to, char* dest) override;
    // The same range as the characters themselves (GetTextRange gives "?" for
    // those the code page lacks), one for each position.
    QString TextRange(std::int32_t from, std::int32_t to);
    void HideCaret() override {}
    void ShowCaret() override;
    void VisibleColumns(std::int32_t line, std::int32_t& from, std::int32_t& to) override;
    std::int32_t TextLineStart(std::int32_t line, std::int32_t linesAbove) override;

    // --- TGlyphSource: the glyphs the base control laid out ---
    bool LaidOut(std::int32_t index, std::int32_t length, const QRect& paintRect, TLaidOutText& out) override;
    QString Characters(std::int32_t index, std::int32_t length) override { return TextRange(index, index + length); }

private:
    // A block and what the redraw asks of it again and again. Neighbours are
    // reached by stepping (O(1) each), far blocks by a tree lookup.
    struct TBlockRef {
        QTextBlock Block;
        int Number = 0;
        std::int32_t Start = 0; // whole-text index of its first character
        int FirstLine = 0;
        int Lines = 0;          // display lines as the layout counts them
        // Past its LF (the last block: past the end of the text).
        std::int32_t End() const { return Start + Block.length() + 1; }
    };
    static TBlockRef Make(const QTextBlock& block);
    static TBlockRef Next(const TBlockRef& ref);
    static TBlockRef Previous(const TBlockRef& ref);
    // The block holding a whole-text index, the index's offset in it (text
    // length for its CR, text length + 1 for its LF).
    const TBlockRef& Locate(std::int32_t index, std::int32_t& offset);
    // The block holding a display line.
    const TBlockRef& BlockOfLine(int line);
    bool StepTowards(std::int32_t index, int line);
    // Finds the block in the measured ones; false when it is not among them.
    bool FindMeasured(std::int32_t index, int line);
    void StartGeometry();
    static int LineInBlock(const QTextBlock& block, int posInBlock);
    // x of a position in a line, in the layout's coordinates, as the base
    // control placed it.
    static qreal CharX(const QTextBlock& block, const QTextLine& line, int pos);
    // Whether the text engine's x positions in the line can be trusted.
    bool Measurable(const QTextLine& line) const;
    // Viewport y of a block's top. Exact from the first visible block down
    // to just past the bottom and up through the blocks laid out by Begin;
    // beyond, an estimate of one line per block, which keeps the order.
    qreal BlockTop(const TBlockRef& ref);
    qreal LineTop(const TBlockRef& ref, int lineInBlock);

    TColorMemo& FMemo;
    TCanvas* FCanvas = nullptr;
    QRect FPaintRect;
    TBlockRef FCurrent;        // the block of the last question
    QPointF FOrigin;           // the base control's content offset
    QTextBlock FFirstVisible;
    int FLineCount = 0;
    std::int32_t FTextLength = 0;
    // The consecutive blocks measured so far, from the first visible one
    // down and up, with their tops; FGeometry[k] is block FTopsFirst + k.
    struct TBlockGeometry {
        TBlockRef Ref;
        qreal Top;
    };
    int FTopsFirst = -1;
    std::vector<TBlockGeometry> FGeometry;
    int FAboveLimit = 0;       // lowest block number measured exactly
    bool FBelowDone = false;   // the tops reach past the bottom
    std::int32_t FSpanLine = -1;
    std::int32_t FSpanFrom = 0;
    std::int32_t FSpanTo = 0;
};
