#pragma once
// CGridTreeItemCell: a cell of an outline column whose rows differ from each other in what a
// tree column otherwise shares among all its cells: each keeps its own text colour, item data
// and font (a list of choices with a red title row, each row's choice as its data; a bold root
// row above plain member rows). Without a font of its own a cell shows the tree column's.
// Format and background stay the column's. Install it with CTreeColumn::TreeSetup's cell
// class. Ownership and threads as for CGridTreeCell.
#include <cstdint>
#include <optional>

#include "controls/grid/grid_tree_cell.h"

class CGridTreeItemCell : public CGridTreeCell {
public:
    static const GridCellClass kClass;
    static CGridCellBase* Create() { return new CGridTreeItemCell; }

    using CGridTreeCellBase::operator=;
    const GridCellClass& GetRuntimeClass() const override { return kClass; }

    void SetTextClr(gui::COLORREF colour) override { textClr_ = colour; }
    gui::COLORREF GetTextClr() const override { return textClr_; }
    void SetData(std::intptr_t data) override { data_ = data; }
    std::intptr_t GetData() const override { return data_; }
    // A copy kept by the cell; null goes back to the column's font.
    void SetFont(const gui::LogFont* font) override;
    const gui::LogFont* GetFont() const override;
    bool IsDefaultFont() const override;
    // Text, colour, data and font of its own emptied; the tree part stays.
    void Reset() override;

private:
    gui::COLORREF textClr_ = gui::CLR_DEFAULT;
    std::intptr_t data_ = 0;
    std::optional<gui::LogFont> font_;
};
