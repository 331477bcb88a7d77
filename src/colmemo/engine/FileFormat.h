#pragma once
// How a document's text is stored in its file: the encoding and the line
// breaks. Read from the bytes when a file is opened, kept with the document
// and used for every save, so that a file is written back as it was found.
// Plain data, no Qt: whatever keeps a document (a save, a copy for later
// recovery) can keep its format beside it.
#include <cstddef>
#include <cstdint>

enum TLineBreakStyle : std::uint8_t {
    lbCrLf, // CR LF: new documents, and files without a line break
    lbLf,
    lbCr,
    // Line breaks of more than one kind; written as CR LF until the user
    // picks a style, none of which is shown as the document's.
    lbMixed,
};

enum TTextEncoding : std::uint8_t {
    teWindows1252,
    teUtf8,
    teUtf8Bom,
    teUtf16Le, // always with its byte-order mark
    teUtf16Be,
};

struct TFileFormat {
    TTextEncoding Encoding = teWindows1252;
    TLineBreakStyle LineBreaks = lbCrLf;

    bool operator==(const TFileFormat& o) const
    {
        return Encoding == o.Encoding && LineBreaks == o.LineBreaks;
    }
    bool operator!=(const TFileFormat& o) const { return !(*this == o); }
};

namespace FileFormat {

// The bytes written for a line break of the style (CR LF for lbMixed).
const char* LineBreakBytes(TLineBreakStyle style);

// The style of the line breaks in the text: lbCrLf for a text without any.
// A CR LF is one line break; a LF after a CR LF (or a CR before a CR LF)
// stands alone.
TLineBreakStyle DetectLineBreaks(const char* text, std::size_t length);
TLineBreakStyle DetectLineBreaks(const char16_t* text, std::size_t length);

// The format of a file's bytes.
TFileFormat Detect(const char* bytes, std::size_t length);

} // namespace FileFormat
