/*
 * Turns menu resource items into Qt menus and finds actions in them again by command id. FillMenu
 * and FillMenuBar walk one level each and recurse through BuildPopupMenu for every popup, so every
 * QMenu and QAction is owned by the widget above it. SetMenuCommand stores the id in the action's
 * data, and MenuCommand reads it back; FindIn uses MenuCommand to search a tree depth first.
 */
#include "platform/gui/menu_builder.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "platform/gui/qt_convert.h"

namespace gui {

namespace {

QAction* MakeCommandAction(const MenuItem& item, QObject* parent) {
    // The text is resolved once, here; a later change of the string table does not reach a built
    // menu.
    auto* action = new QAction(ToQString(item.text.Resolve()), parent);
    SetMenuCommand(action, item.command);
    action->setEnabled(!item.Has(kMenuGrayed));
    // A radio item is checkable even when it is not checked.
    if (item.Has(kMenuChecked) || item.Has(kMenuRadio)) {
        action->setCheckable(true);
        action->setChecked(item.Has(kMenuChecked));
    }
    if (item.Has(kMenuRadio)) {
        // A group of one draws its check as a bullet and never unchecks it by a click.
        auto* group = new QActionGroup(action);
        group->addAction(action);
    }
    return action;
}

void FillMenu(QMenu& menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        switch (item.kind) {
            case MenuItem::Kind::Separator:
                menu.addSeparator();
                break;
            case MenuItem::Kind::Popup:
                menu.addMenu(BuildPopupMenu(item, &menu));
                break;
            case MenuItem::Kind::Command:
                menu.addAction(MakeCommandAction(item, &menu));
                break;
        }
    }
}

// Each action is tested before its submenu is searched, so the first match in menu order wins. A
// submenu's own action reports 0 and never matches.
QAction* FindIn(const QList<QAction*>& actions, std::uint32_t command) {
    for (QAction* action : actions) {
        if (MenuCommand(action) == command) return action;
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindIn(sub->actions(), command)) return found;
        }
    }
    return nullptr;
}

}  // namespace

QMenu* BuildPopupMenu(const MenuItem& popup, QWidget* parent) {
    auto* menu = new QMenu(ToQString(popup.text.Resolve()), parent);
    FillMenu(*menu, popup.items);
    return menu;
}

// Mirrors FillMenu, but the bar itself receives top-level commands and separators.
void FillMenuBar(QMenuBar& bar, const Menu& menu) {
    for (const MenuItem& item : menu.items) {
        switch (item.kind) {
            case MenuItem::Kind::Popup:
                bar.addMenu(BuildPopupMenu(item, &bar));
                break;
            case MenuItem::Kind::Command:
                bar.addAction(MakeCommandAction(item, &bar));
                break;
            case MenuItem::Kind::Separator:
                bar.addSeparator();
                break;
        }
    }
}

std::uint32_t MenuCommand(const QAction* action) {
    // An action whose data was never set also gives 0.
    if (!action || action->isSeparator() || action->menu()) return 0;
    return action->data().toUInt();
}

void SetMenuCommand(QAction* action, std::uint32_t command) {
    // As an int, the form a command id takes wherever the program reads an action's data.
    if (action) action->setData(static_cast<int>(command));
}

QAction* FindMenuCommand(const QMenu& menu, std::uint32_t command) {
    // Id 0 is never searched, because separators and submenu actions would all report it.
    return command ? FindIn(menu.actions(), command) : nullptr;
}

QAction* FindMenuCommand(const QMenuBar& bar, std::uint32_t command) {
    return command ? FindIn(bar.actions(), command) : nullptr;
}

}  // namespace gui
