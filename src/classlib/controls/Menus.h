#pragma once
// Main menus with the platform's shortcut semantics. Shortcuts are never
// registered with Qt: they are shown in the item's text and dispatched by the
// application (TApplication) to the menu merged into the frame, which runs the
// parents' OnClick from the top down and then the item's, if it is enabled.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

using TNotifyEvent = std::function<void(QObject* Sender)>;

// Shortcut codes: the virtual-key code plus these for held modifiers.
constexpr int scShift = 0x2000;
constexpr int scCtrl = 0x4000;
constexpr int scAlt = 0x8000;

// The shortcut code of a key with modifiers; 0 for a key that has no
// virtual-key code (a modifier alone, for instance).
int ShortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The text shown after a menu caption: "Strg+N", "F4", "Umschalt+Entf".
QString ShortCutToText(int shortCut);

class TMenuItem : public QObject {
public:
    ~TMenuItem() override;

    // Adds a child item; a caption of "-" makes a separator.
    TMenuItem* Add(const QString& caption, int shortCut = 0);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    int ShortCut() const { return FShortCut; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);

    TMenuItem* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const { return FItems.at(static_cast<std::size_t>(index)); }

    // Runs OnClick when the item is enabled; an unassigned event is skipped.
    void Click();
    TNotifyEvent OnClick;

    // What the menu bar or the parent's popup shows for this item.
    QAction* Action() const;
    // The popup of a top-level item or of an item that has items (a
    // submenu); null for other items.
    QMenu* Popup() const { return FMenu.get(); }

private:
    friend class TMainMenu;
    TMenuItem(TMenuItem* parent, const QString& caption, int shortCut, bool topLevel);
    void Triggered();
    void UpdateAction();

    TMenuItem* FParent = nullptr;
    QString FCaption;
    int FShortCut = 0;
    bool FEnabled = true;
    bool FChecked = false;
    std::vector<TMenuItem*> FItems; // children, owned through QObject
    std::unique_ptr<QMenu> FMenu;   // top-level items and submenus
    QAction* FAction = nullptr;     // owned by this item or by FMenu
};

class TMainMenu : public QObject {
public:
    explicit TMainMenu(QObject* owner = nullptr);
    ~TMainMenu() override;

    TMenuItem* Add(const QString& caption);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const { return FItems.at(static_cast<std::size_t>(index)); }

    // The first item, in menu order, whose shortcut is `shortCut`.
    TMenuItem* FindShortCut(int shortCut) const;
    // When an item has this shortcut: runs the OnClick of each of its parents
    // from the top-level item down, then the item's own OnClick if it is
    // enabled (errors go to the default error report), and returns true, so the
    // key is used up whether the item was enabled or not.
    bool IsShortCut(int shortCut);

    // The top-level popups' actions, in order, for the menu bar.
    QList<QAction*> BarActions() const;

private:
    std::vector<TMenuItem*> FItems;
};
