// TColorRule::ScanKeys: finds one rule's keys in the repainted range.
#include "ColorRules.h"

#include <algorithm>
#include <climits>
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

// What one scan writes besides its keys: the keys it leaves out, and its
// state at the places it is asked to write it down.
struct TScanMarks {
    std::int32_t EmitFrom;
    const std::int32_t* Marks;
    std::size_t Count;
    TKeyScanState* Marked;
    std::size_t Next = 0; // the first place not yet passed

    // Places before upTo lie between keys: a scan from there finds the same.
    void Free(std::int32_t upTo)
    {
        for (; Next < Count && Marks[Next] < upTo; ++Next) {
            TKeyScanState& m = Marked[Next];
            m = TKeyScanState{};
            m.Pos = Marks[Next];
        }
    }
    // Places from after start through `through` (the key's last character)
    // lie inside the key that began at start. What ends it is searched from
    // endFrom on; it is the first match there, so from a place inside it the
    // search goes on from up to `back` characters before the place (the
    // place may lie inside what ends it), never before endFrom.
    void Open(std::int32_t start, int entry, std::int32_t through, std::int32_t endFrom, std::int32_t back)
    {
        for (; Next < Count && Marks[Next] <= through; ++Next) {
            TKeyScanState& m = Marked[Next];
            m = TKeyScanState{};
            m.Pos = Marks[Next];
            m.OpenStart = start;
            m.OpenEntry = entry;
            m.EndFrom = std::max(endFrom, Marks[Next] - std::max(back, 0));
        }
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
        // Measured once: they are searched for again after every key.
        for (int j = 0; j < FCount; ++j) {
            FBegin[j] = rule.KeyPairs[j].BeginKey;
            FEnd[j] = rule.KeyPairs[j].EndKey;
        }
    }
    std::string_view EndKey(int entry) const { return FEnd[entry]; }

    // Returns the entry index, or -1; pos receives the place of the key.
    int Next(std::int32_t p, std::int32_t& pos)
    {
        int best = -1;
        for (int j = 0; j < FCount; ++j) {
            TKeyPair& pair = FRule.KeyPairs[j];
            std::int32_t& found = FFound[j];
            if (found == kUnsearched || (found >= 0 && found < p))
                found = FRange.Find(FBegin[j], p);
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
    std::string_view FBegin[KeyPairTableSize];
    std::string_view FEnd[KeyPairTableSize];
};

// A key begun before the state's place (OpenStart) is completed first, its
// end searched from where the state says: no end key begins between its
// begin key and there, or the state would not name it. The state's place may
// lie inside the end key, so the search starts up to the end key's length - 1
// before it.
std::int32_t ScanBeginEnd(TColorRule& rule, const TScanRange& range, std::int32_t i, TKeyDescrList& keyList,
                          const TKeyScanState& state, TScanMarks& marks)
{
    TBeginKeyFinder finder(rule, range);
    std::int32_t p = state.Pos;
    std::int32_t open = state.OpenEntry >= 0 && state.OpenEntry < UsedPairs(rule) ? state.OpenStart : -1;
    for (;;) {
        std::int32_t b = 0;
        int e = 0;
        std::int32_t endFrom = 0;
        if (open >= 0) {
            b = open;
            e = state.OpenEntry;
            endFrom = state.EndFrom >= 0 ? std::max(std::min(state.EndFrom, p), b + 1) : p;
            open = -1;
        } else {
            if (p > range.EndPos)
                break;
            e = finder.Next(p, b);
            if (e < 0)
                break;
            marks.Free(b + 1);
            // From the begin key's second character: an end key may overlap it.
            endFrom = b + 1;
        }
        const TKeyPair& pair = rule.KeyPairs[e];
        const std::string_view endKey = finder.EndKey(e);
        const auto endLength = static_cast<std::int32_t>(endKey.size());
        const std::int32_t end = range.Find(endKey, endFrom);
        if (end < 0) {
            // An open key hides everything after it; the record is left for
            // the next writer.
            marks.Open(b, e, INT32_MAX, b + 1, endLength - 1);
            keyList.ReserveKey(i).StartPos = KeyPosNone;
            return i;
        }
        const std::int32_t last = end + endLength - 1;
        marks.Open(b, e, last, b + 1, endLength - 1);
        if (last >= marks.EmitFrom) {
            TKeyDescr& rec = keyList.ReserveKey(i);
            rec.ZOrder = rule.ZOrder;
            rec.StartPos = b;
            rec.EndPos = last;
            rec.Color = pair.Color;
            rec.IsKeyword = 0;
            CompleteKey(rule, rec, i);
        }
        p = end + 1;
    }
    marks.Free(INT32_MAX);
    return i;
}

std::int32_t ScanBeginLineEnd(TColorRule& rule, const TScanRange& range, std::int32_t i, TKeyDescrList& keyList,
                              const TKeyScanState& state, TScanMarks& marks)
{
    TBeginKeyFinder finder(rule, range);
    std::int32_t p = state.Pos;
    std::int32_t open = state.OpenEntry >= 0 && state.OpenEntry < UsedPairs(rule) ? state.OpenStart : -1;
    for (;;) {
        std::int32_t b = 0;
        int e = 0;
        std::int32_t lineFrom = 0;
        if (open >= 0) {
            b = open;
            e = state.OpenEntry;
            lineFrom = state.EndFrom >= 0 ? std::max(std::min(state.EndFrom, p), b) : p;
            open = -1;
        } else {
            if (p > range.EndPos)
                break;
            e = finder.Next(p, b);
            if (e < 0)
                break;
            marks.Free(b + 1);
            lineFrom = b;
        }
        const TKeyPair& pair = rule.KeyPairs[e];
        std::int32_t lineEnd = range.Find("\r\n", lineFrom);
        if (lineEnd < 0)
            lineEnd = range.EndPos;
        // EndKey is empty for line-end entries; it is not while the table
        // still holds begin/end pairs (right after Assign), and then the key
        // must still end inside the scanned text, and runs on past the line
        // break's CR by as many characters.
        const auto endLength = static_cast<std::int32_t>(finder.EndKey(e).size());
        const std::int32_t endPos = lineEnd + endLength - 1;
        const std::int32_t last = std::min(endPos, range.EndPos - 1);
        marks.Open(b, e, std::max(lineEnd, endPos), b, endLength - 1);
        if (last >= marks.EmitFrom) {
            TKeyDescr& rec = keyList.ReserveKey(i);
            rec.ZOrder = rule.ZOrder;
            rec.StartPos = b;
            rec.EndPos = last;
            rec.Color = pair.Color;
            rec.IsKeyword = 0;
            CompleteKey(rule, rec, i);
        }
        p = lineEnd + 1;
    }
    marks.Free(INT32_MAX);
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

// Each keyword is searched on its own from where the state says; its
// matches never overlap, so where a chain of matches stands at a place
// decides which matches follow it. charBefore: the character before the
// scanned text is read from the text; otherwise it counts as no letter when
// the text is compared in upper case (a scan that starts inside a line).
std::int32_t ScanKeyShow(TColorRule& rule, const TScanRange& range, std::int32_t i, TKeyDescrList& keyList,
                         const TKeyScanState& state, TScanMarks& marks, bool charBefore)
{
    for (std::size_t m = 0; m < marks.Count; ++m) {
        marks.Marked[m] = TKeyScanState{};
        marks.Marked[m].Pos = marks.Marks[m];
    }
    const std::string& lookup = rule.KeywordLookup;
    if (TrimmedLength(lookup) < 3)
        return i;

    const std::int32_t len = range.EndPos - range.FromPos;
    const char* s = range.At(range.FromPos);
    unsigned char beforeStart = 0; // none: no letter
    if ((rule.KeyCase || charBefore) && range.FromPos > range.Base)
        beforeStart = static_cast<unsigned char>(*range.At(range.FromPos - 1));
    if (!rule.KeyCase) {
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
    std::size_t ordinal = 0;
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

        std::int32_t from = state.Pos;
        if (ordinal < state.KeywordFrom.size())
            from = std::max(state.KeywordFrom[ordinal], range.FromPos);
        std::size_t mark = 0;
        const std::size_t r = keyword.size();
        if (r > 0 && from <= range.EndPos) {
            std::size_t m = text.find(keyword, static_cast<std::size_t>(from - range.FromPos));
            while (m != std::string_view::npos) {
                const std::int32_t at = range.FromPos + static_cast<std::int32_t>(m);
                // Places before the match: its search goes on there; places
                // inside it: at the match.
                for (; mark < marks.Count && marks.Marks[mark] < at; ++mark)
                    marks.Marked[mark].KeywordFrom.push_back(marks.Marks[mark]);
                for (; mark < marks.Count && marks.Marks[mark] < at + static_cast<std::int32_t>(r); ++mark)
                    marks.Marked[mark].KeywordFrom.push_back(at);
                bool counts = true;
                if (!rule.PartWord) {
                    const unsigned char before = m > 0 ? static_cast<unsigned char>(text[m - 1]) : beforeStart;
                    const unsigned char after = m + r < text.size() ? static_cast<unsigned char>(text[m + r]) : 0;
                    counts = !IsWordChar(before) && !IsWordChar(after);
                }
                if (counts && at + static_cast<std::int32_t>(r) - 1 >= marks.EmitFrom) {
                    TKeyDescr& rec = keyList.ReserveKey(i);
                    rec.ZOrder = rule.ZOrder;
                    rec.StartPos = at;
                    rec.EndPos = rec.StartPos + static_cast<std::int32_t>(r) - 1;
                    rec.Color = color;
                    rec.IsKeyword = 1;
                    CompleteKey(rule, rec, i);
                }
                // Occurrences of one keyword never overlap, counted or not.
                m = text.find(keyword, m + r);
            }
        }
        for (; mark < marks.Count; ++mark)
            marks.Marked[mark].KeywordFrom.push_back(marks.Marks[mark]);
        pos = next;
        ++ordinal;
    }
    return i;
}

std::int32_t Saturated(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::int32_t ScanEventDraw(TColorRule& rule, const TScanRange& range, std::int32_t i,
                           TKeyDescrList& keyList, TScanMarks& marks)
{
    marks.Free(INT32_MAX);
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

// The scan going on from a state; charBefore as for ScanKeyShow.
std::int32_t Scan(TColorRule& rule, std::int32_t itemIndex, const char* textBuf, std::int32_t textBase,
                  const TKeyScanState& state, std::int32_t endPos, TScanMarks& marks, TKeyDescrList& keyList,
                  bool charBefore)
{
    // The text the scan reads begins at the earliest place the state names.
    const std::int32_t fromPos = rule.KeyDrawingType == dtEventDraw ? state.Pos : state.ReadFrom();
    if (!textBuf || fromPos < textBase || endPos < fromPos || state.Pos > endPos)
        return itemIndex;
    const TScanRange range{textBuf, textBase, fromPos, endPos};
    switch (rule.KeyDrawingType) {
    case dtBeginEnd:
        return ScanBeginEnd(rule, range, itemIndex, keyList, state, marks);
    case dtBeginLineEnd:
        return ScanBeginLineEnd(rule, range, itemIndex, keyList, state, marks);
    case dtKeyShow:
        return ScanKeyShow(rule, range, itemIndex, keyList, state, marks, charBefore);
    case dtEventDraw:
        return ScanEventDraw(rule, range, itemIndex, keyList, marks);
    }
    return itemIndex;
}

} // namespace

std::int32_t TColorRule::ScanKeys(std::int32_t itemIndex, const char* textBuf, std::int32_t textBase,
                                  std::int32_t fromPos, std::int32_t endPos, TKeyDescrList& keyList)
{
    TKeyScanState state;
    state.Pos = fromPos;
    TScanMarks marks{INT32_MIN, nullptr, 0, nullptr};
    return Scan(*this, itemIndex, textBuf, textBase, state, endPos, marks, keyList, false);
}

std::int32_t TColorRule::ScanKeysFrom(std::int32_t itemIndex, const char* textBuf, std::int32_t textBase,
                                      const TKeyScanState& state, std::int32_t endPos, std::int32_t emitFrom,
                                      const std::int32_t* marks, std::size_t markCount, TKeyScanState* marked,
                                      TKeyDescrList& keyList)
{
    TScanMarks scanMarks{emitFrom, marks, marked ? markCount : 0, marked};
    return Scan(*this, itemIndex, textBuf, textBase, state, endPos, scanMarks, keyList, true);
}

std::int32_t TColorRule::ScanLookahead() const
{
    // Begin and end keys hold 6 characters at most.
    std::size_t longest = 6;
    if (KeyDrawingType == dtKeyShow) {
        std::size_t pos = 1;
        while (pos < KeywordLookup.size()) {
            const std::size_t q = KeywordLookup.find('*', pos);
            if (q == std::string::npos)
                break;
            longest = std::max(longest, q - pos);
            std::size_t next = q + 1;
            if (q + 2 < KeywordLookup.size() && KeywordLookup[q + 1] == '+') {
                const std::size_t star = KeywordLookup.find('*', q + 3);
                next = star == std::string::npos ? KeywordLookup.size() : star + 1;
            }
            pos = next;
        }
    }
    return static_cast<std::int32_t>(std::min<std::size_t>(longest, INT32_MAX - 1)) + 1;
}
