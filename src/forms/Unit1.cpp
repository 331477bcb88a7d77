// The main frame, TForm1.
#include "Unit1.h"

#include "Application.h"
#include "Busy.h"
#include "ComboBox.h"
#include "ContactLinks.h"
#include "DataDirectory.h"
#include "DesktopDrops.h"
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "ErrorBox.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "ListBox.h"
#include "Recovery.h"
#include "Menus.h"
#include "ShellRequests.h"
#include "StdDialogs.h"
#include "SysUtils.h"
#include "TextFile.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>

#include <algorithm>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Zentaril"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    auto* client = new QWidget(this);
    auto* layout = new QHBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    PageControl1->setFixedWidth(148);
    // Both tabs stay in view in the narrow panel, as the platform's tab rows
    // would keep them: no scroll buttons, narrower tab margins.
    PageControl1->setUsesScrollButtons(false);
    // A click on a tab takes the focus, as the platform's page control does:
    // otherwise the focus, leaving the hidden page, would go on to the next
    // control in the chain, a document window's text, and bring that window
    // to the front.
    PageControl1->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // The margins go on the tab row alone: a style sheet on the page control
    // would put every control of the panel under the style sheet's style,
    // which costs each of them time when it is made, sized and painted.
    PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("Dateisystem"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Clipbook"));
    layout->addWidget(PageControl1);
    CreatePanel();

    ClientArea = new QMdiArea(client);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    // Closing the active document window brings the one right behind it to
    // the front, as the window system does; Qt would pick the next one in
    // creation order.
    ClientArea->setActivationOrder(QMdiArea::StackingOrder);
    layout->addWidget(ClientArea, 1);
    setCentralWidget(client);
    connect(ClientArea, &QMdiArea::subWindowActivated, this, [this] { UpdateMenuBar(); });

    DesktopDrops = new TDesktopDrops([this](const QStringList& files) { OpenFiles(files); }, this);
    DesktopDrops->Watch(ClientArea->viewport());

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Filter = QStringLiteral("HTML & TXT (*.htm, *.html, *.txt)|*.htm;*.html;*.txt|Alle Dateien (*.*)|*.*");
    OpenDialog1->FilterIndex = 1;
    OpenDialog1->Options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;

    CreateMenu();
    menuBar()->setNativeMenuBar(false);
    UpdateMenuBar();

    // 800 x 600, centred on the desktop. Qt sizes the window without the
    // frame the window manager adds, which is not known before it is shown.
    resize(800, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(400, 300));

    Guard([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    // The children go with us; no menu update or layout for them any more.
    TabSheet1->parentWidget()->removeEventFilter(this);
    Syntaxliste->viewport()->removeEventFilter(this);
    ClientArea->disconnect(this);
    for (QMdiSubWindow* sw : ClientArea->subWindowList())
        sw->disconnect(this);
}

void TForm1::CreateMenu()
{
    MainMenu1 = new TMainMenu(this);
    Datei1 = MainMenu1->Add(QStringLiteral("Datei"));
    Neu1 = Datei1->Add(QStringLiteral("Neu"), 16462);
    ffnen1 = Datei1->Add(QStringLiteral("Öffnen..."), 16463);
    N2 = Datei1->Add(QStringLiteral("-"));
    Programmlisteaufrufen1 = Datei1->Add(QStringLiteral("Programmliste aufrufen"), 115);
    N3 = Datei1->Add(QStringLiteral("-"));
    Beenden1 = Datei1->Add(QStringLiteral("Beenden"), 16465);
    N1 = MainMenu1->Add(QStringLiteral("?"));
    ZurHomepage1 = N1->Add(QStringLiteral("Zur Homepage"));
    EMailschicken1 = N1->Add(QStringLiteral("E-Mail schicken"));
    N4 = N1->Add(QStringLiteral("-"));
    berZentaril1 = N1->Add(QStringLiteral("Über Zentaril"));

    Neu1->OnClick = [this](QObject* s) { Neu1Click(s); };
    ffnen1->OnClick = [this](QObject* s) { ffnen1Click(s); };
    Programmlisteaufrufen1->OnClick = [this](QObject* s) { Programmlisteaufrufen1Click(s); };
    Beenden1->OnClick = [this](QObject* s) { Beenden1Click(s); };
    ZurHomepage1->OnClick = [this](QObject* s) { ZurHomepage1Click(s); };
    EMailschicken1->OnClick = [this](QObject* s) { EMailschicken1Click(s); };
    berZentaril1->OnClick = [this](QObject* s) { berZentaril1Click(s); };
}

// The panel's controls at the form's design positions; FormResize fits the
// lower ones to the page height.
void TForm1::CreatePanel()
{
    DriveComboBox1 = new TDriveComboBox(TabSheet1);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(0, 0, 140, 19);

    DirectoryListBox1 = new TDirectoryListBox(TabSheet1);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(0, 21, 140, 200);
    DirectoryListBox1->SetItemHeight(16);

    FileListBox1 = new TFileListBox(TabSheet1);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setGeometry(0, 223, 140, 278);
    FileListBox1->SetItemHeight(16);
    FileListBox1->SetMask(QStringLiteral("*.htm;*.html;*.txt"));
    FileListBox1->OnDblClick = [this](QObject* s) { FileListBox1DblClick(s); };
    FileListBox1->OnKeyPress = [this](QObject* s, QChar& key) { FileListBox1KeyPress(s, key); };
    FileListBox1->OnMouseDown = [this](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        FileListBox1MouseDown(s, b, m, x, y);
    };

    FilterComboBox1 = new TFilterComboBox(TabSheet1);
    FilterComboBox1->setObjectName(QStringLiteral("FilterComboBox1"));
    FilterComboBox1->setGeometry(0, 503, 140, 21);
    FilterComboBox1->SetFilter(QStringLiteral("HTML & TXT (*.htm, *.html, *.txt)|*.htm;*.html;*.txt|Alle Dateien(*.*)|*.*"));
    FilterComboBox1->OnChange = [this](QObject* s) { FilterComboBox1Change(s); };

    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox1);

    Indexliste = new TComboBox(TabSheet2);
    Indexliste->setObjectName(QStringLiteral("Indexliste"));
    Indexliste->setGeometry(0, 0, 140, 21);
    Indexliste->SetItemHeight(13);
    Indexliste->OnChange = [this](QObject* s) { IndexlisteChange(s); };

    Syntaxliste = new TListBox(TabSheet2);
    Syntaxliste->setObjectName(QStringLiteral("Syntaxliste"));
    Syntaxliste->setGeometry(0, 24, 140, 500);
    Syntaxliste->SetItemHeight(13);
    Syntaxliste->OnMouseDown = [this](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        SyntaxlisteMouseDown(s, b, m, x, y);
    };

    // The frame's font, also where the style gives lists and combo boxes
    // their own.
    for (QWidget* control : std::initializer_list<QWidget*>{DriveComboBox1, DirectoryListBox1, FileListBox1,
                                                            FilterComboBox1, Indexliste, Syntaxliste})
        control->setFont(font());

    // The pages change size with the tab widget, after the frame's own
    // resize event when the frame is first shown: the panel follows them.
    TabSheet1->parentWidget()->installEventFilter(this);
    Syntaxliste->viewport()->installEventFilter(this);
}

// The first step is the file panel's start directory: the first line of
// Pfad.txt in the working directory the program was started in. Then the
// clipbook: the titles, and page 1 whether or not there are titles. An error
// in any step ends this handler and skips the steps that follow it, so a
// failed start directory leaves the clipbook empty.
void TForm1::FormCreate()
{
    if (FileExists(QStringLiteral("Pfad.txt"))) {
        TTextFile pfad(QStringLiteral("Pfad.txt"));
        pfad.Reset();
        const QString dir = pfad.ReadLn();
        DirectoryListBox1->SetDirectory(dir);
        pfad.Close();
    }

    const QString daten = DataDirectory();
    if (FileExists(daten + QStringLiteral("Index.txt")))
        Indexliste->SetItems(LoadStringsFromFile(daten + QStringLiteral("Index.txt")));
    if (FileExists(daten + QStringLiteral("1.txt")))
        SeiteLaden(daten + QStringLiteral("1.txt"));
    // Shows the first title without it counting as the user's choice: page 1
    // is there because of the step above, not because of this one.
    Indexliste->SetItemIndex(0);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown || event->spontaneous())
        return;
    FShown = true;
    Guard([this] { FormShow(); });
}

// The command line names one file: the arguments, split by the platform at
// blanks, are joined again with single blanks. A name that is no existing file
// is ignored silently, but the frame tiles whenever an argument was given.
void TForm1::FormShow()
{
    // Asked once the frame shows, after the command line's file is open.
    if (Recovery)
        QMetaObject::invokeMethod(
            this, [this] { Guard([this] { if (Recovery) Recovery->Offer(this); }); }, Qt::QueuedConnection);
    const QStringList& args = Application->Args;
    if (args.isEmpty())
        return;
    const QString name = args.join(QLatin1Char(' '));
    if (FileExists(name))
        OpenDocument(name);
    Tile();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Guard([this] { FormResize(); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && TabSheet1 && watched == TabSheet1->parentWidget())
        PanelAnordnen();
    if (event->type() == QEvent::ToolTip && Syntaxliste && watched == Syntaxliste->viewport()) {
        BausteinZeigen(static_cast<QHelpEvent*>(event));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The snippet list is narrow and most snippets are cut at its edge: resting
// the mouse on one that is cut shows it whole, up to a length a tip can show.
void TForm1::BausteinZeigen(QHelpEvent* event)
{
    const QListWidgetItem* item = Syntaxliste->itemAt(event->pos());
    if (!item) {
        QToolTip::hideText();
        return;
    }
    constexpr int kLongest = 200;
    const QString text = item->text();
    const QString shown = text.size() > kLongest ? text.left(kLongest) + QChar(0x2026) : text;
    const QRect row = Syntaxliste->visualItemRect(item);
    // The item's text has the style's margin on either side.
    const int margin = Syntaxliste->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Syntaxliste) + 1;
    if (row.left() + Syntaxliste->fontMetrics().horizontalAdvance(text.left(kLongest)) + 2 * margin
        <= Syntaxliste->viewport()->width()) {
        QToolTip::hideText();
        return;
    }
    // Snippets look like markup: the tip shows them as text, blanks and all,
    // wrapped where they have blanks.
    QToolTip::showText(event->globalPos(),
                       QStringLiteral("<p style=\"white-space:pre-wrap\">") + shown.toHtmlEscaped()
                           + QStringLiteral("</p>"),
                       Syntaxliste->viewport(), row);
}

void TForm1::FormResize()
{
    PanelAnordnen();
    Tile();
}

// The file list ends 25 pixels above the pages' bottom, the filter chooser
// and the snippet list 2 pixels above it. Both pages have the height of the
// page area, also the one not shown. On pages too short for the file list
// its height stays 0.
void TForm1::PanelAnordnen()
{
    const int h = TabSheet1->parentWidget()->height();
    FileListBox1->resize(FileListBox1->width(), std::max(0, h - 248));
    FilterComboBox1->move(FilterComboBox1->x(), h - 23);
    Syntaxliste->resize(Syntaxliste->width(), std::max(0, h - 26));
}

void TForm1::FilterComboBox1Change(QObject*)
{
    FileListBox1->SetMask(FilterComboBox1->Mask());
}

void TForm1::GewaehlteDateiOeffnen()
{
    const QString path = FileListBox1->FileName();
    if (FileExists(path))
        OpenDocument(path);
    Tile();
}

void TForm1::FileListBox1DblClick(QObject*)
{
    GewaehlteDateiOeffnen();
}

// Enter opens; the key still reaches the list, where it does nothing more.
void TForm1::FileListBox1KeyPress(QObject*, QChar& Key)
{
    if (Key == QChar(13))
        GewaehlteDateiOeffnen();
}

void TForm1::FileListBox1MouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    if (Button == Qt::LeftButton)
        FileListBox1->BeginDrag(false, -1);
}

// Title k is page k, "k.txt" in the data directory. Without its file the
// snippets of the page shown before stay, even though the title changed.
void TForm1::IndexlisteChange(QObject*)
{
    const int k = Indexliste->ItemIndex() + 1;
    const QString path = DataDirectory() + QString::number(k) + QStringLiteral(".txt");
    if (FileExists(path))
        SeiteLaden(path);
}

// The page's snippets replace the shown ones, nothing selected; a file that
// cannot be read raises its error before anything changes.
void TForm1::SeiteLaden(const QString& path)
{
    const QStringList snippets = LoadStringsFromFile(path);
    Syntaxliste->clear();
    Syntaxliste->addItems(snippets);
}

// The press has already selected the entry under the mouse: that snippet is
// the one dragged.
void TForm1::SyntaxlisteMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    if (Button == Qt::LeftButton)
        Syntaxliste->BeginDrag(false, -1);
}

TForm2* TForm1::OpenDocument(const QString& fileName)
{
    auto* doc = new TForm2(this);
    if (!fileName.isEmpty()) {
        // The window takes the width its tiling will give it before the text
        // comes: a text edit whose width changes makes a layout object for
        // every line it holds, some 340 bytes each.
        Arrange();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        doc->DateiLaden(fileName);
    }
    return doc;
}

// A file that cannot be loaded shows its error and leaves its window empty;
// the others open all the same.
void TForm1::OpenFiles(const QStringList& fileNames)
{
    for (const QString& name : fileNames)
        if (FileExists(name))
            Guard([&] { OpenDocument(name); });
    Tile();
}

void TForm1::Neu1Click(QObject*)
{
    OpenDocument(QString());
    Tile();
}

void TForm1::ffnen1Click(QObject*)
{
    if (!OpenDialog1->Execute())
        return;
    OpenDocument(OpenDialog1->FileName);
    Tile();
}

namespace {

void ShowModeless(QWidget* dialog)
{
    if (!dialog)
        return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

void TForm1::Programmlisteaufrufen1Click(QObject*)
{
    if (Application)
        Application->MakeLaterForms();
    ShowModeless(Programmliste);
}

// The contact links go to the desktop with this window as their owner: the
// home page in a maximised browser, the mail link with the desktop's default
// action.
void TForm1::ZurHomepage1Click(QObject*)
{
    ShellExecute(this, QStringLiteral("open"), HomepageUrl(), QString(), QString(), SW_SHOWMAXIMIZED);
}

void TForm1::EMailschicken1Click(QObject*)
{
    ShellExecute(this, QString(), MailLink(), QString(), QString(), SW_SHOWNORMAL);
}

void TForm1::berZentaril1Click(QObject*)
{
    if (Application)
        Application->MakeLaterForms();
    ShowModeless(AboutBox);
}

void TForm1::Beenden1Click(QObject*)
{
    close();
}

// Quitting runs every document window's close query in turn; none can refuse.
// An error while saving stops quitting and everything stays open. The
// document windows are not closed one by one: they end with the program.
void TForm1::closeEvent(QCloseEvent* event)
{
    // Long work (loading, saving) lets the windows paint while it runs, and
    // the window manager's close request can come in then. It waits for the
    // work, as it would in the queue of a program busy in one go: asked now,
    // the close query would be about a half-loaded or half-saved text.
    if (TBusy::Working()) {
        event->ignore();
        TBusy::AfterWork(this, [this] { close(); });
        return;
    }
    const bool ok = Guard([this] {
        QList<QMdiSubWindow*> windows = ClientArea->subWindowList(QMdiArea::StackingOrder);
        std::reverse(windows.begin(), windows.end());
        for (QMdiSubWindow* sw : windows)
            if (auto* doc = qobject_cast<TForm2*>(sw->widget()); doc && !sw->isHidden()) {
                bool canClose = true;
                doc->FormCloseQuery(doc, canClose);
            }
    });
    if (!ok) {
        event->ignore();
        return;
    }
    event->accept();
    Application->Terminate();
}

QList<TForm2*> TForm1::MDIChildren() const
{
    QList<TForm2*> children;
    for (QMdiSubWindow* sw : ClientArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* doc = qobject_cast<TForm2*>(sw->widget()); doc && !sw->isHidden())
            children.append(doc);
    return children;
}

TForm2* TForm1::ActiveMDIChild() const
{
    QMdiSubWindow* sw = ClientArea->currentSubWindow();
    if (sw && sw->isHidden())
        sw = nullptr;
    if (!sw) {
        // While the application is inactive no window is current; the last
        // activated one still is the active child.
        const QList<QMdiSubWindow*> order = ClientArea->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = order.crbegin(); it != order.crend() && !sw; ++it)
            if (!(*it)->isHidden())
                sw = *it;
    }
    return sw ? qobject_cast<TForm2*>(sw->widget()) : nullptr;
}

QMdiSubWindow* TForm1::AddMDIChild(TForm2* child)
{
    // System menu and minimise button only; the close box comes with the
    // system menu.
    const Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                  | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                  | Qt::WindowCloseButtonHint;
    QMdiSubWindow* sw = ClientArea->addSubWindow(child, flags);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    connect(sw, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(this, [this] { UpdateMenuBar(); }, Qt::QueuedConnection);
    });
    sw->show();
    ClientArea->setActiveSubWindow(sw);
    UpdateMenuBar();
    return sw;
}

void TForm1::Tile()
{
    Arrange();
    emit Tiled();
}

void TForm1::Arrange()
{
    const QRect area = ClientArea->viewport()->rect();
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sw : ClientArea->subWindowList(QMdiArea::CreationOrder))
        if (!sw->isHidden() && !sw->isMinimized())
            windows.append(sw);
    int top = 0;
    for (int i = 0; i < windows.size(); ++i) {
        const int height = (area.height() - top) / int(windows.size() - i);
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(0, top, area.width(), height);
        top += height;
    }
}

void TForm1::Cascade()
{
    ClientArea->cascadeSubWindows();
}

// Next and Previous walk the stacking order, as the window system does: Next
// brings the window right behind the active one to the front and sends the
// active one to the back; Previous brings the back-most window to the front.
// Repeated, each visits every window in turn, Next in the opposite direction.
QList<QMdiSubWindow*> TForm1::StackedWindows() const
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sw : ClientArea->subWindowList(QMdiArea::StackingOrder))
        if (!sw->isHidden())
            windows.append(sw);
    return windows; // the back-most first
}

void TForm1::Next()
{
    const QList<QMdiSubWindow*> windows = StackedWindows();
    QMdiSubWindow* active = ClientArea->activeSubWindow();
    if (windows.size() < 2 || !active)
        return;
    const qsizetype at = windows.indexOf(active);
    ClientArea->setActiveSubWindow(windows.at(at > 0 ? at - 1 : windows.size() - 1));
    active->lower();
}

void TForm1::Previous()
{
    const QList<QMdiSubWindow*> windows = StackedWindows();
    if (windows.size() < 2 || windows.first() == ClientArea->activeSubWindow())
        return;
    ClientArea->setActiveSubWindow(windows.first());
}

TMainMenu* TForm1::MergedMenu() const
{
    if (TForm2* doc = ActiveMDIChild())
        return doc->MainMenu1;
    return MainMenu1;
}

bool TForm1::IsShortCut(int shortCut)
{
    return MergedMenu()->IsShortCut(shortCut);
}

void TForm1::UpdateMenuBar()
{
    const QList<QAction*> wanted = MergedMenu()->BarActions();
    QMenuBar* bar = menuBar();
    if (bar->actions() == wanted)
        return;
    bar->clear();
    bar->addActions(wanted);
}
