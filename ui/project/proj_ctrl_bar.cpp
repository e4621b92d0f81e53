/*
 * Implements the project window, a dockable sizing bar. Its client holds a tree with a bold root
 * row for the project and one child row per member, and each row stores its member's pointer as
 * item data. RefreshProjectTree takes a hint and opens, rebuilds, retitles, adds, removes or
 * recolours rows. Commands, the context menu and keys act on the selected members, matched back
 * against the project's current member list before use. Dragging selected members reorders them:
 * while dragging_ is set, ProjectTree forwards mouse and key input to the bar, DropOrder computes
 * the new order, and the tree and the project both take it.
 */
#include "ui/project/proj_ctrl_bar.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/application.h"
#include "app/batch_loop.h"
#include "controls/msgbox/answer_memo.h"
#include "platform/gui/help_hook.h"
#include "platform/gui/menu_builder.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "resources/checked_format.h"
#include "resources/command_ids.h"
#include "resources/resource_set.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/profile/app_doc.h"

namespace {

// Height in pixels of the band at the viewport's top and bottom edges where a drag scrolls the
// tree.
constexpr int kBand = 20;
// Below this viewport height the band shrinks to half the height minus one, so the top and bottom
// bands never overlap.
constexpr int kLowTree = 42;
// Where the drag image sits relative to the pointer.
constexpr QPoint kDragImageOffset{8, 8};

}  // namespace

// ---- Pure parts ---------------------------------------------------------------------------

bool ProjectMenuKeeps(int command, const ProjectMenuCounts& c, bool enabled, bool expert, bool treeVisible) {
    // Root-only means no member and at least one root is selected; members-only means at least one
    // member and no root. A mixed or empty selection is neither, and the menu shows none of the
    // entries below that need one.
    const bool onRoot = c.members == 0 && c.roots > 0;
    const bool onMembers = c.members > 0 && c.roots == 0;
    switch (command) {
        case ID_ADD_NEW_PROFILE:
        case ID_ADD_PROFILE_FILE:
        case ID_PROJECT_CLOSE:
            return onRoot;
        case ID_ADD_ACTIVE_PROFILE:
            return onRoot && enabled;
        case ID_FILE_OPEN:
            return onMembers;
        case ID_FILE_SAVE_AS:
            // Save As stays only when exactly one loaded member is selected on its own.
            return c.members == 1 && c.open == 1 && c.roots == 0;
        case ID_REMOVE_MEMBERS:
            return onMembers && enabled;
        case ID_BATCH_SCAN:
        case ID_BATCH_SYNC:
            // The batch commands also need at least one loaded member in the selection.
            return onMembers && c.open > 0 && enabled;
        case ID_BATCH_BINARY_SCAN:
            return onMembers && c.open > 0 && enabled && expert;
        case ID_PROJECT_REPORT:
            // The report entry depends only on whether the tree is shown, not on the selection.
            return treeVisible;
        default:  // Docked, Hide
            return true;
    }
}

// Walks backwards so that a removal never shifts an index still to be checked. Of two adjacent
// separators the later one goes, and a separator at the top goes too. Example: [sep, A, sep, sep,
// B] becomes [A, sep, B].
void DropDoubledSeparators(QMenu& menu) {
    QList<QAction*> actions = menu.actions();
    for (int i = static_cast<int>(actions.size()) - 1; i >= 0; --i) {
        const bool doubled = i > 0 && actions[i]->isSeparator() && actions[i - 1]->isSeparator();
        if (doubled || (i == 0 && actions[i]->isSeparator())) {
            menu.removeAction(actions[i]);
            actions.removeAt(i);
        }
    }
}

// Example: a 30-pixel viewport gets a 14-pixel band, a 1- or 2-pixel one gets 0, and from 42
// pixels up the band is 20.
int DragScrollBand(int treeHeight) { return treeHeight < kLowTree ? std::max(treeHeight / 2 - 1, 0) : kBand; }

// Moves each dragged member in turn to just behind the one placed before it, starting behind
// target, so the dragged members end up together in their dragged order. Dragged members not in
// order are skipped. Example: order A B C D, dragged B D, target A gives A B D C.
std::vector<ProjectMember*> DropOrder(const std::vector<ProjectMember*>& order,
                                      const std::vector<ProjectMember*>& dragged, ProjectMember* target) {
    std::vector<ProjectMember*> list = order;
    ProjectMember* previous = target;
    for (ProjectMember* item : dragged) {
        const auto at = std::find(list.begin(), list.end(), item);
        if (at == list.end()) continue;
        // A dragged member that is the target itself stays where it is and becomes the anchor for
        // the next one.
        if (item != previous) {
            list.erase(at);
            // Behind the one before it (the target for the first), or first of all on the root.
            const auto behind = previous ? std::find(list.begin(), list.end(), previous) : list.end();
            // When the anchor is not in the list, the member goes first.
            list.insert(previous && behind != list.end() ? behind + 1 : list.begin(), item);
        }
        previous = item;
    }
    return list;
}

// ---- The tree and its client window -------------------------------------------------------

// The tree: its drag input, keys and double click go to the bar.
class CProjCtrlBar::ProjectTree final : public tree::CBarTreeCtrl {
public:
    ProjectTree(CProjCtrlBar& bar, QWidget* parent, std::uint32_t style) : CBarTreeCtrl(parent, style), bar_(bar) {}

    // A point of the tree's own widget in the view's client pixels.
    gui::Point ClientPoint(const QPoint& widgetPoint) const {
        // Hit tests and drag positions are taken in the viewport, so points from this widget's own
        // events are mapped there before DragTo and Drop.
        return gui::FromQPoint(View()->viewport()->mapFrom(this, widgetPoint));
    }

protected:
    void OnLButtonDown(QMouseEvent* event) override {
        // During a drag the press never reaches the tree's own handling, so it cannot change the
        // selection under the drag.
        if (bar_.dragging_) return;
        CBarTreeCtrl::OnLButtonDown(event);
    }
    void OnMouseMove(QMouseEvent* event) override {
        if (bar_.dragging_) {
            // A move during a drag updates the drop target instead of the tree's own tracking.
            bar_.DragTo(gui::FromQPoint(event->position().toPoint()));
            return;
        }
        CBarTreeCtrl::OnMouseMove(event);
    }
    void OnLButtonUp(QMouseEvent* event) override {
        if (bar_.dragging_) {
            // A release during a drag drops at that point and skips the tree's own handling.
            bar_.Drop(gui::FromQPoint(event->position().toPoint()));
            return;
        }
        CBarTreeCtrl::OnLButtonUp(event);
    }
    void OnLButtonDblClk(QMouseEvent* event) override {
        CBarTreeCtrl::OnLButtonDblClk(event);
        // The selected members are loaded after the tree's own double-click handling.
        bar_.LoadSelected();
    }
    void OnKeyDown(QKeyEvent* event) override {
        // During a drag every key goes to the bar, which cancels the drag. Otherwise only Delete,
        // Return and Enter are taken from the tree and handled by the bar.
        if (bar_.dragging_ || event->key() == Qt::Key_Delete || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            event->accept();
            bar_.OnTreeKey(event->key(), event->modifiers());
            return;
        }
        CBarTreeCtrl::OnKeyDown(event);
    }
    // While the bar holds the capture the events come to this widget itself.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (bar_.dragging_) bar_.DragTo(ClientPoint(event->position().toPoint()));
        // Accepted even when no drag runs, so these events go no further.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (bar_.dragging_ && event->button() == Qt::LeftButton) bar_.Drop(ClientPoint(event->position().toPoint()));
        event->accept();
    }
    void OnCaptureChanged() override {
        // Losing the mouse capture mid-drag cancels the drag with no reorder.
        if (bar_.dragging_) bar_.CancelDrag();
    }

private:
    CProjCtrlBar& bar_;
};

// The bar's client: holds the tree and takes its notifications.
class CProjCtrlBar::Client final : public gui::Window {
public:
    explicit Client(CProjCtrlBar& bar) : bar_(bar) {}

protected:
    bool OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) override {
        // The tree's begin-drag notification starts the bar's drag on the item it names.
        if (id == kTreeId && header.code == tree::TVN_BEGINDRAG) {
            bar_.BeginDrag(reinterpret_cast<tree::NMTREEVIEW&>(header).itemNew.hItem);
            return true;
        }
        return gui::Window::OnNotify(id, header, result);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // A click on the client outside the tree moves the focus into the tree when the tree is
        // shown and enabled.
        bar_.FocusTree();
        gui::Window::mousePressEvent(event);
    }

private:
    CProjCtrlBar& bar_;
};

// ---- The bar ------------------------------------------------------------------------------

CProjCtrlBar::CProjCtrlBar() = default;

CProjCtrlBar::~CProjCtrlBar() {
    // The drag label is made without a parent, so the bar deletes it itself.
    if (dragLabel_) delete dragLabel_;
}

bool CProjCtrlBar::Create(const CString& title, QMainWindow* parent, int id, std::uint32_t style) {
    // A second Create fails, so the tree is built only once.
    if (tree_ || !CSizingControlBarG::Create(title, parent, id, style)) return false;
    using namespace sizing_bar;
    SetSCBStyle(GetSCBStyle() | SCBS_SIZECHILD);
    client_ = new Client(*this);
    auto* layout = new QVBoxLayout(client_);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new ProjectTree(
        *this, client_, tree::TVS_HASLINES | tree::TVS_HASBUTTONS | tree::TVS_LINESATROOT | tree::TVS_SHOWSELALWAYS);
    tree_->SetDlgCtrlID(kTreeId);
    tree_->View()->setFrameShape(QFrame::StyledPanel);
    tree_->View()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(tree_);
    SetChild(client_);
    // Focus given to the bar goes on to the tree.
    setFocusProxy(tree_);
    tree_->SetImageList(gui::LoadResourceBitmapImages(kImagesId, gui::RGB(0, 255, 0)));
    dragImages_ = gui::LoadResourceBitmapImages(kDragImagesId, gui::RGB(0, 0, 255));
    // The tree stays hidden until RefreshProjectTree opens, builds or creates a project.
    tree_->hide();
    return true;
}

// Precondition: Create succeeded; before that, tree_ is null.
tree::CBarTreeCtrl& CProjCtrlBar::Tree() const { return *tree_; }

tree::HTREEITEM CProjCtrlBar::RootItem() const {
    return tree_ ? tree_->GetNextItem(nullptr, tree::TVGN_ROOT) : nullptr;
}

tree::HTREEITEM CProjCtrlBar::ItemOf(const ProjectMember* member) const {
    if (!tree_ || !member) return nullptr;
    // Rows are found by the member pointer stored as item data.
    return tree_->FindItemByData(reinterpret_cast<gui::LPARAM>(member));
}

void CProjCtrlBar::FocusTree() {
    if (tree_ && tree_->isVisible() && tree_->isEnabled()) tree_->SetFocus();
}

tree::HTREEITEM CProjCtrlBar::EnsureRoot() {
    if (tree::HTREEITEM root = RootItem()) return root;
    // The root is made empty, bold, with the project pointer as data. SetRootText gives it its
    // text.
    tree::HTREEITEM root = tree_->InsertItem(CString());
    tree_->SetItemImage(root, kRootImage);
    tree_->SetItemState(root, tree::TVIS_BOLD, tree::TVIS_BOLD);
    tree_->SetItemData(root, reinterpret_cast<gui::LPARAM>(project_));
    return root;
}

void CProjCtrlBar::SetRootText(const CString& title) {
    tree::HTREEITEM root = EnsureRoot();
    const std::vector<CString> texts = LoadTemplateLines(IDS_SYNC_CONFIRM_TEXTS);
    // The first line of the template list formats the title. With no lines the plain title is
    // shown.
    const CString text = texts.empty() ? title : CString::Format(texts.front().view(), title.c_str());
    root->setText(0, gui::ToQString(text));
}

void CProjCtrlBar::InsertMember(const ProjectMember* member) {
    tree::HTREEITEM item = tree_->InsertItem(member->title, EnsureRoot());
    tree_->SetItemImage(item, kMemberImage);
    tree_->SetItemData(item, reinterpret_cast<gui::LPARAM>(member));
    // Each added member expands the root so the new row is visible.
    tree_->Expand(RootItem(), tree::TVE_EXPAND);
}

void CProjCtrlBar::ColourMember(const ProjectMember* member) {
    // A member without a document gets kUnloadedColor; a loaded one gets the default colour.
    if (tree::HTREEITEM item = ItemOf(member))
        tree_->SetItemColor(item, member->document ? tree::CTreeCtrlColorEx::kNoColor : kUnloadedColor);
}

void CProjCtrlBar::ShowTree(bool show) { tree_->setVisible(show); }

void CProjCtrlBar::RefreshProjectTree(int hint, const ProjectTreeData& data) {
    if (!tree_) return;
    // project_ changes only when the data carries a project, so hints without one keep the current
    // project. PTH_HIDE drops it.
    if (data.project) project_ = data.project;
    switch (hint) {
        case PTH_OPEN:
            SetRootText(data.text);
            ShowTree(true);
            break;
        case PTH_BUILD:
            // The root keeps the text it has; the members' items are made anew.
            if (tree::HTREEITEM root = EnsureRoot())
                while (tree::HTREEITEM child = tree_->GetNextItem(root, tree::TVGN_CHILD)) tree_->DeleteItem(child);
            if (project_) {
                for (const auto& member : project_->Members()) {
                    InsertMember(member.get());
                    ColourMember(member.get());
                }
            }
            tree_->Expand(RootItem(), tree::TVE_EXPAND);
            ShowTree(true);
            break;
        case PTH_NEW:
            EnsureRoot();
            tree_->Expand(RootItem(), tree::TVE_EXPAND);
            ShowTree(true);
            break;
        case PTH_HIDE:
            // The drag is cancelled first because it holds row data and the mouse capture that
            // hiding or clearing would leave stale.
            CancelDrag();
            ShowTree(false);
            project_ = nullptr;
            break;
        case PTH_CLEAR:
            CancelDrag();
            tree_->DeleteAllItems();
            break;
        case PTH_TITLE:
            SetRootText(data.text);
            break;
        case PTH_ADD:
            if (data.member) InsertMember(data.member);
            break;
        case PTH_REMOVE:
            if (tree::HTREEITEM item = ItemOf(data.member)) tree_->DeleteItem(item);
            break;
        case PTH_COLOUR:
            if (data.member) ColourMember(data.member);
            break;
        case PTH_TEXT:
            if (tree::HTREEITEM item = ItemOf(data.member)) item->setText(0, gui::ToQString(data.member->title));
            break;
        case PTH_REDRAW:
            // PTH_REDRAW skips the repaint while the tree is hidden or a drag runs. An unknown
            // hint changes nothing.
            if (!tree_->isVisible() || dragging_) return;
            break;
        default:
            return;
    }
    // Every handled hint ends with one repaint of the viewport.
    tree_->View()->viewport()->update();
}

// ---- The selection ------------------------------------------------------------------------

std::vector<tree::HTREEITEM> CProjCtrlBar::SelectedMemberItems() const {
    std::vector<tree::HTREEITEM> items;
    if (!tree_) return items;
    for (tree::HTREEITEM item = tree_->GetFirstSelectedItem(); item; item = tree_->GetNextSelectedItem(item))
        if (tree_->GetItemImage(item) == kMemberImage) items.push_back(item);
    return items;
}

CProjDoc::MemberList CProjCtrlBar::SelectedMembers() const {
    CProjDoc::MemberList members;
    if (!project_) return members;
    for (tree::HTREEITEM item : SelectedMemberItems()) {
        // Only members the project still has: the item's data is looked up, never trusted.
        const auto* wanted = reinterpret_cast<const ProjectMember*>(tree_->GetItemData(item));
        for (const auto& member : project_->Members())
            if (member.get() == wanted) members.push_back(member.get());
    }
    return members;
}

ProjectMenuCounts CProjCtrlBar::SelectionCounts() const {
    ProjectMenuCounts counts;
    if (!tree_) return counts;
    for (tree::HTREEITEM item = tree_->GetFirstSelectedItem(); item; item = tree_->GetNextSelectedItem(item))
        if (tree_->GetItemImage(item) == kRootImage) ++counts.roots;
    for (ProjectMember* member : SelectedMembers()) {
        ++counts.members;
        if (member->document) ++counts.open;
    }
    return counts;
}

CProjDoc::MemberList CProjCtrlBar::MembersInTreeOrder() const {
    CProjDoc::MemberList order;
    if (!tree_ || !project_) return order;
    // Depth-first from the root visits the member rows in the order they are shown.
    for (tree::HTREEITEM item = RootItem(); item; item = tree_->GetNextItem(item, tree::TreeNextDepthFirst)) {
        if (tree_->GetItemImage(item) != kMemberImage) continue;
        const auto* wanted = reinterpret_cast<const ProjectMember*>(tree_->GetItemData(item));
        for (const auto& member : project_->Members())
            if (member.get() == wanted) order.push_back(member.get());
    }
    return order;
}

// ---- Commands -----------------------------------------------------------------------------

std::span<const CProjCtrlBar::Row> CProjCtrlBar::CommandTable() const {
    using B = CProjCtrlBar;
    using UI = gui::CmdUI;
    // Shared enable rule: at least one selected member is loaded.
    static constexpr auto anyOpen = [](B& b, UI& ui) { ui.Enable(b.SelectionCounts().open > 0); };
    static constexpr Row table[] = {
        {ID_PROJECT_HIDE, [](B& b, int) { b.Hide(); }},
        {ID_PROJECT_DOCKED, [](B& b, int) { b.ToggleDocked(); }, [](B& b, UI& ui) { ui.SetCheck(!b.IsFloating()); }},
        {ID_FILE_OPEN, [](B& b, int) { b.LoadSelected(); },
         [](B& b, UI& ui) { ui.Enable(b.SelectionCounts().members > 0); }},
        {ID_FILE_SAVE_AS, [](B& b, int) { b.SaveSelectedAs(); },
         [](B& b, UI& ui) {
             const ProjectMenuCounts c = b.SelectionCounts();
             // Unlike ProjectMenuKeeps, this enable rule does not also require that no root is
             // selected.
             ui.Enable(c.members == 1 && c.open == 1);
         }},
        {ID_BATCH_SCAN, [](B& b, int) { b.ScanSelected(false); }, anyOpen},
        {ID_BATCH_BINARY_SCAN, [](B& b, int) { b.ScanSelected(true); },
         [](B& b, UI& ui) { ui.Enable(b.SelectionCounts().open > 0 && GetApp().IsExpertLevel()); }},
        {ID_BATCH_SYNC, [](B& b, int) { b.SynchronizeSelected(); }, anyOpen},
        {ID_REMOVE_MEMBERS, [](B& b, int) { b.RemoveSelected(true); },
         [](B& b, UI& ui) { ui.Enable(b.SelectionCounts().members > 0); }},
    };
    return table;
}

void CProjCtrlBar::OnContextCommand(int command) {
    // Commands in this bar's table run here. Any other command goes to the main window through
    // frameCommand_, when it is set.
    if (gui::QueryCommand(*this, command).handled) {
        OnCmdMsg(command);
        return;
    }
    if (frameCommand_) frameCommand_(command);
}

void CProjCtrlBar::Hide() {
    // With a frame callback, hiding goes through ID_VIEW_PROJECT_WINDOW; without one, the bar
    // hides itself.
    if (frameCommand_)
        frameCommand_(ID_VIEW_PROJECT_WINDOW);
    else
        hide();
}

void CProjCtrlBar::ToggleDocked() { setFloating(!IsFloating()); }

void CProjCtrlBar::LoadSelected() {
    const CProjDoc::MemberList members = SelectedMembers();
    if (project_ && !members.empty()) project_->LoadMembers(members);
    // Each of these actions returns the focus to the tree, also when nothing was selected.
    FocusTree();
}

void CProjCtrlBar::RemoveSelected(bool withDialog) {
    const CProjDoc::MemberList members = SelectedMembers();
    // withDialog is false for Shift+Delete.
    if (project_ && !members.empty()) project_->RemoveMembers(members, withDialog);
    FocusTree();
}

void CProjCtrlBar::ScanSelected(bool binary) {
    CProjDoc::MemberList open;
    for (ProjectMember* member : SelectedMembers())
        if (member->document) open.push_back(member);
    if (project_ && !open.empty()) {
        // The answer memo scope is switched on only when two or more members are scanned.
        CAnswerMemoScope memo(open.size() >= 2);
        project_->ForEachMember(
            open, binary ? IDS_BINARY_SCAN : IDS_SCAN_DIRECTORIES,
            [binary](CProjDoc& project, ProjectMember& member, std::size_t) {
                return CProjDoc::ScanMember(project, member, binary);
            },
            project_->Report(), kBatchAskErrorRate);
    }
    FocusTree();
}

void CProjCtrlBar::SynchronizeSelected() {
    CProjDoc::MemberList open;
    for (ProjectMember* member : SelectedMembers())
        if (member->document) open.push_back(member);
    if (project_ && !open.empty()) project_->SynchronizeMembers(open);
    FocusTree();
}

void CProjCtrlBar::SaveSelectedAs() {
    const CProjDoc::MemberList members = SelectedMembers();
    // Save As is handed to the member's own document, and only for a single loaded member.
    if (members.size() == 1 && members.front()->document) members.front()->document->OnCmdMsg(ID_FILE_SAVE_AS);
    FocusTree();
}

// ---- The context menu ---------------------------------------------------------------------

QMenu* CProjCtrlBar::CreateContextMenu() {
    std::shared_ptr<const Menu> resource = FindResource<Menu>(IDR_PROJECT_MENU);
    // The menu resource must start with a popup entry; otherwise no menu is shown.
    if (!resource || resource->items.empty() || resource->items.front().kind != MenuItem::Kind::Popup) return nullptr;
    QMenu* menu = gui::BuildPopupMenu(resource->items.front(), nullptr);
    const ProjectMenuCounts counts = SelectionCounts();
    const bool expert = GetApp().IsExpertLevel();
    const bool treeVisible = tree_ && tree_->isVisible();
    for (QAction* action : menu->actions()) {
        const int command = static_cast<int>(gui::MenuCommand(action));
        // Entries without a command are left as they are.
        if (command == 0) continue;
        // The window's own commands show what its table says; the others what the main
        // window's chain says.
        gui::CmdUI ui = gui::QueryCommand(*this, command);
        // A command not in this bar's table takes its state from the main window through
        // frameState_.
        if (!ui.handled && frameState_) ui = frameState_(command);
        // Entries that do not fit the selection are removed, not just disabled. The enabled flag
        // passed in is true only for a handled and enabled command.
        if (!ProjectMenuKeeps(command, counts, ui.handled && ui.enabled, expert, treeVisible)) {
            menu->removeAction(action);
            delete action;
            continue;
        }
        action->setEnabled(ui.handled && ui.enabled);
        if (command == ID_PROJECT_DOCKED) {
            action->setCheckable(true);
            action->setChecked(ui.checked);
        }
        // The Hide entry gets the plain Hide string.
        if (command == ID_PROJECT_HIDE) action->setText(gui::ToQString(LoadString(IDS_HIDE)));
    }
    // Removing entries can leave separators adjacent or at the top, so they are tidied afterwards.
    DropDoubledSeparators(*menu);
    // The menu may outlive the bar; the guarded pointer turns a late trigger into nothing.
    QPointer<CProjCtrlBar> self(this);
    connect(menu, &QMenu::triggered, this, [self](QAction* action) {
        if (self) self->OnContextCommand(static_cast<int>(gui::MenuCommand(action)));
    });
    return menu;
}

void CProjCtrlBar::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (!isVisible() || !tree_) return;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard: at the selected item.
        QTreeWidget* view = tree_->View();
        tree::HTREEITEM item = tree_->GetFirstSelectedItem();
        const QRect rect = item ? view->visualItemRect(item) : QRect();
        // With no selected row, the menu opens at the viewport's top left.
        at = view->viewport()->mapToGlobal(rect.isValid() ? rect.bottomLeft() : QPoint(0, 0));
    }
    QMenu* menu = CreateContextMenu();
    if (!menu) return;
    // The menu deletes itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

void CProjCtrlBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        gui::AskHelp(kHelpContext);
        return;
    }
    // Escape cancels a running drag; other keys go to the base bar.
    if (event->key() == Qt::Key_Escape && dragging_) {
        event->accept();
        CancelDrag();
        return;
    }
    CSizingControlBarG::keyPressEvent(event);
}

void CProjCtrlBar::OnTreeKey(int key, Qt::KeyboardModifiers modifiers) {
    // Any key ends a drag without a move.
    if (dragging_) {
        CancelDrag();
        return;
    }
    if (key == Qt::Key_Delete) {
        // Shift+Delete removes the members without the dialog.
        RemoveSelected(!(modifiers & Qt::ShiftModifier));
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        LoadSelected();
    }
}

// ---- Drag and drop ------------------------------------------------------------------------

void CProjCtrlBar::BeginDrag(tree::HTREEITEM item) {
    if (dragging_ || !tree_ || !project_ || !item) return;
    // Not the root, and not when every member is selected: there is nothing to reorder then.
    if (tree_->GetItemImage(item) != kMemberImage) return;
    const CProjDoc::MemberList selected = SelectedMembers();
    // Example: with 3 members, dragging all 3 does nothing, while dragging 2 starts a drag.
    if (selected.empty() || selected.size() >= project_->Members().size()) return;
    // The drag keeps member pointers, which Drop checks against the project again.
    dragged_.assign(selected.begin(), selected.end());
    dropTarget_ = 0;
    hasLastPoint_ = false;
    dragging_ = true;
    // Drag image 1 shows one member, 2 several, and DragTo uses 3 when no row is under the
    // pointer.
    dragImage_ = selected.size() > 1 ? 2 : 1;
    tree_->View()->viewport()->setCursor(Qt::BlankCursor);
    // The tree takes the mouse capture, so moves and the release reach it even outside the tree.
    tree_->SetCapture();
    ShowDragImage(dragImage_, gui::FromQPoint(tree_->View()->viewport()->mapFromGlobal(QCursor::pos())));
}

tree::HTREEITEM CProjCtrlBar::DropTarget() const {
    // The target is kept as item data, not as a row, so it is found again after the tree scrolls
    // or changes.
    return dropTarget_ && tree_ ? tree_->FindItemByData(dropTarget_) : nullptr;
}

void CProjCtrlBar::DragTo(gui::Point point) {
    if (!dragging_) return;
    QTreeWidget* view = tree_->View();
    tree::HTREEITEM target = tree_->HitTest(point);
    // Scrolling needs real movement, so repeated events at the same point do not keep scrolling.
    const bool moved = !hasLastPoint_ || point.x != lastPoint_.x || point.y != lastPoint_.y;
    lastPoint_ = point;
    hasLastPoint_ = true;
    // Near the top or bottom edge the tree scrolls one item toward it.
    const int height = view->viewport()->height();
    const int band = DragScrollBand(height);
    bool scrolled = false;
    if (moved && target) {
        tree::HTREEITEM next = nullptr;
        // In the top band the tree scrolls to the previous visible row (else the parent); in the
        // bottom band, to the next row depth-first. Example: in a 200-pixel viewport with a
        // 20-pixel band, y 10 scrolls up and y 185 scrolls down.
        if (point.y < band) {
            next = tree_->GetNextItem(target, tree::TVGN_PREVIOUSVISIBLE);
            if (!next) next = tree_->GetNextItem(target, tree::TVGN_PARENT);
        } else if (point.y >= height - band) {
            next = tree_->GetNextItem(target, tree::TreeNextDepthFirst);
        }
        if (next) {
            const int before = view->verticalScrollBar()->value();
            view->scrollToItem(next);
            // Only an actual change of the scroll value counts, so at either end nothing is
            // redrawn.
            scrolled = view->verticalScrollBar()->value() != before;
        }
    }
    if (scrolled) {
        // The tree is redrawn at once without the drag image over it.
        if (dragLabel_) dragLabel_->hide();
        view->viewport()->repaint();
        // After a scroll the unchanged point lies over a different row, so the hit test is
        // repeated.
        target = tree_->HitTest(point);
    }
    const gui::LPARAM data = target ? tree_->GetItemData(target) : 0;
    // The drop line moves only when the target row changes.
    if (data != dropTarget_) {
        dropTarget_ = data;
        tree_->SetDropLineItem(target);
    }
    dragImage_ = target ? (dragged_.size() > 1 ? 2 : 1) : 3;
    ShowDragImage(dragImage_, point);
}

void CProjCtrlBar::Drop(gui::Point point) {
    if (!dragging_) return;
    // The final position sets the drop target first.
    DragTo(point);
    tree::HTREEITEM target = DropTarget();
    std::vector<ProjectMember*> dragged;
    if (project_) {
        // Members removed from the project during the drag are left out.
        for (ProjectMember* member : dragged_)
            for (const auto& owned : project_->Members())
                if (owned.get() == member) dragged.push_back(member);
    }
    // The drag state is cleared before any early return, so a drop on nothing still ends the drag.
    EndDrag();
    if (!target || dragged.empty() || !project_) return;
    ProjectMember* behind = nullptr;
    // On a member row the dragged members go behind that member. On the root, behind stays null
    // and they go first.
    if (tree_->GetItemImage(target) == kMemberImage) {
        const auto* wanted = reinterpret_cast<const ProjectMember*>(tree_->GetItemData(target));
        for (const auto& owned : project_->Members())
            if (owned.get() == wanted) behind = owned.get();
        // A target row whose member is gone cancels the reorder.
        if (!behind) return;
    }
    // The new order is worked out on the list, so the drop is a reordering whatever was
    // dragged where; the tree then shows it, its items kept with everything they carry.
    const CProjDoc::MemberList order = DropOrder(MembersInTreeOrder(), dragged, behind);
    tree::HTREEITEM root = RootItem();
    std::vector<QTreeWidgetItem*> taken;
    while (root->childCount() > 0) taken.push_back(root->takeChild(0));
    for (ProjectMember* member : order) {
        for (QTreeWidgetItem*& item : taken) {
            if (item && tree_->GetItemData(item) == reinterpret_cast<gui::LPARAM>(member)) {
                root->addChild(item);
                // A placed row is set to null so that a second match cannot add it twice.
                item = nullptr;
                break;
            }
        }
    }
    for (QTreeWidgetItem* item : taken)
        if (item) root->addChild(item);  // an item of no member keeps its place at the end
    tree_->Expand(root, tree::TVE_EXPAND);
    // The project's order is read back from the tree, so the two agree.
    project_->SetMemberOrder(MembersInTreeOrder());
}

void CProjCtrlBar::CancelDrag() {
    // Does nothing when no drag runs, so hiding and clearing can call it at any time.
    if (dragging_) EndDrag();
}

void CProjCtrlBar::EndDrag() {
    dragging_ = false;
    dragImage_ = 0;
    if (dragLabel_) dragLabel_->hide();
    if (tree_) {
        tree_->SetDropLineItem(nullptr);
        tree_->View()->viewport()->unsetCursor();
        // The capture is released only while the tree still holds it.
        if (gui::Window::GetCapture() == tree_) gui::Window::ReleaseCapture();
    }
    dragged_.clear();
    dropTarget_ = 0;
    hasLastPoint_ = false;
}

void CProjCtrlBar::ShowDragImage(int image, gui::Point point) {
    // An index outside the loaded drag images shows nothing.
    if (image < 0 || image >= static_cast<int>(dragImages_.size())) return;
    if (!dragLabel_) {
        // A parentless, frameless tool-tip window that floats over other windows; clicks pass
        // through it, and it never takes the focus.
        dragLabel_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        dragLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        dragLabel_->setAttribute(Qt::WA_ShowWithoutActivating);
        dragLabel_->setAttribute(Qt::WA_TranslucentBackground);
    }
    dragLabel_->setPixmap(QPixmap::fromImage(dragImages_[static_cast<std::size_t>(image)]));
    dragLabel_->adjustSize();
    // Placed at the point's screen position plus kDragImageOffset.
    dragLabel_->move(tree_->View()->viewport()->mapToGlobal(gui::ToQPoint(point)) + kDragImageOffset);
    dragLabel_->show();
}
