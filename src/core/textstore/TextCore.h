#pragma once
// The text of a memo without any widget: its bytes (one a character, in
// Windows-1252, line breaks as CR LF), their lines and display lines, kept
// in step by every edit.
#include "GapBuffer.h"
#include "LineIndex.h"
#include "WrapIndex.h"

#include <cstdint>
#include <string>

class TTextCore {
public:
    TTextCore() : FWrap(FText, FLines) {}
    TTextCore(const TTextCore&) = delete;
    TTextCore& operator=(const TTextCore&) = delete;

    std::int32_t Size() const { return std::int32_t(FText.Size()); }
    char At(std::int32_t pos) const { return FText.At(pos); }
    void Read(std::int32_t pos, std::int32_t n, char* out) const { FText.Read(pos, n, out); }
    std::string Read(std::int32_t pos, std::int32_t n) const;

    const TGapBuffer<char>& Text() const { return FText; }
    const TLineIndex& Lines() const { return FLines; }
    TWrapIndex& Wrap() { return FWrap; }
    const TWrapIndex& Wrap() const { return FWrap; }

    // The whole text anew: every line unknown to the wrap again.
    void SetText(const char* bytes, std::int32_t size);
    // Replaces [pos, pos + removed) by `n` bytes; every index follows.
    void Replace(std::int32_t pos, std::int32_t removed, const char* bytes, std::int32_t n);

    // Bytes held by the text and its indexes, reserve included.
    std::size_t MemoryBytes() const { return FText.MemoryBytes() + FLines.MemoryBytes() + FWrap.MemoryBytes(); }

private:
    TGapBuffer<char> FText;
    TLineIndex FLines;
    TWrapIndex FWrap;
};
