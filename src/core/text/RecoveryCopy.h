#pragma once
// The recovery copy of an unsaved document: a short header of text lines,
// then the document's text as its file would get it when saved (in its
// encoding, with its line breaks). Plain functions on bytes, no Qt: the
// program writes such a copy off its window thread and reads it at the next
// start, and the reader takes any bytes at all.
//
//   Zentaril-Wiederherstellung 1\n
//   Name: <the window's caption: the file name's bytes, or "Unbenannt">\n
//   Kodierung: windows-1252 | utf-8 | utf-8-bom | utf-16le | utf-16be\n
//   Zeilenende: crlf | lf | cr | gemischt\n
//   Restbyte: -1 | 0..255\n          (the odd last byte of a UTF-16 file)
//   Zeit: <seconds since 1970-01-01 UTC>\n
//   Länge: <the text's length in bytes>\n     ("Länge" in UTF-8)
//   \n
//   <the text's bytes>
//
// In the name a '%', a byte below 0x20 and 0x7F are written as %XX, so the
// header stays one field a line whatever bytes the name holds. The length
// makes a copy cut short show as such.
#include "FileFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct TRecoveryHeader {
    std::string Name;
    TFileFormat Format;
    std::int64_t Time = 0;
};

namespace RecoveryCopy {

// The header's bytes for a text of `textLength` bytes; the text follows it.
std::string Header(const TRecoveryHeader& header, std::size_t textLength);

// Reads a whole copy: true with the header's fields and where the text lies
// in `bytes` (`textOffset`, `textLength`, exactly up to the end); false for
// anything else (not a copy, an unknown version or value, cut short, longer
// than it says).
bool Read(const char* bytes, std::size_t length, TRecoveryHeader& header, std::size_t& textOffset,
          std::size_t& textLength);

} // namespace RecoveryCopy
