// Cells: the stored and the virtual cell, the item getters and setters, modification marks,
// the focus cell and the selection's link to the cells.
#include "controls/grid/grid_ctrl.h"

void CGridCtrl::InitItemInfo(GridItemInfo& item, int row, int col) const {
    const bool fixedRow = row < fixedRows_, fixedCol = col < fixedCols_;
    const CGridDefaultCell* def = GetDefaultCell(fixedRow, fixedCol);
    item.row = row;
    item.col = col;
    item.mask = GVIF_ALL;
    item.format = def->GetFormat();
    item.image = def->GetImage();
    item.backColour = def->GetBackClr();
    item.textColour = def->GetTextClr();
    item.data = def->GetData();
    item.font = *def->GetFont();
    item.margin = def->GetMargin();
    item.text.Empty();
    item.state = (selector_.IsSelected(row, col) ? GVIS_SELECTED : 0) | (fixedRow ? GVIS_FIXED_ROW_BITS : 0) |
                 (fixedCol ? GVIS_FIXED_COL_BITS : 0) | (focusCell_ == GridCellId(row, col) ? GVIS_FOCUSED : 0);
}

// In stored mode this returns the cell owned by rows_, which is null for a destroyed slot. In
// virtual mode it returns the single virtualCell_, refilled on every call, so a second GetCell
// overwrites what an earlier caller holds. Out-of-range coordinates, or a parent that declines the
// request, give nullptr.
CGridCellBase* CGridCtrl::GetCell(int row, int col) const {
    if (!IsValid(row, col)) return nullptr;
    if (!virtualMode_) return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get();
    // One record and one cell per grid, refilled for every request.
    GridDispInfo& info = dispInfo_;
    // Reset the shared record so fields from the previous request cannot carry over into this one.
    info = GridDispInfo();
    info.idFrom = static_cast<std::uintptr_t>(controlId_);
    info.code = GVN_GETDISPINFO;
    GridItemInfo& item = info.item;
    // The parent receives the default-cell values and the selected, fixed and focused bits, and
    // may override any field; the text starts empty.
    InitItemInfo(item, row, col);
    // A declined request yields nullptr, so every item getter falls back to its own default.
    if (!SendDisplayRequestToParent(&info)) return nullptr;
    CGridCell& cell = virtualCell_;
    // GetCell is const, but the cell keeps a non-const grid pointer.
    cell.SetGrid(const_cast<CGridCtrl*>(this));
    cell.SetCoords(row, col);
    cell.SetState(item.state);
    cell.SetImage(item.image);
    cell.SetFormat(item.format);
    cell.SetData(item.data);
    cell.SetTextClr(item.textColour);
    cell.SetBackClr(item.backColour);
    cell.SetFont(&item.font);
    cell.SetMargin(item.margin);
    cell.SetText(item.text.c_str());
    return &cell;
}

// Takes ownership and replaces, freeing, whatever the slot held. It refuses virtual mode,
// out-of-range coordinates and a null cell, and in that case the passed cell is destroyed with the
// argument.
bool CGridCtrl::SetCell(int row, int col, std::unique_ptr<CGridCellBase> cell) {
    if (virtualMode_ || !IsValid(row, col) || !cell) return false;
    cell->SetCoords(row, col);
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(cell);
    return true;
}

// The cell is built from the default cell class. It yields nullptr when that class is unset, has
// no factory, does not derive from CGridCellBase, or its factory returns null.
std::unique_ptr<CGridCellBase> CGridCtrl::CreateCell(int row, int col) {
    if (!cellClass_ || !cellClass_->create || !cellClass_->DerivesFrom(CGridCellBase::kClass)) return nullptr;
    std::unique_ptr<CGridCellBase> cell(cellClass_->create());
    if (!cell) return nullptr;
    SetUpNewCell(*cell, row, col);
    return cell;
}

// The fixed bits are OR'ed into the cell's existing state and never cleared. Negative coordinates
// add no fixed bits.
void CGridCtrl::SetUpNewCell(CGridCellBase& cell, int row, int col) {
    cell.SetGrid(this);
    cell.SetCoords(row, col);
    GridItemState state = cell.GetState();
    if (col >= 0 && col < fixedCols_) state |= GVIS_FIXED_COL_BITS;
    if (row >= 0 && row < fixedRows_) state |= GVIS_FIXED_ROW_BITS;
    cell.SetState(state);
    cell.SetFormat(cell.GetDefaultCell()->GetFormat());
}

// The selector is updated first, so it keeps no selection for a slot that will be empty. In
// virtual mode the selection is the only thing touched.
void CGridCtrl::DestroyCell(int row, int col) {
    if (!IsValid(row, col)) return;
    selector_.Deselect(row, col);
    if (virtualMode_) return;
    std::unique_ptr<CGridCellBase>& cell = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    if (cell) cell->SetState(0);
    cell.reset();
}

// The new cell copies every property of the current cell through assignment. SetCell then resets
// its coordinates and frees the old cell.
bool CGridCtrl::SetCellType(int row, int col, const GridCellClass& cellClass) {
    if (virtualMode_ || !IsValid(row, col)) return false;
    if (!cellClass.create || !cellClass.DerivesFrom(CGridCellBase::kClass)) return false;
    std::unique_ptr<CGridCellBase> cell(cellClass.create());
    if (!cell) return false;
    // A destroyed cell leaves nothing to take the properties from.
    if (const CGridCellBase* old = GetCell(row, col))
        *cell = *old;
    else
        SetUpNewCell(*cell, row, col);
    return SetCell(row, col, std::move(cell));
}

// Only the address is kept, so cellClass must stay alive while CreateCell can still be called.
bool CGridCtrl::SetDefaultCellType(const GridCellClass& cellClass) {
    if (!cellClass.create || !cellClass.DerivesFrom(CGridCellBase::kClass)) return false;
    cellClass_ = &cellClass;
    return true;
}

CString CGridCtrl::GetItemText(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    // Returns an empty string both for a missing cell and for a cell whose text pointer is null.
    return cell && cell->GetText() ? CString(cell->GetText()) : CString();
}

std::intptr_t CGridCtrl::GetItemData(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetData() : 0;
}

int CGridCtrl::GetItemImage(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    // -1 is returned when there is no cell.
    return cell ? cell->GetImage() : -1;
}

GridItemState CGridCtrl::GetItemState(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

std::uint32_t CGridCtrl::GetItemFormat(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetFormat() : 0;
}

gui::COLORREF CGridCtrl::GetItemBkColour(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetBackClr() : gui::CLR_DEFAULT;
}

gui::COLORREF CGridCtrl::GetItemFgColour(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetTextClr() : gui::CLR_DEFAULT;
}

const gui::LogFont* CGridCtrl::GetItemFont(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    // In virtual mode the pointer belongs to the shared virtual cell and its record, both of which
    // the next GetCell refills.
    return cell ? cell->GetFont() : nullptr;
}

namespace {

// The stored cell for a setter: none in virtual mode, where nothing is stored.
template <typename Fn>
bool Store(CGridCtrl& grid, int row, int col, Fn fn) {
    // Setters write only to stored cells. In virtual mode they fail, because anything written to
    // the shared virtual cell would be lost on the next request.
    if (grid.GetVirtualMode()) return false;
    CGridCellBase* cell = grid.GetCell(row, col);
    if (!cell) return false;
    fn(*cell);
    return true;
}

}  // namespace

// Text, data and image changes mark the cell modified. The state, format, colour and font setters
// do not.
bool CGridCtrl::SetItemText(int row, int col, const char16_t* text) {
    if (!Store(*this, row, col, [&](CGridCellBase& c) { c.SetText(text); })) return false;
    SetModified(true, row, col);
    return true;
}

bool CGridCtrl::SetItemData(int row, int col, std::intptr_t data) {
    if (!Store(*this, row, col, [&](CGridCellBase& c) { c.SetData(data); })) return false;
    SetModified(true, row, col);
    return true;
}

bool CGridCtrl::SetItemImage(int row, int col, int image) {
    if (!Store(*this, row, col, [&](CGridCellBase& c) { c.SetImage(image); })) return false;
    SetModified(true, row, col);
    return true;
}

bool CGridCtrl::SetItemState(int row, int col, GridItemState state) {
    return Store(*this, row, col, [&](CGridCellBase& c) {
        // The old selected bit is read before SetState so the selector can be kept in step.
        // Clearing GVIS_SELECTED deselects the cell and setting it selects the cell.
        const bool was = c.IsSelected(), now = state & GVIS_SELECTED;
        if (was && !now) selector_.Deselect(row, col);
        if (!was && now) selector_.Select(row, col);
        c.SetState(state);
    });
}

bool CGridCtrl::SetItemFormat(int row, int col, std::uint32_t format) {
    return Store(*this, row, col, [&](CGridCellBase& c) { c.SetFormat(format); });
}

bool CGridCtrl::SetItemBkColour(int row, int col, gui::COLORREF colour) {
    return Store(*this, row, col, [&](CGridCellBase& c) { c.SetBackClr(colour); });
}

bool CGridCtrl::SetItemFgColour(int row, int col, gui::COLORREF colour) {
    return Store(*this, row, col, [&](CGridCellBase& c) { c.SetTextClr(colour); });
}

bool CGridCtrl::SetItemFont(int row, int col, const gui::LogFont* font) {
    return Store(*this, row, col, [&](CGridCellBase& c) { c.SetFont(font); });
}

bool CGridCtrl::IsCellEditable(int row, int col) const {
    // The grid-wide editable flag is checked first, then the cell's read-only flag.
    if (!editable_) return false;
    const CGridCellBase* cell = GetCell(row, col);
    return cell && !cell->IsReadOnly();
}

bool CGridCtrl::IsCellSelected(int row, int col) const {
    if (!selectionEnabled_) return false;
    // Virtual mode asks the selector directly rather than issuing a display request to the parent.
    if (virtualMode_) return selector_.IsSelected(row, col);
    const CGridCellBase* cell = GetCell(row, col);
    return cell && cell->IsSelected();
}

void CGridCtrl::SetModified(bool modified, int row, int col) {
    // A negative column, or the sorted column itself, drops the sort column and redraws its header
    // cell (0, sortColumn_).
    if (col < 0 || col == sortColumn_) {
        if (sortColumn_ >= 0) RedrawCell(0, sortColumn_);
        sortColumn_ = -1;
    }
    // Row or column 0, negative coordinates and virtual mode change only the grid-wide flag. For
    // example, SetModified(false, -1, -1) clears modified_ and then the sweep below.
    if (row < 1 || col < 1 || virtualMode_) {
        modified_ = modified;
    } else if (CGridCellBase* cell = GetCell(row, col)) {
        // Marking a cell also sets the grid flag. Unmarking a cell leaves the grid flag alone, so
        // the sweep runs only if the grid was already unmodified.
        if (modified) {
            cell->SetState(cell->GetState() | GVIS_MODIFIED);
            modified_ = true;
        } else {
            cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
        }
    }
    if (!modified_ && !virtualMode_) {
        for (Row& cells : rows_)
            for (auto& cell : cells)
                if (cell) cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
    }
}

GridCellId CGridCtrl::SetFocusCell(int row, int col) {
    // With a filler column, focus on the last column goes to column 0 instead. For example,
    // colCount_ 5 and col 4 gives col 0.
    if (filler_ && col == colCount_ - 1 && col >= 0) col = 0;
    const GridCellId previous = focusCell_;
    // Equality is tested on the requested coordinates, before they are clamped below.
    if (GridCellId(row, col) == focusCell_) return previous;
    // Focus is pushed out of the fixed area while -1 still means no focus. For example, fixedRows_
    // 1 turns row 0 into row 1.
    if (row != -1 && row < fixedRows_) row = fixedRows_;
    if (col != -1 && col < fixedCols_) col = fixedCols_;
    // When trackFocus_ is set, this repaints the fixed header cells of whichever row or column
    // differs between the two focus positions.
    auto redrawHeaders = [&](GridCellId cell, GridCellId other) {
        if (!trackFocus_) return;
        if (cell.col != other.col)
            for (int r = 0; r < fixedRows_; ++r) RedrawCell(r, cell.col);
        if (cell.row != other.row)
            for (int c = 0; c < fixedCols_; ++c) RedrawCell(cell.row, c);
    };
    const GridCellId next(row, col);
    if (IsValid(previous)) {
        // The parent can veto the change, and the old focus is then kept and returned.
        if (!SendMessageToParent(previous.row, previous.col, GVN_SELCHANGING)) return previous;
        if (CGridCellBase* cell = virtualMode_ ? nullptr : GetCell(previous.row, previous.col))
            cell->SetState(cell->GetState() & ~GVIS_FOCUSED);
        // focusCell_ is cleared before the repaint so the old cell draws unfocused; in virtual
        // mode InitItemInfo reads its focus bit from focusCell_.
        focusCell_ = GridCellId();
        RedrawCell(previous.row, previous.col);
        redrawHeaders(previous, next);
    }
    // An invalid target such as (-1, -1) leaves no focus and sends no GVN_SELCHANGED.
    focusCell_ = IsValid(next) ? next : GridCellId();
    if (IsValid(next)) {
        if (CGridCellBase* cell = virtualMode_ ? nullptr : GetCell(next.row, next.col))
            cell->SetState(cell->GetState() | GVIS_FOCUSED);
        RedrawCell(next.row, next.col);
        redrawHeaders(next, previous);
        SendMessageToParent(next.row, next.col, GVN_SELCHANGED);
    }
    return previous;
}

void CGridCtrl::ResetSelectedRange() {
    // Add mode is turned off, every selection is cleared, and then focus is dropped.
    selector_.SetAddMode(false);
    selector_.SetSelectedRange(-1, -1, -1, -1, nullptr, true);
    SetFocusCell(-1, -1);
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool /*forceRepaint*/,
                                 bool selectCells) {
    // forceRepaint is ignored, and nothing happens when selection is disabled.
    if (!selectionEnabled_) return;
    selector_.SetSelectedRange(minRow, minCol, maxRow, maxCol, nullptr, selectCells);
}

bool CGridCtrl::GetVisibleRange(int* minRow, int* minCol, int* maxRow, int* maxCol) const {
    const GridCellRange r = GetVisibleNonFixedCellRange();
    *minRow = r.minRow, *minCol = r.minCol, *maxRow = r.maxRow, *maxCol = r.maxCol;
    return r.IsValid();
}

// Returns the previous bit as 1 or 0, or -1 when there is no cell. Only the cell's state changes;
// selector_ is left as it is.
int CGridCtrl::SetCellSelectedBit(int row, int col, bool selected) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return -1;
    const int was = cell->IsSelected() ? 1 : 0;
    cell->SetState(selected ? cell->GetState() | GVIS_SELECTED : cell->GetState() & ~GVIS_SELECTED);
    return was;
}

// Forwards to RedrawCell with the same canvas.
void CGridCtrl::RedrawSelectedCell(int row, int col, gui::Canvas* canvas) { RedrawCell(row, col, canvas); }
