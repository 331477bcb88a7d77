#pragma once
// Takes a fuzzer's bytes apart: a few settings from the front, then sections
// separated by a marker byte, the last section running to the end. Missing
// bytes read as 0, so every input means something and short inputs stay
// cheap. The seed corpus files are written in this shape by hand.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    std::uint8_t Byte()
    {
        return FPos < FSize ? FData[FPos++] : 0;
    }
    bool AtEnd() const { return FPos >= FSize; }
    bool Bit(int bit, std::uint8_t flags) const { return (flags >> bit) & 1; }
    std::uint16_t Word()
    {
        const std::uint16_t lo = Byte();
        return static_cast<std::uint16_t>(lo | (Byte() << 8));
    }
    // A number in [0, n) from one or two bytes; 0 when n is 0.
    std::size_t Below(std::size_t n)
    {
        if (n == 0)
            return 0;
        return (n <= 256 ? Byte() : Word()) % n;
    }
    // The bytes up to the next `marker` (not included, and skipped), or to
    // the end.
    std::string Section(char marker)
    {
        std::string out;
        while (FPos < FSize && static_cast<char>(FData[FPos]) != marker)
            out += static_cast<char>(FData[FPos++]);
        if (FPos < FSize)
            ++FPos;
        return out;
    }
    std::string Rest()
    {
        std::string out(reinterpret_cast<const char*>(FData) + FPos, FSize - FPos);
        FPos = FSize;
        return out;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// Splits at '\n' (a trailing '\n' ends the last line); the empty text is no lines.
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

// A broken oracle: says what broke and stops the fuzzer with the input kept.
#define FUZZ_CHECK(cond, ...)                                                                      \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #cond);        \
            std::fprintf(stderr, __VA_ARGS__);                                                     \
            std::fprintf(stderr, "\n");                                                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
