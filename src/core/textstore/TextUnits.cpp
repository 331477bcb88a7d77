#include "TextUnits.h"

#include <array>

namespace TextUnits {

namespace {

// The code page's 32 characters of 0x80..0x9F by their unit, in a table
// whose slot is the unit's two bytes exclusive-ored: they fall in 32
// different slots (a test checks every unit against the code page).
struct TSlot {
    char16_t Unit = 0;
    std::int16_t Byte = -1;
};

std::array<TSlot, 256> Slots()
{
    std::array<TSlot, 256> slots{};
    for (int b = 0x80; b < 0xA0; ++b) {
        const char16_t u = Ansi::ToUnicode(static_cast<unsigned char>(b));
        slots[(u ^ (u >> 8)) & 0xFF] = {u, std::int16_t(b)};
    }
    return slots;
}

const std::array<TSlot, 256> kSlots = Slots();

} // namespace

int RareByteOf(char16_t unit)
{
    const TSlot& slot = kSlots[(unit ^ (unit >> 8)) & 0xFF];
    return slot.Unit == unit ? slot.Byte : -1;
}

bool FitOneByte(const char16_t* units, std::ptrdiff_t n)
{
    for (std::ptrdiff_t i = 0; i < n; ++i)
        if (ByteOf(units[i]) < 0)
            return false;
    return true;
}

void Widen(const char* bytes, std::ptrdiff_t n, char16_t* out)
{
    for (std::ptrdiff_t i = 0; i < n; ++i)
        out[i] = UnitOf(static_cast<unsigned char>(bytes[i]));
}

void Narrow(const char16_t* units, std::ptrdiff_t n, char* out, char fallback)
{
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const int b = ByteOf(units[i]);
        out[i] = b >= 0 ? static_cast<char>(b) : fallback;
    }
}

} // namespace TextUnits
