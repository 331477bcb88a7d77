#pragma once
// TForm1: the main frame. An MDI frame with the side panel on its left, the
// MDI client area holding the document windows, and its own menu, which the
// active document window's menu replaces while one exists.
#include <QMainWindow>

class QHelpEvent;
class QMdiArea;
class QMdiSubWindow;
class QTabWidget;
class TComboBox;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TFilterComboBox;
// The frame and its document windows know each other by design: the frame
// makes, arranges and asks its windows, and a window reaches the frame's
// panel, menu and arrangement (Unit2.cpp includes Unit1.h).
class TForm2;
class TListBox;
class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TDesktopDrops;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // --- components ---
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Dateisystem"
    QWidget* TabSheet2 = nullptr; // "Clipbook"
    // The file panel on "Dateisystem", top to bottom.
    TDriveComboBox* DriveComboBox1 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    // One of the two drag sources of the program; a drop target compares a
    // drag's source with it and asks it for FileName().
    TFileListBox* FileListBox1 = nullptr;
    TFilterComboBox* FilterComboBox1 = nullptr;
    // The clipbook on "Clipbook": the page titles, and the shown page's
    // snippets, the other drag source.
    TComboBox* Indexliste = nullptr;
    TListBox* Syntaxliste = nullptr;
    QMdiArea* ClientArea = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    // Files dropped from the desktop's file manager on the frame or on any
    // document window open in new document windows.
    TDesktopDrops* DesktopDrops = nullptr;

    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* Datei1 = nullptr;
    TMenuItem* Neu1 = nullptr;
    TMenuItem* ffnen1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* Programmlisteaufrufen1 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* Beenden1 = nullptr;
    TMenuItem* N1 = nullptr; // "?"
    TMenuItem* ZurHomepage1 = nullptr;
    TMenuItem* EMailschicken1 = nullptr;
    TMenuItem* N4 = nullptr;
    TMenuItem* berZentaril1 = nullptr;

    // --- menu commands ---
    void Neu1Click(QObject* Sender);
    void ffnen1Click(QObject* Sender);
    // Show the long-lived dialogs without making them modal.
    void Programmlisteaufrufen1Click(QObject* Sender);
    // "?": the home page and the mail link through the desktop shell.
    void ZurHomepage1Click(QObject* Sender);
    void EMailschicken1Click(QObject* Sender);
    void berZentaril1Click(QObject* Sender);
    void Beenden1Click(QObject* Sender);

    // --- form events ---
    // The file panel's start directory from Pfad.txt, then the clipbook's
    // titles and first page; an error ends it and skips the steps after it
    // (see the .cpp).
    void FormCreate();
    // Opens the file named by the command line, then tiles (see the .cpp).
    void FormShow();
    // Lays out the side panel for the frame's new size, then tiles.
    void FormResize();

    // --- file panel ---
    // Copies the chosen filter's mask to the file list.
    void FilterComboBox1Change(QObject* Sender);
    // Double-click, or Enter: opens the selected file in a new document
    // window, then tiles (also when nothing was opened).
    void FileListBox1DblClick(QObject* Sender);
    void FileListBox1KeyPress(QObject* Sender, QChar& Key);
    // A left press starts a pending drag of the file list.
    void FileListBox1MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // --- clipbook ---
    // The user picked a title: its page replaces the shown snippets, when
    // the page file exists.
    void IndexlisteChange(QObject* Sender);
    // A left press starts a pending drag of the snippet list.
    void SyntaxlisteMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    // --- MDI ---
    // One above the other, each as wide as the client area, together filling
    // it; minimised windows are left where they are.
    void Tile();
    void Cascade();
    void Next();
    void Previous();
    // The document windows, in creation order.
    QList<TForm2*> MDIChildren() const;
    TForm2* ActiveMDIChild() const;
    // Puts a new document window into the client area, shown and active.
    QMdiSubWindow* AddMDIChild(TForm2* child);

    // The menu in the menu bar: the active document window's, else our own.
    TMainMenu* MergedMenu() const;
    // Dispatches a shortcut code to the merged menu; true when it was used up.
    bool IsShortCut(int shortCut);

    // Opens a new document window, loading `fileName` unless it is empty.
    // The window exists before loading starts, so it stays when loading fails.
    TForm2* OpenDocument(const QString& fileName);
    // Opens each existing file in a new document window, then tiles.
    void OpenFiles(const QStringList& fileNames);

signals:
    void Tiled();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tile's arrangement, without its signal.
    void Arrange();
    void CreateMenu();
    void CreatePanel();
    // Sizes the panel's lists to the height of its pages.
    void PanelAnordnen();
    void GewaehlteDateiOeffnen();
    // Loads a clipbook page file into the snippet list.
    void SeiteLaden(const QString& path);
    // The tip of a snippet cut at the list's edge: the snippet whole.
    void BausteinZeigen(QHelpEvent* event);
    void UpdateMenuBar();
    QList<QMdiSubWindow*> StackedWindows() const;

    bool FShown = false;
};

extern TForm1* Form1;
