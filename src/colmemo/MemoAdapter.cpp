/*
 * Answers a painter's questions about the memo's text and where it shows, in whole-text indices
 * where every line break counts as two (CR LF), with "lines" meaning the rows as laid out. Begin
 * resets the per-redraw state and must come first; after it, block lookups start from FCurrent,
 * the block touched last, and step to neighbours. Block tops measured during the redraw are kept
 * in FGeometry, one entry per consecutive block. Text length, line count, content offset and first
 * visible block are taken once in Begin, so a change of text or scrolling after it needs a fresh
 * Begin.
 */
#include "MemoAdapter.h"

#include "Ansi.h"
#include "ColMemo.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace {

// A block counts as laid out only when its layout has at least one line; a block that has a layout
// object but no lines is treated like one without.
bool IsLaidOut(const QTextBlock& block)
{
    return block.layout() && block.layout()->lineCount() > 0;
}

} // namespace

// Keeps a reference to the memo, so the memo must outlive the adapter.
TMemoAdapter::TMemoAdapter(TColorMemo& memo) : FMemo(memo) {}

void TMemoAdapter::Begin(int linesAbove)
{
    // Everything cached from an earlier redraw is dropped here, because it may describe text or a
    // scroll position that no longer holds.
    FCurrent = TBlockRef();
    FTopsFirst = -1;
    FGeometry.clear();
    FBelowDone = false;
    FSpanLine = -1;
    FPaintRect = QRect();

    // Lay out the blocks that hold the lines above the top now: laying out
    // changes the line numbers of everything below, which must not happen
    // while a redraw counts lines.
    QTextBlock block = FMemo.firstVisibleBlock();
    FFirstVisible = block;
    FAboveLimit = block.isValid() ? block.blockNumber() : 0;
    QAbstractTextDocumentLayout* layout = FMemo.document()->documentLayout();
    // Walks back at most linesAbove blocks and stops at the first block; FAboveLimit ends as the
    // lowest block number laid out, and BlockTop measures no higher than that.
    for (int blocks = 0; blocks < linesAbove && block.isValid() && block.previous().isValid(); ++blocks) {
        block = block.previous();
        layout->blockBoundingRect(block);
        FAboveLimit = block.blockNumber();
    }
    // The count is the document's own, without LineCount's adjustment for an empty last block.
    FLineCount = FMemo.document()->lineCount();
    FTextLength = std::int32_t(FMemo.TextLength());
    // Costs a block lookup in the base control; asked once.
    FOrigin = FMemo.contentOffset();
}

// --- blocks, lines and their geometry -----------------------------------------

TMemoAdapter::TBlockRef TMemoAdapter::Make(const QTextBlock& block)
{
    TBlockRef ref;
    ref.Block = block;
    ref.Number = block.blockNumber();
    // The block's position counts each earlier line break once, and adding the block number adds
    // the second character of each. For blocks "ab" and "cde", the third block is at position 7
    // and gets Start 9, the length of "ab\r\ncde\r\n".
    ref.Start = block.position() + ref.Number;
    ref.FirstLine = block.firstLineNumber();
    ref.Lines = block.lineCount();
    return ref;
}

TMemoAdapter::TBlockRef TMemoAdapter::Next(const TBlockRef& ref)
{
    TBlockRef next;
    next.Block = ref.Block.next();
    next.Number = ref.Number + 1;
    // The block's length already includes one character for its break; the +1 adds the LF. A block
    // "abc" of length 4 at Start 0 gives the next block Start 5.
    next.Start = ref.Start + ref.Block.length() + 1;
    next.FirstLine = ref.FirstLine + ref.Lines;
    next.Lines = next.Block.lineCount();
    return next;
}

TMemoAdapter::TBlockRef TMemoAdapter::Previous(const TBlockRef& ref)
{
    TBlockRef previous;
    previous.Block = ref.Block.previous();
    previous.Number = ref.Number - 1;
    // Mirrors Next, so the previous block's own length and line count are needed before its start
    // and first line can be derived.
    previous.Start = ref.Start - previous.Block.length() - 1;
    previous.Lines = previous.Block.lineCount();
    previous.FirstLine = ref.FirstLine - previous.Lines;
    return previous;
}

// Moves FCurrent a few blocks towards an index (line < 0) or a line; true
// when it got there. A redraw asks about neighbouring blocks one after the
// other, so stepping answers nearly every question.
bool TMemoAdapter::StepTowards(std::int32_t index, int line)
{
    // With no current block, stepping starts at the first visible block, where a redraw's first
    // questions fall.
    if (!FCurrent.Block.isValid())
        FCurrent = Make(FFirstVisible.isValid() ? FFirstVisible : FMemo.document()->firstBlock());
    // At most 16 steps, so a far target does not cost a walk; the caller falls back to a lookup
    // when this returns false.
    for (int step = 0; step < 16; ++step) {
        const bool before = line >= 0 ? line < FCurrent.FirstLine : index < FCurrent.Start;
        const bool after = line >= 0 ? line >= FCurrent.FirstLine + FCurrent.Lines : index >= FCurrent.End();
        if (before && FCurrent.Block.previous().isValid())
            FCurrent = Previous(FCurrent);
        else if (after && FCurrent.Block.next().isValid())
            FCurrent = Next(FCurrent);
        else
            return !before && !after;
    }
    // Still short of the target after all the steps.
    return false;
}

bool TMemoAdapter::FindMeasured(std::int32_t index, int line)
{
    if (FGeometry.empty())
        StartGeometry();
    auto before = [&](const TBlockGeometry& g) { return line >= 0 ? line < g.Ref.FirstLine : index < g.Ref.Start; };
    // A target above the first measured block is not in the cache.
    if (before(FGeometry.front()))
        return false;
    // The last measured block that does not begin after the target.
    const auto it = std::partition_point(FGeometry.begin(), FGeometry.end(),
                                         [&](const TBlockGeometry& g) { return !before(g); });
    // The partition point is never the begin here, because the front entry has already passed the
    // check above.
    FCurrent = std::prev(it)->Ref;
    return StepTowards(index, line);
}

const TMemoAdapter::TBlockRef& TMemoAdapter::Locate(std::int32_t index, std::int32_t& offset)
{
    // Stepping first, then the measured blocks, and only then a document lookup through the cursor
    // position.
    if (!StepTowards(index, -1) && !FindMeasured(index, -1)) {
        QTextBlock block = FMemo.document()->findBlock(FMemo.CursorPosFromIndex(index));
        FCurrent = Make(block.isValid() ? block : FMemo.document()->lastBlock());
    }
    // The offset runs from 0 to the block's length: length − 1 is the block's CR and length is its
    // LF, which ReadRange reads the same way.
    offset = std::clamp<std::int32_t>(index - FCurrent.Start, 0, FCurrent.Block.length());
    return FCurrent;
}

const TMemoAdapter::TBlockRef& TMemoAdapter::BlockOfLine(int line)
{
    // The index argument is ignored whenever the line is 0 or more, so 0 is passed.
    if (!StepTowards(0, line) && !FindMeasured(0, line))
        FCurrent = Make(FMemo.document()->findBlockByLineNumber(line));
    return FCurrent;
}

int TMemoAdapter::LineInBlock(const QTextBlock& block, int posInBlock)
{
    const QTextLayout* layout = block.layout();
    int lo = 0;
    int hi = layout ? layout->lineCount() - 1 : 0;
    while (lo < hi) {
        // Rounding the midpoint up makes the search converge on the last line whose textStart is
        // at or before the position.
        const int mid = lo + (hi - lo + 1) / 2;
        if (layout->lineAt(mid).textStart() <= posInBlock)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void TMemoAdapter::StartGeometry()
{
    QTextBlock first = FFirstVisible;
    if (!first.isValid())
        first = FMemo.document()->firstBlock();
    const TBlockRef ref = Make(first);
    FTopsFirst = ref.Number;
    // The seed entry is the first visible block (or the first block), its top turned into viewport
    // coordinates by the content offset.
    FGeometry.assign(1, {ref, FMemo.blockBoundingGeometry(first).translated(FOrigin).top()});
}

qreal TMemoAdapter::BlockTop(const TBlockRef& ref)
{
    QAbstractTextDocumentLayout* layout = FMemo.document()->documentLayout();
    const qreal lineHeight = LineHeight();
    if (FGeometry.empty())
        StartGeometry();
    // The height the base control steps by, for a block it laid out.
    auto height = [&](const QTextBlock& b) {
        // A block not laid out is taken as one line high; that is only an estimate.
        return IsLaidOut(b) ? layout->blockBoundingRect(b).height() : lineHeight;
    };
    const int n = ref.Number;
    if (n >= FTopsFirst) {
        const qreal bottom = FMemo.viewport()->height();
        // Extends the measured list downward one block at a time until it reaches the asked block,
        // or until a block starts below the viewport or the last block is reached (FBelowDone).
        while (n >= FTopsFirst + int(FGeometry.size()) && !FBelowDone) {
            const TBlockGeometry& last = FGeometry.back();
            const TBlockGeometry next{Next(last.Ref), last.Top + height(last.Ref.Block)};
            FGeometry.push_back(next);
            FBelowDone = next.Top > bottom || !next.Ref.Block.next().isValid();
        }
        const int last = FTopsFirst + int(FGeometry.size()) - 1;
        // Blocks beyond the measured list are estimated at one line height each. With blocks
        // measured up to 12 and block 15 asked for after FBelowDone, that is the last top plus 3
        // line heights.
        return n <= last ? FGeometry[size_t(n - FTopsFirst)].Top : FGeometry.back().Top + (n - last) * lineHeight;
    }
    // Measures upward only down to FAboveLimit and only through laid-out blocks, since a block's
    // layout above the top must not be made during the redraw.
    while (n < FTopsFirst && FTopsFirst > FAboveLimit) {
        const TBlockGeometry& first = FGeometry.front();
        if (!IsLaidOut(first.Ref.Block.previous()))
            break;
        const TBlockRef previous = Previous(first.Ref);
        FGeometry.insert(FGeometry.begin(), {previous, first.Top - height(previous.Block)});
        --FTopsFirst;
    }
    // Blocks above the measured list are estimated as one line height each, counted up from the
    // front entry.
    return n >= FTopsFirst ? FGeometry[size_t(n - FTopsFirst)].Top : FGeometry.front().Top - (FTopsFirst - n) * lineHeight;
}

qreal TMemoAdapter::LineTop(const TBlockRef& ref, int lineInBlock)
{
    const qreal top = BlockTop(ref);
    if (!IsLaidOut(ref.Block))
        return top;
    const QTextLayout* layout = ref.Block.layout();
    // A block's lines sit at the layout's offset plus each line's own y within the block top.
    return top + layout->position().y() + layout->lineAt(lineInBlock).y();
}

QRect TMemoAdapter::LineRect(int line)
{
    if (line < 0 || line >= FLineCount)
        return {};
    const TBlockRef& ref = BlockOfLine(line);
    // The line's place in its block is clamped to the block's lines, so a line number the ref does
    // not cover still maps to a row of the block.
    const int k = std::clamp(line - ref.FirstLine, 0, std::max(0, ref.Block.layout()->lineCount() - 1));
    const qreal top = LineTop(ref, k);
    const qreal height = IsLaidOut(ref.Block) ? ref.Block.layout()->lineAt(k).height() : LineHeight();
    // The rectangle spans the viewport's width and is rounded outward to whole pixels, so it
    // covers every pixel the row touches.
    return QRect(0, qFloor(top), FMemo.viewport()->width(), qCeil(top + height) - qFloor(top));
}

QRect TMemoAdapter::FullyVisibleLinesRect()
{
    const int bottom = ClientBottom();
    const int first = FirstVisibleLine();
    const QRect firstRect = LineRect(first);
    int end = firstRect.top();
    for (int line = first;; ++line) {
        const QRect r = LineRect(line);
        // Stops at a line out of range, a later line that starts above the viewport, or a line
        // whose top plus one line height reaches the viewport's bottom. Such a line is not fully
        // visible and is left out.
        if (r.isNull() || (line > first && r.top() < 0) || r.top() + LineHeight() >= bottom)
            break;
        end = r.bottom() + 1;
    }
    // When not even the first line is fully visible, the rectangle has height 0.
    return QRect(0, firstRect.top(), FMemo.viewport()->width(), std::max(0, end - firstRect.top()));
}

int TMemoAdapter::CaretLine()
{
    // From the cursor position: no whole-text index to look up.
    const int position = FMemo.textCursor().selectionStart();
    const QTextBlock block = FMemo.document()->findBlock(position);
    if (!block.isValid())
        return LineFromChar(FMemo.SelStart());
    FCurrent = Make(block);
    return FCurrent.FirstLine + (IsLaidOut(block) ? LineInBlock(block, position - block.position()) : 0);
}

int TMemoAdapter::CharFromPos(const QPoint& point)
{
    // The cursor position the point hits, turned into a whole-text index.
    return int(FMemo.IndexFromCursorPos(FMemo.cursorForPosition(point).position()));
}

std::int32_t TMemoAdapter::TextLength()
{
    // The length Begin took, not the current one.
    return FTextLength;
}

// --- TPaintControl -----------------------------------------------------------

bool TMemoAdapter::CanPaint()
{
    // A control that is disabled, hidden or has no parent is not painted.
    return FMemo.isEnabled() && FMemo.isVisible() && FMemo.parentWidget() != nullptr;
}

std::int32_t TMemoAdapter::FirstVisibleLine()
{
    const QTextBlock block = FFirstVisible;
    if (!block.isValid())
        return 0;
    FCurrent = Make(block);
    if (!IsLaidOut(block))
        return FCurrent.FirstLine;
    // The first line whose bottom is inside the viewport: after a page down
    // the base control leaves the row above the new top row peeking in, cut
    // off at the top, and it is coloured like the rows below it.
    const qreal top = BlockTop(FCurrent) + block.layout()->position().y();
    const QTextLayout* layout = block.layout();
    int lo = 0;
    int hi = layout->lineCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const QTextLine line = layout->lineAt(mid);
        // The first row whose bottom passes half a pixel below the viewport's top; a row that ends
        // above that counts as scrolled out.
        if (top + line.y() + line.height() >= 0.5)
            hi = mid;
        else
            lo = mid + 1;
    }
    return FCurrent.FirstLine + lo;
}

std::int32_t TMemoAdapter::LineIndex(std::int32_t line)
{
    // Rows outside the count Begin took have no start index.
    if (line < 0 || line >= FLineCount)
        return -1;
    const TBlockRef& ref = BlockOfLine(line);
    if (!ref.Block.isValid())
        return -1;
    int start = 0;
    if (IsLaidOut(ref.Block)) {
        const QTextLayout* layout = ref.Block.layout();
        // The row's textStart is an offset in the block, which adds to the block's Start because
        // no line break lies inside a block.
        start = layout->lineAt(std::clamp(line - ref.FirstLine, 0, layout->lineCount() - 1)).textStart();
    }
    return ref.Start + start;
}

std::int32_t TMemoAdapter::LineLength(std::int32_t index)
{
    std::int32_t offset = 0;
    const TBlockRef& ref = Locate(std::clamp(index, 0, TextLength()), offset);
    // CR and LF offsets are clamped to the block's last text offset, so a line break belongs to
    // the last row of its block.
    const int pos = std::min(offset, ref.Block.length() - 1);
    if (!IsLaidOut(ref.Block))
        return ref.Block.length() - 1;
    return ref.Block.layout()->lineAt(LineInBlock(ref.Block, pos)).textLength();
}

std::int32_t TMemoAdapter::LineFromChar(std::int32_t index)
{
    std::int32_t offset = 0;
    const TBlockRef& ref = Locate(std::clamp(index, 0, TextLength()), offset);
    const int pos = std::min(offset, ref.Block.length() - 1);
    return ref.FirstLine + (IsLaidOut(ref.Block) ? LineInBlock(ref.Block, pos) : 0);
}

std::int32_t TMemoAdapter::LineCount()
{
    QTextDocument* doc = FMemo.document();
    // An empty last block (length 1) is not counted as a line.
    return doc->lineCount() - (doc->lastBlock().length() == 1 ? 1 : 0);
}

TPaintPoint TMemoAdapter::PosFromChar(std::int32_t index)
{
    // Returns an empty point for an index outside the text, the end of the text included.
    if (index < 0 || index >= TextLength())
        return {};
    std::int32_t offset = 0;
    const TBlockRef ref = Locate(index, offset);
    const int pos = std::min(offset, ref.Block.length() - 1);
    const QPointF origin = FOrigin;
    if (!IsLaidOut(ref.Block)) {
        const qreal left = origin.x() + FMemo.document()->documentMargin();
        // The start of a block that is not laid out needs no layout: it sits at the document
        // margin on the block's top.
        if (pos == 0)
            return {qRound(left), qRound(BlockTop(ref))};
        // Only a block the redraw draws in is ever asked about past its start,
        // and those are laid out; should one not be, measure it.
        FMemo.document()->documentLayout()->blockBoundingRect(ref.Block);
        if (!IsLaidOut(ref.Block))
            return {qRound(left), qRound(BlockTop(ref))};
    }
    const QTextLayout* layout = ref.Block.layout();
    const int k = LineInBlock(ref.Block, pos);
    // x is the content offset plus the layout's own x plus the caret x of the position on its row.
    const qreal x = origin.x() + layout->position().x() + CharX(ref.Block, layout->lineAt(k), pos);
    return {qRound(x), qRound(LineTop(ref, k))};
}

std::int32_t TMemoAdapter::ClientBottom()
{
    return FMemo.viewport()->height();
}

std::int32_t TMemoAdapter::LineHeight()
{
    return QFontMetrics(FMemo.font()).height();
}

std::int32_t TMemoAdapter::SelStart()
{
    return FMemo.SelStart();
}

std::int32_t TMemoAdapter::SelLength()
{
    return FMemo.SelLength();
}

bool TMemoAdapter::WantTabs()
{
    return !FMemo.tabChangesFocus();
}

namespace {

// Reads the positions [from, to) of the memo's blocks, a CR and an LF for
// each line break, handing every unit to `put`.
template <class Locator, class Put>
void ReadRange(Locator locate, std::int32_t from, std::int32_t to, Put put)
{
    // An empty or reversed range reads nothing.
    if (to <= from)
        return;
    std::int32_t offset = 0;
    QTextBlock block = locate(from, offset);
    std::int32_t index = from;
    while (index < to && block.isValid()) {
        const int textLength = block.length() - 1;
        if (offset < textLength) {
            // Only the part asked for, read from the block's fragments (a
            // text cursor would measure its place in the layout, which for a
            // block of a megabyte costs more than the whole redraw).
            const int n = std::min(textLength - offset, to - index);
            const int first = block.position() + offset;
            // The loop visits every fragment of the block from its start, so the cost follows the
            // number of fragments and not of characters.
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int begin = std::max(first, fragment.position());
                const int end = std::min(first + n, fragment.position() + fragment.length());
                if (end <= begin)
                    continue;
                const QString text = fragment.text();
                const QChar* c = text.constData() + (begin - fragment.position());
                for (int k = begin; k < end; ++k)
                    put((c++)->unicode());
            }
            index += n;
            offset += n;
        } else if (offset == textLength) {
            put(u'\r');
            ++index;
            ++offset;
        } else {
            put(u'\n');
            ++index;
            block = block.next();
            offset = 0;
        }
    }
}

} // namespace

void TMemoAdapter::GetTextRange(std::int32_t from, std::int32_t to, char* dest)
{
    // Each UTF-16 unit is narrowed to one byte by Ansi::FromUnicode, so dest must have room for to
    // − from bytes.
    ReadRange([this](std::int32_t at, std::int32_t& offset) { return Locate(at, offset).Block; }, from, to,
              [&dest](char16_t c) { *dest++ = static_cast<char>(Ansi::FromUnicode(c)); });
}

QString TMemoAdapter::TextRange(std::int32_t from, std::int32_t to)
{
    QString text;
    // One unit for each index, so reserving the range's length covers the whole result.
    text.reserve(std::max(0, to - from));
    ReadRange([this](std::int32_t at, std::int32_t& offset) { return Locate(at, offset).Block; }, from, to,
              [&text](char16_t c) { text += QChar(c); });
    return text;
}

void TMemoAdapter::ShowCaret()
{
    // The base control draws the caret under the keys; it goes on top again,
    // in the phase of its blinking that the base control drew.
    if (!FCanvas || FMemo.overwriteMode())
        return;
    const QAbstractTextDocumentLayout::PaintContext context = FMemo.getPaintContext();
    const bool editable = !FMemo.isReadOnly() || (FMemo.textInteractionFlags() & Qt::TextSelectableByKeyboard);
    // A negative cursor position in the paint context means no caret is to be drawn in this phase.
    if (!editable || context.cursorPosition < 0)
        return;
    const QTextBlock block = FMemo.document()->findBlock(context.cursorPosition);
    if (!block.isValid() || !IsLaidOut(block))
        return;
    const TBlockRef ref = Make(block);
    const QTextLayout* layout = block.layout();
    const int pos = context.cursorPosition - block.position();
    const int k = LineInBlock(block, pos);
    const QTextLine line = layout->lineAt(k);
    // The caret is cursorWidth wide and as tall as the row's ascent plus descent, drawn at the
    // place ShowCaret computes for the text.
    const QRectF caret(FOrigin.x() + layout->position().x() + CharX(block, line, pos), LineTop(ref, k),
                       FMemo.cursorWidth(), line.ascent() + line.descent());
    const QColor color = context.palette.text().color();
    FCanvas->Draw([caret, color](QPainter& p) { p.fillRect(caret, color); });
}

void TMemoAdapter::VisibleColumns(std::int32_t line, std::int32_t& from, std::int32_t& to)
{
    // A repeat question about the same row is answered from the last result.
    if (line == FSpanLine) {
        from = FSpanFrom;
        to = FSpanTo;
        return;
    }
    const std::int32_t start = LineIndex(line);
    const std::int32_t next = LineIndex(line + 1);
    from = std::max(start, 0);
    // The last row has no next row; its end is then KeyPosNone.
    to = next >= 0 ? next : KeyPosNone;
    std::int32_t offset = 0;
    const TBlockRef ref = Locate(from, offset);
    const QTextBlock block = ref.Block;
    if (start >= 0 && !FPaintRect.isNull()) {
        const QRect band = LineRect(line);
        // A row that lies outside the paint rectangle vertically gets an empty range.
        if (band.bottom() < FPaintRect.top() || band.top() > FPaintRect.bottom())
            to = from;
    }
    if (start >= 0 && to > from && IsLaidOut(block)) {
        const QTextLayout* layout = block.layout();
        const QTextLine textLine = layout->lineAt(LineInBlock(block, offset));
        // A row too wide for the text engine's fixed point has no usable x positions.
        if (!Measurable(textLine)) {
            // Nothing of the line is coloured: its positions cannot be told.
            to = from;
            FSpanLine = line;
            FSpanFrom = from;
            FSpanTo = to;
            return;
        }
        // The viewport's edges in the layout's coordinates.
        const qreal left = -(FOrigin.x() + layout->position().x());
        const qreal right = left + FMemo.viewport()->width();
        const int lineEnd = textLine.textStart() + textLine.textLength();
        const std::int32_t blockIndex = ref.Start;
        // The last position at or left of x, found by halving.
        auto positionAt = [&](qreal x) {
            int lo = textLine.textStart();
            int hi = lineEnd;
            while (lo < hi) {
                const int mid = lo + (hi - lo + 1) / 2;
                if (CharX(block, textLine, mid) <= x)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            return lo;
        };
        if (textLine.x() < left)
            from = std::max(start, blockIndex + positionAt(left) - 1);
        if (textLine.x() + textLine.naturalTextWidth() > right) {
            // Two characters beyond the right edge are kept for the same reason; the end is cut
            // only when it lies inside the row.
            const int end = positionAt(right) + 2;
            if (end < lineEnd)
                to = blockIndex + end;
        }
    }
    FSpanLine = line;
    FSpanFrom = from;
    FSpanTo = to;
}

std::int32_t TMemoAdapter::TextLineStart(std::int32_t line, std::int32_t linesAbove)
{
    if (FLineCount <= 0)
        return 0;
    TBlockRef ref = BlockOfLine(std::clamp(line, 0, FLineCount - 1));
    if (!ref.Block.isValid())
        return -1;
    // Neighbours by stepping, far ones by a lookup.
    if (linesAbove > 16 || linesAbove < -16) {
        const std::int64_t number = std::int64_t(ref.Number) - linesAbove;
        if (number >= FMemo.document()->blockCount())
            return -1;
        return Make(FMemo.document()->findBlockByNumber(int(std::max<std::int64_t>(number, 0)))).Start;
    }
    // Stepping up stops at the first block, while stepping down past the last block returns −1.
    for (; linesAbove > 0 && ref.Block.previous().isValid(); --linesAbove)
        ref = Previous(ref);
    for (; linesAbove < 0; ++linesAbove) {
        if (!ref.Block.next().isValid())
            return -1;
        ref = Next(ref);
    }
    return ref.Start;
}

bool TMemoAdapter::LaidOut(std::int32_t index, std::int32_t length, const QRect& paintRect, TLaidOutText& out)
{
    // Returns false for an index outside the text, an empty length, or a block with no layout.
    // Returns true with `out` untouched for a line break, an empty range, or a row outside the
    // paint rectangle.
    if (index < 0 || index >= FTextLength || length <= 0)
        return false;
    std::int32_t offset = 0;
    const TBlockRef ref = Locate(index, offset);
    if (offset >= ref.Block.length() - 1)
        return true; // a line break: no glyph, no cell
    if (!IsLaidOut(ref.Block))
        return false;
    const QTextLayout* layout = ref.Block.layout();
    const int k = LineInBlock(ref.Block, offset);
    const QTextLine line = layout->lineAt(k);
    // The range is cut at the end of the row that holds its first character, so one call covers
    // one row at most.
    const int end = int(std::min<std::int64_t>(std::int64_t(offset) + length, line.textStart() + line.textLength()));
    if (end <= offset)
        return true;
    const qreal top = LineTop(ref, k);
    if (!paintRect.isNull() && (top >= paintRect.bottom() + 1 || top + line.height() <= paintRect.top()))
        return true;
    // Where the base control draws this block's layout.
    out.Origin = QPointF(FOrigin.x(), BlockTop(ref)) + layout->position();
    const qreal x0 = out.Origin.x() + CharX(ref.Block, line, offset);
    const qreal x1 = out.Origin.x() + CharX(ref.Block, line, end);
    // Only the pixels wholly inside the characters' cells: a pixel shared
    // with a neighbour keeps the neighbour's antialiased edge.
    const int left = qCeil(std::min(x0, x1));
    const int right = qFloor(std::max(x0, x1));
    out.Cells = QRectF(left, top, std::max(0, right - left), line.height());
    out.Runs = layout->glyphRuns(offset, end - offset);
    return true;
}

// The text engine keeps x positions in 32-bit fixed point with six bits of
// fraction: a line much wider than about 33 million pixels (a line of a few
// megabytes without word wrap) has positions that wrap round, and finding
// the visible part by them would walk the whole line for every key drawn.
bool TMemoAdapter::Measurable(const QTextLine& line) const
{
    // INT_MAX / 64 is the largest x the fixed point holds, about 33.5 million pixels.
    constexpr qreal kFixedPointRange = qreal(INT_MAX) / 64;
    const qreal estimate = qreal(line.textLength()) * QFontMetricsF(FMemo.font()).averageCharWidth();
    // Half the range is the limit: at an average width of 8 pixels, a row of 2,097,152 characters
    // reaches 16,777,216 and fails. A negative natural width also fails.
    return line.naturalTextWidth() >= 0 && estimate < kFixedPointRange / 2;
}

qreal TMemoAdapter::CharX(const QTextBlock&, const QTextLine& line, int pos)
{
    // The block is not used; only the row's caret x for the position counts.
    return line.cursorToX(pos);
}

void TMemoAdapter::LayOutVisible(std::vector<int>* longBlocks)
{
    QAbstractTextDocumentLayout* layout = FMemo.document()->documentLayout();
    QTextBlock block = FMemo.firstVisibleBlock();
    if (!block.isValid())
        return;
    const qreal bottom = FMemo.viewport()->height();
    // The block's top in viewport coordinates, read fresh and not from the cache Begin set up.
    qreal top = FMemo.blockBoundingGeometry(block).translated(FMemo.contentOffset()).top();
    while (block.isValid() && top <= bottom) {
        // Asking for each block's rectangle lays it out, from the first visible block down to the
        // first block that starts below the viewport.
        top += layout->blockBoundingRect(block).height();
        // The blocks longer than kLongBlock are listed by number when the caller passes a vector
        // for them.
        if (longBlocks && block.length() > kLongBlock)
            longBlocks->push_back(block.blockNumber());
        block = block.next();
    }
}
