#pragma once
// TForm1: the main frame. An MDI frame with the side panel on its left, the
// MDI client area holding the document windows, and its own menu, which the
// active document window's menu replaces while one exists.
#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;
class QTabWidget;
class TForm2;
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
    void berZentaril1Click(QObject* Sender);
    void Beenden1Click(QObject* Sender);

    // --- form events ---
    void FormCreate();
    // Opens the file named by the command line, then tiles (see the .cpp).
    void FormShow();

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

private:
    void CreateMenu();
    void UpdateMenuBar();
    QList<QMdiSubWindow*> StackedWindows() const;

    bool FShown = false;
};

extern TForm1* Form1;
