#pragma once
// TForm2: a document window. One text in a colour memo (tab "Quelltext") and
// a browser showing the file as last saved (tab "Browservorschau"). Its
// caption is the document's identity: "Unbenannt" until it is loaded from or
// saved to a file, the file name after that.
#include "Memo.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QDropEvent;
class QMdiSubWindow;
class QTabWidget;
class QWebEngineView;
class TColorMemo;
class TDocumentRecovery;
class TFontDialog;
class TMainMenu;
class TMenuItem;
class TSaveDialog;
class TSearchDialog;
class TWebPreview;

extern const QString kUnbenannt;

// Adds the document window's three HTML rules to a memo, all switched off:
// tags clBlue, quoted values in the rule colour clRed over tags, comments
// clBlack over tags.
void HtmlRegelnAnlegen(TColorMemo* memo);

class TForm2 : public QWidget {
    Q_OBJECT
public:
    // The new window is shown at once in the frame's client area, titled
    // "Unbenannt", with empty text.
    explicit TForm2(QObject* owner = nullptr);
    ~TForm2() override;

    // --- components ---
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Quelltext"
    QWidget* TabSheet2 = nullptr; // "Browservorschau"
    TColorMemo* Quelltext = nullptr;
    // The browser is made when it is first needed: starting the web engine
    // would make opening every window slow. The first one loads the web
    // engine's module (an error when it cannot).
    QWebEngineView* Browser();
    bool HasBrowser() const { return FPreview != nullptr; }
    TSaveDialog* SaveDialog1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;

    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* Datei1 = nullptr;
    TMenuItem* Neu1 = nullptr;
    TMenuItem* ffnen1 = nullptr;
    TMenuItem* Speichern1 = nullptr;
    TMenuItem* Speichernunter1 = nullptr;
    // "Zeilenende": the document's line-break style, one entry checked (none
    // for a file of mixed line breaks until one is picked).
    TMenuItem* Zeilenende1 = nullptr;
    TMenuItem* ZeilenendeCrLf1 = nullptr;
    TMenuItem* ZeilenendeLf1 = nullptr;
    TMenuItem* ZeilenendeCr1 = nullptr;
    // "Kodierung": the document's encoding, one entry checked; the fourth
    // entry is there only for a UTF-16 document.
    TMenuItem* Kodierung1 = nullptr;
    TMenuItem* KodierungAnsi1 = nullptr;
    TMenuItem* KodierungUtf81 = nullptr;
    TMenuItem* KodierungUtf8Bom1 = nullptr;
    TMenuItem* KodierungUtf161 = nullptr;
    TMenuItem* N9 = nullptr;
    TMenuItem* ImStandardprogrammanzeigen1 = nullptr;
    TMenuItem* Programmlisteaufrufen1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* Drucken1 = nullptr;
    TMenuItem* Druckeinstellungen1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* Schlieen1 = nullptr;
    TMenuItem* Bearbeiten1 = nullptr;
    TMenuItem* Rckgngig1 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* Ausschneiden1 = nullptr;
    TMenuItem* Kopieren1 = nullptr;
    TMenuItem* Einfgen1 = nullptr;
    TMenuItem* Lschen1 = nullptr;
    TMenuItem* N4 = nullptr;
    TMenuItem* Allesmarkieren1 = nullptr;
    TMenuItem* UhrzeitDatum1 = nullptr;
    TMenuItem* N20 = nullptr;
    TMenuItem* Suchen1 = nullptr;
    TMenuItem* Weitersuchen1 = nullptr;
    TMenuItem* Rckwrtssuchen1 = nullptr;
    TMenuItem* Ersetzen1 = nullptr;
    TMenuItem* GehezuZeile1 = nullptr;
    TMenuItem* N10 = nullptr;
    TMenuItem* AutoUmlaut1 = nullptr;
    TMenuItem* Zeilenumbruch1 = nullptr;
    TMenuItem* Schriftart1 = nullptr;
    TMenuItem* Fenster1 = nullptr;
    TMenuItem* Gekachelt1 = nullptr;
    TMenuItem* berlappend1 = nullptr;
    TMenuItem* Vorheriges1 = nullptr;
    TMenuItem* Nchstes1 = nullptr;
    TMenuItem* N6 = nullptr; // "?"
    TMenuItem* ZurHomepage1 = nullptr;
    TMenuItem* EMailschicken1 = nullptr;
    TMenuItem* N7 = nullptr;
    TMenuItem* berZentaril1 = nullptr;

    // --- caption (the document's identity) ---
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);

    // Loads a file into this window: text (line breaks made CR LF), empty
    // undo step, modified flag clear, caption = fileName unchanged; ".htm" and
    // ".html" (case-sensitive) switch AutoUmlaut and the three colour rules on,
    // any other extension switches them off. When the file cannot be loaded
    // nothing of the window changes.
    void DateiLaden(const QString& Dateiname);
    // Makes this window the document a recovery copy holds: its text from
    // the copy's bytes in `format`, the caption, the rules for that name as
    // DateiLaden sets them, modified; the copy at `copyPath` becomes this
    // window's own. Raises as loading does, nothing of the window changed.
    void Wiederherstellen(const QString& caption, const TFileFormat& format, QByteArray bytes,
                          const QString& copyPath);
    // The window's part in recovery after a crash; none without one.
    TDocumentRecovery* DocumentRecovery() const { return FRecovery; }

    // --- preview and default viewer ---
    // Switching to "Browservorschau" shows the file as last saved (".htm",
    // ".html"); an untitled document gets a message instead.
    void PageControl1Change(QObject* Sender);
    void ImStandardprogrammanzeigen1Click(QObject* Sender);

    // --- drag and drop ---
    // The text takes the file panel's files and the clipbook's snippets.
    void QuelltextDragOver(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept);
    void QuelltextDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    // The preview takes the file panel's files only.
    void BrowserDragOver(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept);
    void BrowserDragDrop(QObject* Sender, QObject* Source, int X, int Y);

    // --- handlers ---
    void Neu1Click(QObject* Sender);
    void ffnen1Click(QObject* Sender);
    void Programmlisteaufrufen1Click(QObject* Sender);
    // "?": the home page and the mail link through the desktop shell.
    void ZurHomepage1Click(QObject* Sender);
    void EMailschicken1Click(QObject* Sender);
    void berZentaril1Click(QObject* Sender);
    void Speichern1Click(QObject* Sender);
    void Speichernunter1Click(QObject* Sender);
    void SaveDialog1TypeChange(QObject* Sender);
    // Makes `style` the document's line-break style; a change marks the
    // document modified, and the next save writes it.
    void ZeilenendeClick(TLineBreakStyle style);
    // Makes `encoding` the document's encoding; the next save converts.
    // Windows-1252 asks first when the text holds characters it lacks, and
    // turns them into what the document's rules make of them at once.
    void KodierungClick(TTextEncoding encoding);
    void Schlieen1Click(QObject* Sender);
    // Starts printing the caption and the text, in the memo's font, on the
    // default printer and returns; the job goes on while the program does.
    void Drucken1Click(QObject* Sender);
    // Shows the print settings without blocking.
    void Druckeinstellungen1Click(QObject* Sender);
    // Runs the save question; CanClose is never changed.
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void SpeichernAbfragen(QObject* Sender);
    enum TCloseAction { caNone, caHide, caFree, caMinimize };
    void FormClose(QObject* Sender, TCloseAction& Action);

    // --- Bearbeiten: every command acts on Quelltext, whichever tab is in
    // front ---
    // Enables the items that depend on the memo and the clipboard; runs when
    // the menu opens and before any of its items' shortcuts acts.
    void Bearbeiten1Click(QObject* Sender);
    void Rckgngig1Click(QObject* Sender);
    void Ausschneiden1Click(QObject* Sender);
    void Kopieren1Click(QObject* Sender);
    void Einfgen1Click(QObject* Sender);
    void Lschen1Click(QObject* Sender);
    void Allesmarkieren1Click(QObject* Sender);
    // Inserts Clock() as text (DateTimeToStr) in place of the selection.
    void UhrzeitDatum1Click(QObject* Sender);
    void AutoUmlaut1Click(QObject* Sender);
    // With AutoUmlaut on, a typed umlaut or "ß" is cancelled and its entity
    // inserted instead.
    void QuelltextKeyPress(QObject* Sender, QChar& Key);
    // Word wrap and scroll bars switch together; the text stays as it is.
    void Zeilenumbruch1Click(QObject* Sender);
    void Schriftart1Click(QObject* Sender);
    // Searching goes through the program's one search dialog, which acts on
    // the active document window.
    void Suchen1Click(QObject* Sender);
    void Weitersuchen1Click(QObject* Sender);
    void Rckwrtssuchen1Click(QObject* Sender);
    void Ersetzen1Click(QObject* Sender);
    // Asks for a line number (1 to the number of lines) and puts the caret at
    // that line's start; a number outside is refused with a message.
    void GehezuZeile1Click(QObject* Sender);
    // The search dialog, aimed at the active document window.
    TSearchDialog* SearchDialog();

    // --- Fenster: the frame's arrangement ---
    void Gekachelt1Click(QObject* Sender);
    void berlappend1Click(QObject* Sender);
    void Vorheriges1Click(QObject* Sender);
    void Nchstes1Click(QObject* Sender);

    // The current local date and time, as "Uhrzeit/Datum" reads it.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

    // Closes the window: the close query, then FormClose, which frees it.
    void Close();
    QMdiSubWindow* SubWindow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenu();
    // The check marks of "Zeilenende" and "Kodierung" as the document's
    // format has them.
    void FormatAnzeigen();
    // AutoUmlaut and the colour rules as a file of that name gets them.
    void RegelnFuerNamen(const QString& fileName);
    // Shows the file in the preview; the same file again is reloaded from
    // disk, keeping the page's scroll position.
    // A file of this document is read in its encoding where it declares
    // none; other files in Windows-1252.
    void Navigate(const QString& fileName, bool ownFile);
    // After a save: a preview in front shows the saved file at once.
    void PreviewSaved();
    // Writes the text to the file, showing that it works.
    void Save(const QString& fileName);
    // Drags over the preview's inner widgets, which would take any drop.
    bool BrowserDragEvent(QDropEvent* event);

    QString FCaption;
    TWebPreview* FPreview = nullptr;
    QWidget* FBrowser = nullptr;
    // The browser's own top-level window, embedded in the tab by the container.
    QWidget* FBrowserWindow = nullptr;
    QWidget* FBrowserContainer = nullptr;
    TDocumentRecovery* FRecovery = nullptr;
};
