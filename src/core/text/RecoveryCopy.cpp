/*
 * Writes and parses the text header of a recovery copy. Header emits the fixed lines in order and
 * percent-escapes the name. Read walks the same lines in the same order with NextLine and Field,
 * and fails at the first line that is missing, out of place, or holds an unknown or out-of-range
 * value. Both directions use the enum value as an index into the name tables, so the tables must
 * stay in the order of TTextEncoding and TLineBreakStyle.
 */
#include "RecoveryCopy.h"

#include <climits>
#include <cstring>

namespace {

const char kMagic[] = "Zentaril-Wiederherstellung 1";
const char kName[] = "Name: ";
const char kEncoding[] = "Kodierung: ";
const char kBreaks[] = "Zeilenende: ";
const char kOddByte[] = "Restbyte: ";
const char kTime[] = "Zeit: ";
const char kLength[] = "L\xC3\xA4nge: ";

const char* const kEncodings[] = {"windows-1252", "utf-8", "utf-8-bom", "utf-16le", "utf-16be"};
const char* const kBreakNames[] = {"crlf", "lf", "cr", "gemischt"};

// Shared by writer and reader, so the reader can require that exactly these bytes, and no others,
// are escaped.
bool Escaped(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '%';
}

// Accepts only upper-case hex digits, as Header writes them; %2f fails.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one line ending in '\n' from `at`; false when there is none.
bool NextLine(const char* bytes, std::size_t length, std::size_t& at, std::string& line)
{
    // An at at or past length gives no line, and a last line without a '\n' is never returned.
    const void* end = at < length ? std::memchr(bytes + at, '\n', length - at) : nullptr;
    if (!end)
        return false;
    const std::size_t stop = std::size_t(static_cast<const char*>(end) - bytes);
    line.assign(bytes + at, stop - at);
    at = stop + 1;
    return true;
}

bool Field(const std::string& line, const char* key, std::string& value)
{
    const std::size_t n = std::strlen(key);
    // The key must match exactly at the start of the line, including its trailing space; the rest
    // of the line is the value.
    if (line.compare(0, n, key) != 0)
        return false;
    value = line.substr(n);
    return true;
}

// A decimal number as written: an optional '-', digits, no leading zero
// (but "0"), within the range of int64.
bool Number(const std::string& text, std::int64_t& value)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    // Rejects an empty number, more than 19 digits and leading zeros, so each value has one
    // spelling. Nineteen digits stay below 2^64, so v * 10 cannot overflow.
    if (i >= text.size() || text.size() - i > 19 || (text[i] == '0' && text.size() - i > 1))
        return false;
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + std::uint64_t(text[i] - '0');
    }
    // The lowest int64 has no positive counterpart but is written all the same.
    if (v > std::uint64_t(INT64_MAX) + (negative ? 1 : 0))
        return false;
    // "-0" is refused, keeping the spelling unique.
    if (negative && v == 0)
        return false;
    // Negating in unsigned arithmetic lets v = 9223372036854775808 give the lowest int64.
    value = negative ? std::int64_t(0 - v) : std::int64_t(v);
    return true;
}

template <std::size_t N>
bool Named(const std::string& text, const char* const (&names)[N], int& index)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i]) {
            index = int(i);
            return true;
        }
    return false;
}

} // namespace

namespace RecoveryCopy {

std::string Header(const TRecoveryHeader& header, std::size_t textLength)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = kMagic;
    out += '\n';
    out += kName;
    for (const char ch : header.Name) {
        const auto c = static_cast<unsigned char>(ch);
        if (Escaped(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    out += '\n';
    out += kEncoding;
    // An encoding or style outside the tables is written as the first name.
    out += kEncodings[header.Format.Encoding <= teUtf16Be ? header.Format.Encoding : 0];
    out += '\n';
    out += kBreaks;
    out += kBreakNames[header.Format.LineBreaks <= lbMixed ? header.Format.LineBreaks : 0];
    out += '\n';
    out += kOddByte;
    // Written as -1 when there is no odd byte.
    out += std::to_string(header.Format.OddByte);
    out += '\n';
    out += kTime;
    out += std::to_string(header.Time);
    out += '\n';
    out += kLength;
    out += std::to_string(textLength);
    // The empty line ends the header; the text starts right after it.
    out += "\n\n";
    return out;
}

bool Read(const char* bytes, std::size_t length, TRecoveryHeader& header, std::size_t& textOffset,
          std::size_t& textLength)
{
    std::size_t at = 0;
    std::string line, value;
    if (!NextLine(bytes, length, at, line) || line != kMagic)
        return false;

    TRecoveryHeader read;
    if (!NextLine(bytes, length, at, line) || !Field(line, kName, value))
        return false;
    // Each name byte has one spelling: %25 gives '%', %41 is refused because 'A' is written
    // plainly, and a raw control byte is refused too.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '%') {
            // The two hex digits must lie at i+1 and i+2, so a value ending in "%" or "%4" fails.
            if (i + 2 >= value.size())
                return false;
            const int hi = HexValue(value[i + 1]), lo = HexValue(value[i + 2]);
            if (hi < 0 || lo < 0 || !Escaped(static_cast<unsigned char>(hi << 4 | lo)))
                return false;
            read.Name += static_cast<char>(hi << 4 | lo);
            i += 2;
        } else if (Escaped(c)) {
            return false;
        } else {
            read.Name += value[i];
        }
    }

    int index = 0;
    if (!NextLine(bytes, length, at, line) || !Field(line, kEncoding, value) || !Named(value, kEncodings, index))
        return false;
    read.Format.Encoding = TTextEncoding(index);
    if (!NextLine(bytes, length, at, line) || !Field(line, kBreaks, value) || !Named(value, kBreakNames, index))
        return false;
    read.Format.LineBreaks = TLineBreakStyle(index);
    std::int64_t number = 0;
    if (!NextLine(bytes, length, at, line) || !Field(line, kOddByte, value) || !Number(value, number)
        || number < -1 || number > 255)
        return false;
    // Only a UTF-16 text can end in half a character.
    const bool utf16 = read.Format.Encoding == teUtf16Le || read.Format.Encoding == teUtf16Be;
    // An odd byte is refused for any encoding other than UTF-16.
    if (number >= 0 && !utf16)
        return false;
    read.Format.OddByte = std::int16_t(number);
    if (!NextLine(bytes, length, at, line) || !Field(line, kTime, value) || !Number(value, read.Time))
        return false;
    if (!NextLine(bytes, length, at, line) || !Field(line, kLength, value) || !Number(value, number) || number < 0)
        return false;
    if (!NextLine(bytes, length, at, line) || !line.empty())
        return false;
    // Everything after the header must match the stated length exactly, so a copy that is cut
    // short or too long fails; number is already known to be non-negative here.
    if (std::uint64_t(number) != length - at)
        return false;

    // Fields go into a local header first, so on failure the caller's header, textOffset and
    // textLength are left unchanged.
    header = std::move(read);
    textOffset = at;
    textLength = length - at;
    return true;
}

} // namespace RecoveryCopy
