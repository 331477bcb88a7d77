#pragma once
// The starts of the text's lines, kept up to date with every edit.
//
// A line ends at CR LF, the line break the memo keeps inside (every line
// break that enters it becomes one, and its positions count a break as two
// characters, as the colour engine expects). A lone CR or LF is no line
// break here but a character of its line: the memo never lets one in, and
// should one appear, the lines stay what the memo's positions say they are.
// So an edit makes or breaks a line only where a CR comes to stand before an
// LF or stops doing so; Update looks at just those places.
//
// Positions are int32 (the memo's positions); a line is counted from 0, its
// column from its start in units.
#include "GapBuffer.h"
#include "PositionIndex.h"

#include <cstdint>
#include <vector>

struct TLineColumn {
    std::int32_t Line = 0;
    std::int32_t Column = 0;
};

class TLineIndex {
public:
    TLineIndex() { Clear(); }

    std::int32_t LineCount() const { return FStarts.Count(); }
    std::int32_t LineStart(std::int32_t line) const { return FStarts.At(line); }
    // Where the line's text ends: before its CR LF, or at the text's end.
    std::int32_t LineEnd(std::int32_t line) const
    {
        return line + 1 < LineCount() ? FStarts.At(line + 1) - 2 : FTextSize;
    }
    std::int32_t LineOf(std::int32_t pos) const { return FStarts.Find(pos); }
    // A position inside a line break belongs to the line it ends.
    TLineColumn LineColumnOf(std::int32_t pos) const
    {
        const std::int32_t line = LineOf(pos);
        return {line, pos - LineStart(line)};
    }
    // The column is held to the line's text.
    std::int32_t PositionOf(std::int32_t line, std::int32_t column) const;

    // For a text of `size` units: one line, nothing else.
    void Clear(std::int32_t size = 0);

    // Counts the lines of the whole text anew.
    template <typename Unit>
    void Build(const TGapBuffer<Unit>& text);

    // After the text's [pos, pos + removed) was replaced by `inserted` units
    // (`text` is the text after the edit): the breaks that the edit made or
    // broke are found at its two ends and inside the inserted units; every
    // line start behind moves. Costs the inserted units plus the distance
    // to the last edit's place in the index.
    template <typename Unit>
    void Update(const TGapBuffer<Unit>& text, std::int32_t pos, std::int32_t removed, std::int32_t inserted);

    std::size_t MemoryBytes() const { return FStarts.MemoryBytes(); }
    const TPositionIndex& Starts() const { return FStarts; }

private:
    // Appends the start behind every CR LF whose CR lies in [from, to).
    template <typename Unit>
    static void CollectBreaks(const TGapBuffer<Unit>& text, std::int32_t from, std::int32_t to,
                              std::vector<std::int32_t>& starts);

    TPositionIndex FStarts;
    std::int32_t FTextSize = 0;
};

template <typename Unit>
void TLineIndex::CollectBreaks(const TGapBuffer<Unit>& text, std::int32_t from, std::int32_t to,
                               std::vector<std::int32_t>& starts)
{
    const std::int32_t size = std::int32_t(text.Size());
    if (to > size - 1)
        to = size - 1; // a CR at the very end has no LF behind it
    for (std::int32_t i = from < 0 ? 0 : from; i < to;) {
        const auto piece = text.PieceAt(i);
        const std::int32_t n = std::int32_t(piece.Size < to - i ? piece.Size : to - i);
        for (std::int32_t k = 0; k < n; ++k) {
            if (piece.Data[k] != Unit('\r'))
                continue;
            const Unit next = k + 1 < piece.Size ? piece.Data[k + 1] : text.At(i + k + 1);
            if (next == Unit('\n'))
                starts.push_back(i + k + 2);
        }
        i += n;
    }
}

template <typename Unit>
void TLineIndex::Build(const TGapBuffer<Unit>& text)
{
    std::vector<std::int32_t> starts{0};
    CollectBreaks(text, 0, std::int32_t(text.Size()), starts);
    FStarts.Assign(starts);
    FTextSize = std::int32_t(text.Size());
}

template <typename Unit>
void TLineIndex::Update(const TGapBuffer<Unit>& text, std::int32_t pos, std::int32_t removed, std::int32_t inserted)
{
    // A break is touched when its CR lies in [pos - 1, pos + removed - 1]
    // before the edit (the CR before the edit with its LF edited, or a CR or
    // LF edited), at least the CR at pos - 1; its line start is two behind.
    const std::int32_t lastOld = (removed > 0 ? pos + removed - 1 : pos - 1) + 2;
    const std::int32_t first = FStarts.LowerBound(pos + 1);
    const std::int32_t last = FStarts.LowerBound(lastOld + 1);
    std::vector<std::int32_t> made;
    CollectBreaks(text, pos - 1, (inserted > 0 ? pos + inserted - 1 : pos - 1) + 1, made);
    FStarts.Replace(first, last, made.data(), std::int32_t(made.size()), inserted - removed);
    FTextSize = std::int32_t(text.Size());
}
