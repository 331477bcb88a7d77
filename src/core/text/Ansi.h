#pragma once
// Windows-1252, the single-byte code page of every text the editor reads and
// writes. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control with the same number, so all 256 byte values
// survive a decode/encode round trip.
#include <cstdint>

namespace Ansi {

// The Unicode code point of a byte.
char16_t ToUnicode(unsigned char byte);

// The byte of a code point; `fallback` for a code point outside the code page.
unsigned char FromUnicode(char16_t codePoint, unsigned char fallback = '?');

// True when the code point has a byte of its own.
bool IsEncodable(char16_t codePoint);

} // namespace Ansi
