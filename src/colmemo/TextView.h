#pragma once
// TTextView: a scrolling view of a text core of its own, which it shows,
// scrolls and edits.
//
// Only what shows is laid out: each visible display line through one
// QTextLayout of just its visible stretch (in a line of megabytes without
// word wrap, from the core's x checkpoint before the left edge), made with
// the font settings the core's advance table was measured with, so that the
// line breaks and x the core computes are those Qt paints. Every key, paint
// and click costs what shows plus the edit's size and the core's index
// updates, never a walk over the whole text.
//
// Positions are the core's: characters of the text (UTF-16 units, a
// surrogate pair counting two), a line break (CR LF) counting two. The text
// is held one byte a character while the code page holds every character,
// two once one it lacks comes in (see TextCore.h); the view shows and edits
// either alike, and words the advance table cannot measure are laid out
// through QTextLayout, each once while it is in a cache. The caret never
// stands inside a line break or a surrogate pair, and steps over a
// character with its combining marks, as Qt's edit controls do; Backspace
// takes one character (a pair whole) before the caret back.
#include "TextCore.h"
#include "UndoRecord.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QTextLayout>
#include <QTimer>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

// Formats for a stretch [start, end) of a display line that is about to be
// painted, counted from `start`; they go into its layout, so the text is
// drawn once in its colours.
using TLineFormatHook = std::function<void(std::int32_t displayLine, std::int32_t start, std::int32_t end,
                                           QVector<QTextLayout::FormatRange>& formats)>;

class TTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TTextView(QWidget* parent = nullptr);
    ~TTextView() override;

    // The text's distance from the viewport's left and top edges.
    static constexpr int TextMargin = 4;

    // --- text ---
    // Windows-1252 bytes; every line break becomes CR LF. The caret goes to
    // the start, the view to the top.
    void SetText(const QByteArray& bytes);
    // Characters; every line break becomes CR LF.
    void SetCharacters(const QString& characters);
    // The text in the code page ('?' where it lacks a character).
    QByteArray Text() const;
    const TTextCore& Core() const { return FCore; }
    // Replaces [pos, pos + removed) by bytes (line breaks as CR LF) as an
    // edit of the user's; the caret goes behind the inserted bytes.
    void Replace(std::int32_t pos, std::int32_t removed, const QByteArray& bytes);
    void ReplaceCharacters(std::int32_t pos, std::int32_t removed, const QString& characters);
    // The same with text from outside, as it enters (AdmittedText).
    void ReplaceAdmitted(std::int32_t pos, std::int32_t removed, const QString& text);

    // --- caret and selection ---
    std::int32_t CaretPosition() const { return FCaret; }
    std::int32_t AnchorPosition() const { return FAnchor; }
    std::int32_t SelStart() const { return std::min(FCaret, FAnchor); }
    std::int32_t SelEnd() const { return std::max(FCaret, FAnchor); }
    bool HasSelection() const { return FCaret != FAnchor; }
    QByteArray SelectedText() const;
    // Both held to the text and out of line breaks; scrolled into view.
    void SetSelection(std::int32_t anchor, std::int32_t caret);
    void SetCaretPosition(std::int32_t pos) { SetSelection(pos, pos); }

    // --- display ---
    bool WordWrap() const { return FCore.Wrap().Wrap(); }
    void SetWordWrap(bool on);
    // The hook that colours the visible lines.
    void SetFormatHook(TLineFormatHook hook);
    // Draws over the text at the end of each paint (the painter is clipped
    // to what is being painted).
    void SetOverpaintHook(std::function<void(QPainter&)> hook);
    // The display line at the top of the view.
    std::int32_t TopDisplayLine() const;
    // Whole display lines the view shows (at least one).
    int VisibleLineCount() const;
    int LineHeight() const { return FLineHeight; }
    // Pixels from the viewport's left edge to the text's x 0, scrolling
    // included.
    int TextOrigin() const;
    // The caret's place in the viewport as painted (from its line's layout).
    QRect CaretRect();
    // The position whose character lies under the viewport point (the
    // nearest edge between characters).
    std::int32_t PositionAt(const QPoint& point);
    // The x of a position in its display line, from the text's x 0.
    double XOfPosition(std::int32_t pos);
    // Scrolls so that the caret shows.
    void EnsureCaretVisible();

    // --- wrapping in parts ---
    // Whether display lines are still computed in idle slices.
    bool WrapPending() const { return !FCore.Wrap().AllKnown(); }
    // Computes all that is left at once (for tests and benchmarks).
    void FinishWrap();

    // --- the single undo step ---
    // A run of typing (or of Backspace, or of Delete) at one place is one
    // step; a cut, a paste, a replacing is a step of its own. A second Undo
    // makes the step again.
    bool CanUndo() const { return FUndo.CanUndo(); }
    void Undo();
    void ClearUndo();

    // --- clipboard ---
    // Line breaks leave as LF and enter as CR LF; characters outside the
    // code page enter as Unicode and ForeignCharRefs say.
    void Cut();
    void Copy();
    void Paste();
    // Whether the clipboard holds text that Paste would enter.
    bool CanPaste() const;
    void SelectAll();
    // The selection as characters, line breaks as LF.
    QString SelectedCharacters() const;

    // The input method sees at most this many characters on either side of
    // the caret, within its line: a line of megabytes is not copied per key.
    static constexpr std::int32_t SurroundingChars = 256;
    // The input method's pre-edit text: shown at the caret, underlined, and
    // wrapped as if it were typed, but no part of the text until committed.
    QString PreeditText() const { return FPreedit; }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // --- accessibility ---
    // The most characters an accessibility answer or event holds.
    static constexpr std::int32_t MaxAccessibleChars = 64 * 1024;
    QString CharactersOf(std::int32_t from, std::int32_t to) const;
    // Sets the caret (pos >= 0) or anchor and caret back, nothing else: for
    // measuring a character's place.
    void PlaceCaretQuietly(std::int32_t pos, std::int32_t anchor = 0, std::int32_t caret = 0);

    // Characters outside the code page enter as themselves while this is
    // set (the text of a Unicode document); else as decimal character
    // references while ForeignCharRefs is set, else as "?".
    bool Unicode = false;
    bool ForeignCharRefs = false;

signals:
    // After the text changed (every edit).
    void TextEdited();
    // Just before TextEdited: the text changed from `pos` on (what lies
    // before it is as it was).
    void TextChangedAt(std::int32_t pos);
    // After the caret or the selection moved.
    void CaretMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // --- drags someone else takes ---
    // Asked as a drag enters the view and for every move over it: a drag
    // taken is accepted as it proposes, shows no drop caret and changes
    // nothing here; its drop goes to DropTaken instead.
    virtual bool DragTaken(QDropEvent* event, bool entering)
    {
        Q_UNUSED(event);
        Q_UNUSED(entering);
        return false;
    }
    virtual void DropTaken(QDropEvent* event) { Q_UNUSED(event); }

    // --- hooks for a control built on the view ---
    // The text a key (CR for every key that makes a line) or an input
    // method's commit types, asked before it enters: an empty text types
    // nothing, another text is typed in its place.
    virtual QString TypedText(const QString& text) { return text; }
    // Text from outside (typed, committed, pasted) as it enters.
    virtual QString AdmittedText(const QString& text) const;

private:
    using TUnits = std::int64_t; // 64ths of a pixel, as the core and Qt's layout count

    // A display line's visible stretch, laid out.
    struct TStretch {
        std::int32_t DisplayLine = 0;
        std::int32_t Start = 0; // the first byte laid out
        std::int32_t End = 0;
        double X = 0;    // the x of Start in the display line
        int Prefix = 0;  // a leading tab that puts Start at X (tabs stay on the line's stops)
        // The part [PreeditFrom, PreeditTo) of the pre-edit text, when it
        // lies in the stretch, starts at the layout's character Insert.
        int Insert = -1;
        int PreeditFrom = 0;
        int PreeditTo = 0;
        std::unique_ptr<QTextLayout> Layout;
        // The x of a position of the stretch in the display line.
        double XOf(std::int32_t pos) const;
        // The position at the display line's x, held to the stretch.
        std::int32_t PositionAt(double x) const;
    };

    // The font or the pixel ratio changed: a new table, every display line
    // unknown.
    void FontChanged();
    // Display-line geometry.
    int TextWidth() const;
    double ScrollX() const;
    std::int32_t DisplayLineCount() const { return FCore.Wrap().DisplayLineCount(); }
    std::int32_t LastDisplayLineOfLine(std::int32_t d) const;
    // Lays out the part of display line `d` between the display line's x
    // `left` and `right`; with `preedit`, the pre-edit text goes in at the
    // caret when it stands there.
    TStretch LayOut(std::int32_t d, double left, double right, bool formats, bool preedit = false);
    // The layout of [a, b) (x `xa` at a, `xb` at b) as a stretch of display
    // line `d` beginning at `xa`, the pre-edit's [preeditFrom, preeditTo)
    // put in at the caret.
    TStretch Build(std::int32_t d, std::int32_t a, std::int32_t b, TUnits xa, TUnits xb, bool formats,
                   int preeditFrom = 0, int preeditTo = 0);

    // Where word wrap breaks the caret's line with the pre-edit text in it:
    // display lines [First, Next) of the core show as the lines of the text
    // from Base with the pre-edit put in at the caret, which start at
    // Starts (counted from Base in that text; its end last). Only as far as
    // the view shows; behind it the core's lines show as they are.
    struct TPreeditLines {
        std::int32_t First = 0;
        std::int32_t Next = 0;
        std::int32_t Base = 0;
        std::vector<std::int32_t> Starts;
        // Display lines the pre-edit adds (or, seldom, takes away).
        std::int32_t Extra() const { return std::int32_t(Starts.size()) - 1 - (Next - First); }
    };
    TPreeditLines PreeditLines();
    // The stretch a row of the view shows (`row` counted as display lines
    // from the text's first), the pre-edit's lines in place of the core's.
    TStretch LayOutRow(std::int32_t row, double left, double right, const TPreeditLines* lines, bool formats);
    // The pre-edit's caret in the viewport, shown or not (null without a
    // pre-edit).
    QRect PreeditCaretRect();
    // The row of the pre-edit's caret.
    std::int32_t PreeditCaretRow(const TPreeditLines& lines) const;
    // The display line's position at x (the hit of a point, of the goal
    // column): a line that goes on in the next display line ends before its
    // last character.
    std::int32_t PositionInLine(std::int32_t d, double x);

    // Wrapping: the lines around `pos` (and as many as fill the view from
    // the top) are computed first, the rest while idle. True when any line
    // was computed.
    bool WrapAround(std::int32_t pos, int displayLinesAfter);
    bool WrapVisible();
    void WrapSlice();
    void ScheduleSlices();
    // The scroll bars from the core's display-line count and the widths of
    // the visible lines; the top stays at its text position.
    void UpdateScrollBars();
    void SetTop(std::int32_t displayLine);

    // Caret moves and edits.
    void MoveCaret(std::int32_t pos, bool select, bool keepGoal = false);
    // The kind of edit, for the undo step: runs of one kind at one place
    // join; any other edit starts a step of its own.
    enum TRun { rnNone, rnTyping, rnBackspace, rnDelete };
    // With `join`, the edit belongs to the step the last one began.
    void Edit(std::int32_t pos, std::int32_t removed, const QString& text, TRun run = rnNone, bool join = false);
    // The text changed in places the view does not know (an undo): the
    // caret goes to `caret`, everything is shown anew.
    void Refresh(std::int32_t caret);
    // Enters text from outside (clipboard, primary selection) at [pos,
    // pos + removed) as a step of its own.
    void EnterText(std::int32_t pos, std::int32_t removed, const QString& text);
    // Offers the selection as the X11 primary selection; keeps what it
    // offered when the selection goes.
    void OfferPrimary();
    void KeepPrimary();
    static void InstallAccessible();
    // Tells assistive technology of an edit (text removed, bytes inserted,
    // both bounded) and of the caret and selection.
    void NotifyEdit(std::int32_t pos, const QString& removed, std::int32_t inserted);
    void NotifyCaret();
    void DeleteSelection();
    std::int32_t StepLeft(std::int32_t pos) const;
    // Where Backspace starts: one character back (a surrogate pair whole,
    // a combining mark alone), or the line break.
    std::int32_t BackspaceFrom(std::int32_t pos) const;
    std::int32_t StepRight(std::int32_t pos) const;
    std::int32_t WordLeft(std::int32_t pos) const;
    std::int32_t WordRight(std::int32_t pos) const;
    std::int32_t VerticalMove(std::int32_t pos, int displayLines);
    std::int32_t HomeOf(std::int32_t pos) const;
    std::int32_t EndOf(std::int32_t pos) const;
    std::int32_t Held(std::int32_t pos) const;
    void RestartBlink();
    void UpdateCaretArea();
    void AutoScroll();
    // Whether the point lies on a selected character.
    bool OnSelection(const QPoint& point);
    // Drags the selection away (moves it, or copies it with Ctrl).
    void DragSelection();
    // Shows the drop caret at a position (-1: nowhere).
    void SetDropCaret(std::int32_t pos);
    // A drag held near an edge of the view scrolls it that way.
    void DragScroll();
    // The document's [from, to) as characters.
    QString Characters(std::int32_t from, std::int32_t to) const;
    // The run measurer the core asks for words the advance table cannot
    // measure: laid out as the view lays them out, kept in a cache (a word
    // typed into is measured again on every key).
    void MeasureRun(const char16_t* units, std::int32_t count, double* advances);

    TTextCore FCore;
    TAdvanceTable FTable;
    TUnits FUnits[256] = {};
    TUnits FTab = 80 * 64;
    QFont FLayoutFont;
    QImage FDevice;
    qreal FDevicePixelRatio = 0;
    int FLineHeight = 1;
    int FWrapWidth = 0;
    TLineFormatHook FFormatHook;
    std::function<void(QPainter&)> FOverpaintHook;
    std::unordered_map<std::u16string, std::vector<double>> FRunCache;

    std::int32_t FCaret = 0;
    std::int32_t FAnchor = 0;
    double FGoalX = -1; // the column Up and Down keep, in pixels; -1: the caret's
    std::int32_t FTopPos = 0; // the start of the top display line
    double FWidest = 0;       // the widest line seen, for the horizontal range
    bool FSyncingBars = false;

    bool FCaretOn = true;
    QTimer FBlink;
    QTimer FSlices;
    QTimer FAutoScroll;
    QPoint FMousePoint;
    bool FSelecting = false;
    bool FMightDrag = false; // the left button went down on the selection
    bool FDragTaken = false; // the drag over the view is DragTaken's
    std::int32_t FDropCaret = -1;
    QPoint FDragPoint; // where the drag over the view is
    QTimer FDragScroll;
    QElapsedTimer FTripleClick; // since the last double click
    QPoint FTripleClickPoint;

    QString FPreedit;
    QVector<QTextLayout::FormatRange> FPreeditFormats; // the input method's, over the pre-edit text
    int FPreeditCursor = 0;
    bool FPreeditCursorShown = true;
    TUndoRecord FUndo;
    // What the step changed, for assistive technology: [FStepFrom,
    // FStepEnd) of the text as it is was [FStepFrom, FStepOtherEnd) before
    // the step (or, after an Undo, will be after the next one).
    std::int32_t FStepFrom = 0;
    std::int32_t FStepEnd = 0;
    std::int32_t FStepOtherEnd = 0;
    TRun FRun = rnNone;
    std::int32_t FRunEnd = -1;
    class TPrimaryData* FPrimary = nullptr; // what this view offers as primary, while the clipboard holds it
    friend class TPrimaryData;
};
