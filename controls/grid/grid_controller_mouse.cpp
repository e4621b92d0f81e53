// The grid's mouse: presses, drag selection with auto-scroll, divider sizing, releases,
// double clicks, right clicks, cursors and title tips.
#include <algorithm>
#include <memory>

#include "controls/grid/grid_controller.h"
#include "controls/grid/grid_ctrl.h"

bool GridController::Handle(const GridInput& input) {
    switch (input.kind) {
        case GridInput::LButtonDown:
            OnLButtonDown(input.point, input.ctrl, input.shift);
            return true;
        case GridInput::MouseMove:
            OnMouseMove(input.point, input.leftDown);
            return true;
        case GridInput::LButtonUp:
            OnLButtonUp(input.point);
            return true;
        case GridInput::LButtonDblClk:
            OnLButtonDblClk(input.point);
            return true;
        case GridInput::RButtonUp:
            OnRButtonUp(input.point);
            return true;
        case GridInput::Wheel:
            OnMouseWheel(input.delta);
            return true;
        case GridInput::KeyDown:
            return OnKeyDown(input.key, input.ctrl, input.shift);
        case GridInput::Char:
            return OnChar(static_cast<char16_t>(input.key), input.ctrl);
        case GridInput::Timer:
            OnAutoScrollTimer();
            return true;
        case GridInput::CaptureChanged:
            OnCaptureChanged();
            return true;
    }
    return false;
}

int GridController::GetSizingLine() const {
    const int mode = grid_.GetMouseMode();
    return mode == MOUSE_SIZING_COL || mode == MOUSE_SIZING_ROW ? line_.position : -1;
}

void GridController::SetSizingLine(int position) {
    const GridSizingLine line{grid_.GetMouseMode() == MOUSE_SIZING_COL, position};
    if (line == line_) return;
    line_ = line;
    effects_->SetSizingLine(line);
}

void GridController::SetAutoScroll(bool on) {
    if (on == autoScrolling_) return;
    autoScrolling_ = on;
    effects_->SetAutoScrollTimer(on);
}

void GridController::SetCapture(bool on) {
    if (on == captured_) return;
    captured_ = on;
    effects_->SetCapture(on);
}

// The column (row) a press at the point sizes when it lies on a divider of the fixed rows
// (columns): the cell's own column near its right edge, the one before near its left edge,
// and a last column narrower than the margin near its right edge. -1 elsewhere.
int GridController::DividerAt(gui::Point point, bool columns) const {
    const int count = columns ? grid_.GetColumnCount() : grid_.GetRowCount();
    const bool resize = columns ? grid_.GetColumnResize() : grid_.GetRowResize();
    const int across = columns ? point.y : point.x, along = columns ? point.x : point.y;
    const std::int64_t band = columns ? grid_.GetFixedRowHeight() : grid_.GetFixedColumnWidth();
    if (!resize || count == 0 || across < 0 || across >= band) return -1;
    const GridSizes& sizes = columns ? grid_.GetColumnWidths() : grid_.GetRowHeights();
    const auto start = [columns](gui::Point origin) { return columns ? origin.x : origin.y; };
    const GridGeometry geometry = grid_.GetGeometry();
    gui::Point origin;
    const int last = count - 1;
    if (sizes.Get(last) < kGridSizingMargin &&
        geometry.GetCellOrigin(columns ? 0 : last, columns ? last : 0, &origin)) {
        const int end = start(origin) + sizes.Get(last);
        if (along >= end - kGridSizingMargin && along < end + kGridSizingMargin) return last;
    }
    const GridCellId cell = geometry.GetCellFromPt(point, true);
    if (!grid_.IsValid(cell) || !geometry.GetCellOrigin(cell.row, cell.col, &origin)) return -1;
    const int index = columns ? cell.col : cell.row;
    if (index > 0 && along < start(origin) + kGridSizingMargin) return index - 1;
    if (along >= start(origin) + sizes.Get(index) - kGridSizingMargin) return index;
    return -1;
}

// Mode 8 with the sizing cursor over a column divider, 6 over a row divider; true when one
// of them was taken. A hover mode left from an earlier point is dropped first: a press or a
// double click may come without a move before it.
bool GridController::UpdateDividerMode(gui::Point point) {
    const int mode = grid_.GetMouseMode();
    if (mode == MOUSE_OVER_COL_DIVIDE || mode == MOUSE_OVER_ROW_DIVIDE) grid_.SetMouseMode(MOUSE_NOTHING);
    if (DividerAt(point, true) >= 0) {
        effects_->SetCursor(GridCursor::SizeWE);
        grid_.SetMouseMode(MOUSE_OVER_COL_DIVIDE);
        return true;
    }
    if (DividerAt(point, false) >= 0) {
        effects_->SetCursor(GridCursor::SizeNS);
        grid_.SetMouseMode(MOUSE_OVER_ROW_DIVIDE);
        return true;
    }
    return false;
}

// A press on a divider starts sizing the column (row) there: without hidden-column (row)
// grabbing the nearest shown one to the left (above); none: nothing happens.
void GridController::GrabDivider(gui::Point point) {
    const bool cols = grid_.GetMouseMode() == MOUSE_OVER_COL_DIVIDE;
    int index = DividerAt(point, cols);
    const GridSizes& sizes = cols ? grid_.GetColumnWidths() : grid_.GetRowHeights();
    if (!(cols ? grid_.hiddenColGrab_ : grid_.hiddenRowGrab_))
        while (index >= 0 && sizes.Get(index) == 0) --index;
    if (index < 0) {
        grid_.SetMouseMode(MOUSE_NOTHING);
        return;
    }
    sizingIndex_ = index;
    grid_.SetMouseMode(cols ? MOUSE_SIZING_COL : MOUSE_SIZING_ROW);
    SetSizingLine(cols ? point.x : point.y);
}

void GridController::OnLButtonDown(gui::Point point, bool ctrl, bool shift) {
    const std::weak_ptr<int> alive = grid_.alive_;
    effects_->TakeFocus();
    downPoint_ = lastMousePoint_ = point;
    leftDown_ = true;
    downCell_ = grid_.GetCellFromPt(point);
    if (!grid_.IsValid(downCell_)) return;
    const GridCellId focus = grid_.GetFocusCell();
    if (!shift)
        grid_.SetSelectionStartCell(downCell_);
    else if (!grid_.IsValid(grid_.GetSelectionStartCell()))
        grid_.SetSelectionStartCell(focus);
    grid_.EndEditing();
    if (alive.expired()) return;
    gui::Point origin;
    grid_.GetCellOrigin(downCell_.row, downCell_.col, &origin);
    CGridCellBase* cell = grid_.GetCell(downCell_.row, downCell_.col);
    if (alive.expired() || !cell || !cell->OnClickDown(point - origin) || alive.expired()) return;

    if (downCell_ == grid_.GetFocusCell()) {
        if (grid_.IsCellEditable(downCell_.row, downCell_.col)) grid_.SetMouseMode(MOUSE_PREPARE_EDIT);
        return;
    }
    const int mode = grid_.GetMouseMode();
    if (mode == MOUSE_NOTHING || mode == MOUSE_OVER_COL_DIVIDE || mode == MOUSE_OVER_ROW_DIVIDE)
        UpdateDividerMode(point);
    const bool onDivider =
        grid_.GetMouseMode() == MOUSE_OVER_COL_DIVIDE || grid_.GetMouseMode() == MOUSE_OVER_ROW_DIVIDE;
    if (grid_.IsCellSelected(downCell_.row, downCell_.col) && ctrl) {
        grid_.SetFocusCell(-1, -1);
        if (alive.expired()) return;
        if (grid_.GetListMode())
            grid_.SetSelectedRange(downCell_.row, grid_.GetFixedColumnCount(), downCell_.row,
                                   grid_.GetColumnCount() - 1, false, false);
        else
            grid_.SetSelectedRange(downCell_.row, downCell_.col, downCell_.row, downCell_.col, false, false);
        return;
    }
    if (!onDivider) {
        grid_.SetFocusCell(std::max(downCell_.row, grid_.GetFixedRowCount()),
                           std::max(downCell_.col, grid_.GetFixedColumnCount()));
        if (alive.expired()) return;
    }

    SetCapture(true);
    if (onDivider) {
        GrabDivider(point);
        return;
    }

    CGridSelector& selector = grid_.GetSelector();
    selector.SetAddMode(ctrl);
    if (downCell_.row < grid_.GetFixedRowCount()) {
        grid_.OnFixedRowClick(downCell_);
    } else if (downCell_.col >= grid_.GetFixedColumnCount()) {
        grid_.SetMouseMode(grid_.GetListMode() ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS);
        grid_.OnSelecting(downCell_);
        if (alive.expired()) return;
        SetAutoScroll(true);
    } else {
        grid_.OnFixedColumnClick(downCell_);
    }
    if (alive.expired()) return;
    selector.SetAddMode(false);
    lastMousePoint_ = point;
}

void GridController::OnMouseMove(gui::Point point, bool leftDown) {
    const std::weak_ptr<int> alive = grid_.alive_;
    const int mode = grid_.GetMouseMode();
    if (leftDown && leftDown_ && mode != MOUSE_NOTHING) {
        switch (mode) {
            case MOUSE_SELECT_COL:
            case MOUSE_SELECT_ROW:
            case MOUSE_SELECT_CELLS: {
                const GridCellId cell = grid_.GetCellFromPt(point);
                if (!grid_.IsValid(cell)) break;
                const GridCellId focus = grid_.GetFocusCell();
                if (grid_.GetListMode() ? cell.row == focus.row : cell == focus) break;
                grid_.OnSelecting(cell);
                if (alive.expired()) return;
                const bool nonFixed = cell.row >= grid_.GetFixedRowCount() && cell.col >= grid_.GetFixedColumnCount();
                if (nonFixed || mode != MOUSE_SELECT_CELLS) grid_.SetFocusCell(cell);
                if (alive.expired()) return;
                break;
            }
            case MOUSE_SIZING_COL:
            case MOUSE_SIZING_ROW:
                SetSizingLine(mode == MOUSE_SIZING_COL ? point.x : point.y);
                break;
            default:
                break;
        }
        lastMousePoint_ = point;
        return;
    }
    if (leftDown) return;
    if (!UpdateDividerMode(point)) {
        if (grid_.GetMouseMode() != MOUSE_NOTHING) grid_.SetMouseMode(MOUSE_NOTHING);
        SetCellCursor(point);
    }
    if (grid_.GetMouseMode() == MOUSE_NOTHING && !(grid_.GetVirtualMode() && !grid_.GetTitleTips()))
        ShowTitleTip(point);
    lastMousePoint_ = point;
}

// Off the dividers the cell under the mouse sets the cursor (outside virtual mode, where the
// one cell stands for every position); elsewhere the arrow.
void GridController::SetCellCursor(gui::Point point) {
    const GridCellId id = grid_.GetVirtualMode() ? GridCellId() : grid_.GetCellFromPt(point);
    CGridCellBase* cell = grid_.IsValid(id) ? grid_.GetCell(id.row, id.col) : nullptr;
    if (!cell || !cell->OnSetCursor()) effects_->SetCursor(GridCursor::Arrow);
}

// The cell under the mouse hears it; with title tips a cell not being edited shows its tip
// text over its tip rectangle (the tip appears only when the text is clipped there).
void GridController::ShowTitleTip(gui::Point point) {
    const GridCellId id = grid_.GetCellFromPt(point);
    if (!grid_.IsValid(id)) return;
    CGridCellBase* cell = grid_.GetCell(id.row, id.col);
    if (!cell) return;
    cell->OnMouseOver();
    if (!grid_.GetTitleTips() || cell->IsEditing()) return;
    const char16_t* tip = cell->GetTipText();
    gui::Rect cellRect;
    if (!tip || !*tip || !grid_.GetCellRect(id.row, id.col, &cellRect)) return;
    // The tip text's rectangle is the cell's (inclusive, so grown by one) less what the cell
    // keeps for its image.
    gui::Rect textRect(cellRect.left, cellRect.top, cellRect.right + 1, cellRect.bottom + 1);
    if (!cell->GetTipTextRect(&textRect)) return;
    grid_.GetTitleTip().Show(textRect, CString(tip), 0, &cellRect, cell->GetFont(), grid_.GetTitleTipTextClr(),
                             grid_.GetTitleTipBackClr());
}

// The button is up: no capture and no auto-scroll any more.
void GridController::ReleaseButton() {
    leftDown_ = false;
    SetAutoScroll(false);
    SetCapture(false);
}

// The end of a divider drag: the line goes, and a mouse that moved since the press (and is
// not at the corner) gives the column (row) its new size from its left (top) edge, at least 1
// or, where hiding by drag is on, 0. A column's new width is notified.
void GridController::EndSizing(gui::Point point) {
    const bool cols = grid_.GetMouseMode() == MOUSE_SIZING_COL;
    SetSizingLine(-1);
    if (point == downPoint_ || point == gui::Point(0, 0) ||
        !grid_.IsValid(cols ? 0 : sizingIndex_, cols ? sizingIndex_ : 0))
        return;
    // The left (top) edge of a scrolled-out column lies left of the client area.
    gui::Point origin;
    grid_.GetCellOrigin(cols ? 0 : sizingIndex_, cols ? sizingIndex_ : 0, &origin);
    const int least = (cols ? grid_.colHiding_ : grid_.rowHiding_) ? 0 : 1;
    const int size = std::max(cols ? point.x - origin.x : point.y - origin.y, least);
    if (cols)
        grid_.SetColumnWidth(sizingIndex_, size);
    else
        grid_.SetRowHeight(sizingIndex_, size);
    grid_.ResetScrollBars();
    grid_.Refresh();
    if (cols) grid_.SendMessageToParent(0, sizingIndex_, GVN_COLUMNRESIZED);
}

void GridController::OnLButtonUp(gui::Point point) {
    const std::weak_ptr<int> alive = grid_.alive_;
    ReleaseButton();
    switch (grid_.GetMouseMode()) {
        case MOUSE_PREPARE_EDIT: {
            const GridCellId focus = grid_.GetFocusCell();
            gui::Point origin;
            grid_.GetCellOrigin(focus.row, focus.col, &origin);
            grid_.OnEditCell(focus.row, focus.col, point - origin, VK_LBUTTON);
            break;
        }
        case MOUSE_SIZING_COL:
        case MOUSE_SIZING_ROW:
            EndSizing(point);
            break;
        default: {
            const GridCellId focus = grid_.GetFocusCell();
            if (!grid_.SendMessageToParent(focus.row, focus.col, GVN_SELCHANGED)) return;
            // The owner may have deleted rows or rebuilt the grid meanwhile: the button-down
            // cell must still exist, and is fetched anew (a virtual cell is refilled).
            if (!grid_.IsValid(downCell_)) {
                downCell_ = GridCellId();
                break;
            }
            gui::Point origin;
            grid_.GetCellOrigin(downCell_.row, downCell_.col, &origin);
            if (CGridCellBase* cell = grid_.GetCell(downCell_.row, downCell_.col)) cell->OnClick(point - origin);
            if (alive.expired()) return;
            grid_.SendMessageToParent(downCell_.row, downCell_.col, GVN_CLICK);
            break;
        }
    }
    if (alive.expired()) return;
    grid_.SetMouseMode(MOUSE_NOTHING);
    effects_->SetCursor(GridCursor::Arrow);
    if (grid_.IsValid(downCell_)) grid_.PostCommandToParent();
}

void GridController::OnLButtonDblClk(gui::Point point) {
    const std::weak_ptr<int> alive = grid_.alive_;
    // The second press of a double click counts as a press for the release that follows.
    leftDown_ = true;
    const GridCellId id = grid_.GetCellFromPt(point);
    if (!grid_.IsValid(id)) return;
    int mode = grid_.GetMouseMode();
    if (mode == MOUSE_NOTHING || mode == MOUSE_OVER_COL_DIVIDE || mode == MOUSE_OVER_ROW_DIVIDE)
        UpdateDividerMode(point);
    mode = grid_.GetMouseMode();
    if (mode == MOUSE_OVER_COL_DIVIDE || mode == MOUSE_OVER_ROW_DIVIDE) {
        const bool cols = mode == MOUSE_OVER_COL_DIVIDE;
        int index = DividerAt(point, cols);
        const GridSizes& sizes = cols ? grid_.GetColumnWidths() : grid_.GetRowHeights();
        while (index >= 0 && sizes.Get(index) == 0) --index;
        if (index < 0) return;
        if (cols) {
            grid_.AutoSizeColumn(index, grid_.GetAutoSizeStyle());
            if (alive.expired() || !grid_.SendMessageToParent(0, index, GVN_COLUMNRESIZED)) return;
        } else {
            grid_.AutoSizeRow(index);
            if (alive.expired()) return;
        }
        grid_.Refresh();
        return;
    }
    if (mode != MOUSE_NOTHING) return;
    gui::Point origin;
    grid_.GetCellOrigin(id.row, id.col, &origin);
    const int fixedRows = grid_.GetFixedRowCount(), fixedCols = grid_.GetFixedColumnCount();
    const bool nonFixed = id.row >= fixedRows && id.col >= fixedCols;
    const bool listHeader = grid_.GetListMode() && id.row >= fixedRows && id.col < fixedCols;
    if (grid_.IsValid(downCell_) && (nonFixed || listHeader)) {
        grid_.OnEditCell(id.row, id.col, point - origin, VK_LBUTTON);
        if (alive.expired() || !grid_.IsValid(id)) return;
    }
    if (CGridCellBase* cell = grid_.GetCell(id.row, id.col)) cell->OnDblClick(point - origin);
    if (alive.expired()) return;
    grid_.SendMessageToParent(id.row, id.col, GVN_DBLCLK);
}

void GridController::OnRButtonUp(gui::Point point) {
    const std::weak_ptr<int> alive = grid_.alive_;
    grid_.EndEditing();
    if (alive.expired()) return;
    const GridCellId id = grid_.GetCellFromPt(point);
    if (!grid_.IsValid(id)) {
        grid_.SendMessageToParent(-1, -1, GVN_RCLICK);
        return;
    }
    grid_.SetFocusCell(std::max(id.row, grid_.GetFixedRowCount()), std::max(id.col, grid_.GetFixedColumnCount()));
    const GridCellId focus = grid_.GetFocusCell();
    if (alive.expired() || !grid_.IsValid(focus)) return;
    gui::Point origin;
    grid_.GetCellOrigin(focus.row, focus.col, &origin);
    if (CGridCellBase* cell = grid_.GetCell(focus.row, focus.col)) cell->OnRClick(point - origin);
    if (alive.expired()) return;
    grid_.SendMessageToParent(focus.row, focus.col, GVN_RCLICK);
}

// The mouse is where it was last seen: while the button is down the grid has the capture, so
// every move reaches it, also outside the client area.
void GridController::OnAutoScrollTimer() {
    if (!autoScrolling_) return;
    const std::weak_ptr<int> alive = grid_.alive_;
    const gui::Size client = grid_.GetClientSize();
    const int width = client.cx, height = client.cy;
    const int fixedHeight = static_cast<int>(std::min<std::int64_t>(grid_.GetFixedRowHeight(), height));
    const int fixedWidth = static_cast<int>(std::min<std::int64_t>(grid_.GetFixedColumnWidth(), width));
    const gui::Point p = lastMousePoint_;
    const int x = std::clamp(p.x, 0, std::max(width - 1, 0)), y = std::clamp(p.y, 0, std::max(height - 1, 0));
    auto step = [&](std::uint32_t vk, gui::Point edge) {
        OnKeyDown(vk, false, false);
        if (alive.expired()) return false;
        grid_.OnSelecting(grid_.GetCellFromPt(edge));
        return !alive.expired();
    };
    if (p.y < fixedHeight) {
        if (!step(VK_UP, {x, fixedHeight + 1})) return;
    } else if (p.y > height) {
        if (!step(VK_DOWN, {x, height - 1})) return;
    }
    if (p.x < fixedWidth) {
        step(VK_LEFT, {fixedWidth + 1, y});
    } else if (p.x > width) {
        step(VK_RIGHT, {width - 1, y});
    }
}

// The capture went elsewhere (another window took the mouse, the grid was hidden): the drag
// is over without a release.
void GridController::OnCaptureChanged() {
    leftDown_ = false;
    captured_ = false;
    SetAutoScroll(false);
}
