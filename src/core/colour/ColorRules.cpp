/*
 * Parses a colour rule's text lists into the tables the scanner reads, and keeps rules in a
 * collection that owns them. Colour text goes through ParseKeyColor (a name, or hex with an
 * optional '#' or '$'), and a blank colour part takes the rule's DefKeyColor. The begin/end and
 * line-end lists both fill the one KeyPairs table, list line i filling entry i, so whichever list
 * is parsed last holds it. Keywords go into a '*'-separated lookup string that carries colour slot
 * numbers. Rules join their collection when built and leave it when destroyed, so Clear only has
 * to delete them.
 */
#include "ColorRules.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Spaces and control characters, as the list formats trim them.
bool IsBlank(char c)
{
    // The cast keeps bytes of 128 and above, which a signed char would make negative and so blank.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string Trimmed(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool IsBlankText(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), IsBlank);
}

// Only a to z change; accented letters keep their case in both modes.
std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void CopyKey(char (&dest)[7], const std::string& key)
{
    // Keys longer than 6 characters are cut, so "BEGIN_X" is stored as "BEGIN_", which leaves room
    // for the NUL at dest[6].
    const std::size_t n = std::min<std::size_t>(key.size(), 6);
    std::memcpy(dest, key.data(), n);
    dest[n] = '\0';
}

struct TNamedColor {
    const char* Name;
    TColor Color;
};

const TNamedColor kColorNames[] = {
    {"BLACK", 0x000000}, {"MAROON", 0x000080}, {"GREEN", 0x008000}, {"OLIVE", 0x008080},
    {"NAVY", 0x800000},  {"PURPLE", 0x800080}, {"TEAL", 0x808000},  {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0}, {"RED", 0x0000FF},   {"LIME", 0x00FF00},  {"YELLOW", 0x00FFFF},
    {"BLUE", 0xFF0000},  {"FUCHSIA", 0xFF00FF}, {"AQUA", 0xFFFF00}, {"WHITE", 0xFFFFFF},
};

// Upper case only; ParseKeyColor upper-cases its text before any digit is read.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The colour of a list line's colour part: the rule's default when it is blank.
TColor LineColor(const std::string& colorText, TColor defKeyColor)
{
    return IsBlankText(colorText) ? defKeyColor : ParseKeyColor(colorText);
}

// How far apart two colours look; colours of the system scheme are only near
// each other.
std::uint64_t ColorDistance(TColor a, TColor b)
{
    // Different top bytes, such as clWindow against any plain colour, are as far apart as can be,
    // so a system colour is never nearest to a plain one.
    if ((a & 0xFF000000u) != (b & 0xFF000000u))
        return std::numeric_limits<std::uint64_t>::max();
    std::uint64_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Sum of squared channel differences: 0x0000FF against 0x0000C0 gives 63 * 63 = 3969.
        const std::int64_t d = std::int64_t((a >> shift) & 0xFF) - std::int64_t((b >> shift) & 0xFF);
        sum += static_cast<std::uint64_t>(d * d);
    }
    return sum;
}

} // namespace

// --- ParseKeyColor -------------------------------------------------------

TColor ParseKeyColor(const std::string& text)
{
    std::string s = UpperAscii(Trimmed(text));
    // Only the first 10 characters are compared with names or read as digits.
    if (s.size() > 10)
        s.resize(10);
    for (const TNamedColor& named : kColorNames)
        if (s == named.Name)
            return named.Color;

    // Only the first '#' is removed, wherever it stands; a second one then fails as a digit.
    const std::size_t hash = s.find('#');
    if (hash != std::string::npos)
        s.erase(hash, 1);
    std::size_t i = 0;
    // Trimmed already removed leading blanks, so spaces here follow a removed '#': "# $FF" passes,
    // while "# FF" gives white.
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size() && s[i] == '$')
        ++i;
    else if (i > 0)
        return clWhite; // spaces are allowed only before a "$"
    const std::size_t digits = s.size() - i;
    // One to eight digits; with eight, the top byte is shifted out by the swap below, so
    // "12345678" gives 0x785634.
    if (digits < 1 || digits > 8)
        return clWhite;
    std::uint32_t v = 0;
    for (; i < s.size(); ++i) {
        const int d = HexDigit(s[i]);
        if (d < 0)
            return clWhite;
        // For "#FF8000", v ends as 0xFF8000 and the swap below gives 0x0080FF.
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    // RRGGBB as written in HTML -> 0x00BBGGRR.
    return (v & 0x00FF00u) | ((v & 0x0000FFu) << 16) | ((v >> 16) & 0x0000FFu);
}

// --- TColorRule: creation, collection membership -------------------------

TColorRule::TColorRule(TDrawRules* collection)
{
    // A rule made without a collection has no memo and is in no list.
    if (collection) {
        OwnerMemo = collection->OwnerMemo;
        FCollection = collection;
        // From here the collection's Clear deletes the rule.
        collection->FItems.push_back(this);
    }
}

TColorRule::~TColorRule()
{
    if (FCollection) {
        auto& items = FCollection->FItems;
        // Deleting a rule directly also takes it out of its collection, so FItems keeps no pointer
        // to it.
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
    }
}

void TColorRule::SetKeyCase(bool value)
{
    // Keywords take the new case handling at their next parse.
    KeyCase = value;
}

void TColorRule::SetKeyPairCount(std::int32_t n)
{
    // An equal count keeps the table and its entries as they are.
    if (n == KeyPairCount)
        return;
    KeyPairs.reset();
    // A count of zero or below leaves no table and a count of 0, so -5 gives 0.
    if (n > 0)
        KeyPairs.reset(new TKeyPair[static_cast<std::size_t>(n)]);
    KeyPairCount = std::max<std::int32_t>(n, 0);
}

// --- parsing the key lists -------------------------------------------------

int TColorRule::ClearKeyPairs()
{
    // The first parse creates the 40-entry table.
    if (!KeyPairs)
        SetKeyPairCount(KeyPairTableSize);
    for (std::int32_t j = 0; j < KeyPairCount; ++j)
        KeyPairs[j] = TKeyPair{};
    // A table resized from outside may be smaller than a list can fill.
    return std::min<int>(KeyPairCount, KeyPairTableSize);
}

void TColorRule::SetKeyBegEndLst(const TStrings& value)
{
    const int entries = ClearKeyPairs();
    // Line i fills entry i, so at most 40 lines are read and a skipped line leaves its entry
    // empty.
    for (int i = 0; i < entries && i < static_cast<int>(value.size()); ++i) {
        const std::string& line = value[static_cast<std::size_t>(i)];
        const std::size_t semi = line.find(';');
        // A line without ';', or starting with one, has no begin key.
        if (semi == std::string::npos || semi == 0)
            continue;
        TKeyPair& pair = KeyPairs[i];
        CopyKey(pair.BeginKey, line.substr(0, semi));
        const std::size_t semi2 = line.find(';', semi + 1);
        if (semi2 == std::string::npos) {
            CopyKey(pair.EndKey, line.substr(semi + 1));
            pair.Color = DefKeyColor;
        } else {
            CopyKey(pair.EndKey, line.substr(semi + 1, semi2 - semi - 1));
            pair.Color = LineColor(line.substr(semi2 + 1), DefKeyColor);
        }
    }
    // Prepare passes the member itself, which needs no copy.
    if (&value != &KeyBegEndLst)
        KeyBegEndLst = value;
}

void TColorRule::SetKeyLineEndLst(const TStrings& value)
{
    const int entries = ClearKeyPairs();
    for (int i = 0; i < entries && i < static_cast<int>(value.size()); ++i) {
        const std::string& line = value[static_cast<std::size_t>(i)];
        std::string key = line;
        std::string colorText;
        const std::size_t semi = line.find(';');
        // A line without ';' is a key as a whole; ";;GREEN" makes ';' itself the key, while a lone
        // ";" or ";x" stays the whole line with the default colour.
        if (semi != std::string::npos && semi > 0) {
            key = line.substr(0, semi);
            colorText = line.substr(semi + 1);
        } else if (semi == 0 && line.size() > 1 && line[1] == ';') {
            key = ";";
            colorText = line.substr(2);
        }
        TKeyPair& pair = KeyPairs[i];
        CopyKey(pair.BeginKey, key);
        pair.Color = LineColor(colorText, DefKeyColor);
    }
    if (&value != &KeyLineEndLst)
        KeyLineEndLst = value;
}

void TColorRule::SetKeywords(const TStrings& value)
{
    // Each keyword adds "KEYWORD*+", its slot number as one byte, then '*': "if;RED" on an empty
    // lookup gives "*IF*+", byte 1, "*".
    std::string lookup = "*";
    int usedSlots = 0;
    for (const std::string& line : value) {
        if (IsBlankText(line))
            continue;
        const std::size_t semi = line.find(';');
        std::string keyword = line.substr(0, semi);
        const TColor color =
            semi == std::string::npos ? DefKeyColor : LineColor(line.substr(semi + 1), DefKeyColor);
        if (IsBlankText(keyword))
            continue;
        // The lookup separates entries with "*" and cannot escape it; such a
        // keyword would break every entry after it, so it is left out.
        if (keyword.find('*') != std::string::npos)
            continue;
        if (!KeyCase)
            keyword = UpperAscii(std::move(keyword));

        // Slot 0 means no slot yet; keywords of one colour share the first slot holding it, and
        // only slots up to usedSlots are searched, so values left by an earlier parse do not
        // count.
        int slot = 0;
        for (int k = 1; k <= usedSlots; ++k)
            if (KeywordColors[static_cast<std::size_t>(k)] == color) {
                slot = k;
                break;
            }
        if (slot == 0 && usedSlots < KeywordColorSlots) {
            slot = ++usedSlots;
            KeywordColors[static_cast<std::size_t>(slot)] = color;
        }
        if (slot == 0) {
            // All slots taken: the nearest colour keeps the keyword coloured
            // close to what was asked for.
            std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
            // When every slot holds a plain colour and the keyword's is a system colour, no
            // distance beats the start value and slot 1 is used.
            slot = 1;
            for (int k = 1; k <= KeywordColorSlots; ++k) {
                const std::uint64_t d = ColorDistance(KeywordColors[static_cast<std::size_t>(k)], color);
                if (d < best) {
                    best = d;
                    slot = k;
                }
            }
        }
        lookup += keyword;
        lookup += "*+";
        lookup += static_cast<char>(slot);
        lookup += '*';
    }
    KeywordLookup = std::move(lookup);
    if (&value != &Keywords)
        Keywords = value;
}

bool TColorRule::Prepare()
{
    // Read before parsing; the begin/end list is parsed for every kind and counts for each.
    const bool hasBegEnd = !KeyBegEndLst.empty();
    SetKeyBegEndLst(KeyBegEndLst);
    switch (KeyDrawingType) {
    case dtKeyShow:
        SetKeywords(Keywords);
        return hasBegEnd || !Keywords.empty();
    case dtBeginLineEnd:
        // Parsed after the begin/end list, so for this kind the pair table ends up holding the
        // line-end keys.
        SetKeyLineEndLst(KeyLineEndLst);
        return hasBegEnd || !KeyLineEndLst.empty();
    default:
        return hasBegEnd;
    }
}

void TColorRule::Assign(const TPersistent& source)
{
    const auto* other = dynamic_cast<const TColorRule*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    KeyDrawingType = other->KeyDrawingType;
    ZOrder = other->ZOrder;
    KeyMaxHeight = other->KeyMaxHeight;
    // Set before SetKeywords, so the copied keywords are upper-cased or kept by the source's case
    // rule.
    SetKeyCase(other->KeyCase);
    Enabled = other->Enabled;
    PartWord = other->PartWord;
    DefKeyColor = other->DefKeyColor;
    KeyBrushColor = other->KeyBrushColor;
    // Both pair lists share KeyPairs; the begin/end list is parsed last and
    // so holds the table until the next preparation.
    SetKeywords(other->Keywords);
    SetKeyLineEndLst(other->KeyLineEndLst);
    SetKeyBegEndLst(other->KeyBegEndLst);
}

// --- TDrawRules ------------------------------------------------------------

TDrawRules::TDrawRules(TKeyOwner* ownerMemo) : OwnerMemo(ownerMemo) {}

TDrawRules::~TDrawRules()
{
    // Deletes every rule, and each rule takes itself out of FItems.
    Clear();
}

TColorRule* TDrawRules::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(index);
    return FItems[static_cast<std::size_t>(index)];
}

TColorRule* TDrawRules::Add()
{
    // The constructor appends the rule, so the collection owns it from the start.
    return new TColorRule(this);
}

void TDrawRules::Clear()
{
    // Taking the last rule each time means every destructor finds its pointer at the end of
    // FItems.
    while (!FItems.empty())
        delete FItems.back(); // the rule's destructor leaves the collection
}

void TDrawRules::PrepareRules()
{
    // With keys present, the first call parses and sets NeedPrepare false; the second only sets it
    // true here; the third parses again.
    if (!NeedPrepare) {
        NeedPrepare = true;
        return;
    }
    bool anyKeys = false;
    for (TColorRule* rule : FItems)
        anyKeys = rule->Prepare() || anyKeys; // every rule, whatever the others gave
    NeedPrepare = !anyKeys;
}

void TDrawRules::Assign(const TPersistent& source)
{
    const auto* other = dynamic_cast<const TDrawRules*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Assigning a collection to itself would otherwise clear the very rules it copies from.
    if (other == this)
        return;
    Clear();
    for (const TColorRule* rule : other->FItems)
        Add()->Assign(*rule);
}
