// The colour rules and the key scanner under random rules and texts.
//
// Up to three rules are built through the setters, the form loader's direct
// list filling, Assign and the preparation pass, with the colour texts of
// their lines parsed by ParseKeyColor. A small model written from the list
// formats follows every step and says what each rule's tables must hold.
// Then the rules scan up to three ranges of the text, each twice: through a
// buffer of the whole text up to the range's end, and through a window of
// just the range (and the character before it), both sized exactly so that
// a read outside them is caught. Both scans must give the keys that a plain
// reference scanner finds on the model's tables, every key lying in its
// range.
//
// Input: a settings byte, per rule five bytes (kind, flags, ZOrder, colour
// and OnDraw buffer size, operations) and up to four operation bytes, six
// range words, then per rule a section ending at byte 1 that holds the
// rule's lines ('\n' between lines; byte 2 separates the keyword, begin/end
// and line-end lists, and one list alone stands for all three), then the
// text.
#include "ColorRules.h"
#include "FuzzInput.h"
#include "KeyList.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---- reference of the list formats ----------------------------------------

bool Blank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && Blank(s[b]))
        ++b;
    while (e > b && Blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

// Colour names and hexadecimal RRGGBB, as the list lines write them.
TColor RefColor(const std::string& text)
{
    std::string s = Upper(Trim(text));
    s = s.substr(0, 10);
    static const std::pair<const char*, TColor> names[] = {
        {"BLACK", 0x000000}, {"MAROON", 0x000080}, {"GREEN", 0x008000},  {"OLIVE", 0x008080},
        {"NAVY", 0x800000},  {"PURPLE", 0x800080}, {"TEAL", 0x808000},   {"GRAY", 0x808080},
        {"SILVER", 0xC0C0C0}, {"RED", 0x0000FF},   {"LIME", 0x00FF00},   {"YELLOW", 0x00FFFF},
        {"BLUE", 0xFF0000},  {"FUCHSIA", 0xFF00FF}, {"AQUA", 0xFFFF00},  {"WHITE", 0xFFFFFF},
    };
    for (const auto& [name, color] : names)
        if (s == name)
            return color;
    const std::size_t hash = s.find('#');
    if (hash != std::string::npos)
        s.erase(hash, 1);
    // Optional blanks and "$" before the digits, or neither.
    const std::size_t dollar = s.find('$');
    std::string digits = s;
    if (dollar != std::string::npos) {
        if (s.find_first_not_of(' ') != dollar)
            return 0xFFFFFF;
        digits = s.substr(dollar + 1);
    }
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        return 0xFFFFFF;
    const std::uint32_t v = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    const std::uint32_t r = (v >> 16) & 0xFF;
    const std::uint32_t g = (v >> 8) & 0xFF;
    const std::uint32_t b = v & 0xFF;
    return (b << 16) | (g << 8) | r;
}

TColor RefLineColor(const std::string& colorText, TColor def)
{
    return Trim(colorText).empty() ? def : RefColor(colorText);
}

// A table key: cut to six characters, and a C string (a NUL ends it).
std::string Key(const std::string& s)
{
    std::string k = s.substr(0, 6);
    return k.substr(0, k.find('\0'));
}

struct TRefPair {
    std::string Begin;
    std::string End;
    TColor Color = 0;
    bool operator==(const TRefPair& o) const { return Begin == o.Begin && End == o.End && Color == o.Color; }
};
using TRefPairs = std::array<TRefPair, 40>;

TRefPairs RefBegEnd(const TStrings& lines, TColor def)
{
    TRefPairs pairs{};
    for (std::size_t i = 0; i < lines.size() && i < 40; ++i) {
        const std::string& line = lines[i];
        const std::size_t semi = line.find(';');
        if (semi == std::string::npos || semi == 0)
            continue;
        const std::string rest = line.substr(semi + 1);
        const std::size_t semi2 = rest.find(';');
        pairs[i].Begin = Key(line.substr(0, semi));
        pairs[i].End = Key(rest.substr(0, semi2));
        pairs[i].Color = RefLineColor(semi2 == std::string::npos ? std::string() : rest.substr(semi2 + 1), def);
    }
    return pairs;
}

TRefPairs RefLineEnd(const TStrings& lines, TColor def)
{
    TRefPairs pairs{};
    for (std::size_t i = 0; i < lines.size() && i < 40; ++i) {
        const std::string& line = lines[i];
        const std::size_t semi = line.find(';');
        std::string key = line;
        std::string colorText;
        if (semi != std::string::npos && semi > 0) {
            key = line.substr(0, semi);
            colorText = line.substr(semi + 1);
        } else if (semi == 0 && line.size() >= 2 && line[1] == ';') {
            key = ";";
            colorText = line.substr(2);
        }
        pairs[i].Begin = Key(key);
        pairs[i].Color = RefLineColor(colorText, def);
    }
    return pairs;
}

struct TRefKeyword {
    std::string Word;
    TColor Color; // as asked for; the slot may hold a near one once all 41 are taken
    int Slot;     // 0: no slot of its own
};

std::vector<TRefKeyword> RefKeywords(const TStrings& lines, bool keyCase, TColor def)
{
    std::vector<TRefKeyword> out;
    std::vector<TColor> slots;
    for (const std::string& line : lines) {
        if (Trim(line).empty())
            continue;
        const std::size_t semi = line.find(';');
        std::string word = line.substr(0, semi);
        const TColor color = semi == std::string::npos ? def : RefLineColor(line.substr(semi + 1), def);
        // The lookup cannot hold a "*"; such keywords are left out.
        if (Trim(word).empty() || word.find('*') != std::string::npos)
            continue;
        if (!keyCase)
            word = Upper(word);
        int slot = 0;
        const auto it = std::find(slots.begin(), slots.end(), color);
        if (it != slots.end()) {
            slot = int(it - slots.begin()) + 1;
        } else if (slots.size() < 41) {
            slots.push_back(color);
            slot = int(slots.size());
        }
        out.push_back({word, color, slot});
    }
    return out;
}

// ---- the model of one rule ---------------------------------------------------

struct TModel {
    TKeyDrawingType Kind = dtBeginEnd;
    bool KeyCase = false;
    TColor DefKeyColor = 255;
    TStrings Keywords, BegEnd, LineEnd;
    std::optional<TRefPairs> Pairs;                      // none before the first parse
    std::optional<std::vector<TRefKeyword>> KeywordList; // none: lookup still empty

    void ParseBegEnd(const TStrings& v) { Pairs = RefBegEnd(v, DefKeyColor); BegEnd = v; }
    void ParseLineEnd(const TStrings& v) { Pairs = RefLineEnd(v, DefKeyColor); LineEnd = v; }
    void ParseKeywords(const TStrings& v) { KeywordList = RefKeywords(v, KeyCase, DefKeyColor); Keywords = v; }
    bool Prepare()
    {
        const bool hasBegEnd = !BegEnd.empty();
        ParseBegEnd(TStrings(BegEnd));
        if (Kind == dtKeyShow) {
            ParseKeywords(TStrings(Keywords));
            return hasBegEnd || !Keywords.empty();
        }
        if (Kind == dtBeginLineEnd) {
            ParseLineEnd(TStrings(LineEnd));
            return hasBegEnd || !LineEnd.empty();
        }
        return hasBegEnd;
    }
};

void CheckTables(const TColorRule& rule, const TModel& model, int r)
{
    FUZZ_CHECK(rule.KeyPairCount == (model.Pairs ? 40 : 0), "rule %d: %d pairs", r, rule.KeyPairCount);
    if (model.Pairs) {
        for (int i = 0; i < 40; ++i) {
            const TKeyPair& p = rule.KeyPairs[i];
            const TRefPair& m = (*model.Pairs)[std::size_t(i)];
            FUZZ_CHECK(p.BeginKey[6] == '\0' && p.EndKey[6] == '\0', "rule %d entry %d: key not terminated", r, i);
            FUZZ_CHECK(m == (TRefPair{p.BeginKey, p.EndKey, p.Color}),
                       "rule %d entry %d: [%s;%s;%06x], the lines give [%s;%s;%06x]", r, i, p.BeginKey, p.EndKey,
                       p.Color, m.Begin.c_str(), m.End.c_str(), m.Color);
        }
    }
    if (!model.KeywordList) {
        FUZZ_CHECK(rule.KeywordLookup.empty(), "rule %d: lookup before any keyword parse", r);
        return;
    }
    // "*" then keyword "*+" slot "*" for every keyword, in list order.
    std::string expected = "*";
    for (const TRefKeyword& k : *model.KeywordList) {
        const std::size_t at = expected.size() + k.Word.size() + 2;
        expected += k.Word + "*+";
        FUZZ_CHECK(at < rule.KeywordLookup.size(), "rule %d: lookup too short", r);
        const int slot = static_cast<unsigned char>(rule.KeywordLookup[at]);
        FUZZ_CHECK(slot >= 1 && slot <= 41, "rule %d: slot %d for %s", r, slot, k.Word.c_str());
        if (k.Slot != 0)
            FUZZ_CHECK(slot == k.Slot && rule.KeywordColors[std::size_t(slot)] == k.Color,
                       "rule %d: %s in slot %d (%06x), expected slot %d (%06x)", r, k.Word.c_str(), slot,
                       rule.KeywordColors[std::size_t(slot)], k.Slot, k.Color);
        expected += static_cast<char>(slot);
        expected += '*';
    }
    FUZZ_CHECK(rule.KeywordLookup == expected, "rule %d: lookup differs from the keyword lines", r);
}

// ---- reference scanner ---------------------------------------------------------

bool Letter(int c)
{
    return (c >= 64 && c <= 90) || (c >= 97 && c <= 122);
}

// Keys as (start, end, colour, ZOrder, IsKeyword).
using TKeys = std::vector<TKeyDescr>;

void RefScanPairs(const TModel& m, const TColorRule& rule, const std::string& text, std::int32_t fromPos,
                  std::int32_t endPos, TKeys& keys)
{
    if (!m.Pairs)
        return;
    const std::string s = text.substr(std::size_t(fromPos), std::size_t(endPos - fromPos));
    std::size_t used = 0;
    while (used < 40 && !(*m.Pairs)[used].Begin.empty())
        ++used;
    std::int32_t p = fromPos;
    while (p <= endPos) {
        std::size_t best = std::string::npos;
        std::size_t entry = 0;
        for (std::size_t j = 0; j < used; ++j) {
            const std::size_t at = s.find((*m.Pairs)[j].Begin, std::size_t(p - fromPos));
            if (at < best) {
                best = at;
                entry = j;
            }
        }
        if (best == std::string::npos)
            return;
        const TRefPair& pair = (*m.Pairs)[entry];
        const std::int32_t b = fromPos + std::int32_t(best);
        if (m.Kind == dtBeginEnd) {
            const std::size_t e = pair.End.empty() ? std::string::npos : s.find(pair.End, best + 1);
            if (e == std::string::npos)
                return; // an open key ends the scan
            keys.push_back({b, fromPos + std::int32_t(e + pair.End.size()) - 1, pair.Color, rule.ZOrder, 0});
            p = fromPos + std::int32_t(e) + 1;
        } else {
            const std::size_t brk = s.find("\r\n", best);
            const std::int32_t l = brk == std::string::npos ? endPos : fromPos + std::int32_t(brk);
            // Pairs left by Assign have end keys; the key still ends inside the range.
            const std::int32_t end = std::min<std::int32_t>(l + std::int32_t(pair.End.size()) - 1, endPos - 1);
            keys.push_back({b, end, pair.Color, rule.ZOrder, 0});
            p = l + 1;
        }
    }
}

void RefScanKeywords(const TModel& m, const TColorRule& rule, const std::string& text, std::int32_t fromPos,
                     std::int32_t endPos, TKeys& keys)
{
    if (!m.KeywordList || m.KeywordList->empty())
        return;
    std::string s = text.substr(std::size_t(fromPos), std::size_t(endPos - fromPos));
    if (!m.KeyCase)
        s = Upper(s);
    // The whole-word test looks before the range only when matching case.
    const int beforeRange = m.KeyCase && fromPos > 0 ? static_cast<unsigned char>(text[std::size_t(fromPos - 1)]) : 0;
    std::size_t index = 0;
    for (const TRefKeyword& k : *m.KeywordList) {
        // The colour of the slot the parser gave (near the asked one when all were taken).
        const std::size_t slotAt = rule.KeywordLookup.find('*', 1 + index) + 2;
        const TColor color = rule.KeywordColors[static_cast<unsigned char>(rule.KeywordLookup[slotAt])];
        index = slotAt + 1;
        const std::size_t r = k.Word.size();
        for (std::size_t at = s.find(k.Word); at != std::string::npos; at = s.find(k.Word, at + r)) {
            const int before = at > 0 ? static_cast<unsigned char>(s[at - 1]) : beforeRange;
            const int after = at + r < s.size() ? static_cast<unsigned char>(s[at + r]) : 0;
            if (rule.PartWord || (!Letter(before) && !Letter(after)))
                keys.push_back({fromPos + std::int32_t(at), fromPos + std::int32_t(at + r) - 1, color, rule.ZOrder, 1});
        }
    }
}

// The OnDraw handler: every digit before the range's NUL is a key of one
// character, its digit as ZOrder (0: the rule's) and its offset as colour;
// it then claims `Extra` more records than it wrote.
struct TDigitHandler {
    std::int32_t Extra = 0;
    void operator()(TColorRule*, const char* from, TKeyDescr* a, std::int32_t length, std::int32_t& count) const
    {
        count = 0;
        for (std::int32_t k = 0; from[k] != '\0' && count < length; ++k)
            if (from[k] >= '0' && from[k] <= '9')
                a[count++] = {k, k, TColor(k), std::uint8_t(from[k] - '0'), 1};
        count += Extra;
    }
};

void RefScanEventDraw(const TColorRule& rule, const TKeyOwner& memo, std::int32_t extra, const std::string& text,
                      std::int32_t fromPos, std::int32_t endPos, TKeys& keys)
{
    const std::int32_t limit = memo.ColorLimMax();
    if (limit <= 0)
        return;
    const std::size_t stop = std::min<std::size_t>(text.find('\0', std::size_t(fromPos)), std::size_t(endPos));
    std::int32_t written = 0;
    for (std::size_t k = std::size_t(fromPos); k < stop && written < limit; ++k)
        if (text[k] >= '0' && text[k] <= '9') {
            const std::uint8_t z = std::uint8_t(text[k] - '0');
            const std::int32_t off = std::int32_t(k) - fromPos;
            keys.push_back({std::int32_t(k), std::int32_t(k), TColor(off), z ? z : rule.ZOrder, 0});
            ++written;
        }
    // The records it claims but did not write are the cleared ones.
    for (std::int32_t k = written; k < std::min(written + extra, limit); ++k)
        keys.push_back({fromPos, fromPos, 0, rule.ZOrder, 0});
}

std::string Describe(const TKeyDescr& k)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "[%d..%d %06x z%d k%d]", k.StartPos, k.EndPos, k.Color, k.ZOrder, k.IsKeyword);
    return buf;
}

TStrings ListPart(const std::vector<std::string>& lists, std::size_t which)
{
    return SplitLines(lists.size() == 1 ? lists[0] : which < lists.size() ? lists[which] : std::string());
}

const TColor kDefColors[] = {255, clBlue, clWindow, 0xFFFFFF, 0};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    const std::uint8_t settings = in.Byte();
    const int ruleCount = 1 + (settings & 3) % 3;
    const int preparePasses = (settings >> 2) % 4; // 0: the setters' tables stay

    struct TRuleInput {
        std::uint8_t Kind, Flags, ZOrder, Colors, Ops;
        std::uint8_t Op[4];
    };
    std::vector<TRuleInput> ruleInput(static_cast<std::size_t>(ruleCount));
    for (TRuleInput& r : ruleInput) {
        r.Kind = in.Byte();
        r.Flags = in.Byte();
        r.ZOrder = in.Byte();
        r.Colors = in.Byte();
        r.Ops = in.Byte();
        for (std::uint8_t& op : r.Op)
            op = in.Byte();
    }
    std::uint16_t ranges[6];
    for (std::uint16_t& w : ranges)
        w = in.Word();
    std::vector<std::vector<std::string>> lists;
    for (int r = 0; r < ruleCount; ++r) {
        std::vector<std::string> parts;
        const std::string section = in.Section('\x01');
        std::size_t start = 0;
        for (std::size_t at; (at = section.find('\x02', start)) != std::string::npos; start = at + 1)
            parts.push_back(section.substr(start, at - start));
        parts.push_back(section.substr(start));
        lists.push_back(parts);
    }
    const std::string text = in.Rest();
    if (text.size() > 100000)
        return 0;

    TKeyOwner memo;
    TDrawRules rules(&memo);
    std::vector<TModel> models(static_cast<std::size_t>(ruleCount));
    TDigitHandler handler;
    for (int r = 0; r < ruleCount; ++r) {
        const TRuleInput& ri = ruleInput[std::size_t(r)];
        TColorRule& rule = *rules.Add();
        TModel& m = models[std::size_t(r)];
        rule.KeyDrawingType = m.Kind = TKeyDrawingType(ri.Kind % 4);
        rule.KeyCase = m.KeyCase = in.Bit(0, ri.Flags);
        rule.PartWord = in.Bit(1, ri.Flags);
        rule.Enabled = !in.Bit(2, ri.Flags);
        rule.ZOrder = ri.ZOrder;
        rule.DefKeyColor = m.DefKeyColor = kDefColors[ri.Colors % 5];
        if (r == 0) {
            memo.SetColorLimMax((ri.Colors >> 3) % 12);
            handler.Extra = (ri.Colors >> 7) * 5;
        }
        const TStrings keywords = ListPart(lists[std::size_t(r)], 0);
        const TStrings begEnd = ListPart(lists[std::size_t(r)], 1);
        const TStrings lineEnd = ListPart(lists[std::size_t(r)], 2);
        for (int k = 0; k <= ri.Ops % 4; ++k) {
            const std::uint8_t op = ri.Op[k];
            switch (op % 7) {
            case 0: rule.SetKeywords(keywords); m.ParseKeywords(keywords); break;
            case 1: rule.SetKeyBegEndLst(begEnd); m.ParseBegEnd(begEnd); break;
            case 2: rule.SetKeyLineEndLst(lineEnd); m.ParseLineEnd(lineEnd); break;
            case 3: // as a form loader fills them: no parse
                rule.Keywords = m.Keywords = keywords;
                rule.KeyBegEndLst = m.BegEnd = begEnd;
                rule.KeyLineEndLst = m.LineEnd = lineEnd;
                break;
            case 4: { // a copy of another rule
                TColorRule source;
                source.KeyDrawingType = TKeyDrawingType((op >> 3) % 4);
                source.KeyCase = in.Bit(5, op);
                source.DefKeyColor = kDefColors[(op >> 6) % 4];
                source.ZOrder = std::uint8_t(op * 7);
                source.PartWord = in.Bit(2, op);
                source.Keywords = keywords;
                source.KeyBegEndLst = begEnd;
                source.KeyLineEndLst = lineEnd;
                rule.Assign(source);
                m.Kind = source.KeyDrawingType;
                m.KeyCase = source.KeyCase;
                m.DefKeyColor = source.DefKeyColor;
                m.ParseKeywords(keywords);
                m.ParseLineEnd(lineEnd);
                m.ParseBegEnd(begEnd);
                FUZZ_CHECK(rule.ZOrder == source.ZOrder && rule.PartWord == source.PartWord && rule.Enabled,
                           "rule %d: Assign's settings", r);
                break;
            }
            case 5: // settings changed after a parse take effect at the next
                rule.SetKeyCase(m.KeyCase = !m.KeyCase);
                rule.DefKeyColor = m.DefKeyColor = kDefColors[(op >> 3) % 5];
                break;
            case 6:
                FUZZ_CHECK(rule.Prepare() == m.Prepare(), "rule %d: Prepare's result", r);
                break;
            }
            CheckTables(rule, m, r);
        }
    }
    if (memo.ColorLimMax() > 0)
        memo.OnDraw = handler;

    bool needPrepare = true;
    for (int pass = 0; pass < preparePasses; ++pass) {
        rules.PrepareRules();
        if (needPrepare) {
            bool any = false;
            for (TModel& m : models)
                any = m.Prepare() || any;
            needPrepare = !any;
        } else {
            needPrepare = true;
        }
        FUZZ_CHECK(rules.NeedPrepare == needPrepare, "NeedPrepare after pass %d", pass);
    }
    for (int r = 0; r < ruleCount; ++r)
        CheckTables(*rules.Items(r), models[std::size_t(r)], r);

    TKeyDescrList list;
    const std::int32_t n = std::int32_t(text.size());
    for (int scan = 0; scan < 3; ++scan) {
        const std::int32_t fromPos = std::int32_t(ranges[2 * scan] % (n + 1));
        const std::int32_t endPos = fromPos + std::int32_t(ranges[2 * scan + 1] % (n - fromPos + 1));

        TKeys expected;
        std::vector<bool> handlerKeys; // the OnDraw handler's, not bound to the range
        for (int r = 0; r < ruleCount; ++r) {
            const TColorRule& rule = *rules.Items(r);
            if (!rule.Enabled)
                continue;
            const TModel& m = models[std::size_t(r)];
            if (m.Kind == dtKeyShow)
                RefScanKeywords(m, rule, text, fromPos, endPos, expected);
            else if (m.Kind == dtEventDraw)
                RefScanEventDraw(rule, memo, handler.Extra, text, fromPos, endPos, expected);
            else
                RefScanPairs(m, rule, text, fromPos, endPos, expected);
            handlerKeys.resize(expected.size(), m.Kind == dtEventDraw);
        }

        // The whole text up to the range's end, then just the range.
        const std::int32_t bases[2] = {0, std::max(0, fromPos - 1)};
        for (const std::int32_t base : bases) {
            std::vector<char> buf(text.begin() + base, text.begin() + endPos);
            buf.push_back('\0');
            list.MarkAllFree();
            memo.MinKeyPos = memo.MaxKeyPos = -1;
            std::int32_t item = 0;
            for (int r = 0; r < ruleCount; ++r) {
                TColorRule& rule = *rules.Items(r);
                if (rule.Enabled)
                    item = rule.ScanKeys(item, buf.data(), base, fromPos, endPos, list);
            }
            FUZZ_CHECK(item == std::int32_t(expected.size()), "scan %d base %d: %d keys, expected %zu", scan, base,
                       item, expected.size());
            std::int32_t minPos = -1;
            std::int32_t maxPos = -1;
            for (std::int32_t k = 0; k < item; ++k) {
                const TKeyDescr& got = list[k];
                const TKeyDescr& want = expected[std::size_t(k)];
                FUZZ_CHECK(got.StartPos == want.StartPos && got.EndPos == want.EndPos && got.Color == want.Color
                               && got.ZOrder == want.ZOrder && got.IsKeyword == want.IsKeyword,
                           "scan %d base %d key %d: %s, expected %s", scan, base, k, Describe(got).c_str(),
                           Describe(want).c_str());
                // Inside the range; a line-end key whose begin key starts a
                // line break is empty (it ends before it starts).
                FUZZ_CHECK(handlerKeys[std::size_t(k)]
                               || (got.StartPos >= fromPos && got.StartPos < endPos && got.EndPos < endPos
                                   && got.EndPos >= got.StartPos - 1),
                           "key %s outside [%d, %d)", Describe(got).c_str(), fromPos, endPos);
                minPos = minPos < 0 ? got.StartPos : std::min(minPos, got.StartPos);
                maxPos = maxPos < 0 ? got.EndPos : std::max(maxPos, got.EndPos);
            }
            for (std::int32_t k = item; k < list.Count(); ++k)
                FUZZ_CHECK(list[k].StartPos == KeyPosNone, "record %d after the keys holds one", k);
            FUZZ_CHECK(memo.MinKeyPos == minPos && memo.MaxKeyPos == maxPos, "key range %d..%d, keys span %d..%d",
                       memo.MinKeyPos, memo.MaxKeyPos, minPos, maxPos);
        }

        // States written down on the way through the range: a scan that goes
        // on from one of them over the text from the character before the
        // earliest place the state names (as the painter holds it) to the
        // text's end finds what a scan of the whole text from the range's
        // start finds from that place on.
        std::vector<char> all(text.begin(), text.end());
        all.push_back('\0');
        std::vector<char> part(text.begin(), text.begin() + endPos);
        part.push_back('\0');
        for (int r = 0; r < ruleCount; ++r) {
            TColorRule& rule = *rules.Items(r);
            if (!rule.Enabled || rule.KeyDrawingType == dtEventDraw)
                continue;
            std::vector<std::int32_t> marks;
            for (std::int32_t c = fromPos + 1; c + rule.ScanLookahead() <= endPos; c += 1 + (endPos - fromPos) / 8)
                marks.push_back(c);
            std::vector<TKeyScanState> marked(marks.size());
            TKeyScanState start;
            start.Pos = fromPos;
            TKeyDescrList keys;
            rule.ScanKeysFrom(0, part.data(), 0, start, endPos, INT32_MIN, marks.data(), marks.size(), marked.data(),
                              keys);
            TKeyDescrList whole;
            const std::int32_t wholeCount = rule.ScanKeysFrom(0, all.data(), 0, start, n, INT32_MIN, nullptr, 0,
                                                              nullptr, whole);
            for (std::size_t m = 0; m < marks.size(); ++m) {
                TKeyDescrList resumed;
                const std::int32_t base = std::max(marked[m].ReadFrom() - 1, 0);
                FUZZ_CHECK(base <= marks[m], "scan %d rule %d: state at %d reads from %d", scan, r, marks[m], base);
                const std::int32_t count = rule.ScanKeysFrom(0, all.data() + base, base, marked[m], n, marks[m],
                                                             nullptr, 0, nullptr, resumed);
                std::int32_t k = 0;
                for (std::int32_t w = 0; w < wholeCount; ++w) {
                    if (whole[w].EndPos < marks[m])
                        continue;
                    FUZZ_CHECK(k < count && resumed[k].StartPos == whole[w].StartPos
                                   && resumed[k].EndPos == whole[w].EndPos && resumed[k].Color == whole[w].Color,
                               "scan %d rule %d (kind %d) from %d (open %d/%d, end from %d): key %d is %s, expected %s",
                               scan, r, int(rule.KeyDrawingType), marks[m], marked[m].OpenStart, marked[m].OpenEntry,
                               marked[m].EndFrom, k, k < count ? Describe(resumed[k]).c_str() : "none",
                               Describe(whole[w]).c_str());
                    ++k;
                }
                FUZZ_CHECK(k == count, "scan %d rule %d from %d: %d keys, expected %d", scan, r, marks[m], count, k);
            }
        }
    }
    return 0;
}
