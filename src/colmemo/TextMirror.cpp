#include "TextMirror.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

namespace {

// The gap a change opens beyond what it needs, so that the next changes
// nearby move nothing.
constexpr qsizetype kSpareGap = 64 * 1024;
// Reading the characters of a change back from the document costs about as
// much per character as reading the whole text once, plus a cost per piece
// of its text: a change larger than this makes the copy read the whole text
// again, when it is next asked for.
constexpr qsizetype kReadAgain = 256 * 1024;

void ToLineBreaks(char16_t* p, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (p[i] == QChar::ParagraphSeparator)
            p[i] = u'\n';
}

} // namespace

void TGapText::Assign(QStringView text)
{
    FBuffer.assign(size_t(text.size() + kSpareGap), u'\0');
    // copy_n, not memcpy: an empty view may have no data at all.
    std::copy_n(text.utf16(), text.size(), FBuffer.data());
    FGapStart = text.size();
    FGapEnd = qsizetype(FBuffer.size());
}

void TGapText::MoveGap(qsizetype pos)
{
    char16_t* p = FBuffer.data();
    if (pos < FGapStart) {
        const qsizetype n = FGapStart - pos;
        std::memmove(p + FGapEnd - n, p + pos, size_t(n) * sizeof(char16_t));
        FGapStart -= n;
        FGapEnd -= n;
    } else if (pos > FGapStart) {
        const qsizetype n = pos - FGapStart;
        std::memmove(p + FGapStart, p + FGapEnd, size_t(n) * sizeof(char16_t));
        FGapStart += n;
        FGapEnd += n;
    }
}

void TGapText::Reserve(qsizetype count)
{
    if (FGapEnd - FGapStart >= count)
        return;
    const qsizetype size = Size();
    const qsizetype gap = count + kSpareGap + size / 16;
    std::vector<char16_t> bigger(size_t(size + gap), u'\0');
    const qsizetype tail = qsizetype(FBuffer.size()) - FGapEnd;
    std::memcpy(bigger.data(), FBuffer.data(), size_t(FGapStart) * sizeof(char16_t));
    std::memcpy(bigger.data() + FGapStart + gap, FBuffer.data() + FGapEnd, size_t(tail) * sizeof(char16_t));
    FBuffer.swap(bigger);
    FGapEnd = FGapStart + gap;
}

void TGapText::Replace(qsizetype pos, qsizetype removed, QStringView added)
{
    MoveGap(pos);
    FGapEnd += removed;
    Reserve(added.size());
    std::copy_n(added.utf16(), added.size(), FBuffer.data() + FGapStart);
    ToLineBreaks(FBuffer.data() + FGapStart, added.size());
    FGapStart += added.size();
}

QStringView TGapText::View()
{
    MoveGap(Size());
    return QStringView(FBuffer.data(), Size());
}

TTextMirror::TTextMirror(QTextDocument* document) : FDocument(document)
{
    // A document tells of its changes only once it has a layout.
    document->documentLayout();
    connect(document, &QTextDocument::contentsChange, this, &TTextMirror::Changed);
}

QStringView TTextMirror::Text()
{
    if (FStale)
        Rebuild();
    return FText.View();
}

void TTextMirror::Rebuild()
{
    QString raw = FDocument->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    FText.Assign(raw);
    FStale = false;
}

void TTextMirror::Hold()
{
    FHeld = true;
}

void TTextMirror::Release(const std::vector<TReplacement>& replacements)
{
    FHeld = false;
    if (FStale)
        return;
    qsizetype shift = 0;
    for (const TReplacement& r : replacements) {
        FText.Replace(r.Start + shift, r.Length, r.Text);
        shift += r.Text.size() - r.Length;
    }
    if (FText.Size() != qsizetype(FDocument->characterCount()) - 1)
        FStale = true;
}

// The document counts a last paragraph separator that the copy leaves out; a
// change may name it.
void TTextMirror::Changed(int from, int removed, int added)
{
    if (FStale || FHeld)
        return;
    const qsizetype oldSize = FText.Size();
    const qsizetype newSize = qsizetype(FDocument->characterCount()) - 1;
    if (from < 0 || from > oldSize) {
        FStale = true;
        return;
    }
    const qsizetype take = qMin<qsizetype>(removed, oldSize - from);
    const qsizetype put = qMin<qsizetype>(added, newSize - from);
    // A large change (a text loaded, set or undone as a whole) is cheaper
    // read again in one piece, when a search asks for it.
    if (put < 0 || oldSize - take + put != newSize || put > kReadAgain) {
        FStale = true;
        return;
    }
    QTextCursor c(FDocument);
    c.setPosition(from);
    c.setPosition(int(from + put), QTextCursor::KeepAnchor);
    FText.Replace(from, take, c.selectedText());
}
