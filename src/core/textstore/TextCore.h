#pragma once
// The text of a memo without any widget: its characters (line breaks as
// CR LF), their lines and display lines, kept in step by every edit.
//
// The text is held one byte a character (Windows-1252) while every
// character fits the code page, and two bytes a character (UTF-16) once one
// that does not comes in: the first such edit converts the whole text once
// (its cost is the text's size) and the indexes stay as they are, since a
// byte and its unit stand at the same position. Positions are units either
// way; a surrogate pair is two. A text goes back to one byte a character
// only when it is set anew (SetText) and fits: an edit never converts back,
// because it would have to look at the whole text to know, and a character
// typed and taken back again and again would convert it each time.
#include "GapBuffer.h"
#include "LineIndex.h"
#include "WrapIndex.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TTextCore {
public:
    TTextCore() : FWrap(FBytes, FUnits, FLines) {}
    TTextCore(const TTextCore&) = delete;
    TTextCore& operator=(const TTextCore&) = delete;

    std::int32_t Size() const { return std::int32_t(FTwoBytes ? FUnits.Size() : FBytes.Size()); }
    bool TwoBytes() const { return FTwoBytes; }

    // The text as UTF-16 whatever its form (for painting, the clipboard,
    // the input method).
    char16_t Utf16At(std::int32_t pos) const;
    void ReadUtf16(std::int32_t pos, std::int32_t n, char16_t* out) const;
    std::u16string ReadUtf16(std::int32_t pos, std::int32_t n) const;

    // The text as Windows-1252 bytes whatever its form; a unit whose
    // character the code page lacks reads as '?' (the colour engine sees
    // the same positions either way).
    char At(std::int32_t pos) const;
    void Read(std::int32_t pos, std::int32_t n, char* out) const;
    std::string Read(std::int32_t pos, std::int32_t n) const;

    // The buffer that holds the text: Text() one byte a character, Units()
    // two; the other one is empty.
    const TGapBuffer<char>& Text() const { return FBytes; }
    const TGapBuffer<char16_t>& Units() const { return FUnits; }
    const TLineIndex& Lines() const { return FLines; }
    TWrapIndex& Wrap() { return FWrap; }
    const TWrapIndex& Wrap() const { return FWrap; }

    // The whole text anew: every line unknown to the wrap again. Bytes are
    // held as they are; units one byte a character where all fit.
    void SetText(const char* bytes, std::int32_t size);
    void SetText(const char16_t* units, std::int32_t size);
    // Replaces [pos, pos + removed) by `n` bytes or units; every index
    // follows. Units the code page lacks make the text two bytes a
    // character first.
    void Replace(std::int32_t pos, std::int32_t removed, const char* bytes, std::int32_t n);
    void Replace(std::int32_t pos, std::int32_t removed, const char16_t* units, std::int32_t n);
    // Removes [pos, pos + removed).
    void Replace(std::int32_t pos, std::int32_t removed, std::nullptr_t, std::int32_t)
    {
        Replace(pos, removed, static_cast<const char*>(nullptr), 0);
    }
    // Converts a text of one byte a character to two (nothing when it is).
    void MakeTwoBytes();

    // Bytes held by the text and its indexes, reserve included.
    std::size_t MemoryBytes() const
    {
        return FBytes.MemoryBytes() + FUnits.MemoryBytes() + FLines.MemoryBytes() + FWrap.MemoryBytes();
    }

private:
    template <typename Unit>
    void ReplaceIn(TGapBuffer<Unit>& text, std::int32_t pos, std::int32_t removed, const Unit* units, std::int32_t n);

    TGapBuffer<char> FBytes;
    TGapBuffer<char16_t> FUnits;
    bool FTwoBytes = false;
    TLineIndex FLines;
    TWrapIndex FWrap;
};
