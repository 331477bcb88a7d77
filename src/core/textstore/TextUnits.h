#pragma once
// The two forms a memo's text is held in: Windows-1252 bytes (one a
// character) and UTF-16 units (a character outside the Basic Multilingual
// Plane is a surrogate pair, two units, as Qt counts). A byte and its unit
// stand at the same position, so positions and line starts are the same in
// either form.
#include "Ansi.h"

#include <cstddef>
#include <cstdint>

namespace TextUnits {

inline char16_t UnitOf(unsigned char byte)
{
    return (byte & 0xE0) == 0x80 ? Ansi::ToUnicode(byte) : char16_t(byte);
}

// The units 0x80..0x9F and those above 0xFF: the code page's bytes
// 0x80..0x9F, or -1.
int RareByteOf(char16_t unit);

// The byte of a unit; -1 where the code page lacks the character.
inline int ByteOf(char16_t unit)
{
    return unit < 0x80 || (unit >= 0xA0 && unit < 0x100) ? int(unit) : RareByteOf(unit);
}

// Every unit has a byte.
bool FitOneByte(const char16_t* units, std::ptrdiff_t n);

// `n` units from bytes, and bytes from units (a unit without a byte as
// `fallback`).
void Widen(const char* bytes, std::ptrdiff_t n, char16_t* out);
void Narrow(const char16_t* units, std::ptrdiff_t n, char* out, char fallback = '?');

inline bool IsHighSurrogate(char16_t u)
{
    return (u & 0xFC00) == 0xD800;
}
inline bool IsLowSurrogate(char16_t u)
{
    return (u & 0xFC00) == 0xDC00;
}

} // namespace TextUnits
