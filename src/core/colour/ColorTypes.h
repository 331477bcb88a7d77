#pragma once
// Shared value types of the colour memo: colours, key records, cells.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A 64-bit FNV-1a hash built up value by value: a fingerprint of settings
// that are cheaper to compare hashed than to copy.
struct TFnvHash {
    std::uint64_t Value = 1469598103934665603ull;
    void Add(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t k = 0; k < n; ++k) {
            Value ^= p[k];
            Value *= 1099511628211ull;
        }
    }
    template <typename T> void AddValue(T v) { Add(&v, sizeof v); }
    void AddString(const std::string& s) { Add(s.c_str(), s.size() + 1); }
};

// 0x00BBGGRR for a plain colour; with the top bit set, an index into the
// system colour scheme (0x80000005 is the window background).
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;

// A list of text lines, each a string of single-byte (Windows-1252) characters.
using TStrings = std::vector<std::string>;

// Marks a free record in StartPos, and the end of a resolved list.
constexpr std::int32_t KeyPosNone = 2147483647;

// One coloured key. Positions are indices into the memo's whole text, every
// line break counting as CR LF; EndPos is inclusive.
struct TKeyDescr {
    std::int32_t StartPos = 0;
    std::int32_t EndPos = 0;
    TColor Color = 0;
    std::uint8_t ZOrder = 0;
    std::uint8_t IsKeyword = 0;
};

// The painter's own ZOrders.
constexpr std::uint8_t zoHotSpotText = 252;
constexpr std::uint8_t zoMarker = 253;
constexpr std::uint8_t zoSelection = 254;
constexpr std::uint8_t zoTab = 255;

// One character position of the resolved range.
struct TColorCell {
    TColor Color = 0;
    std::uint8_t ZOrder = 0;
    std::uint8_t IsKeyword = 0;
    std::uint8_t Covered = 0;
};

enum TKeyDrawingType : std::uint8_t {
    dtKeyShow = 0,
    dtEventDraw = 1,
    dtBeginEnd = 2,
    dtBeginLineEnd = 3,
};

class TColorRule;

// OnDraw: Sender is the dtEventDraw rule; FromPos points at the first character
// of the scanned range (which ends with a NUL); A holds ALength records, all
// zero on entry; ItemsCount is 0 on entry and the handler sets it.
using TDrawEvent = std::function<void(TColorRule* Sender, const char* FromPos,
                                      TKeyDescr* A, std::int32_t ALength,
                                      std::int32_t& ItemsCount)>;

// The part of the memo the scanner reports to: the key range of the current
// redraw and the OnDraw buffer. TColorMemo derives from it; tests fake it.
class TKeyOwner {
public:
    virtual ~TKeyOwner();

    std::int32_t MinKeyPos = -1;
    std::int32_t MaxKeyPos = -1;

    std::int32_t ColorLimMax() const { return FColorLimMax; }
    // Reallocates DrawEventKeys; 0 or below frees it and disables OnDraw.
    void SetColorLimMax(std::int32_t n);
    TKeyDescr* DrawEventKeys() { return FDrawEventKeys.empty() ? nullptr : FDrawEventKeys.data(); }

    TDrawEvent OnDraw;

    // Lowers MinKeyPos / raises MaxKeyPos to take in a completed record.
    void TakeKeyRange(const TKeyDescr& key)
    {
        if (MinKeyPos < 0 || key.StartPos < MinKeyPos)
            MinKeyPos = key.StartPos;
        if (MaxKeyPos < 0 || key.EndPos > MaxKeyPos)
            MaxKeyPos = key.EndPos;
    }

private:
    std::int32_t FColorLimMax = 0;
    std::vector<TKeyDescr> FDrawEventKeys;
};
