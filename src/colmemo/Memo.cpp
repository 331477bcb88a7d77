#include "Memo.h"
#include "MemoText.h"

#include "Ansi.h"
#include "AnsiText.h"
#include "DocumentFile.h"
#include "Errors.h"
#include "TextMirror.h"
#include "Utf8Char.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

std::string Utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

// The allocator keeps memory freed amid its heap for the program's later
// use: the lines of a closed or replaced text, hundreds of megabytes for a
// large file, would stay with the program. Handed back, they are the
// system's again (a few milliseconds for a heap of a gigabyte). A small
// text is not worth the walk through the heap.
constexpr qint64 kTrimFrom = 1 << 20;

void ReturnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

using namespace MemoText;

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    // The edit control offers one undo step, never a redo of its own.
    connect(document(), &QTextDocument::undoCommandAdded, this, [this] { FLastWasUndo = false; });
    connect(document(), &QTextDocument::contentsChange, this, [this] { EndRun(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { EndRun(); });
    // A selection made or dropped where the caret stays ends it as well (Qt
    // reports a click as a change of the selection even where none is made).
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
        const QTextCursor c = textCursor();
        if (c.anchor() != FRunEnd || c.position() != FRunEnd)
            EndRun();
    });
    connect(document(), &QTextDocument::contentsChange, this, [this] { emit TextChanged(); });
    connect(document(), &QTextDocument::modificationChanged, this, &TMemo::ModifiedChanged);
    SetWordWrap(true);
    SetScrollBars(ssVertical);
}

TMemo::~TMemo()
{
    // The text is freed with the control's children, after this; the
    // memory goes back once the program handles its events again.
    if (document()->characterCount() >= kTrimFrom)
        QTimer::singleShot(0, [] { ReturnFreedMemory(); });
}

QByteArray TMemo::Text() const
{
    return Bytes(nullptr, TFileFormat());
}

QString TMemo::UnicodeText() const
{
    const QString raw = document()->toRawText();
    const bool ansi = FFileFormat.Encoding == teWindows1252;
    QString out;
    out.reserve(raw.size() + document()->blockCount());
    for (const QChar c : raw) {
        if (c == QChar::ParagraphSeparator)
            out += QLatin1String("\r\n");
        else if (ansi)
            out += QChar(Ansi::ToUnicode(Ansi::FromUnicode(c.unicode())));
        else
            out += c;
    }
    return out;
}

QString TMemo::RawText() const
{
    return document()->toRawText();
}

QByteArray TMemo::Bytes(const TProgressEvent& progress, const TFileFormat& format) const
{
    return EncodeRawText(RawText(), format, progress);
}

void TMemo::SetText(const QByteArray& bytes)
{
    setPlainText(ToDocumentText(bytes));
}

qint64 TMemo::TextLength() const
{
    const QTextDocument* doc = document();
    return qint64(doc->characterCount()) - 1 + (doc->blockCount() - 1);
}

void TMemo::LoadFromBytes(QByteArray bytes, const TFileFormat& format, const QString& fileName,
                          const TProgressEvent& progress)
{
    auto report = [&progress](qint64 done, qint64 total) {
        if (progress)
            progress(done, total);
    };
    const qsizetype mark = qsizetype(FileFormat::MarkLength(format.Encoding));
    const bool utf8 = format.Encoding == teUtf8 || format.Encoding == teUtf8Bom;
    const bool utf16 = format.Encoding == teUtf16Le || format.Encoding == teUtf16Be;
    const char* p = bytes.constData() + mark;
    qsizetype size = bytes.size() - mark;
    // A UTF-16 text is taken apart into its code units at once; the others
    // are decoded piece by piece.
    QString units;
    if (utf16) {
        units = DecodeUtf16(p, size, format.Encoding == teUtf16Be);
        bytes = QByteArray();
        p = nullptr;
        size = units.size();
    }
    const QChar* u = units.constData();

    // The edit control holds no NUL characters; cutting the text there would
    // lose data silently, so such a file is refused as a whole.
    if (utf16 ? units.contains(QChar(0)) : std::memchr(p, 0, size_t(size)) != nullptr)
        throw Exception("Datei " + Utf8(fileName)
                        + " enthält Nullzeichen und kann nicht geladen werden");
    // Length once every lone CR or LF has become CR LF, and the longest line.
    TMeasure measure;
    if (utf16)
        measure = Measure(reinterpret_cast<const char16_t*>(u), size, [](char16_t) { return 1; });
    else if (utf8)
        measure = Measure(reinterpret_cast<const unsigned char*>(p), size,
                          [](unsigned char c) { return c < 0x80 ? 1 : c < 0xC0 ? 0 : c < 0xF0 ? 1 : 2; });
    else
        measure = Measure(p, size, [](char) { return 1; });
    if (measure.Length > INT_MAX || measure.Longest > MaxLineLength)
        throw EOutOfResources();

    // The text goes in piece by piece, each piece a complete change: the
    // screen may be painted between pieces (a progress bar), and the base
    // control takes the new lines without laying out any of them; a text
    // set as a whole would not be faster.
    const bool trim = document()->characterCount() + size >= kTrimFrom;
    setPlainText(QString());
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    for (qsizetype from = 0; from < size;) {
        qsizetype to = qMin(size, from + kPiece);
        QString piece;
        if (utf16) {
            // Neither a CR LF nor a surrogate pair is split.
            if (to < size && ((u[to - 1] == QLatin1Char('\r') && u[to] == QLatin1Char('\n'))
                              || (u[to - 1].isHighSurrogate() && u[to].isLowSurrogate())))
                ++to;
            piece = QString(u + from, to - from);
            NormalizeBreaks(piece);
        } else {
            // Neither a UTF-8 sequence nor a CR LF is split.
            if (utf8)
                while (to < size && (static_cast<unsigned char>(p[to]) & 0xC0) == 0x80)
                    ++to;
            if (to < size && p[to - 1] == '\r' && p[to] == '\n')
                ++to;
            if (utf8) {
                piece = DecodeUtf8(p + from, to - from);
                NormalizeBreaks(piece);
            } else {
                piece = ToDocumentText(p + from, to - from);
            }
        }
        cursor.insertText(piece);
        from = to;
        report(from, size);
    }
    doc->setUndoRedoEnabled(undo);
    FFileFormat = format;
    // The caret and the view at the start, as after setting the text.
    setTextCursor(QTextCursor(doc));
    // Nothing of the file is kept but the text: its bytes and the old text
    // go back to the system.
    bytes = QByteArray();
    units = QString();
    if (trim)
        ReturnFreedMemory();
}

bool TMemo::Modified() const
{
    return document()->isModified();
}

void TMemo::SetModified(bool value)
{
    document()->setModified(value);
}

bool TMemo::CanUndo() const
{
    const QTextDocument* doc = document();
    return FLastWasUndo ? doc->isRedoAvailable() || doc->isUndoAvailable() : doc->isUndoAvailable();
}

void TMemo::Undo()
{
    QTextDocument* doc = document();
    const bool modified = doc->isModified();
    if (FLastWasUndo && doc->isRedoAvailable()) {
        doc->redo();
        FLastWasUndo = false;
    } else if (doc->isUndoAvailable()) {
        doc->undo();
        FLastWasUndo = true;
    } else {
        return;
    }
    // Undoing is a change like any other: it never clears the modified flag.
    if (modified)
        doc->setModified(true);
    ensureCursorVisible();
}

void TMemo::ClearUndo()
{
    document()->clearUndoRedoStacks();
    FLastWasUndo = false;
}

int TMemo::SelStart() const
{
    const QTextCursor c = textCursor();
    return static_cast<int>(IndexFromCursorPos(c.selectionStart()));
}

int TMemo::SelLength() const
{
    const QTextCursor c = textCursor();
    return static_cast<int>(IndexFromCursorPos(c.selectionEnd()) - IndexFromCursorPos(c.selectionStart()));
}

void TMemo::SetSelStart(int pos)
{
    QTextCursor c = textCursor();
    c.setPosition(CursorPosFromIndex(pos));
    setTextCursor(c);
}

void TMemo::SetSelLength(int len)
{
    const int start = SelStart();
    QTextCursor c = textCursor();
    c.setPosition(CursorPosFromIndex(start));
    c.setPosition(CursorPosFromIndex(qint64(start) + qMax(0, len)), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TMemo::SelText() const
{
    QString s = textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return s;
}

void TMemo::SetSelText(const QString& text)
{
    QTextDocument* doc = document();
    const QString admitted = Admissible(text);
    // Program insertions cannot be undone: switching undo off empties it.
    doc->setUndoRedoEnabled(false);
    QTextCursor c = textCursor();
    c.insertText(admitted);
    setTextCursor(c);
    doc->setUndoRedoEnabled(true);
    FLastWasUndo = false;
    doc->setModified(true);
}

QStringView TMemo::FlatText()
{
    if (!FMirror)
        FMirror = std::make_unique<TTextMirror>(document());
    return FMirror->Text();
}

void TMemo::Replace(const std::vector<TReplacement>& replacements)
{
    if (replacements.empty())
        return;
    // Each text as it enters; replacing all with one text shares that
    // text, and it is admitted once.
    std::vector<TReplacement> admitted;
    admitted.reserve(replacements.size());
    QString text;
    QString entering;
    for (const TReplacement& r : replacements) {
        if (admitted.empty() || !r.Text.isSharedWith(text)) {
            text = r.Text;
            entering = Admissible(text);
        }
        admitted.push_back({r.Start, r.Length, entering});
    }
    // The flat copy takes the replacements as they are: reading the changed
    // stretch back from the document would cost more than the edit.
    if (FMirror)
        FMirror->Hold();
    QTextCursor c(document());
    // One edit block: one undo step, and the view and the colours hear of
    // one change over the whole stretch, not of every replacement. From the
    // last to the first, so each position is still the one it was found at.
    c.beginEditBlock();
    qsizetype grown = 0;
    for (auto it = admitted.rbegin(); it != admitted.rend(); ++it) {
        c.setPosition(int(it->Start));
        c.setPosition(int(it->Start + it->Length), QTextCursor::KeepAnchor);
        if (it->Text.isEmpty())
            c.removeSelectedText();
        else
            c.insertText(it->Text);
        grown += it->Text.size() - it->Length;
    }
    c.endEditBlock();
    if (FMirror)
        FMirror->Release(admitted);
    const TReplacement& last = admitted.back();
    c.setPosition(int(last.Start + last.Length + grown));
    setTextCursor(c);
}

void TMemo::SelectRange(qsizetype start, qsizetype length)
{
    QTextCursor c = textCursor();
    c.setPosition(int(start));
    c.setPosition(int(start + length), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TMemo::Admissible(const QString& text) const
{
    // A Unicode file stores every character: only what the text cannot hold
    // (NUL, half a surrogate pair) and line breaks of other kinds change.
    if (FileFormat::IsUnicode(FFileFormat.Encoding))
        return Ansi::UnicodeAdmissible(text);
    return Ansi::Admissible(text, FForeignCharRefs);
}

bool TMemo::FitsCodePage() const
{
    const QString raw = document()->toRawText();
    for (const QChar c : raw)
        if (c != QChar::ParagraphSeparator && !Ansi::IsEncodable(c.unicode()))
            return false;
    return true;
}

void TMemo::ConvertToCodePage()
{
    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QString admitted = Ansi::Admissible(text, FForeignCharRefs);
        if (admitted == text)
            continue;
        edit.setPosition(block.position());
        edit.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        edit.insertText(admitted);
        block = edit.block();
    }
    edit.endEditBlock();
    doc->setUndoRedoEnabled(true);
    FLastWasUndo = false;
}

QChar TMemo::KeyPress(QChar key)
{
    OnKeyPress(this, key);
    return key;
}

namespace {

// Every key that makes a line on the screen makes a line break in the text:
// Qt would put U+2028 into the text for Shift+Enter and nothing for
// Ctrl+Enter, where the platform's edit control breaks the line.
bool MakesLine(const QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return true;
    return event->matches(QKeySequence::InsertLineSeparator)
           || event->matches(QKeySequence::InsertParagraphSeparator);
}

// Text the base control inserts for a key: it takes a key's text only when it
// begins with a printable character, a tab, a format character (the soft
// hyphen is one) or a character outside the Basic Multilingual Plane, and not
// while Ctrl is held without Alt.
bool InsertsText(const QString& text, Qt::KeyboardModifiers modifiers)
{
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return !text.isEmpty()
           && (text.front().isPrint() || text.front() == QLatin1Char('\t')
               || text.front().category() == QChar::Other_Format
               || (text.front().isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()));
}

} // namespace

void TMemo::keyPressEvent(QKeyEvent* event)
{
    // The edit control has one undo step and no redo: Qt's redo keys would
    // walk its multi-level history past that step.
    if (event->matches(QKeySequence::Redo)) {
        event->accept();
        return;
    }
    if (MakesLine(event)) {
        const QChar key = OnKeyPress ? KeyPress(QLatin1Char('\r')) : QChar(QLatin1Char('\r'));
        if (key == QLatin1Char('\r')) {
            KeyEdit(rnTyping, [](QTextCursor& c) { c.insertBlock(); });
            event->accept();
        } else if (key.isNull()) {
            event->accept();
        } else {
            // The handler typed another character in place of the line break.
            QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key), event->isAutoRepeat(),
                            event->count());
            TypeText(QString(key), &typed);
            event->accept();
        }
        return;
    }
    QString text = event->text();
    if (OnKeyPress && text.size() == 1) {
        const QChar key = KeyPress(text.front());
        if (key.isNull()) {
            event->accept();
            return;
        }
        text = QString(key);
    }
    TypeText(text, event);
}

void TMemo::TypeText(const QString& text, QKeyEvent* event)
{
    const QString admitted = Admissible(text);
    // A separator typed as a character goes in as the line break it stands
    // for: the base control would show it as a line break of its own kind,
    // or insert nothing.
    if ((admitted != text && admitted.contains(QLatin1Char('\n'))) || InsertsText(admitted, event->modifiers())) {
        KeyEdit(rnTyping, [&](QTextCursor& c) { c.insertText(admitted); });
        event->accept();
        return;
    }
    if (!textCursor().hasSelection()) {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (event->key() == Qt::Key_Backspace && !(modifiers & ~Qt::ShiftModifier)) {
            KeyEdit(rnBackspace, [](QTextCursor& c) { c.deletePreviousChar(); });
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete && !modifiers) {
            KeyEdit(rnDelete, [](QTextCursor& c) { c.deleteChar(); });
            event->accept();
            return;
        }
    }
    if (admitted == event->text()) {
        BaseKey([&] { QPlainTextEdit::keyPressEvent(event); });
        return;
    }
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), admitted, event->isAutoRepeat(),
                      event->count());
    BaseKey([&] { QPlainTextEdit::keyPressEvent(&changed); });
    event->setAccepted(changed.isAccepted());
}

// Dead keys and compose sequences arrive as an input method's commit, not as
// a key's text; one committed character is a typed character all the same.
void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QString text = commit;
    if (OnKeyPress && commit.size() == 1) {
        const QChar key = KeyPress(commit.front());
        text = key.isNull() ? QString() : QString(key);
    }
    text = Admissible(text);
    // A plain commit is typed like a key's text; one that also changes the
    // input method's pre-edit text is the base control's.
    const QTextBlock block = textCursor().block();
    if (event->preeditString().isEmpty() && event->replacementStart() == 0 && event->replacementLength() == 0
        && (!block.layout() || block.layout()->preeditAreaText().isEmpty())) {
        if (!text.isEmpty())
            KeyEdit(rnTyping, [&](QTextCursor& c) { c.insertText(text); });
        event->accept();
        return;
    }
    if (text == commit) {
        BaseKey([&] { QPlainTextEdit::inputMethodEvent(event); });
        return;
    }
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(text, event->replacementStart(), event->replacementLength());
    BaseKey([&] { QPlainTextEdit::inputMethodEvent(&changed); });
    event->setAccepted(changed.isAccepted());
}

void TMemo::BaseKey(const std::function<void()>& handle)
{
    QTextDocument* doc = document();
    const QTextCursor before = textCursor();
    const int revision = doc->revision();
    FInKeyEdit = true;
    struct TLeave {
        bool& Flag;
        ~TLeave() { Flag = false; }
    } leave{FInKeyEdit};
    handle();
    // Keys that move the caret or edit otherwise end the run; a modifier
    // pressed on its own does not.
    const QTextCursor after = textCursor();
    if (doc->revision() != revision || after.position() != before.position() || after.anchor() != before.anchor())
        FRun = rnNone;
}

void TMemo::KeyEdit(TRun kind, const std::function<void(QTextCursor&)>& edit)
{
    QTextDocument* doc = document();
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    FInKeyEdit = true;
    struct TLeave {
        bool& Flag;
        ~TLeave() { Flag = false; }
    } leave{FInKeyEdit};
    // Qt merges undo steps only where the text's pieces lie side by side in
    // its buffer, which depends on how the text came about; the edit block
    // makes the run one step whatever the history.
    const bool goesOn = kind == FRun && position == cursor.anchor() && position == FRunEnd
                        && doc->isUndoAvailable() && !FLastWasUndo;
    if (goesOn)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    edit(cursor);
    cursor.endEditBlock();
    // The caret is shown, and the view scrolled to it, only now: inside the
    // block the layout still holds the text before the edit, and Qt's
    // scrolling would read lines of a joined line that are not laid out yet.
    setTextCursor(cursor);
    FRun = kind;
    FRunEnd = cursor.position();
}

void TMemo::EndRun()
{
    if (!FInKeyEdit)
        FRun = rnNone;
}

bool TMemo::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText() && !Admissible(source->text()).isEmpty();
}

// Paste, middle-click paste and drops, from this memo or any other program.
void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    QMimeData admitted;
    admitted.setText(Admissible(source->text()));
    QPlainTextEdit::insertFromMimeData(&admitted);
}

// Qt remembers the word a double-click selected (and the line of a triple
// click) until a plain click outside the selection, and extends a later
// Shift+click from it even after the keys have moved the caret and the
// selection elsewhere. Only right after such a click, with the selection as
// it left it and the text unchanged, does Shift+click go to Qt (which extends by words or lines);
// otherwise it, and the drag that may follow it, extends the selection from
// its anchor, as the platform's edit control does, and Qt sees nothing of the
// press up to its release.
void TMemo::mousePressEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const QTextCursor before = textCursor();
    const bool rightAfter = FWordGesture && before.anchor() == FMouseAnchor && before.position() == FMousePosition
                            && document()->revision() == FMouseRevision;
    if (left && shift && !rightAfter) {
        FOwnPress = true;
        FWordGesture = false;
        ExtendTo(event->position().toPoint());
        event->accept();
    } else {
        QPlainTextEdit::mousePressEvent(event);
        if (left && !shift) {
            // A plain press that makes a selection is a triple click.
            const QTextCursor after = textCursor();
            FWordGesture = after.hasSelection()
                           && (after.anchor() != before.anchor() || after.position() != before.position());
        }
    }
    RememberMouseSelection();
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (FOwnPress && (event->buttons() & Qt::LeftButton)) {
        ExtendTo(event->position().toPoint());
        event->accept();
    } else {
        QPlainTextEdit::mouseMoveEvent(event);
    }
    RememberMouseSelection();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (FOwnPress && event->button() == Qt::LeftButton) {
        FOwnPress = false;
        event->accept();
    } else {
        QPlainTextEdit::mouseReleaseEvent(event);
    }
    RememberMouseSelection();
}

void TMemo::ExtendTo(const QPoint& point)
{
    QTextCursor c = textCursor();
    c.setPosition(cursorForPosition(point).position(), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

// A double-click selects a word, which ends the run of keys, also where it
// finds none (on an empty line) and the caret stays where it was.
void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    FWordGesture = true;
    FOwnPress = false;
    RememberMouseSelection();
    EndRun();
}

void TMemo::RememberMouseSelection()
{
    const QTextCursor c = textCursor();
    FMouseAnchor = c.anchor();
    FMousePosition = c.position();
    FMouseRevision = document()->revision();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    // The edit control's own menu: its undo is the single undo step, and it
    // has no redo.
    QMenu* menu = createStandardContextMenu(event->pos());
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-redo")) {
            menu->removeAction(action);
        } else if (action->objectName() == QLatin1String("edit-undo")) {
            action->disconnect();
            action->setEnabled(CanUndo());
            connect(action, &QAction::triggered, this, &TMemo::Undo);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Cut, copy and dragging the selection: Qt's own copy of the selection turns
// the no-break space into a blank.
QMimeData* TMemo::createMimeDataFromSelection() const
{
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

bool TMemo::DragAccepted(QDropEvent* event, TDragState state)
{
    if (!OnDragOver)
        return false;
    bool accept = false;
    const QPoint at = event->position().toPoint();
    OnDragOver(this, event->source(), at.x(), at.y(), state, accept);
    return accept;
}

void TMemo::dragEnterEvent(QDragEnterEvent* event)
{
    FDragTaken = DragAccepted(event, dsDragEnter);
    if (FDragTaken)
        event->acceptProposedAction();
    else
        QPlainTextEdit::dragEnterEvent(event);
}

void TMemo::dragMoveEvent(QDragMoveEvent* event)
{
    FDragTaken = DragAccepted(event, dsDragMove);
    if (FDragTaken)
        event->acceptProposedAction();
    else
        QPlainTextEdit::dragMoveEvent(event);
}

void TMemo::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (FDragTaken) {
        FDragTaken = false;
        event->accept();
        return;
    }
    QPlainTextEdit::dragLeaveEvent(event);
}

// A taken drop neither moves the caret nor takes the focus: the handler
// decides what happens, and a window that is not active stays inactive.
void TMemo::dropEvent(QDropEvent* event)
{
    if (!FDragTaken) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    FDragTaken = false;
    event->acceptProposedAction();
    if (OnDragDrop) {
        const QPoint at = event->position().toPoint();
        OnDragDrop(this, event->source(), at.x(), at.y());
    }
}

void TMemo::CutToClipboard() { cut(); }
void TMemo::CopyToClipboard() { copy(); }
void TMemo::PasteFromClipboard() { paste(); }
void TMemo::ClearSelection() { textCursor().removeSelectedText(); }
void TMemo::SelectAll() { selectAll(); }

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
    return lineWrapMode() != QPlainTextEdit::NoWrap;
}

void TMemo::SetWordWrap(bool on)
{
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle style)
{
    // Scroll bars are shown always, never "as needed": an appearing scroll bar
    // makes Qt lay out every block of a large document again.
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

qint64 TMemo::IndexFromCursorPos(int cursorPos) const
{
    const QTextBlock b = document()->findBlock(cursorPos);
    return qint64(cursorPos) + (b.isValid() ? b.blockNumber() : document()->blockCount() - 1);
}

int TMemo::CursorPosFromIndex(qint64 index) const
{
    const QTextDocument* doc = document();
    if (index <= 0)
        return 0;
    // Largest block whose start index (position + number) is <= index.
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        const QTextBlock b = doc->findBlockByNumber(mid);
        if (qint64(b.position()) + mid <= index)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock b = doc->findBlockByNumber(lo);
    const qint64 offset = index - (qint64(b.position()) + lo);
    const int textLength = b.length() - 1;
    return b.position() + static_cast<int>(qMin<qint64>(offset, textLength));
}

namespace {

// The document's block holding a position, a position past the end taken
// for the end.
QTextBlock BlockAt(const QTextDocument* doc, qsizetype position)
{
    return doc->findBlock(int(std::clamp<qsizetype>(position, 0, doc->characterCount() - 1)));
}

} // namespace

int TMemo::LineCount() const
{
    return document()->blockCount();
}

QString TMemo::LineText(int line) const
{
    return document()->findBlockByNumber(line).text();
}

qsizetype TMemo::LineStart(int line) const
{
    const QTextBlock b = document()->findBlockByNumber(line);
    return b.isValid() ? b.position() : document()->characterCount() - 1;
}

int TMemo::LineOf(qsizetype position) const
{
    return BlockAt(document(), position).blockNumber();
}

qsizetype TMemo::CaretPosition() const
{
    return textCursor().position();
}

qsizetype TMemo::AnchorPosition() const
{
    return textCursor().anchor();
}

QRect TMemo::PositionRect(qsizetype position) const
{
    QTextCursor c(document());
    c.setPosition(int(std::clamp<qsizetype>(position, 0, document()->characterCount() - 1)));
    return cursorRect(c);
}

qsizetype TMemo::PositionAt(const QPoint& point) const
{
    return cursorForPosition(point).position();
}

int TMemo::RowOf(qsizetype position) const
{
    const QTextBlock b = BlockAt(document(), position);
    int row = b.firstLineNumber();
    // A block never laid out counts as one row, as the scroll bar counts it.
    const QTextLayout* layout = b.layout();
    if (layout && layout->lineCount() > 0) {
        const int inBlock = int(std::clamp<qsizetype>(position - b.position(), 0, b.length() - 1));
        const QTextLine l = layout->lineForTextPosition(inBlock);
        if (l.isValid())
            row += l.lineNumber();
    }
    return row;
}

qsizetype TMemo::RowStart(int row) const
{
    const QTextBlock b = document()->findBlockByLineNumber(qMax(0, row));
    if (!b.isValid())
        return document()->characterCount() - 1;
    const QTextLayout* layout = b.layout();
    const int inBlock = row - b.firstLineNumber();
    if (layout && inBlock > 0 && inBlock < layout->lineCount())
        return b.position() + layout->lineAt(inBlock).textStart();
    return b.position();
}

int TMemo::TopRow() const
{
    return verticalScrollBar()->value();
}

int TMemo::LastTopRow() const
{
    return verticalScrollBar()->maximum();
}

void TMemo::SetTopRow(int row)
{
    verticalScrollBar()->setValue(row);
}
