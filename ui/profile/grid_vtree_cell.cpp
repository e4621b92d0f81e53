// The plan grid's tree cell: glyph storage, geometry, drawing and the press on its box.
#include "ui/profile/grid_vtree_cell.h"

#include <QGuiApplication>
#include <algorithm>

#include "controls/grid/grid_ctrl.h"
#include "platform/gui/canvas.h"
#include "platform/gui/draw_flags.h"
#include "platform/gui/system_metrics.h"
#include "ui/profile/plan_cell_host.h"

namespace {

// The box's width and height (with DT_VCENTER and DT_BOTTOM).
constexpr int kBox = 9;

constexpr std::uint8_t kLastChild = 1;
constexpr std::uint8_t kPassing = 2;
constexpr std::uint8_t kChild = 3;
constexpr std::uint8_t kExpanded = 4;
constexpr std::uint8_t kCollapsed = 5;
constexpr std::uint8_t kNoBox = 6;

// Draws the lines of one level column. A line is drawn only when both its ends lie inside
// the column widened by the margin (its edges included, so that a line may end on the edge
// whatever the margin): a box that does not fit a short cell would otherwise send its
// joining lines into the rows around it.
class LevelColumnPen {
public:
    LevelColumnPen(gui::Canvas& dc, const gui::Rect& column, int margin) : dc_(dc), area_(column) {
        area_.Inflate(margin, margin);
    }
    void Line(gui::Point from, gui::Point to) {
        if (!Inside(from) || !Inside(to)) return;
        dc_.MoveTo(from);
        dc_.LineTo(to);
    }

private:
    bool Inside(gui::Point p) const {
        return p.x >= area_.left && p.x <= area_.right && p.y >= area_.top && p.y <= area_.bottom;
    }
    gui::Canvas& dc_;
    gui::Rect area_;
};

}  // namespace

// Registers the cell under its name with CGridCell as its base and Create as its factory, so the
// grid can make it from this class entry.
const GridCellClass CGridVTreeCell::kClass{"CGridVTreeCell", &CGridCell::kClass, &CGridVTreeCell::Create};

// The line colour is read once, at construction; a later change of the system colour reaches the
// cell only through SetLineColour.
CGridVTreeCell::CGridVTreeCell() : lineColour_(gui::GetSysColor(gui::COLOR_BTNSHADOW)) {}

CGridVTreeCell::~CGridVTreeCell() = default;

// The first `count` bytes are copied, so the caller's buffer need not outlive the call; a later
// call replaces every glyph.
void CGridVTreeCell::SetGlyphs(unsigned count, const std::uint8_t* bytes) {
    if (count == 0 || !bytes)
        glyphs_.clear();
    else
        glyphs_.assign(bytes, bytes + count);
}

int CGridVTreeCell::GetIndentWidth() {
    if (glyphs_.empty()) return 0;
    // Example with 3 glyphs, level width 11 and a margin of 3: 3 x 11 + 2 x 3 = 39 pixels, a
    // margin on each side of the level columns.
    return static_cast<int>(glyphs_.size()) * levelWidth_ + 2 * static_cast<int>(GetMargin());
}

bool CGridVTreeCell::GetExpanderRect(gui::Rect* box, int left, int top, int right, int bottom) {
    const std::uint32_t format = GetFormat();
    gui::Rect r(right - kBox, top, right, bottom);
    if (format & gui::DT_VCENTER) {
        // Example with top 0 and bottom 20: middle 10, so the box runs from 6 to 15 (bottom
        // excluded), nine rows around the middle.
        const int middle = (top + bottom) / 2;
        r.top = middle - 4;
        r.bottom = middle + 5;
    } else if (format & gui::DT_BOTTOM) {
        r.bottom = bottom - static_cast<int>(GetMargin());
        r.top = r.bottom - kBox;
    }
    *box = r;
    // With DT_VCENTER, a cell lower than 9 pixels gives a box that reaches past the top or bottom,
    // so the result is false; the box is still stored for the caller.
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
}

void CGridVTreeCell::DrawTreeLines(gui::Canvas* dc, int left, int top, int right, int bottom) {
    if (!dc || glyphs_.empty()) return;
    gui::COLORREF pen = lineColour_;
    gui::COLORREF fill = GetBackClr();
    // The highlight colours win over any back colour; an unselected cell with CLR_DEFAULT takes
    // the default cell's back colour, or the window colour when there is no default cell.
    if (IsSelected()) {
        pen = gui::GetSysColor(gui::COLOR_HIGHLIGHTTEXT);
        fill = gui::GetSysColor(gui::COLOR_HIGHLIGHT);
    } else if (fill == gui::CLR_DEFAULT) {
        const CGridDefaultCell* def = GetDefaultCell();
        fill = def ? def->GetBackClr() : gui::GetSysColor(gui::COLOR_WINDOW);
    }
    // The inclusive cell rectangle as a fill rectangle; nothing drawn here leaves it.
    const gui::Rect cell(left, top, right + 1, bottom + 1);
    // The Restore at the end undoes the clip and the pen set here, so the cell's text drawn
    // afterwards is not held to this rectangle.
    dc->Save();
    dc->FillRect(cell, fill);
    dc->IntersectClipRect(cell);
    dc->SetPen(gui::Pen{gui::PS_SOLID, 1, pen});

    const int m = static_cast<int>(GetMargin());
    int x = left + m;
    for (const std::uint8_t glyph : glyphs_) {
        // A column that starts inside but runs past the right edge is still drawn, cut off by the
        // clip rectangle.
        if (x >= right) break;
        const gui::Rect column(x, top, x + levelWidth_, bottom + 1);
        x += levelWidth_;
        gui::Rect box;
        GetExpanderRect(&box, column.left, column.top, column.right, column.bottom);
        // The box's middle pixel: a box from 2 to 11 (right excluded) gives (2 + 11 - 1) / 2 = 6,
        // the fifth of its nine columns.
        const int midX = (box.left + box.right - 1) / 2;
        const int midY = (box.top + box.bottom - 1) / 2;
        // Each column gets its own pen area, so a line can never reach into a neighbouring level
        // column beyond the margin.
        LevelColumnPen lines(*dc, column, m);
        switch (glyph) {
            case kLastChild:
                lines.Line({midX, column.top}, {midX, midY});
                lines.Line({midX, midY}, {column.right, midY});
                break;
            case kPassing:
                lines.Line({midX, column.top}, {midX, column.bottom});
                break;
            case kChild:
                lines.Line({midX, column.top}, {midX, column.bottom});
                lines.Line({midX, midY}, {column.right, midY});
                break;
            case kExpanded:
            case kCollapsed: {
                lines.Line({column.left, midY}, {box.left, midY});
                if (glyph == kExpanded) lines.Line({midX, box.bottom}, {midX, column.bottom});
                // Rect::Contains excludes right and bottom, so the box's last pixel is tested; the
                // joining lines above have already passed the pen's own test.
                const bool fits = column.Contains(box.TopLeft()) && column.Contains({box.right - 1, box.bottom - 1});
                if (!fits) break;
                // Filling first covers any line that runs under the box before the frame and the
                // bar are drawn.
                dc->FillRect(box, fill);
                dc->FrameRect(box, pen);
                // The "-" bar is inset 2 pixels from each side; a collapsed box adds the vertical
                // bar to make "+".
                dc->MoveTo({box.left + 2, midY});
                dc->LineTo({box.right - 2, midY});
                if (glyph == kCollapsed) {
                    dc->MoveTo({midX, box.top + 2});
                    dc->LineTo({midX, box.bottom - 2});
                }
                break;
            }
            case kNoBox:
                lines.Line({column.left, midY}, {column.right, midY});
                break;
            default:
                break;
        }
    }
    dc->Restore();
}

bool CGridVTreeCell::DrawTreePart(gui::Canvas* dc, int /*row*/, int /*col*/, gui::Rect* rect, bool /*eraseBkgnd*/) {
    if (!GetGrid() || !dc || !rect || rect->Width() <= 0 || rect->Height() <= 0) return false;
    dc->Save();
    if (!glyphs_.empty()) DrawTreeLines(dc, rect->left, rect->top, rect->right, rect->bottom);
    rect->left += GetIndentWidth();
    dc->Restore();
    return true;
}

bool CGridVTreeCell::Draw(gui::Canvas* dc, int row, int col, gui::Rect rect, bool eraseBkgnd) {
    if (!DrawTreePart(dc, row, col, &rect, eraseBkgnd)) return false;
    // The rectangle is passed by value, so moving its left edge only narrows what the plain cell
    // draws; when the tree part refuses, nothing is drawn at all.
    return CGridCell::Draw(dc, row, col, rect, eraseBkgnd);
}

bool CGridVTreeCell::PrintCell(gui::Canvas* dc, int row, int col, gui::Rect rect) {
    const GridItemState state = GetState();
    SetState(state & ~GVIS_SELECTED);
    const bool drawn = Draw(dc, row, col, rect, true);
    // Restoring the saved state right away leaves the on-screen selection as it was.
    SetState(state);
    return drawn;
}

bool CGridVTreeCell::GetTextRect(gui::Rect* rect) {
    // The same indent as in Draw, so the text rectangle matches where the text is drawn.
    rect->left += GetIndentWidth();
    return CGridCell::GetTextRect(rect);
}

gui::Size CGridVTreeCell::GetCellExtent(gui::Canvas* dc) {
    gui::Size size = CGridCell::GetCellExtent(dc);
    size.cx += GetIndentWidth();
    return size;
}

bool CGridVTreeCell::HitExpander(gui::Point point) {
    // Only the last level column can hold a pressable box; boxes of earlier glyphs are never hit.
    if (glyphs_.empty() || (glyphs_.back() != kExpanded && glyphs_.back() != kCollapsed)) return false;
    CGridCtrl* grid = GetGrid();
    gui::Rect cell;
    gui::Point origin;
    if (!grid || !grid->GetCellRect(row_, col_, &cell) || !grid->GetCellOrigin(row_, col_, &origin)) return false;
    // Example with cell.left 100, margin 3, 3 glyphs and width 11: 100 + 3 + 22 = 125, the same
    // left edge DrawTreeLines gives the third column.
    const int left = cell.left + static_cast<int>(GetMargin()) + static_cast<int>(glyphs_.size() - 1) * levelWidth_;
    gui::Rect box;
    // A box that does not fit its column is not drawn, and what is not drawn is not pressed.
    if (!GetExpanderRect(&box, left, cell.top, left + levelWidth_, cell.bottom + 1)) return false;
    // The point is relative to the cell's corner; adding the origin puts it in the same
    // coordinates as the cell rectangle.
    return box.Contains({point.x + origin.x, point.y + origin.y});
}

bool CGridVTreeCell::OnClickDown(gui::Point point) {
    // A miss, or a grid that is not a PlanCellHost, returns true, so the press acts as on a plain
    // cell.
    if (!HitExpander(point)) return true;
    auto* host = dynamic_cast<PlanCellHost*>(GetGrid());
    if (!host) return true;
    host->Toggle(row_, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier, col_);
    return false;
}
