#pragma once
// CImageListCell: a cell that draws its image from an image list of its own (not the
// grid's), with, left of the image, an optional connector line and an optional mark that
// rows below are hidden:
// - connector width: pixels kept left of the image for the connector; style 0 none, 1 a
//   vertical line through the whole height with a branch to the right at the middle, 2 a
//   line from the top to the middle with the branch (the last row of a group: an L);
// - hidden-rows mark: when on, 11 pixels at the left are kept for it, and it shows (a small
//   triangle on its point in the bottom-left corner) while the row is shown and the very
//   next row is hidden. A press on it asks the grid, when it is a PlanCellHost
//   (plan_cell_host.h), to show the hidden rows that follow.
// The owner (the plan grid, a report) sets these before each use; in virtual mode one cell
// serves every position (SetCoords).
//
// Ownership: the image list is not owned and must outlive the cell's use; the cell belongs
// to its owner and the user-interface thread.
#include "controls/grid/grid_cell.h"

class GridImageList;

class CImageListCell : public CGridCell {
public:
    static const GridCellClass kClass;
    static CGridCellBase* Create() { return new CImageListCell; }
    // Pixels the hidden-rows mark keeps free at the left.
    static constexpr int kMarkWidth = 11;

    CImageListCell() = default;
    ~CImageListCell() override;
    using CGridCellBase::operator=;
    const GridCellClass& GetRuntimeClass() const override { return kClass; }

    void SetCoords(int row, int col) override { row_ = row, col_ = col; }
    int GetRow() const { return row_; }
    int GetCol() const { return col_; }

    // The list the cell's image comes from; null: no image is drawn.
    void SetImageList(const GridImageList* list) { imageList_ = list; }
    const GridImageList* GetImageList() const { return imageList_; }
    void SetConnectorWidth(int width) { connectorWidth_ = width; }
    int GetConnectorWidth() const { return connectorWidth_; }
    // 0 none, 1 through line with branch, 2 top-to-middle line with branch.
    void SetConnectorStyle(int style) { connectorStyle_ = style; }
    int GetConnectorStyle() const { return connectorStyle_; }
    void SetHiddenMark(bool on) { hiddenMark_ = on; }
    bool GetHiddenMark() const { return hiddenMark_; }

    // The mark is on, the cell's row is shown, a next row exists and it is hidden.
    virtual bool ShowsHiddenMark();
    // The mark in the cell rectangle (inclusive), when it shows and the rectangle is at least
    // 12 wide and 6 high: an 11 x 6 triangle on its point in the bottom-left corner.
    virtual void DrawHiddenMark(gui::Canvas* dc, int left, int top, int right, int bottom);
    // True when the mark shows and the point (relative to the cell's top-left corner) lies in
    // the mark's area grown by half (17 x 8 at the bottom-left of the cell, less where the
    // cell is smaller).
    virtual bool HitHiddenMark(gui::Point point);

    // Past the own list's image, the connector and the mark.
    bool GetTextRect(gui::Rect* rect) override;
    // The text extent widened by the image, the connector and the mark; at least the image high.
    gui::Size GetCellExtent(gui::Canvas* dc) override;
    // On the mark of a plan grid's cell: the grid shows the hidden rows; false. Otherwise true.
    bool OnClickDown(gui::Point point) override;

protected:
    // Draw and PrintCell are the plain cell's with these steps: the image from the own list,
    // a fixed cell sunken while the focus cell shares its row or column (in list mode too),
    // text always written across;
    DrawVariant GetDrawVariant() const override;
    // the mark in front (while on, its room is kept whether it shows or not);
    void DrawBeforeFont(gui::Canvas& dc, gui::Rect& rect, bool printing) override;
    // then the connector's room, with its line on the screen only.
    void DrawAfterFont(gui::Canvas& dc, gui::Rect& rect, bool printing) override;

private:
    const GridImageList* imageList_ = nullptr;
    int connectorWidth_ = 0;
    int connectorStyle_ = 0;
    bool hiddenMark_ = false;
    int row_ = -1, col_ = -1;
};
