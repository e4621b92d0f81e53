// Painting: the background areas, the cells in their order, merged blocks and grid lines.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/mem_dc.h"
#include "platform/gui/qpainter_canvas.h"

// The sizing line is painted on the viewport canvas after OnDraw returns, so it stays on top of
// everything the grid draws.
void CGridCtrl::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    gui::QPainterCanvas canvas(painter);
    const QRect r = event->rect();
    // gui::Rect takes left, top, right and bottom, so the width and height are added to the
    // origin; an update rectangle at (10, 20) sized 30 by 40 becomes (10, 20, 40, 60).
    canvas.IntersectClipRect(gui::Rect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()));
    if (doubleBuffer_) {
        CMemDC mem(canvas);
        OnDraw(mem);
    } else {
        OnDraw(canvas);
    }
    // The sizing line of a divider drag lies over the cells, two pixels wide.
    if (const GridSizingLine line = widgetEffects_.Line(); line.position >= 0) {
        const int p = line.position, w = viewport()->width(), h = viewport()->height();
        // The strip runs from p - 1 to p + 1. A column divider gives a full-height vertical strip,
        // and a row divider gives a full-width horizontal strip.
        canvas.FillRect(line.column ? gui::Rect(p - 1, 0, p + 1, h) : gui::Rect(0, p - 1, w, p + 1), windowText_);
    }
}

// The filler column takes what the visible columns leave of the client width.
void CGridCtrl::FitFillerColumn() {
    // The filler is always the last column. Nothing happens with no filler or an empty grid.
    if (!filler_ || colCount_ == 0 || rowCount_ == 0) return;
    int first = -1, last = -1;
    GetGeometry().GetVisibleColumns(&first, &last);
    const int filler = colCount_ - 1;
    // When no column is visible, only the filler's own width counts as shown.
    const std::int64_t shown = first >= 0 ? colWidths_.Sum(first, filler) : colWidths_.Get(filler);
    // This leaves the client width minus the fixed columns minus the other visible columns. For
    // example, a client 500 wide with fixed columns of 50 and other visible columns of 300 gives
    // 150. The result is floored at 0.
    const std::int64_t width =
        std::max<std::int64_t>(colWidths_.Get(filler) - shown + viewport()->width() - GetFixedColumnWidth(), 0);
    // The width is written only when it changes.
    if (width != colWidths_.Get(filler)) colWidths_.Set(filler, ClampToInt(width));
}

void CGridCtrl::OnDraw(gui::Canvas& dc) {
    // The filler is fitted before the clip test and before GetGeometry, so the geometry and
    // visible ranges below use its new width.
    FitFillerColumn();
    const gui::Rect clip = dc.GetClipBox();
    if (!allowDraw_ || clip.IsEmpty()) return;
    const GridGeometry geometry = GetGeometry();
    const int clientWidth = viewport()->width(), clientHeight = viewport()->height();
    int firstRow = -1, lastRow = -1, firstCol = -1, lastCol = -1;
    std::int64_t rowsEnd = 0, colsEnd = 0;
    geometry.Rows().Visible(&firstRow, &lastRow, &rowsEnd);
    geometry.Columns().Visible(&firstCol, &lastCol, &colsEnd);
    // right and bottom end at the last visible column or row, or at the client edge if that comes
    // first. Areas past them keep the grid background.
    const int fixedWidth = ClampToInt(std::min<std::int64_t>(GetFixedColumnWidth(), clientWidth));
    const int fixedHeight = ClampToInt(std::min<std::int64_t>(GetFixedRowHeight(), clientHeight));
    const int right = ClampToInt(std::min<std::int64_t>(colsEnd, clientWidth));
    const int bottom = ClampToInt(std::min<std::int64_t>(rowsEnd, clientHeight));

    // The four areas in their default cells' back colours, the rest in the grid's background.
    dc.FillRect(gui::Rect(0, 0, clientWidth, clientHeight), gridBkColour_);
    dc.FillRect(gui::Rect(0, 0, fixedWidth, fixedHeight), defaults_[3]->GetBackClr());
    dc.FillRect(gui::Rect(fixedWidth, 0, right, fixedHeight), defaults_[2]->GetBackClr());
    dc.FillRect(gui::Rect(0, fixedHeight, fixedWidth, bottom), defaults_[1]->GetBackClr());
    dc.FillRect(gui::Rect(fixedWidth, fixedHeight, right, bottom), defaults_[0]->GetBackClr());

    // alive expires when the grid is destroyed during a callback, such as the cache hint, GetCell
    // or a cell's drawing. Every check on it stops the paint at once.
    const std::weak_ptr<int> alive = alive_;
    // In virtual mode, if the parent rejects the hint for the visible range, nothing is drawn over
    // the background.
    if (virtualMode_ && !SendCacheHintToParent(GridCellRange(firstRow, firstCol, lastRow, lastCol))) return;

    // There is one flag per merged range, so a block reached through several of its cells is drawn
    // only once per paint.
    std::vector<bool> mergedDrawn(merged_.GetRanges().size(), false);
    auto drawCell = [&](int row, int col) {
        // Hidden rows and columns are skipped, and returning true lets the loops go on.
        if (rowHeights_.Get(row) <= 0 || colWidths_.Get(col) <= 0) return true;
        GridCellRange block;
        if (merged_.FindRange(row, col, &block)) {
            const auto& ranges = merged_.GetRanges();
            // The block's position in the range list is found by equality and indexes mergedDrawn.
            const std::size_t index =
                static_cast<std::size_t>(std::find(ranges.begin(), ranges.end(), block) - ranges.begin());
            if (mergedDrawn[index]) return true;
            mergedDrawn[index] = true;
            DrawMergedCell(block, row, col, &dc);
            // Returning false makes each() and then OnDraw stop painting.
            return !alive.expired();
        }
        gui::Rect rect;
        if (!geometry.GetCellRect(row, col, &rect)) return true;
        CGridCellBase* cell = GetCell(row, col);
        if (alive.expired()) return false;
        if (cell) cell->Draw(&dc, row, col, rect, false);
        return true;
    };
    auto each = [&](int r0, int r1, int c0, int c1) {
        // A negative start means the band is empty. With no fixed rows, fr is -1, and with no
        // visible rows, firstRow is -1, so these loops run zero times.
        for (int r = r0; r <= r1 && r0 >= 0; ++r)
            for (int c = c0; c <= c1 && c0 >= 0; ++c)
                if (!drawCell(r, c)) return false;
        return true;
    };
    const int fr = fixedRows_ - 1, fc = fixedCols_ - 1;
    // Bands are drawn in this order: the fixed corner, then fixed rows over visible columns, then
    // fixed columns over visible rows, then the body.
    if (!each(0, fr, 0, fc) || !each(0, fr, firstCol, lastCol) || !each(firstRow, lastRow, 0, fc) ||
        !each(firstRow, lastRow, firstCol, lastCol))
        return;
    // Grid lines come after all cells so cell backgrounds cannot cover them.
    DrawGridLines(dc, geometry, firstRow, lastRow, firstCol, lastCol, fixedWidth, fixedHeight, right, bottom);
}

// Lines along the right edge of every visible column and the bottom edge of every visible row
// of the non-fixed area, left out where both sides of a segment belong to one merged block.
void CGridCtrl::DrawGridLines(gui::Canvas& dc, const GridGeometry& geometry, int firstRow, int lastRow, int firstCol,
                              int lastCol, int fixedWidth, int fixedHeight, int right, int bottom) {
    // Lines belong only to the non-fixed area, so nothing is drawn when no body row or column is
    // visible.
    if (gridLines_ == GVL_NONE || firstRow < 0 || firstCol < 0) return;
    dc.SetPen(gui::Pen{gui::PS_SOLID, 1, gridLineColour_});
    auto sameBlock = [&](int r1, int c1, int r2, int c2) {
        GridCellRange block;
        return merged_.FindRange(r1, c1, &block) && block.Contains(r2, c2);
    };
    auto rowSpan = [&](int row, int* top, int* end) {
        gui::Point origin;
        // Every row's vertical position is taken from its cell in the first visible column.
        if (!geometry.GetCellOrigin(row, firstCol, &origin)) return false;
        *top = origin.y;
        *end = origin.y + rowHeights_.Get(row);
        return true;
    };
    auto colSpan = [&](int col, int* left, int* end) {
        gui::Point origin;
        if (!geometry.GetCellOrigin(firstRow, col, &origin)) return false;
        *left = origin.x;
        *end = origin.x + colWidths_.Get(col);
        return true;
    };
    if (gridLines_ & GVL_VERT) {
        for (int c = firstCol; c <= lastCol; ++c) {
            int left = 0, end = 0;
            if (colWidths_.Get(c) <= 0 || !colSpan(c, &left, &end)) continue;
            // The line sits on the column's last pixel, inside its width.
            const int x = end - 1;
            // Without merged blocks, each vertical line is one stroke from the fixed rows down to
            // bottom.
            if (merged_.IsEmpty()) {
                dc.MoveTo({x, fixedHeight});
                dc.LineTo({x, bottom});
                continue;
            }
            for (int r = firstRow; r <= lastRow; ++r) {
                int top = 0, rowEnd = 0;
                // A segment is left out when the cell and its right neighbour lie in one block.
                if (rowHeights_.Get(r) <= 0 || !rowSpan(r, &top, &rowEnd) || sameBlock(r, c, r, c + 1)) continue;
                dc.MoveTo({x, top});
                dc.LineTo({x, rowEnd});
            }
        }
    }
    if (gridLines_ & GVL_HORZ) {
        for (int r = firstRow; r <= lastRow; ++r) {
            int top = 0, end = 0;
            if (rowHeights_.Get(r) <= 0 || !rowSpan(r, &top, &end)) continue;
            const int y = end - 1;
            if (merged_.IsEmpty()) {
                dc.MoveTo({fixedWidth, y});
                dc.LineTo({right, y});
                continue;
            }
            for (int c = firstCol; c <= lastCol; ++c) {
                int left = 0, colEnd = 0;
                // A segment is left out when the cell and the cell below lie in one block.
                if (colWidths_.Get(c) <= 0 || !colSpan(c, &left, &colEnd) || sameBlock(r, c, r + 1, c)) continue;
                dc.MoveTo({left, y});
                dc.LineTo({colEnd, y});
            }
        }
    }
}

bool CGridCtrl::DrawMergedCell(const GridCellRange& range, int /*row*/, int /*col*/, gui::Canvas* dc) {
    gui::Rect rect;
    // The block is drawn as its top-left cell stretched over the block's whole rectangle.
    if (!dc || !merged_.GetCellRect(range.minRow, range.minCol, GetGeometry(), &rect)) return false;
    CGridCellBase* cell = GetCell(range.minRow, range.minCol);
    if (!cell) return false;
    cell->Draw(dc, range.minRow, range.minCol, rect, true);
    // Fixed blocks get no edges, just as DrawGridLines leaves fixed areas unlined.
    if (range.minRow >= fixedRows_ && range.minCol >= fixedCols_) DrawCellEdges(*dc, rect);
    return true;
}

// The right and bottom grid lines of one non-fixed cell (or block), inclusive rectangle.
void CGridCtrl::DrawCellEdges(gui::Canvas& dc, const gui::Rect& rect) {
    dc.SetPen(gui::Pen{gui::PS_SOLID, 1, gridLineColour_});
    if (gridLines_ & GVL_VERT) {
        dc.MoveTo({rect.right, rect.top});
        // The line ends one past the bottom so it covers the rectangle's last row of pixels.
        dc.LineTo({rect.right, rect.bottom + 1});
    }
    if (gridLines_ & GVL_HORZ) {
        dc.MoveTo({rect.left, rect.bottom});
        dc.LineTo({rect.right + 1, rect.bottom});
    }
}

bool CGridCtrl::RedrawCell(int row, int col, gui::Canvas* dc) {
    if (!allowDraw_ || !IsCellVisible(row, col)) return false;
    gui::Rect rect;
    if (!GetCellRect(row, col, &rect)) return false;
    // Without a canvas, the cell's rectangle is only invalidated and true is returned; the cell is
    // drawn on the next paint.
    if (!dc) {
        controller_.Effects().Invalidate(&rect);
        return true;
    }
    GridCellRange block;
    // A cell inside a merged block redraws the whole block.
    if (merged_.FindRange(row, col, &block)) return DrawMergedCell(block, row, col, dc);
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || !cell->Draw(dc, row, col, rect, true)) return false;
    if (row >= fixedRows_ && col >= fixedCols_) DrawCellEdges(*dc, rect);
    return true;
}

bool CGridCtrl::RedrawRow(int row) {
    if (row < 0 || row >= rowCount_) return false;
    bool all = true;
    // RedrawCell is called before && so every cell is redrawn even after one fails. The result is
    // true only if all succeeded.
    for (int c = 0; c < colCount_; ++c) all = RedrawCell(row, c) && all;
    return all;
}
