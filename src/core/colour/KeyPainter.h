#pragma once
// The colour memo's redraw: collects the key records of the repainted range
// (hot spots, tabs, the RedrawAlways record, the rules' keys, the selection),
// resolves overlaps character by character by ZOrder, cuts the result into
// runs and draws them over the plain text. It knows no widget: it asks an
// edit control (TPaintControl) for lines and positions and draws on a canvas
// (TPaintCanvas).
#include "ColorRules.h"
#include "ColorTypes.h"
#include "HotSpot.h"
#include "KeyList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Client coordinates of a character's top-left corner; (-1, -1) for an index
// past the text.
struct TPaintPoint {
    std::int32_t X = -1;
    std::int32_t Y = -1;
};

// Left/top inclusive, right/bottom exclusive.
struct TPaintRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

// The questions the painter asks of its edit control. Positions are indices
// into the whole text in which every line break counts as CR LF; lines are
// display lines when the control wraps words.
class TPaintControl {
public:
    virtual ~TPaintControl();

    // Enabled, visible and placed on a parent.
    virtual bool CanPaint() = 0;
    virtual std::int32_t FirstVisibleLine() = 0;
    // Index of the line's first character; -1 when the line does not exist.
    virtual std::int32_t LineIndex(std::int32_t line) = 0;
    // Characters of the line that holds index, its line break not counted.
    virtual std::int32_t LineLength(std::int32_t index) = 0;
    virtual std::int32_t LineFromChar(std::int32_t index) = 0;
    // Number of lines; a final empty line is not counted.
    virtual std::int32_t LineCount() = 0;
    virtual TPaintPoint PosFromChar(std::int32_t index) = 0;
    virtual std::int32_t ClientBottom() = 0;
    virtual std::int32_t LineHeight() = 0;
    // SelStart is the lower end of the selection, the caret when none.
    virtual std::int32_t SelStart() = 0;
    virtual std::int32_t SelLength() = 0;
    virtual bool WantTabs() = 0;
    // The background colour and the plain text colour.
    virtual TColor Color() = 0;
    virtual TColor FontColor() = 0;
    // Writes the characters [from, to) of the whole text to dest, line breaks
    // as CR LF, without a terminating NUL.
    virtual void GetTextRange(std::int32_t from, std::int32_t to, char* dest) = 0;
    virtual void HideCaret() = 0;
    virtual void ShowCaret() = 0;
    // The characters [from, to) of a line that can show between the client
    // area's left and right edges. By default the whole line with its line
    // break; a control that scrolls sideways narrows it, and one that
    // repaints only part of its client area may leave lines outside that
    // part empty, so that nothing that cannot show is measured or drawn.
    virtual void VisibleColumns(std::int32_t line, std::int32_t& from, std::int32_t& to);
    // Index of the first character of the text line (between line breaks)
    // that lies `linesAbove` text lines above the one holding the display
    // line `line` (below it when negative); 0 above the first, -1 below the
    // last. By default found by asking for display lines and the characters
    // before them.
    virtual std::int32_t TextLineStart(std::int32_t line, std::int32_t linesAbove);
};

// The drawing surface: TextOut draws opaque, on the brush colour, at client
// coordinates, without expanding tabs.
class TPaintCanvas {
public:
    virtual ~TPaintCanvas();

    virtual void SetFontColor(TColor color) = 0;
    virtual void SetBrushColor(TColor color) = 0;
    virtual bool Underline() const = 0;
    virtual void SetUnderline(bool on) = 0;
    virtual void TextOut(std::int32_t x, std::int32_t y, const char* text, std::int32_t length) = 0;
    // TextOut of the characters that begin at whole-text index `index`. A
    // canvas that knows how its control laid those characters out may draw
    // them as laid out there (the same glyphs at the same places); by default
    // it is TextOut.
    virtual void TextOutAt(std::int32_t index, std::int32_t x, std::int32_t y, const char* text,
                           std::int32_t length);
    virtual std::int32_t TextWidth(const char* text, std::int32_t length) = 0;
    // A canvas that colours the characters by their indices alone (its
    // control lays them out itself and clips them to what shows) is given
    // each run as one TextOutAt, over line breaks and columns out of sight,
    // with no point asked for.
    virtual bool ByIndex() const { return false; }
};

// Draws a keyword key in place of the painter. The canvas comes with the font
// colour set to the key's colour and the brush colour set to the background;
// kColor is the plain text colour.
using TDrawKeyHandler = std::function<void(TPaintCanvas& canvas, const char* key, std::int32_t length,
                                           const TPaintRect& rect, TColor kColor)>;

class TKeyPainter {
public:
    // The owner receives the key range of each redraw (MinKeyPos, MaxKeyPos);
    // rules and hot-spot settings are the memo's own.
    TKeyPainter(TKeyOwner& owner, TDrawRules& rules, THotSpot& hotSpot);
    TKeyPainter(const TKeyPainter&) = delete;
    TKeyPainter& operator=(const TKeyPainter&) = delete;

    bool ColoringSupported = true;
    bool RedrawAlways = false;
    TDrawKeyHandler OnDrawKey;

    // Colours every fully visible line, or with caretLineOnly only the caret's
    // line. caretLine, when 0 or above, names the line to take for the caret's
    // (a repaint that honours an earlier request after the caret moved on).
    void RedrawKeys(TPaintControl& control, TPaintCanvas& canvas, bool caretLineOnly,
                    std::int32_t caretLine = -1);

    // The text changed from whole-text index `index` on: what the painter
    // remembers of the scan there and after it is dropped. Every change of
    // the text must be told.
    void TextChanged(std::int32_t index);
    // How many scan states inside long lines the painter holds.
    std::size_t CheckpointCount() const;
    // Long lines get a scan state every this many characters.
    static constexpr std::int32_t kCheckpointStep = 16384;
    // How far past the right edge of the last visible line a scan reads:
    // a key that shows there and ends further on stays plain, as one that
    // ends below the last visible line does.
    static constexpr std::int32_t kScanPastEdge = 16384;

    // --- painting state: reused from one redraw to the next, grows only ---
    // The repainted text, from one character before FromPos through EndPos;
    // TextBuf[k] is the character at whole-text index TextBase + k and
    // TextBuf[EndPos - TextBase] is NUL.
    std::unique_ptr<char[]> TextBuf;
    std::int32_t TextBufSize = 2048;
    std::int32_t TextBase = 0;
    std::int32_t FromPos = 0;
    std::int32_t EndPos = 0;
    // Collected records, then the resolved runs up to the first free record.
    TKeyDescrList KeyList{100};
    // One cell per position of the resolved range plus one.
    std::unique_ptr<TColorCell[]> ColorCells;
    std::int32_t ColorCellsSize = 0;

private:
    struct TPass;
    // Where the hot-spot search stands at a place: as TKeyScanState, with a
    // begin marker whose end marker is searched from Pos.
    struct THotSpotState {
        std::int32_t Pos = 0;
        std::int32_t OpenBegin = -1;
    };
    // The state of the whole colour pass at a place of a text line, for
    // the pass that starts at that line's beginning.
    struct TCheckpoint {
        std::int32_t Pos = 0;
        THotSpotState HotSpot;
        std::vector<TKeyScanState> Rules; // one per rule, in collection order
    };
    struct TLineCheckpoints {
        std::int32_t LineStart = 0;
        std::uint64_t LastUse = 0;
        std::vector<TCheckpoint> Points; // ascending Pos
    };
    std::uint64_t RulesKey() const;
    TLineCheckpoints* Checkpoints(std::int32_t lineStart, bool create);
    void CollectHotSpots(TPass& pass, std::int32_t& item, const THotSpotState& state, std::int32_t emitFrom,
                         const std::vector<std::int32_t>& marks, std::vector<TCheckpoint>& marked);
    void CollectTabs(TPass& pass, std::int32_t& item, std::int32_t from);
    void AddRecord(std::int32_t& item, std::int32_t startPos, std::int32_t endPos, TColor color,
                   std::uint8_t zOrder);
    bool Resolve(std::int32_t lo, std::int32_t hi);
    void DrawRecord(TPass& pass, const TKeyDescr& rec);
    void DrawByIndex(TPass& pass, const TKeyDescr& rec);
    void DrawLines(TPass& pass, const TKeyDescr& rec, const TPaintPoint& p1, const TPaintPoint& p2);
    void DrawPiece(TPass& pass, std::int32_t line, std::int32_t from, std::int32_t to, TPaintPoint at);
    const char* Text(std::int32_t index) const { return TextBuf.get() + (index - TextBase); }

    TKeyOwner& FOwner;
    TDrawRules& FRules;
    THotSpot& FHotSpot;
    // Scan states inside long lines, for the few lines painted last; valid
    // for the rules as RulesKey describes them.
    std::vector<TLineCheckpoints> FCheckpoints;
    std::uint64_t FCheckpointRules = 0;
    std::int32_t FLookahead = 0;
    std::uint64_t FUse = 0;
    // Scratch of a redraw, reused: where each rule's scan starts, the places
    // whose states are written down, and those states.
    std::vector<TKeyScanState> FRuleStates;
    std::vector<std::int32_t> FMarks;
    std::vector<TCheckpoint> FMarked;
    std::vector<TKeyScanState> FRuleMarked;
};
