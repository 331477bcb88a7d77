/*
 * Writes and reads line-break styles: one template scan serves 8-bit and 16-bit text, and Detect
 * keeps the default encoding.
 */
#include "FileFormat.h"

namespace FileFormat {

const char* LineBreakBytes(TLineBreakStyle style)
{
    switch (style) {
    case lbLf: return "\n";
    case lbCr: return "\r";
    case lbCrLf:
    case lbMixed: break;
    }
    // CR LF and lbMixed both end here, so mixed text is written as CR LF.
    return "\r\n";
}

namespace {

template <typename Char>
TLineBreakStyle LineBreaksOf(const Char* p, std::size_t n)
{
    // One bit for each kind met; the scan stops at the second kind.
    unsigned seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Char c = p[i];
        if (c == Char('\r')) {
            if (i + 1 < n && p[i + 1] == Char('\n')) {
                seen |= 1u << lbCrLf;
                ++i;
            } else {
                seen |= 1u << lbCr;
            }
        } else if (c == Char('\n')) {
            seen |= 1u << lbLf;
        } else {
            continue;
        }
        // True once two bits are set: LF then CR gives seen 6, and 6 & 5 = 4, so the scan stops
        // early.
        if (seen & (seen - 1))
            return lbMixed;
    }
    switch (seen) {
    case 1u << lbLf: return lbLf;
    case 1u << lbCr: return lbCr;
    // A text with no line break leaves seen at 0 and gets CR LF.
    default: return lbCrLf;
    }
}

} // namespace

TLineBreakStyle DetectLineBreaks(const char* text, std::size_t length)
{
    return LineBreaksOf(text, length);
}

TLineBreakStyle DetectLineBreaks(const char16_t* text, std::size_t length)
{
    return LineBreaksOf(text, length);
}

TFileFormat Detect(const char* bytes, std::size_t length)
{
    TFileFormat format;
    format.LineBreaks = DetectLineBreaks(bytes, length);
    return format;
}

} // namespace FileFormat
