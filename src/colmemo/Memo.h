#pragma once
// TMemo: the multi-line edit control the colour memo derives from, on the
// text view of our own (Memo.cpp; MemoText.cpp holds what touches no
// widget). It speaks the edit control's language: single-byte text with
// CR LF line breaks, positions that count every line break as two
// characters, one undo step, a modified flag.
#include "DocumentFile.h"
#include "TextSearch.h"
#include "FileFormat.h"

#include <QByteArray>
#include <QColor>
#include "TextView.h"
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMimeData;
class QObject;

// Runs for a character typed into the memo before the memo inserts it; set
// Key to a null character to cancel it, or to another character to insert
// that one instead.
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// The class library's drag-and-drop events between the program's controls.
// Source is the control the drag came from (null for a drag from another
// program); X and Y are the point in the text area.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent =
    std::function<void(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(QObject* Sender, QObject* Source, int X, int Y)>;

using TMemoBase = TTextView;

class TMemo : public TMemoBase {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    // --- text ---
    // The whole text as bytes with CR LF line breaks, every character kept.
    QByteArray Text() const;
    // The whole text as characters with CR LF line breaks: in a Windows-1252
    // document exactly what Text() decodes to, in the others every character
    // as it stands.
    QString UnicodeText() const;
    // Replaces the whole text; every line break becomes CR LF.
    void SetText(const QByteArray& bytes);
    // Length of the whole text, line breaks counted as two.
    qint64 TextLength() const;
    // Lines.LoadFromFile: the bytes of a regular file become the text (line
    // breaks made CR LF), and their format the document's. Raises EFOpenError, EOutOfResources (a text longer
    // than the positions reach), or
    // Exception for NUL bytes; the memo is unchanged then. `progress` hears
    // of every block read and put in.
    void LoadFromFile(const QString& fileName, const TProgressEvent& progress = nullptr);
    // Lines.SaveToFile: the text in the document's format, the file keeping
    // its identity (WriteDocumentFile). Raises EFCreateError. `progress`
    // hears of the bytes made and written.
    void SaveToFile(const QString& fileName, const TProgressEvent& progress = nullptr) const;
    // The whole text as SaveToFile writes it.
    QByteArray FileBytes() const { return Bytes(nullptr, FFileFormat); }
    // The document's own characters, a paragraph separator between lines.
    QString RawText() const;
    // The text as the memo holds it, line breaks as CR LF: its bytes (one a
    // character, Windows-1252) or, where TwoBytes, its UTF-16 units. One
    // copy of the store's buffer and nothing else, so that a recovery copy
    // costs the window thread no more than that.
    struct TSnapshot {
        QByteArray Bytes;
        bool TwoBytes = false;
    };
    TSnapshot Snapshot() const;
    // A snapshot as a file of the format holds it, as SaveToFile writes it
    // (saving makes its bytes so). It touches no widget, so it may run on
    // any thread; a text of one byte a character in Windows-1252 with CR LF
    // is the snapshot's bytes themselves. `progress` hears of every piece.
    static QByteArray EncodeSnapshot(const TSnapshot& snapshot, const TFileFormat& format,
                                     const TProgressEvent& progress = nullptr);
    // Bytes in a known format (as EncodeSnapshot made them) become the text
    // and the format the document's, as LoadFromFile does with a file's.
    // Raises as LoadFromFile; `fileName` names the bytes in its messages.
    void LoadFromBytes(QByteArray bytes, const TFileFormat& format, const QString& fileName,
                       const TProgressEvent& progress = nullptr);

    // How the text is stored in its file: taken from the file loaded last,
    // used by every save. A new memo has the format of new documents.
    const TFileFormat& FileFormat() const { return FFileFormat; }
    void SetFileFormat(const TFileFormat& format) { FFileFormat = format; }

    // --- state ---
    bool Modified() const;
    void SetModified(bool value);
    bool CanUndo() const;
    void Undo();       // the single undo step; a second Undo undoes the first
    void ClearUndo();

    // --- selection, in whole-text indices (line break = 2) ---
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int pos);   // collapses the selection to pos
    void SetSelLength(int len);  // extends from SelStart
    QString SelText() const;
    // Replaces the selection (or inserts at the caret) as a change that
    // cannot be undone; sets the modified flag. The text enters as
    // Admissible makes it.
    void SetSelText(const QString& text);

    // --- text that enters from outside ---
    // What the memo shows is what is saved: every character that enters it
    // (typed, committed by an input method, pasted, dropped, inserted by the
    // program) is one the file's encoding holds (in Windows-1252, one the
    // code page holds), or a line break. A character
    // outside the code page enters as a decimal character reference
    // ("&#969;") while ForeignCharRefs is set, else as "?". The document
    // window keeps it in step with its AutoUmlaut mode.
    bool ForeignCharRefs() const { return FForeignCharRefs; }
    void SetForeignCharRefs(bool on) { FForeignCharRefs = on; }
    // `text` as it would enter the memo now.
    QString Admissible(const QString& text) const;
    // True when the code page holds every character of the text.
    bool FitsCodePage() const;
    // Every character the code page lacks made what Ansi::Admissible makes
    // of it ("&#969;" or "?"), as a change that cannot be undone.
    void ConvertToCodePage();

    // --- clipboard and selection commands ---
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void ClearSelection();
    void SelectAll();

    // --- searching: document positions (a line break counts one) ---
    // The whole text in one piece, a '\n' for every line break, valid up to
    // the next change. A flat copy made when first asked for and kept up to
    // date from then on at the cost of each change's size.
    QStringView FlatText();
    // Makes the replacements (in order, apart) as one undo step, their texts
    // entering as Admissible makes them, and puts the caret behind the last.
    void Replace(const std::vector<TReplacement>& replacements);
    // Selects `length` characters from `start`, the caret at their end,
    // scrolled into view.
    void SelectRange(qsizetype start, qsizetype length);

    // --- display ---
    // The colour of the plain text.
    QColor FontColor() const;
    void SetFontColor(const QColor& color);
    bool WordWrap() const;
    void SetWordWrap(bool on);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle style);
    // Repaints the visible text at once.
    void Refresh();

    // --- position mapping ---
    // Whole-text index (line break = 2) of a document cursor position.
    qint64 IndexFromCursorPos(int cursorPos) const;
    // Document cursor position of a whole-text index; an index on the LF of a
    // line break maps to the end of that line.
    int CursorPosFromIndex(qint64 index) const;

    // --- lines, rows and places in the view ---
    // What the program and its tests ask of the text's shape and of where
    // things show, in the memo's own terms, so that no one outside reaches
    // into the edit control's text objects. Positions here are document
    // positions as the search uses them (a line break counts one); a
    // position past the end stands for the end. Lines count from 0 and
    // split at line breaks; rows are the lines as shown, a line that word
    // wrap breaks taking several, counted from the text's first row. Every
    // call costs what one line or one row costs, never a walk over the text.
    // Rectangles and points are in the viewport's coordinates.
    //
    // The number of lines: one more than there are line breaks.
    int LineCount() const;
    // The characters of a line, without its line break.
    QString LineText(int line) const;
    // The position of a line's first character.
    qsizetype LineStart(int line) const;
    // The line a position lies in; the end of a line (before its line break)
    // is in it. A position's column is its distance from LineStart.
    int LineOf(qsizetype position) const;
    // The two ends of the selection: the caret, where keys act and the
    // caret shows, and the anchor, where the selection began. Equal when
    // nothing is selected.
    qsizetype CaretPosition() const;
    qsizetype AnchorPosition() const;
    // The caret's rectangle as it would stand at a position.
    QRect PositionRect(qsizetype position) const;
    // The position whose caret place lies nearest to a point.
    qsizetype PositionAt(const QPoint& point) const;
    // The row a position shows in; a position where word wrap breaks a line
    // shows at the start of the next row.
    int RowOf(qsizetype position) const;
    // The position of a row's first character.
    qsizetype RowStart(int row) const;
    // Vertical scrolling in rows: the row at the top of the view, the last
    // row that can be there (the view scrolled to the end), and scrolling a
    // row to the top as far as the view scrolls.
    int TopRow() const;
    int LastTopRow() const;
    void SetTopRow(int row);

    // Decodes file bytes into the document's form (line breaks as '\n').
    static QString ToDocumentText(const QByteArray& bytes);
    static QString ToDocumentText(const char* bytes, qsizetype size);

    // Typed characters only: a key's text, or an input method's commit of a
    // single character (dead keys, compose); every key that makes a line
    // (Enter with Shift or Ctrl too) types CR. Pasted, dropped and loaded text
    // never passes through it.
    TKeyPressEvent OnKeyPress;

    // Asked for every position of a drag over the text: a drag it accepts is
    // dropped through OnDragDrop alone, and where the drop lands is the
    // handler's concern (Qt shows no drop caret for it). Drags it does not
    // accept, such as text from other programs or the memo's own selection,
    // are the edit control's as usual.
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

signals:
    // Every change of the text, by any means, as it is made.
    void TextChanged();
    // The modified flag was set or cleared.
    void ModifiedChanged(bool modified);

protected:
    QString TypedText(const QString& text) override;
    QString AdmittedText(const QString& text) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool DragTaken(QDropEvent* event, bool entering) override;
    void DropTaken(QDropEvent* event) override;

private:
    // Document positions (a line break counts one) and the view's (two).
    std::int32_t ViewPos(qsizetype position) const;
    qsizetype DocPos(std::int32_t viewPos) const;
    QChar KeyPress(QChar key);
    bool DragAccepted(QDropEvent* event, TDragState state);
    QByteArray Bytes(const TProgressEvent& progress, const TFileFormat& format) const;

    TFileFormat FFileFormat;
    TScrollStyle FScrollBars = ssVertical;
    bool FForeignCharRefs = false;
    bool FModified = false;
    bool FSettingText = false;
    // The flat copy for searching, made anew after a change.
    QString FFlat;
    bool FFlatValid = false;
    // The word a double-click selected: a Shift+click right after it
    // extends by whole words, as Qt's edit controls do.
    std::int32_t FWordFrom = -1;
    std::int32_t FWordTo = -1;
};
