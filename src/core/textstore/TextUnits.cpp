#include "TextUnits.h"

#include <algorithm>
#include <array>
#include <utility>

namespace TextUnits {

int RareByteOf(char16_t unit)
{
    // The code page's 32 characters of 0x80..0x9F by their unit, sorted.
    static const std::array<std::pair<char16_t, unsigned char>, 32> kByUnit = [] {
        std::array<std::pair<char16_t, unsigned char>, 32> a{};
        for (int b = 0x80; b < 0xA0; ++b)
            a[std::size_t(b - 0x80)] = {Ansi::ToUnicode(static_cast<unsigned char>(b)), static_cast<unsigned char>(b)};
        std::sort(a.begin(), a.end());
        return a;
    }();
    const auto it = std::lower_bound(kByUnit.begin(), kByUnit.end(), std::make_pair(unit, static_cast<unsigned char>(0)));
    return it != kByUnit.end() && it->first == unit ? int(it->second) : -1;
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
