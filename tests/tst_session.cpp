// A long random session: the real frame, offscreen, driven through random
// user actions with real key and mouse events, against a model of what each
// action does to every document (its text as Windows-1252 bytes with CR LF,
// caret and selection, caption, modified flag, undo step, modes), to the
// files on disk, the clipboard, the windows' stacking order and the message
// boxes. After every action the memos must hold the model's text; after every
// save the file's bytes must equal it; at the end no window, timer or file
// handle may be left over.
//
// Replaying and longer runs (environment variables):
//   ZENTARIL_SESSION_SEED=<n>     the seed (default: a new one each run)
//   ZENTARIL_SESSION_ACTIONS=<n>  the number of actions (default 2000)
//   ZENTARIL_SESSION_TRACE=1      print every action as it runs
// The seed is printed at the start; a failure prints it again with the
// action, the last 20 actions and the replay command. ctest supplies the
// test environment (offscreen, the web engine's flags), so the longer run is
//   ZENTARIL_SESSION_ACTIONS=10000 ctest --test-dir build -R tst_session
// and a replay
//   ZENTARIL_SESSION_SEED=<n> ctest --test-dir build -R tst_session --output-on-failure
#include "ColMemo.h"
#include "DirectoryListBox.h"
#include "ErrorBox.h"
#include "FileListBox.h"
#include "ListBox.h"
#include "Menus.h"
#include "PrivateCups.h"
#include "Printing.h"
#include "ProgramFixture.h"
#include "StdDialogs.h"
#include "Unit1.h"
#include "Unit2.h"
#include "tst_edit_driver.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QPrinterInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <QWebEngineView>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// ---------------------------------------------------------------------------
// What a user types, and what each key puts into the text: the character
// itself in Windows-1252, an HTML entity for the seven German letters while
// AutoUmlaut is on, and for a character the code page lacks a decimal
// character reference while AutoUmlaut is on, else "?".
struct TTypedChar {
    QString Text;          // the key's text
    QByteArray Plain;      // what enters with AutoUmlaut off
    QByteArray WithUmlaut; // what enters with AutoUmlaut on
    bool Entity = false;   // AutoUmlaut's entity: a program insertion
};

const std::vector<TTypedChar>& TypedChars()
{
    static const std::vector<TTypedChar> chars = [] {
        std::vector<TTypedChar> c;
        const QByteArray ascii = "abcdefghijklmnopqrstuvwxyzABCXYZ0123456789 <>/=\"'!-&;.,:?#()";
        for (const char b : ascii)
            c.push_back({QString(QLatin1Char(b)), QByteArray(1, b), QByteArray(1, b)});
        const struct {
            const char16_t* Text;
            const char* Byte;
            const char* Entity;
        } umlauts[] = {
            {u"\u00C4", "\xC4", "&Auml;"}, {u"\u00D6", "\xD6", "&Ouml;"}, {u"\u00DC", "\xDC", "&Uuml;"},
            {u"\u00E4", "\xE4", "&auml;"}, {u"\u00F6", "\xF6", "&ouml;"}, {u"\u00FC", "\xFC", "&uuml;"},
            {u"\u00DF", "\xDF", "&szlig;"},
        };
        for (const auto& u : umlauts)
            c.push_back({QString::fromUtf16(u.Text), u.Byte, u.Entity, true});
        // Letters of the code page beyond Latin-1's first half, its
        // typographic characters, the no-break space and the soft hyphen.
        const struct {
            const char16_t* Text;
            const char* Byte;
        } inside[] = {
            {u"\u00E9", "\xE9"}, {u"\u00F1", "\xF1"}, {u"\u20AC", "\x80"}, {u"\u2026", "\x85"},
            {u"\u201E", "\x84"}, {u"\u201C", "\x93"}, {u"\u2013", "\x96"}, {u"\u0160", "\x8A"},
            {u"\u00A0", "\xA0"}, {u"\u00AD", "\xAD"}, {u"\u00B5", "\xB5"},
        };
        for (const auto& i : inside)
            c.push_back({QString::fromUtf16(i.Text), i.Byte, i.Byte});
        // Outside the code page: Greek, Cyrillic, Hungarian, a character
        // beyond the first plane (a surrogate pair).
        const struct {
            const char16_t* Text;
            const char* Ref;
        } outside[] = {
            {u"\u03C9", "&#969;"}, {u"\u0416", "&#1046;"}, {u"\u0151", "&#337;"}, {u"\U0001F600", "&#128512;"},
        };
        for (const auto& o : outside)
            c.push_back({QString::fromUtf16(o.Text), "?", o.Ref});
        return c;
    }();
    return chars;
}

// Every line break CR LF: a loaded file's text.
QByteArray CrLf(const QByteArray& bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool IsHtml(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.indexOf(QLatin1Char('/'), dot) >= 0)
        return false;
    const QString ext = name.mid(dot);
    return ext == QLatin1String(".htm") || ext == QLatin1String(".html");
}

QString Printable(const QByteArray& bytes, int max = 60)
{
    QString s;
    for (const char b : bytes.left(max)) {
        const auto u = static_cast<unsigned char>(b);
        if (u == '\r')
            s += QStringLiteral("\\r");
        else if (u == '\n')
            s += QStringLiteral("\\n");
        else if (u == '\t')
            s += QStringLiteral("\\t");
        else if (u < 0x20 || u >= 0x7F)
            s += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            s += QLatin1Char(b);
    }
    if (bytes.size() > max)
        s += QStringLiteral("...(%1 bytes)").arg(bytes.size());
    return s;
}

// What the process's open file handles lead to (files, pipes, sockets); the
// listing's own handle is left out.
QStringList OpenFileHandleTargets()
{
    QStringList out;
    DIR* d = ::opendir("/proc/self/fd");
    if (!d)
        return out;
    const int own = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == own)
            continue;
        char target[4096];
        const QByteArray link = QByteArray("/proc/self/fd/") + e->d_name;
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        QString t = QString::fromLocal8Bit(target, n > 0 ? int(n) : 0);
        // Pipes, sockets and the web engine's shared memory by their kind: their
        // numbers and names change with every one the engine makes anew.
        if (t.startsWith(QLatin1String("socket:[")) || t.startsWith(QLatin1String("pipe:[")))
            t.truncate(t.indexOf(QLatin1Char(':')));
        else if (t.startsWith(QLatin1String("/dev/shm/.org.chromium.")))
            t = QStringLiteral("/dev/shm/.org.chromium.*");
        out << t;
    }
    ::closedir(d);
    out.sort();
    return out;
}


// Timers registered for the application object and every widget tree, by
// the class and name of the object that holds them.
QStringList RegisteredTimers()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QSet<QObject*> seen;
    QStringList timers;
    std::function<void(QObject*)> visit = [&](QObject* o) {
        if (seen.contains(o))
            return;
        seen.insert(o);
        for (const QAbstractEventDispatcher::TimerInfo& t : dispatcher->registeredTimers(o))
            timers << QStringLiteral("%1 \"%2\" (%3 ms)").arg(o->metaObject()->className(), o->objectName())
                          .arg(t.interval);
        for (QObject* child : o->children())
            visit(child);
    };
    visit(qApp);
    for (QWidget* w : QApplication::topLevelWidgets())
        visit(w);
    timers.sort();
    return timers;
}

// Session output goes straight to stdout: Qt Test stops passing messages on
// after its limit, which the platform plugin's warnings reach in a long run.
void Say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

struct TSessionFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const QString kQueue = QStringLiteral("Sitzung");

} // namespace

// ---------------------------------------------------------------------------
// The model of one document window.
struct TDocModel {
    QPointer<TForm2> Form;
    int Serial = 0;
    QByteArray Text;
    int Anchor = 0; // whole-text indices, a line break counting two
    int Caret = 0;
    QString Caption = QStringLiteral("Unbenannt");
    bool Modified = false;
    bool AutoUmlaut = false;
    bool Colours = false; // the three colour rules, switched by loading only
    bool Wrap = true;
    bool Preview = false;
    // The single undo step: what "Rückgängig" turns the text into. A second
    // "Rückgängig" turns it back.
    bool CanUndo = false;
    QByteArray UndoText;
    bool LastWasUndo = false;
    // The run of keys that the undo step reverses as a whole: keys of one
    // kind, each where the last one left the caret, with no other change and
    // no caret move between them.
    enum TRun { rnNone, rnTyping, rnBackspace, rnDelete };
    TRun Run = rnNone;
    int RunEnd = -1;
    // The selection a double-click made, while it stands: a Shift+click then
    // grows it by whole words.
    int WordAnchor = -1;
    int WordCaret = -1;
    int WordEdits = -1;
    int Edits = 0; // changes of the text so far

    int SelStart() const { return qMin(Anchor, Caret); }
    int SelEnd() const { return qMax(Anchor, Caret); }
    bool HasSelection() const { return Anchor != Caret; }
};

class TSession {
public:
    TSession(quint64 seed, TProgramFixture& program, TPrivateCups& cups, const QString& dir, bool trace)
        : FRandom(seed), FSeed(seed), P(program), Cups(cups), Dir(dir), FTrace(trace)
    {
    }

    void Prepare();
    void Run(int actions);
    void Finish();

    int PrintJobs() const { return FPrintJobs; }
    int Previews() const { return FPreviews; }
    qint64 PreviewMs() const { return FPreviewMs; }
    qint64 PrintMs() const { return FPrintMs; }
    QMap<QString, int> ActionCounts() const { return FCounts; }

private:
    // --- randomness ---
    int Below(int n) { return n <= 0 ? 0 : int(FRandom.bounded(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T> const T& Pick(const QList<T>& list) { return list.at(Below(int(list.size()))); }

    // --- reporting ---
    void Log(const QString& what);
    [[noreturn]] void Fail(const QString& what) const;
    void Check(bool ok, const QString& what) const
    {
        if (!ok)
            Fail(what);
    }
    template <typename A, typename B> void Same(const A& actual, const B& expected, const QString& what) const;

    // --- the program ---
    TDocModel* Active();
    TDocModel* ModelOf(TForm2* form);
    QWidget* KeyTarget();
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString());
    void Settle();
    void Choose(TMenuItem* item);
    void EnsureTextFocus(TDocModel& d);
    void EnsureSourceTab(TDocModel& d);
    void ShowPanelPage(int index);
    TDocModel& Adopt(TForm2* form);
    QByteArray Load(const QString& path, bool& ok);

    // --- model steps ---
    void Edit(TDocModel& d, int from, int to, const QByteArray& with, TDocModel::TRun kind);
    void ProgramInsert(TDocModel& d, const QByteArray& with);
    void TakeCaretFromMemo(TDocModel& d, const QString& why);
    void Saved(TDocModel& d, const QString& path);
    void ExpectMessage(const QString& text, const QString& caption, int flags);
    void ExpectError(const QString& text);
    void CloseModel(TDocModel* d);
    void Opened(TForm2* form, const QString& path, bool tiles);
    QString SaveTarget(bool allowFailure);

    // --- checks ---
    void CheckAll();
    void CheckDoc(TDocModel& d);
    void CheckTiled();
    int DocPosition(const TDocModel& d, int index) const;
    int TextIndex(const TDocModel& d, int docPosition) const;
    bool OnLineBreak(const TDocModel& d, int index) const
    {
        return index > 0 && index < d.Text.size() && d.Text[index - 1] == '\r' && d.Text[index] == '\n';
    }
    int Step(const TDocModel& d, int index, int direction) const;

    // --- actions ---
    void NewDocument();
    void OpenDocument();
    void TypeCharacters();
    void TypeKey(TDocModel& d, const TTypedChar& c);
    void LineBreak();
    void TypeTab();
    void Backspace();
    void Delete();
    void MoveCaret();
    void MouseSelect();
    void Cut();
    void Copy();
    void Paste();
    void ClearSelection();
    void Undo();
    void SelectAll();
    void DateTime();
    void ToggleAutoUmlaut();
    void ToggleWrap();
    void SwitchWindow();
    void ClickOtherWindow();
    void Arrange();
    void Save();
    void SaveAs();
    void SaveThroughDialog(TDocModel& d, const QString& how, int cancelChance, const std::function<void()>& command);
    void CloseDocument();
    void DropSnippet();
    void OpenFromPanel();
    void PreviewTab();
    void SourceTab();
    void Print();

    QRandomGenerator64 FRandom;
    quint64 FSeed;
    TProgramFixture& P;
    TPrivateCups& Cups;
    QString Dir;
    bool FTrace;

    std::vector<std::unique_ptr<TDocModel>> FDocs; // creation order
    QList<TDocModel*> FStack;                      // back-most first, the active one last
    QMap<QString, QByteArray> FDisk;               // the files of the session's directory
    QByteArray FClipboard;
    bool FClipboardHasText = false;
    int FSerial = 0;
    int FMessagesSeen = 0;
    QList<TFakeUi::TMessage> FExpectedMessages;
    QDateTime FNow;
    std::deque<QString> FLog;
    int FActionNumber = 0;
    QString FAction;
    int FPrintJobs = 0;
    int FPreviews = 0;
    qint64 FPreviewMs = 0;
    qint64 FPrintMs = 0;
    QMap<QString, int> FCounts;
    QStringList FSnippets;
};

// ---------------------------------------------------------------------------
// Reporting

void TSession::Log(const QString& what)
{
    const QString line = QStringLiteral("#%1 %2").arg(FActionNumber).arg(what);
    FLog.push_back(line);
    while (FLog.size() > 20)
        FLog.pop_front();
    if (FTrace)
        Say(line);
}

void TSession::Fail(const QString& what) const
{
    QString text = QStringLiteral("seed %1, action %2 (%3): %4\nlast actions:\n").arg(FSeed).arg(FActionNumber)
                       .arg(FAction, what);
    for (const QString& line : FLog)
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    text += QStringLiteral("replay: ZENTARIL_SESSION_SEED=%1 ZENTARIL_SESSION_ACTIONS=%2").arg(FSeed)
                .arg(FActionNumber + 1);
    throw TSessionFailure(text.toStdString());
}

namespace {
QString Show(const QByteArray& v) { return Printable(v, 200); }
QString Show(const QString& v) { return v; }
QString Show(int v) { return QString::number(v); }
QString Show(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString Show(const QUrl& v) { return v.toString(); }
} // namespace

template <typename A, typename B> void TSession::Same(const A& actual, const B& expected, const QString& what) const
{
    if (!(actual == expected))
        Fail(QStringLiteral("%1:\n   actual: %2\n expected: %3").arg(what, Show(actual), Show(expected)));
}

// ---------------------------------------------------------------------------
// The program

TDocModel* TSession::Active()
{
    return FStack.isEmpty() ? nullptr : FStack.last();
}

TDocModel* TSession::ModelOf(TForm2* form)
{
    for (const auto& d : FDocs)
        if (d->Form == form)
            return d.get();
    return nullptr;
}

// Keys go to the focused widget, as the window system sends them; with
// nothing focused, to the frame.
QWidget* TSession::KeyTarget()
{
    if (QWidget* w = QApplication::focusWidget())
        return w;
    return Form1;
}

void TSession::Key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QTest::sendKeyEvent(QTest::Click, KeyTarget(), key, text, modifiers);
}

void TSession::Settle()
{
    TProgramFixture::ProcessEvents();
}

// A menu item clicked in the menu bar's menu. When the menu closes the
// window system gives the frame its activation back (the offscreen platform
// leaves it with the closed menu).
void TSession::Choose(TMenuItem* item)
{
    EditDriver::Choose(item);
    Settle();
    if (QApplication::activeWindow() != Form1) {
        Form1->activateWindow();
        Check(QTest::qWaitForWindowActive(Form1), QStringLiteral("the frame did not become active after a menu"));
    }
}

// A user who wants to type into the text clicks into it first when the focus
// is elsewhere; the click places the caret.
void TSession::EnsureTextFocus(TDocModel& d)
{
    EnsureSourceTab(d);
    if (QApplication::focusWidget() == d.Form->Quelltext)
        return;
    // Where the caret is, when it is in view.
    QWidget* vp = d.Form->Quelltext->viewport();
    QPoint at = d.Form->Quelltext->PositionRect(d.Form->Quelltext->CaretPosition()).center();
    if (!vp->rect().contains(at))
        at = QPoint(Below(vp->width()), Below(vp->height()));
    QTest::mouseClick(vp, Qt::LeftButton, {}, at);
    Settle();
    Check(QApplication::focusWidget() == d.Form->Quelltext,
          QStringLiteral("a click into the text gave it no focus: %1 has it, active window %2")
              .arg(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing",
                   QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none"));
    Log(QStringLiteral("  (click into the text of #%1 for the focus)").arg(d.Serial));
    TakeCaretFromMemo(d, QStringLiteral("click into the text"));
    d.WordAnchor = -1;
}

void TSession::EnsureSourceTab(TDocModel& d)
{
    if (!d.Preview)
        return;
    SourceTab();
}

void TSession::ShowPanelPage(int index)
{
    QTabBar* bar = Form1->PageControl1->tabBar();
    if (Form1->PageControl1->currentIndex() != index) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        Settle();
    }
    Check(Form1->PageControl1->currentIndex() == index, QStringLiteral("the side panel did not change its page"));
}

TDocModel& TSession::Adopt(TForm2* form)
{
    auto d = std::make_unique<TDocModel>();
    d->Form = form;
    d->Serial = ++FSerial;
    form->Clock = [this] { return FNow; };
    FDocs.push_back(std::move(d));
    FStack.append(FDocs.back().get());
    return *FDocs.back();
}

// ---------------------------------------------------------------------------
// Model steps

// An edit by a key or an edit command: [from, to) becomes `with`, the caret
// ends after it. Typing, Backspace and Delete go on with their run; any other
// kind is a change of its own.
void TSession::Edit(TDocModel& d, int from, int to, const QByteArray& with, TDocModel::TRun kind)
{
    const bool changes = to > from || !with.isEmpty();
    const bool goesOn = kind != TDocModel::rnNone && kind == d.Run && !d.HasSelection() && d.Caret == d.RunEnd
                        && d.CanUndo && !d.LastWasUndo;
    if (changes) {
        ++d.Edits;
        if (!goesOn)
            d.UndoText = d.Text;
        d.Text = d.Text.left(from) + with + d.Text.mid(to);
        d.CanUndo = true;
        d.LastWasUndo = false;
        d.Modified = true;
    }
    d.Anchor = d.Caret = from + int(with.size());
    d.Run = kind;
    d.RunEnd = d.Caret;
}

// Insertions the program makes (AutoUmlaut's entities, the date, a snippet):
// they replace the selection and cannot be undone, so the undo step is gone.
void TSession::ProgramInsert(TDocModel& d, const QByteArray& with)
{
    const int from = d.SelStart();
    if (!with.isEmpty() || d.HasSelection())
        ++d.Edits;
    d.Text = d.Text.left(from) + with + d.Text.mid(d.SelEnd());
    d.Anchor = d.Caret = from + int(with.size());
    d.Modified = true;
    d.CanUndo = false;
    d.LastWasUndo = false;
    d.Run = TDocModel::rnNone;
}

// Where the window system puts the caret (a click, a key that moves by
// lines or words, an undo) is the layout's business: the model takes it from
// the memo and only checks that it lies on a character boundary.
void TSession::TakeCaretFromMemo(TDocModel& d, const QString& why)
{
    const TMemo* memo = d.Form->Quelltext;
    const int caret = TextIndex(d, int(memo->CaretPosition()));
    const int anchor = TextIndex(d, int(memo->AnchorPosition()));
    Check(caret >= 0 && caret <= d.Text.size() && anchor >= 0 && anchor <= d.Text.size(),
          QStringLiteral("%1: the caret lies outside the text").arg(why));
    Check(!OnLineBreak(d, caret) && !OnLineBreak(d, anchor),
          QStringLiteral("%1: the caret lies between CR and LF").arg(why));
    if (caret != d.Caret || anchor != d.Anchor)
        d.Run = TDocModel::rnNone;
    d.Caret = caret;
    d.Anchor = anchor;
}

void TSession::Saved(TDocModel& d, const QString& path)
{
    const QByteArray onDisk = ReadFileBytes(path);
    Same(onDisk, d.Text, QStringLiteral("the bytes saved to %1").arg(path));
    Same(d.Form->Quelltext->Text(), d.Text, QStringLiteral("the text shown after saving"));
    FDisk[path] = d.Text;
    d.Caption = path;
    d.Modified = false;
    d.CanUndo = false;
    d.LastWasUndo = false;
    d.Run = TDocModel::rnNone;
    // A shown preview goes to the saved file again.
    if (d.Preview && IsHtml(path))
        ++FPreviews;
}

void TSession::ExpectMessage(const QString& text, const QString& caption, int flags)
{
    FExpectedMessages.append({text, caption, flags});
}

void TSession::ExpectError(const QString& text)
{
    ExpectMessage(ErrorBoxText(text), Application->Title, MB_OK + MB_ICONSTOP);
}

void TSession::CloseModel(TDocModel* d)
{
    FStack.removeAll(d);
    d->Form = nullptr;
}

// A document window opened with a file: the new window is in front and
// active, its text the file's with every line break CR LF.
void TSession::Opened(TForm2* form, const QString& path, bool tiles)
{
    Check(form != nullptr, QStringLiteral("no new document window for %1").arg(path));
    TDocModel& d = Adopt(form);
    bool ok = true;
    const QByteArray bytes = Load(path, ok);
    if (!ok) {
        // Refused: the new window stays, empty and untitled, untiled.
        ExpectError(QStringLiteral("Datei %1 enthält Nullzeichen und kann nicht geladen werden").arg(path));
        return;
    }
    d.Text = bytes;
    d.Caption = path;
    d.AutoUmlaut = d.Colours = IsHtml(path);
    if (tiles)
        CheckTiled();
}

// The text a loaded file gives; a file with NUL bytes is refused.
QByteArray TSession::Load(const QString& path, bool& ok)
{
    const QByteArray bytes = FDisk.value(path);
    ok = !bytes.contains('\0');
    return ok ? CrLf(bytes) : QByteArray();
}

QString TSession::SaveTarget(bool allowFailure)
{
    static const QStringList names = {
        QStringLiteral("seite.htm"),  QStringLiteral("index.html"),     QStringLiteral("notiz.txt"),
        QStringLiteral("Grüße.htm"),  QStringLiteral("ohne Endung"),    QStringLiteral("Leer zeichen.txt"),
        QStringLiteral("GROSS.HTM"),  QStringLiteral("start.htm"),      QStringLiteral("zeilen.txt"),
    };
    if (allowFailure && Chance(8))
        return Dir + QStringLiteral("/fehlt/nirgends.htm"); // a directory that does not exist
    return Dir + QLatin1Char('/') + Pick(names);
}

// ---------------------------------------------------------------------------
// Checks

// Document positions count a line break as one; the model's indices as two.
int TSession::DocPosition(const TDocModel& d, int index) const
{
    int breaks = 0;
    for (int i = 0; i + 1 < index; ++i)
        if (d.Text[i] == '\r' && d.Text[i + 1] == '\n')
            ++breaks;
    return index - breaks;
}

int TSession::TextIndex(const TDocModel& d, int docPosition) const
{
    int pos = 0;
    int i = 0;
    while (pos < docPosition && i < d.Text.size()) {
        i += (d.Text[i] == '\r' && i + 1 < d.Text.size() && d.Text[i + 1] == '\n') ? 2 : 1;
        ++pos;
    }
    return pos == docPosition ? i : -1;
}

// One character to the left or right, a line break being one.
int TSession::Step(const TDocModel& d, int index, int direction) const
{
    if (direction < 0) {
        if (index == 0)
            return 0;
        return OnLineBreak(d, index - 1) ? index - 2 : index - 1;
    }
    if (index >= d.Text.size())
        return index;
    return OnLineBreak(d, index + 1) ? index + 2 : index + 1;
}

void TSession::CheckDoc(TDocModel& d)
{
    Check(!d.Form.isNull(), QStringLiteral("document #%1 is gone").arg(d.Serial));
    TForm2* f = d.Form;
    const QString who = QStringLiteral("#%1 ").arg(d.Serial);
    Same(f->Quelltext->Text(), d.Text, who + QStringLiteral("text"));
    Same(f->Caption(), d.Caption, who + QStringLiteral("caption"));
    Same(f->Quelltext->Modified(), d.Modified, who + QStringLiteral("modified flag"));
    Same(f->Quelltext->CanUndo(), d.CanUndo, who + QStringLiteral("undo available"));
    Same(f->AutoUmlaut1->Checked(), d.AutoUmlaut, who + QStringLiteral("AutoUmlaut"));
    Same(f->Zeilenumbruch1->Checked(), d.Wrap, who + QStringLiteral("Zeilenumbruch"));
    Same(f->Quelltext->WordWrap(), d.Wrap, who + QStringLiteral("word wrap"));
    Same(f->Quelltext->ScrollBars() == (d.Wrap ? ssVertical : ssBoth), true, who + QStringLiteral("scroll bars"));
    Same(f->PageControl1->currentWidget() == f->TabSheet2, d.Preview, who + QStringLiteral("preview in front"));
    for (int i = 0; i <= 2; ++i)
        Same(f->Quelltext->ColorRules()->Items(i)->Enabled, d.Colours, who + QStringLiteral("colour rule %1").arg(i));
    Same(int(f->Quelltext->CaretPosition()), DocPosition(d, d.Caret), who + QStringLiteral("caret"));
    Same(int(f->Quelltext->AnchorPosition()), DocPosition(d, d.Anchor), who + QStringLiteral("selection anchor"));
}

// One above the other, each as wide as the client area, together filling it.
void TSession::CheckTiled()
{
    const QRect area = Form1->ClientArea->viewport()->rect();
    int top = 0;
    for (QMdiSubWindow* sw : Form1->ClientArea->subWindowList(QMdiArea::CreationOrder)) {
        if (sw->isHidden() || sw->isMinimized())
            continue;
        const QRect g = sw->geometry();
        Check(g.left() == 0 && g.width() == area.width() && g.top() == top,
              QStringLiteral("not tiled: window at %1,%2 %3x%4 in %5x%6")
                  .arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()).arg(area.width()).arg(area.height()));
        top = g.bottom() + 1;
    }
    if (top > 0)
        Same(top, area.height(), QStringLiteral("the tiled windows' bottom"));
}

void TSession::CheckAll()
{
    // Message boxes: exactly those the model expected, in order.
    const QList<TFakeUi::TMessage>& got = P.Ui.Messages;
    QList<TFakeUi::TMessage> fresh = got.mid(FMessagesSeen);
    FMessagesSeen = int(got.size());
    Same(int(fresh.size()), int(FExpectedMessages.size()),
         QStringLiteral("message boxes (%1)")
             .arg(fresh.isEmpty() ? QStringLiteral("none") : fresh.first().Text + QStringLiteral(" | ") + fresh.first().Caption));
    for (int i = 0; i < fresh.size(); ++i) {
        Same(fresh[i].Text, FExpectedMessages[i].Text, QStringLiteral("message text"));
        Same(fresh[i].Caption, FExpectedMessages[i].Caption, QStringLiteral("message caption"));
        Same(fresh[i].Flags, FExpectedMessages[i].Flags, QStringLiteral("message flags"));
    }
    FExpectedMessages.clear();
    Check(P.Ui.Answers.isEmpty(), QStringLiteral("an answer was prepared for a question that did not come"));

    // The windows: the model's documents, in front the model's active one.
    const QList<TForm2*> children = Form1->MDIChildren();
    Same(int(children.size()), int(FStack.size()), QStringLiteral("document windows"));
    QList<TForm2*> stacked;
    for (QMdiSubWindow* sw : Form1->ClientArea->subWindowList(QMdiArea::StackingOrder))
        if (!sw->isHidden())
            stacked.append(qobject_cast<TForm2*>(sw->widget()));
    QList<TForm2*> expected;
    for (TDocModel* d : FStack)
        expected.append(d->Form);
    if (stacked != expected) {
        QStringList a, e;
        for (TForm2* f : stacked)
            a << (ModelOf(f) ? QString::number(ModelOf(f)->Serial) : QStringLiteral("?"));
        for (TDocModel* d : FStack)
            e << QString::number(d->Serial);
        Fail(QStringLiteral("stacking order (back to front): %1, expected %2").arg(a.join(','), e.join(',')));
    }
    Same(Form1->ActiveMDIChild() == (Active() ? Active()->Form.data() : nullptr), true,
         QStringLiteral("the active document window"));
    for (TDocModel* d : FStack)
        CheckDoc(*d);
    // The clipboard.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    Same(data && data->hasText(), FClipboardHasText, QStringLiteral("clipboard holds text"));
}

// ---------------------------------------------------------------------------
// Actions

void TSession::NewDocument()
{

    Log(QStringLiteral("Strg+N"));
    Key(Qt::Key_N, Qt::ControlModifier);
    Settle();
    TDocModel& d = Adopt(Form1->ActiveMDIChild());
    Log(QStringLiteral("  -> #%1").arg(d.Serial));
    CheckTiled();
}

// Whether the program reads a file as Unicode: a byte-order mark, or valid
// UTF-8 holding a character outside ASCII. The session's model knows
// Windows-1252 documents only, and a text typed in Windows-1252 may happen to
// form UTF-8 ("\xC4\x84"); such files are left unopened here (the reading of
// Unicode files has tests of its own).
static bool ReadsAsUnicode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    if (std::none_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) != 0; }))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return !utf8.hasError() && !decoded.isEmpty();
}

void TSession::OpenDocument()
{
    QStringList openable;
    for (auto it = FDisk.cbegin(); it != FDisk.cend(); ++it) {
        if (!ReadsAsUnicode(it.value()))
            openable << it.key();
    }
    const bool cancel = openable.isEmpty() || Chance(15);
    const QString path = cancel ? QString() : Pick(openable);
    P.Ui.OnOpenDialog = [cancel, path](TOpenDialog& dialog) {
        if (cancel)
            return false;
        dialog.FileName = path;
        return true;
    };
    Log(cancel ? QStringLiteral("Strg+O, cancelled") : QStringLiteral("Strg+O %1").arg(path));
    const int before = P.Ui.OpenDialogCount;
    Key(Qt::Key_O, Qt::ControlModifier);
    Settle();
    Same(P.Ui.OpenDialogCount, before + 1, QStringLiteral("open dialogs shown"));
    if (!cancel)
        Opened(Form1->ActiveMDIChild(), path, true);
}

void TSession::TypeKey(TDocModel& d, const TTypedChar& c)
{
    const Qt::Key key = c.Text.size() == 1 ? Qt::Key(c.Text.at(0).toUpper().unicode()) : Qt::Key_unknown;
    Key(key, Qt::NoModifier, c.Text);
    if (d.AutoUmlaut && c.Entity) {
        ProgramInsert(d, c.WithUmlaut);
        return;
    }
    Edit(d, d.SelStart(), d.SelEnd(), d.AutoUmlaut ? c.WithUmlaut : c.Plain, TDocModel::rnTyping);
}

void TSession::TypeCharacters()
{
    TDocModel* d = Active();
    if (!d)
        return;
    EnsureTextFocus(*d);
    const int count = 1 + Below(Chance(30) ? 12 : 3);
    QString typed;
    for (int i = 0; i < count; ++i) {
        const TTypedChar& c = TypedChars()[std::size_t(Below(int(TypedChars().size())))];
        typed += c.Text;
        TypeKey(*d, c);
    }
    Log(QStringLiteral("type \"%1\" in #%2").arg(typed).arg(d->Serial));
}

void TSession::LineBreak()
{
    TDocModel* d = Active();
    if (!d)
        return;
    EnsureTextFocus(*d);
    const bool shift = Chance(40);
    Log(QStringLiteral("%1 in #%2").arg(shift ? QStringLiteral("Shift+Enter") : QStringLiteral("Enter")).arg(d->Serial));
    Key(Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::NoModifier, QStringLiteral("\r"));
    Edit(*d, d->SelStart(), d->SelEnd(), "\r\n", TDocModel::rnTyping);
}

void TSession::TypeTab()
{
    TDocModel* d = Active();
    if (!d)
        return;
    EnsureTextFocus(*d);
    Log(QStringLiteral("Tab in #%1").arg(d->Serial));
    Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    Edit(*d, d->SelStart(), d->SelEnd(), "\t", TDocModel::rnTyping);
}

void TSession::Backspace()
{
    TDocModel* d = Active();
    if (!d)
        return;
    EnsureTextFocus(*d);
    const int count = 1 + Below(4);
    Log(QStringLiteral("Backspace x%1 in #%2").arg(count).arg(d->Serial));
    for (int i = 0; i < count; ++i) {
        Key(Qt::Key_Backspace);
        if (d->HasSelection())
            Edit(*d, d->SelStart(), d->SelEnd(), QByteArray(), TDocModel::rnNone);
        else
            Edit(*d, Step(*d, d->Caret, -1), d->Caret, QByteArray(), TDocModel::rnBackspace);
    }
}

void TSession::Delete()
{
    TDocModel* d = Active();
    if (!d)
        return;
    EnsureTextFocus(*d);
    const int count = 1 + Below(4);
    Log(QStringLiteral("Delete x%1 in #%2").arg(count).arg(d->Serial));
    for (int i = 0; i < count; ++i) {
        Key(Qt::Key_Delete);
        if (d->HasSelection()) {
            Edit(*d, d->SelStart(), d->SelEnd(), QByteArray(), TDocModel::rnNone);
        } else {
            const int at = d->Caret;
            Edit(*d, at, Step(*d, at, +1), QByteArray(), TDocModel::rnDelete);
            d->Anchor = d->Caret = d->RunEnd = at;
        }
    }
}

// Caret keys, with Shift to select. Left, Right and the document's ends are
// the model's; lines, words and pages are the layout's.
void TSession::MoveCaret()
{
    TDocModel* d = Active();
    if (!d)
        return;
    EnsureTextFocus(*d);
    const bool shift = Chance(50);
    const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    struct TMove {
        Qt::Key Key;
        bool Ctrl;
        const char* Name;
    };
    static const TMove moves[] = {
        {Qt::Key_Left, false, "Left"},   {Qt::Key_Right, false, "Right"},    {Qt::Key_Home, true, "Ctrl+Home"},
        {Qt::Key_End, true, "Ctrl+End"}, {Qt::Key_Up, false, "Up"},          {Qt::Key_Down, false, "Down"},
        {Qt::Key_Home, false, "Home"},   {Qt::Key_End, false, "End"},        {Qt::Key_Left, true, "Ctrl+Left"},
        {Qt::Key_Right, true, "Ctrl+Right"}, {Qt::Key_PageUp, false, "PageUp"}, {Qt::Key_PageDown, false, "PageDown"},
    };
    const TMove& m = moves[Below(int(std::size(moves)))];
    const int repeat = 1 + Below(m.Key == Qt::Key_Left || m.Key == Qt::Key_Right ? 6 : 2);
    Log(QStringLiteral("%1%2 x%3 in #%4").arg(shift ? "Shift+" : "", m.Name).arg(repeat).arg(d->Serial));
    for (int i = 0; i < repeat; ++i) {
        Key(m.Key, mods | (m.Ctrl ? Qt::ControlModifier : Qt::NoModifier));
        const int anchor = d->Anchor;
        int caret = -1;
        // Left or Right with a selection and without Shift drops it; where the
        // caret goes then is the control's choice.
        if (!m.Ctrl && (m.Key == Qt::Key_Left || m.Key == Qt::Key_Right) && (shift || !d->HasSelection())) {
            caret = Step(*d, d->Caret, m.Key == Qt::Key_Left ? -1 : 1);
        } else if (m.Ctrl && m.Key == Qt::Key_Home) {
            caret = 0;
        } else if (m.Ctrl && m.Key == Qt::Key_End) {
            caret = int(d->Text.size());
        }
        if (caret >= 0) {
            if (caret != d->Caret || (!shift && anchor != caret))
                d->Run = TDocModel::rnNone;
            d->Caret = caret;
            d->Anchor = shift ? anchor : caret;
        } else {
            TakeCaretFromMemo(*d, QString::fromLatin1(m.Name));
            if (shift)
                Same(d->Anchor, anchor, QStringLiteral("the anchor after a Shift move"));
            else
                Same(d->Anchor, d->Caret, QStringLiteral("a selection left after a move without Shift"));
        }
    }
}

// Clicks, Shift+clicks, double-clicks and drags in the text.
void TSession::MouseSelect()
{
    TDocModel* d = Active();
    if (!d)
        return;
    EnsureSourceTab(*d);
    QWidget* vp = d->Form->Quelltext->viewport();
    const QPoint from(Below(vp->width()), Below(vp->height()));
    const QPoint to(Below(vp->width()), Below(vp->height()));
    const int kind = Below(4);
    const int anchorBefore = d->Anchor;
    const bool byWords = d->Anchor == d->WordAnchor && d->Caret == d->WordCaret && d->Edits == d->WordEdits;
    const int wordStart = d->SelStart();
    const int wordEnd = d->SelEnd();
    switch (kind) {
    case 0:
        Log(QStringLiteral("click at %1,%2 in #%3").arg(from.x()).arg(from.y()).arg(d->Serial));
        QTest::mouseClick(vp, Qt::LeftButton, {}, from);
        break;
    case 1:
        Log(QStringLiteral("Shift+click at %1,%2 in #%3").arg(from.x()).arg(from.y()).arg(d->Serial));
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, from);
        break;
    case 2:
        Log(QStringLiteral("double-click at %1,%2 in #%3").arg(from.x()).arg(from.y()).arg(d->Serial));
        QTest::mouseDClick(vp, Qt::LeftButton, {}, from);
        break;
    default:
        Log(QStringLiteral("drag %1,%2 -> %3,%4 in #%5").arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()).arg(d->Serial));
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QTest::mouseMove(vp, (from + to) / 2);
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
        break;
    }
    Settle();
    TakeCaretFromMemo(*d, QStringLiteral("mouse"));
    // A double-click selects a word, which ends the run of keys even where
    // the caret ends up where it was.
    if (kind == 2)
        d->Run = TDocModel::rnNone;
    // Shift+click extends the selection from its anchor; right after a
    // double-click it grows the word by whole words, from either end of it.
    if (kind == 1 && byWords)
        Check(d->Anchor == wordStart || d->Anchor == wordEnd,
              QStringLiteral("the anchor after Shift+click next to a double-click: %1, not %2 or %3")
                  .arg(d->Anchor).arg(wordStart).arg(wordEnd));
    else if (kind == 1)
        Same(d->Anchor, anchorBefore, QStringLiteral("the anchor after Shift+click"));
    d->WordAnchor = kind == 2 || (kind == 1 && byWords) ? d->Anchor : -1;
    d->WordCaret = kind == 2 || (kind == 1 && byWords) ? d->Caret : -1;
    d->WordEdits = d->Edits;
    Check(QApplication::focusWidget() == d->Form->Quelltext, QStringLiteral("a click into the text gave it no focus"));
}

void TSession::Cut()
{
    TDocModel* d = Active();
    if (!d)
        return;
    const bool menu = Chance(20) && d->HasSelection();
    Log(QStringLiteral("%1 in #%2, selection %3").arg(menu ? "menu Ausschneiden" : "Strg+X").arg(d->Serial)
            .arg(d->SelEnd() - d->SelStart()));
    if (menu)
        Choose(d->Form->Ausschneiden1);
    else
        Key(Qt::Key_X, Qt::ControlModifier);
    Settle();
    if (!d->HasSelection())
        return; // disabled: nothing happens
    FClipboard = d->Text.mid(d->SelStart(), d->SelEnd() - d->SelStart());
    FClipboardHasText = true;
    Edit(*d, d->SelStart(), d->SelEnd(), QByteArray(), TDocModel::rnNone);
}

void TSession::Copy()
{
    TDocModel* d = Active();
    if (!d)
        return;
    const bool menu = Chance(20) && d->HasSelection();
    Log(QStringLiteral("%1 in #%2, selection %3").arg(menu ? "menu Kopieren" : "Strg+C").arg(d->Serial)
            .arg(d->SelEnd() - d->SelStart()));
    if (menu)
        Choose(d->Form->Kopieren1);
    else
        Key(Qt::Key_C, Qt::ControlModifier);
    Settle();
    if (!d->HasSelection())
        return;
    FClipboard = d->Text.mid(d->SelStart(), d->SelEnd() - d->SelStart());
    FClipboardHasText = true;
}

void TSession::Paste()
{
    TDocModel* d = Active();
    if (!d)
        return;
    // Keep the documents small enough to check after every action.
    if (d->Text.size() + FClipboard.size() > 40000)
        return;
    const bool menu = Chance(20) && FClipboardHasText;
    Log(QStringLiteral("%1 in #%2: \"%3\"").arg(menu ? "menu Einfügen" : "Strg+V").arg(d->Serial)
            .arg(Printable(FClipboard, 30)));
    if (menu)
        Choose(d->Form->Einfgen1);
    else
        Key(Qt::Key_V, Qt::ControlModifier);
    Settle();
    if (!FClipboardHasText)
        return;
    Edit(*d, d->SelStart(), d->SelEnd(), FClipboard, TDocModel::rnNone);
}

// "Löschen" has no shortcut: from the menu.
void TSession::ClearSelection()
{
    TDocModel* d = Active();
    if (!d || !d->HasSelection())
        return;
    Log(QStringLiteral("menu Löschen in #%1, selection %2").arg(d->Serial).arg(d->SelEnd() - d->SelStart()));
    Choose(d->Form->Lschen1);
    Settle();
    Edit(*d, d->SelStart(), d->SelEnd(), QByteArray(), TDocModel::rnNone);
}

void TSession::Undo()
{
    TDocModel* d = Active();
    if (!d)
        return;
    const bool menu = Chance(15) && d->CanUndo;
    Log(QStringLiteral("%1 in #%2 (%3)").arg(menu ? "menu Rückgängig" : "Strg+Z").arg(d->Serial)
            .arg(d->CanUndo ? "can undo" : "nothing to undo"));
    if (menu)
        Choose(d->Form->Rckgngig1);
    else
        Key(Qt::Key_Z, Qt::ControlModifier);
    Settle();
    if (!d->CanUndo)
        return;
    std::swap(d->Text, d->UndoText);
    ++d->Edits;
    d->LastWasUndo = !d->LastWasUndo;
    d->Modified = true;
    d->Run = TDocModel::rnNone;
    Same(d->Form->Quelltext->Text(), d->Text, QStringLiteral("#%1 text after undo").arg(d->Serial));
    // Where the caret lands is the control's choice.
    const TMemo* memo = d->Form->Quelltext;
    d->Caret = d->Anchor = 0;
    const int caret = TextIndex(*d, int(memo->CaretPosition()));
    const int anchor = TextIndex(*d, int(memo->AnchorPosition()));
    Check(caret >= 0 && anchor >= 0 && !OnLineBreak(*d, caret) && !OnLineBreak(*d, anchor),
          QStringLiteral("the caret after undo lies outside the text or inside a line break"));
    d->Caret = caret;
    d->Anchor = anchor;
}

void TSession::SelectAll()
{
    TDocModel* d = Active();
    if (!d)
        return;
    const bool menu = Chance(20);
    Log(QStringLiteral("%1 in #%2").arg(menu ? "menu Alles markieren" : "Strg+A").arg(d->Serial));
    if (menu)
        Choose(d->Form->Allesmarkieren1);
    else
        Key(Qt::Key_A, Qt::ControlModifier);
    Settle();
    if (d->Anchor != 0 || d->Caret != d->Text.size())
        d->Run = TDocModel::rnNone;
    d->Anchor = 0;
    d->Caret = int(d->Text.size());
}

// The user's short date, a blank and the time to the second; at midnight
// the date alone.
void TSession::DateTime()
{
    TDocModel* d = Active();
    if (!d)
        return;
    static const QList<QDateTime> moments = {
        QDateTime(QDate(2026, 12, 16), QTime(13, 5, 9)),  QDateTime(QDate(2027, 1, 1), QTime(0, 0)),
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QDateTime(QDate(2025, 7, 4), QTime(0, 0, 1)),
    };
    FNow = Pick(moments);
    const QLocale german(QLocale::German, QLocale::Germany);
    QString text = german.toString(FNow.date(), QLocale::ShortFormat);
    if (FNow.time() != QTime(0, 0))
        text += QLatin1Char(' ') + FNow.time().toString(QStringLiteral("HH:mm:ss"));
    const bool menu = Chance(20);
    Log(QStringLiteral("%1 in #%2 at %3").arg(menu ? "menu Uhrzeit/Datum" : "F5").arg(d->Serial)
            .arg(FNow.toString(Qt::ISODate)));
    if (menu)
        Choose(d->Form->UhrzeitDatum1);
    else
        Key(Qt::Key_F5);
    Settle();
    ProgramInsert(*d, text.toLatin1());
}

void TSession::ToggleAutoUmlaut()
{
    TDocModel* d = Active();
    if (!d)
        return;
    Log(QStringLiteral("menu AutoUmlaut in #%1 (%2)").arg(d->Serial).arg(d->AutoUmlaut ? "on -> off" : "off -> on"));
    Choose(d->Form->AutoUmlaut1);
    Settle();
    d->AutoUmlaut = !d->AutoUmlaut;
}

void TSession::ToggleWrap()
{
    TDocModel* d = Active();
    if (!d)
        return;
    Log(QStringLiteral("menu Zeilenumbruch in #%1 (%2)").arg(d->Serial).arg(d->Wrap ? "on -> off" : "off -> on"));
    Choose(d->Form->Zeilenumbruch1);
    Settle();
    d->Wrap = !d->Wrap;
}

// "Nächstes" brings the window right behind the active one to the front and
// sends the active one to the back; "Vorheriges" brings the back-most one to
// the front.
void TSession::SwitchWindow()
{
    TDocModel* d = Active();
    if (!d)
        return;
    const bool next = Chance(50);
    Log(QStringLiteral("menu %1 from #%2").arg(next ? "Nächstes" : "Vorheriges").arg(d->Serial));
    Choose(next ? d->Form->Nchstes1 : d->Form->Vorheriges1);
    Settle();
    if (FStack.size() < 2)
        return;
    if (next) {
        TDocModel* front = FStack.takeLast();
        FStack.append(FStack.takeLast());
        FStack.prepend(front);
    } else {
        FStack.append(FStack.takeFirst());
    }
}

// A click into another window's text, where it is not covered, activates it
// and places its caret.
void TSession::ClickOtherWindow()
{
    if (FStack.size() < 2)
        return;
    TDocModel* d = FStack.at(Below(int(FStack.size()) - 1));
    EnsureSourceTab(*d); // a click on its tab would do the same
    if (d->Preview)
        return;
    QWidget* vp = d->Form->Quelltext->viewport();
    QWidget* area = Form1->ClientArea->viewport();
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QPoint at(Below(vp->width()), Below(vp->height()));
        const QPoint inArea = vp->mapTo(area, at);
        QWidget* hit = area->childAt(inArea);
        if (!area->rect().contains(inArea) || hit != vp)
            continue;
        Log(QStringLiteral("click at %1,%2 into #%3").arg(at.x()).arg(at.y()).arg(d->Serial));
        QTest::mouseClick(vp, Qt::LeftButton, {}, at);
        Settle();
        FStack.removeAll(d);
        FStack.append(d);
        TakeCaretFromMemo(*d, QStringLiteral("click into another window"));
        d->WordAnchor = -1;
        return;
    }
}

void TSession::Arrange()
{
    TDocModel* d = Active();
    if (!d)
        return;
    const bool tile = Chance(50);
    Log(QStringLiteral("menu %1").arg(tile ? "Gekachelt" : "Überlappend"));
    Choose(tile ? d->Form->Gekachelt1 : d->Form->berlappend1);
    Settle();
    if (tile)
        CheckTiled();
}

void TSession::Save()
{
    TDocModel* d = Active();
    if (!d)
        return;
    const bool menu = Chance(20);
    const QString how = menu ? QStringLiteral("menu Speichern") : QStringLiteral("Strg+S");
    const auto command = [this, d, menu] {
        if (menu)
            Choose(d->Form->Speichern1);
        else
            Key(Qt::Key_S, Qt::ControlModifier);
    };
    if (d->Caption != QLatin1String("Unbenannt")) {
        Log(QStringLiteral("%1 #%2 to %3").arg(how).arg(d->Serial).arg(d->Caption));
        command();
        Settle();
        Saved(*d, d->Caption);
        return;
    }
    // Untitled: the save dialog.
    SaveThroughDialog(*d, how + QStringLiteral(" untitled"), 20, command);
}

void TSession::SaveAs()
{
    TDocModel* d = Active();
    if (!d)
        return;
    // The new name switches neither AutoUmlaut nor the colours.
    SaveThroughDialog(*d, QStringLiteral("menu Speichern unter"), 15, [this, d] { Choose(d->Form->Speichernunter1); });
}

// The save dialog, cancelled or answered with a new target: a target in a
// folder that does not exist is not written (modified flag, caption and
// undo stay), any other is.
void TSession::SaveThroughDialog(TDocModel& d, const QString& how, int cancelChance,
                                 const std::function<void()>& command)
{
    const bool cancel = Chance(cancelChance);
    const QString target = SaveTarget(true);
    P.Ui.OnSaveDialog = [cancel, target](TSaveDialog& dialog) {
        if (cancel)
            return false;
        dialog.FileName = target;
        return true;
    };
    Log(QStringLiteral("%1 #%2: %3").arg(how).arg(d.Serial).arg(cancel ? QStringLiteral("dialog cancelled") : target));
    const int before = P.Ui.SaveDialogCount;
    command();
    Settle();
    Same(P.Ui.SaveDialogCount, before + 1, QStringLiteral("save dialogs shown"));
    if (cancel)
        return;
    if (!QFileInfo(target).absoluteDir().exists()) {
        ExpectError(QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target));
        return;
    }
    Saved(d, target);
}

// "Schließen" (Strg+Q): a modified document asks; Ja saves (an untitled one
// through the save dialog, which may be cancelled), Nein does not. The window
// closes either way, unless saving failed.
void TSession::CloseDocument()
{
    TDocModel* d = Active();
    if (!d)
        return;
    const bool menu = Chance(20);
    QString how = menu ? QStringLiteral("menu Schließen") : QStringLiteral("Strg+Q");
    bool closes = true;
    bool saves = false;
    QString target;
    if (d->Modified) {
        const bool yes = Chance(50);
        P.Ui.Answers.append(yes ? IDYES : IDNO);
        ExpectMessage(d->Caption + QStringLiteral(" speichern?"), QStringLiteral("Zentaril"), MB_YESNO + MB_ICONWARNING);
        how += yes ? QStringLiteral(", Ja") : QStringLiteral(", Nein");
        if (yes && d->Caption == QLatin1String("Unbenannt")) {
            const bool cancel = Chance(30);
            target = SaveTarget(true);
            P.Ui.OnSaveDialog = [cancel, target](TSaveDialog& dialog) {
                if (cancel)
                    return false;
                dialog.FileName = target;
                return true;
            };
            how += cancel ? QStringLiteral(", save dialog cancelled") : QStringLiteral(", saved as ") + target;
            if (cancel)
                target.clear();
        } else if (yes) {
            target = d->Caption;
        }
        if (!target.isEmpty()) {
            if (QFileInfo(target).absoluteDir().exists()) {
                saves = true;
            } else {
                ExpectError(QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target));
                closes = false;
            }
        }
    }
    Log(QStringLiteral("%1 #%2").arg(how).arg(d->Serial));
    QPointer<TForm2> form = d->Form;
    if (menu)
        Choose(d->Form->Schlieen1);
    else
        Key(Qt::Key_Q, Qt::ControlModifier);
    Settle();
    if (saves) {
        const QByteArray onDisk = ReadFileBytes(target);
        Same(onDisk, d->Text, QStringLiteral("the bytes saved on closing to %1").arg(target));
        FDisk[target] = d->Text;
    }
    if (!closes) {
        Check(!form.isNull(), QStringLiteral("the window closed although saving failed"));
        return;
    }
    Check(form.isNull(), QStringLiteral("the window is still there after closing"));
    CloseModel(d);
}

// A snippet from the clipbook, chosen with a click in the list and dropped
// on a document window's text (active or not): it goes in at that window's
// caret, or replaces its selection, and cannot be undone.
void TSession::DropSnippet()
{
    if (FStack.isEmpty())
        return;
    TDocModel* d = FStack.at(Below(int(FStack.size())));
    ShowPanelPage(1);
    TListBox* list = Form1->Syntaxliste;
    const int row = Below(list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    Settle();
    Same(list->ItemIndex(), row, QStringLiteral("the snippet list's selection after a click"));
    Check(!list->DragPending(), QStringLiteral("a click without moving left a pending drag"));
    Log(QStringLiteral("drop snippet %1 \"%2\" on #%3%4").arg(row).arg(FSnippets.at(row)).arg(d->Serial)
            .arg(d == Active() ? QString() : QStringLiteral(" (inactive)")));
    bool accept = false;
    d->Form->Quelltext->OnDragOver(d->Form->Quelltext, list, 10, 10, dsDragEnter, accept);
    Check(accept, QStringLiteral("the text refused a snippet"));
    d->Form->Quelltext->OnDragDrop(d->Form->Quelltext, list, 10, 10);
    Settle();
    ProgramInsert(*d, FSnippets.at(row).toLatin1());
}

// A file of the panel's list, opened with a double-click or with Enter.
void TSession::OpenFromPanel()
{
    ShowPanelPage(0);
    TFileListBox* list = Form1->FileListBox1;
    // The list follows the directory on its own, a little later: wait until
    // it shows the session's files (the mask takes ".htm", ".html" and
    // ".txt" in any case), so that a replay picks the same entry.
    QStringList expected;
    for (auto it = FDisk.cbegin(); it != FDisk.cend(); ++it) {
        const QString name = QFileInfo(it.key()).fileName();
        const QString lower = name.toLower();
        if (lower.endsWith(QLatin1String(".htm")) || lower.endsWith(QLatin1String(".html"))
            || lower.endsWith(QLatin1String(".txt")))
            expected << name;
    }
    expected.sort();
    const bool followed = QTest::qWaitFor([&] {
        QStringList names = list->Names();
        names.sort();
        return names == expected;
    }, 5000);
    Check(followed, QStringLiteral("the file list shows %1, the directory holds %2")
                        .arg(list->Names().join(", "), expected.join(", ")));
    if (list->count() == 0)
        return;
    const int row = Below(list->count());
    const QString path = Dir + QLatin1Char('/') + list->Names().at(row);
    Check(FDisk.contains(path), QStringLiteral("the file list shows %1, which the session did not make").arg(path));
    if (ReadsAsUnicode(FDisk.value(path))) {
        Log(QStringLiteral("file panel: %1 left unopened, it reads as Unicode").arg(path));
        return;
    }
    const QPoint at = list->visualItemRect(list->item(row)).center();
    const bool enter = Chance(40);
    Log(QStringLiteral("file panel: %1 %2").arg(enter ? "Enter on" : "double-click").arg(path));
    if (enter) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        Settle();
        Check(QApplication::focusWidget() == list, QStringLiteral("a click into the file list gave it no focus"));
        Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    Settle();
    bool ok = true;
    Load(path, ok);
    Opened(Form1->ActiveMDIChild(), path, ok);
}

// "Browservorschau": the file as last saved for ".htm" and ".html", a
// message for an untitled document, nothing for other files.
void TSession::PreviewTab()
{
    TDocModel* d = Active();
    if (!d || d->Preview)
        return;
    QTabBar* bar = d->Form->PageControl1->tabBar();
    Log(QStringLiteral("tab Browservorschau of #%1 (%2)").arg(d->Serial).arg(d->Caption));
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    Settle();
    d->Preview = true;
    if (d->Caption == QLatin1String("Unbenannt")) {
        ExpectMessage(QStringLiteral("Um die Datei anzuzeigen, muß sie erst gespeichert werden!"), QStringLiteral("Info"),
                      MB_OK + MB_ICONINFORMATION);
    } else if (IsHtml(d->Caption)) {
        ++FPreviews;
        QWebEngineView* browser = d->Form->Browser();
        Same(browser->url(), QUrl::fromLocalFile(d->Caption), QStringLiteral("the preview's address"));
        Check(QTest::qWaitFor([browser] { return !browser->page()->isLoading(); }, 20000),
              QStringLiteral("the preview did not finish loading"));
    }
    FPreviewMs += timer.elapsed();
}

void TSession::SourceTab()
{
    TDocModel* d = Active();
    if (!d || !d->Preview)
        return;
    QTabBar* bar = d->Form->PageControl1->tabBar();
    Log(QStringLiteral("tab Quelltext of #%1").arg(d->Serial));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    Settle();
    d->Preview = false;
}

// Strg+P: the spooler gets the header, an empty line and the text.
void TSession::Print()
{
    TDocModel* d = Active();
    if (!d || d->Text.size() > 20000)
        return;
    Log(QStringLiteral("Strg+P #%1").arg(d->Serial));
    QElapsedTimer timer;
    timer.start();
    const int before = int(Cups.Jobs().size());
    Key(Qt::Key_P, Qt::ControlModifier);
    Settle();
    Check(QTest::qWaitFor([] { return !Printer()->Printing(); }, 60000), QStringLiteral("the print job did not end"));
    Check(QTest::qWaitFor([&] { return Cups.Jobs().size() == before + 1; }, 60000),
          QStringLiteral("the spooler got no job:\n%1").arg(Cups.Log()));
    ++FPrintJobs;
    // The printout's characters, in order; line ends, blanks and the breaks
    // of lines wider than the page are the layout's.
    auto letters = [](const QString& s) {
        QString out;
        for (const QChar c : s)
            if (!c.isSpace() && c != QChar(0xAD) && c.isPrint())
                out += c;
        return out;
    };
    // Windows-1252's own characters in 0x80-0x9F.
    static const char16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    QString decoded = QStringLiteral("Ausdruck von: ") + d->Caption;
    for (const char b : d->Text) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u < 0xA0) {
            if (high[u - 0x80])
                decoded += QChar(high[u - 0x80]);
        } else {
            decoded += QChar(u);
        }
    }
    const QString printed = PdfText(Cups.Jobs().last().DataFile);
    Same(letters(printed), letters(decoded), QStringLiteral("the printout's characters"));
    FPrintMs += timer.elapsed();
}

// ---------------------------------------------------------------------------
// The session

void TSession::Prepare()
{
    // The session's directory: a few files to open, among them one with every
    // kind of line break, one with the code page's upper half (the bytes it
    // leaves undefined too) and one with NUL bytes, which is refused.
    FDisk[Dir + QStringLiteral("/start.htm")] =
        "<html>\r\n<head><title>Start</title></head>\r\n<body>\r\n<!-- Kommentar -->\r\n<p class=\"a\">Gr&uuml;&szlig;e</p>\r\n</body>\r\n</html>";
    FDisk[Dir + QStringLiteral("/zeilen.txt")] = "eins\ntwo\rdrei\r\n\r\nvier\n\n\rf\xFCnf\t\tsechs\r";
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high += char(b);
    FDisk[Dir + QStringLiteral("/hoch.txt")] = "Obere H\xE4lfte: " + high + "\r\nEnde";
    FDisk[Dir + QStringLiteral("/null.txt")] = QByteArray("vor\0nach", 8);
    for (auto it = FDisk.cbegin(); it != FDisk.cend(); ++it)
        WriteFileBytes(it.key(), it.value());

    Form1->DirectoryListBox1->SetDirectory(Dir);
    Check(QTest::qWaitFor([] { return Form1->FileListBox1->count() == 4; }, 5000),
          QStringLiteral("the file list does not show the session's directory"));

    FSnippets = {QStringLiteral("<b></b>"),
                 QStringLiteral("&nbsp;"),
                 QStringLiteral("   <p>eingerückt</p>"),
                 QStringLiteral("Grüße"),
                 QStringLiteral("<!-- Kommentar -->"),
                 QStringLiteral("<a href=\"seite.htm\">Link</a>"),
                 QString(),
                 QStringLiteral("\t<td>Zelle</td>")};
    Form1->Syntaxliste->clear();
    Form1->Syntaxliste->addItems(FSnippets);

    // The web engine and the spooler's connection stay once started: they
    // are started before the session counts what is open at rest.
    {
        QPointer<TForm2> doc = Form1->OpenDocument(Dir + QStringLiteral("/start.htm"));
        doc->PageControl1->setCurrentIndex(1);
        QWebEngineView* browser = doc->Browser();
        Check(QTest::qWaitFor([browser] { return !browser->url().isEmpty() && !browser->page()->isLoading(); }, 30000),
              QStringLiteral("the web engine did not show the preview"));
        const qsizetype jobs = Cups.Jobs().size();
        doc->Drucken1Click(doc);
        Check(QTest::qWaitFor([&] { return !Printer()->Printing() && Cups.Jobs().size() == jobs + 1; }, 60000),
              QStringLiteral("the spooler got no job:\n%1").arg(Cups.Log()));
        doc->Close();
        Settle();
        Check(doc.isNull() && Form1->MDIChildren().isEmpty(), QStringLiteral("the first window did not close"));
    }
    // The frame is the active window, as the user's is.
    Form1->activateWindow();
    Check(QTest::qWaitForWindowActive(Form1), QStringLiteral("the frame did not become active"));
    QGuiApplication::clipboard()->clear();
    FNow = QDateTime(QDate(2026, 12, 16), QTime(13, 5, 9));
    Settle();
    FMessagesSeen = int(P.Ui.Messages.size());
}

void TSession::Run(int actions)
{
    struct TAction {
        const char* Name;
        int Weight;
        void (TSession::*Do)();
    };
    static const TAction table[] = {
        {"new", 4, &TSession::NewDocument},
        {"open", 3, &TSession::OpenDocument},
        {"type", 30, &TSession::TypeCharacters},
        {"enter", 6, &TSession::LineBreak},
        {"tab", 2, &TSession::TypeTab},
        {"backspace", 6, &TSession::Backspace},
        {"delete", 4, &TSession::Delete},
        {"move", 14, &TSession::MoveCaret},
        {"mouse", 6, &TSession::MouseSelect},
        {"cut", 3, &TSession::Cut},
        {"copy", 3, &TSession::Copy},
        {"paste", 4, &TSession::Paste},
        {"clear", 1, &TSession::ClearSelection},
        {"undo", 6, &TSession::Undo},
        {"select all", 2, &TSession::SelectAll},
        {"date", 2, &TSession::DateTime},
        {"autoumlaut", 2, &TSession::ToggleAutoUmlaut},
        {"wrap", 1, &TSession::ToggleWrap},
        {"switch", 3, &TSession::SwitchWindow},
        {"click window", 2, &TSession::ClickOtherWindow},
        {"arrange", 1, &TSession::Arrange},
        {"save", 3, &TSession::Save},
        {"save as", 2, &TSession::SaveAs},
        {"close", 3, &TSession::CloseDocument},
        {"snippet", 2, &TSession::DropSnippet},
        {"panel", 2, &TSession::OpenFromPanel},
        {"preview", 1, &TSession::PreviewTab},
        {"source", 2, &TSession::SourceTab},
        {"print", 1, &TSession::Print},
    };
    int total = 0;
    for (const TAction& a : table)
        total += a.Weight;
    auto named = [](const char* name) {
        for (const TAction& a : table)
            if (qstrcmp(a.Name, name) == 0)
                return &a;
        return &table[0];
    };
    // The web engine and the spooler are slow guests: a few visits a run.
    const int maxPreviews = 6 + actions / 1000;
    const int maxPrints = 3 + actions / 500;
    for (FActionNumber = 0; FActionNumber < actions; ++FActionNumber) {
        int r = Below(total);
        const TAction* a = table;
        while (r >= a->Weight)
            r -= (a++)->Weight;
        // With no document most actions have nothing to act on.
        if (FStack.isEmpty() && Chance(70))
            a = named(Chance(60) ? "new" : (Chance(50) ? "open" : "panel"));
        // Tiled in the frame's 800 x 600, more windows would leave each too
        // little text to click into.
        const bool opens = a->Do == &TSession::NewDocument || a->Do == &TSession::OpenDocument
                           || a->Do == &TSession::OpenFromPanel;
        if (opens && FStack.size() >= 5)
            a = named("close");
        if ((a->Do == &TSession::PreviewTab && FPreviews >= maxPreviews)
            || (a->Do == &TSession::Print && FPrintJobs >= maxPrints))
            continue;
        FAction = QString::fromLatin1(a->Name);
        ++FCounts[FAction];
        (this->*(a->Do))();
        if (FTrace) {
            QStringList order;
            for (TDocModel* m : FStack)
                order << QString::number(m->Serial);
            Say(QStringLiteral("   stack ") + order.join(','));
        }
        if (FTrace && Active())
            Say(QStringLiteral("   #%1 [%2,%3] wrap %4: %5").arg(Active()->Serial).arg(Active()->Anchor)
                                     .arg(Active()->Caret).arg(Active()->Wrap).arg(Printable(Active()->Text, 2000)));
        CheckAll();
    }
}

// Every document closed as a user would, answering the questions; then
// nothing of them may be left.
void TSession::Finish()
{
    FAction = QStringLiteral("finish");
    while (!FStack.isEmpty()) {
        ++FActionNumber;
        CloseDocument();
        CheckAll();
    }
    Check(Form1->ClientArea->subWindowList().isEmpty(), QStringLiteral("MDI children left over"));
}

// ---------------------------------------------------------------------------

class tst_Session : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void randomSession();
    void cleanupTestCase();

private:
    std::unique_ptr<TPrivateCups> Cups;
};

void tst_Session::initTestCase()
{
    // Dates as the German program writes them where the system has no
    // locale of its own.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Cups = std::make_unique<TPrivateCups>();
    QVERIFY2(Cups->Start(), qPrintable(Cups->Error() + Cups->Log()));
    QVERIFY2(Cups->AddQueue(kQueue, true), qPrintable(Cups->Error() + Cups->Log()));
    QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), kQueue);
}

void tst_Session::cleanupTestCase()
{
    FreePrinter();
    Cups.reset();
}

void tst_Session::randomSession()
{
    bool seedGiven = false;
    quint64 seed = qEnvironmentVariable("ZENTARIL_SESSION_SEED").toULongLong(&seedGiven);
    if (!seedGiven)
        seed = QRandomGenerator::global()->bounded(1000000000u);
    bool countGiven = false;
    int actions = qEnvironmentVariableIntValue("ZENTARIL_SESSION_ACTIONS", &countGiven);
    if (!countGiven)
        actions = 2000;
    Say(QStringLiteral("session seed %1, %2 actions (replay: ZENTARIL_SESSION_SEED=%1)").arg(seed).arg(actions));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = QDir(dir.path()).canonicalPath();
    const QString savedCwd = QDir::currentPath();

    const QSet<QWidget*> widgetsBefore = [] {
        const QList<QWidget*> l = QApplication::topLevelWidgets();
        return QSet<QWidget*>(l.begin(), l.end());
    }();
    QElapsedTimer timer;
    timer.start();
    {
        TProgramFixture program;
        TSession session(seed, program, *Cups, path, qEnvironmentVariableIsSet("ZENTARIL_SESSION_TRACE"));
        QList<QWidget*> startWidgets;
        QStringList startTimers;
        QStringList startHandles;
        try {
            session.Prepare();
            // What is open once the program is at rest with no document (the
            // web engine and the spooler's connection started by Prepare).
            startWidgets = QApplication::topLevelWidgets();
            startTimers = RegisteredTimers();
            startHandles = OpenFileHandleTargets();
            session.Run(actions);
            session.Finish();
        } catch (const TSessionFailure& e) {
            QFAIL(e.what());
        }
        TProgramFixture::ProcessEvents();

        // Nothing of the documents is left: windows, timers, files.
        QList<QWidget*> endWidgets = QApplication::topLevelWidgets();
        QCOMPARE(QSet<QWidget*>(endWidgets.begin(), endWidgets.end()),
                 QSet<QWidget*>(startWidgets.begin(), startWidgets.end()));
        // Timers that run out on their own (the file list reading its
        // directory again) and the web engine's handles of a closed page may
        // take a moment to go.
        auto contained = [](QStringList part, const QStringList& whole) {
            for (const QString& item : whole)
                part.removeOne(item);
            return part;
        };
        (void)QTest::qWaitFor([&] { return contained(RegisteredTimers(), startTimers).isEmpty(); }, 5000);
        QVERIFY2(contained(RegisteredTimers(), startTimers).isEmpty(),
                 qPrintable(QStringLiteral("timers left over: ") + contained(RegisteredTimers(), startTimers).join(", ")));
        (void)QTest::qWaitFor([&] { return contained(OpenFileHandleTargets(), startHandles).isEmpty(); }, 10000);
        QVERIFY2(contained(OpenFileHandleTargets(), startHandles).isEmpty(),
                 qPrintable(QStringLiteral("file handles left over:\n")
                            + contained(OpenFileHandleTargets(), startHandles).join(QLatin1Char('\n'))));
        Say(QStringLiteral("%1 actions in %2 s; %3 previews (%4 ms), %5 print jobs (%6 ms)")
                                 .arg(actions).arg(timer.elapsed() / 1000.0, 0, 'f', 1).arg(session.Previews())
                                 .arg(session.PreviewMs()).arg(session.PrintJobs()).arg(session.PrintMs()));
        QStringList counts;
        const QMap<QString, int> c = session.ActionCounts();
        for (auto it = c.cbegin(); it != c.cend(); ++it)
            counts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        Say(counts.join(QStringLiteral(", ")));
    }
    QDir::setCurrent(savedCwd);
    TProgramFixture::ProcessEvents();
    const QList<QWidget*> after = QApplication::topLevelWidgets();
    QCOMPARE(QSet<QWidget*>(after.begin(), after.end()), widgetsBefore);
}

QTEST_MAIN(tst_Session)
#include "tst_session.moc"
