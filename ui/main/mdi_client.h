#pragma once
// CMDIClient: the main frame's MDI area, where the child windows (one per open profile) live,
// and the keeper of the frame's Window menu.
//
// The Window menu: the frame hands the menu over with SetWindowMenu (again whenever its menu
// bar changes); the client keeps it and refreshes it before it shows, when a child is
// activated and on RefreshWindowMenu. A refresh puts, after the menu's own items, a separator
// and one entry per child in creation order, at most nine ("&1 title" ... "&9 title", the
// active child checked, command ID_FIRST_MDI_CHILD + n - 1; choosing one activates that child:
// the client's command table, which the frame's command chain reaches too), and ends the menu
// with "&Windows..." (ID_WINDOW_LIST), which the frame carries out (the window list,
// window_dlg.h). There is no "More Windows" entry: the window list serves every child.
//
// Arranging: cascading is the area's own; tiling is ours, over the children that are neither
// minimised nor hidden, in z-order from the top, within the area above the row of minimised
// children: horizontal tiling stacks them one above the other, each as wide as the area;
// vertical tiling puts them side by side, each as high as the area.
//
// User-interface thread only. The menu is not owned; the children are the area's.
#include <QList>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "platform/core/window_placement.h"
#include "platform/gui/command_target.h"
#include "platform/gui/geometry.h"
#include "resources/command_ids.h"

class QMdiSubWindow;

// What the window list asks of a child frame that holds a document: the profile's child frame
// implements it.
class MDIDocumentFrame {
public:
    virtual ~MDIDocumentFrame() = default;
    // The frame's active document asks to save its changes when it has any (SaveModified);
    // false when the user cancelled.
    virtual bool SaveModifiedDocument() = 0;
};

// The Window menu's child entries: nine at most (ID_FIRST_MDI_CHILD to ID_LAST_MDI_CHILD).
inline constexpr int kMaxMenuChildren = ID_LAST_MDI_CHILD - ID_FIRST_MDI_CHILD + 1;

enum class MdiTile { Horizontal, Vertical };

// The rectangles of count windows tiled within area (our own tiling, see above), in the order
// of the windows; the last window takes what the division leaves. Empty for a count below 1.
std::vector<gui::Rect> TileRects(const gui::Rect& area, int count, MdiTile how);

class CMDIClient : public QMdiArea, public gui::CommandRows<CMDIClient> {
    Q_OBJECT

public:
    explicit CMDIClient(QWidget* parent = nullptr);
    ~CMDIClient() override;

    // Keeps the menu (null: none) and refreshes it.
    void SetWindowMenu(QMenu* menu);
    QMenu* WindowMenu() const { return menu_; }
    // The child entries and "&Windows..." as described above; what an earlier refresh added
    // (and any ID_WINDOW_LIST item) is replaced, the menu's own items are kept.
    void RefreshWindowMenu();

    // Every child that is not hidden, in z-order, the top-most (the active one) first.
    QList<QMdiSubWindow*> ChildrenInZOrder() const;
    // Activates the child, restoring it first when it is minimised.
    void ActivateChild(QMdiSubWindow* child);
    // The area's cascade.
    void CascadeChildren();
    void TileChildren(MdiTile how);
    // Where tiled children go: the viewport without the row of minimised children.
    gui::Rect TileArea() const;
    // Puts the child at the placement (platform/core/window_placement.h): its normal
    // rectangle, at least the child's minimum size and at most the viewport's, moved inside
    // the viewport; show command 3 maximises it, any other shows it normal. Marks it placed.
    // False (nothing changed) for a rectangle without positive size.
    bool PlaceChild(QMdiSubWindow& child, const WindowPlacement& placement);
    // Whether the child has its place already (PlaceChild, or the frame's first placement of
    // a new child); marks it placed.
    static bool IsPlaced(const QMdiSubWindow& child);
    static void MarkPlaced(QMdiSubWindow& child);

protected:
    std::span<const Row> CommandTable() const override;

private:
    // The child of a Window menu entry: the entry's place among the children that are not
    // hidden, in creation order; null when there is none there.
    QMdiSubWindow* MenuChild(int command) const;

    QPointer<QMenu> menu_;
};
