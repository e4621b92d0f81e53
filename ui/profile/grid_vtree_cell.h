#pragma once
// CGridVTreeCell: the cell of the plan grid's name columns. In front of its text it draws
// the tree lines and the expand/collapse box of one row of a flattened tree, one level
// column a glyph byte, as the owner hands them over with SetGlyphs:
//   0 nothing;
//   1 a line from the top to the middle and on to the right edge (the last child);
//   2 a vertical line through the column (a level passing by);
//   3 a vertical line and a branch from the middle to the right edge (a child with later
//     siblings);
//   4 the expanded box ("-"), joined to the left edge and down to the bottom;
//   5 the collapsed box ("+"), joined to the left edge;
//   6 a horizontal line through the middle (no box); any other value nothing.
// In virtual mode one cell serves every position: the owner gives it the position it stands
// for (SetCoords) with the glyphs before each use. Without glyphs it is a plain CGridCell.
//
// A press on a "-" or "+" box asks the grid, when it is a PlanCellHost (plan_cell_host.h),
// to toggle the row; Shift held (the application's keyboard state at the press) toggles
// every level below.
//
// Geometry: the cell rectangle is inclusive (right = left + width - 1), as the grid hands it
// to Draw; a level column is a Rect of the usual kind (right and bottom excluded).
// Ownership: the cell owns a copy of its glyph bytes; it belongs to its grid's owner (the
// plan grid holds one) and to the user-interface thread.
#include <cstdint>
#include <vector>

#include "controls/grid/grid_cell.h"

class CGridVTreeCell : public CGridCell {
public:
    static const GridCellClass kClass;
    static CGridCellBase* Create() { return new CGridVTreeCell; }
    // Pixels a tree level takes at construction.
    static constexpr int kLevelWidth = 11;

    CGridVTreeCell();
    ~CGridVTreeCell() override;
    using CGridCellBase::operator=;
    const GridCellClass& GetRuntimeClass() const override { return kClass; }

    void SetCoords(int row, int col) override { row_ = row, col_ = col; }
    int GetRow() const { return row_; }
    int GetCol() const { return col_; }

    // Replaces the glyph bytes by a copy of the first `count` of `bytes` (none for 0 or null).
    virtual void SetGlyphs(unsigned count, const std::uint8_t* bytes);
    unsigned GetGlyphCount() const { return static_cast<unsigned>(glyphs_.size()); }
    const std::uint8_t* GetGlyphs() const { return glyphs_.data(); }
    void SetLevelWidth(int width) { levelWidth_ = width; }
    int GetLevelWidth() const { return levelWidth_; }
    // The colour of the tree lines of a cell that is not selected (COLOR_BTNSHADOW at first).
    void SetLineColour(gui::COLORREF colour) { lineColour_ = colour; }
    gui::COLORREF GetLineColour() const { return lineColour_; }

    // Draws the tree part in front of the cell (nothing without glyphs) and moves the left
    // edge of *rect past it. False, drawing nothing, without grid or canvas or for an empty
    // rectangle (no width or height, as a plain cell counts them).
    virtual bool DrawTreePart(gui::Canvas* dc, int row, int col, gui::Rect* rect, bool eraseBkgnd);
    // The box of the level column left..right x top..bottom (right and bottom excluded): 9
    // pixels wide at the column's right edge; vertically centred (9 high) with DT_VCENTER in
    // the cell's format, standing on the column's bottom less the margin with DT_BOTTOM,
    // else the column's height. True when the box lies inside the column.
    virtual bool GetExpanderRect(gui::Rect* box, int left, int top, int right, int bottom);
    // The room the tree part takes: 0 without glyphs, else glyphs x level width + 2 margins.
    virtual int GetIndentWidth();
    // The figures of the glyph bytes in the cell rectangle left..right x top..bottom
    // (inclusive), after filling it grown by one pixel right and bottom: in the highlight
    // colours when the cell is selected, else in the line colour on the cell's back colour.
    // Level columns that start at or right of the right edge are not drawn; a line with an
    // end outside its level column widened by the margin (edges included) is left out.
    virtual void DrawTreeLines(gui::Canvas* dc, int left, int top, int right, int bottom);
    // True when the point (relative to the cell's top-left corner) lies on the box of the
    // last glyph, which must be 4 or 5, where it is drawn in the cell's rectangle in the grid.
    virtual bool HitExpander(gui::Point point);

    // The tree part, then the plain cell in the rest of the rectangle.
    bool Draw(gui::Canvas* dc, int row, int col, gui::Rect rect, bool eraseBkgnd = true) override;
    // The left edge moved past the tree part, then the plain cell's rule.
    bool GetTextRect(gui::Rect* rect) override;
    // The plain cell's extent widened by the tree part.
    gui::Size GetCellExtent(gui::Canvas* dc) override;
    // Draw with erasing and the selected bit cleared while it draws: a printed tree cell never
    // shows the selection colours.
    bool PrintCell(gui::Canvas* dc, int row, int col, gui::Rect rect) override;
    // On the box of a plan grid's cell: the grid toggles the row; false (the press selects
    // nothing). Otherwise true, as a plain cell.
    bool OnClickDown(gui::Point point) override;

private:
    std::vector<std::uint8_t> glyphs_;
    int levelWidth_ = kLevelWidth;
    gui::COLORREF lineColour_;
    int row_ = -1, col_ = -1;
};
