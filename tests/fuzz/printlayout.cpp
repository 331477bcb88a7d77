// The printout's page layout under random texts, fonts and page sizes.
//
// - Every character of the text that draws something (all but CR, LF, tab
//   and form feed) lies in exactly one piece, in text order, page after
//   page; nothing else does, and no piece cuts a surrogate pair.
// - No piece passes the right edge unless it is a single character, and
//   none reaches below the bottom edge unless it is on the page's first line.
// - Pieces on a page go down the page, and left to right within a line.
// - Laying out page by page gives the same pages as all at once, and ends.
//
// Input: the font (character height, average width, and a width for each of
// 16 character classes), the page's width and height (two words), then the
// text as UTF-16 units (byte pairs; a byte pair 0x0A 0x00 is LF, and so on).
#include "FuzzInput.h"
#include "PrintLayout.h"

#include <algorithm>

namespace {

class TFuzzMetrics : public TPrintMetrics {
public:
    int Widths[16] = {};
    int H = 1;
    int Ave = 0;
    int CharWidth(char32_t c) const override { return Widths[(c * 2654435761u) >> 28]; }
    int Height() const override { return H; }
    int AveCharWidth() const override { return Ave; }
};

bool Drawn(char16_t c)
{
    return c != u'\r' && c != u'\n' && c != u'\t' && c != u'\f';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    TFuzzMetrics metrics;
    metrics.H = 1 + in.Byte() % 64;
    metrics.Ave = in.Byte() % 32;
    for (int& w : metrics.Widths)
        w = in.Byte() % 64; // zero-width characters too
    const int pageWidth = 1 + in.Word() % 2000;
    const int pageHeight = 1 + in.Word() % 3000;
    const std::string rest = in.Rest();
    std::u16string text;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        text += char16_t(std::uint8_t(rest[i]) | (std::uint8_t(rest[i + 1]) << 8));

    const std::vector<TPrintPage> pages = LayoutPages(text, metrics, pageWidth, pageHeight);
    FUZZ_CHECK(!pages.empty(), "no page at all");
    // A page holds at least one character or was begun by a line end or a
    // form feed; more pages than that would never end.
    FUZZ_CHECK(pages.size() <= text.size() + 1, "%zu pages for %zu characters", pages.size(), text.size());

    std::size_t next = 0; // every drawing character before it has been placed
    const auto skipControls = [&] {
        while (next < text.size() && !Drawn(text[next]))
            ++next;
    };
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const TPrintPiece* previous = nullptr;
        for (const TPrintPiece& piece : pages[p].Pieces) {
            skipControls();
            FUZZ_CHECK(piece.Length > 0 && piece.Start == next, "page %zu: piece at %zu, next character at %zu", p,
                       piece.Start, next);
            FUZZ_CHECK(piece.Start + piece.Length <= text.size(), "piece past the text");
            int width = 0;
            int characters = 0;
            for (std::size_t i = piece.Start; i < piece.Start + piece.Length; ++i) {
                const char16_t c = text[i];
                FUZZ_CHECK(Drawn(c), "page %zu: control character %d in a piece", p, int(c));
                const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00
                                  && text[i + 1] < 0xE000;
                char32_t cp = c;
                if (pair) {
                    FUZZ_CHECK(i + 1 < piece.Start + piece.Length, "page %zu: piece cuts a surrogate pair at %zu", p, i);
                    cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                    ++i;
                }
                width += metrics.CharWidth(cp);
                ++characters;
            }
            FUZZ_CHECK(piece.X >= 0 && piece.Y >= 0, "page %zu: piece at %d,%d", p, piece.X, piece.Y);
            FUZZ_CHECK(piece.X + width <= pageWidth || characters == 1,
                       "page %zu: piece of %d characters from x %d, %d wide, passes %d", p, characters, piece.X, width,
                       pageWidth);
            FUZZ_CHECK(piece.Y + metrics.H <= pageHeight || piece.Y == 0, "page %zu: piece at y %d below %d", p, piece.Y,
                       pageHeight);
            if (previous)
                FUZZ_CHECK(piece.Y > previous->Y || (piece.Y == previous->Y && piece.X >= previous->X),
                           "page %zu: piece at %d,%d after one at %d,%d", p, piece.X, piece.Y, previous->X,
                           previous->Y);
            previous = &piece;
            next = piece.Start + piece.Length;
        }
    }
    skipControls();
    FUZZ_CHECK(next == text.size(), "character %zu of %zu never printed", next, text.size());

    // Page by page, as a printout is drawn.
    TPrintLayout layout(text, metrics, pageWidth, pageHeight);
    TPrintPage page;
    std::size_t count = 0;
    while (layout.NextPage(page)) {
        FUZZ_CHECK(count < pages.size(), "more pages one by one");
        const auto& expected = pages[count].Pieces;
        FUZZ_CHECK(page.Pieces.size() == expected.size()
                       && std::equal(page.Pieces.begin(), page.Pieces.end(), expected.begin(),
                                     [](const TPrintPiece& a, const TPrintPiece& b) {
                                         return a.X == b.X && a.Y == b.Y && a.Start == b.Start && a.Length == b.Length;
                                     }),
                   "page %zu differs one by one", count);
        ++count;
    }
    FUZZ_CHECK(count == pages.size() && layout.PageCount() == int(count) && layout.Position() <= text.size(),
               "%zu pages one by one, %zu at once", count, pages.size());
    FUZZ_CHECK(!layout.NextPage(page) && page.Pieces.empty(), "a page after the end");
    return 0;
}
