/*
 * Converts between single bytes and UTF-16 code points. Bytes 0x80..0x9F go through a 32-entry
 * table, and every other byte maps to the code point with the same number. Encoding reverses this
 * with a linear search of that table.
 */
#include "Ansi.h"

namespace {

// 0x80..0x9F; the rest of the byte range equals Latin-1.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int HighIndex(char16_t cp)
{
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return i;
    return -1;
}

} // namespace

namespace Ansi {

char16_t ToUnicode(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : char16_t(byte);
}

bool IsEncodable(char16_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return true;
    return HighIndex(cp) >= 0;
}

unsigned char FromUnicode(char16_t cp, unsigned char fallback)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    const int i = HighIndex(cp);
    // The table index is the byte's offset from 0x80: a match at index 3 gives byte 0x83.
    return i >= 0 ? static_cast<unsigned char>(0x80 + i) : fallback;
}

} // namespace Ansi
