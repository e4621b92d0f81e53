// The image-list cell: its own images, the connector line and the hidden-rows mark.
#include "ui/profile/image_list_cell.h"

#include <algorithm>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_image_list.h"
#include "platform/gui/canvas.h"
#include "platform/gui/system_metrics.h"
#include "ui/profile/plan_cell_host.h"

namespace {

// Any other style, 0 included, draws no line, but the connector width is still kept free.
constexpr int kConnectorThrough = 1;
constexpr int kConnectorLast = 2;
// The mark's area, 11 x 5 pixels, and how far a press may miss it: by half its size.
constexpr int kMarkHitWidth = 11;
constexpr int kMarkHitHeight = 5;

}  // namespace

const GridCellClass CImageListCell::kClass{"CImageListCell", &CGridCell::kClass, &CImageListCell::Create};

CImageListCell::~CImageListCell() = default;

// Only these four fields are set; the rest keep DrawVariant's defaults.
CGridCellBase::DrawVariant CImageListCell::GetDrawVariant() const {
    DrawVariant variant;
    variant.ownImages = true;
    variant.images = imageList_;
    variant.fixedHighlightInListMode = true;
    variant.horizontalText = true;
    return variant;
}

bool CImageListCell::ShowsHiddenMark() {
    const CGridCtrl* grid = GetGrid();
    if (!hiddenMark_ || !grid || row_ < 0 || row_ + 1 >= grid->GetRowCount()) return false;
    // A hidden row (height 0) never shows the mark itself, and the last row has no next row to be
    // hidden.
    return grid->GetRowHeight(row_) > 0 && grid->GetRowHeight(row_ + 1) == 0;
}

void CImageListCell::DrawHiddenMark(gui::Canvas* dc, int left, int top, int right, int bottom) {
    if (!dc || right - left < 12 || bottom - top < 6 || !ShowsHiddenMark()) return;
    dc->Save();
    const gui::COLORREF colour = gui::GetSysColor(IsSelected() ? gui::COLOR_HIGHLIGHTTEXT : gui::COLOR_BTNSHADOW);
    dc->SetPen(gui::Pen{gui::PS_SOLID, 1, colour});
    // One line per step upward, each a pixel wider on both sides: i = 0 runs from left + 5 to left
    // + 6 at the bottom, i = 5 from left to left + 11 five rows higher, so the point sits at the
    // bottom.
    for (int i = 0; i <= 5; ++i) {
        dc->MoveTo({left + 5 - i, bottom - i});
        dc->LineTo({left + 6 + i, bottom - i});
    }
    dc->Restore();
}

bool CImageListCell::HitHiddenMark(gui::Point point) {
    if (!ShowsHiddenMark()) return false;
    const CGridCtrl* grid = GetGrid();
    gui::Rect cell;
    gui::Point origin;
    // ShowsHiddenMark has already checked that the grid exists.
    if (!grid->GetCellRect(row_, col_, &cell) || !grid->GetCellOrigin(row_, col_, &origin)) return false;
    // 11 + 6 = 17 wide and 5 + 3 = 8 high, the area grown by half that the header states.
    const int width = kMarkHitWidth + gui::MulDiv(kMarkHitWidth, 50, 100);
    const int height = kMarkHitHeight + gui::MulDiv(kMarkHitHeight, 50, 100);
    // The cell rectangle is inclusive: its bottom row is part of the area, where the mark's
    // point is drawn.
    const int right = cell.left + width < cell.right ? cell.left + width : cell.left + kMarkHitWidth;
    const int top = cell.bottom - height > cell.top ? cell.bottom - height : cell.bottom - kMarkHitHeight;
    return gui::Rect(cell.left, top, right, cell.bottom + 1).Contains({point.x + origin.x, point.y + origin.y});
}

void CImageListCell::DrawBeforeFont(gui::Canvas& dc, gui::Rect& rect, bool printing) {
    if (!hiddenMark_) return;
    // A page shows no selection: the mark prints in its normal colour, not in the highlight
    // text colour it takes on the screen's highlight (which would be white on the paper).
    const GridItemState state = GetState();
    if (printing) SetState(state & ~GVIS_SELECTED);
    DrawHiddenMark(&dc, rect.left, rect.top, rect.right, rect.bottom);
    // The saved state is restored whether or not it was changed.
    SetState(state);
    // The room is kept whether or not the mark shows, so text stays in line from row to row.
    rect.left += kMarkWidth;
}

void CImageListCell::DrawAfterFont(gui::Canvas& dc, gui::Rect& rect, bool printing) {
    if (!printing && connectorWidth_ > 0 &&
        (connectorStyle_ == kConnectorThrough || connectorStyle_ == kConnectorLast)) {
        dc.Save();
        dc.SetPen(gui::Pen{gui::PS_SOLID, 1, gui::GetSysColor(gui::COLOR_BTNSHADOW)});
        const int x = rect.left + connectorWidth_ / 2;
        // The line runs one pixel past the rectangle at top and bottom, so the lines of adjacent
        // rows join; with top 9 and bottom 31, midY = 9 + 11 = 20.
        const int top = rect.top - 1, bottom = rect.bottom + 1;
        const int midY = top + (bottom - top) / 2;
        dc.MoveTo({x, top});
        dc.LineTo({x, connectorStyle_ == kConnectorThrough ? bottom : midY});
        dc.MoveTo({x, midY});
        dc.LineTo({rect.left + connectorWidth_, midY});
        dc.Restore();
    }
    // Printing draws no line but still keeps the room, so the printed layout matches the screen.
    rect.left += connectorWidth_;
}

bool CImageListCell::GetTextRect(gui::Rect* rect) {
    gui::Rect info;
    if (imageList_ && GetImage() >= 0 && imageList_->GetImageInfo(GetImage(), &info))
        rect->left += info.Width() + 1 + static_cast<int>(GetMargin());
    rect->left += connectorWidth_;
    if (hiddenMark_) rect->left += kMarkWidth;
    // The offsets follow the drawing order: image width + 1 + margin, then connector, then mark;
    // the result is true without consulting the plain cell's rule.
    return true;
}

gui::Size CImageListCell::GetCellExtent(gui::Canvas* dc) {
    // Starts from the text's own extent, not the plain cell's, so only this cell's image and rooms
    // are added.
    gui::Size size = GetTextExtent(GetText(), dc);
    gui::Rect info;
    if (imageList_ && GetImage() >= 0 && imageList_->GetImageInfo(GetImage(), &info)) {
        size.cx += info.Width() + 1;
        size.cy = std::max(size.cy, info.Height());
    }
    size.cx += connectorWidth_ + (hiddenMark_ ? kMarkWidth : 0);
    return size;
}

bool CImageListCell::OnClickDown(gui::Point point) {
    if (!HitHiddenMark(point)) return true;
    auto* host = dynamic_cast<PlanCellHost*>(GetGrid());
    if (!host) return true;
    host->ShowFollowingHidden(row_);
    return false;
}
