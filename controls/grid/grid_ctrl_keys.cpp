// The keyboard: moving the focus cell, scrolling keys, Delete, F2 and typed characters, and
// moving on after an edit that ended with Tab or a navigation key.
#include <QKeyEvent>
#include <QScrollBar>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/in_place_edit.h"

// The first shown non-fixed column (row), -1 when none is shown.
int CGridCtrl::FirstShownColumn() const {
    const int c = colWidths_.NextShown(fixedCols_ - 1);
    return c >= 0 && c <= LastReachableColumn() ? c : -1;
}

int CGridCtrl::LastShownColumn() const {
    const int c = colWidths_.PreviousShown(LastReachableColumn() + 1);
    return c >= fixedCols_ ? c : -1;
}

// Returns true when the grid takes the key; false lets keyPressEvent ignore the event so it goes
// on to the parent. Without a valid focus cell no key is taken.
bool CGridCtrl::OnKeyDown(std::uint32_t vk, bool ctrl, bool shift) {
    if (!IsValid(focusCell_)) return false;
    const GridCellId focus = focusCell_;
    // These flags gate the Ctrl scrolling keys below: with no bar shown, a Ctrl+arrow or Ctrl+page
    // key breaks out of the switch and moves the focus like the plain key.
    const bool hBar = scrollBarState_ & GVSB_HORZ, vBar = scrollBarState_ & GVSB_VERT;
    // Space only notifies the click here; the blank edit comes from the character that OnChar gets
    // next.
    if (vk == VK_SPACE && !ctrl && !shift) {
        SendMessageToParent(focus.row, focus.col, GVN_CLICK);
        return true;
    }
    if (vk == VK_A && ctrl) {
        SelectAllCells();
        return true;
    }
    // With its bar shown, Ctrl with an arrow or page key scrolls the view by a line or page and
    // leaves the focus cell where it is.
    if (ctrl) {
        switch (vk) {
            case VK_RIGHT:
            case VK_LEFT:
                if (!hBar) break;
                OnHScroll(vk == VK_RIGHT ? SB_LINERIGHT : SB_LINELEFT);
                return true;
            case VK_UP:
            case VK_DOWN:
                if (!vBar) break;
                OnVScroll(vk == VK_DOWN ? SB_LINEDOWN : SB_LINEUP);
                return true;
            case VK_PRIOR:
                if (!vBar) break;
                OnVScroll(SB_PAGEUP);
                return true;
            case VK_NEXT:
                if (!vBar) break;
                OnVScroll(SB_PAGEDOWN);
                return true;
            default:
                break;
        }
    }
    // Delete empties the focus cell as a whole edit: begin notice, empty text, modified mark, end
    // notice. The key is consumed even on a read-only cell, and each notice may destroy the grid,
    // so a false answer stops at once.
    if (vk == VK_DELETE) {
        if (!IsCellEditable(focus.row, focus.col)) return true;
        if (!SendMessageToParent(focus.row, focus.col, GVN_BEGINLABELEDIT)) return true;
        SetItemText(focus.row, focus.col, u"");
        SetModified(true, focus.row, focus.col);
        GridDispInfo info;
        info.item.mask = GVIF_TEXT | GVIF_PARAM;
        info.item.row = focus.row;
        info.item.col = focus.col;
        if (!SendEditEndToParent(info)) return true;
        RedrawCell(focus.row, focus.col);
        return true;
    }
    // F2 starts the editor as a click would, with VK_LBUTTON as the start key and no point inside
    // the cell.
    if (vk == VK_F2) {
        OnEditCell(focus.row, focus.col, gui::Point(-1, -1), VK_LBUTTON);
        return true;
    }

    // Movement leaves from the merged block around the focus. With the focus in a block over rows
    // 3 to 5, Down goes to the first shown row after 5 and Up to the last shown row before 3.
    GridCellId next = focus;
    GridCellRange block(focus.row, focus.col, focus.row, focus.col);
    merged_.FindRange(focus.row, focus.col, &block);
    const int firstDataRow = rowHeights_.NextShown(fixedRows_ - 1);
    const int lastDataRow = rowHeights_.PreviousShown(rowCount_);
    switch (vk) {
        case VK_DOWN: {
            const int r = rowHeights_.NextShown(block.maxRow);
            if (r >= 0) next.row = r;
            if (listMode_ && FirstShownColumn() >= 0) next.col = FirstShownColumn();
            break;
        }
        case VK_UP: {
            const int r = rowHeights_.PreviousShown(block.minRow);
            // Up never moves the focus into a fixed row.
            if (r >= fixedRows_) next.row = r;
            if (listMode_ && FirstShownColumn() >= 0) next.col = FirstShownColumn();
            break;
        }
        case VK_RIGHT:
        case VK_TAB:
            // In list mode, Left, Right and Tab are not taken, so they reach the parent.
            if (listMode_) return false;
            next = (vk == VK_TAB && shift) ? FindPrevCell(focus.row, focus.col, true)
                                           : FindNextCell(focus.row, focus.col, vk == VK_TAB);
            break;
        case VK_LEFT:
            if (listMode_) return false;
            next = FindPrevCell(focus.row, focus.col, false);
            break;
        case VK_NEXT:
        // A page key scrolls and then moves the focus by as many shown rows as the top row moved.
        // Top from ordinal 10 to 30 and focus at ordinal 15 gives 35, clamped between the first
        // non-fixed shown row and the last shown row.
        case VK_PRIOR: {
            const int topBefore = GetTopleftNonFixedCell().row;
            OnVScroll(vk == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP);
            const int topAfter = GetTopleftNonFixedCell().row;
            if (topAfter != topBefore) {
                // As many shown rows as the top row moved.
                const int moved = rowHeights_.ShownBefore(topAfter) - rowHeights_.ShownBefore(topBefore);
                const int ordinal =
                    std::clamp(rowHeights_.ShownBefore(focus.row) + 1 + moved, rowHeights_.ShownBefore(fixedRows_) + 1,
                               rowHeights_.ShownBefore(rowCount_));
                const int r = rowHeights_.NthShown(ordinal);
                if (r >= fixedRows_) next.row = r;
            } else {
                // The view could not scroll any further, so the focus jumps to the last (first)
                // shown data row.
                const int r = vk == VK_NEXT ? lastDataRow : firstDataRow;
                if (r >= fixedRows_) next.row = r;
            }
            break;
        }
        case VK_HOME:
        case VK_END: {
            const bool home = vk == VK_HOME;
            // Ctrl+Home and Ctrl+End also scroll fully and move to the first or last data row;
            // both forms take the first or last shown column.
            if (ctrl) {
                OnVScroll(home ? SB_TOP : SB_BOTTOM);
                const int r = home ? firstDataRow : lastDataRow;
                if (r >= fixedRows_) next.row = r;
            }
            OnHScroll(home ? SB_LEFT : SB_RIGHT);
            const int c = home ? FirstShownColumn() : LastShownColumn();
            if (c >= 0) next.col = c;
            break;
        }
        default:
            return false;
    }
    // A key that moves nothing is still consumed.
    if (next == focus || !IsValid(next)) return true;
    // With no mouse gesture under way, the mode is set just for OnSelecting so the move selects
    // like a drag. Without Shift, or with Tab, the anchor moves to the new cell and the selection
    // collapses; Shift extends it from the old anchor.
    if (mouseMode_ == MOUSE_NOTHING) {
        if (!shift || vk == VK_TAB) selectionStart_ = next;
        mouseMode_ = listMode_ ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
        OnSelecting(next);
        mouseMode_ = MOUSE_NOTHING;
    }
    // SetFocusCell can reach owner code that destroys the grid, so its life is checked before the
    // grid is touched again.
    const std::weak_ptr<int> alive = alive_;
    SetFocusCell(next);
    if (alive.expired()) return true;
    EnsureVisible(next.row, next.col);
    Refresh();
    return true;
}

// Starts editing the focus cell with the typed character as its start key. It refuses with Ctrl,
// during a mouse gesture, for Escape, and for Tab while the grid keeps Tab for moving between
// cells.
bool CGridCtrl::OnChar(char16_t ch, bool ctrl) {
    if (ctrl || mouseMode_ != MOUSE_NOTHING || ch == u'\x1b') return false;
    if (ch == u'\t' && wantsTab_) return false;
    if (!IsValid(focusCell_) || !IsCellEditable(focusCell_.row, focusCell_.col)) return false;
    OnEditCell(focusCell_.row, focusCell_.col, gui::Point(-1, -1), ch);
    return true;
}

// After an edit that ended with Tab or a navigation key the grid moves on as the key does and
// edits the new focus cell at once.
void CGridCtrl::MoveOnAfterEdit(std::uint32_t lastKey) {
    // Only Tab and key codes from VK_PRIOR through VK_DOWN move on; any other key ends here.
    if (lastKey != VK_TAB && (lastKey < VK_PRIOR || lastKey > VK_DOWN)) return;
    const GridCellId before = focusCell_;
    const std::weak_ptr<int> alive = alive_;
    // The key is replayed with no modifiers.
    OnKeyDown(lastKey, false, false);
    // The editor opens again only if the focus actually moved to a valid cell.
    if (alive.expired() || focusCell_ == before || !IsValid(focusCell_)) return;
    OnEditCell(focusCell_.row, focusCell_.col, gui::Point(-1, -1), EditStartKey(lastKey));
}

// A key press is the key (OnKeyDown) and then, for a key that types a character, the character
// (OnChar): Space both clicks and starts editing with a blank, as the key and the character it
// types. Keys the grid does not take go on to the parent.
void CGridCtrl::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab;
    const std::uint32_t vk = VirtualKeyOf(event->key());
    const std::weak_ptr<int> alive = alive_;
    // A vk of 0 has no virtual key, so OnKeyDown is skipped and only the character may be taken.
    bool handled = vk != 0 && OnKeyDown(vk, ctrl, shift);
    if (alive.expired()) return;
    const QString text = event->text();
    // Alt combinations and the DEL character never start an edit.
    if (!text.isEmpty() && !(event->modifiers() & Qt::AltModifier) && text.at(0) != QChar(0x7F)) {
        if (OnChar(text.at(0).unicode(), ctrl)) handled = true;
    }
    if (alive.expired()) return;
    // An ignored event goes on to the parent widget.
    if (handled)
        event->accept();
    else
        event->ignore();
}

bool CGridCtrl::focusNextPrevChild(bool next) {
    // Tab moves between cells while the grid wants it.
    if (wantsTab_) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}
