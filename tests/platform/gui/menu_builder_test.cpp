// Menus from menu resources: nested popups, separators, grayed, checked and radio items, the
// texts (string-table ones resolved), and the command each action carries, found through
// submenus and delivered by the menu bar's own signal.
#include "platform/gui/menu_builder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

namespace {

MenuItem Command(std::uint32_t command, const char16_t* text, std::uint32_t flags = 0) {
    MenuItem item;
    item.command = command;
    item.text.literal = text;
    item.flags = flags;
    return item;
}

MenuItem Popup(const char16_t* text, std::vector<MenuItem> items) {
    MenuItem item;
    item.kind = MenuItem::Kind::Popup;
    item.text.literal = text;
    item.items = std::move(items);
    return item;
}

MenuItem Separator() {
    MenuItem item;
    item.kind = MenuItem::Kind::Separator;
    return item;
}

TEST(MenuBuilder, BuildsPopupsWithTheirItemsStatesAndCommands) {
    MenuItem title = Command(5, u"");
    title.text.fromTable = true;
    title.text.stringId = 57344;
    Menu menu;
    menu.items = {Popup(u"&File", {Command(1, u"&Open\tCtrl+O"), Command(2, u"Grayed", kMenuGrayed), Separator(),
                                   Popup(u"&Recent", {Command(3, u"x", kMenuChecked), Command(4, u"y", kMenuRadio)})}),
                  title};
    QMenuBar bar;
    gui::FillMenuBar(bar, menu);

    ASSERT_EQ(bar.actions().size(), 2);
    QMenu* file = bar.actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), "&File");
    EXPECT_EQ(bar.actions()[1]->text(), "Wendelkast 8.00");
    EXPECT_EQ(gui::MenuCommand(bar.actions()[1]), 5u);

    const QList<QAction*> items = file->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "&Open\tCtrl+O");
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[0]->isCheckable());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(gui::MenuCommand(items[2]), 0u);
    EXPECT_EQ(gui::MenuCommand(items[3]), 0u);  // the submenu's own action carries none

    QAction* checked = gui::FindMenuCommand(bar, 3);
    QAction* radio = gui::FindMenuCommand(*file, 4);
    ASSERT_NE(checked, nullptr);
    ASSERT_NE(radio, nullptr);
    EXPECT_TRUE(checked->isChecked());
    EXPECT_TRUE(radio->isCheckable());
    EXPECT_FALSE(radio->isChecked());
    EXPECT_NE(radio->actionGroup(), nullptr);  // drawn as a bullet
    EXPECT_EQ(gui::FindMenuCommand(bar, 99), nullptr);
    EXPECT_EQ(gui::FindMenuCommand(bar, 0), nullptr);

    // A command of a submenu reaches whoever listens to the bar.
    QSignalSpy triggered(&bar, &QMenuBar::triggered);
    checked->trigger();
    ASSERT_EQ(triggered.size(), 1);
    EXPECT_EQ(gui::MenuCommand(triggered[0][0].value<QAction*>()), 3u);
}

}  // namespace
