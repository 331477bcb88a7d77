#pragma once
// What a user does to a document window, for the editing tests: keys into
// the focused widget, menus opened from the frame's menu bar and clicked.
#include "Menus.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace EditDriver {

// The widget that has the keyboard focus; a user's keys go there.
inline QWidget* Focused()
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        QTest::qFail("no widget has the focus", __FILE__, __LINE__);
    return w;
}

// Types one character. QTest::keyClick(widget, char) knows no lower-case
// letters beyond ASCII; this is the same press and release, with the key and
// its text.
inline void Type(QChar c)
{
    QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QTest::keyClick(Focused(), key, modifiers);
}

// Opens the top-level item's menu from the frame's menu bar.
inline QMenu* OpenMenu(TMenuItem* top)
{
    QMenuBar* bar = Form1->menuBar();
    const QRect place = bar->actionGeometry(top->Action());
    if (!place.isValid()) {
        QTest::qFail("the item is not in the menu bar", __FILE__, __LINE__);
        return nullptr;
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, place.center());
    QMenu* menu = top->Popup();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        QTest::qFail("the menu did not open", __FILE__, __LINE__);
    return menu;
}

// Opens the item's menu and clicks the item; the menu is closed after.
inline void Choose(TMenuItem* item)
{
    QMenu* menu = OpenMenu(item->Parent());
    if (!menu)
        return;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item->Action()).center());
    // A click on a disabled item leaves the menu open, as for a user.
    if (!item->Action()->isEnabled())
        menu->close();
    if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }))
        QTest::qFail("the menu stayed open", __FILE__, __LINE__);
}

} // namespace EditDriver
