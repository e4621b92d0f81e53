#pragma once
// What the plan grid's cells ask of the grid they lie in. The plan grid (CProfileGrid)
// derives from this beside CGridCtrl; a cell reaches it by casting its grid
// (dynamic_cast<PlanCellHost*>(cell.GetGrid())), so a cell in any other grid (a report's)
// finds none and its box or mark is a plain part of the cell.
//
// Threads: user-interface thread, called from the cell's OnClickDown during a mouse press.
class PlanCellHost {
public:
    virtual ~PlanCellHost() = default;
    // A press on the expander box of the tree cell at (row, col): col tells the side whose
    // box was pressed (the grid acts as that side's box shows: "-" collapses, "+" expands);
    // all: Shift was down (every level below, not only the next).
    virtual void Toggle(int row, bool all, int col) = 0;
    // A press on the hidden-rows mark of row: the hidden rows that follow it are shown.
    virtual void ShowFollowingHidden(int row) = 0;
};
