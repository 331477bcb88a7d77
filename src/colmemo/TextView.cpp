#include "TextView.h"

#include "Ansi.h"
#include "AnsiText.h"
#include "FontAdvances.h"
#include "TextUnits.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMargin = TTextView::TextMargin;
// Bytes wrapped in one idle slice (about a millisecond).
constexpr std::int64_t kSliceBytes = 512 * 1024;
// The most bytes a stretch takes past its left edge: beyond the window's
// width only characters of no width can lie, and those need not be drawn.
constexpr std::int32_t kMaxStretch = 64 * 1024;
// Words measured through a layout kept at once: what a screen or two of a
// text in another script holds; the cache starts anew when full.
constexpr std::size_t kRunCacheSize = 8192;
// Units looked at around the caret for the bounds of the character it
// steps over (a letter with more combining marks than this is rare).
constexpr std::int32_t kClusterWindow = 64;

std::int64_t ToUnits(double px)
{
    return px > 0 ? std::llround(px * 64) : 0;
}

// What Qt's cursor movement by words treats as blank and as a word of its
// own (every character of a run of these), byte by byte.
struct TByteClasses {
    bool Blank[256] = {};
    bool Separator[256] = {};
    TByteClasses()
    {
        for (int b = 0; b < 256; ++b)
            Blank[b] = QChar(Ansi::ToUnicode((unsigned char)b)).isSpace();
        for (const char c : QByteArray(".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\"))
            Separator[(unsigned char)c] = true;
    }
};

const TByteClasses& Classes()
{
    static const TByteClasses classes;
    return classes;
}

enum TClass { ecWord, ecBlank, ecSeparator };

TClass ClassOf(char c)
{
    const unsigned char b = (unsigned char)c;
    return Classes().Blank[b] ? ecBlank : Classes().Separator[b] ? ecSeparator : ecWord;
}

// A character the code page lacks is a letter of a word (Greek, CJK, an
// emoji, a combining mark) unless it is a space.
TClass ClassOfUnit(char16_t u)
{
    const int b = TextUnits::ByteOf(u);
    if (b >= 0)
        return ClassOf(char(b));
    return QChar(u).isSpace() ? ecBlank : ecWord;
}

// Every line break made CR LF; the bytes themselves when they hold no other.
QByteArray WithCrLf(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    bool lone = false;
    for (const char* q = p; !lone;) {
        const char* cr = static_cast<const char*>(std::memchr(q, '\r', std::size_t(p + n - q)));
        const char* lf = static_cast<const char*>(std::memchr(q, '\n', std::size_t((cr ? cr : p + n) - q)));
        if (lf) {
            lone = true; // an LF before the next CR has none before it
        } else if (!cr) {
            break;
        } else if (cr + 1 == p + n || cr[1] != '\n') {
            lone = true;
        } else {
            q = cr + 2;
        }
    }
    return lone ? Ansi::NormalizeLineBreaks(bytes) : bytes;
}

QString WithCrLf(const QString& text)
{
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        if (p[i] == QLatin1Char('\n'))
            break;
        if (p[i] == QLatin1Char('\r')) {
            if (i + 1 < n && p[i + 1] == QLatin1Char('\n')) {
                ++i;
                continue;
            }
            break;
        }
    }
    if (i == n)
        return text;
    // Counted first, then written in place: a text of 50 MB (a replace-all's
    // stretch) is not appended to character by character.
    const auto crLf = [p, n](qsizetype k) {
        return p[k] == QLatin1Char('\r') && k + 1 < n && p[k + 1] == QLatin1Char('\n');
    };
    qsizetype size = i;
    for (qsizetype k = i; k < n; ++k) {
        if (crLf(k))
            ++k;
        size += p[k] == QLatin1Char('\r') || p[k] == QLatin1Char('\n') ? 2 : 1;
    }
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    std::copy(p, p + i, d);
    d += i;
    for (; i < n; ++i) {
        if (p[i] == QLatin1Char('\r') || p[i] == QLatin1Char('\n')) {
            *d++ = QLatin1Char('\r');
            *d++ = QLatin1Char('\n');
            if (crLf(i))
                ++i;
        } else {
            *d++ = p[i];
        }
    }
    return out;
}

const char16_t* Units(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

} // namespace

double TTextView::TStretch::XOf(std::int32_t pos) const
{
    int i = int(pos - Start) + Prefix;
    if (Insert >= 0 && i > Insert)
        i += PreeditTo - PreeditFrom;
    return X + Layout->lineAt(0).cursorToX(i);
}

std::int32_t TTextView::TStretch::PositionAt(double x) const
{
    const int i = Layout->lineAt(0).xToCursor(x - X, QTextLine::CursorBetweenCharacters) - Prefix;
    return std::clamp(Start + std::max(0, i), Start, End);
}

TTextView::TTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_KeyCompression, false);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(false);
    connect(&FBlink, &QTimer::timeout, this, [this] {
        FCaretOn = !FCaretOn;
        UpdateCaretArea();
    });
    FSlices.setSingleShot(true);
    connect(&FSlices, &QTimer::timeout, this, &TTextView::WrapSlice);
    FAutoScroll.setInterval(50);
    connect(&FAutoScroll, &QTimer::timeout, this, &TTextView::AutoScroll);
    FDragScroll.setInterval(100);
    connect(&FDragScroll, &QTimer::timeout, this, &TTextView::DragScroll);
    FCore.Wrap().SetMeasurer([this](const char16_t* run, std::int32_t count, double* advances) {
        MeasureRun(run, count, advances);
    });
    FontChanged();
    InstallAccessible();
}

// --- text ---

void TTextView::SetText(const QByteArray& bytes)
{
    const QByteArray text = WithCrLf(bytes);
    KeepPrimary();
    FUndo.Clear();
    FRun = rnNone;
    FCore.SetText(text.constData(), std::int32_t(text.size()));
    FPreedit.clear();
    FCaret = FAnchor = 0;
    FGoalX = -1;
    FTopPos = 0;
    FWidest = 0;
    WrapVisible();
    ScheduleSlices();
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
    emit TextChangedAt(0);
    emit TextEdited();
    emit CaretMoved();
}

void TTextView::SetCharacters(const QString& characters)
{
    const QString text = WithCrLf(characters);
    KeepPrimary();
    FUndo.Clear();
    FRun = rnNone;
    FCore.SetText(Units(text), std::int32_t(text.size()));
    FPreedit.clear();
    FCaret = FAnchor = 0;
    FGoalX = -1;
    FTopPos = 0;
    FWidest = 0;
    WrapVisible();
    ScheduleSlices();
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
    emit TextChangedAt(0);
    emit TextEdited();
    emit CaretMoved();
}

QByteArray TTextView::Text() const
{
    QByteArray out(FCore.Size(), Qt::Uninitialized);
    FCore.Read(0, FCore.Size(), out.data());
    return out;
}

QByteArray TTextView::SelectedText() const
{
    QByteArray out(SelEnd() - SelStart(), Qt::Uninitialized);
    FCore.Read(SelStart(), SelEnd() - SelStart(), out.data());
    return out;
}

QString TTextView::AdmittedText(const QString& text) const
{
    return Unicode ? Ansi::UnicodeAdmissible(text) : Ansi::Admissible(text, ForeignCharRefs);
}

void TTextView::Replace(std::int32_t pos, std::int32_t removed, const QByteArray& bytes)
{
    pos = Held(pos);
    removed = std::max(0, Held(pos + removed) - pos);
    Edit(pos, removed, Ansi::Decode(WithCrLf(bytes)));
}

void TTextView::ReplaceCharacters(std::int32_t pos, std::int32_t removed, const QString& characters)
{
    pos = Held(pos);
    removed = std::max(0, Held(pos + removed) - pos);
    Edit(pos, removed, WithCrLf(characters));
}

void TTextView::ReplaceAdmitted(std::int32_t pos, std::int32_t removed, const QString& text)
{
    ReplaceCharacters(pos, removed, AdmittedText(text));
}

QString TTextView::Characters(std::int32_t from, std::int32_t to) const
{
    QString out(std::max(0, to - from), Qt::Uninitialized);
    FCore.ReadUtf16(from, std::int32_t(out.size()), reinterpret_cast<char16_t*>(out.data()));
    return out;
}

void TTextView::MeasureRun(const char16_t* units, std::int32_t count, double* advances)
{
    std::u16string key(units, std::size_t(count));
    const auto it = FRunCache.find(key);
    if (it != FRunCache.end() && it->second.size() == std::size_t(count)) {
        std::copy(it->second.begin(), it->second.end(), advances);
        return;
    }
    QTextLayout layout(QString(reinterpret_cast<const QChar*>(units), count), FLayoutFont, &FDevice);
    FontAdvances::LayOutLine(layout, 0);
    const QTextLine l = layout.lineAt(0);
    for (std::int32_t k = 0; k < count;) {
        // A letter with its marks is one place of the caret: its width goes
        // on its first unit.
        std::int32_t next = k + 1;
        while (next < count && !layout.isValidCursorPosition(next))
            ++next;
        advances[k] = l.cursorToX(next) - l.cursorToX(k);
        for (std::int32_t j = k + 1; j < next; ++j)
            advances[j] = 0;
        k = next;
    }
    if (FRunCache.size() >= kRunCacheSize)
        FRunCache.clear();
    FRunCache.emplace(std::move(key), std::vector<double>(advances, advances + count));
}

// --- font and geometry ---

void TTextView::FontChanged()
{
    FDevicePixelRatio = devicePixelRatioF();
    FLayoutFont = FontAdvances::LayoutFont(font());
    FDevice = FontAdvances::LayoutDevice(FDevicePixelRatio);
    FTable = FontAdvances::MakeAdvanceTable(font(), FDevicePixelRatio);
    for (int b = 0; b < 256; ++b)
        FUnits[b] = ToUnits(FTable.Width[b]);
    FTab = std::max<TUnits>(1, ToUnits(FTable.TabDistance));
    const QFontMetricsF metrics(FLayoutFont, &FDevice);
    FLineHeight = std::max(1, int(std::ceil(metrics.height())));
    const bool wrap = FCore.Wrap().Wrap();
    FRunCache.clear();
    FCore.Wrap().SetAdvances(FTable);
    FWrapWidth = TextWidth();
    FCore.Wrap().SetWrap(wrap, FWrapWidth);
    FWidest = 0;
    FGoalX = -1;
    WrapVisible();
    FTopPos = FCore.Wrap().DisplayLineStart(FCore.Wrap().DisplayLineOf(FTopPos));
    ScheduleSlices();
    UpdateScrollBars();
    viewport()->update();
}

int TTextView::TextWidth() const
{
    return std::max(1, viewport()->width() - 2 * kMargin);
}

double TTextView::ScrollX() const
{
    return WordWrap() ? 0 : horizontalScrollBar()->value();
}

int TTextView::TextOrigin() const
{
    return kMargin - int(ScrollX());
}

int TTextView::VisibleLineCount() const
{
    return std::max(1, (viewport()->height() - kMargin) / FLineHeight);
}

std::int32_t TTextView::TopDisplayLine() const
{
    return FCore.Wrap().DisplayLineOf(FTopPos);
}

std::int32_t TTextView::LastDisplayLineOfLine(std::int32_t d) const
{
    const TWrapIndex& wrap = FCore.Wrap();
    const std::int32_t line = FCore.Lines().LineOf(wrap.DisplayLineStart(d));
    return line + 1 < FCore.Lines().LineCount() ? wrap.DisplayLineOf(FCore.Lines().LineStart(line + 1)) - 1
                                                : wrap.DisplayLineCount() - 1;
}

void TTextView::SetWordWrap(bool on)
{
    if (on == WordWrap())
        return;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setValue(0);
    FWrapWidth = TextWidth();
    FCore.Wrap().SetWrap(on, FWrapWidth);
    FWidest = 0;
    FGoalX = -1;
    WrapVisible();
    FTopPos = FCore.Wrap().DisplayLineStart(FCore.Wrap().DisplayLineOf(FTopPos));
    ScheduleSlices();
    UpdateScrollBars();
    EnsureCaretVisible();
    viewport()->update();
}

void TTextView::SetFormatHook(TLineFormatHook hook)
{
    FFormatHook = std::move(hook);
    viewport()->update();
}

void TTextView::SetOverpaintHook(std::function<void(QPainter&)> hook)
{
    FOverpaintHook = std::move(hook);
    viewport()->update();
}

// --- layout ---

TTextView::TStretch TTextView::LayOut(std::int32_t d, double left, double right, bool formats, bool preedit)
{
    TWrapIndex& wrap = FCore.Wrap();
    const std::int32_t start = wrap.DisplayLineStart(d);
    const std::int32_t end = wrap.DisplayLineEnd(d);
    std::int32_t a = start;
    TUnits xa = 0;
    const std::int32_t spacing = wrap.CheckpointSpacing();
    if (left > 0 && end - start > spacing) {
        // The last point of the checkpoints' grid at or before the left edge:
        // the core's x there costs at most the distance to its checkpoint.
        std::int32_t lo = 0;
        std::int32_t hi = (end - start) / spacing;
        while (lo < hi) {
            const std::int32_t mid = lo + (hi - lo + 1) / 2;
            if (wrap.XOf(start + mid * spacing) <= left)
                lo = mid;
            else
                hi = mid - 1;
        }
        a = start + lo * spacing;
        xa = ToUnits(wrap.XOf(a));
    }
    // From there to the left edge, and to the first character past the
    // right one: measured as the core measures, by the table or, for words
    // it cannot know, by the run measurer.
    a = wrap.Walk(a, end, xa, ToUnits(left));
    const TUnits rightUnits = ToUnits(right);
    const std::int32_t limit = std::min(end, a + kMaxStretch);
    TUnits xb = xa;
    std::int32_t b = wrap.Walk(a, limit, xb, rightUnits);
    if (b < limit) {
        std::int32_t next = b + 1;
        if (next < end && TextUnits::IsHighSurrogate(FCore.Utf16At(b))
            && TextUnits::IsLowSurrogate(FCore.Utf16At(next)))
            ++next;
        b = wrap.Walk(b, next, xb, std::numeric_limits<TUnits>::max());
    }
    const bool in = preedit && !FPreedit.isEmpty() && FCaret >= a && FCaret <= b;
    return Build(d, a, b, xa, xb, formats, 0, in ? int(FPreedit.size()) : 0);
}

TTextView::TStretch TTextView::Build(std::int32_t d, std::int32_t a, std::int32_t b, TUnits xa, TUnits xb,
                                     bool formats, int preeditFrom, int preeditTo)
{
    TStretch s;
    s.DisplayLine = d;
    s.Start = a;
    s.End = b;

    // Tabs in the layout go to stops counted from its own start: a stretch
    // with a tab (its pre-edit text counted) that starts between two stops
    // begins with a tab to its x, so that the later stops are the line's. A
    // stretch without tabs needs none, and must have none: Qt gives the
    // leading tab no width where a control character such as U+001F follows
    // it.
    const QString characters = Characters(a, b);
    const QString piece = FPreedit.mid(preeditFrom, preeditTo - preeditFrom);
    const bool tabs = characters.contains(QLatin1Char('\t')) || piece.contains(QLatin1Char('\t'));
    const TUnits stop = tabs ? xa / FTab * FTab : xa;
    QString text;
    qreal firstTab = 0;
    if (xa != stop) {
        s.Prefix = 1;
        firstTab = double(xa - stop) / 64;
        text = QLatin1Char('\t');
    }
    s.X = double(stop) / 64;
    // The pre-edit text stands between the characters before and behind the
    // caret; what lies behind it moves right by its length.
    const int inserted = preeditTo - preeditFrom;
    const std::int32_t split = inserted > 0 ? std::clamp(FCaret, a, b) : b;
    text += characters.left(split - a);
    double extent = double(xb - stop) / 64;
    if (inserted > 0) {
        s.Insert = text.size();
        s.PreeditFrom = preeditFrom;
        s.PreeditTo = preeditTo;
        text += piece;
        extent += QFontMetricsF(FLayoutFont, &FDevice).horizontalAdvance(piece) + double(FTab) / 64 * piece.count(QLatin1Char('\t'));
    }
    text += characters.mid(split - a);
    const auto at = [&](std::int32_t pos) { return int(pos - a) + s.Prefix + (pos >= split ? inserted : 0); };
    s.Layout = std::make_unique<QTextLayout>(text, FLayoutFont, &FDevice);
    if (formats) {
        QVector<QTextLayout::FormatRange> ranges;
        if (FFormatHook) {
            // The hook colours a display line's stretch; the pre-edit's lines
            // may take from two of them.
            const TWrapIndex& wrap = FCore.Wrap();
            for (std::int32_t from = a; from < b || (from == a && a == b);) {
                const std::int32_t dd = a == b ? d : wrap.DisplayLineOf(from);
                const std::int32_t to = a == b ? b : std::min(b, wrap.DisplayLineEnd(dd));
                QVector<QTextLayout::FormatRange> part;
                FFormatHook(dd, from, to, part);
                for (QTextLayout::FormatRange& r : part) {
                    // A run across the caret is cut in two around the pre-edit.
                    const std::int32_t r0 = from + r.start;
                    const std::int32_t r1 = r0 + r.length;
                    if (inserted > 0 && r0 < split && r1 > split) {
                        QTextLayout::FormatRange tail = r;
                        tail.start = at(split);
                        tail.length = int(r1 - split);
                        ranges.append(tail);
                        r.length = int(split - r0);
                    }
                    r.start = at(r0);
                    ranges.append(r);
                }
                if (to <= from)
                    break;
                from = to;
            }
        }
        const std::int32_t selFrom = std::max(SelStart(), a);
        const std::int32_t selTo = std::min(SelEnd(), b);
        if (selFrom < selTo) {
            const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
            QTextLayout::FormatRange r;
            r.start = at(selFrom);
            r.length = int(selTo - selFrom);
            r.format.setBackground(palette().brush(group, QPalette::Highlight));
            r.format.setForeground(palette().brush(group, QPalette::HighlightedText));
            ranges.append(r);
        }
        if (inserted > 0) {
            // Underlined, as an edit control shows text that is not yet
            // entered, under what the input method asks for.
            QTextLayout::FormatRange r;
            r.start = s.Insert;
            r.length = inserted;
            r.format.setFontUnderline(true);
            ranges.append(r);
            for (const QTextLayout::FormatRange& f : FPreeditFormats) {
                const int f0 = std::max(f.start, preeditFrom);
                const int f1 = std::min(f.start + f.length, preeditTo);
                if (f0 >= f1)
                    continue;
                QTextLayout::FormatRange o = f;
                o.start = s.Insert + f0 - preeditFrom;
                o.length = f1 - f0;
                ranges.append(o);
            }
        }
        s.Layout->setFormats(ranges);
    }
    FontAdvances::LayOutLine(*s.Layout, extent, double(FTab) / 64, firstTab);
    return s;
}

std::int32_t TTextView::PositionInLine(std::int32_t d, double x)
{
    const TStretch s = LayOut(d, std::max(0.0, x), std::max(0.0, x), false);
    std::int32_t pos = s.PositionAt(x);
    const TWrapIndex& wrap = FCore.Wrap();
    if (pos == wrap.DisplayLineEnd(d) && pos > wrap.DisplayLineStart(d) && d < LastDisplayLineOfLine(d))
        --pos; // the end of a display line that goes on is the next one's start
    return pos;
}

double TTextView::XOfPosition(std::int32_t pos)
{
    return FCore.Wrap().XOf(pos);
}

QRect TTextView::CaretRect()
{
    const std::int32_t d = FCore.Wrap().DisplayLineOf(FCaret);
    const double x = LayOut(d, XOfPosition(FCaret), XOfPosition(FCaret), false).XOf(FCaret);
    const int y = kMargin + (d - TopDisplayLine()) * FLineHeight;
    return QRect(int(std::floor(TextOrigin() + x)), y, 1, FLineHeight);
}

std::int32_t TTextView::PositionAt(const QPoint& point)
{
    const int row = point.y() - kMargin;
    std::int32_t d = TopDisplayLine() + (row < 0 ? -1 - (-row - 1) / FLineHeight : row / FLineHeight);
    d = std::clamp(d, 0, DisplayLineCount() - 1);
    return PositionInLine(d, point.x() - TextOrigin());
}

// --- wrapping in parts ---

bool TTextView::WrapAround(std::int32_t pos, int displayLinesAfter)
{
    TWrapIndex& wrap = FCore.Wrap();
    if (!wrap.Wrap() || wrap.AllKnown())
        return false;
    bool computed = false;
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t line = lines.LineOf(pos);
    if (line > 0 && !wrap.Known(line - 1)) {
        wrap.Compute(line - 1, line);
        computed = true;
    }
    int shown = 0;
    for (std::int32_t l = line; l < lines.LineCount() && shown <= displayLinesAfter; ++l) {
        if (!wrap.Known(l)) {
            wrap.Compute(l, l + 1);
            computed = true;
        }
        const std::int32_t first = wrap.DisplayLineOf(lines.LineStart(l));
        const std::int32_t next =
            l + 1 < lines.LineCount() ? wrap.DisplayLineOf(lines.LineStart(l + 1)) : wrap.DisplayLineCount();
        shown += next - (l == line ? wrap.DisplayLineOf(pos) : first);
    }
    FTopPos = wrap.DisplayLineStart(wrap.DisplayLineOf(FTopPos));
    return computed;
}

bool TTextView::WrapVisible()
{
    return WrapAround(FTopPos, VisibleLineCount() + 1);
}

void TTextView::ScheduleSlices()
{
    if (WrapPending() && !FSlices.isActive())
        FSlices.start(0);
}

void TTextView::WrapSlice()
{
    FCore.Wrap().ComputeSome(kSliceBytes);
    FTopPos = FCore.Wrap().DisplayLineStart(FCore.Wrap().DisplayLineOf(FTopPos));
    UpdateScrollBars();
    ScheduleSlices();
}

void TTextView::FinishWrap()
{
    while (FCore.Wrap().ComputeSome(std::int64_t(1) << 40)) {
    }
    FSlices.stop();
    FTopPos = FCore.Wrap().DisplayLineStart(FCore.Wrap().DisplayLineOf(FTopPos));
    UpdateScrollBars();
}

// --- scrolling ---

void TTextView::UpdateScrollBars()
{
    const bool syncing = FSyncingBars;
    FSyncingBars = true;
    const int visible = VisibleLineCount();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, DisplayLineCount() - visible));
    v->setPageStep(visible);
    v->setSingleStep(1);
    v->setValue(TopDisplayLine());
    FTopPos = FCore.Wrap().DisplayLineStart(v->value());
    QScrollBar* h = horizontalScrollBar();
    if (WordWrap()) {
        h->setRange(0, 0);
    } else {
        // The widest line seen so far: the whole text's widest would take a
        // walk over all of it.
        const std::int32_t top = TopDisplayLine();
        const std::int32_t last = std::min(DisplayLineCount() - 1, top + visible);
        for (std::int32_t d = top; d <= last; ++d)
            FWidest = std::max(FWidest, XOfPosition(FCore.Wrap().DisplayLineEnd(d)));
        const double range = std::ceil(FWidest) + 2 * kMargin + 2 - viewport()->width();
        h->setRange(0, int(std::clamp(range, 0.0, double(INT_MAX / 2))));
        h->setPageStep(viewport()->width());
        h->setSingleStep(20);
    }
    FSyncingBars = syncing;
}

void TTextView::SetTop(std::int32_t displayLine)
{
    displayLine = std::clamp(displayLine, 0, std::max(0, DisplayLineCount() - VisibleLineCount()));
    FTopPos = FCore.Wrap().DisplayLineStart(displayLine);
    WrapVisible();
    UpdateScrollBars();
    viewport()->update();
}

void TTextView::scrollContentsBy(int, int)
{
    if (FSyncingBars)
        return;
    FTopPos = FCore.Wrap().DisplayLineStart(verticalScrollBar()->value());
    WrapVisible();
    UpdateScrollBars();
    viewport()->update();
}

void TTextView::EnsureCaretVisible()
{
    WrapAround(FCaret, 1);
    const std::int32_t d = FCore.Wrap().DisplayLineOf(FCaret);
    const std::int32_t top = TopDisplayLine();
    const int visible = VisibleLineCount();
    if (d < top)
        SetTop(d);
    else if (d >= top + visible)
        SetTop(d - visible + 1);
    if (WordWrap())
        return;
    UpdateScrollBars();
    const double x = XOfPosition(FCaret);
    const int width = TextWidth();
    QScrollBar* h = horizontalScrollBar();
    const double shown = h->value();
    if (x < shown)
        h->setValue(int(std::max(0.0, x - width / 4)));
    else if (x + 1 > shown + width)
        h->setValue(int(std::ceil(x + 1 - width * 3 / 4)));
}

void TTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (devicePixelRatioF() != FDevicePixelRatio) {
        FontChanged();
        return;
    }
    if (WordWrap() && TextWidth() != FWrapWidth) {
        FWrapWidth = TextWidth();
        FCore.Wrap().SetWrap(true, FWrapWidth);
        WrapVisible();
        ScheduleSlices();
    }
    UpdateScrollBars();
}

void TTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FontChanged();
    else if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
}

// --- painting ---

void TTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect rect = event->rect();
    painter.fillRect(rect, palette().brush(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    if (WrapVisible()) // display lines came: the scroll bar follows after the paint
        QTimer::singleShot(0, this, [this] { UpdateScrollBars(); });
    const std::int32_t top = TopDisplayLine();
    // The pre-edit text moves the rows behind the caret's line down (or up).
    TPreeditLines preedit;
    const bool composing = !FPreedit.isEmpty();
    if (composing)
        preedit = PreeditLines();
    const std::int32_t count = DisplayLineCount() + (composing ? preedit.Extra() : 0);
    const std::int32_t first = top + std::max(0, (rect.top() - kMargin) / FLineHeight);
    const std::int32_t last = std::min(count - 1, top + std::max(0, (rect.bottom() - kMargin) / FLineHeight));
    const double origin = TextOrigin();
    const double left = std::max(0.0, rect.left() - origin);
    const double right = std::max(0.0, rect.right() + 1 - origin);
    const std::int32_t caretLine = composing ? PreeditCaretRow(preedit) : FCore.Wrap().DisplayLineOf(FCaret);
    const bool caret = FCaretOn && hasFocus() && (!composing || FPreeditCursorShown);
    const TLineIndex& lines = FCore.Lines();
    for (std::int32_t row = first; row <= last; ++row) {
        const int y = kMargin + (row - top) * FLineHeight;
        const TStretch s = LayOutRow(row, left, right, composing ? &preedit : nullptr, true);
        s.Layout->draw(&painter, QPointF(origin + s.X, y));
        // A selected line break shows as a space's width behind its line.
        const std::int32_t d = s.DisplayLine;
        const std::int32_t end = FCore.Wrap().DisplayLineEnd(d);
        const std::int32_t line = lines.LineOf(end);
        if (!composing && s.End == end && end == lines.LineEnd(line) && line + 1 < lines.LineCount()
            && SelStart() <= end && SelEnd() > end) {
            const double x = origin + s.XOf(end);
            painter.fillRect(QRectF(x, y, std::max(1.0, FTable.Width[' ']), FLineHeight),
                             palette().brush(isActiveWindow() ? QPalette::Active : QPalette::Inactive,
                                             QPalette::Highlight));
        }
        if (FDropCaret >= 0 && !composing && d == FCore.Wrap().DisplayLineOf(FDropCaret) && FDropCaret >= s.Start
            && FDropCaret <= s.End)
            painter.fillRect(QRectF(std::floor(origin + s.XOf(FDropCaret)), y, 1, FLineHeight),
                             palette().color(QPalette::Text));
        if (!caret || row != caretLine)
            continue;
        double x = -1;
        if (!composing) {
            if (FCaret >= s.Start && FCaret <= s.End)
                x = s.XOf(FCaret);
        } else if (s.Insert >= 0 && FPreeditCursor >= s.PreeditFrom && FPreeditCursor <= s.PreeditTo) {
            x = s.X + s.Layout->lineAt(0).cursorToX(s.Insert + FPreeditCursor - s.PreeditFrom);
        }
        if (x >= 0)
            painter.fillRect(QRectF(std::floor(origin + x), y, 1, FLineHeight), palette().color(QPalette::Text));
    }
    if (FOverpaintHook) {
        painter.save();
        FOverpaintHook(painter);
        painter.restore();
    }
}

void TTextView::UpdateCaretArea()
{
    if (!FPreedit.isEmpty()) {
        // The caret stands in the pre-edit text.
        const QRect r = PreeditCaretRect();
        if (!r.isNull())
            viewport()->update(r.adjusted(-2, 0, 2, 0));
        return;
    }
    const std::int32_t d = FCore.Wrap().DisplayLineOf(FCaret);
    const std::int32_t top = TopDisplayLine();
    if (d < top || d > top + VisibleLineCount())
        return;
    const int x = int(std::floor(TextOrigin() + XOfPosition(FCaret)));
    viewport()->update(QRect(x - 2, kMargin + (d - top) * FLineHeight, 5, FLineHeight));
}

void TTextView::RestartBlink()
{
    FCaretOn = true;
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0 && hasFocus())
        FBlink.start(flash / 2);
    else
        FBlink.stop();
}

void TTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    UpdateCaretArea();
}

void TTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    FBlink.stop();
    FCaretOn = false;
    UpdateCaretArea();
}

bool TTextView::focusNextPrevChild(bool)
{
    return false; // Tab is a character of the text
}

// --- caret movement ---

std::int32_t TTextView::Held(std::int32_t pos) const
{
    pos = std::clamp(pos, 0, FCore.Size());
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t line = lines.LineOf(pos);
    return std::min(pos, lines.LineEnd(line));
}

std::int32_t TTextView::StepLeft(std::int32_t pos) const
{
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t line = lines.LineOf(pos);
    const std::int32_t start = lines.LineStart(line);
    if (pos == start)
        return line > 0 ? lines.LineEnd(line - 1) : pos;
    if (!FCore.TwoBytes())
        return pos - 1;
    // To the start of the character before: a pair and a letter's marks
    // are one step.
    const std::int32_t from = std::max(start, pos - kClusterWindow);
    const QString window = Characters(from, pos);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(window.size());
    const qsizetype at = finder.toPreviousBoundary();
    return at >= 0 && from + at < pos ? from + std::int32_t(at) : pos - 1;
}

std::int32_t TTextView::BackspaceFrom(std::int32_t pos) const
{
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t line = lines.LineOf(pos);
    const std::int32_t start = lines.LineStart(line);
    if (pos == start)
        return line > 0 ? lines.LineEnd(line - 1) : pos;
    if (FCore.TwoBytes() && pos - 2 >= start && TextUnits::IsLowSurrogate(FCore.Utf16At(pos - 1))
        && TextUnits::IsHighSurrogate(FCore.Utf16At(pos - 2)))
        return pos - 2;
    return pos - 1;
}

std::int32_t TTextView::StepRight(std::int32_t pos) const
{
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t line = lines.LineOf(pos);
    const std::int32_t end = lines.LineEnd(line);
    if (pos == end)
        return line + 1 < lines.LineCount() ? lines.LineStart(line + 1) : pos;
    if (!FCore.TwoBytes())
        return pos + 1;
    const QString window = Characters(pos, std::min(end, pos + kClusterWindow));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(0);
    const qsizetype at = finder.toNextBoundary();
    return at > 0 ? pos + std::int32_t(at) : pos + 1;
}

// As Qt's cursor moves by words: a run of separators is a word, and the
// blanks after a word go with it; a line break is one step.
std::int32_t TTextView::WordRight(std::int32_t pos) const
{
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t line = lines.LineOf(pos);
    const std::int32_t end = lines.LineEnd(line);
    if (pos == end)
        return StepRight(pos);
    if (ClassOfUnit(FCore.Utf16At(pos)) == ecSeparator) {
        while (pos < end && ClassOfUnit(FCore.Utf16At(pos)) == ecSeparator)
            ++pos;
    } else {
        while (pos < end && ClassOfUnit(FCore.Utf16At(pos)) == ecWord)
            ++pos;
    }
    while (pos < end && ClassOfUnit(FCore.Utf16At(pos)) == ecBlank)
        ++pos;
    return pos;
}

std::int32_t TTextView::WordLeft(std::int32_t pos) const
{
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t start = lines.LineStart(lines.LineOf(pos));
    if (pos == start)
        return StepLeft(pos);
    while (pos > start && ClassOfUnit(FCore.Utf16At(pos - 1)) == ecBlank)
        --pos;
    if (pos > start && ClassOfUnit(FCore.Utf16At(pos - 1)) == ecSeparator) {
        while (pos > start && ClassOfUnit(FCore.Utf16At(pos - 1)) == ecSeparator)
            --pos;
    } else {
        while (pos > start && ClassOfUnit(FCore.Utf16At(pos - 1)) == ecWord)
            --pos;
    }
    return pos;
}

std::int32_t TTextView::HomeOf(std::int32_t pos) const
{
    return FCore.Wrap().DisplayLineStart(FCore.Wrap().DisplayLineOf(pos));
}

// The end of the caret's display line; where the line goes on in the next
// one, before the blank it was broken after, as Qt's edit control does.
std::int32_t TTextView::EndOf(std::int32_t pos) const
{
    const TWrapIndex& wrap = FCore.Wrap();
    const std::int32_t d = wrap.DisplayLineOf(pos);
    const std::int32_t end = wrap.DisplayLineEnd(d);
    if (d < LastDisplayLineOfLine(d) && end > wrap.DisplayLineStart(d) && ClassOfUnit(FCore.Utf16At(end - 1)) == ecBlank)
        return end - 1;
    return end;
}

// The position `displayLines` display lines above (negative) or below at
// the goal column; -1 when there is no such line.
std::int32_t TTextView::VerticalMove(std::int32_t pos, int displayLines)
{
    TWrapIndex& wrap = FCore.Wrap();
    if (wrap.Wrap() && !wrap.AllKnown()) {
        // The lines between are wrapped first (those above from far enough up).
        if (displayLines < 0) {
            const TLineIndex& lines = FCore.Lines();
            std::int32_t line = lines.LineOf(pos);
            for (int above = 0; line > 0 && above < -displayLines; --line) {
                if (!wrap.Known(line - 1))
                    wrap.Compute(line - 1, line);
                above += wrap.DisplayLineOf(lines.LineStart(line)) - wrap.DisplayLineOf(lines.LineStart(line - 1));
            }
            FTopPos = wrap.DisplayLineStart(wrap.DisplayLineOf(FTopPos));
        } else {
            WrapAround(pos, displayLines + 1);
        }
        ScheduleSlices();
    }
    const std::int32_t d = wrap.DisplayLineOf(pos);
    const std::int32_t target = d + displayLines;
    if (target < 0 || target >= wrap.DisplayLineCount())
        return -1;
    if (FGoalX < 0)
        FGoalX = XOfPosition(pos);
    return PositionInLine(target, FGoalX);
}

void TTextView::MoveCaret(std::int32_t pos, bool select, bool keepGoal)
{
    const std::int32_t oldFrom = FCore.Wrap().DisplayLineOf(SelStart());
    const std::int32_t oldTo = FCore.Wrap().DisplayLineOf(SelEnd());
    const std::int32_t oldTop = TopDisplayLine();
    const int oldScroll = horizontalScrollBar()->value();
    const std::int32_t oldCaret = FCaret;
    const std::int32_t oldAnchor = FAnchor;
    if (!select || Held(pos) == FAnchor)
        KeepPrimary();
    FCaret = Held(pos);
    if (!select)
        FAnchor = FCaret;
    // Keys and clicks that move the caret end a run of typing; a click
    // where the caret stands does not.
    if (FCaret != oldCaret || FAnchor != oldAnchor)
        FRun = rnNone;
    if (HasSelection())
        OfferPrimary();
    if (!keepGoal)
        FGoalX = -1;
    RestartBlink();
    EnsureCaretVisible();
    if (TopDisplayLine() == oldTop && horizontalScrollBar()->value() == oldScroll) {
        // Only the display lines of the old and the new selection change.
        const std::int32_t from = std::min(oldFrom, FCore.Wrap().DisplayLineOf(SelStart()));
        const std::int32_t to = std::max(oldTo, FCore.Wrap().DisplayLineOf(SelEnd()));
        const std::int32_t top = TopDisplayLine();
        const int y0 = kMargin + std::max(-1, from - top) * FLineHeight;
        const int y1 = kMargin + std::min(VisibleLineCount() + 1, to - top + 1) * FLineHeight;
        if (y1 > y0)
            viewport()->update(QRect(0, y0, viewport()->width(), y1 - y0));
    } else {
        viewport()->update();
    }
    NotifyCaret();
    emit CaretMoved();
}

void TTextView::SetSelection(std::int32_t anchor, std::int32_t caret)
{
    KeepPrimary();
    FAnchor = Held(anchor);
    MoveCaret(caret, true);
}

// --- editing ---

void TTextView::Edit(std::int32_t pos, std::int32_t removed, const QString& text, TRun run, bool join)
{
    if (removed == 0 && text.isEmpty())
        return;
    KeepPrimary();
    const QString removedText =
        QAccessible::isActive() ? Characters(pos, pos + std::min(removed, MaxAccessibleChars)) : QString();
    const std::int32_t countBefore = DisplayLineCount();
    const bool goesOn = join
                        || (run != rnNone && run == FRun && FCaret == FAnchor && FCaret == FRunEnd && FUndo.CanUndo()
                            && !FUndo.Undone());
    if (!goesOn)
        FUndo.Begin(FCaret);
    // The stretch the step has changed, in the text as it is and as it was.
    const std::int32_t inserted = std::int32_t(text.size());
    if (!goesOn) {
        FStepFrom = pos;
        FStepEnd = pos + inserted;
        FStepOtherEnd = pos + removed;
    } else {
        FStepOtherEnd += std::max(0, pos + removed - FStepEnd);
        FStepEnd = std::max(FStepEnd, pos + removed) + inserted - removed;
        FStepFrom = std::min(FStepFrom, pos);
    }
    FUndo.Replace(FCore, pos, removed, Units(text), inserted);
    // The top stays on its text: behind an edit above it, at it when the edit
    // took its start away.
    if (pos < FTopPos)
        FTopPos = pos + removed <= FTopPos ? FTopPos - removed + inserted : pos;
    FTopPos = FCore.Wrap().DisplayLineStart(FCore.Wrap().DisplayLineOf(FTopPos));
    const std::int32_t oldTop = TopDisplayLine();
    const int oldScroll = horizontalScrollBar()->value();
    FCaret = FAnchor = pos + inserted;
    FRun = run;
    FRunEnd = FCaret;
    FGoalX = -1;
    RestartBlink();
    WrapAround(FCaret, VisibleLineCount() + 1);
    ScheduleSlices();
    UpdateScrollBars();
    EnsureCaretVisible();
    const std::int32_t top = TopDisplayLine();
    if (top == oldTop && horizontalScrollBar()->value() == oldScroll) {
        // From the edit's first display line down to the end of its line's,
        // or to the bottom when display lines came or went.
        const std::int32_t first = FCore.Wrap().DisplayLineOf(std::max(0, pos - 1));
        std::int32_t last = top + VisibleLineCount() + 1;
        if (DisplayLineCount() == countBefore)
            last = std::min(last, LastDisplayLineOfLine(FCore.Wrap().DisplayLineOf(FCaret)));
        const int y0 = kMargin + std::max(-1, first - top) * FLineHeight;
        const int y1 = kMargin + (last - top + 1) * FLineHeight;
        if (y1 > y0)
            viewport()->update(QRect(0, y0, viewport()->width(), y1 - y0));
    } else {
        viewport()->update();
    }
    emit TextChangedAt(pos);
    NotifyEdit(pos, removedText, inserted);
    NotifyCaret();
    emit TextEdited();
    emit CaretMoved();
}

void TTextView::DeleteSelection()
{
    if (HasSelection())
        Edit(SelStart(), SelEnd() - SelStart(), QString());
}

void TTextView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool meta = modifiers & Qt::MetaModifier;
    event->accept();
    // The commands first: Shift+Del, Ctrl+Ins and Shift+Ins are among them.
    if (event->matches(QKeySequence::Undo)) {
        Undo();
        return;
    }
    if (event->matches(QKeySequence::Redo))
        return; // one undo step and no redo: a second Undo makes it again
    if (event->matches(QKeySequence::Cut)) {
        Cut();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord)) {
        // To the word's start or end as Ctrl+Left and Ctrl+Right go (the
        // selection, where there is one), a step of its own.
        if (HasSelection())
            DeleteSelection();
        else if (event->matches(QKeySequence::DeleteStartOfWord))
            Edit(WordLeft(FCaret), FCaret - WordLeft(FCaret), QString());
        else
            Edit(FCaret, WordRight(FCaret) - FCaret, QString());
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        if (alt || meta)
            break;
        if (!shift && HasSelection() && !ctrl)
            MoveCaret(SelStart(), false);
        else
            MoveCaret(ctrl ? WordLeft(FCaret) : StepLeft(FCaret), shift);
        return;
    case Qt::Key_Right:
        if (alt || meta)
            break;
        if (!shift && HasSelection() && !ctrl)
            MoveCaret(SelEnd(), false);
        else
            MoveCaret(ctrl ? WordRight(FCaret) : StepRight(FCaret), shift);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (ctrl || alt || meta)
            break;
        const bool page = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
        const int n = page ? VisibleLineCount() : 1;
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        std::int32_t target = VerticalMove(FCaret, up ? -n : n);
        if (target < 0 && page) {
            // A page beyond the text's ends goes to its first or last line.
            const std::int32_t d = FCore.Wrap().DisplayLineOf(FCaret);
            const std::int32_t edge = up ? 0 : DisplayLineCount() - 1;
            target = d == edge ? -1 : VerticalMove(FCaret, edge - d);
        }
        if (target < 0)
            return; // as the edit control: at the first or last line nothing moves
        const std::int32_t top = TopDisplayLine();
        if (page)
            SetTop(top + (up ? -n : n));
        MoveCaret(target, shift, true);
        return;
    }
    case Qt::Key_Home:
        if (alt || meta)
            break;
        MoveCaret(ctrl ? 0 : HomeOf(FCaret), shift);
        return;
    case Qt::Key_End:
        if (alt || meta)
            break;
        MoveCaret(ctrl ? FCore.Size() : EndOf(FCaret), shift);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QString typed = TypedText(QStringLiteral("\r"));
        const QString characters =
            typed == QLatin1String("\r") ? QStringLiteral("\r\n") : WithCrLf(AdmittedText(typed));
        if (!characters.isEmpty())
            Edit(SelStart(), SelEnd() - SelStart(), characters, rnTyping);
        return;
    }
    case Qt::Key_Backspace:
        if (HasSelection()) {
            DeleteSelection();
        } else if (FCaret > 0) {
            const std::int32_t from = BackspaceFrom(FCaret);
            Edit(from, FCaret - from, QString(), rnBackspace);
        } else {
            FRun = rnNone; // a key that finds nothing to take still ends the typing
        }
        return;
    case Qt::Key_Delete:
        if (modifiers != Qt::NoModifier)
            break;
        if (HasSelection()) {
            DeleteSelection();
        } else if (FCaret < FCore.Size()) {
            Edit(FCaret, StepRight(FCaret) - FCaret, QString(), rnDelete);
        } else {
            FRun = rnNone;
        }
        return;
    case Qt::Key_A:
        if (ctrl && !shift && !alt) {
            SelectAll();
            return;
        }
        break;
    default:
        break;
    }
    const QString text = event->text();
    const bool command = (ctrl || meta) && !(ctrl && alt); // AltGr arrives as Ctrl+Alt on some systems
    if (!command && !text.isEmpty()) {
        bool printable = true;
        // By characters: one outside the Basic Multilingual Plane is typed
        // as a surrogate pair. Format characters (the soft hyphen) type too.
        for (const uint c : text.toUcs4())
            printable = printable
                        && (c == '\t' || (QChar::isPrint(char32_t(c)) && c != 0x7f)
                            || QChar::category(char32_t(c)) == QChar::Other_Format);
        if (printable) {
            const QString characters = WithCrLf(AdmittedText(TypedText(text)));
            if (!characters.isEmpty())
                Edit(SelStart(), SelEnd() - SelStart(), characters, rnTyping);
            return;
        }
    }
    event->ignore();
    QAbstractScrollArea::keyPressEvent(event);
}

// --- mouse ---

void TTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The primary selection goes in at the click, as a paste there.
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        setFocus(Qt::MouseFocusReason);
        const std::int32_t at = PositionAt(event->position().toPoint());
        EnterText(at, 0, text);
        event->accept();
        return;
    }
    if (!FPreedit.isEmpty()) // a click ends the composing: the input method enters what it has
        QGuiApplication::inputMethod()->commit();
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    FMousePoint = event->position().toPoint();
    if (FTripleClick.isValid() && FTripleClick.elapsed() < QApplication::doubleClickInterval()
        && (FMousePoint - FTripleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        // A third click selects the line the point is in, as Qt's edit
        // controls do: up to the next line's start, its line break with it.
        FTripleClick.invalidate();
        const TLineIndex& lines = FCore.Lines();
        const std::int32_t line = lines.LineOf(PositionAt(FMousePoint));
        FSelecting = false;
        FRun = rnNone;
        FAnchor = lines.LineStart(line);
        MoveCaret(line + 1 < lines.LineCount() ? lines.LineStart(line + 1) : lines.LineEnd(line), true);
        return;
    }
    FTripleClick.invalidate();
    if (!(event->modifiers() & Qt::ShiftModifier) && OnSelection(FMousePoint)) {
        // The selection may be dragged away: the caret stays until the
        // button goes up without a drag.
        FMightDrag = true;
        return;
    }
    FSelecting = true;
    MoveCaret(PositionAt(FMousePoint), event->modifiers() & Qt::ShiftModifier);
}

void TTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (FMightDrag && (event->buttons() & Qt::LeftButton)) {
        if ((event->position().toPoint() - FMousePoint).manhattanLength() >= QApplication::startDragDistance()) {
            FMightDrag = false;
            DragSelection();
        }
        return;
    }
    if (!FSelecting || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    FMousePoint = event->position().toPoint();
    if (viewport()->rect().contains(FMousePoint)) {
        FAutoScroll.stop();
        MoveCaret(PositionAt(FMousePoint), true);
    } else if (!FAutoScroll.isActive()) {
        AutoScroll();
        FAutoScroll.start();
    }
}

// Past an edge of the viewport the selection goes on beyond it, a display
// line (or the distance past the side) a step: the caret goes there and
// the view follows it.
void TTextView::AutoScroll()
{
    if (!FSelecting || viewport()->rect().contains(FMousePoint)) {
        FAutoScroll.stop();
        return;
    }
    MoveCaret(PositionAt(FMousePoint), true);
}

void TTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        FSelecting = false;
        FAutoScroll.stop();
        if (FMightDrag) {
            // A click on the selection that dragged nothing.
            FMightDrag = false;
            MoveCaret(PositionAt(event->position().toPoint()), false);
        }
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // The run of one kind (word, blanks, separators) the character under
    // the point belongs to.
    FRun = rnNone; // also on an empty line, where nothing is selected
    const QPoint point = event->position().toPoint();
    FTripleClick.start();
    FTripleClickPoint = point;
    const std::int32_t hit = PositionAt(point);
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t line = lines.LineOf(hit);
    const std::int32_t start = lines.LineStart(line);
    const std::int32_t end = lines.LineEnd(line);
    if (start == end)
        return;
    // The character under the point: the hit is the nearest edge between
    // two, so the one before it when that edge lies right of the point.
    std::int32_t at = hit;
    if (at == end || (at > start && XOfPosition(at) > point.x() - TextOrigin()))
        --at;
    const TClass kind = ClassOfUnit(FCore.Utf16At(at));
    std::int32_t from = at;
    std::int32_t to = at + 1;
    while (from > start && ClassOfUnit(FCore.Utf16At(from - 1)) == kind)
        --from;
    while (to < end && ClassOfUnit(FCore.Utf16At(to)) == kind)
        ++to;
    FSelecting = false;
    FAnchor = from;
    MoveCaret(to, true);
}
