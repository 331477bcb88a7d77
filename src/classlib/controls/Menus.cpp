#include "Menus.h"

#include "ErrorBox.h"

#include <QAction>
#include <QMenu>

namespace {

struct TKeyName {
    int Qt;
    int Vk;
    const char* Name;
};

// Keys with a virtual-key code of their own; letters, digits and function
// keys are computed.
const TKeyName kKeys[] = {
    {Qt::Key_Backspace, 8, "Rück"},     {Qt::Key_Tab, 9, "Tab"},
    {Qt::Key_Return, 13, "Eingabe"},    {Qt::Key_Enter, 13, "Eingabe"},
    {Qt::Key_Escape, 27, "Esc"},        {Qt::Key_Space, 32, "Leer"},
    {Qt::Key_PageUp, 33, "Bild auf"},   {Qt::Key_PageDown, 34, "Bild ab"},
    {Qt::Key_End, 35, "Ende"},          {Qt::Key_Home, 36, "Pos1"},
    {Qt::Key_Left, 37, "Links"},        {Qt::Key_Up, 38, "Nach oben"},
    {Qt::Key_Right, 39, "Rechts"},      {Qt::Key_Down, 40, "Nach unten"},
    {Qt::Key_Insert, 45, "Einfg"},      {Qt::Key_Delete, 46, "Entf"},
};

QString KeyName(int vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return QString(QChar(vk));
    if (vk >= 112 && vk <= 135)
        return QStringLiteral("F%1").arg(vk - 111);
    for (const TKeyName& k : kKeys)
        if (k.Vk == vk)
            return QString::fromUtf8(k.Name);
    return QString();
}

} // namespace

int ShortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    int vk = 0;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        vk = qtKey; // the codes coincide
    else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        vk = 112 + (qtKey - Qt::Key_F1);
    else
        for (const TKeyName& k : kKeys)
            if (k.Qt == qtKey)
                vk = k.Vk;
    if (vk == 0)
        return 0;
    if (modifiers & Qt::ShiftModifier)
        vk += scShift;
    if (modifiers & Qt::ControlModifier)
        vk += scCtrl;
    if (modifiers & Qt::AltModifier)
        vk += scAlt;
    return vk;
}

QString ShortCutToText(int shortCut)
{
    const QString key = KeyName(shortCut & 0xFF);
    if (key.isEmpty())
        return QString();
    QString text;
    if (shortCut & scShift)
        text += QStringLiteral("Umschalt+");
    if (shortCut & scCtrl)
        text += QStringLiteral("Strg+");
    if (shortCut & scAlt)
        text += QStringLiteral("Alt+");
    return text + key;
}

// --- TMenuItem ---

TMenuItem::TMenuItem(TMenuItem* parent, const QString& caption, int shortCut, bool topLevel)
    : FParent(parent), FCaption(caption), FShortCut(shortCut)
{
    if (topLevel) {
        FMenu = std::make_unique<QMenu>(caption);
        FAction = FMenu->menuAction();
        // Opening a menu runs its item's OnClick first (the enabling rules).
        QObject::connect(FMenu.get(), &QMenu::aboutToShow, this, [this] { Guard([this] { Click(); }); });
    } else {
        FAction = new QAction(this);
        FAction->setSeparator(caption == QLatin1String("-"));
        QObject::connect(FAction, &QAction::triggered, this, [this] { Triggered(); });
    }
    UpdateAction();
}

TMenuItem::~TMenuItem()
{
    // A submenu goes before the item's action, which still points to it.
    if (FMenu && FAction != FMenu->menuAction())
        FAction->setMenu(nullptr);
}

TMenuItem* TMenuItem::Add(const QString& caption, int shortCut)
{
    auto* item = new TMenuItem(this, caption, shortCut, false);
    item->setParent(this);
    FItems.push_back(item);
    if (!FMenu) {
        // An item below the menu bar that gets items of its own becomes a
        // submenu; opening it runs its OnClick, as for the bar's menus.
        FMenu = std::make_unique<QMenu>(FCaption);
        FAction->setMenu(FMenu.get());
        QObject::connect(FMenu.get(), &QMenu::aboutToShow, this, [this] { Guard([this] { Click(); }); });
    }
    FMenu->addAction(item->FAction);
    return item;
}

void TMenuItem::SetCaption(const QString& caption)
{
    FCaption = caption;
    UpdateAction();
}

void TMenuItem::SetEnabled(bool value)
{
    FEnabled = value;
    UpdateAction();
}

void TMenuItem::SetChecked(bool value)
{
    FChecked = value;
    UpdateAction();
}

void TMenuItem::Click()
{
    if (FEnabled && OnClick)
        OnClick(this);
}

QAction* TMenuItem::Action() const
{
    return FAction;
}

void TMenuItem::Triggered()
{
    // Qt toggles a checkable action itself; here only the handler decides.
    FAction->setChecked(FChecked);
    Guard([this] { Click(); });
}

void TMenuItem::UpdateAction()
{
    if (FMenu && FMenu->menuAction() == FAction) {
        FMenu->setTitle(FCaption);
        FMenu->setEnabled(FEnabled);
        return;
    }
    // A separator is a line and nothing else: the style would draw its text
    // at the line's left end.
    const QString keys = ShortCutToText(FShortCut);
    if (!FAction->isSeparator())
        FAction->setText(keys.isEmpty() ? FCaption : FCaption + QLatin1Char('\t') + keys);
    FAction->setEnabled(FEnabled);
    // Only a checked item shows a check box, as in the platform's menus.
    FAction->setCheckable(FChecked);
    FAction->setChecked(FChecked);
}

// --- TMainMenu ---

TMainMenu::TMainMenu(QObject* owner) : QObject(owner) {}

TMainMenu::~TMainMenu() = default;

TMenuItem* TMainMenu::Add(const QString& caption)
{
    auto* item = new TMenuItem(nullptr, caption, 0, true);
    item->setParent(this);
    FItems.push_back(item);
    return item;
}

namespace {

TMenuItem* FindIn(TMenuItem* item, int shortCut)
{
    if (item->ShortCut() == shortCut)
        return item;
    for (int i = 0; i < item->Count(); ++i)
        if (TMenuItem* found = FindIn(item->Items(i), shortCut))
            return found;
    return nullptr;
}

} // namespace

TMenuItem* TMainMenu::FindShortCut(int shortCut) const
{
    if (shortCut == 0)
        return nullptr;
    for (TMenuItem* top : FItems)
        if (TMenuItem* found = FindIn(top, shortCut))
            return found;
    return nullptr;
}

bool TMainMenu::IsShortCut(int shortCut)
{
    TMenuItem* item = FindShortCut(shortCut);
    if (!item)
        return false;
    std::vector<TMenuItem*> path;
    for (TMenuItem* p = item->Parent(); p; p = p->Parent())
        path.insert(path.begin(), p);
    Guard([&] {
        for (TMenuItem* p : path)
            p->Click();
        item->Click();
    });
    return true;
}

QList<QAction*> TMainMenu::BarActions() const
{
    QList<QAction*> actions;
    for (TMenuItem* top : FItems)
        actions.append(top->Action());
    return actions;
}
