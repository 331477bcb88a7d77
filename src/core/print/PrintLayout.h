#pragma once
// The printout's page layout, as the printer's text device lays out plain
// text: no margins, no word wrapping, positions in printer device units from
// the top-left corner of the printable area. Knows no printer and no widget:
// the font is asked through TPrintMetrics, and the result is pages of pieces
// of text with their positions, which a renderer draws.
//
// Rules, for each character of the text in turn:
// - LF ends the line: X goes back to 0 and Y advances by the line's height,
//   which is the height of the text drawn on the line plus 2, or the font's
//   height when nothing was drawn on it. After the advance a new page begins
//   when Y > page height - 2 * h, h being the line's height when text was
//   drawn on it and 0 for an empty line.
// - CR does nothing (so CR LF is one line end).
// - TAB moves X to X + T - ((X + T + 1) mod T) + 1, T being eight average
//   character widths; when that passes the right edge the line ends.
// - Form feed begins a new page.
// - Any other character is text. A run of text that would pass the right
//   edge is cut after the last character that still fits, at least one
//   character per printed line, and the rest goes on at the left edge of the
//   next line. Text that would reach below the page's bottom edge while the
//   line is not the page's first goes to the top of the next page, at the
//   same X, instead of being cut off.
// - A page on which nothing would be drawn is not produced at the end of the
//   text (blank pages before text that follows stay); the first page always is.
//
// The text is UTF-16; a surrogate pair is one character and is never cut.
// Time is linear in the text: every character is measured once, and once
// more at most when its run goes on at the left edge.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The printer font's measures, in printer device units.
class TPrintMetrics {
public:
    virtual ~TPrintMetrics() = default;
    // The advance of one character (a Unicode code point).
    virtual int CharWidth(char32_t c) const = 0;
    // The height of a line of text in this font (ascent plus descent).
    virtual int Height() const = 0;
    virtual int AveCharWidth() const = 0;
};

// A run of text drawn on one printed line: its left edge X, the line's top Y,
// and its place in the text (UTF-16 code units).
struct TPrintPiece {
    int X = 0;
    int Y = 0;
    std::size_t Start = 0;
    std::size_t Length = 0;
};

struct TPrintPage {
    std::vector<TPrintPiece> Pieces;
};

// Lays the text out page by page, so a printout can be drawn one page at a
// time; the text and the metrics must outlive it.
class TPrintLayout {
public:
    TPrintLayout(std::u16string_view text, const TPrintMetrics& metrics, int pageWidth, int pageHeight);

    // Fills `page` with the next page's pieces; false (and `page` empty) when
    // every page is done. The first call always gives a page.
    bool NextPage(TPrintPage& page);
    // Code units of the text laid out so far.
    std::size_t Position() const { return FPos; }
    std::size_t Size() const { return FText.size(); }
    int PageCount() const { return FPageCount; }

private:
    void Run(TPrintPage& page);
    void NewLine();
    void Tab();
    void NewPage(bool keepX = false);
    // The character at `at`: its code point and its length in code units.
    char32_t CharAt(std::size_t at, std::size_t& length) const;

    std::u16string_view FText;
    const TPrintMetrics& FMetrics;
    int FPageWidth;
    int FPageHeight;
    // One past the last character that draws something (0 when none does).
    std::size_t FDrawEnd = 0;
    std::size_t FPos = 0;
    int FX = 0;
    int FY = 0;
    // Height of the tallest text drawn on the current line; 0: nothing drawn.
    int FLineHeight = 0;
    int FPageCount = 0;
    bool FPageEnded = false;
    bool FDone = false;
};

// Every page of the text at once.
std::vector<TPrintPage> LayoutPages(std::u16string_view text, const TPrintMetrics& metrics, int pageWidth,
                                    int pageHeight);

// What a document's printout says: "Ausdruck von: " and the caption, an empty
// line, the document's text (Windows-1252 bytes, decoded), and one more line
// end.
std::u16string PrintoutText(std::u16string_view caption, std::string_view ansiText);
// The same with the document's text as characters.
std::u16string PrintoutText(std::u16string_view caption, std::u16string_view text);
