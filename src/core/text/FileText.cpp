#include "FileText.h"

#include "TextUnits.h"
#include "Utf8Char.h"

#include <algorithm>
#include <cstring>

namespace FileText {

namespace {

// Progress is told after each piece of this many units.
constexpr std::size_t kPiece = std::size_t(1) << 20;

char16_t UnitOf(char byte)
{
    return TextUnits::UnitOf(static_cast<unsigned char>(byte));
}
char16_t UnitOf(char16_t unit)
{
    return unit;
}

char ByteOf(char16_t unit)
{
    const int b = TextUnits::ByteOf(unit);
    return b >= 0 ? static_cast<char>(b) : '?';
}

template <typename Unit>
bool BreakAt(const Unit* text, std::size_t size, std::size_t i)
{
    return text[i] == Unit('\r') && i + 1 < size && text[i + 1] == Unit('\n');
}

// Runs `step` over the text piece by piece; a step takes the unit at `i`
// and moves `i` past what it took (a CR LF or a surrogate pair may reach
// into the next piece).
template <typename Step>
void Pieces(std::size_t size, const TProgress& progress, Step step)
{
    for (std::size_t i = 0; i < size;) {
        const std::size_t to = std::min(size, i + kPiece);
        while (i < to)
            step(i);
        if (progress)
            progress(i, size);
    }
}

template <typename Unit>
char* Windows1252(const Unit* text, std::size_t size, const char* lineBreak, char* out, const TProgress& progress)
{
    const bool pair = lineBreak[1] != '\0';
    Pieces(size, progress, [&](std::size_t& i) {
        if (BreakAt(text, size, i)) {
            *out++ = lineBreak[0];
            if (pair)
                *out++ = lineBreak[1];
            i += 2;
        } else {
            *out++ = ByteOf(text[i++]);
        }
    });
    return out;
}

// A text of one byte a character: the runs between its CRs copied whole.
char* Windows1252(const char* text, std::size_t size, const char* lineBreak, char* out, const TProgress& progress)
{
    const bool pair = lineBreak[1] != '\0';
    for (std::size_t i = 0; i < size;) {
        const std::size_t to = std::min(size, i + kPiece);
        while (i < to) {
            const void* cr = std::memchr(text + i, '\r', to - i);
            const std::size_t run = (cr ? std::size_t(static_cast<const char*>(cr) - text) : to) - i;
            std::memcpy(out, text + i, run);
            out += run;
            i += run;
            if (i == to)
                break;
            if (BreakAt(text, size, i)) {
                *out++ = lineBreak[0];
                if (pair)
                    *out++ = lineBreak[1];
                i += 2;
            } else {
                *out++ = '\r';
                ++i;
            }
        }
        if (progress)
            progress(i, size);
    }
    return out;
}

template <typename Unit>
char* Utf8(const Unit* text, std::size_t size, const char* lineBreak, char* out, const TProgress& progress)
{
    const bool pair = lineBreak[1] != '\0';
    Pieces(size, progress, [&](std::size_t& i) {
        const char16_t u = UnitOf(text[i]);
        if (u < 0x80) {
            if (BreakAt(text, size, i)) {
                *out++ = lineBreak[0];
                if (pair)
                    *out++ = lineBreak[1];
                i += 2;
            } else {
                *out++ = static_cast<char>(u);
                ++i;
            }
        } else if (TextUnits::IsHighSurrogate(u) && i + 1 < size && TextUnits::IsLowSurrogate(UnitOf(text[i + 1]))) {
            const char32_t cp = 0x10000 + (char32_t(u - 0xD800) << 10) + (UnitOf(text[i + 1]) - 0xDC00);
            out += Utf8Char::Encode(cp, out);
            i += 2;
        } else if (TextUnits::IsHighSurrogate(u) || TextUnits::IsLowSurrogate(u)) {
            *out++ = '?'; // half a pair names no character
            ++i;
        } else {
            out += Utf8Char::Encode(u, out);
            ++i;
        }
    });
    return out;
}

template <typename Unit>
char* Utf16(const Unit* text, std::size_t size, const char* lineBreak, bool bigEndian, char* out,
            const TProgress& progress)
{
    const auto put = [&out, bigEndian](char16_t u) {
        *out++ = static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
        *out++ = static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
    };
    put(0xFEFF);
    const bool pair = lineBreak[1] != '\0';
    Pieces(size, progress, [&](std::size_t& i) {
        if (BreakAt(text, size, i)) {
            put(char16_t(static_cast<unsigned char>(lineBreak[0])));
            if (pair)
                put(char16_t(static_cast<unsigned char>(lineBreak[1])));
            i += 2;
        } else {
            put(UnitOf(text[i++]));
        }
    });
    return out;
}

template <typename Unit>
std::size_t WriteUnits(const Unit* text, std::size_t size, const TFileFormat& format, char* out,
                       const TProgress& progress)
{
    const char* lineBreak = FileFormat::LineBreakBytes(format.LineBreaks);
    char* end = out;
    switch (format.Encoding) {
    case teWindows1252:
        if constexpr (sizeof(Unit) == 1) {
            // The store's own form: a copy.
            if (lineBreak[1] != '\0') {
                if (size > 0)
                    std::memcpy(out, text, size);
                if (progress)
                    progress(size, size);
                return size;
            }
        }
        end = Windows1252(text, size, lineBreak, out, progress);
        break;
    case teUtf8Bom:
        std::memcpy(end, "\xEF\xBB\xBF", 3);
        end = Utf8(text, size, lineBreak, end + 3, progress);
        break;
    case teUtf8: end = Utf8(text, size, lineBreak, out, progress); break;
    case teUtf16Le:
    case teUtf16Be:
        end = Utf16(text, size, lineBreak, format.Encoding == teUtf16Be, out, progress);
        // The odd last byte of the file it was read from.
        if (format.OddByte >= 0)
            *end++ = static_cast<char>(format.OddByte);
        break;
    }
    return std::size_t(end - out);
}

} // namespace

std::size_t Bound(std::size_t size, const TFileFormat& format)
{
    // A line break is two units and never more than four bytes; a unit
    // becomes at most three bytes in UTF-8 (a surrogate pair four), two in
    // UTF-16; marks and the odd byte on top.
    switch (format.Encoding) {
    case teWindows1252: return size;
    case teUtf8:
    case teUtf8Bom: return 3 + 3 * size;
    case teUtf16Le:
    case teUtf16Be: return 3 + 2 * size;
    }
    return 3 + 3 * size;
}

std::size_t Write(const char* text, std::size_t size, const TFileFormat& format, char* out,
                  const TProgress& progress)
{
    return WriteUnits(text, size, format, out, progress);
}

std::size_t Write(const char16_t* text, std::size_t size, const TFileFormat& format, char* out,
                  const TProgress& progress)
{
    return WriteUnits(text, size, format, out, progress);
}

} // namespace FileText
