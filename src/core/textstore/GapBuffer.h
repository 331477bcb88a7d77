#pragma once
// A gap buffer: a sequence of units (the text's bytes, or the line index's
// positions) in one block with a hole at the place of the last edit. An
// edit moves the hole there first, so a run of edits in one place costs only
// their own size, and an edit elsewhere the distance to it; reading never
// moves it. Unit is any trivially copyable type: char for a text of one byte
// a character, char16_t for the two-byte form, std::int32_t for positions.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

template <typename Unit>
class TGapBuffer {
    static_assert(std::is_trivially_copyable<Unit>::value, "units are moved with memmove");

public:
    // A stretch that lies in one piece in memory.
    struct TSpan {
        const Unit* Data = nullptr;
        std::ptrdiff_t Size = 0;
    };

    TGapBuffer() = default;
    TGapBuffer(const TGapBuffer&) = delete;
    TGapBuffer& operator=(const TGapBuffer&) = delete;

    std::ptrdiff_t Size() const { return FCapacity - (FGapEnd - FGapStart); }
    bool Empty() const { return Size() == 0; }
    // Where the hole is: units before it lie in front of it in memory.
    std::ptrdiff_t GapPosition() const { return FGapStart; }
    std::ptrdiff_t GapSize() const { return FGapEnd - FGapStart; }
    // Bytes held, the hole included.
    std::size_t MemoryBytes() const { return std::size_t(FCapacity) * sizeof(Unit); }

    Unit At(std::ptrdiff_t i) const { return FData[i < FGapStart ? i : i + (FGapEnd - FGapStart)]; }
    Unit& Mutable(std::ptrdiff_t i) { return FData[i < FGapStart ? i : i + (FGapEnd - FGapStart)]; }

    // The units from `pos` up to the hole or the end, whichever comes first
    // (empty at the end): a reader walks the buffer piece by piece.
    TSpan PieceAt(std::ptrdiff_t pos) const
    {
        if (pos < FGapStart)
            return {FData.get() + pos, FGapStart - pos};
        return {FData.get() + pos + (FGapEnd - FGapStart), Size() - pos};
    }
    Unit* MutablePieceAt(std::ptrdiff_t pos, std::ptrdiff_t& size)
    {
        TSpan s = PieceAt(pos);
        size = s.Size;
        return const_cast<Unit*>(s.Data);
    }

    // Copies [pos, pos + n) to out.
    void Read(std::ptrdiff_t pos, std::ptrdiff_t n, Unit* out) const
    {
        while (n > 0) {
            const TSpan s = PieceAt(pos);
            const std::ptrdiff_t take = std::min(n, s.Size);
            std::memcpy(out, s.Data, std::size_t(take) * sizeof(Unit));
            out += take;
            pos += take;
            n -= take;
        }
    }

    // Replaces the whole content; the hole goes to the end, small.
    void Assign(const Unit* units, std::ptrdiff_t n)
    {
        const std::ptrdiff_t capacity = n + SpareFor(n);
        std::unique_ptr<Unit[]> data(new Unit[std::size_t(capacity)]);
        if (n > 0)
            std::memcpy(data.get(), units, std::size_t(n) * sizeof(Unit));
        FData = std::move(data);
        FCapacity = capacity;
        FGapStart = n;
        FGapEnd = capacity;
    }

    // Replaces the whole content by `n` units that the caller writes through
    // the pointer returned, before any other call (a text converted from
    // another form goes in without a copy of it in between).
    Unit* AssignUninitialized(std::ptrdiff_t n)
    {
        const std::ptrdiff_t capacity = n + SpareFor(n);
        FData.reset(new Unit[std::size_t(capacity)]);
        FCapacity = capacity;
        FGapStart = n;
        FGapEnd = capacity;
        return FData.get();
    }

    // Empty, holding no memory.
    void Release()
    {
        FData.reset();
        FCapacity = FGapStart = FGapEnd = 0;
    }

    // Replaces [pos, pos + removed) by `n` units (units may not point into
    // this buffer).
    void Replace(std::ptrdiff_t pos, std::ptrdiff_t removed, const Unit* units, std::ptrdiff_t n)
    {
        MoveGap(pos + removed);
        FGapStart -= removed;
        if (GapSize() < n)
            Grow(n);
        if (n > 0)
            std::memcpy(FData.get() + FGapStart, units, std::size_t(n) * sizeof(Unit));
        FGapStart += n;
    }
    void Insert(std::ptrdiff_t pos, const Unit* units, std::ptrdiff_t n) { Replace(pos, 0, units, n); }
    void Erase(std::ptrdiff_t pos, std::ptrdiff_t n) { Replace(pos, n, nullptr, 0); }

    // Puts the hole at `pos`: moves the units between its old and new place.
    void MoveGap(std::ptrdiff_t pos)
    {
        const std::ptrdiff_t gap = FGapEnd - FGapStart;
        if (pos < FGapStart) {
            const std::ptrdiff_t n = FGapStart - pos;
            std::memmove(FData.get() + pos + gap, FData.get() + pos, std::size_t(n) * sizeof(Unit));
        } else if (pos > FGapStart) {
            const std::ptrdiff_t n = pos - FGapStart;
            std::memmove(FData.get() + FGapStart, FData.get() + FGapEnd, std::size_t(n) * sizeof(Unit));
        }
        FGapStart = pos;
        FGapEnd = pos + gap;
    }

private:
    // The hole left after a growth: a sixteenth of the content (a text's
    // memory stays near its size), at least a few kilobytes, at most 64 MB.
    static std::ptrdiff_t SpareFor(std::ptrdiff_t n)
    {
        const std::ptrdiff_t minimum = std::ptrdiff_t(4096 / sizeof(Unit));
        const std::ptrdiff_t maximum = std::ptrdiff_t((64 << 20) / sizeof(Unit));
        return std::min(maximum, std::max(minimum, n / 16));
    }

    // Makes room for `n` units in the hole (at FGapStart).
    void Grow(std::ptrdiff_t n)
    {
        const std::ptrdiff_t size = Size();
        const std::ptrdiff_t capacity = size + n + SpareFor(size + n);
        std::unique_ptr<Unit[]> data(new Unit[std::size_t(capacity)]);
        const std::ptrdiff_t after = FCapacity - FGapEnd;
        if (FGapStart > 0)
            std::memcpy(data.get(), FData.get(), std::size_t(FGapStart) * sizeof(Unit));
        if (after > 0)
            std::memcpy(data.get() + capacity - after, FData.get() + FGapEnd, std::size_t(after) * sizeof(Unit));
        FData = std::move(data);
        FCapacity = capacity;
        FGapEnd = capacity - after;
    }

    std::unique_ptr<Unit[]> FData;
    std::ptrdiff_t FCapacity = 0;
    std::ptrdiff_t FGapStart = 0;
    std::ptrdiff_t FGapEnd = 0;
};
