// The grid's wheel and keyboard: moving the focus cell, scrolling keys, Delete, F2 and typed
// characters, and moving on after an edit that ended with Tab or a navigation key.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "controls/grid/grid_controller.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/grid/in_place_edit.h"

// Wheel deltas are kept per grid in units of 1/120 line, so small steps of a touchpad add up
// to lines instead of being lost; a turn the other way drops what was kept.
void GridController::OnMouseWheel(int delta) {
    if (delta == 0) return;
    if ((delta > 0) != (wheelRemainder_ > 0) && wheelRemainder_ != 0) wheelRemainder_ = 0;
    wheelRemainder_ += std::int64_t{delta} * grid_.GetMouseScrollLines();
    const std::int64_t lines = wheelRemainder_ / 120;
    wheelRemainder_ -= lines * 120;
    const std::weak_ptr<int> alive = grid_.alive_;
    for (std::int64_t i = 0; i < std::abs(lines) && !alive.expired(); ++i)
        grid_.OnVScroll(lines > 0 ? SB_LINEUP : SB_LINEDOWN);
}

// The first shown non-fixed column (row), -1 when none is shown.
int GridController::FirstShownColumn() const {
    const int c = grid_.GetColumnWidths().NextShown(grid_.GetFixedColumnCount() - 1);
    return c >= 0 && c <= grid_.LastReachableColumn() ? c : -1;
}

int GridController::LastShownColumn() const {
    const int c = grid_.GetColumnWidths().PreviousShown(grid_.LastReachableColumn() + 1);
    return c >= grid_.GetFixedColumnCount() ? c : -1;
}

// Delete on an editable focus cell empties it as an edit would: GVN_BEGINLABELEDIT, the empty
// text, the modified mark, GVN_ENDLABELEDIT, a redraw. False when the owner destroyed the grid.
bool GridController::DeleteFocusText(GridCellId focus) {
    if (!grid_.IsCellEditable(focus.row, focus.col)) return true;
    if (!grid_.SendMessageToParent(focus.row, focus.col, GVN_BEGINLABELEDIT)) return false;
    grid_.SetItemText(focus.row, focus.col, u"");
    grid_.SetModified(true, focus.row, focus.col);
    GridDispInfo info;
    info.item.mask = GVIF_TEXT | GVIF_PARAM;
    info.item.row = focus.row;
    info.item.col = focus.col;
    if (!grid_.SendEditEndToParent(info)) return false;
    grid_.RedrawCell(focus.row, focus.col);
    return true;
}

// The cell a navigation key moves the focus to (the focus cell itself when it stays), after
// the scrolling the key does; `handled` false for a key that is not the grid's.
GridCellId GridController::KeyTarget(std::uint32_t vk, bool ctrl, bool shift, GridCellId focus, bool* handled) {
    *handled = true;
    const GridSizes& heights = grid_.GetRowHeights();
    const int fixedRows = grid_.GetFixedRowCount(), rows = grid_.GetRowCount();
    const bool list = grid_.GetListMode();
    GridCellId next = focus;
    GridCellRange block(focus.row, focus.col, focus.row, focus.col);
    grid_.GetMergedCells().FindRange(focus.row, focus.col, &block);
    const int firstDataRow = heights.NextShown(fixedRows - 1);
    const int lastDataRow = heights.PreviousShown(rows);
    switch (vk) {
        case VK_DOWN: {
            const int r = heights.NextShown(block.maxRow);
            if (r >= 0) next.row = r;
            if (list && FirstShownColumn() >= 0) next.col = FirstShownColumn();
            break;
        }
        case VK_UP: {
            const int r = heights.PreviousShown(block.minRow);
            if (r >= fixedRows) next.row = r;
            if (list && FirstShownColumn() >= 0) next.col = FirstShownColumn();
            break;
        }
        case VK_RIGHT:
        case VK_TAB:
            if (list) {
                *handled = false;
                break;
            }
            next = (vk == VK_TAB && shift) ? grid_.FindPrevCell(focus.row, focus.col, true)
                                           : grid_.FindNextCell(focus.row, focus.col, vk == VK_TAB);
            break;
        case VK_LEFT:
            if (list) {
                *handled = false;
                break;
            }
            next = grid_.FindPrevCell(focus.row, focus.col, false);
            break;
        case VK_NEXT:
        case VK_PRIOR: {
            const int topBefore = grid_.GetTopleftNonFixedCell().row;
            grid_.OnVScroll(vk == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP);
            const int topAfter = grid_.GetTopleftNonFixedCell().row;
            if (topAfter != topBefore) {
                // As many shown rows as the top row moved.
                const int moved = heights.ShownBefore(topAfter) - heights.ShownBefore(topBefore);
                const int ordinal = std::clamp(heights.ShownBefore(focus.row) + 1 + moved,
                                               heights.ShownBefore(fixedRows) + 1, heights.ShownBefore(rows));
                const int r = heights.NthShown(ordinal);
                if (r >= fixedRows) next.row = r;
            } else {
                const int r = vk == VK_NEXT ? lastDataRow : firstDataRow;
                if (r >= fixedRows) next.row = r;
            }
            break;
        }
        case VK_HOME:
        case VK_END: {
            const bool home = vk == VK_HOME;
            if (ctrl) {
                grid_.OnVScroll(home ? SB_TOP : SB_BOTTOM);
                const int r = home ? firstDataRow : lastDataRow;
                if (r >= fixedRows) next.row = r;
            }
            grid_.OnHScroll(home ? SB_LEFT : SB_RIGHT);
            const int c = home ? FirstShownColumn() : LastShownColumn();
            if (c >= 0) next.col = c;
            break;
        }
        default:
            *handled = false;
            break;
    }
    return next;
}

bool GridController::OnKeyDown(std::uint32_t vk, bool ctrl, bool shift) {
    const GridCellId focus = grid_.GetFocusCell();
    if (!grid_.IsValid(focus)) return false;
    const int bars = grid_.GetScrollBarState();
    const bool hBar = bars & GVSB_HORZ, vBar = bars & GVSB_VERT;
    if (vk == VK_SPACE && !ctrl && !shift) {
        grid_.SendMessageToParent(focus.row, focus.col, GVN_CLICK);
        return true;
    }
    if (vk == VK_A && ctrl) {
        grid_.SelectAllCells();
        return true;
    }
    // With Ctrl an arrow or page key only scrolls, where the grid has a scroll bar that way;
    // without one it does nothing (it never moves the focus cell).
    if (ctrl) {
        switch (vk) {
            case VK_RIGHT:
            case VK_LEFT:
                if (hBar) grid_.OnHScroll(vk == VK_RIGHT ? SB_LINERIGHT : SB_LINELEFT);
                return true;
            case VK_UP:
            case VK_DOWN:
                if (vBar) grid_.OnVScroll(vk == VK_DOWN ? SB_LINEDOWN : SB_LINEUP);
                return true;
            case VK_PRIOR:
            case VK_NEXT:
                if (vBar) grid_.OnVScroll(vk == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP);
                return true;
            default:
                break;
        }
    }
    if (vk == VK_DELETE) {
        DeleteFocusText(focus);
        return true;
    }
    if (vk == VK_F2) {
        grid_.OnEditCell(focus.row, focus.col, gui::Point(-1, -1), VK_LBUTTON);
        return true;
    }

    const std::weak_ptr<int> alive = grid_.alive_;
    bool handled = false;
    const GridCellId next = KeyTarget(vk, ctrl, shift, focus, &handled);
    if (!handled) return false;
    if (alive.expired() || next == focus || !grid_.IsValid(next)) return true;
    if (grid_.GetMouseMode() == MOUSE_NOTHING) {
        if (!shift || vk == VK_TAB) grid_.SetSelectionStartCell(next);
        grid_.SetMouseMode(grid_.GetListMode() ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS);
        grid_.OnSelecting(next);
        if (alive.expired()) return true;
        grid_.SetMouseMode(MOUSE_NOTHING);
    }
    grid_.SetFocusCell(next);
    if (alive.expired()) return true;
    grid_.EnsureVisible(next.row, next.col);
    grid_.Refresh();
    return true;
}

bool GridController::OnChar(char16_t ch, bool ctrl) {
    if (ctrl || grid_.GetMouseMode() != MOUSE_NOTHING || ch == u'\x1b') return false;
    if (ch == u'\t' && grid_.GetWantsTab()) return false;
    const GridCellId focus = grid_.GetFocusCell();
    if (!grid_.IsValid(focus) || !grid_.IsCellEditable(focus.row, focus.col)) return false;
    grid_.OnEditCell(focus.row, focus.col, gui::Point(-1, -1), ch);
    return true;
}

void GridController::OnEditEnded(std::uint32_t lastKey) {
    if (lastKey != VK_TAB && (lastKey < VK_PRIOR || lastKey > VK_DOWN)) return;
    const GridCellId before = grid_.GetFocusCell();
    const std::weak_ptr<int> alive = grid_.alive_;
    OnKeyDown(lastKey, false, false);
    if (alive.expired()) return;
    const GridCellId focus = grid_.GetFocusCell();
    if (focus == before || !grid_.IsValid(focus)) return;
    grid_.OnEditCell(focus.row, focus.col, gui::Point(-1, -1), EditStartKey(lastKey));
}
