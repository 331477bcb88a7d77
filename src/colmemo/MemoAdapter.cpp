#include "MemoAdapter.h"

#include "Ansi.h"
#include "ColMemo.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace {

bool LaidOut(const QTextBlock& block)
{
    return block.layout() && block.layout()->lineCount() > 0;
}

} // namespace

TMemoAdapter::TMemoAdapter(TColorMemo& memo) : FMemo(memo) {}

void TMemoAdapter::Begin(int linesAbove)
{
    FTopsFirst = -1;
    FTops.clear();
    FBelowDone = false;
    FLastBlock = QTextBlock();
    FSpanLine = -1;

    // Lay out the blocks that hold the lines above the top now: laying out
    // changes the line numbers of everything below, which must not happen
    // while a redraw counts lines.
    QTextBlock block = FMemo.firstVisibleBlock();
    FAboveLimit = block.isValid() ? block.blockNumber() : 0;
    int lines = 0;
    QAbstractTextDocumentLayout* layout = FMemo.document()->documentLayout();
    while (lines < linesAbove && block.isValid() && block.previous().isValid()) {
        block = block.previous();
        layout->blockBoundingRect(block);
        lines += std::max(1, block.layout()->lineCount());
        FAboveLimit = block.blockNumber();
    }
}

// --- blocks, lines and their geometry -----------------------------------------

QTextBlock TMemoAdapter::Locate(std::int32_t index, std::int32_t& offset)
{
    if (FLastBlock.isValid()) {
        const std::int32_t start = StartIndex(FLastBlock);
        if (index >= start && index <= start + FLastBlock.length()) {
            offset = index - start;
            return FLastBlock;
        }
    }
    const int cursor = FMemo.CursorPosFromIndex(index);
    FLastBlock = FMemo.document()->findBlock(cursor);
    if (!FLastBlock.isValid())
        FLastBlock = FMemo.document()->lastBlock();
    offset = std::clamp<std::int32_t>(index - StartIndex(FLastBlock), 0, FLastBlock.length());
    return FLastBlock;
}

int TMemoAdapter::LineInBlock(const QTextBlock& block, int posInBlock)
{
    const QTextLayout* layout = block.layout();
    int lo = 0;
    int hi = layout ? layout->lineCount() - 1 : 0;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (layout->lineAt(mid).textStart() <= posInBlock)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

qreal TMemoAdapter::BlockTop(const QTextBlock& block)
{
    QTextDocument* doc = FMemo.document();
    const qreal lineHeight = LineHeight();
    if (FTopsFirst < 0) {
        const QTextBlock first = FMemo.firstVisibleBlock();
        FTopsFirst = first.isValid() ? first.blockNumber() : 0;
        FTops.assign(1, FMemo.blockBoundingGeometry(first).translated(FMemo.contentOffset()).top());
    }
    // The height the base control steps by, for a block it laid out.
    auto height = [&](const QTextBlock& b) {
        return LaidOut(b) ? doc->documentLayout()->blockBoundingRect(b).height() : lineHeight;
    };
    const int n = block.blockNumber();
    if (n >= FTopsFirst) {
        const qreal bottom = FMemo.viewport()->height();
        while (n >= FTopsFirst + int(FTops.size()) && !FBelowDone) {
            const QTextBlock last = doc->findBlockByNumber(FTopsFirst + int(FTops.size()) - 1);
            FTops.push_back(FTops.back() + height(last));
            FBelowDone = FTops.back() > bottom || !last.next().isValid();
        }
        const int last = FTopsFirst + int(FTops.size()) - 1;
        return n <= last ? FTops[size_t(n - FTopsFirst)] : FTops.back() + (n - last) * lineHeight;
    }
    while (n < FTopsFirst && FTopsFirst > FAboveLimit) {
        const QTextBlock previous = doc->findBlockByNumber(FTopsFirst - 1);
        if (!LaidOut(previous))
            break;
        FTops.insert(FTops.begin(), FTops.front() - height(previous));
        --FTopsFirst;
    }
    return n >= FTopsFirst ? FTops[size_t(n - FTopsFirst)] : FTops.front() - (FTopsFirst - n) * lineHeight;
}

qreal TMemoAdapter::LineTop(const QTextBlock& block, int lineInBlock)
{
    const qreal top = BlockTop(block);
    if (!LaidOut(block))
        return top;
    const QTextLayout* layout = block.layout();
    return top + layout->position().y() + layout->lineAt(lineInBlock).y();
}

QRect TMemoAdapter::LineRect(int line)
{
    const std::int32_t index = LineIndex(line);
    if (index < 0)
        return {};
    std::int32_t offset = 0;
    const QTextBlock block = Locate(index, offset);
    const int k = LineInBlock(block, offset);
    const qreal top = LineTop(block, k);
    const qreal height = LaidOut(block) ? block.layout()->lineAt(k).height() : LineHeight();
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
        if (r.isNull() || r.top() < 0 || r.top() + LineHeight() >= bottom)
            break;
        end = r.bottom() + 1;
    }
    return QRect(0, firstRect.top(), FMemo.viewport()->width(), std::max(0, end - firstRect.top()));
}

int TMemoAdapter::CharFromPos(const QPoint& point)
{
    return int(FMemo.IndexFromCursorPos(FMemo.cursorForPosition(point).position()));
}

std::int32_t TMemoAdapter::TextLength()
{
    return std::int32_t(FMemo.TextLength());
}

// --- TPaintControl -----------------------------------------------------------

bool TMemoAdapter::CanPaint()
{
    return FMemo.isEnabled() && FMemo.isVisible() && FMemo.parentWidget() != nullptr;
}

std::int32_t TMemoAdapter::FirstVisibleLine()
{
    const QTextBlock block = FMemo.firstVisibleBlock();
    if (!block.isValid())
        return 0;
    if (!LaidOut(block))
        return block.firstLineNumber();
    // The first line whose top is inside the viewport.
    const qreal top = BlockTop(block) + block.layout()->position().y();
    const QTextLayout* layout = block.layout();
    int lo = 0;
    int hi = layout->lineCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (top + layout->lineAt(mid).y() >= -0.5)
            hi = mid;
        else
            lo = mid + 1;
    }
    return block.firstLineNumber() + lo;
}

std::int32_t TMemoAdapter::LineIndex(std::int32_t line)
{
    QTextDocument* doc = FMemo.document();
    if (line < 0 || line >= doc->lineCount())
        return -1;
    const QTextBlock block = doc->findBlockByLineNumber(line);
    if (!block.isValid())
        return -1;
    int start = 0;
    if (LaidOut(block)) {
        const QTextLayout* layout = block.layout();
        start = layout->lineAt(std::clamp(line - block.firstLineNumber(), 0, layout->lineCount() - 1)).textStart();
    }
    return StartIndex(block) + start;
}

std::int32_t TMemoAdapter::LineLength(std::int32_t index)
{
    std::int32_t offset = 0;
    const QTextBlock block = Locate(std::clamp(index, 0, TextLength()), offset);
    const int pos = std::min(offset, block.length() - 1);
    if (!LaidOut(block))
        return block.length() - 1;
    return block.layout()->lineAt(LineInBlock(block, pos)).textLength();
}

std::int32_t TMemoAdapter::LineFromChar(std::int32_t index)
{
    std::int32_t offset = 0;
    const QTextBlock block = Locate(std::clamp(index, 0, TextLength()), offset);
    const int pos = std::min(offset, block.length() - 1);
    return block.firstLineNumber() + (LaidOut(block) ? LineInBlock(block, pos) : 0);
}

std::int32_t TMemoAdapter::LineCount()
{
    QTextDocument* doc = FMemo.document();
    return doc->lineCount() - (doc->lastBlock().length() == 1 ? 1 : 0);
}

TPaintPoint TMemoAdapter::PosFromChar(std::int32_t index)
{
    if (index < 0 || index >= TextLength())
        return {};
    std::int32_t offset = 0;
    const QTextBlock block = Locate(index, offset);
    const int pos = std::min(offset, block.length() - 1);
    const QPointF origin = FMemo.contentOffset();
    if (!LaidOut(block)) {
        const qreal left = origin.x() + FMemo.document()->documentMargin();
        if (pos == 0)
            return {qRound(left), qRound(BlockTop(block))};
        // Only a block the redraw draws in is ever asked about past its start,
        // and those are laid out; should one not be, measure it.
        FMemo.document()->documentLayout()->blockBoundingRect(block);
        if (!LaidOut(block))
            return {qRound(left), qRound(BlockTop(block))};
    }
    const QTextLayout* layout = block.layout();
    const int k = LineInBlock(block, pos);
    const qreal x = origin.x() + layout->position().x() + layout->lineAt(k).cursorToX(pos);
    return {qRound(x), qRound(LineTop(block, k))};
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

void TMemoAdapter::GetTextRange(std::int32_t from, std::int32_t to, char* dest)
{
    if (to <= from)
        return;
    std::int32_t offset = 0;
    QTextBlock block = Locate(from, offset);
    QTextCursor cursor(FMemo.document());
    char* out = dest;
    std::int32_t index = from;
    while (index < to && block.isValid()) {
        const int textLength = block.length() - 1;
        if (offset < textLength) {
            // Only the part asked for: a block may be a megabyte long.
            const int n = std::min(textLength - offset, to - index);
            cursor.setPosition(block.position() + offset);
            cursor.setPosition(block.position() + offset + n, QTextCursor::KeepAnchor);
            const QString text = cursor.selectedText();
            for (const QChar c : text)
                *out++ = static_cast<char>(Ansi::FromUnicode(c.unicode()));
            index += n;
            offset += n;
        } else if (offset == textLength) {
            *out++ = '\r';
            ++index;
            ++offset;
        } else {
            *out++ = '\n';
            ++index;
            block = block.next();
            offset = 0;
        }
    }
}

void TMemoAdapter::ShowCaret()
{
    // The base control drew the caret before the keys went over it; draw it
    // again on top, in the phase of its blinking that it was drawn in.
    if (!FPainter || FMemo.overwriteMode())
        return;
    const QAbstractTextDocumentLayout::PaintContext context = FMemo.getPaintContext();
    const bool editable = !FMemo.isReadOnly() || (FMemo.textInteractionFlags() & Qt::TextSelectableByKeyboard);
    if (!editable || context.cursorPosition < 0)
        return;
    const QTextBlock block = FMemo.document()->findBlock(context.cursorPosition);
    if (!block.isValid() || !LaidOut(block))
        return;
    FPainter->save();
    FPainter->setPen(context.palette.text().color());
    block.layout()->drawCursor(FPainter, QPointF(FMemo.contentOffset().x(), BlockTop(block)),
                               context.cursorPosition - block.position(), FMemo.cursorWidth());
    FPainter->restore();
}

void TMemoAdapter::VisibleColumns(std::int32_t line, std::int32_t& from, std::int32_t& to)
{
    if (line == FSpanLine) {
        from = FSpanFrom;
        to = FSpanTo;
        return;
    }
    const std::int32_t start = LineIndex(line);
    const std::int32_t next = LineIndex(line + 1);
    from = std::max(start, 0);
    to = next >= 0 ? next : KeyPosNone;
    std::int32_t offset = 0;
    const QTextBlock block = Locate(from, offset);
    if (start >= 0 && LaidOut(block)) {
        const QTextLayout* layout = block.layout();
        const QTextLine textLine = layout->lineAt(LineInBlock(block, offset));
        // The viewport's edges in the layout's coordinates.
        const qreal left = -(FMemo.contentOffset().x() + layout->position().x());
        const qreal right = left + FMemo.viewport()->width();
        const int lineEnd = textLine.textStart() + textLine.textLength();
        const std::int32_t blockIndex = StartIndex(block);
        if (textLine.x() < left)
            from = std::max(start, blockIndex + textLine.xToCursor(left, QTextLine::CursorOnCharacter) - 1);
        if (textLine.x() + textLine.naturalTextWidth() > right) {
            const int end = textLine.xToCursor(right, QTextLine::CursorOnCharacter) + 2;
            if (end < lineEnd)
                to = blockIndex + end;
        }
    }
    FSpanLine = line;
    FSpanFrom = from;
    FSpanTo = to;
}
