#pragma once
// GridController: the grid's input as a state machine. It takes one grid's mouse, wheel,
// keyboard and timer events (points in client coordinates, with their modifiers), works on the
// grid's model and layout (cells, focus, selection, sizes, scrolling, editing, notifications to
// the owner) and hands whatever reaches beyond the model to a GridEffects sink: the cursor, the
// mouse capture, the auto-scroll timer, the sizing line of a divider drag, the areas to repaint
// and the keyboard focus. The grid widget only maps Qt's events onto it and carries out the
// effects; tests drive it without events and record the effects.
//
// State kept here: the button-down flag, the press point and the cell under it, the last mouse
// point, the column or row a divider drag sizes with its line, whether the auto-scroll timer
// runs and the wheel turn not yet scrolled. The mouse mode and the selection start cell are the
// grid's settings (its selection step reads them).
//
// Ownership and threads: owned by its grid, user-interface thread only. Every handler returns
// at once when an owner's notification handler destroyed the grid (the controller went with it).
#include <cstdint>
#include <vector>

#include "controls/grid/grid_cell_range.h"
#include "platform/gui/geometry.h"

class CGridCtrl;

// The auto-scroll timer of a drag selection: its id and interval.
inline constexpr int kGridAutoScrollTimer = 513;
inline constexpr int kGridAutoScrollInterval = 25;  // milliseconds
// Pixels either side of a divider that grab it.
inline constexpr int kGridSizingMargin = 3;

enum class GridCursor { Arrow, SizeWE, SizeNS };

// The overlay line of a divider drag: at client x for a column, at client y for a row; none
// at position -1.
struct GridSizingLine {
    bool column = true;
    int position = -1;
    bool operator==(const GridSizingLine&) const = default;
};

// What the controller asks of the world around the model. The grid's own implementation acts
// on its widget; a test's records.
class GridEffects {
public:
    virtual ~GridEffects() = default;
    virtual void SetCursor(GridCursor cursor) = 0;
    // The mouse goes to the grid alone (on) or again to whatever lies under it (off).
    virtual void SetCapture(bool on) = 0;
    // The auto-scroll timer kGridAutoScrollTimer every kGridAutoScrollInterval ms, or stopped.
    virtual void SetAutoScrollTimer(bool on) = 0;
    virtual void SetSizingLine(GridSizingLine line) = 0;
    // The area (inclusive client rectangle) to repaint; null: the whole client area.
    virtual void Invalidate(const gui::Rect* area) = 0;
    virtual void TakeFocus() = 0;
};

// One input event: what a test script is made of (GridController::Handle).
struct GridInput {
    enum Kind : std::uint8_t {
        LButtonDown,
        MouseMove,
        LButtonUp,
        LButtonDblClk,
        RButtonUp,
        Wheel,
        KeyDown,
        Char,
        Timer,
        CaptureChanged
    };
    Kind kind = MouseMove;
    gui::Point point;
    bool ctrl = false, shift = false;
    bool leftDown = false;  // MouseMove: the left button is held
    std::uint32_t key = 0;  // KeyDown: a Windows key number; Char: the character
    int delta = 0;          // Wheel: 120 a notch, positive away from the user

    static GridInput Press(gui::Point p, bool ctrl = false, bool shift = false) {
        return {LButtonDown, p, ctrl, shift};
    }
    static GridInput Move(gui::Point p, bool leftDown) { return {MouseMove, p, false, false, leftDown}; }
    static GridInput Release(gui::Point p) { return {LButtonUp, p}; }
    static GridInput DoubleClick(gui::Point p) { return {LButtonDblClk, p}; }
    static GridInput RightRelease(gui::Point p) { return {RButtonUp, p}; }
    static GridInput WheelTurn(int delta) { return {Wheel, {}, false, false, false, 0, delta}; }
    static GridInput Key(std::uint32_t vk, bool ctrl = false, bool shift = false) {
        return {KeyDown, {}, ctrl, shift, false, vk};
    }
    static GridInput Character(char16_t ch, bool ctrl = false) { return {Char, {}, ctrl, false, false, ch}; }
    static GridInput Tick() { return {Timer}; }
    static GridInput CaptureLost() { return {CaptureChanged}; }
};

class GridController {
public:
    GridController(CGridCtrl& grid, GridEffects& effects) : grid_(grid), effects_(&effects) {}
    GridController(const GridController&) = delete;
    GridController& operator=(const GridController&) = delete;

    // Where the effects go from now on (a test's recorder, or the grid's own again).
    void SetEffects(GridEffects& effects) { effects_ = &effects; }
    GridEffects& Effects() const { return *effects_; }

    // Any event; true when the grid took it (a key or character it handled).
    bool Handle(const GridInput& input);

    // The mouse (grid_controller_mouse.cpp). A press takes the focus, selects, starts a drag
    // selection with the auto-scroll timer, clicks a header or grabs a divider of the fixed
    // rows (columns); moves extend the selection, move the sizing line or, with no button,
    // pick the divider cursor (off them the cell under the mouse sets it) and show title tips;
    // the release edits the pressed focus cell, sizes the grabbed column or row, or notifies
    // the click; a double click auto-sizes at a divider or edits the cell; the right release
    // moves the focus and notifies NM_RCLICK. A tick of the auto-scroll timer steps towards the
    // mouse when it is beyond the cells; losing the capture stops the timer.
    void OnLButtonDown(gui::Point point, bool ctrl, bool shift);
    void OnMouseMove(gui::Point point, bool leftDown);
    void OnLButtonUp(gui::Point point);
    void OnLButtonDblClk(gui::Point point);
    void OnRButtonUp(gui::Point point);
    void OnAutoScrollTimer();
    void OnCaptureChanged();

    // The wheel and the keyboard (grid_controller_keys.cpp), keys as Windows key numbers.
    // A wheel turn scrolls the wheel lines a notch; parts of a line are kept for the next turn
    // the same way. With a focus cell: Space notifies NM_CLICK; Ctrl+A selects all; Ctrl with
    // an arrow or Page Up/Down scrolls; Delete empties an editable focus cell; F2 edits it; the
    // arrows, Tab (Shift+Tab), Page Up/Down, Home and End move the focus cell to the next shown
    // cell, select it (Shift extends from the selection start) and bring it into view. False
    // when the key is not the grid's.
    void OnMouseWheel(int delta);
    bool OnKeyDown(std::uint32_t vk, bool ctrl, bool shift);
    // A typed character edits the focus cell with it (Tab passes while the grid wants Tab;
    // Escape and Ctrl characters do nothing). True when the character went to an editable
    // focus cell; anything else (Enter or Escape in a read-only grid) goes on to the parent,
    // so a dialog's default button and Escape work while the grid has the focus.
    bool OnChar(char16_t ch, bool ctrl);
    // After an edit that ended with Tab or a navigation key the grid moves on as the key does
    // and edits the new focus cell at once.
    void OnEditEnded(std::uint32_t lastKey);

    bool IsButtonDown() const { return leftDown_; }
    bool IsAutoScrolling() const { return autoScrolling_; }
    // The client x (column) or y (row) of the sizing line while a divider is dragged, else -1.
    int GetSizingLine() const;

private:
    int DividerAt(gui::Point point, bool columns) const;
    bool UpdateDividerMode(gui::Point point);
    void GrabDivider(gui::Point point);
    void SetCellCursor(gui::Point point);
    void ShowTitleTip(gui::Point point);
    void EndSizing(gui::Point point);
    void SetSizingLine(int position);
    void SetAutoScroll(bool on);
    void SetCapture(bool on);
    void ReleaseButton();
    int FirstShownColumn() const;
    int LastShownColumn() const;
    bool DeleteFocusText(GridCellId focus);
    GridCellId KeyTarget(std::uint32_t vk, bool ctrl, bool shift, GridCellId focus, bool* handled);

    CGridCtrl& grid_;
    GridEffects* effects_;
    bool leftDown_ = false;
    gui::Point downPoint_, lastMousePoint_;
    GridCellId downCell_;   // the cell under the left press
    int sizingIndex_ = -1;  // the column (row) a divider drag sizes
    GridSizingLine line_;
    bool autoScrolling_ = false;
    bool captured_ = false;
    std::int64_t wheelRemainder_ = 0;  // wheel turn not yet scrolled, in 1/120 lines
};
