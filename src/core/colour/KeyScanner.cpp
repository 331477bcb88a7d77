// TColorRule::ScanKeys: finds one rule's keys in the repainted range.
#include "ColorRules.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The scanned range [FromPos, EndPos) inside a window of the memo's text
// that begins at whole-text index Base. All positions are whole-text indices.
struct TScanRange {
    const char* Buf;
    std::int32_t Base;
    std::int32_t FromPos;
    std::int32_t EndPos;

    const char* At(std::int32_t pos) const { return Buf + (pos - Base); }
    std::string_view Text() const
    {
        return {At(FromPos), static_cast<std::size_t>(EndPos - FromPos)};
    }
    // The first occurrence of key at or after pos that ends before EndPos;
    // -1 when there is none. An empty key is never found.
    std::int32_t Find(std::string_view key, std::int32_t pos) const
    {
        if (key.empty() || pos >= EndPos)
            return -1;
        const std::size_t at = Text().find(key, static_cast<std::size_t>(pos - FromPos));
        return at == std::string_view::npos ? -1 : FromPos + static_cast<std::int32_t>(at);
    }
};

// "Letters" for the whole-word test: the at sign counts as one, so an address
// such as x@MAIL does not show MAIL as a keyword.
bool IsWordChar(unsigned char c)
{
    return (c >= 64 && c <= 90) || (c >= 97 && c <= 122);
}

// Fills the record for index i and advances i past it.
void CompleteKey(TColorRule& rule, TKeyDescr& rec, std::int32_t& i)
{
    if (rule.OwnerMemo)
        rule.OwnerMemo->TakeKeyRange(rec);
    ++i;
}

// How many leading entries of the pair table the scanner uses: up to the first
// empty begin key, 40 at most.
int UsedPairs(const TColorRule& rule)
{
    if (!rule.KeyPairs)
        return 0;
    const int limit = std::min<int>(rule.KeyPairCount, KeyPairTableSize);
    int n = 0;
    while (n < limit && rule.KeyPairs[n].BeginKey[0] != '\0')
        ++n;
    return n;
}

// Finds the next begin key from p: the earliest occurrence of any entry's
// BeginKey, the lower entry winning a tie. Occurrences found for an earlier p
// stay valid while they lie at or after p (and "none" stays none, since p
// only moves forward), so each entry's key is searched over the range about
// once rather than once per key found.
class TBeginKeyFinder {
public:
    TBeginKeyFinder(TColorRule& rule, const TScanRange& range)
        : FRule(rule), FRange(range), FCount(UsedPairs(rule))
    {
        std::fill(std::begin(FFound), std::end(FFound), kUnsearched);
    }

    // Returns the entry index, or -1; pos receives the place of the key.
    int Next(std::int32_t p, std::int32_t& pos)
    {
        int best = -1;
        for (int j = 0; j < FCount; ++j) {
            TKeyPair& pair = FRule.KeyPairs[j];
            std::int32_t& found = FFound[j];
            if (found == kUnsearched || (found >= 0 && found < p))
                found = FRange.Find(pair.BeginKey, p);
            pair.FoundAt = found >= 0 ? FRange.At(found) : nullptr;
            if (found >= 0 && (best < 0 || found < pos)) {
                best = j;
                pos = found;
            }
        }
        return best;
    }

private:
    static constexpr std::int32_t kUnsearched = -2;
    TColorRule& FRule;
    const TScanRange& FRange;
    int FCount;
    std::int32_t FFound[KeyPairTableSize];
};

std::int32_t ScanBeginEnd(TColorRule& rule, const TScanRange& range, std::int32_t i,
                          TKeyDescrList& keyList)
{
    TBeginKeyFinder finder(rule, range);
    std::int32_t p = range.FromPos;
    while (p <= range.EndPos) {
        std::int32_t b = 0;
        const int e = finder.Next(p, b);
        if (e < 0)
            break;
        const TKeyPair& pair = rule.KeyPairs[e];
        TKeyDescr& rec = keyList.ReserveKey(i);
        rec.ZOrder = rule.ZOrder;
        rec.StartPos = b;
        // From the begin key's second character: an end key may overlap it.
        const std::string_view endKey = pair.EndKey;
        const std::int32_t end = range.Find(endKey, b + 1);
        if (end < 0) {
            // An open key hides everything after it; the record is left for
            // the next writer.
            rec.StartPos = KeyPosNone;
            return i;
        }
        rec.EndPos = end + static_cast<std::int32_t>(endKey.size()) - 1;
        rec.Color = pair.Color;
        rec.IsKeyword = 0;
        CompleteKey(rule, rec, i);
        p = end + 1;
    }
    return i;
}

std::int32_t ScanBeginLineEnd(TColorRule& rule, const TScanRange& range, std::int32_t i,
                              TKeyDescrList& keyList)
{
    TBeginKeyFinder finder(rule, range);
    std::int32_t p = range.FromPos;
    while (p <= range.EndPos) {
        std::int32_t b = 0;
        const int e = finder.Next(p, b);
        if (e < 0)
            break;
        const TKeyPair& pair = rule.KeyPairs[e];
        TKeyDescr& rec = keyList.ReserveKey(i);
        rec.ZOrder = rule.ZOrder;
        rec.StartPos = b;
        std::int32_t lineEnd = range.Find("\r\n", b);
        if (lineEnd < 0)
            lineEnd = range.EndPos;
        // EndKey is empty for line-end entries; it is not while the table
        // still holds begin/end pairs (right after Assign), and then the key
        // must still end inside the scanned text.
        const std::int32_t endPos = lineEnd + static_cast<std::int32_t>(std::strlen(pair.EndKey)) - 1;
        rec.EndPos = std::min(endPos, range.EndPos - 1);
        rec.Color = pair.Color;
        rec.IsKeyword = 0;
        CompleteKey(rule, rec, i);
        p = lineEnd + 1;
    }
    return i;
}

std::size_t TrimmedLength(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return e - b;
}

std::int32_t ScanKeyShow(TColorRule& rule, const TScanRange& range, std::int32_t i,
                         TKeyDescrList& keyList)
{
    const std::string& lookup = rule.KeywordLookup;
    if (TrimmedLength(lookup) < 3)
        return i;

    const std::int32_t len = range.EndPos - range.FromPos;
    const char* s = range.At(range.FromPos);
    unsigned char beforeStart = 0; // none: no letter
    if (rule.KeyCase) {
        if (range.FromPos > range.Base)
            beforeStart = static_cast<unsigned char>(*range.At(range.FromPos - 1));
    } else {
        // The buffer only grows, so repaints of similar ranges reuse it.
        if (!rule.UpperText || len > rule.UpperTextSize) {
            rule.UpperText.reset(new char[static_cast<std::size_t>(len) + 1]);
            rule.UpperTextSize = len;
        }
        char* upper = rule.UpperText.get();
        for (std::int32_t k = 0; k < len; ++k) {
            const char c = s[k];
            upper[k] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        upper[len] = '\0';
        s = upper;
    }
    const std::string_view text(s, static_cast<std::size_t>(len));

    std::size_t pos = 1; // after the leading "*"
    while (pos < lookup.size()) {
        const std::size_t q = lookup.find('*', pos);
        if (q == std::string::npos)
            break;
        // Keywords longer than CurKeyword are searched in full; the scratch
        // copy only shows their beginning.
        const std::string_view keyword(lookup.data() + pos, q - pos);
        const std::size_t scratch = std::min(keyword.size(), sizeof rule.CurKeyword - 1);
        std::memcpy(rule.CurKeyword, keyword.data(), scratch);
        rule.CurKeyword[scratch] = '\0';

        TColor color = rule.DefKeyColor;
        std::size_t next = q + 1;
        if (q + 2 < lookup.size() && lookup[q + 1] == '+') {
            const auto slot = static_cast<unsigned char>(lookup[q + 2]);
            if (slot >= 1 && slot <= KeywordColorSlots)
                color = rule.KeywordColors[slot];
            const std::size_t star = lookup.find('*', q + 3);
            next = star == std::string::npos ? lookup.size() : star + 1;
        }

        const std::size_t r = keyword.size();
        if (r > 0) {
            std::size_t m = text.find(keyword);
            while (m != std::string_view::npos) {
                bool counts = true;
                if (!rule.PartWord) {
                    const unsigned char before = m > 0 ? static_cast<unsigned char>(text[m - 1]) : beforeStart;
                    const unsigned char after = m + r < text.size() ? static_cast<unsigned char>(text[m + r]) : 0;
                    counts = !IsWordChar(before) && !IsWordChar(after);
                }
                if (counts) {
                    TKeyDescr& rec = keyList.ReserveKey(i);
                    rec.ZOrder = rule.ZOrder;
                    rec.StartPos = range.FromPos + static_cast<std::int32_t>(m);
                    rec.EndPos = rec.StartPos + static_cast<std::int32_t>(r) - 1;
                    rec.Color = color;
                    rec.IsKeyword = 1;
                    CompleteKey(rule, rec, i);
                }
                // Occurrences of one keyword never overlap, counted or not.
                m = text.find(keyword, m + r);
            }
        }
        pos = next;
    }
    return i;
}

std::int32_t Saturated(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::int32_t ScanEventDraw(TColorRule& rule, const TScanRange& range, std::int32_t i,
                           TKeyDescrList& keyList)
{
    TKeyOwner* owner = rule.OwnerMemo;
    if (!owner || !owner->DrawEventKeys() || owner->ColorLimMax() <= 0)
        return i;
    std::int32_t itemsCount = 0;
    std::fill_n(owner->DrawEventKeys(), owner->ColorLimMax(), TKeyDescr{});
    if (owner->OnDraw)
        owner->OnDraw(&rule, range.At(range.FromPos), owner->DrawEventKeys(), owner->ColorLimMax(),
                      itemsCount);
    // Read the buffer afresh: a handler may have changed ColorLimMax.
    const TKeyDescr* a = owner->DrawEventKeys();
    if (!a)
        return i;
    const std::int32_t n = std::clamp<std::int32_t>(itemsCount, 0, owner->ColorLimMax());
    for (std::int32_t k = 0; k < n; ++k) {
        TKeyDescr& rec = keyList.ReserveKey(i);
        rec.ZOrder = a[k].ZOrder != 0 ? a[k].ZOrder : rule.ZOrder;
        rec.StartPos = Saturated(std::int64_t(a[k].StartPos) + range.FromPos);
        rec.EndPos = Saturated(std::int64_t(a[k].EndPos) + range.FromPos);
        rec.Color = a[k].Color;
        rec.IsKeyword = 0;
        CompleteKey(rule, rec, i);
    }
    return i;
}

} // namespace

std::int32_t TColorRule::ScanKeys(std::int32_t itemIndex, const char* textBuf, std::int32_t textBase,
                                  std::int32_t fromPos, std::int32_t endPos, TKeyDescrList& keyList)
{
    if (!textBuf || fromPos < textBase || endPos < fromPos)
        return itemIndex;
    const TScanRange range{textBuf, textBase, fromPos, endPos};
    switch (KeyDrawingType) {
    case dtBeginEnd:
        return ScanBeginEnd(*this, range, itemIndex, keyList);
    case dtBeginLineEnd:
        return ScanBeginLineEnd(*this, range, itemIndex, keyList);
    case dtKeyShow:
        return ScanKeyShow(*this, range, itemIndex, keyList);
    case dtEventDraw:
        return ScanEventDraw(*this, range, itemIndex, keyList);
    }
    return itemIndex;
}
