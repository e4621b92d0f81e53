#pragma once
// CProjCtrlBar: the project window, a sizing bar with a gripper (left of the main window) that
// shows the open project as a tree (CBarTreeCtrl, control 186): a root item for the project
// ("Project "<title>"", bold, image 1 of bitmap 183) and one item per member below it in project
// order (its title, image 0, grey 0x7F7F7F while its profile is not loaded). The project drives
// it through RefreshProjectTree (ProjectTreeHint, ui/project/proj_doc.h); it is empty and hidden
// while no project is open.
//
// What the user does in it goes back to the project:
// - Open (Enter, a double click, the context menu): the selected members load, each window
//   brought forward (CProjDoc::LoadMembers);
// - Save As: the one selected member's profile saves under a new name;
// - Rescan, Binary Rescan: the selected open members scan (the batch's error question, no
//   success notice, nothing logged);
// - Synchronize: the confirmation over the selected open members, then the batch;
// - Remove (Delete): the selection dialog over the selected members, then they leave the
//   project; Shift+Delete removes them without the dialog;
// - the context menu (menu 172) keeps only the items that fit the selection (members m, the
//   root r, open members o; ProjectMenuKeeps) and drops doubled separators; its items that
//   are not the window's own go to the main window's command chain;
// - drag and drop reorders members: a drag of selected members (not the root, not all of
//   them) shows the drop line under the item below the pointer, scrolls near the top and
//   bottom edges, and on release moves the dragged members, in their order, behind that item
//   (first below the root when dropped on it); the project takes the tree's order. Escape, a
//   key, or a lost capture end it without a move. Every drop is a reordering: the same
//   members, each once.
// - F1: help on the window (0x50000 + 186).
//
// "Selected members" are the selected items whose image is 0, in tree order.
//
// User-interface thread only. The project is not owned; the bar forgets it when it is hidden
// (hint 3) or emptied (hint 4) by the project that goes.
#include <QPointer>
#include <functional>
#include <vector>

#include "controls/sizing_bar/sizing_control_bar_g.h"
#include "controls/tree/bar_tree_ctrl.h"
#include "platform/gui/command_target.h"
#include "ui/project/proj_doc.h"

class QLabel;
class QMenu;

// The context menu's counts over the selection.
struct ProjectMenuCounts {
    int members = 0;  // m
    int roots = 0;    // r
    int open = 0;     // o: selected members whose profile is open
};
// Whether the context menu keeps the item of command given the counts, whether the item is
// enabled (E), the user level and whether the tree is visible.
bool ProjectMenuKeeps(int command, const ProjectMenuCounts& counts, bool enabled, bool expert, bool treeVisible);
// Deletes every separator that follows a separator, and one in the first place.
void DropDoubledSeparators(QMenu& menu);

// The scrolling bands of a drag: the top and bottom 20 pixels of the tree, or half its
// height less one (at least 0) for a tree lower than 42 pixels.
int DragScrollBand(int treeHeight);

// The order of the members after dropping `dragged` (in its order) on `target` (null: the
// root): each dragged member goes right behind the one before it, the first behind the target
// (first of all for the root); a member moved behind itself stays.
std::vector<ProjectMember*> DropOrder(const std::vector<ProjectMember*>& order,
                                      const std::vector<ProjectMember*>& dragged, ProjectMember* target);

class CProjCtrlBar : public sizing_bar::CSizingControlBarG,
                     public ProjectTreeView,
                     public gui::CommandRows<CProjCtrlBar> {
    Q_OBJECT

public:
    static constexpr int kTreeId = 186;
    static constexpr std::uint32_t kImagesId = 183;
    static constexpr std::uint32_t kDragImagesId = 189;
    static constexpr std::uint32_t kHelpContext = kTreeId + 0x50000;
    static constexpr gui::COLORREF kUnloadedColor = 0x7F7F7F;
    static constexpr int kMemberImage = 0;
    static constexpr int kRootImage = 1;

    CProjCtrlBar();
    ~CProjCtrlBar() override;

    // The bar, its tree (lines, buttons, lines at the root, the selection always shown) with
    // both image lists, hidden until a project shows.
    bool Create(const CString& title, QMainWindow* parent, int id, std::uint32_t style) override;
    // The main frame's command handler: Hide sends it ID_VIEW_PROJECT_WINDOW, and the context
    // menu's items that are not the window's own go to it. Without one the bar hides itself
    // and such items do nothing.
    void SetFrameCommandHandler(std::function<void(int command)> handler) { frameCommand_ = std::move(handler); }
    // What the main window's chain shows for a command (the context menu's items that are not
    // the window's own); without one they show disabled.
    void SetFrameCommandState(std::function<gui::CmdUI(int command)> state) { frameState_ = std::move(state); }

    void RefreshProjectTree(int hint, const ProjectTreeData& data) override;

    tree::CBarTreeCtrl& Tree() const;
    CProjDoc* Project() const { return project_; }
    tree::HTREEITEM RootItem() const;
    tree::HTREEITEM ItemOf(const ProjectMember* member) const;
    // The selected items whose image is 0, in tree order, and their members.
    std::vector<tree::HTREEITEM> SelectedMemberItems() const;
    CProjDoc::MemberList SelectedMembers() const;
    ProjectMenuCounts SelectionCounts() const;
    // The members in tree order.
    CProjDoc::MemberList MembersInTreeOrder() const;

    // The context menu as it would show now (owned by the caller), its items sending their
    // commands as described above. Null without the menu resource.
    QMenu* CreateContextMenu();
    // A command of the context menu: the window's own table, else the main frame's chain.
    void OnContextCommand(int command);

    // Drag and drop, in the tree's client pixels (the tree's input calls them; tests too).
    void BeginDrag(tree::HTREEITEM item);
    void DragTo(gui::Point point);
    void Drop(gui::Point point);
    // Ends a drag without a move.
    void CancelDrag();
    bool IsDragging() const { return dragging_; }
    tree::HTREEITEM DropTarget() const;
    // The image the drag shows now: 1 one member, 2 several, 3 no target; 0 while no drag runs.
    int DragImage() const { return dragImage_; }

    // The window's own actions over the selection.
    void LoadSelected();
    void RemoveSelected(bool withDialog);

protected:
    std::span<const Row> CommandTable() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class ProjectTree;
    class Client;
    friend class ProjectTree;

    tree::HTREEITEM EnsureRoot();
    void SetRootText(const CString& title);
    void InsertMember(const ProjectMember* member);
    void ColourMember(const ProjectMember* member);
    void ShowTree(bool show);
    void ScanSelected(bool binary);
    void SynchronizeSelected();
    void SaveSelectedAs();
    void ToggleDocked();
    void Hide();
    void ShowDragImage(int image, gui::Point point);
    void EndDrag();
    void FocusTree();
    void OnTreeKey(int key, Qt::KeyboardModifiers modifiers);

    Client* client_ = nullptr;
    ProjectTree* tree_ = nullptr;
    CProjDoc* project_ = nullptr;
    std::function<void(int)> frameCommand_;
    std::function<gui::CmdUI(int)> frameState_;
    std::vector<QImage> dragImages_;
    QLabel* dragLabel_ = nullptr;
    bool dragging_ = false;
    // The members dragged, compared with the project's before use (never dereferenced).
    std::vector<ProjectMember*> dragged_;
    gui::LPARAM dropTarget_ = 0;  // the data of the item under the pointer; 0: none
    gui::Point lastPoint_{-1, -1};
    bool hasLastPoint_ = false;
    int dragImage_ = 0;
};
