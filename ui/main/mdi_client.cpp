/*
 * Runs the area that holds the child windows: it keeps a Window menu listing the visible children,
 * turns that menu's numbered commands into activation and check marks, and arranges children by
 * cascading, tiling or a stored placement. The menu is rebuilt on every activation change and each
 * time it is about to show, so the list follows opening, closing and retitling without other
 * calls. A command number maps to a child by counting visible children in creation order, so the
 * menu, MenuChild and the command table agree as long as that order holds. TileRects splits an
 * area into strips, and PlaceChild fits a stored rectangle into the viewport.
 */
#include "ui/main/mdi_client.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>

#include "platform/gui/menu_builder.h"
#include "platform/gui/qt_convert.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

// Marks the actions a refresh adds, so the next refresh finds them.
constexpr char kAddedProperty[] = "wkWindowMenuEntry";

// A window title as a menu text: '&' doubled, so a title never gives the entry an access key.
QString MenuText(int number, const QString& title) {
    // Number 2 with title "A&B" gives "&2 A&&B", shown as "2 A&B" with 2 as the access key.
    QString text = title;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(text);
}

}  // namespace

// Horizontal stacks strips top to bottom, any other value splits left to right; a count below 1
// gives no rectangles.
std::vector<gui::Rect> TileRects(const gui::Rect& area, int count, MdiTile how) {
    std::vector<gui::Rect> rects;
    if (count < 1) return rects;
    const bool stacked = how == MdiTile::Horizontal;
    const int length = stacked ? area.Height() : area.Width();
    // The last strip takes the remainder: a length of 100 for 3 windows gives a step of 33 and
    // strips 0–33, 33–66 and 66–100. With more windows than pixels the step is 0, so every strip
    // but the last is empty; a negative length also gives step 0.
    const int step = std::max(length / count, 0);
    for (int i = 0; i < count; ++i) {
        const int start = i * step;
        const int end = i + 1 == count ? length : start + step;
        rects.push_back(stacked ? gui::Rect(area.left, area.top + start, area.right, area.top + end)
                                : gui::Rect(area.left + start, area.top, area.left + end, area.bottom));
    }
    return rects;
}

// Activation rebuilds the menu, so the check mark moves to the new active child.
CMDIClient::CMDIClient(QWidget* parent) : QMdiArea(parent) {
    connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { RefreshWindowMenu(); });
}

CMDIClient::~CMDIClient() = default;

void CMDIClient::SetWindowMenu(QMenu* menu) {
    if (menu_ == menu) {
        RefreshWindowMenu();
        return;
    }
    // The old menu's aboutToShow is disconnected so it no longer rebuilds into the new menu.
    if (menu_) disconnect(menu_, &QMenu::aboutToShow, this, nullptr);
    menu_ = menu;
    if (menu_) connect(menu_, &QMenu::aboutToShow, this, &CMDIClient::RefreshWindowMenu);
    RefreshWindowMenu();
}

void CMDIClient::RefreshWindowMenu() {
    if (!menu_) return;
    // actions() returns a list by value, so removing entries while looping over it does not
    // disturb the loop. deleteLater leaves the deletion to the event loop.
    for (QAction* action : menu_->actions()) {
        if (action->property(kAddedProperty).toBool() ||
            gui::MenuCommand(action) == static_cast<std::uint32_t>(ID_WINDOW_LIST)) {
            menu_->removeAction(action);
            action->deleteLater();
        }
    }
    auto mark = [](QAction* action) {
        action->setProperty(kAddedProperty, true);
        return action;
    };
    // The loop stops at the first command without a visible child, so the separator appears only
    // when there is at least one child, and the entries are capped at the size of the command
    // range.
    for (int command = ID_FIRST_MDI_CHILD; command <= ID_LAST_MDI_CHILD; ++command) {
        QMdiSubWindow* child = MenuChild(command);
        if (!child) break;
        if (command == ID_FIRST_MDI_CHILD) mark(menu_->addSeparator());
        const int number = command - ID_FIRST_MDI_CHILD + 1;
        QAction* entry = mark(menu_->addAction(MenuText(number, child->windowTitle())));
        gui::SetMenuCommand(entry, static_cast<std::uint32_t>(command));
        entry->setCheckable(true);
        // The check comes from the command table's update handler, which checks only the active
        // child.
        entry->setChecked(gui::QueryCommand(*this, command).checked);
        connect(entry, &QAction::triggered, this, [this, command] { OnCmdMsg(command); });
    }
    // The list entry is always added last, even with no children; it is not marked, but the next
    // refresh finds it by its command.
    QAction* windows = menu_->addAction(gui::ToQString(LoadString(IDS_WINDOW_LIST_ITEM)));
    gui::SetMenuCommand(windows, ID_WINDOW_LIST);
}

// With children A, B (hidden) and C in creation order, the second command returns C. A command
// below the first never brings place to 0, so it returns null.
QMdiSubWindow* CMDIClient::MenuChild(int command) const {
    int place = command - ID_FIRST_MDI_CHILD;
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        if (child->isHidden()) continue;
        if (place-- == 0) return child;
    }
    return nullptr;
}

// Executing a command activates its child (ActivateChild ignores null); the update handler enables
// the entry only when a child maps to it.
std::span<const CMDIClient::Row> CMDIClient::CommandTable() const {
    static constexpr Row table[] = {
        {ID_FIRST_MDI_CHILD, ID_LAST_MDI_CHILD, [](CMDIClient& c, int id) { c.ActivateChild(c.MenuChild(id)); },
         [](CMDIClient& c, gui::CmdUI& ui) {
             QMdiSubWindow* child = c.MenuChild(ui.id);
             ui.Enable(child != nullptr);
             ui.SetCheck(child && child == c.activeSubWindow());
         }},
    };
    return table;
}

// Topmost first, hidden children skipped.
QList<QMdiSubWindow*> CMDIClient::ChildrenInZOrder() const {
    // The area lists its stacking order from the bottom.
    QList<QMdiSubWindow*> children;
    const QList<QMdiSubWindow*> stacked = subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        if (!(*it)->isHidden()) children.push_back(*it);
    }
    return children;
}

void CMDIClient::ActivateChild(QMdiSubWindow* child) {
    if (!child) return;
    if (child->isMinimized()) child->showNormal();
    setActiveSubWindow(child);
}

void CMDIClient::CascadeChildren() { cascadeSubWindows(); }

// The bottom stops at the top of the highest visible minimised child, so tiled windows leave the
// icons uncovered; the clamp keeps a zero height instead of an inverted one.
gui::Rect CMDIClient::TileArea() const {
    gui::Rect area = gui::FromQRect(viewport()->rect());
    for (QMdiSubWindow* child : subWindowList()) {
        if (!child->isHidden() && child->isMinimized()) area.bottom = std::min(area.bottom, child->geometry().top());
    }
    area.bottom = std::max(area.bottom, area.top);
    return area;
}

// The topmost window gets the first strip; minimised windows keep their place, and maximised ones
// are restored before their geometry is set.
void CMDIClient::TileChildren(MdiTile how) {
    QList<QMdiSubWindow*> tiled;
    for (QMdiSubWindow* child : ChildrenInZOrder()) {
        if (!child->isMinimized()) tiled.push_back(child);
    }
    const std::vector<gui::Rect> rects = TileRects(TileArea(), static_cast<int>(tiled.size()), how);
    for (qsizetype i = 0; i < tiled.size(); ++i) {
        QMdiSubWindow* child = tiled[i];
        if (child->isMaximized()) child->showNormal();
        child->setGeometry(gui::ToQRect(rects[static_cast<std::size_t>(i)]));
    }
}

namespace {

constexpr char kPlacedProperty[] = "wendelkastPlaced";

}  // namespace

bool CMDIClient::IsPlaced(const QMdiSubWindow& child) { return child.property(kPlacedProperty).toBool(); }

void CMDIClient::MarkPlaced(QMdiSubWindow& child) { child.setProperty(kPlacedProperty, true); }

// An empty or inverted rectangle returns false without marking the child. Otherwise the size is at
// least the child's minimum and at most the viewport, and the corner is pulled in so the window
// fits: in an 800×600 viewport, left 700, top 10, right 1100, bottom 310 becomes 400×300 at (400,
// 10).
bool CMDIClient::PlaceChild(QMdiSubWindow& child, const WindowPlacement& placement) {
    // In 64 bits: corners at the ends of the 32-bit range would overflow the sizes.
    const long long width = static_cast<long long>(placement.right) - placement.left;
    const long long height = static_cast<long long>(placement.bottom) - placement.top;
    if (width <= 0 || height <= 0) return false;
    const QRect area = viewport()->rect();
    const QSize least = child.minimumSize();
    const int w = static_cast<int>(
        std::clamp<long long>(std::max<long long>(width, least.width()), 1, std::max(area.width(), 1)));
    const int h = static_cast<int>(
        std::clamp<long long>(std::max<long long>(height, least.height()), 1, std::max(area.height(), 1)));
    const int x = static_cast<int>(std::clamp<long long>(placement.left, 0, std::max(area.width() - w, 0)));
    const int y = static_cast<int>(std::clamp<long long>(placement.top, 0, std::max(area.height() - h, 0)));
    MarkPlaced(child);
    if (child.isMaximized() || child.isMinimized()) child.showNormal();
    child.setGeometry(QRect(x, y, w, h));
    // Maximising only after the fitted geometry is set makes that rectangle the one un-maximising
    // returns to.
    if (placement.showCommand == 3) child.showMaximized();
    return true;
}
