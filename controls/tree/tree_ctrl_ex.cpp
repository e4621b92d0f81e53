/*
 * A tree window that wraps a QTreeWidget view and offers a tree-control style interface with
 * multiple selection. Item handles are QTreeWidgetItem pointers. Each item's image index, user
 * data, bold flag and drop highlight live in data roles on column 0. The mouse and key handlers
 * apply the selection rules themselves: a plain click selects one item, Ctrl toggles an item, and
 * Shift selects the visible range from the anchor. Changes are reported to the owner as
 * TVN_SELCHANGING/TVN_SELCHANGED notifications. The anchor and the pressed item are held as
 * persistent model indexes, so items the owner deletes during a notification turn into null
 * instead of dangling pointers.
 */
#include "controls/tree/tree_ctrl_ex.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>
#include <cstdlib>

#include "controls/tree/tree_view.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/system_metrics.h"

namespace tree {

namespace {

gui::Point PointOf(const QMouseEvent* event) { return gui::FromQPoint(event->position().toPoint()); }

// TVI_ROOT and TVI_LAST are marker values, not item pointers, so every accessor checks for them
// before dereferencing.
bool IsRealItem(HTREEITEM item) { return item && item != TVI_ROOT && item != TVI_LAST; }

}  // namespace

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent, std::uint32_t style) : gui::Window(parent), style_(style) {
    view_ = new TreeView(*this, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // Focus given to the window passes to the view, which handles the keys.
    setFocusProxy(view_);
    SetStyle(style);
    // However a branch collapses (Expand, a click on its button, the Left key), the items
    // that disappear lose their selection, so no hidden item stays selected.
    connect(view_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { DeselectBelow(item); });
}

CTreeCtrlEx::~CTreeCtrlEx() = default;

QTreeWidget* CTreeCtrlEx::View() const { return view_; }

void CTreeCtrlEx::SetStyle(std::uint32_t style) {
    style_ = style;
    // Only TVS_LINESATROOT decides whether top-level items get branch decoration.
    view_->setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    view_->setItemsExpandable(true);
    view_->setExpandsOnDoubleClick(true);
}

HTREEITEM CTreeCtrlEx::InsertItem(const CString& text, HTREEITEM parent, HTREEITEM after) {
    auto* item = new QTreeWidgetItem(QStringList{gui::ToQString(text)});
    // Items are never editable by default; EditLabel turns editing on only while it opens the
    // editor.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (parent == TVI_ROOT || !parent) {
        int at = view_->topLevelItemCount();
        // after counts only when it is a top-level item. If after is the second top-level item, at
        // is 2 and the new item becomes the third; otherwise the item goes at the end.
        if (IsRealItem(after) && !after->parent()) at = view_->indexOfTopLevelItem(after) + 1;
        view_->insertTopLevelItem(at, item);
    } else {
        // A parent from another tree is refused, and the item just created is freed.
        if (parent->treeWidget() != view_) {
            delete item;
            return nullptr;
        }
        int at = parent->childCount();
        // after counts only when it is a child of parent; otherwise the item is appended.
        if (IsRealItem(after) && after->parent() == parent) at = parent->indexOfChild(after) + 1;
        parent->insertChild(at, item);
    }
    return item;
}

CString CTreeCtrlEx::GetItemText(HTREEITEM item) const {
    return IsRealItem(item) ? gui::FromQString(item->text(0)) : CString();
}

void CTreeCtrlEx::SetImageList(const std::vector<QImage>& images) {
    images_.clear();
    for (const QImage& image : images) images_.push_back(QIcon(QPixmap::fromImage(image)));
    // The icon size follows the first image, so all images are expected to share its size.
    if (!images.empty()) view_->setIconSize(images.front().size());
    // Items keep their indexes; their pictures come from the new list.
    for (HTREEITEM item = GetNextItem(nullptr, TVGN_ROOT); item; item = GetNextItem(item, TreeNextDepthFirst))
        SetItemImage(item, GetItemImage(item));
}

void CTreeCtrlEx::SetItemImage(HTREEITEM item, int image) {
    if (!IsRealItem(item)) return;
    // The index is stored even when out of range, so a later, longer list can still show it.
    item->setData(0, kImageRole, image);
    const bool shown = image >= 0 && image < static_cast<int>(images_.size());
    item->setIcon(0, shown ? images_[static_cast<std::size_t>(image)] : QIcon());
}

int CTreeCtrlEx::GetItemImage(HTREEITEM item) const {
    if (!IsRealItem(item)) return -1;
    QVariant v = item->data(0, kImageRole);
    // An item that never got an image reports -1.
    return v.isValid() ? v.toInt() : -1;
}

void CTreeCtrlEx::SetItemData(HTREEITEM item, gui::LPARAM data) {
    if (IsRealItem(item)) item->setData(0, kItemDataRole, QVariant::fromValue<qlonglong>(data));
}

gui::LPARAM CTreeCtrlEx::GetItemData(HTREEITEM item) const {
    if (!IsRealItem(item)) return 0;
    return static_cast<gui::LPARAM>(item->data(0, kItemDataRole).toLongLong());
}

std::uint32_t CTreeCtrlEx::GetItemState(HTREEITEM item, std::uint32_t mask) const {
    if (!IsRealItem(item)) return 0;
    std::uint32_t state = 0;
    if (item->isSelected()) state |= TVIS_SELECTED;
    if (item->isExpanded()) state |= TVIS_EXPANDED;
    if (item->data(0, kBoldRole).toBool()) state |= TVIS_BOLD;
    if (item->data(0, kDropHilitedRole).toBool()) state |= TVIS_DROPHILITED;
    // Every flag is computed first and the mask is applied last, so bits outside mask are always
    // 0.
    return state & mask;
}

void CTreeCtrlEx::SetItemState(HTREEITEM item, std::uint32_t state, std::uint32_t mask) {
    if (!IsRealItem(item)) return;
    if (mask & TVIS_SELECTED) item->setSelected((state & TVIS_SELECTED) != 0);
    // Expanding goes through Expand, so a collapse also deselects the hidden descendants.
    if (mask & TVIS_EXPANDED) Expand(item, (state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE);
    if (mask & TVIS_BOLD) item->setData(0, kBoldRole, (state & TVIS_BOLD) != 0);
    if (mask & TVIS_DROPHILITED) item->setData(0, kDropHilitedRole, (state & TVIS_DROPHILITED) != 0);
}

bool CTreeCtrlEx::ItemHasChildren(HTREEITEM item) const { return IsRealItem(item) && item->childCount() > 0; }

bool CTreeCtrlEx::Expand(HTREEITEM item, unsigned code) {
    if (!IsRealItem(item)) return false;
    // TVE_TOGGLE expands a collapsed item and collapses an expanded one; any code other than
    // expand, collapse or toggle returns false.
    bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !item->isExpanded());
    if (!expand && code != TVE_COLLAPSE && code != TVE_TOGGLE) return false;
    // Descendants are deselected before they are hidden.
    if (!expand) DeselectBelow(item);
    item->setExpanded(expand);
    return true;
}

bool CTreeCtrlEx::DeleteItem(HTREEITEM item) {
    // TVI_ROOT stands for the whole tree, so deleting it clears everything.
    if (item == TVI_ROOT) return DeleteAllItems();
    if (!IsRealItem(item) || item->treeWidget() != view_) return false;
    // The item's own data (colours, fonts) goes with it; remembered items are held by
    // persistent index and forget themselves.
    delete item;
    return true;
}

bool CTreeCtrlEx::DeleteAllItems() {
    view_->clear();
    return true;
}

gui::Rect CTreeCtrlEx::GetItemRect(HTREEITEM item) const {
    if (!IsRealItem(item)) return {};
    QRect r = view_->visualItemRect(item);
    if (!r.isValid()) return {};
    // The row rectangle spans the viewport's full width from x 0 and the item's vertical extent;
    // an item not laid out gives an empty rectangle.
    return gui::Rect(0, r.top(), view_->viewport()->width(), r.top() + r.height());
}

gui::Rect CTreeCtrlEx::GetLabelRect(HTREEITEM item) const {
    if (!IsRealItem(item)) return {};
    QRect r = view_->visualItemRect(item);
    if (!r.isValid()) return {};
    // The label starts after the icon, if there is one, plus a margin on each side. Its width is
    // the text width in the item's own font, bold included, plus two margins, so hit tests match
    // the drawn text.
    int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    int left = r.left();
    if (!item->icon(0).isNull()) left += view_->iconSize().width() + 2 * margin;
    int width = QFontMetrics(ItemFont(item)).horizontalAdvance(item->text(0)) + 2 * margin;
    return gui::Rect(left, r.top(), left + width, r.top() + r.height());
}

HTREEITEM CTreeCtrlEx::HitTest(gui::Point point, unsigned* flags) const {
    unsigned hit = TVHT_NOWHERE;
    QTreeWidgetItem* item = view_->itemAt(gui::ToQPoint(point));
    if (item) {
        QRect r = view_->visualItemRect(item);
        gui::Rect label = GetLabelRect(item);
        // Left of the item rectangle lies its indent. The one indentation step right before it
        // counts as the button, but only for items with children in a TVS_HASBUTTONS tree.
        if (point.x < r.left()) {
            bool button = item->childCount() > 0 && point.x >= r.left() - view_->indentation() &&
                          ((style_ & TVS_HASBUTTONS) != 0);
            hit = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
        } else if (point.x < label.left) {
            hit = TVHT_ONITEMICON;
        } else if (point.x < label.right) {
            hit = TVHT_ONITEMLABEL;
        } else {
            // Points right of the label still return the item, flagged as TVHT_ONITEMRIGHT.
            hit = TVHT_ONITEMRIGHT;
        }
    }
    if (flags) *flags = hit;
    return item;
}

void CTreeCtrlEx::EditLabel(HTREEITEM item) {
    if (!IsRealItem(item)) return;
    // The flag stays on only while editItem opens the editor; the item is not editable otherwise.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    view_->editItem(item, 0);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

bool CTreeCtrlEx::IsEditingLabel() const { return view_->Editing(); }

HTREEITEM CTreeCtrlEx::GetCaretItem() const { return view_->currentItem(); }

void CTreeCtrlEx::SetCaretItem(HTREEITEM item) {
    // The view's selection mode is NoSelection, so moving the current item selects nothing.
    view_->setCurrentItem(IsRealItem(item) ? item : nullptr);
}

HTREEITEM CTreeCtrlEx::GetAnchorItem() const { return Remembered(anchor_); }

QModelIndex CTreeCtrlEx::IndexOf(HTREEITEM item) const {
    return IsRealItem(item) ? view_->IndexOf(item) : QModelIndex();
}

HTREEITEM CTreeCtrlEx::ItemOf(const QModelIndex& index) const { return view_->ItemOf(index); }

// A persistent index becomes invalid when its item is deleted, so a deleted remembered item comes
// back as null.
HTREEITEM CTreeCtrlEx::Remembered(const QPersistentModelIndex& index) const {
    return index.isValid() ? view_->ItemOf(index) : nullptr;
}

int CTreeCtrlEx::GetSelectedCount() const {
    int count = 0;
    // Only visible rows are counted. Collapsing deselects hidden items, so every selected item is
    // visible.
    for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item)) ++count;
    return count;
}

HTREEITEM CTreeCtrlEx::GetFirstSelectedItem() const {
    // The search goes in visible top-to-bottom order, so "first" means first on screen.
    for (HTREEITEM item = GetNextItem(nullptr, TVGN_ROOT); item; item = view_->itemBelow(item))
        if (item->isSelected()) return item;
    return nullptr;
}

HTREEITEM CTreeCtrlEx::GetNextSelectedItem(HTREEITEM item) const {
    if (!IsRealItem(item)) return nullptr;
    for (item = view_->itemBelow(item); item; item = view_->itemBelow(item))
        if (item->isSelected()) return item;
    return nullptr;
}

HTREEITEM CTreeCtrlEx::GetNextItem(HTREEITEM item, unsigned code) const {
    // This returns the next sibling under the same parent, or the next top-level item, or null
    // after the last one.
    auto siblingAfter = [this](HTREEITEM i) -> HTREEITEM {
        if (QTreeWidgetItem* p = i->parent()) {
            int at = p->indexOfChild(i) + 1;
            return at < p->childCount() ? p->child(at) : nullptr;
        }
        int at = view_->indexOfTopLevelItem(i) + 1;
        return at < view_->topLevelItemCount() ? view_->topLevelItem(at) : nullptr;
    };
    switch (code) {
        case TVGN_ROOT:
            return view_->topLevelItemCount() > 0 ? view_->topLevelItem(0) : nullptr;
        case TVGN_CARET:
            return GetCaretItem();
        case TVGN_FIRSTVISIBLE:
            // This is the item at the viewport's top-left pixel.
            return view_->itemAt(0, 0);
        case TVGN_DROPHILITE:
            // The search covers the whole tree, collapsed branches included, and returns the first
            // item marked.
            for (HTREEITEM i = GetNextItem(nullptr, TVGN_ROOT); i; i = GetNextItem(i, TreeNextDepthFirst))
                if (i->data(0, kDropHilitedRole).toBool()) return i;
            return nullptr;
        case TVGN_LASTVISIBLE: {
            HTREEITEM last = GetNextItem(nullptr, TVGN_ROOT);
            // This is the last row of the fully laid-out list, not the last row currently in the
            // viewport.
            for (HTREEITEM i = last; i; i = view_->itemBelow(i)) last = i;
            return last;
        }
        default:
            break;
    }
    // The remaining codes are relative to an item, so a missing or marker item yields null.
    if (!IsRealItem(item)) return nullptr;
    switch (code) {
        case TVGN_NEXT:
            return siblingAfter(item);
        case TVGN_PREVIOUS: {
            QTreeWidgetItem* p = item->parent();
            int at = (p ? p->indexOfChild(item) : view_->indexOfTopLevelItem(item)) - 1;
            if (at < 0) return nullptr;
            return p ? p->child(at) : view_->topLevelItem(at);
        }
        case TVGN_PARENT:
            return item->parent();
        case TVGN_CHILD:
            return item->childCount() > 0 ? item->child(0) : nullptr;
        case TVGN_NEXTVISIBLE:
            return view_->itemBelow(item);
        case TVGN_PREVIOUSVISIBLE:
            return view_->itemAbove(item);
        case TreeNextDepthFirst: {
            if (item->childCount() > 0) return item->child(0);
            // A leaf climbs its ancestors until one has a next sibling. With A holding A1 and A2
            // and followed by B, the item after A2 is B.
            for (HTREEITEM i = item; i; i = i->parent())
                if (HTREEITEM next = siblingAfter(i)) return next;
            return nullptr;
        }
        default:
            return nullptr;
    }
}

HTREEITEM CTreeCtrlEx::FindItemByData(gui::LPARAM data, HTREEITEM start) const {
    // start itself is tested first; a missing start means searching from the first root item.
    HTREEITEM item = IsRealItem(start) ? start : GetNextItem(nullptr, TVGN_ROOT);
    for (; item; item = GetNextItem(item, TreeNextDepthFirst))
        if (GetItemData(item) == data) return item;
    return nullptr;
}

void CTreeCtrlEx::ClearSelection() {
    for (HTREEITEM item = GetNextItem(nullptr, TVGN_ROOT); item; item = view_->itemBelow(item))
        item->setSelected(false);
}

bool CTreeCtrlEx::SelectItems(HTREEITEM from, HTREEITEM to) {
    // One walk in visible order: the range starts at whichever of the two comes first.
    std::vector<HTREEITEM> visible;
    int fromAt = -1, toAt = -1;
    for (HTREEITEM item = GetNextItem(nullptr, TVGN_ROOT); item; item = view_->itemBelow(item)) {
        if (item == from) fromAt = static_cast<int>(visible.size());
        if (item == to) toAt = static_cast<int>(visible.size());
        visible.push_back(item);
    }
    // If neither end is visible the call fails; if only one is, the range is that single item.
    if (fromAt < 0 && toAt < 0) return false;
    if (fromAt < 0) fromAt = toAt;
    if (toAt < 0) toAt = fromAt;
    int first = std::min(fromAt, toAt), last = std::max(fromAt, toAt);
    // The caret moves to to before the selection is rewritten.
    if (IsRealItem(to)) SetCaretItem(to);
    // Every visible item outside the range is deselected, so the range replaces the selection:
    // from row 5 to row 2 selects rows 2 through 5.
    for (int i = 0; i < static_cast<int>(visible.size()); ++i) visible[i]->setSelected(i >= first && i <= last);
    return true;
}

void CTreeCtrlEx::DeselectBelow(HTREEITEM item) {
    if (!IsRealItem(item)) return;
    // The walk deselects only descendants; item keeps its own selection.
    for (HTREEITEM i = item->childCount() > 0 ? item->child(0) : nullptr; i;) {
        i->setSelected(false);
        // The depth-first walk, kept inside item's subtree.
        if (i->childCount() > 0) {
            i = i->child(0);
            continue;
        }
        // The loop climbs until it finds a later sibling, or until it comes back to item, where
        // the walk ends.
        while (i && i != item) {
            QTreeWidgetItem* p = i->parent();
            int at = p->indexOfChild(i) + 1;
            if (at < p->childCount()) {
                i = p->child(at);
                break;
            }
            i = p;
        }
        if (i == item) break;
    }
}

QFont CTreeCtrlEx::ItemFont(HTREEITEM item) const {
    QFont font = view_->font();
    // Bold items get a bold font for both painting and label width, so the two stay in step.
    if (IsRealItem(item) && item->data(0, kBoldRole).toBool()) font.setWeight(QFont::Bold);
    return font;
}

void CTreeCtrlEx::StyleItem(HTREEITEM item, QStyleOptionViewItem& option) const { option.font = ItemFont(item); }

// ---- Selection rules -------------------------------------------------------------------

void CTreeCtrlEx::FillItem(TVITEM& record, HTREEITEM item) const {
    record.hItem = item;
    // The record gets all state bits, not a masked subset.
    record.state = GetItemState(item, ~0u);
    record.lParam = GetItemData(item);
}

void CTreeCtrlEx::SendSelChange(int code, unsigned action, HTREEITEM oldItem, HTREEITEM newItem, gui::Point point) {
    NMTREEVIEW record;
    record.hdr.code = code;
    record.action = action;
    if (oldItem) FillItem(record.itemOld, oldItem);
    if (newItem) FillItem(record.itemNew, newItem);
    record.ptDrag = point;
    SendNotifyToOwner(record.hdr);
}

void CTreeCtrlEx::SendBeginDrag(HTREEITEM item, gui::Point point) {
    // A drag start reuses the selection record: the dragged item is the new item and ptDrag is the
    // pointer position.
    SendSelChange(TVN_BEGINDRAG, TVC_UNKNOWN, nullptr, item, point);
}

void CTreeCtrlEx::SendKeyDown(unsigned key) {
    NMTVKEYDOWN record;
    record.hdr.code = TVN_KEYDOWN;
    record.wVKey = key;
    SendNotifyToOwner(record.hdr);
}

void CTreeCtrlEx::ApplySelectionRules(HTREEITEM item, Qt::KeyboardModifiers modifiers, gui::Point point) {
    HTREEITEM oldCaret = GetCaretItem();
    // The old caret is guarded too, because the owner may delete it while handling a notification.
    QPersistentModelIndex oldGuard = IndexOf(oldCaret);
    if (modifiers & Qt::ShiftModifier) {
        // A deleted anchor is forgotten: the caret (or the item itself) takes its place.
        HTREEITEM anchor = GetAnchorItem();
        // With no anchor, the old caret becomes the anchor, or, failing that, the clicked item.
        if (!anchor) anchor = oldCaret ? oldCaret : item;
        anchor_ = IndexOf(anchor);
        SelectItems(anchor, item);
    } else if (modifiers & Qt::ControlModifier) {
        // The owner may delete items when it hears of the change; a deleted item ends here.
        QPersistentModelIndex guard = IndexOf(item);
        // Only a Ctrl click sends TVN_SELCHANGING, and it goes out before anything changes.
        SendSelChange(TVN_SELCHANGING, TVC_BYMOUSE, oldCaret, item, point);
        // Both items are looked up again, because the owner may have deleted either one.
        item = Remembered(guard);
        oldCaret = Remembered(oldGuard);
        if (!item) return;
        // Ctrl on an unselected item selects it and moves the caret there; on a selected item it
        // only deselects, and the caret stays.
        if (!item->isSelected()) {
            SetCaretItem(item);
            item->setSelected(true);
        } else {
            item->setSelected(false);
        }
        // The first Ctrl click sets the anchor when there is none, so a later Shift click has a
        // range start.
        if (!GetAnchorItem()) anchor_ = IndexOf(item);
    } else {
        // A plain click leaves exactly one item selected, and that item becomes both the caret and
        // the anchor.
        ClearSelection();
        SetCaretItem(item);
        item->setSelected(true);
        anchor_ = IndexOf(item);
    }
    // Every path ends with TVN_SELCHANGED; the old caret is null if the owner deleted it.
    SendSelChange(TVN_SELCHANGED, TVC_BYMOUSE, oldCaret, item, point);
}

void CTreeCtrlEx::MoveCaretSelecting(HTREEITEM item, unsigned action) {
    HTREEITEM oldCaret = GetCaretItem();
    // Only the old caret is deselected, so callers clear a multiple selection first when they need
    // to.
    if (oldCaret) oldCaret->setSelected(false);
    SetCaretItem(item);
    item->setSelected(true);
    anchor_ = IndexOf(item);
    SendSelChange(TVN_SELCHANGED, action, oldCaret, item, {});
}

// ---- Mouse ---------------------------------------------------------------------------------

void CTreeCtrlEx::OnLButtonDown(QMouseEvent* event) {
    gui::Point point = PointOf(event);
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    Qt::KeyboardModifiers mods = event->modifiers();
    bool plain = !(mods & (Qt::ShiftModifier | Qt::ControlModifier));
    // A plain click on the caret's label in a TVS_EDITLABELS tree is a slow second click.
    if (plain && (style_ & TVS_EDITLABELS) && (flags & TVHT_ONITEMLABEL) && item == GetCaretItem()) {
        // A second, slow click on the caret's label: edit it once the double-click time has
        // passed without a double click.
        ClearSelection();
        SetCaretItem(item);
        item->setSelected(true);
        anchor_ = IndexOf(item);
        editPending_ = true;
        // The edit starts after one double-click interval; a double click in that time clears
        // editPending_ and cancels it.
        SetTimer(kEditTimer, QApplication::doubleClickInterval());
        return;
    }
    editPending_ = false;
    // A click on neither an item nor a button clears the selection.
    if (!(flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON))) ClearSelection();
    if (!(flags & TVHT_ONITEM)) {
        // The view's own handling for the rest; a button opens or closes its branch.
        if ((flags & TVHT_ONITEMBUTTON) && item) Expand(item, TVE_TOGGLE);
        view_->setFocus(Qt::MouseFocusReason);
        return;
    }
    view_->setFocus(Qt::MouseFocusReason);
    // The pressed item and point are kept so a later move can detect a drag.
    clicked_ = IndexOf(item);
    clickPoint_ = point;
    if (!item->isSelected()) {
        selectPending_ = false;
        ApplySelectionRules(item, mods, point);
    } else {
        // Pressing a selected item may start a drag of the whole selection: the selection
        // changes only when the button comes up without a drag.
        selectPending_ = true;
    }
}

void CTreeCtrlEx::OnLButtonUp(QMouseEvent* event) {
    // A selection deferred at press time is applied on release if no drag began. The pressed item
    // is forgotten either way.
    HTREEITEM item = Remembered(clicked_);
    if (selectPending_ && item) ApplySelectionRules(item, event->modifiers(), PointOf(event));
    selectPending_ = false;
    clicked_ = QPersistentModelIndex();
}

void CTreeCtrlEx::OnMouseMove(QMouseEvent* event) {
    HTREEITEM item = Remembered(clicked_);
    if (!item) return;
    gui::Point point = PointOf(event);
    // Moves within the system drag threshold on both axes are not a drag: with a threshold of 4, a
    // move of 3 pixels is ignored.
    if (std::abs(point.x - clickPoint_.x) <= gui::GetSystemMetrics(gui::SM_CXDRAG) &&
        std::abs(point.y - clickPoint_.y) <= gui::GetSystemMetrics(gui::SM_CYDRAG))
        return;
    selectPending_ = false;
    // Clearing the pressed item means one press starts at most one drag; the drag also cancels the
    // deferred selection.
    clicked_ = QPersistentModelIndex();
    if (!(style_ & TVS_DISABLEDRAGDROP)) SendBeginDrag(item, point);
}

void CTreeCtrlEx::OnLButtonDblClk(QMouseEvent* event) {
    editPending_ = false;
    // A double click on an item opens or closes its branch, as in a plain tree. (The view's own
    // handler would replay it as a press here.)
    unsigned flags = 0;
    HTREEITEM item = HitTest(PointOf(event), &flags);
    // Only items with children toggle; other double clicks do nothing but cancel a pending edit.
    if (item && (flags & TVHT_ONITEM) && item->childCount() > 0) Expand(item, TVE_TOGGLE);
}

void CTreeCtrlEx::OnRButtonDown(QMouseEvent* event) {
    unsigned flags = 0;
    HTREEITEM item = HitTest(PointOf(event), &flags);
    view_->setFocus(Qt::MouseFocusReason);
    // With two or more items selected, a right click keeps the selection; otherwise it moves caret
    // and selection to the clicked item.
    if (item && (flags & TVHT_ONITEM) && GetSelectedCount() < 2 && item != GetCaretItem())
        MoveCaretSelecting(item, TVC_BYMOUSE);
}

void CTreeCtrlEx::OnTimer(std::uintptr_t id) {
    // Timers other than the edit timer go to the base window.
    if (id != kEditTimer) return gui::Window::OnTimer(id);
    KillTimer(kEditTimer);
    if (editPending_) {
        if (HTREEITEM caret = GetCaretItem()) EditLabel(caret);
    }
    editPending_ = false;
}

// ---- Keys --------------------------------------------------------------------------------

HTREEITEM CTreeCtrlEx::PageFrom(HTREEITEM item, bool down) const {
    // The row height is at least 1 to avoid dividing by zero. A page is one row less than fits in
    // the viewport, at least 1: a 200-pixel viewport with 20-pixel rows moves 9 rows.
    int row = std::max(1, view_->visualItemRect(item).height());
    int steps = std::max(1, view_->viewport()->height() / row - 1);
    HTREEITEM target = item;
    for (int i = 0; i < steps; ++i) {
        HTREEITEM next = down ? view_->itemBelow(target) : view_->itemAbove(target);
        if (!next) break;
        target = next;
    }
    return target;
}

void CTreeCtrlEx::OnKeyDown(QKeyEvent* event) {
    int key = event->key();
    bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    HTREEITEM caret = GetCaretItem();
    bool line = key == Qt::Key_Up || key == Qt::Key_Down;
    bool page = key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if ((line || page) && caret) {
        bool down = key == Qt::Key_Down || key == Qt::Key_PageDown;
        HTREEITEM target = line ? (down ? view_->itemBelow(caret) : view_->itemAbove(caret)) : PageFrom(caret, down);
        event->accept();
        // At the top or bottom there is no target, and the key is consumed with no change.
        if (!target || target == caret) return;
        if (!shift) {
            // A plain arrow collapses a multiple selection first, because MoveCaretSelecting
            // deselects only the old caret.
            if (GetSelectedCount() > 1) ClearSelection();
            MoveCaretSelecting(target, TVC_BYKEYBOARD);
            return;
        }
        // The selection is always exactly the range from the anchor to the new caret, so a
        // Shift+Up after Shift+Downs shrinks it again.
        HTREEITEM anchor = GetAnchorItem();
        if (!anchor) {
            anchor = caret;
            anchor_ = IndexOf(anchor);
        }
        // SelectItems also moves the caret to target.
        SelectItems(anchor, target);
        SendSelChange(TVN_SELCHANGED, TVC_BYKEYBOARD, caret, target, {});
        // TVN_KEYDOWN is sent only for single-line moves, not for page moves.
        if (line) SendKeyDown(down ? VK_DOWN : VK_UP);
        return;
    }
    // Other keys: the view moves the caret (Home, End, Left, Right) and the selection follows
    // it as in a plain tree.
    view_->DefaultKeyPress(event);
    HTREEITEM moved = GetCaretItem();
    if (moved && moved != caret) {
        // The old caret is restored first, so MoveCaretSelecting deselects it and reports it as
        // the old item.
        SetCaretItem(caret);
        MoveCaretSelecting(moved, TVC_BYKEYBOARD);
    }
}

}  // namespace tree
