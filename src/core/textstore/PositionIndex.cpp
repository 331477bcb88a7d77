/*
 * The binary searches read entries through At, with the pending step included. Replace moves the
 * step to just before the replaced entries and puts the new ones in exact. It then adds the edit's
 * shift to the step that the entries behind still carry.
 */
#include "PositionIndex.h"

std::int32_t TPositionIndex::Find(std::int32_t pos) const
{
    std::int32_t lo = 0, hi = Count(); // the answer + 1 lies in [lo, hi]
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (At(mid) <= pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    // With entries {0, 10, 20}, pos 15 leaves lo at 2 and gives 1; pos -5 gives -1.
    return lo - 1;
}

std::int32_t TPositionIndex::LowerBound(std::int32_t pos) const
{
    std::int32_t lo = 0, hi = Count();
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (At(mid) < pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void TPositionIndex::Assign(const std::vector<std::int32_t>& positions)
{
    FRaw.Assign(positions.data(), std::ptrdiff_t(positions.size()));
    FStepAt = -1;
    FStep = 0;
}

void TPositionIndex::MoveStep(std::int32_t at)
{
    FStepWrites = 0;
    if (FStep == 0) {
        FStepAt = at;
        return;
    }
    std::int32_t from, to;
    std::uint32_t add;
    // With FStepAt 3, FStep 5 and at 7, entries 4 to 7 get 5 added and become exact, so StepWrites
    // is 4. Going back, the step is subtracted again, wrapping in unsigned arithmetic.
    if (at > FStepAt) {
        from = FStepAt + 1;
        to = at + 1;
        add = FStep;
    } else {
        from = at + 1;
        to = FStepAt + 1;
        add = 0u - FStep;
    }
    to = to < Count() ? to : Count();
    for (std::int32_t i = from; i < to;) {
        std::ptrdiff_t n = 0;
        std::int32_t* p = FRaw.MutablePieceAt(i, n);
        if (n > to - i)
            n = to - i;
        for (std::ptrdiff_t k = 0; k < n; ++k)
            p[k] = std::int32_t(std::uint32_t(p[k]) + add);
        i += std::int32_t(n);
    }
    FStepWrites = to > from ? to - from : 0;
    FStepAt = at;
}

void TPositionIndex::Replace(std::int32_t first, std::int32_t last, const std::int32_t* values, std::int32_t n,
                             std::int32_t delta)
{
    // Entries before first become exact, so the new values can go in as they are.
    MoveStep(first - 1);
    FRaw.Replace(first, last - first, values, n);
    // The new entries are exact as placed; those behind keep the pending step.
    FStepAt = first - 1 + n;
    FStep += std::uint32_t(delta);
    if (FStepAt >= Count() - 1) {
        // Nothing behind: no step is pending.
        FStep = 0;
        FStepAt = Count() - 1;
    }
}
