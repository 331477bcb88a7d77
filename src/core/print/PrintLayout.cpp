/*
 * Lays UTF-16 text out into printed pages one page per call, and builds the printout's text with
 * its caption header. NextPage reads from FPos and hands line feeds to NewLine, tabs to Tab, form
 * feeds to NewPage and everything else to Run, which adds pieces to the page. Position, X, Y and
 * line height carry over between calls, so each call goes on where the last page stopped. NewPage
 * only sets FPageEnded, which ends the current call's loop, and FDrawEnd lets NextPage leave out a
 * trailing page with nothing to draw.
 */
#include "PrintLayout.h"

#include "Ansi.h"

#include <algorithm>

namespace {

constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kFormFeed = 12;
constexpr char16_t kReturn = 13;

bool IsControl(char16_t c)
{
    return c == kTab || c == kLineFeed || c == kFormFeed || c == kReturn;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

} // namespace

TPrintLayout::TPrintLayout(std::u16string_view text, const TPrintMetrics& metrics, int pageWidth, int pageHeight)
    : FText(text), FMetrics(metrics), FPageWidth(pageWidth), FPageHeight(pageHeight)
{
    // Trailing control characters are cut off, so "ab\r\n\f" gives FDrawEnd 2, and the page after
    // the form feed is not produced.
    FDrawEnd = FText.size();
    while (FDrawEnd > 0 && IsControl(FText[FDrawEnd - 1]))
        --FDrawEnd;
}

char32_t TPrintLayout::CharAt(std::size_t at, std::size_t& length) const
{
    const char16_t c = FText[at];
    // A high surrogate with no low one after it is measured alone, length 1; D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (IsHighSurrogate(c) && at + 1 < FText.size() && IsLowSurrogate(FText[at + 1])) {
        length = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(FText[at + 1]) - 0xDC00);
    }
    length = 1;
    return c;
}

bool TPrintLayout::NextPage(TPrintPage& page)
{
    // Cleared first so a false return leaves the page empty; FPageCount > 0 lets the first call
    // give a page even for empty text.
    page.Pieces.clear();
    // A page begun by the last line end or form feed stays blank when nothing
    // after it draws; it is not produced.
    if (FDone || (FPageCount > 0 && FPos >= FDrawEnd)) {
        FDone = true;
        return false;
    }
    ++FPageCount;
    FPageEnded = false;
    while (FPos < FText.size() && !FPageEnded) {
        switch (FText[FPos]) {
        case kLineFeed:
            ++FPos;
            NewLine();
            break;
        case kReturn:
            ++FPos;
            break;
        case kTab:
            ++FPos;
            Tab();
            break;
        case kFormFeed:
            ++FPos;
            NewPage();
            break;
        default:
            Run(page);
            break;
        }
    }
    // After a trailing form feed FPageEnded is set, so the next call decides through FDrawEnd
    // instead.
    if (FPos >= FText.size() && !FPageEnded)
        FDone = true;
    return true;
}

void TPrintLayout::Run(TPrintPage& page)
{
    const int height = FMetrics.Height();
    // Text reaching below the bottom edge would be cut off by the printer.
    if (FY > 0 && FY + height > FPageHeight) {
        NewPage(true);
        return;
    }
    const std::size_t start = FPos;
    std::size_t at = FPos;
    int x = FX;
    while (at < FText.size() && !IsControl(FText[at])) {
        std::size_t length = 0;
        const int width = FMetrics.CharWidth(CharAt(at, length));
        if (x + width > FPageWidth)
            break;
        x += width;
        at += length;
    }
    // Nothing fit: at the left edge one character is taken anyway, even one wider than the page,
    // so the layout always moves forward.
    if (at == start) {
        if (FX > 0) {
            // Nothing fits behind what is on the line: the run starts the next.
            NewLine();
            return;
        }
        std::size_t length = 0;
        x += FMetrics.CharWidth(CharAt(at, length));
        at += length;
    }
    page.Pieces.push_back({FX, FY, start, at - start});
    FLineHeight = std::max(FLineHeight, height);
    FX = x;
    FPos = at;
    // Stopping on text means the right edge cut the run; the rest goes on at the next line.
    if (at < FText.size() && !IsControl(FText[at]))
        NewLine();
}

void TPrintLayout::NewLine()
{
    int h = 0;
    if (FLineHeight > 0) {
        // Line height 20 gives h 22: FY goes from 0 to 22, and with page height 60, 22 > 60 - 44
        // starts a new page.
        h = FLineHeight + 2;
        FY += h;
    } else {
        FY += FMetrics.Height();
    }
    FX = 0;
    FLineHeight = 0;
    if (FY > FPageHeight - 2 * h)
        NewPage();
}

void TPrintLayout::Tab()
{
    // max(1, ...) keeps the modulo from dividing by zero when the average width is 0 or less.
    const int t = std::max(1, 8 * FMetrics.AveCharWidth());
    // With T 40, X 0 goes to 40 and X 39 goes to 80.
    FX = FX + t - ((FX + t + 1) % t) + 1;
    if (FX > FPageWidth)
        NewLine();
}

void TPrintLayout::NewPage(bool keepX)
{
    if (!keepX)
        FX = 0;
    FY = 0;
    FLineHeight = 0;
    FPageEnded = true;
}

std::vector<TPrintPage> LayoutPages(std::u16string_view text, const TPrintMetrics& metrics, int pageWidth,
                                    int pageHeight)
{
    std::vector<TPrintPage> pages;
    TPrintLayout layout(text, metrics, pageWidth, pageHeight);
    TPrintPage page;
    // Moving the page is fine because NextPage clears it before filling it again.
    while (layout.NextPage(page))
        pages.push_back(std::move(page));
    return pages;
}

std::u16string PrintoutText(std::u16string_view caption, std::u16string_view text)
{
    static constexpr std::u16string_view kHeader = u"Ausdruck von: ";
    static constexpr std::u16string_view kLineEnd = u"\r\n";
    std::u16string out;
    // Room for the header, caption, the three line ends and the text.
    out.reserve(kHeader.size() + caption.size() + 3 * kLineEnd.size() + text.size());
    out += kHeader;
    out += caption;
    out += kLineEnd;
    out += kLineEnd;
    out += text;
    out += kLineEnd;
    return out;
}

std::u16string PrintoutText(std::u16string_view caption, std::string_view ansiText)
{
    static constexpr std::u16string_view kHeader = u"Ausdruck von: ";
    static constexpr std::u16string_view kLineEnd = u"\r\n";
    std::u16string text;
    text.reserve(kHeader.size() + caption.size() + 3 * kLineEnd.size() + ansiText.size());
    text += kHeader;
    text += caption;
    text += kLineEnd;
    text += kLineEnd;
    for (const char c : ansiText)
        text += Ansi::ToUnicode(static_cast<unsigned char>(c));
    text += kLineEnd;
    return text;
}
