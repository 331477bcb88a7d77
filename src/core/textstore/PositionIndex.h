#pragma once
// An ascending list of text positions (the starts of lines, or of display
// lines) that follows the text's edits at the cost of the edit, not of the
// list's length. The entries lie in a gap buffer, and the shift an edit
// gives every entry behind it is not written into them: it is kept as one
// pending step (FStep for every entry after FStepAt) and only written into
// the entries between two places edited one after the other. A key typed
// near the top of a text of a million lines so touches no entry at all; the
// next edit elsewhere pays for the distance once.
#include "GapBuffer.h"

#include <cstdint>
#include <vector>

class TPositionIndex {
public:
    std::int32_t Count() const { return std::int32_t(FRaw.Size()); }
    std::int32_t At(std::int32_t i) const
    {
        // Unsigned, so that the stored value (the position less the step) may
        // leave the int32 range on its way; the position itself never does.
        const std::uint32_t raw = std::uint32_t(FRaw.At(i));
        return std::int32_t(i > FStepAt ? raw + FStep : raw);
    }
    // The last entry at or before `pos`; -1 when there is none.
    std::int32_t Find(std::int32_t pos) const;
    // The first entry at or after `pos`; Count() when there is none.
    std::int32_t LowerBound(std::int32_t pos) const;

    void Assign(const std::vector<std::int32_t>& positions);
    // Replaces the entries [first, last) by `values` (ascending, placed
    // there as they are) and moves every entry behind them by `delta`.
    void Replace(std::int32_t first, std::int32_t last, const std::int32_t* values, std::int32_t n,
                 std::int32_t delta);

    std::size_t MemoryBytes() const { return FRaw.MemoryBytes(); }
    // Entries whose pending step was written in by the last Replace: what
    // moving the step cost (for the benchmarks and tests).
    std::int64_t StepWrites() const { return FStepWrites; }

private:
    // Writes the pending step into the entries up to `at`, or takes it out
    // of those behind it, so that exactly the entries after `at` have it
    // pending.
    void MoveStep(std::int32_t at);

    TGapBuffer<std::int32_t> FRaw;
    std::int32_t FStepAt = -1;
    std::uint32_t FStep = 0;
    std::int64_t FStepWrites = 0;
};
