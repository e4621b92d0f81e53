#pragma once
// Menus from the menu resources (resources/menu_resource.h) as Qt menus. Every command item
// becomes a QAction that carries its command id as its data (MenuCommand), with the item's text (a '\t'
// in it puts the key text at the right edge), grayed items disabled and checked items
// checked (checkable, as radio bullets with the radio flag). Nested popups become submenus.
//
// The menus only describe commands: whoever shows a menu connects QMenu::triggered or
// QMenuBar::triggered (both are emitted for the actions of submenus too) and carries out
// MenuCommand(action).
//
// User-interface thread only.
#include <cstdint>

#include "resources/menu_resource.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace gui {

// A new menu (owned by parent) holding the popup's items; the popup's text is its title.
QMenu* BuildPopupMenu(const MenuItem& popup, QWidget* parent);
// Appends one menu per top-level popup of the menu (a top-level command becomes an action of
// the bar itself).
void FillMenuBar(QMenuBar& bar, const Menu& menu);
// The command id an action of these menus carries; 0 for a separator, a submenu's action and
// any other action.
std::uint32_t MenuCommand(const QAction* action);
// Gives an action the command id (for actions a window adds to a menu itself).
void SetMenuCommand(QAction* action, std::uint32_t command);
// The first action with that command, searched through submenus depth first; null when none.
QAction* FindMenuCommand(const QMenu& menu, std::uint32_t command);
QAction* FindMenuCommand(const QMenuBar& bar, std::uint32_t command);

}  // namespace gui
