/*
 * Holds the text in one of two gap buffers, bytes or UTF-16 units, with the other released, and
 * reads it in either form by widening or narrowing piece by piece. Every edit goes through
 * ReplaceIn, which tells the wrap index before the buffer changes and updates the line index and
 * the wrap after it. Edit input in the other form is converted first, through a stack buffer when
 * it is small.
 */
#include "TextCore.h"

#include "TextUnits.h"

#include <vector>

namespace {

// A few converted units on the stack (a typed key), more on the heap.
template <typename Unit>
class TConverted {
public:
    explicit TConverted(std::int32_t n)
    {
        // More than 64 units go to a vector sized once, and FData then points into it.
        if (n > std::int32_t(sizeof FSmall / sizeof *FSmall)) {
            FLarge.resize(std::size_t(n));
            FData = FLarge.data();
        }
    }
    Unit* Data() { return FData; }

private:
    Unit FSmall[64];
    std::vector<Unit> FLarge;
    Unit* FData = FSmall;
};

} // namespace

char16_t TTextCore::Utf16At(std::int32_t pos) const
{
    return FTwoBytes ? FUnits.At(pos) : TextUnits::UnitOf(static_cast<unsigned char>(FBytes.At(pos)));
}

void TTextCore::ReadUtf16(std::int32_t pos, std::int32_t n, char16_t* out) const
{
    if (FTwoBytes) {
        FUnits.Read(pos, n, out);
        return;
    }
    // The hole splits the bytes, so each contiguous piece is widened on its own.
    while (n > 0) {
        const auto piece = FBytes.PieceAt(pos);
        const std::int32_t take = std::int32_t(std::min<std::ptrdiff_t>(n, piece.Size));
        TextUnits::Widen(piece.Data, take, out);
        out += take;
        pos += take;
        n -= take;
    }
}

std::u16string TTextCore::ReadUtf16(std::int32_t pos, std::int32_t n) const
{
    std::u16string out(std::size_t(n), u'\0');
    ReadUtf16(pos, n, out.data());
    return out;
}

char TTextCore::At(std::int32_t pos) const
{
    if (!FTwoBytes)
        return FBytes.At(pos);
    const int b = TextUnits::ByteOf(FUnits.At(pos));
    return b >= 0 ? static_cast<char>(b) : '?';
}

void TTextCore::Read(std::int32_t pos, std::int32_t n, char* out) const
{
    if (!FTwoBytes) {
        FBytes.Read(pos, n, out);
        return;
    }
    while (n > 0) {
        const auto piece = FUnits.PieceAt(pos);
        const std::int32_t take = std::int32_t(std::min<std::ptrdiff_t>(n, piece.Size));
        TextUnits::Narrow(piece.Data, take, out);
        out += take;
        pos += take;
        n -= take;
    }
}

std::string TTextCore::Read(std::int32_t pos, std::int32_t n) const
{
    std::string out(std::size_t(n), '\0');
    Read(pos, n, out.data());
    return out;
}

void TTextCore::SetText(const char* bytes, std::int32_t size)
{
    FBytes.Assign(bytes, size);
    FUnits.Release();
    FTwoBytes = false;
    FWrap.SetTwoBytes(false);
    FLines.Build(FBytes);
    FWrap.Reset();
}

void TTextCore::SetText(const char16_t* units, std::int32_t size)
{
    // FitOneByte on an empty text is true, so an empty text is held as bytes.
    FTwoBytes = !TextUnits::FitOneByte(units, size);
    FWrap.SetTwoBytes(FTwoBytes);
    if (FTwoBytes) {
        FUnits.Assign(units, size);
        FBytes.Release();
        FLines.Build(FUnits);
    } else {
        // Every unit fits, so narrowing writes straight into the new byte buffer, with no '?' and
        // no copy in between.
        TextUnits::Narrow(units, size, FBytes.AssignUninitialized(size));
        FUnits.Release();
        FLines.Build(FBytes);
    }
    FWrap.Reset();
}

void TTextCore::MakeTwoBytes()
{
    if (FTwoBytes)
        return;
    const std::int32_t size = Size();
    char16_t* out = FUnits.AssignUninitialized(size);
    // Each piece, up to the hole or the end, is widened into place at out + pos, so every position
    // stays the same.
    for (std::int32_t pos = 0; pos < size;) {
        const auto piece = FBytes.PieceAt(pos);
        TextUnits::Widen(piece.Data, piece.Size, out + pos);
        pos += std::int32_t(piece.Size);
    }
    FBytes.Release();
    FTwoBytes = true;
    FWrap.SetTwoBytes(true);
}

template <typename Unit>
void TTextCore::ReplaceIn(TGapBuffer<Unit>& text, std::int32_t pos, std::int32_t removed, const Unit* units,
                          std::int32_t n)
{
    // The wrap hears of the edit while the buffer still holds the old text. Update needs the new
    // text, and AfterEdit runs once the lines are current.
    FWrap.BeforeEdit(pos, removed);
    text.Replace(pos, removed, units, n);
    FLines.Update(text, pos, removed, n);
    FWrap.AfterEdit(pos, removed, n);
}

void TTextCore::Replace(std::int32_t pos, std::int32_t removed, const char* bytes, std::int32_t n)
{
    // An empty edit reaches no index.
    if (removed == 0 && n == 0)
        return;
    if (!FTwoBytes) {
        ReplaceIn(FBytes, pos, removed, bytes, n);
        return;
    }
    // Every byte has a unit, so the two-byte text takes them as they are; a removal widens
    // nothing.
    TConverted<char16_t> units(n);
    TextUnits::Widen(bytes, n, units.Data());
    ReplaceIn(FUnits, pos, removed, units.Data(), n);
}

void TTextCore::Replace(std::int32_t pos, std::int32_t removed, const char16_t* units, std::int32_t n)
{
    if (removed == 0 && n == 0)
        return;
    if (FTwoBytes) {
        ReplaceIn(FUnits, pos, removed, units, n);
        return;
    }
    if (!TextUnits::FitOneByte(units, n)) {
        MakeTwoBytes();
        ReplaceIn(FUnits, pos, removed, units, n);
        return;
    }
    // Every unit has a byte here, so narrowing loses nothing.
    TConverted<char> bytes(n);
    TextUnits::Narrow(units, n, bytes.Data());
    ReplaceIn(FBytes, pos, removed, bytes.Data(), n);
}
