/*
 * Works out how a document file's bytes are stored, and gives the line-break bytes that writers
 * use. Detect first picks the encoding from a byte-order mark, from UTF-8 validity and from a
 * declared charset. It then skips the mark and scans the rest for line breaks, either as bytes or
 * as UTF-16 code units read in the file's byte order. Every line-break scan uses one scheme: a
 * bitmask with one bit for each TLineBreakStyle value, which returns lbMixed as soon as a second
 * bit is set.
 */
#include "FileFormat.h"

#include "Utf8Char.h"

#include <cstring>

namespace FileFormat {

// lbCrLf and lbMixed both reach the CR LF return. Every result is a NUL-terminated string of one
// or two bytes, so a writer can test lineBreak[1] to see whether it is a pair.
const char* LineBreakBytes(TLineBreakStyle style)
{
    switch (style) {
    case lbLf: return "\n";
    case lbCr: return "\r";
    case lbCrLf:
    case lbMixed: break;
    }
    return "\r\n";
}

namespace {

// The code units of UTF-16 bytes in either order.
struct TUtf16Units {
    const unsigned char* Bytes;
    bool BigEndian;
    char16_t operator[](std::size_t i) const
    {
        const unsigned char a = Bytes[2 * i], b = Bytes[2 * i + 1];
        // Unit i lies at bytes 2i and 2i+1: the bytes 0x0D 0x00 give 0x000D read little-endian and
        // 0x0D00 read big-endian.
        return BigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
};

// Shared by the char16_t overload and by Detect's UTF-16 path; Units only needs operator[], so a
// raw pointer and TUtf16Units both fit.
template <typename Char, typename Units>
TLineBreakStyle LineBreaksOf(const Units& p, std::size_t n)
{
    // One bit for each kind met; the scan stops at the second kind.
    unsigned seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Char c = p[i];
        if (c == Char('\r')) {
            if (i + 1 < n && p[i + 1] == Char('\n')) {
                seen |= 1u << lbCrLf;
                // Steps over the LF of the pair, so it is not also counted as a lone LF.
                ++i;
            } else {
                seen |= 1u << lbCr;
            }
        } else if (c == Char('\n')) {
            seen |= 1u << lbLf;
        } else {
            continue;
        }
        // seen & (seen - 1) clears the lowest set bit, so a non-zero result means two kinds have
        // been met: with Lf and Cr seen, 0b110 & 0b101 = 0b100.
        if (seen & (seen - 1))
            return lbMixed;
    }
    // A text with no line break (seen 0) reaches the default and reports lbCrLf, just as a text
    // with CR LF alone does.
    switch (seen) {
    case 1u << lbLf: return lbLf;
    case 1u << lbCr: return lbCr;
    default: return lbCrLf;
    }
}

} // namespace

TLineBreakStyle DetectLineBreaks(const char* text, std::size_t length)
{
    if (length == 0)
        return lbCrLf;
    // Without a CR (a file made on Linux) the library's search decides.
    if (!std::memchr(text, '\r', length))
        return std::memchr(text, '\n', length) ? lbLf : lbCrLf;
    // Words of eight bytes without a CR or LF are passed whole; a page has
    // a line break every few dozen bytes, so most words are.
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    // Non-zero exactly when some byte of v is zero: subtracting 1 from each byte sets the high bit
    // of a zero byte, and & ~v drops bytes whose high bit was already set. XOR with a repeated
    // '\r' or '\n' turns the bytes that match into zero.
    const auto holdsZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    unsigned seen = 0;
    std::size_t i = 0;
    while (i < length) {
        if (i + 8 <= length) {
            std::uint64_t word;
            // memcpy reads the word without needing the address to be aligned.
            std::memcpy(&word, text + i, 8);
            if (!holdsZero(word ^ (ones * '\r')) && !holdsZero(word ^ (ones * '\n'))) {
                i += 8;
                continue;
            }
        }
        // Reached for a tail shorter than eight bytes, or for a word holding a CR or LF; the loop
        // then goes on one byte at a time.
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < length && text[i + 1] == '\n') {
                seen |= 1u << lbCrLf;
                // This ++i and the one below together step over both bytes of a CR LF, even when
                // the pair straddles two words.
                ++i;
            } else {
                seen |= 1u << lbCr;
            }
        } else if (c == '\n') {
            seen |= 1u << lbLf;
        }
        ++i;
        if (seen & (seen - 1))
            return lbMixed;
    }
    switch (seen) {
    case 1u << lbLf: return lbLf;
    case 1u << lbCr: return lbCr;
    default: return lbCrLf;
    }
}

TLineBreakStyle DetectLineBreaks(const char16_t* text, std::size_t length)
{
    return LineBreaksOf<char16_t>(text, length);
}

namespace {

// Characters Qt's text takes for a line break of its own (a new block):
// read from a file they could not be written back as they were.
bool BreaksBlock(char32_t c)
{
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// Valid UTF-8; with `text`, holding no character that breaks a block. Runs
// of ASCII are passed eight bytes at a time: a page is mostly ASCII.
bool ValidUtf8(const char* bytes, std::size_t n, bool text, bool& multiByte)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    multiByte = false;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            // No high bit set means eight ASCII bytes, none of which needs decoding.
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        // Sequence returns 0 for a malformed or truncated sequence, and that fails the whole
        // buffer.
        const int length = Utf8Char::Sequence(p + i, n - i, c);
        if (length == 0 || (text && BreaksBlock(c)))
            return false;
        multiByte = true;
        i += std::size_t(length);
    }
    return true;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// True when `word` (lower case) stands at p, in any case.
bool At(const char* p, const char* end, const char* word)
{
    // Stops at the NUL of word; reaching end first is a mismatch, so a match never reads at or
    // past end.
    for (; *word; ++p, ++word)
        if (p == end || Lower(*p) != *word)
            return false;
    return true;
}

} // namespace

bool IsUtf8(const char* bytes, std::size_t length, bool& multiByte)
{
    return ValidUtf8(bytes, length, false, multiByte);
}

bool DeclaresUtf8(const char* bytes, std::size_t length)
{
    // Only the first 4096 bytes are searched.
    const char* end = bytes + (length < 4096 ? length : 4096);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (const char* p = bytes; p < end; ++p) {
        if (*p != '<' || !(At(p + 1, end, "meta") || At(p + 1, end, "?xml")))
            continue;
        const char* tagEnd = p + 1;
        // tagEnd is the next '>', or end if there is none.
        while (tagEnd < end && *tagEnd != '>')
            ++tagEnd;
        // Looks for charset or encoding anywhere inside the tag. For <meta charset="UTF-8">, q
        // lands on charset, v passes '=' and the quote, matches utf-8 in any case, and meets '"'.
        for (const char* q = p + 1; q < tagEnd; ++q) {
            std::size_t word;
            if (At(q, tagEnd, "charset"))
                word = 7;
            else if (At(q, tagEnd, "encoding"))
                word = 8;
            else
                continue;
            const char* v = q + word;
            while (v < tagEnd && blank(*v))
                ++v;
            if (v == tagEnd || *v != '=')
                continue;
            ++v;
            while (v < tagEnd && blank(*v))
                ++v;
            if (v < tagEnd && (*v == '"' || *v == '\''))
                ++v;
            if (!At(v, tagEnd, "utf-8"))
                continue;
            v += 5;
            // The check on the byte after utf-8 keeps a longer name such as utf-8x from matching;
            // running into tagEnd also counts as the end of the name.
            if (v == tagEnd || *v == '"' || *v == '\'' || *v == ';' || *v == '/' || *v == '?' || blank(*v))
                return true;
        }
        // The loop's ++p then moves past the '>'.
        p = tagEnd;
    }
    return false;
}

TTextEncoding DetectEncoding(const char* bytes, std::size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    if (length >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        return teUtf16Le;
    if (length >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return teUtf16Be;
    bool multiByte = false;
    if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return ValidUtf8(bytes + 3, length - 3, true, multiByte) ? teUtf8Bom : teWindows1252;
    if (!ValidUtf8(bytes, length, true, multiByte))
        return teWindows1252;
    // Valid UTF-8 that is pure ASCII counts as UTF-8 only when it declares UTF-8.
    if (multiByte || DeclaresUtf8(bytes, length))
        return teUtf8;
    return teWindows1252;
}

TTextEncoding DetectSmallFileEncoding(const char* bytes, std::size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    bool multiByte = false;
    if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return IsUtf8(bytes + 3, length - 3, multiByte) ? teUtf8Bom : teWindows1252;
    // Unlike DetectEncoding, this ignores UTF-16 marks, block-breaking characters and
    // declarations.
    return IsUtf8(bytes, length, multiByte) && multiByte ? teUtf8 : teWindows1252;
}

std::size_t MarkLength(TTextEncoding encoding)
{
    switch (encoding) {
    case teUtf8Bom: return 3;
    case teUtf16Le:
    case teUtf16Be: return 2;
    case teWindows1252:
    case teUtf8: break;
    }
    return 0;
}

bool IsUnicode(TTextEncoding encoding)
{
    return encoding != teWindows1252;
}

TFileFormat Detect(const char* bytes, std::size_t length)
{
    TFileFormat format;
    format.Encoding = DetectEncoding(bytes, length);
    const std::size_t mark = MarkLength(format.Encoding);
    if (format.Encoding == teUtf16Le || format.Encoding == teUtf16Be) {
        // With 7 bytes and a 2-byte mark, 5 bytes remain: 2 units, and bytes[6] is kept as
        // OddByte.
        const std::size_t units = (length - mark) / 2;
        if ((length - mark) % 2)
            format.OddByte = static_cast<unsigned char>(bytes[length - 1]);
        format.LineBreaks = LineBreaksOf<char16_t>(TUtf16Units{reinterpret_cast<const unsigned char*>(bytes) + mark, format.Encoding == teUtf16Be}, units);
    } else {
        format.LineBreaks = DetectLineBreaks(bytes + mark, length - mark);
    }
    return format;
}

} // namespace FileFormat
