/*
 * Gives an outline cell its own text colour, item data and optional font copy. GetFont and
 * IsDefaultFont fall back to the tree cell's when there is no font of its own, and Reset clears
 * all three after the base reset.
 */
#include "controls/grid/grid_tree_item_cell.h"

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/tree_column.h"

const GridCellClass CGridTreeItemCell::kClass{"CGridTreeItemCell", &CGridTreeCell::kClass, &CGridTreeItemCell::Create};

void CGridTreeItemCell::SetFont(const gui::LogFont* font) {
    if (font)
        font_ = *font;
    else
        font_.reset();
}

const gui::LogFont* CGridTreeItemCell::GetFont() const {
    if (font_) return &*font_;
    return CGridTreeCell::GetFont();
}

bool CGridTreeItemCell::IsDefaultFont() const { return !font_ && CGridTreeCell::IsDefaultFont(); }

void CGridTreeItemCell::Reset() {
    CGridTreeCell::Reset();
    textClr_ = gui::CLR_DEFAULT;
    data_ = 0;
    font_.reset();
}
