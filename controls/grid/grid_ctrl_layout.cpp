// Sizes and the layout of the current scroll state.
#include <QScrollBar>
#include <algorithm>

#include "controls/grid/grid_ctrl.h"

// On a failed Set nothing changes and false is returned. On success the scroll ranges are rebuilt
// because the total height changed.
bool CGridCtrl::SetRowHeight(int row, int height) {
    if (!rowHeights_.Set(row, height)) return false;
    ResetScrollBars();
    return true;
}

bool CGridCtrl::SetColumnWidth(int col, int width) {
    if (!colWidths_.Set(col, width)) return false;
    ResetScrollBars();
    return true;
}

// Built anew on each call from the current sizes, viewport size and scroll-bar values, so every
// query below sees the present scroll position.
GridGeometry CGridCtrl::GetGeometry() const {
    const QSize client = viewport()->size();
    return GridGeometry(
        rowHeights_, colWidths_, fixedRows_, fixedCols_,
        GridViewport{client.width(), client.height(), horizontalScrollBar()->value(), verticalScrollBar()->value()});
}

bool CGridCtrl::GetCellOrigin(int row, int col, gui::Point* origin) const {
    return GetGeometry().GetCellOrigin(row, col, origin);
}

bool CGridCtrl::GetCellRect(int row, int col, gui::Rect* rect) const {
    // Asking merged_ makes a merged cell's rectangle cover its whole block.
    return merged_.GetCellRect(row, col, GetGeometry(), rect);
}

GridCellId CGridCtrl::GetTopleftNonFixedCell() const { return GetGeometry().GetTopleftNonFixedCell(); }

GridCellRange CGridCtrl::GetVisibleNonFixedCellRange(gui::Rect* rect) const {
    return GetGeometry().GetVisibleNonFixedCellRange(rect);
}

bool CGridCtrl::IsCellVisible(int row, int col) const { return GetGeometry().IsCellVisible(row, col); }

GridCellId CGridCtrl::GetCellFromPt(gui::Point point, bool allowFixed) const {
    return GetGeometry().GetCellFromPt(point, allowFixed);
}

// While allowDraw_ is false, nothing is repainted.
void CGridCtrl::Refresh() {
    if (allowDraw_) controller_.Effects().Invalidate(nullptr);
}

// The editor is closed first, since its rectangle would be stale; the scroll bars are reset after
// the base resize so they use the new viewport size.
void CGridCtrl::resizeEvent(QResizeEvent* event) {
    EndEditing();
    QAbstractScrollArea::resizeEvent(event);
    ResetScrollBars();
}

// The offsets are not used: the tip is hidden because its cell moved, and the whole viewport is
// repainted.
void CGridCtrl::scrollContentsBy(int, int) {
    titleTip_.Hide();
    controller_.Effects().Invalidate(nullptr);
}
