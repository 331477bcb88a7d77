// TMemo on the text view of our own: the memo's surface over the view's
// core. The view's positions count a line break as two, as SelStart does;
// the document positions of the search and of the lines-and-rows surface
// count it as one, and are mapped here through the core's line index, never
// by a walk over the text.
#include "Memo.h"
#include "MemoText.h"

#include "Ansi.h"
#include "AnsiText.h"
#include "Errors.h"
#include "TextUnits.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstring>

using namespace MemoText;

namespace {

std::string Utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

bool IsWordUnit(char16_t u)
{
    return QChar(u).isLetterOrNumber() || QChar(u).isMark() || QChar(u).isSurrogate() || u == u'_';
}

} // namespace

TMemo::TMemo(QWidget* parent) : TTextView(parent)
{
    connect(this, &TTextView::TextChangedAt, this, [this] {
        FFlatValid = false;
        FWordFrom = FWordTo = -1;
    });
    connect(this, &TTextView::TextEdited, this, [this] {
        if (!FSettingText)
            SetModified(true);
        emit TextChanged();
    });
    setAcceptDrops(true);
    SetWordWrap(true);
    SetScrollBars(ssVertical);
}

TMemo::~TMemo() = default;

// --- positions ---

std::int32_t TMemo::ViewPos(qsizetype position) const
{
    const TLineIndex& lines = Core().Lines();
    if (position <= 0)
        return 0;
    // The last line whose start, counted with line breaks as one, lies at or
    // before the position.
    std::int32_t lo = 0, hi = lines.LineCount() - 1;
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo + 1) / 2;
        if (qsizetype(lines.LineStart(mid)) - mid <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    const qint64 at = qint64(position) + lo;
    return std::int32_t(std::min<qint64>(at, lines.LineEnd(lo)));
}

qsizetype TMemo::DocPos(std::int32_t viewPos) const
{
    // A position on the LF of a line break stands for the end of its line.
    const TLineIndex& lines = Core().Lines();
    viewPos = std::clamp(viewPos, 0, Core().Size());
    const std::int32_t line = lines.LineOf(viewPos);
    return qsizetype(std::min(viewPos, lines.LineEnd(line))) - line;
}

qint64 TMemo::IndexFromCursorPos(int cursorPos) const
{
    return ViewPos(cursorPos);
}

int TMemo::CursorPosFromIndex(qint64 index) const
{
    return int(DocPos(std::int32_t(std::clamp<qint64>(index, 0, Core().Size()))));
}

// --- text ---

QByteArray TMemo::Text() const
{
    return TTextView::Text();
}

QString TMemo::UnicodeText() const
{
    return CharactersOf(0, Core().Size());
}

QString TMemo::RawText() const
{
    QString raw = CharactersOf(0, Core().Size());
    raw.replace(QLatin1String("\r\n"), QString(QChar(QChar::ParagraphSeparator)));
    return raw;
}

TMemo::TSnapshot TMemo::Snapshot() const
{
    // Read from the gap buffer's two pieces into one fresh block: no
    // decoding, no line break replaced, no other copy.
    const TTextCore& core = Core();
    const qsizetype size = core.Size();
    TSnapshot snapshot;
    snapshot.TwoBytes = core.TwoBytes();
    if (snapshot.TwoBytes) {
        snapshot.Bytes = QByteArray(2 * size, Qt::Uninitialized);
        PreferLargePages(snapshot.Bytes.data(), snapshot.Bytes.size());
        core.Units().Read(0, size, reinterpret_cast<char16_t*>(snapshot.Bytes.data()));
    } else {
        snapshot.Bytes = QByteArray(size, Qt::Uninitialized);
        PreferLargePages(snapshot.Bytes.data(), snapshot.Bytes.size());
        core.Text().Read(0, size, snapshot.Bytes.data());
    }
    return snapshot;
}

QByteArray TMemo::Bytes(const TProgressEvent& progress, const TFileFormat& format) const
{
    return EncodeSnapshot(Snapshot(), format, progress);
}

void TMemo::SetText(const QByteArray& bytes)
{
    FSettingText = true;
    TTextView::SetText(bytes);
    FSettingText = false;
    SetModified(false);
}

qint64 TMemo::TextLength() const
{
    return Core().Size();
}

void TMemo::LoadFromBytes(QByteArray bytes, const TFileFormat& format, const QString& fileName,
                          const TProgressEvent& progress)
{
    const qsizetype mark = qsizetype(FileFormat::MarkLength(format.Encoding));
    const bool utf8 = format.Encoding == teUtf8 || format.Encoding == teUtf8Bom;
    const bool utf16 = format.Encoding == teUtf16Le || format.Encoding == teUtf16Be;
    const char* p = bytes.constData() + mark;
    const qsizetype size = bytes.size() - mark;
    if (!utf8 && !utf16) {
        if (std::memchr(p, 0, size_t(size)) != nullptr)
            throw Exception("Datei " + Utf8(fileName) + " enthält Nullzeichen und kann nicht geladen werden");
        // The view takes lines of any length: only the positions' range
        // limits the text.
        if (Measure(p, size, [](char) { return 1; }).Length > INT_MAX)
            throw EOutOfResources();
        QByteArray text = mark == 0 ? std::move(bytes) : QByteArray(p, size);
        bytes = QByteArray();
        SetText(text);
    } else {
        QString units = utf16 ? DecodeUtf16(p, size, format.Encoding == teUtf16Be) : DecodeUtf8(p, size);
        if (units.contains(QChar(0)))
            throw Exception("Datei " + Utf8(fileName) + " enthält Nullzeichen und kann nicht geladen werden");
        bytes = QByteArray();
        // Every character is kept: the view holds the text two bytes a
        // character where one lies outside the code page.
        JoinLineBreaks(units, true);
        if (qint64(units.size()) + units.count(QLatin1Char('\n')) > INT_MAX)
            throw EOutOfResources();
        FSettingText = true;
        TTextView::SetCharacters(units);
        FSettingText = false;
        SetModified(false);
    }
    FFileFormat = format;
    if (progress)
        progress(size, size);
}

// --- state ---

bool TMemo::Modified() const
{
    return FModified;
}

void TMemo::SetModified(bool value)
{
    if (FModified == value)
        return;
    FModified = value;
    emit ModifiedChanged(value);
}

bool TMemo::CanUndo() const
{
    return TTextView::CanUndo();
}

void TMemo::Undo()
{
    TTextView::Undo();
}

void TMemo::ClearUndo()
{
    TTextView::ClearUndo();
}

// --- selection ---

int TMemo::SelStart() const
{
    return TTextView::SelStart();
}

int TMemo::SelLength() const
{
    return SelEnd() - TTextView::SelStart();
}

void TMemo::SetSelStart(int pos)
{
    SetCaretPosition(pos);
}

void TMemo::SetSelLength(int len)
{
    const std::int32_t start = TTextView::SelStart();
    SetSelection(start, std::int32_t(std::min<qint64>(qint64(start) + std::max(0, len), INT_MAX)));
}

QString TMemo::SelText() const
{
    return CharactersOf(TTextView::SelStart(), SelEnd());
}

void TMemo::SetSelText(const QString& text)
{
    // Program insertions cannot be undone.
    const std::int32_t start = TTextView::SelStart();
    TTextView::ReplaceCharacters(start, SelEnd() - start, Admissible(text));
    TTextView::ClearUndo();
    SetModified(true);
}

// --- text that enters from outside ---

QString TMemo::Admissible(const QString& text) const
{
    if (FileFormat::IsUnicode(FFileFormat.Encoding))
        return Ansi::UnicodeAdmissible(text);
    return Ansi::Admissible(text, FForeignCharRefs);
}

// A text of one byte a character fits by its form; one of two is looked
// at unit by unit (a text made two bytes once stays so after its foreign
// characters went).
bool TMemo::FitsCodePage() const
{
    if (!Core().TwoBytes())
        return true;
    const TGapBuffer<char16_t>& units = Core().Units();
    for (std::int32_t pos = 0; pos < Core().Size();) {
        const auto piece = units.PieceAt(pos);
        if (!TextUnits::FitOneByte(piece.Data, piece.Size))
            return false;
        pos += std::int32_t(piece.Size);
    }
    return true;
}

// Line by line, from the last, each changed line replaced: the caret and
// the anchor keep their places in the text around the lines that change
// (inside one, as far into it as it still reaches).
void TMemo::ConvertToCodePage()
{
    if (FitsCodePage())
        return;
    std::int32_t caret = TTextView::CaretPosition();
    std::int32_t anchor = TTextView::AnchorPosition();
    const TLineIndex& lines = Core().Lines();
    for (std::int32_t line = lines.LineCount() - 1; line >= 0; --line) {
        const std::int32_t start = lines.LineStart(line);
        const std::int32_t end = lines.LineEnd(line);
        const QString text = CharactersOf(start, end);
        const QString admitted = Ansi::Admissible(text, FForeignCharRefs);
        if (admitted == text)
            continue;
        const std::int32_t grown = std::int32_t(admitted.size()) - (end - start);
        const auto follow = [&](std::int32_t& pos) {
            if (pos >= end)
                pos += grown;
            else if (pos > start)
                pos = std::min(pos, start + std::int32_t(admitted.size()));
        };
        follow(caret);
        follow(anchor);
        TTextView::ReplaceCharacters(start, end - start, admitted);
    }
    TTextView::ClearUndo();
    SetSelection(anchor, caret);
}

QString TMemo::AdmittedText(const QString& text) const
{
    return Admissible(text);
}

QChar TMemo::KeyPress(QChar key)
{
    OnKeyPress(this, key);
    return key;
}

QString TMemo::TypedText(const QString& text)
{
    if (!OnKeyPress || text.size() != 1)
        return text;
    const QChar key = KeyPress(text.front());
    return key.isNull() ? QString() : QString(key);
}

// --- clipboard and selection commands ---

void TMemo::CutToClipboard() { Cut(); }
void TMemo::CopyToClipboard() { Copy(); }
void TMemo::PasteFromClipboard() { Paste(); }

void TMemo::ClearSelection()
{
    const std::int32_t start = TTextView::SelStart();
    TTextView::ReplaceCharacters(start, SelEnd() - start, QString());
}

void TMemo::SelectAll()
{
    TTextView::SelectAll();
}

// --- searching ---

QStringView TMemo::FlatText()
{
    // Made anew on the first search after a change: the view reports where
    // a change begins, not its size.
    if (!FFlatValid) {
        FFlat = CharactersOf(0, Core().Size());
        JoinLineBreaks(FFlat, false);
        FFlatValid = true;
    }
    return FFlat;
}

void TMemo::Replace(const std::vector<TReplacement>& replacements)
{
    if (replacements.empty())
        return;
    // One edit over the stretch from the first replacement to the end of
    // the last: one undo step, and the colours hear of one change.
    const qsizetype from = replacements.front().Start;
    const qsizetype to = replacements.back().Start + replacements.back().Length;
    // The text between the matches is taken as the view holds it, its line
    // breaks as they are: only the places are counted anew.
    const std::int32_t viewFrom = ViewPos(from);
    const std::int32_t viewTo = ViewPos(to);
    const QString stretch = CharactersOf(viewFrom, viewTo);
    QString out;
    out.reserve(stretch.size());
    std::int32_t at = viewFrom;
    QString text;
    QString entering;
    for (const TReplacement& r : replacements) {
        if (&r == &replacements.front() || !r.Text.isSharedWith(text)) {
            text = r.Text;
            entering = Admissible(text);
        }
        const std::int32_t start = ViewPos(r.Start);
        out += QStringView(stretch).mid(at - viewFrom, start - at);
        out += entering;
        at = ViewPos(r.Start + r.Length);
    }
    // The caret goes behind the stretch, the last replacement's end.
    TTextView::ReplaceCharacters(viewFrom, viewTo - viewFrom, out);
}

void TMemo::SelectRange(qsizetype start, qsizetype length)
{
    SetSelection(ViewPos(start), ViewPos(start + length));
}

// --- display ---

QColor TMemo::FontColor() const
{
    return palette().color(QPalette::Text);
}

void TMemo::SetFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

bool TMemo::WordWrap() const
{
    return TTextView::WordWrap();
}

void TMemo::SetWordWrap(bool on)
{
    TTextView::SetWordWrap(on);
    SetScrollBars(FScrollBars);
}

void TMemo::SetScrollBars(TScrollStyle style)
{
    FScrollBars = style;
    const bool v = style == ssVertical || style == ssBoth;
    const bool h = style == ssHorizontal || style == ssBoth;
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::Refresh()
{
    viewport()->repaint();
}

// --- lines, rows and places ---

int TMemo::LineCount() const
{
    return Core().Lines().LineCount();
}

QString TMemo::LineText(int line) const
{
    const TLineIndex& lines = Core().Lines();
    if (line < 0 || line >= lines.LineCount())
        return QString();
    return CharactersOf(lines.LineStart(line), lines.LineEnd(line));
}

qsizetype TMemo::LineStart(int line) const
{
    const TLineIndex& lines = Core().Lines();
    if (line < 0 || line >= lines.LineCount())
        return DocPos(Core().Size());
    return qsizetype(lines.LineStart(line)) - line;
}

int TMemo::LineOf(qsizetype position) const
{
    return Core().Lines().LineOf(ViewPos(position));
}

qsizetype TMemo::CaretPosition() const
{
    return DocPos(TTextView::CaretPosition());
}

qsizetype TMemo::AnchorPosition() const
{
    return DocPos(TTextView::AnchorPosition());
}

QRect TMemo::PositionRect(qsizetype position) const
{
    auto* self = const_cast<TMemo*>(this);
    const std::int32_t anchor = TTextView::AnchorPosition();
    const std::int32_t caret = TTextView::CaretPosition();
    self->PlaceCaretQuietly(ViewPos(position));
    const QRect rect = self->CaretRect();
    self->PlaceCaretQuietly(-1, anchor, caret);
    return rect;
}

qsizetype TMemo::PositionAt(const QPoint& point) const
{
    return DocPos(const_cast<TMemo*>(this)->TTextView::PositionAt(point));
}

int TMemo::RowOf(qsizetype position) const
{
    return Core().Wrap().DisplayLineOf(ViewPos(position));
}

qsizetype TMemo::RowStart(int row) const
{
    const TWrapIndex& wrap = Core().Wrap();
    if (row >= wrap.DisplayLineCount())
        return DocPos(Core().Size());
    return DocPos(wrap.DisplayLineStart(std::max(0, row)));
}

int TMemo::TopRow() const
{
    return TopDisplayLine();
}

int TMemo::LastTopRow() const
{
    return verticalScrollBar()->maximum();
}

void TMemo::SetTopRow(int row)
{
    verticalScrollBar()->setValue(row);
}

// --- mouse ---

// Right after a double-click, with its word still selected and the text
// unchanged, a Shift+click extends the selection by whole words, as the old
// base does; otherwise it extends from the anchor, as the view does.
void TMemo::mousePressEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool rightAfter = FWordFrom >= 0 && TTextView::SelStart() == FWordFrom && SelEnd() == FWordTo;
    if (!(left && shift && rightAfter)) {
        if (left)
            FWordFrom = FWordTo = -1;
        TTextView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    std::int32_t hit = TTextView::PositionAt(event->position().toPoint());
    const TLineIndex& lines = Core().Lines();
    const std::int32_t line = lines.LineOf(hit);
    if (hit >= FWordTo) {
        for (const std::int32_t end = lines.LineEnd(line); hit < end && IsWordUnit(Core().Utf16At(hit));)
            ++hit;
        SetSelection(FWordFrom, hit);
    } else {
        for (const std::int32_t start = lines.LineStart(line); hit > start && IsWordUnit(Core().Utf16At(hit - 1));)
            --hit;
        SetSelection(FWordTo, hit);
    }
    FWordFrom = TTextView::SelStart();
    FWordTo = SelEnd();
    event->accept();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    TTextView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && HasSelection()) {
        FWordFrom = TTextView::SelStart();
        FWordTo = SelEnd();
    }
}

// --- dragging ---

bool TMemo::DragAccepted(QDropEvent* event, TDragState state)
{
    if (!OnDragOver)
        return false;
    bool accept = false;
    const QPoint at = event->position().toPoint();
    OnDragOver(this, event->source(), at.x(), at.y(), state, accept);
    return accept;
}

bool TMemo::DragTaken(QDropEvent* event, bool entering)
{
    return DragAccepted(event, entering ? dsDragEnter : dsDragMove);
}

// A taken drop neither moves the caret nor takes the focus: the handler
// decides what happens.
void TMemo::DropTaken(QDropEvent* event)
{
    if (OnDragDrop) {
        const QPoint at = event->position().toPoint();
        OnDragDrop(this, event->source(), at.x(), at.y());
    }
}
