#pragma once
// A text as the memo's store holds it (line breaks as CR LF; Windows-1252
// bytes, one a character, or UTF-16 units) made the bytes a file of a format
// holds: what saving writes. Plain functions on buffers, no Qt: a recovery
// copy is made from a copy of the store's buffer on a thread of its own.
#include "FileFormat.h"

#include <cstddef>
#include <functional>

namespace FileText {

// Told after every piece of the text made into bytes: units done, of all.
using TProgress = std::function<void(std::size_t done, std::size_t total)>;

// The most bytes Write makes of `size` bytes or units in the format.
std::size_t Bound(std::size_t size, const TFileFormat& format);

// Writes the file's bytes to `out`, which has room for Bound of them, and
// returns how many it wrote. Every CR LF becomes the format's line break; a
// lone CR or LF stays the character it is. A character the encoding lacks
// is written as '?', as is half a surrogate pair in UTF-8.
std::size_t Write(const char* text, std::size_t size, const TFileFormat& format, char* out,
                  const TProgress& progress = nullptr);
std::size_t Write(const char16_t* text, std::size_t size, const TFileFormat& format, char* out,
                  const TProgress& progress = nullptr);

} // namespace FileText
