// A document window, TForm2.
#include "Unit2.h"

#include "Application.h"
#include "Busy.h"
#include "ColMemo.h"
#include "ContactLinks.h"
#include "DesktopDrops.h"
#include "DirectoryEntries.h"
#include "EditCommands.h"
#include "ErrorBox.h"
#include "Errors.h"
#include "FileListBox.h"
#include "FileNames.h"
#include "Menus.h"
#include "Printing.h"
#include "Recovery.h"
#include "SearchDialog.h"
#include "ShellRequests.h"
#include "StdDialogs.h"
#include "SysUtils.h"
#include "Ui.h"
#include "Unit1.h" // the frame this window belongs to (see Unit1.h)
#include "Unit5.h"
#include "WebPreview.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

// The caption of an untitled document. Opening the preview, showing the file in the default
// program and saving all compare Caption() with it to tell whether the document has a file yet.
const QString kUnbenannt = QStringLiteral("Unbenannt");

namespace {

// ".htm" or ".html", compared exactly: "SEITE.HTM" is no HTML file here.
bool IsHtmlName(const QString& fileName)
{
    // The compared extension carries its dot. A name without an extension matches neither ".htm"
    // nor ".html".
    const QString ext = ExtractFileExt(fileName);
    return ext == QLatin1String(".htm") || ext == QLatin1String(".html");
}

// Gives `page` a margin-free vertical layout, with `content` filling it when one is given. Later
// code relies on the layout being there: Browser() adds to TabSheet2->layout() and to its own
// window's layout().
QWidget* FillTab(QWidget* page, QWidget* content)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        layout->addWidget(content);
    return page;
}

} // namespace

// The argument is ignored and the widget starts without a parent. At the end it is put into the
// frame's client area, or shown as a window of its own when no frame exists.
TForm2::TForm2(QObject*) : QWidget(nullptr)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    resize(696, 480);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    // The text editor of the document. Every command below works on it, and the menu built later
    // reads its file format.
    Quelltext = new TColorMemo(TabSheet1);
    Quelltext->setObjectName(QStringLiteral("Quelltext"));
    QFont courier(QStringLiteral("Courier New"), 10);
    courier.setStyleHint(QFont::TypeWriter);
    Quelltext->setFont(courier);
    // Wrapping with only a vertical scroll bar matches the checked Zeilenumbruch item.
    // Zeilenumbruch1Click switches both settings together.
    Quelltext->SetScrollBars(ssVertical);
    Quelltext->SetWordWrap(true);
    FillTab(TabSheet1, Quelltext);
    // The preview page only gets its empty layout here. The browser is made the first time
    // Browser() is called and is then added to this layout.
    FillTab(TabSheet2, nullptr);
    PageControl1->addTab(TabSheet1, QStringLiteral("Quelltext"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Browservorschau"));
    PageControl1->setCurrentIndex(0);
    FillTab(this, PageControl1);

    // Adds the three HTML colour rules, disabled. RegelnFuerNamen switches them by index, so they
    // must be the memo's first three rules.
    HtmlRegelnAnlegen(Quelltext);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->DefaultExt = QStringLiteral("htm");
    SaveDialog1->Filter = QStringLiteral(
        "HTML-Datei (*.htm)|*.htm|HTML-Datei (*.html)|*.html|Textdatei (*.txt)|*.txt|Alle Dateien (*.*)|*.*");
    // Index 1 is the first filter ("*.htm"), which fits the default extension "htm".
    // SaveDialog1TypeChange keeps the two in step when the user picks another type.
    SaveDialog1->FilterIndex = 1;
    SaveDialog1->Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
    SaveDialog1->OnTypeChange = [this](QObject* s) { SaveDialog1TypeChange(s); };

    FontDialog1 = new TFontDialog(this);
    FontDialog1->Font = courier;
    FontDialog1->Options = fdEffects | fdBoth | fdLimitSize;
    FontDialog1->MinFontSize = 8;
    FontDialog1->MaxFontSize = 20;

    // Must follow the memo's creation: CreateMenu ends in FormatAnzeigen, which reads Quelltext's
    // file format. QuelltextKeyPress likewise needs AutoUmlaut1, which CreateMenu makes.
    CreateMenu();
    // Each handler runs under Guard. An error thrown in one, such as QuelltextDragDrop's
    // EStringListError, is handled there; closeEvent reads Guard's result to learn whether its
    // body completed.
    Quelltext->OnKeyPress = [this](QObject* s, QChar& key) { Guard([&] { QuelltextKeyPress(s, key); }); };
    Quelltext->OnDragOver = [this](QObject* s, QObject* source, int x, int y, TDragState state, bool& accept) {
        Guard([&] { QuelltextDragOver(s, source, x, y, state, accept); });
    };
    Quelltext->OnDragDrop = [this](QObject* s, QObject* source, int x, int y) {
        Guard([&] { QuelltextDragDrop(s, source, x, y); });
    };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { Guard([this] { PageControl1Change(this); }); });
    // Desktop files dropped on the text open in new document windows, as on the frame. The drop is
    // watched on the viewport, the widget that receives the mouse.
    if (Form1)
        Form1->DesktopDrops->Watch(Quelltext->viewport());
    SetCaption(kUnbenannt);
    Quelltext->setFocus();
    // The recovery helper exists only when the program-wide Recovery does. Format changes and
    // Wiederherstellen report to it only when it exists.
    if (Recovery)
        FRecovery = new TDocumentRecovery(this, Recovery);

    // Done last, so the window is complete before it becomes the frame's active, shown child.
    if (Form1)
        Form1->AddMDIChild(this);
    else
        show();
}

// The browser's window goes first: the container would delete its native
// window from under it.
TForm2::~TForm2()
{
    delete FBrowserWindow;
}

void HtmlRegelnAnlegen(TColorMemo* memo)
{
    struct TRuleRow {
        const char* Pair;
        std::uint8_t ZOrder;
        bool OwnColor;
        TColor Color;
    };
    // Tags, quoted values, comments; off until DateiLaden meets an HTML file.
    const TRuleRow rows[] = {
        {"<;>", 0, true, clBlue},
        {"\";\"", 2, false, 0},
        {"<!--;-->", 1, true, clBlack},
    };
    for (const TRuleRow& row : rows) {
        // The function runs right after the memo is made, so these become rules 0, 1 and 2 in the
        // order of `rows`.
        TColorRule* rule = memo->ColorRules()->Add();
        // Like a form loader: settings first, the list filled directly; the
        // first preparation pass parses it with the rule's own colour.
        rule->ZOrder = row.ZOrder;
        // The quoted-value row has no colour of its own and leaves the rule's default key colour
        // as it is.
        if (row.OwnColor)
            rule->DefKeyColor = row.Color;
        rule->Enabled = false;
        rule->KeyBegEndLst = TStrings{row.Pair};
    }
}

void TForm2::CreateMenu()
{
    MainMenu1 = new TMainMenu(this);
    // An item's second argument is its shortcut code. The frame's IsShortCut hands such codes to
    // the merged menu, which is this one while this window is active.
    Datei1 = MainMenu1->Add(QStringLiteral("Datei"));
    Neu1 = Datei1->Add(QStringLiteral("Neu"), 16462);
    ffnen1 = Datei1->Add(QStringLiteral("Öffnen..."), 16463);
    Speichern1 = Datei1->Add(QStringLiteral("Speichern"), 16467);
    Speichernunter1 = Datei1->Add(QStringLiteral("Speichern unter..."));
    Zeilenende1 = Datei1->Add(QStringLiteral("Zeilenende"));
    ZeilenendeCrLf1 = Zeilenende1->Add(QStringLiteral("CR LF (Windows)"));
    ZeilenendeLf1 = Zeilenende1->Add(QStringLiteral("LF (Linux, macOS)"));
    ZeilenendeCr1 = Zeilenende1->Add(QStringLiteral("CR (klassisches Mac OS)"));
    Kodierung1 = Datei1->Add(QStringLiteral("Kodierung"));
    KodierungAnsi1 = Kodierung1->Add(QStringLiteral("Windows-1252 (ANSI)"));
    KodierungUtf81 = Kodierung1->Add(QStringLiteral("UTF-8"));
    KodierungUtf8Bom1 = Kodierung1->Add(QStringLiteral("UTF-8 mit BOM"));
    // Shown only while the text is UTF-16 (see FormatAnzeigen). Choosing it only re-marks the
    // items, so no text is ever converted into UTF-16.
    KodierungUtf161 = Kodierung1->Add(QStringLiteral("UTF-16"));
    N9 = Datei1->Add(QStringLiteral("-"));
    ImStandardprogrammanzeigen1 = Datei1->Add(QStringLiteral("Im Standardprogramm anzeigen"), 114);
    Programmlisteaufrufen1 = Datei1->Add(QStringLiteral("Programmliste aufrufen"), 115);
    N1 = Datei1->Add(QStringLiteral("-"));
    Drucken1 = Datei1->Add(QStringLiteral("Drucken"), 16464);
    Druckeinstellungen1 = Datei1->Add(QStringLiteral("Druckeinstellungen..."));
    N2 = Datei1->Add(QStringLiteral("-"));
    Schlieen1 = Datei1->Add(QStringLiteral("Schließen"), 16465);

    Bearbeiten1 = MainMenu1->Add(QStringLiteral("Bearbeiten"));
    Rckgngig1 = Bearbeiten1->Add(QStringLiteral("Rückgängig"), 16474);
    N3 = Bearbeiten1->Add(QStringLiteral("-"));
    Ausschneiden1 = Bearbeiten1->Add(QStringLiteral("Ausschneiden"), 16472);
    Kopieren1 = Bearbeiten1->Add(QStringLiteral("Kopieren"), 16451);
    Einfgen1 = Bearbeiten1->Add(QStringLiteral("Einfügen"), 16470);
    Lschen1 = Bearbeiten1->Add(QStringLiteral("Löschen"));
    N4 = Bearbeiten1->Add(QStringLiteral("-"));
    Allesmarkieren1 = Bearbeiten1->Add(QStringLiteral("Alles markieren"), 16449);
    UhrzeitDatum1 = Bearbeiten1->Add(QStringLiteral("Uhrzeit/Datum"), 116);
    N20 = Bearbeiten1->Add(QStringLiteral("-"));
    Suchen1 = Bearbeiten1->Add(QStringLiteral("Suchen..."), scCtrl + 'F');
    Weitersuchen1 = Bearbeiten1->Add(QStringLiteral("Weitersuchen"), scCtrl + 'G');
    Rckwrtssuchen1 = Bearbeiten1->Add(QStringLiteral("Rückwärts suchen"), scCtrl + scShift + 'G');
    Ersetzen1 = Bearbeiten1->Add(QStringLiteral("Ersetzen..."), scCtrl + 'H');
    GehezuZeile1 = Bearbeiten1->Add(QStringLiteral("Gehe zu Zeile..."), scCtrl + 'L');
    N10 = Bearbeiten1->Add(QStringLiteral("-"));
    AutoUmlaut1 = Bearbeiten1->Add(QStringLiteral("AutoUmlaut"));
    Zeilenumbruch1 = Bearbeiten1->Add(QStringLiteral("Zeilenumbruch"));
    // Checked to match the word wrap that the constructor set on the memo.
    Zeilenumbruch1->SetChecked(true);
    Schriftart1 = Bearbeiten1->Add(QStringLiteral("Schriftart"));
    // Marks the line-break and encoding items for the memo's starting format. All of those items
    // are made above, so this call must stay after them.
    FormatAnzeigen();

    Fenster1 = MainMenu1->Add(QStringLiteral("Fenster"));
    Gekachelt1 = Fenster1->Add(QStringLiteral("Gekachelt"));
    berlappend1 = Fenster1->Add(QStringLiteral("Überlappend"));
    Vorheriges1 = Fenster1->Add(QStringLiteral("Vorheriges"));
    Nchstes1 = Fenster1->Add(QStringLiteral("Nächstes"));

    N6 = MainMenu1->Add(QStringLiteral("?"));
    ZurHomepage1 = N6->Add(QStringLiteral("Zur Homepage"));
    EMailschicken1 = N6->Add(QStringLiteral("E-Mail schicken"));
    N7 = N6->Add(QStringLiteral("-"));
    berZentaril1 = N6->Add(QStringLiteral("Über Zentaril"));

    Neu1->OnClick = [this](QObject* s) { Neu1Click(s); };
    ffnen1->OnClick = [this](QObject* s) { ffnen1Click(s); };
    Speichern1->OnClick = [this](QObject* s) { Speichern1Click(s); };
    Speichernunter1->OnClick = [this](QObject* s) { Speichernunter1Click(s); };
    Schlieen1->OnClick = [this](QObject* s) { Schlieen1Click(s); };
    // Opening a submenu re-marks its items from the current format before they are seen.
    Zeilenende1->OnClick = [this](QObject*) { FormatAnzeigen(); };
    ZeilenendeCrLf1->OnClick = [this](QObject*) { ZeilenendeClick(lbCrLf); };
    ZeilenendeLf1->OnClick = [this](QObject*) { ZeilenendeClick(lbLf); };
    ZeilenendeCr1->OnClick = [this](QObject*) { ZeilenendeClick(lbCr); };
    Kodierung1->OnClick = [this](QObject*) { FormatAnzeigen(); };
    KodierungAnsi1->OnClick = [this](QObject*) { KodierungClick(teWindows1252); };
    KodierungUtf81->OnClick = [this](QObject*) { KodierungClick(teUtf8); };
    KodierungUtf8Bom1->OnClick = [this](QObject*) { KodierungClick(teUtf8Bom); };
    KodierungUtf161->OnClick = [this](QObject*) { FormatAnzeigen(); };
    Programmlisteaufrufen1->OnClick = [this](QObject* s) { Programmlisteaufrufen1Click(s); };
    Drucken1->OnClick = [this](QObject* s) { Drucken1Click(s); };
    Druckeinstellungen1->OnClick = [this](QObject* s) { Druckeinstellungen1Click(s); };
    ImStandardprogrammanzeigen1->OnClick = [this](QObject* s) { ImStandardprogrammanzeigen1Click(s); };

    // Opening "Bearbeiten" enables each command for the current selection, clipboard and undo
    // state.
    Bearbeiten1->OnClick = [this](QObject* s) { Bearbeiten1Click(s); };
    Rckgngig1->OnClick = [this](QObject* s) { Rckgngig1Click(s); };
    Ausschneiden1->OnClick = [this](QObject* s) { Ausschneiden1Click(s); };
    Kopieren1->OnClick = [this](QObject* s) { Kopieren1Click(s); };
    Einfgen1->OnClick = [this](QObject* s) { Einfgen1Click(s); };
    Lschen1->OnClick = [this](QObject* s) { Lschen1Click(s); };
    Allesmarkieren1->OnClick = [this](QObject* s) { Allesmarkieren1Click(s); };
    UhrzeitDatum1->OnClick = [this](QObject* s) { UhrzeitDatum1Click(s); };
    AutoUmlaut1->OnClick = [this](QObject* s) { AutoUmlaut1Click(s); };
    Zeilenumbruch1->OnClick = [this](QObject* s) { Zeilenumbruch1Click(s); };
    Schriftart1->OnClick = [this](QObject* s) { Schriftart1Click(s); };
    Suchen1->OnClick = [this](QObject* s) { Suchen1Click(s); };
    Weitersuchen1->OnClick = [this](QObject* s) { Weitersuchen1Click(s); };
    Rckwrtssuchen1->OnClick = [this](QObject* s) { Rckwrtssuchen1Click(s); };
    Ersetzen1->OnClick = [this](QObject* s) { Ersetzen1Click(s); };
    GehezuZeile1->OnClick = [this](QObject* s) { GehezuZeile1Click(s); };

    // The window commands act on all document windows, so they run the frame's arrangement.
    Gekachelt1->OnClick = [this](QObject* s) { Gekachelt1Click(s); };
    berlappend1->OnClick = [this](QObject* s) { berlappend1Click(s); };
    Vorheriges1->OnClick = [this](QObject* s) { Vorheriges1Click(s); };
    Nchstes1->OnClick = [this](QObject* s) { Nchstes1Click(s); };

    ZurHomepage1->OnClick = [this](QObject* s) { ZurHomepage1Click(s); };
    EMailschicken1->OnClick = [this](QObject* s) { EMailschicken1Click(s); };
    berZentaril1->OnClick = [this](QObject* s) { berZentaril1Click(s); };
}

// Makes the preview on first use and returns its view each time after that. Navigate calls it
// first, so FPreview is set whenever Show is reached.
QWebEngineView* TForm2::Browser()
{
    if (!FPreview) {
        TWebPreviewModule* module = WebPreviewModule();
        // The browser draws through OpenGL, and Qt makes a widget window that
        // takes such a child anew, with an OpenGL surface: the frame's window
        // would be replaced under the user the first time a preview is shown.
        // The browser gets a native window of its own instead, embedded in
        // the tab; the frame's window stays as it was made.
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("BrowserWindow"));
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        // The container sizes this window; unmarked, Qt would size it to its
        // contents each time the tab shows it again.
        window->setAttribute(Qt::WA_Resized);
        window->setWindowTitle(QStringLiteral("Browservorschau"));
        // Gives the new window the layout that the browser widget is added to below.
        FillTab(window.get(), nullptr);
        TWebPreview* preview = module->CreatePreview(window.get());
        QWidget* browser = preview->Widget();
        browser->setObjectName(QStringLiteral("Browser"));
        window->layout()->addWidget(browser);
        // The module has made the widget the browser draws into, so this
        // window is made once, with the OpenGL surface that widget needs.
        window->winId();
        // The window's native handle goes into a container widget on the preview tab. From then on
        // the container places and sizes the window.
        QWidget* container = QWidget::createWindowContainer(window->windowHandle(), TabSheet2);
        container->setObjectName(QStringLiteral("BrowserContainer"));
        TabSheet2->layout()->addWidget(container);
        // Drags from the platform reach the frame's window, whose widget at
        // the point is the container: it takes them for the browser. The
        // engine takes drops in inner widgets that it makes later, and would
        // open any dropped link by itself; every one of them is watched.
        container->setAcceptDrops(true);
        // The container takes focus only by click. eventFilter then passes its key events on to
        // the widget focused inside the browser window.
        container->setFocusPolicy(Qt::ClickFocus);
        container->installEventFilter(this);
        browser->installEventFilter(this);
        // Only inner widgets that already exist are covered here. eventFilter adds its filter to
        // each child widget added later.
        for (QWidget* child : browser->findChildren<QWidget*>())
            child->installEventFilter(this);
        // From here the raw pointer owns the window; the destructor deletes it.
        FBrowserWindow = window.release();
        FBrowserContainer = container;
        FBrowser = browser;
        FPreview = preview;
    }
    return FPreview->View();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    // Only the browser, its container and the browser's inner widgets are handled; every other
    // event goes to the base class unchanged.
    if (FBrowser && watched->isWidgetType()
        && (watched == FBrowser || watched == FBrowserContainer
            || FBrowser->isAncestorOf(static_cast<QWidget*>(watched)))) {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // A widget added inside the browser gets the same filter, so drags into it are caught
            // as well.
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
            break;
        case QEvent::MouseButtonPress:
            // A click into the page gives the keyboard to the browser, which
            // gets it through the container: the platform leaves the focus
            // with the frame's window.
            if (watched != FBrowserContainer)
                FBrowserContainer->setFocus(Qt::MouseFocusReason);
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Key events that reach the container are sent to the widget focused inside the
            // browser window. Returning true keeps the container from handling them a second time.
            if (watched == FBrowserContainer) {
                if (QWidget* focus = FBrowserWindow->focusWidget())
                    QCoreApplication::sendEvent(focus, event);
                return true;
            }
            break;
        case QEvent::DragLeave:
            // Consumed, so the engine never sees a drag that leaves.
            event->accept();
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // BrowserDragEvent returns true on every path, so no drag or drop reaches the engine's
            // own handling.
            return BrowserDragEvent(static_cast<QDropEvent*>(event));
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm2::BrowserDragEvent(QDropEvent* event)
{
    // Desktop files go to the frame's drop handler first, which opens them in new document
    // windows. Only drags it does not take are checked here.
    if (Form1 && Form1->DesktopDrops->TakeDrag(event))
        return true;
    const QPoint at = event->position().toPoint();
    bool accept = false;
    Guard([&] {
        // A Drop passes dsDragMove as well; BrowserDragOver does not look at the state.
        BrowserDragOver(FBrowser, event->source(), at.x(), at.y(),
                        event->type() == QEvent::DragEnter ? dsDragEnter : dsDragMove, accept);
    });
    if (!accept) {
        // Ignored for the platform but still consumed, so the engine cannot accept it by itself.
        event->ignore();
        return true;
    }
    event->acceptProposedAction();
    // The drop itself runs only when the same checks as on the way in accepted it.
    if (event->type() == QEvent::Drop)
        Guard([&] { BrowserDragDrop(FBrowser, event->source(), at.x(), at.y()); });
    return true;
}

void TForm2::Navigate(const QString& fileName, bool ownFile)
{
    Browser();
    // The document's own file is read in the memo's encoding. A file dropped from the panel is
    // assumed to be Windows-1252.
    const TTextEncoding encoding = ownFile ? Quelltext->FileFormat().Encoding : teWindows1252;
    // For example, teUtf8Bom gives "utf-8", teUtf16Be gives "utf-16be", and any other encoding
    // gives "windows-1252".
    const char* name = encoding == teUtf8 || encoding == teUtf8Bom ? "utf-8"
                       : encoding == teUtf16Le                     ? "utf-16le"
                       : encoding == teUtf16Be                     ? "utf-16be"
                                                                   : "windows-1252";
    FPreview->Show(FileUrl(fileName), QString::fromLatin1(name));
}

void TForm2::PageControl1Change(QObject*)
{
    // Only reacts when the preview tab becomes current; leaving it does nothing.
    if (PageControl1->currentWidget() != TabSheet2)
        return;
    if (Caption() == kUnbenannt) {
        Ui().MessageBox(QStringLiteral("Um die Datei anzuzeigen, muß sie erst gespeichert werden!"),
                        QStringLiteral("Info"), MB_OK + MB_ICONINFORMATION);
        return;
    }
    // The caption is the file's path, so the preview loads the file as saved, not the text being
    // edited. For a file that is not HTML nothing is loaded, and the preview keeps what it showed
    // before.
    if (IsHtmlName(Caption()))
        Navigate(Caption(), true);
}

// The file as last saved goes to the desktop; the text is not saved.
void TForm2::ImStandardprogrammanzeigen1Click(QObject*)
{
    if (Caption() != kUnbenannt)
        ShellExecute(this, QStringLiteral("open"), Caption(), QString(), QString(), SW_SHOWNORMAL);
    else
        Ui().MessageBox(QStringLiteral("Um die Datei im Standardprogramm zu öffnen, muß sie erst gespeichert werden."),
                        QStringLiteral("Info"), MB_OK + MB_ICONINFORMATION);
}

void TForm2::QuelltextDragOver(QObject*, QObject* Source, int, int, TDragState, bool& Accept)
{
    // Only the frame's two drag sources are accepted: the file list and the clipbook's snippet
    // list.
    Accept = Form1 && Source && (Source == Form1->FileListBox1 || Source == Form1->Syntaxliste);
}

// The drop point plays no part: a file replaces this window's text (no save
// question, no new window), a snippet goes in at the caret.
void TForm2::QuelltextDragDrop(QObject*, QObject* Source, int, int)
{
    if (!Form1 || !Source)
        return;
    // The text is replaced without asking to save it first. The title, colour rules and format
    // follow the new file through DateiLaden.
    if (Source == Form1->FileListBox1) {
        const QString path = Form1->FileListBox1->FileName();
        if (FileExists(path))
            DateiLaden(path);
    }
    if (Source == Form1->Syntaxliste) {
        const int index = Form1->Syntaxliste->ItemIndex();
        // ItemIndex is -1 when no snippet is selected. The throw ends the drop inside Guard, and
        // the text stays unchanged.
        if (index < 0 || index >= Form1->Syntaxliste->count())
            throw EStringListError(index);
        // The snippet replaces the selection, or goes in at the caret when nothing is selected.
        Quelltext->SetSelText(Form1->Syntaxliste->item(index)->text());
    }
}

void TForm2::BrowserDragOver(QObject*, QObject* Source, int, int, TDragState, bool& Accept)
{
    // Snippets cannot be dropped on the preview; only files from the panel can.
    Accept = Form1 && Source && Source == Form1->FileListBox1;
}

// The preview shows another file until its next navigation; the document's
// text, title and modes stay.
void TForm2::BrowserDragDrop(QObject*, QObject* Source, int, int)
{
    if (!Form1 || Source != Form1->FileListBox1)
        return;
    const QString path = Form1->FileListBox1->FileName();
    // Only existing files with an HTML name are shown, read as Windows-1252 (ownFile false).
    if (FileExists(path) && IsHtmlName(path))
        Navigate(path, false);
}

void TForm2::SetCaption(const QString& caption)
{
    // The full name is kept for saving, printing and the preview; only the title shows the
    // shortened form.
    FCaption = caption;
    // "[*]" in a window title is Qt's modification mark; doubled it shows as is.
    QString shown = DisplayFileName(caption);
    // For example, "a[*].htm" becomes "a[*][*].htm", and Qt shows it as "a[*].htm".
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(shown);
}

void TForm2::DateiLaden(const QString& Dateiname)
{
    // The busy display lasts until DateiLaden returns, because `busy` lives for the whole
    // function.
    TBusy busy(QStringLiteral("Öffnen"), QStringLiteral("Die Datei %1 wird geöffnet.").arg(Dateiname));
    Quelltext->LoadFromFile(Dateiname, busy.ProgressEvent());
    // Clearing undo keeps it from returning to the text that was there before the file.
    Quelltext->ClearUndo();
    Quelltext->SetModified(false);
    SetCaption(Dateiname);
    // The file's name decides the HTML modes: colour rules, AutoUmlaut and character references.
    RegelnFuerNamen(Dateiname);
    // Marks the line breaks and encoding that the load found in the file.
    FormatAnzeigen();
    Quelltext->Refresh();
}

void TForm2::RegelnFuerNamen(const QString& fileName)
{
    const bool html = IsHtmlName(fileName);
    AutoUmlaut1->SetChecked(html);
    Quelltext->SetForeignCharRefs(html);
    // Indices 0 to 2 are the rules HtmlRegelnAnlegen added.
    for (int i = 0; i <= 2; ++i)
        Quelltext->ColorRules()->Items(i)->Enabled = html;
}

// An untitled document gets what a new window has: "Unbenannt" is no HTML
// name.
void TForm2::Wiederherstellen(const QString& caption, const TFileFormat& format, QByteArray bytes,
                              const QString& copyPath)
{
    TBusy busy(QStringLiteral("Wiederherstellen"),
               QStringLiteral("%1 wird wiederhergestellt.").arg(DisplayFileName(caption)));
    // The bytes are read in the format recorded with them, not by detecting it again.
    Quelltext->LoadFromBytes(std::move(bytes), format, copyPath, busy.ProgressEvent());
    Quelltext->ClearUndo();
    // Marked modified, so closing the restored window asks whether to save it.
    Quelltext->SetModified(true);
    SetCaption(caption);
    RegelnFuerNamen(caption);
    FormatAnzeigen();
    Quelltext->Refresh();
    if (FRecovery)
        FRecovery->Adopt(copyPath);
}

void TForm2::FormatAnzeigen()
{
    const TLineBreakStyle style = Quelltext->FileFormat().LineBreaks;
    ZeilenendeCrLf1->SetChecked(style == lbCrLf);
    ZeilenendeLf1->SetChecked(style == lbLf);
    ZeilenendeCr1->SetChecked(style == lbCr);
    const TTextEncoding encoding = Quelltext->FileFormat().Encoding;
    KodierungAnsi1->SetChecked(encoding == teWindows1252);
    KodierungUtf81->SetChecked(encoding == teUtf8);
    KodierungUtf8Bom1->SetChecked(encoding == teUtf8Bom);
    const bool utf16 = encoding == teUtf16Le || encoding == teUtf16Be;
    KodierungUtf161->SetChecked(utf16);
    // The UTF-16 item is hidden for every other encoding. For example, teUtf16Be shows it checked
    // as "UTF-16 BE".
    KodierungUtf161->Action()->setVisible(utf16);
    if (utf16) {
        // Renamed through the item, so its shown text follows.
        KodierungUtf161->SetCaption(encoding == teUtf16Le ? QStringLiteral("UTF-16 LE") : QStringLiteral("UTF-16 BE"));
    }
}

void TForm2::KodierungClick(TTextEncoding encoding)
{
    TFileFormat format = Quelltext->FileFormat();
    // Picking the encoding already in use changes nothing and does not mark the text modified.
    if (format.Encoding == encoding)
        return;
    // Only Windows-1252 can lose characters. UTF-8 holds every character, so only this target
    // needs the check and the question.
    if (encoding == teWindows1252 && !Quelltext->FitsCodePage()) {
        const int answer = Ui().MessageBox(
            QStringLiteral("Der Text enthält Zeichen, die in Windows-1252 fehlen. Sie werden als &#…; (HTML) bzw. ? "
                           "gespeichert. Fortfahren?"),
            QStringLiteral("Zentaril"), MB_YESNO + MB_ICONQUESTION);
        if (answer != IDYES)
            return;
        // The screen shows again what is saved.
        Quelltext->ConvertToCodePage();
    }
    format.Encoding = encoding;
    format.OddByte = -1;
    Quelltext->SetFileFormat(format);
    // Marked modified, so the next save writes the new encoding and closing asks about it.
    Quelltext->SetModified(true);
    FormatAnzeigen();
    if (FRecovery)
        FRecovery->Changed();
}

void TForm2::ZeilenendeClick(TLineBreakStyle style)
{
    TFileFormat format = Quelltext->FileFormat();
    // As with encodings, choosing the current style is a no-op.
    if (format.LineBreaks == style)
        return;
    format.LineBreaks = style;
    Quelltext->SetFileFormat(format);
    Quelltext->SetModified(true);
    FormatAnzeigen();
    if (FRecovery)
        FRecovery->Changed();
}

void TForm2::Neu1Click(QObject* Sender)
{
    // File commands shared with the frame run the frame's handlers, so both menus behave alike.
    Form1->Neu1Click(Sender);
}

void TForm2::ffnen1Click(QObject* Sender)
{
    Form1->ffnen1Click(Sender);
}

void TForm2::Programmlisteaufrufen1Click(QObject* Sender)
{
    Form1->Programmlisteaufrufen1Click(Sender);
}

// The contact links go to the desktop with this window as their owner: the
// home page in a maximised browser, the mail link with the desktop's default
// action.
void TForm2::ZurHomepage1Click(QObject*)
{
    ShellExecute(this, QStringLiteral("open"), HomepageUrl(), QString(), QString(), SW_SHOWMAXIMIZED);
}

void TForm2::EMailschicken1Click(QObject*)
{
    ShellExecute(this, QString(), MailLink(), QString(), QString(), SW_SHOWNORMAL);
}

void TForm2::berZentaril1Click(QObject* Sender)
{
    Form1->berZentaril1Click(Sender);
}

// --- Bearbeiten ---

void TForm2::Bearbeiten1Click(QObject*)
{
    // Cut, copy and delete need a selection of at least one character.
    const bool selected = Quelltext->SelLength() > 0;
    Einfgen1->SetEnabled(ClipboardHasText());
    Rckgngig1->SetEnabled(Quelltext->CanUndo());
    Ausschneiden1->SetEnabled(selected);
    Kopieren1->SetEnabled(selected);
    Lschen1->SetEnabled(selected);
}

void TForm2::Rckgngig1Click(QObject*)
{
    Quelltext->Undo();
}

void TForm2::Ausschneiden1Click(QObject*)
{
    Quelltext->CutToClipboard();
}

void TForm2::Kopieren1Click(QObject*)
{
    Quelltext->CopyToClipboard();
}

void TForm2::Einfgen1Click(QObject*)
{
    Quelltext->PasteFromClipboard();
}

void TForm2::Lschen1Click(QObject*)
{
    Quelltext->ClearSelection();
}

void TForm2::Allesmarkieren1Click(QObject*)
{
    Quelltext->SelectAll();
}

void TForm2::UhrzeitDatum1Click(QObject*)
{
    // The date and time replace the selection, or go in at the caret.
    Quelltext->SetSelText(DateTimeToStr(Clock()));
}

// In an HTML document a character the code page lacks enters as a character
// reference, which the browser shows as that character; elsewhere as "?".
void TForm2::AutoUmlaut1Click(QObject*)
{
    // Only the typing mode changes; the colour rules keep the state that the file's name gave
    // them.
    AutoUmlaut1->SetChecked(!AutoUmlaut1->Checked());
    Quelltext->SetForeignCharRefs(AutoUmlaut1->Checked());
}

void TForm2::QuelltextKeyPress(QObject*, QChar& Key)
{
    if (!AutoUmlaut1->Checked())
        return;
    // UmlautEntity gives an empty string for characters that have no entity, and those are typed
    // as usual.
    const QString entity = UmlautEntity(Key);
    if (entity.isEmpty())
        return;
    // The key is cleared so that the memo does not insert the character as well as its entity.
    Key = QChar();
    Quelltext->SetSelText(entity);
}

void TForm2::Zeilenumbruch1Click(QObject*)
{
    const bool wrap = !Zeilenumbruch1->Checked();
    Zeilenumbruch1->SetChecked(wrap);
    Quelltext->SetWordWrap(wrap);
    // Without wrapping, long lines need a horizontal scroll bar as well.
    Quelltext->SetScrollBars(wrap ? ssVertical : ssBoth);
}

// The dialog starts from the font last chosen in it, not from the memo's.
void TForm2::Schriftart1Click(QObject*)
{
    if (FontDialog1->Execute()) {
        Quelltext->setFont(FontDialog1->Font);
        Quelltext->SetFontColor(FontDialog1->FontColor);
    }
}

// --- Suchen ---

TSearchDialog* TForm2::SearchDialog()
{
    // The frame owns it when there is one; a window of its own (in tests)
    // takes it along when it goes.
    TSearchDialog* dialog = TSearchDialog::Instance(Form1 ? static_cast<QWidget*>(Form1) : this);
    // The guard lets the target function see that this window is gone, instead of using a dangling
    // pointer.
    QPointer<TForm2> self(this);
    // Worked out at each search. With a frame, the active document's memo is used, so one dialog
    // serves whichever window is active, not the one that opened it.
    dialog->Target = [self]() -> TMemo* {
        if (Form1) {
            TForm2* active = Form1->ActiveMDIChild();
            return active ? active->Quelltext : nullptr;
        }
        return self ? self->Quelltext : nullptr;
    };
    return dialog;
}

void TForm2::Suchen1Click(QObject*)
{
    // false opens the dialog for finding, true (Ersetzen1Click) for replacing.
    SearchDialog()->ShowFor(false);
}

void TForm2::Weitersuchen1Click(QObject*)
{
    SearchDialog()->FindNext();
}

void TForm2::Rckwrtssuchen1Click(QObject*)
{
    SearchDialog()->FindPrevious();
}

void TForm2::Ersetzen1Click(QObject*)
{
    SearchDialog()->ShowFor(true);
}

void TForm2::GehezuZeile1Click(QObject*)
{
    const QString caption = QStringLiteral("Gehe zu Zeile");
    const int lines = Quelltext->LineCount();
    // The caret's line, counted from 1, is offered as the default.
    QString value = QString::number(Quelltext->LineOf(Quelltext->CaretPosition()) + 1);
    if (!Ui().InputQuery(caption, QStringLiteral("Zeilennummer (1 bis %1):").arg(lines), value))
        return;
    bool ok = false;
    // Surrounding blanks are allowed. With 40 lines, " 12 " is accepted, while "0", "41" and "abc"
    // all get the warning.
    const int line = value.trimmed().toInt(&ok);
    if (!ok || line < 1 || line > lines) {
        Ui().MessageBox(QStringLiteral("Die Zeilennummer muß zwischen 1 und %1 liegen.").arg(lines), caption,
                        MB_OK + MB_ICONWARNING);
        return;
    }
    // The caret goes to the start of the line (counted from 0 here) with nothing selected.
    Quelltext->SelectRange(Quelltext->LineStart(line - 1), 0);
}

// --- Fenster ---

void TForm2::Gekachelt1Click(QObject*)
{
    Form1->Tile();
}

void TForm2::berlappend1Click(QObject*)
{
    Form1->Cascade();
}

void TForm2::Vorheriges1Click(QObject*)
{
    Form1->Previous();
}

void TForm2::Nchstes1Click(QObject*)
{
    Form1->Next();
}

// A relative title is resolved against the current directory of the moment,
// which follows the file panel and may differ from where the file was loaded.
void TForm2::Speichern1Click(QObject* Sender)
{
    if (Caption() != kUnbenannt) {
        // Saves to the title's path. Undo is cleared after saving, so it cannot go back past the
        // save.
        Save(Caption());
        Quelltext->ClearUndo();
        Quelltext->SetModified(false);
        // A preview that is showing loads the file that was just written.
        PreviewSaved();
    } else {
        // An untitled document is saved through the "Save as" dialog instead.
        Speichernunter1Click(Sender);
    }
}

// The new name's extension switches nothing: only DateiLaden does.
void TForm2::Speichernunter1Click(QObject*)
{
    // A cancelled dialog leaves the text, its state and the title unchanged.
    if (!SaveDialog1->Execute())
        return;
    Save(SaveDialog1->FileName);
    Quelltext->ClearUndo();
    Quelltext->SetModified(false);
    // The title follows the new name, so later saves and the preview use it.
    SetCaption(SaveDialog1->FileName);
    PreviewSaved();
}

void TForm2::Save(const QString& fileName)
{
    TBusy busy(QStringLiteral("Speichern"), QStringLiteral("Die Datei %1 wird gespeichert.").arg(fileName));
    Quelltext->SaveToFile(fileName, busy.ProgressEvent());
}

// What the preview shows is always the file as last saved.
void TForm2::PreviewSaved()
{
    // The preview is reloaded only while its tab is showing; otherwise it loads the file the next
    // time the tab is chosen.
    if (PageControl1->currentWidget() == TabSheet2)
        PageControl1Change(this);
}

void TForm2::SaveDialog1TypeChange(QObject*)
{
    // In the order of the constructor's filters. For example, index 3 (Textdatei) gives "txt", and
    // index 4 (Alle Dateien) gives no default extension.
    static const char* const kExtensions[] = {"htm", "html", "txt", ""};
    const int index = SaveDialog1->FilterIndex;
    // Any other index leaves the default extension as it was.
    if (index >= 1 && index <= 4)
        SaveDialog1->DefaultExt = QString::fromLatin1(kExtensions[index - 1]);
}

void TForm2::SpeichernAbfragen(QObject* Sender)
{
    // Unmodified text closes without a question.
    if (!Quelltext->Modified())
        return;
    const int answer = Ui().MessageBox(DisplayFileName(Caption()) + QStringLiteral(" speichern?"), QStringLiteral("Zentaril"),
                                       MB_YESNO + MB_ICONWARNING);
    // "Yes" saves through Speichern1Click, which opens the save dialog for an untitled document.
    if (answer == IDYES)
        Speichern1Click(Sender);
}

void TForm2::FormCloseQuery(QObject* Sender, bool&)
{
    // The close flag is left as it was, so this question never refuses the close.
    SpeichernAbfragen(Sender);
}

void TForm2::FormClose(QObject*, TCloseAction& Action)
{
    // caFree makes closeEvent accept the close and have the window deleted.
    Action = caFree;
}

void TForm2::Schlieen1Click(QObject*)
{
    // Closing goes through the subwindow when there is one, so the same question and deletion
    // apply as for the subwindow's own close button.
    Close();
}

// --- Drucken ---

void TForm2::Drucken1Click(QObject*)
{
    // Copying a long text and starting the job take their time; the job
    // shows its own progress then.
    TBusy busy(QStringLiteral("Drucken"), Caption());
    TPrintDocument document;
    document.Caption = Caption();
    // The print job gets copies of the text, font and colour, so editing afterwards does not
    // change it.
    document.Text = Quelltext->UnicodeText();
    document.Font = Quelltext->font();
    document.Color = Quelltext->FontColor();
    Printer()->Print(document);
}

void TForm2::Druckeinstellungen1Click(QObject*)
{
    // Makes the forms the program creates later on demand. The settings window may still be
    // missing afterwards, and then nothing is shown.
    if (Application)
        Application->MakeLaterForms();
    if (!Form5)
        return;
    Form5->show();
    Form5->raise();
    Form5->activateWindow();
}

QMdiSubWindow* TForm2::SubWindow() const
{
    // The parent is a subwindow only while the window sits in the frame's client area; otherwise
    // this returns null.
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TForm2::Close()
{
    if (QMdiSubWindow* sw = SubWindow())
        sw->close();
    else
        close();
}

// The subwindow closes only when we accept; it is deleted then (caFree). An
// error while saving keeps the window open.
void TForm2::closeEvent(QCloseEvent* event)
{
    // Starts at caHide; FormClose sets caFree when it runs to its end.
    TCloseAction action = caHide;
    const bool ok = Guard([&] {
        bool canClose = true;
        FormCloseQuery(this, canClose);
        FormClose(this, action);
    });
    // An error inside Guard, for example while saving, keeps the window open.
    if (!ok || action == caNone) {
        event->ignore();
        return;
    }
    event->accept();
    // Only a window without a subwindow deletes itself here; inside the frame its deletion follows
    // the subwindow's close.
    if (action == caFree && !SubWindow())
        deleteLater();
}
