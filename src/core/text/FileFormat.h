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
    // A UTF-16 file of odd length ends in a byte that is no character; it is
    // kept here and written after the text, so the file survives unchanged.
    std::int16_t OddByte = -1;

    bool operator==(const TFileFormat& o) const
    {
        return Encoding == o.Encoding && LineBreaks == o.LineBreaks && OddByte == o.OddByte;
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

// True when every byte is part of a well-formed UTF-8 sequence (no overlong
// forms, no surrogates, nothing beyond U+10FFFF). `multiByte` tells whether
// at least one sequence is longer than a byte.
bool IsUtf8(const char* bytes, std::size_t length, bool& multiByte);

// True when the first 4 KB hold a meta tag or an XML declaration that names
// UTF-8: `charset=utf-8` or `encoding="utf-8"`, in any case, with or
// without quotes.
bool DeclaresUtf8(const char* bytes, std::size_t length);

// The encoding of a document file's bytes: a byte-order mark decides (a
// UTF-8 mark only when the rest is valid UTF-8); then valid UTF-8 with a
// multi-byte sequence; then a pure-ASCII text that declares UTF-8; else
// Windows-1252. UTF-8 holding a character the editor's text takes for a
// line break of its own (U+2029, Qt's frame markers U+FDD0 and U+FDD1) is
// Windows-1252 too: read as UTF-8 it could not be written back unchanged.
TTextEncoding DetectEncoding(const char* bytes, std::size_t length);

// The encoding of one of the program's small files (clipbook pages, the
// start directory, the program list): UTF-8 when it starts with the UTF-8
// mark (teUtf8Bom) or is valid UTF-8 with a multi-byte sequence (teUtf8),
// else Windows-1252.
TTextEncoding DetectSmallFileEncoding(const char* bytes, std::size_t length);

// The length of the byte-order mark the encoding has.
std::size_t MarkLength(TTextEncoding encoding);

// Every character can be stored: the encodings other than Windows-1252.
bool IsUnicode(TTextEncoding encoding);

// The format of a document file's bytes: DetectEncoding, and the line
// breaks of the text after the mark (of a UTF-16 text's code units).
TFileFormat Detect(const char* bytes, std::size_t length);

} // namespace FileFormat
