// The writer of a file's bytes from the store's text (saving and recovery
// copies) against a plain model: the text's characters, their line breaks
// made the format's, encoded one by one. The writer keeps to the room Bound
// promises (the buffer is exactly that long), tells its progress in order
// up to the whole, and a text of one byte a character in Windows-1252 comes
// back as its own bytes.
//
// Input: a settings byte (bits 0-2: the encoding, modulo 5; bits 3-4: the
// line breaks; bit 5: the text is UTF-16 units, two bytes each, low first;
// bit 6: a UTF-16 file's odd last byte follows), then the text to the end.
#include "FileText.h"
#include "FuzzInput.h"

#include "Ansi.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

void PutUtf8(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void PutUtf16(char16_t u, bool bigEndian, std::string& out)
{
    const char hi = char(u >> 8), lo = char(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

bool High(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool Low(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// What a file of the format holds for the units.
std::string Model(const std::u16string& units, const TFileFormat& format)
{
    const std::string lineBreak = FileFormat::LineBreakBytes(format.LineBreaks);
    const bool utf16 = format.Encoding == teUtf16Le || format.Encoding == teUtf16Be;
    const bool bigEndian = format.Encoding == teUtf16Be;
    std::string out;
    if (format.Encoding == teUtf8Bom)
        out = "\xEF\xBB\xBF";
    if (utf16)
        PutUtf16(0xFEFF, bigEndian, out);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') {
            for (const char c : lineBreak) {
                if (utf16)
                    PutUtf16(char16_t(static_cast<unsigned char>(c)), bigEndian, out);
                else
                    out += c;
            }
            ++i;
            continue;
        }
        switch (format.Encoding) {
        case teWindows1252: out += char(Ansi::FromUnicode(u)); break;
        case teUtf8:
        case teUtf8Bom:
            if (High(u) && i + 1 < units.size() && Low(units[i + 1])) {
                PutUtf8(0x10000 + (char32_t(u - 0xD800) << 10) + (units[i + 1] - 0xDC00), out);
                ++i;
            } else if (High(u) || Low(u)) {
                out += '?';
            } else {
                PutUtf8(u, out);
            }
            break;
        case teUtf16Le:
        case teUtf16Be: PutUtf16(u, bigEndian, out); break;
        }
    }
    if (utf16 && format.OddByte >= 0)
        out += char(format.OddByte);
    return out;
}

template <typename Unit>
std::string Written(const Unit* text, std::size_t size, const TFileFormat& format)
{
    const std::size_t bound = FileText::Bound(size, format);
    std::unique_ptr<char[]> out(new char[bound == 0 ? 1 : bound]);
    std::size_t told = 0;
    const std::size_t n = FileText::Write(text, size, format, out.get(), [&](std::size_t done, std::size_t total) {
        FUZZ_CHECK(total == size && done >= told && done <= total, "progress %zu of %zu after %zu", done, total, told);
        told = done;
    });
    FUZZ_CHECK(n <= bound, "%zu bytes written, %zu promised", n, bound);
    FUZZ_CHECK(told == size, "progress ended at %zu of %zu", told, size);
    return std::string(out.get(), n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    const std::uint8_t settings = in.Byte();
    TFileFormat format;
    format.Encoding = TTextEncoding((settings & 7) % 5);
    format.LineBreaks = TLineBreakStyle((settings >> 3) & 3);
    const bool utf16 = format.Encoding == teUtf16Le || format.Encoding == teUtf16Be;
    if (in.Bit(6, settings))
        format.OddByte = std::int16_t(in.Byte());
    if (!utf16)
        format.OddByte = -1;
    const std::string rest = in.Rest();

    if (in.Bit(5, settings)) {
        std::u16string units;
        for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
            units += char16_t(static_cast<unsigned char>(rest[i]) | (static_cast<unsigned char>(rest[i + 1]) << 8));
        const std::string written = Written(units.data(), units.size(), format);
        const std::string model = Model(units, format);
        FUZZ_CHECK(written == model, "two-byte text of %zu units: %zu bytes written, the model has %zu", units.size(),
                   written.size(), model.size());
        return 0;
    }

    std::u16string units;
    for (const char c : rest)
        units += Ansi::ToUnicode(static_cast<unsigned char>(c));
    const std::string written = Written(rest.data(), rest.size(), format);
    const std::string model = Model(units, format);
    FUZZ_CHECK(written == model, "one-byte text of %zu bytes: %zu bytes written, the model has %zu", rest.size(),
               written.size(), model.size());
    // Windows-1252 with CR LF is the store's own form: the bytes themselves.
    if (format.Encoding == teWindows1252 && (format.LineBreaks == lbCrLf || format.LineBreaks == lbMixed))
        FUZZ_CHECK(written == rest, "the text's own form differs from its %zu bytes", rest.size());
    return 0;
}
