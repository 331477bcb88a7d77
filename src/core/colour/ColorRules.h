#pragma once
// Colour rules: the settings of one rule, the tables parsed from its key lists,
// the collection of rules a memo owns, and the colour-name parser.
#include "ColorTypes.h"
#include "KeyList.h"
#include "Persistent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDrawRules;

// One entry of a rule's pair table.
struct TKeyPair {
    char BeginKey[7] = {};   // up to 6 characters, NUL-terminated
    char EndKey[7] = {};     // empty for entries parsed from KeyLineEndLst
    TColor Color = 0;
    const char* FoundAt = nullptr; // scanner scratch
};

constexpr int KeyPairTableSize = 40;
constexpr int KeywordColorSlots = 41;

// "RED", "#FF8000", "$FF8000", "FF8000" ... -> TColor (RRGGBB as written in
// HTML becomes 0xBBGGRR). Anything unparsable gives white.
TColor ParseKeyColor(const std::string& text);

// Where one rule's scan stands at a place of the text, so that a later scan
// of the same text from the same start can go on from there and find the
// same keys from that place on.
struct TKeyScanState {
    // The search for the next key goes on here.
    std::int32_t Pos = 0;
    // dtBeginEnd, dtBeginLineEnd: a key that began before Pos, and its pair
    // entry; -1 when there is none.
    std::int32_t OpenStart = -1;
    int OpenEntry = -1;
    // Where the search for what ends that key goes on: up to the end key's
    // length - 1 before Pos, so that an end key that spans Pos is found.
    // Below 0: from Pos.
    std::int32_t EndFrom = -1;
    // dtKeyShow: where the search of each keyword (in lookup order) goes on,
    // at most its length - 1 before Pos, where a match of it spans Pos.
    // Empty: every keyword from Pos.
    std::vector<std::int32_t> KeywordFrom;

    // The earliest place a scan from this state reads.
    std::int32_t ReadFrom() const
    {
        std::int32_t from = Pos;
        if (OpenStart >= 0 && EndFrom >= 0 && EndFrom < from)
            from = EndFrom;
        for (const std::int32_t f : KeywordFrom)
            from = f < from ? f : from;
        return from;
    }
};

class TColorRule : public TPersistent {
public:
    // Joins `collection` at its end (when given) and takes its memo.
    explicit TColorRule(TDrawRules* collection = nullptr);
    virtual ~TColorRule();
    TColorRule(const TColorRule&) = delete;
    TColorRule& operator=(const TColorRule&) = delete;

    // --- settings, in their stored order ---
    TKeyOwner* OwnerMemo = nullptr;
    TKeyDrawingType KeyDrawingType = dtBeginEnd;
    TStrings Keywords;
    TStrings KeyBegEndLst;
    TStrings KeyLineEndLst;
    bool KeyCase = false;
    bool Enabled = true;
    bool PartWord = false;
    TColor DefKeyColor = 255;
    TColor KeySelColor = 65535;
    TColor KeyBrushColor = clWindow;
    std::int32_t KeyMaxHeight = 1;
    std::uint8_t ZOrder = 0;
    std::string IntChar;

    // --- parsed tables and scanner scratch ---
    std::int32_t KeyPairCount = 0;
    std::unique_ptr<TKeyPair[]> KeyPairs;
    std::string KeywordLookup;
    std::array<TColor, KeywordColorSlots + 1> KeywordColors{}; // slots 1..41; [0] unused
    char CurKeyword[32] = {};
    std::unique_ptr<char[]> UpperText;
    std::int32_t UpperTextSize = 0;

    // --- operations ---
    // Parses keyword lines (keyword;colour) into KeywordLookup and
    // KeywordColors. A keyword containing "*" is left out (the lookup cannot
    // hold it); keywords of any length are kept whole; once all 41 colour
    // slots are taken, a keyword of yet another colour uses the slot whose
    // colour is nearest to its own.
    void SetKeywords(const TStrings& value);
    void SetKeyBegEndLst(const TStrings& value);
    void SetKeyLineEndLst(const TStrings& value);
    void SetKeyCase(bool value);
    void SetKeyPairCount(std::int32_t n);
    // Re-parses the rule's own lists; true when the rule has key lines that
    // matter for its kind.
    bool Prepare();

    std::string ClassName() const override { return "TColorRule"; }
    // Copies another rule's settings and re-parses its lists. A source that is
    // not a TColorRule raises EConvertError (the base assignment's refusal).
    void Assign(const TPersistent& source) override;

    // Finds this rule's keys in TextBuf from FromPos up to the NUL at
    // TextBuf[EndPos] and writes them into keyList from itemIndex on.
    // Returns the index after the last record filled.
    // textBuf:  a window of the memo's text: textBuf[k] is the character at
    //           whole-text index textBase + k. Every position written is a
    //           whole-text index.
    // fromPos, endPos: whole-text indices; textBuf[endPos - textBase] is NUL.
    // When fromPos > 0 the window starts before it (textBase < fromPos), so
    // the character before FromPos can be read. Nothing outside
    // textBuf[0 .. endPos - textBase] is read, and every key written lies in
    // [fromPos, endPos) (dtEventDraw keys are the OnDraw handler's).
    std::int32_t ScanKeys(std::int32_t itemIndex, const char* textBuf, std::int32_t textBase,
                          std::int32_t fromPos, std::int32_t endPos, TKeyDescrList& keyList);

    // ScanKeys going on from a state: a fresh one (Pos the start of a text
    // line) or one written down by an earlier scan of the same text from the
    // same start. Keys that end before emitFrom are not written. At each of
    // the ascending places marks[0 .. markCount), which lie after state.Pos
    // and at least ScanLookahead() before endPos, the scan writes its state
    // into marked[k]; a later scan from that state finds what this one finds
    // from that place on, whatever its own endPos. The window must hold the
    // text from the character before state.ReadFrom() on: the character
    // before a keyword match is always read from the text. dtEventDraw keeps
    // no state: its handler is called on the text from state.Pos.
    std::int32_t ScanKeysFrom(std::int32_t itemIndex, const char* textBuf, std::int32_t textBase,
                              const TKeyScanState& state, std::int32_t endPos, std::int32_t emitFrom,
                              const std::int32_t* marks, std::size_t markCount, TKeyScanState* marked,
                              TKeyDescrList& keyList);
    // How far past a place the scan must have read to know its state there:
    // the longest key plus the character after it.
    std::int32_t ScanLookahead() const;

    TDrawRules* Collection() const { return FCollection; }

private:
    friend class TDrawRules;
    // Makes sure KeyPairs exists and empties it; returns how many entries a
    // list may fill.
    int ClearKeyPairs();

    TDrawRules* FCollection = nullptr;
};

// The ordered collection of rules a memo owns.
class TDrawRules : public TPersistent {
public:
    explicit TDrawRules(TKeyOwner* ownerMemo);
    ~TDrawRules();
    TDrawRules(const TDrawRules&) = delete;
    TDrawRules& operator=(const TDrawRules&) = delete;

    TKeyOwner* OwnerMemo = nullptr;
    bool NeedPrepare = true;

    int Count() const { return static_cast<int>(FItems.size()); }
    // The rule at index; an index out of range raises the list-index error.
    TColorRule* Items(int index) const;
    TColorRule* Add();
    void Clear();
    std::string ClassName() const override { return "TDrawRules"; }
    // Empties this collection, then adds a copy (TColorRule::Assign) of every
    // rule of a source collection, in order; anything else is refused.
    void Assign(const TPersistent& source) override;

    // The preparation pass before every repaint: re-parses on every second
    // call while some rule has key lines, on every call while none has.
    void PrepareRules();

private:
    friend class TColorRule;
    std::vector<TColorRule*> FItems; // owned
};
