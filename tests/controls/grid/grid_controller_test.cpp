// The grid's input controller driven by scripts of input events, with no Qt event and no grid
// on the screen: each script's effects (focus, capture, timer, cursor, sizing line, repaints)
// and the owner's notifications are recorded in one log and compared with what the script
// must cause, in order.
#include "controls/grid/grid_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QResizeEvent>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/in_place_edit.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

// The four int arguments are always passed, and formats with fewer %d ignore the rest. Texts
// longer than 95 characters are cut by snprintf.
std::string Fmt(const char* format, int a, int b = 0, int c = 0, int d = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}
// The row and column are the cell the owner recorded with the notification; -1,-1 means no cell.
std::string Notify(int code, int row, int col) { return Fmt("notify %d %d,%d", code, row, col); }
// The right and bottom edges are inclusive: cell (2, 2) covers x 80..119 and y 40..59, so it is
// Repaint(80, 40, 119, 59).
std::string Repaint(int left, int top, int right, int bottom) {
    return Fmt("repaint %d,%d,%d,%d", left, top, right, bottom);
}

// Each effect call becomes one line in the same vector that the owner's notifications go to. The
// order in which effects and notifications happened can then be checked as one sequence.
class RecordingEffects : public GridEffects {
public:
    // Only a reference is kept, so the log must outlive the recorder.
    explicit RecordingEffects(std::vector<std::string>& log) : log_(log) {}
    void SetCursor(GridCursor cursor) override {
        log_.push_back(cursor == GridCursor::SizeWE   ? "cursor we"
                       : cursor == GridCursor::SizeNS ? "cursor ns"
                                                      : "cursor arrow");
    }
    void SetCapture(bool on) override { log_.push_back(on ? "capture on" : "capture off"); }
    void SetAutoScrollTimer(bool on) override { log_.push_back(on ? "timer on" : "timer off"); }
    // A negative position means no sizing line is shown. Otherwise column chooses between the
    // "col" and "row" wording.
    void SetSizingLine(GridSizingLine line) override {
        log_.push_back(line.position < 0 ? std::string("line none")
                                         : Fmt(line.column ? "line col %d" : "line row %d", line.position));
    }
    // A null area asks for the whole grid to be repainted.
    void Invalidate(const gui::Rect* area) override {
        log_.push_back(area ? Repaint(area->left, area->top, area->right, area->bottom) : "repaint all");
    }
    void TakeFocus() override { log_.push_back("focus"); }

private:
    std::vector<std::string>& log_;
};

// A grid of 30 rows x 6 columns (one fixed row and column) in a 300 x 200 client area that is
// never shown, rows 20 high and columns 40 wide: cell (r, c) covers x 40c..40c+39 and
// y 20r..20r+19 while unscrolled. Body cells read "r,c".
struct ControllerFixture : testing::Test {
    FixedMeasure measure;
    RecordingOwner owner;
    CGridCtrl* grid = new CGridCtrl(30, 6, 1, 1, &owner);
    std::vector<std::string> log;
    // Declared after log, so log is already built when effects binds to it.
    RecordingEffects effects{log};

    void SetUp() override {
        grid->setFrameStyle(QFrame::NoFrame);
        grid->setGeometry(0, 0, 300, 200);
        QResizeEvent resize(QSize(300, 200), QSize());
        QCoreApplication::sendEvent(grid, &resize);  // lays the client area out without showing it
        // Heights and widths are set after the resize, which gives the cell geometry used by every
        // script below.
        for (int r = 0; r < 30; ++r) grid->SetRowHeight(r, 20);
        for (int c = 0; c < 6; ++c) grid->SetColumnWidth(c, 40);
        for (int r = 1; r < 30; ++r)
            for (int c = 1; c < 6; ++c) grid->SetItemTextFmt(r, c, u"%d,%d", r, c);
        // The recorder is installed only after sizing and texts. This way the setup's own repaints
        // never reach the log.
        grid->SetEffects(&effects);
        // The handler reads heard.back(), so the owner must record the notification before it
        // calls onCode. That record supplies the row and column of the logged line.
        owner.onCode = [this](int code) {
            const Heard& h = owner.heard.back();
            log.push_back(Notify(code, h.row, h.col));
        };
    }
    GridController& Input() { return grid->GetController(); }
    // Return values of Handle are ignored here; tests that need them call Input().Handle directly.
    void Run(const std::vector<GridInput>& script) {
        for (const GridInput& input : script) Input().Handle(input);
    }
};

// Every entry of `want` appears in `log`, in this order.
::testing::AssertionResult InOrder(const std::vector<std::string>& log, const std::vector<std::string>& want) {
    // at moves past each match, so every wanted entry is searched only after the one before it. A
    // wanted entry that appears twice, like SELCHANGED 2,2 in the first case, needs two log
    // entries.
    auto at = log.begin();
    for (const std::string& w : want) {
        at = std::find(at, log.end(), w);
        // On failure the whole log is printed, one entry per line, to show what came instead.
        if (at == log.end()) {
            std::string all;
            for (const std::string& l : log) all += "\n  " + l;
            return ::testing::AssertionFailure() << "'" << w << "' missing (or out of order) in the log:" << all;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Used for entries that must be missing and for single effects whose order does not matter.
bool Has(const std::vector<std::string>& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

using In = GridInput;

// A divider is pressed at x 118, inside column 2 (x 80..119). After the release at 150 the width
// is 150 - 80 = 70. A release at 50, left of the column's edge, gives 0, or 1 when hiding by drag
// is off. For the row divider, 90 - 40 = 50.
TEST_F(ControllerFixture, ScriptsCauseTheirEffectsAndNotificationsInOrder) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::vector<GridInput> script;
        std::vector<std::string> want;    // in this order
        std::vector<std::string> absent;  // nowhere in the log
        std::function<void()> check;
    } const cases[] = {
        {"a click on a cell moves the focus, repaints both cells and captures until the release",
         [&] { grid->SetFocusCell(1, 1); },
         {In::Press({100, 50}), In::Release({100, 50})},
         {"focus", Notify(GVN_SELCHANGING, 1, 1), Repaint(40, 20, 79, 39), Repaint(80, 40, 119, 59),
          Notify(GVN_SELCHANGED, 2, 2), "capture on", "timer on", "timer off", "capture off",
          Notify(GVN_SELCHANGED, 2, 2), Notify(GVN_CLICK, 2, 2), "cursor arrow"},
         {},
         [&] { EXPECT_EQ(grid->GetFocusCell(), GridCellId(2, 2)); }},
        {"a press on the focus cell prepares editing without capture; the release edits",
         [&] { grid->SetFocusCell(2, 2); },
         {In::Press({100, 50}), In::Release({100, 50})},
         {"focus", Notify(GVN_BEGINLABELEDIT, 2, 2)},
         {"capture on", "timer on", Notify(GVN_CLICK, 2, 2)},
         [&] {
             // The editor is a child widget found by type. The press at (100, 50) is cell (2, 2),
             // since 100 / 40 = 2 and 50 / 20 = 2.
             const CInPlaceEdit* editor = grid->findChild<CInPlaceEdit*>();
             ASSERT_NE(editor, nullptr);
             EXPECT_EQ(std::pair(editor->GetRow(), editor->GetCol()), std::pair(2, 2));
         }},
        {"a Ctrl-press on a selected list-mode row deselects the row and clears the focus",
         [&] {
             // The click at (100, 70) is cell (3, 2), which selects row 3 in list mode. The log is
             // then cleared, so only the Ctrl-press at (180, 70) is compared; that is column 4 of
             // the same row.
             grid->SetListMode(true);
             Run({In::Press({100, 70}), In::Release({100, 70})});
             log.clear();
         },
         {In::Press({180, 70}, true)},
         {"focus", Notify(GVN_SELCHANGING, 3, 2)},
         {"capture on", Notify(GVN_SELCHANGED, 3, 4)},
         [&] {
             // Deselecting the only selected row leaves no selection and no valid focus cell.
             EXPECT_EQ(grid->GetSelector().GetSelectedCount(), 0);
             EXPECT_FALSE(grid->IsValid(grid->GetFocusCell()));
         }},
        {"a press beyond the cells takes the focus and nothing else",
         {},
         {In::Press({290, 190 + 600})},
         {"focus"},
         {"capture on", "timer on", Notify(GVN_SELCHANGED, -1, -1)},
         {}},
        {"a column divider: the cursor, the line following the mouse, the new width and -327",
         {},
         {In::Move({118, 10}, false), In::Press({118, 10}), In::Move({130, 10}, true), In::Move({150, 10}, true),
          In::Release({150, 10})},
         {"cursor we", "focus", "capture on", "line col 118", "line col 130", "line col 150", "capture off",
          "line none", "repaint all", Notify(GVN_COLUMNRESIZED, 0, 2), "cursor arrow"},
         {"timer on", Notify(GVN_CLICK, 0, 2)},
         [&] { EXPECT_EQ(grid->GetColumnWidth(2), 70); }},
        {"a column dragged past its left edge is hidden, still notified",
         {},
         {In::Move({118, 10}, false), In::Press({118, 10}), In::Move({50, 10}, true), In::Release({50, 10})},
         {"cursor we", "line col 50", "line none", Notify(GVN_COLUMNRESIZED, 0, 2)},
         {},
         [&] { EXPECT_EQ(grid->GetColumnWidth(2), 0); }},
        {"without hiding by drag the column keeps one pixel",
         [&] { grid->SetColumnHiding(false); },
         {In::Move({118, 10}, false), In::Press({118, 10}), In::Move({50, 10}, true), In::Release({50, 10})},
         {"line col 50", "line none", Notify(GVN_COLUMNRESIZED, 0, 2)},
         {},
         [&] { EXPECT_EQ(grid->GetColumnWidth(2), 1); }},
        {"a row divider sizes the row without a notification",
         {},
         {In::Move({20, 58}, false), In::Press({20, 58}), In::Move({20, 90}, true), In::Release({20, 90})},
         {"cursor ns", "capture on", "line row 58", "line row 90", "line none", "repaint all", "cursor arrow"},
         {Notify(GVN_COLUMNRESIZED, 0, 2), Notify(GVN_CLICK, 2, 0)},
         [&] { EXPECT_EQ(grid->GetRowHeight(2), 50); }},
        {"a divider released where it was pressed changes nothing",
         {},
         {In::Move({118, 10}, false), In::Press({118, 10}), In::Release({118, 10})},
         {"line col 118", "line none", "cursor arrow"},
         {Notify(GVN_COLUMNRESIZED, 0, 2)},
         [&] { EXPECT_EQ(grid->GetColumnWidth(2), 40); }},
        {"a double click on a column divider auto-sizes the column and notifies",
         [&] { grid->SetItemText(3, 2, u"a much longer text"); },
         {In::DoubleClick({118, 10})},
         {"cursor we", Notify(GVN_COLUMNRESIZED, 0, 2), "repaint all"},
         {},
         [&] { EXPECT_GT(grid->GetColumnWidth(2), 7 * 18); }},
        {"moving off the dividers gives the arrow back",
         {},
         {In::Move({118, 10}, false), In::Move({150, 100}, false)},
         {"cursor we", "cursor arrow"},
         {},
         [&] { EXPECT_EQ(grid->GetMouseMode(), MOUSE_NOTHING); }},
        {"losing the capture in a drag stops the timer; a later tick does nothing",
         {},
         {In::Press({60, 30}), In::CaptureLost(), In::Move({140, 260}, false), In::Tick()},
         {"capture on", "timer on", "timer off"},
         {"repaint all"},
         [&] {
             // After the capture is lost, a move below the client area and a tick must neither
             // scroll nor leave the button marked as down.
             EXPECT_EQ(grid->GetScrollPos32(SB_VERT), 0);
             EXPECT_FALSE(Input().IsButtonDown());
         }},
        {"the right release ends editing, moves the focus and notifies -5",
         {},
         {In::RightRelease({140, 90})},
         {Notify(GVN_SELCHANGED, 4, 3), Notify(GVN_RCLICK, 4, 3)},
         {"capture on", "focus"},
         {}},
        {"the right release beyond the cells notifies -5 with no cell",
         {},
         {In::RightRelease({290, 900})},
         {Notify(GVN_RCLICK, -1, -1)},
         {},
         {}},
    };
    // Cases share one grid, so everything earlier cases change is put back first: list mode,
    // column hiding, the sizes of column 2 and row 2, the text of (3, 2), the selection and any
    // editor.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->SetListMode(false);
        grid->SetColumnHiding(true);
        grid->SetColumnWidth(2, 40);
        grid->SetRowHeight(2, 20);
        grid->SetItemText(3, 2, u"3,2");
        grid->ResetSelectedRange();
        grid->EndEditing();
        if (c.setUp) c.setUp();
        // Cleared after setUp, so entries caused by a case's setup are never counted against its
        // script.
        log.clear();
        Run(c.script);
        EXPECT_TRUE(InOrder(log, c.want));
        for (const std::string& a : c.absent) EXPECT_FALSE(Has(log, a)) << a;
        if (c.check) c.check();
        // Dropping the capture and the mouse mode keeps a drag or a sizing in progress from
        // carrying into the next case.
        Input().OnCaptureChanged();
        grid->SetMouseMode(MOUSE_NOTHING);
    }
}

// The press at (60, 30) is cell (1, 1). The move to (140, 110) is row 110 / 20 = 5 and column 140
// / 40 = 3, so 5 rows times 3 columns gives 15 selected cells.
TEST_F(ControllerFixture, ADragSelectsAndEachTickStepsTowardsTheMouseUntilTheRelease) {
    Run({In::Press({60, 30}), In::Move({140, 110}, true)});  // (1, 1) to (5, 3)
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(5, 3));
    EXPECT_EQ(grid->GetSelector().GetSelectedCount(), 5 * 3);
    EXPECT_TRUE(Input().IsAutoScrolling());

    // y 260 lies below the 200-pixel-high client area, so each tick should step the focus one row
    // down.
    Run({In::Move({140, 260}, true)});  // below the client area
    int row = grid->GetFocusCell().row;
    for (int tick = 0; tick < 8; ++tick) {  // past the last row in view
        log.clear();
        Run({In::Tick()});
        EXPECT_EQ(grid->GetFocusCell().row, row + 1) << tick;
        EXPECT_TRUE(Has(log, "repaint all")) << tick;
        row = grid->GetFocusCell().row;
    }
    // The eight ticks pass the last row in view, so the view must have scrolled.
    EXPECT_GT(grid->GetScrollPos32(SB_VERT), 0);
    EXPECT_TRUE(grid->IsCellSelected(row, 3));
    EXPECT_TRUE(grid->IsCellSelected(1, 1));

    log.clear();
    // The tick right after the release shows that the release stopped the timer's stepping.
    Run({In::Release({140, 260}), In::Tick()});
    EXPECT_TRUE(InOrder(log, {"timer off", "capture off"}));
    EXPECT_EQ(grid->GetFocusCell().row, row);  // no step after the release
    EXPECT_FALSE(Input().IsAutoScrolling());

    // Above the fixed row and left of the fixed column a tick steps up and left.
    Run({In::Press({140, 110}), In::Move({10, 5}, true)});
    // (10, 5) lies inside the fixed row and fixed column, so the tick must lower both the row and
    // the column of the focus cell recorded here.
    const GridCellId before = grid->GetFocusCell();
    Run({In::Tick()});
    EXPECT_LT(grid->GetFocusCell().row, before.row);
    EXPECT_LT(grid->GetFocusCell().col, before.col);
    // The release ends the drag's capture and timer before the test finishes.
    Run({In::Release({10, 5})});
}

TEST_F(ControllerFixture, KeysRepaintWhatTheyMoveAndPagesScrollTheView) {
    grid->SetFocusCell(2, 2);
    log.clear();
    EXPECT_TRUE(Input().Handle(In::Key(VK_DOWN)));
    // The two repaints are the old cell (2, 2) at y 40..59 and the new cell (3, 2) at y 60..79,
    // between the changing and changed notifications.
    EXPECT_TRUE(InOrder(log, {Notify(GVN_SELCHANGING, 2, 2), Repaint(80, 40, 119, 59), Repaint(80, 60, 119, 79),
                              Notify(GVN_SELCHANGED, 3, 2)}));
    log.clear();
    EXPECT_TRUE(Input().Handle(In::Key(VK_NEXT)));
    EXPECT_TRUE(Has(log, "repaint all"));
    EXPECT_GT(grid->GetScrollPos32(SB_VERT), 0);
    EXPECT_GT(grid->GetFocusCell().row, 3);
    // Keys the grid does not take, and keys without a focus cell, go on.
    EXPECT_FALSE(Input().Handle(In::Key(VK_F2 + 1)));
    grid->SetFocusCell(-1, -1);
    EXPECT_FALSE(Input().Handle(In::Key(VK_DOWN)));
}

// Without a recorder the grid applies cursors itself. The divider drag still changes the width to
// 150 - 80 = 70, and nothing reaches the log.
TEST_F(ControllerFixture, TheWidgetsOwnEffectsComeBackWhenTheRecorderGoes) {
    grid->SetEffects(nullptr);
    Run({In::Move({118, 10}, false)});
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_TRUE(log.empty());
    Run({In::Press({118, 10}), In::Move({150, 10}, true), In::Release({150, 10})});
    EXPECT_EQ(grid->GetColumnWidth(2), 70);
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// Each case deletes the grid from the owner's handler when its notification arrives. The script
// must stop there, and the grid must be gone by the end of the case.
TEST_F(ControllerFixture, AnOwnerDestroyingTheGridInAHandlerEndsTheScript) {
    struct Case {
        const char* what;
        int code;
        std::vector<GridInput> script;
    } const cases[] = {
        {"on the double click's -3",
         GVN_DBLCLK,
         {In::Press({100, 50}), In::Release({100, 50}), In::DoubleClick({100, 50})}},
        {"on the press's -101", GVN_SELCHANGED, {In::Press({100, 50})}},
        {"on a key's -100", GVN_SELCHANGING, {In::Key(VK_DOWN)}},
        {"on the right release's -5", GVN_RCLICK, {In::RightRelease({100, 50})}},
        {"on a divider's -327",
         GVN_COLUMNRESIZED,
         {In::Move({118, 10}, false), In::Press({118, 10}), In::Release({150, 10})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate grid for each case, built like the fixture's, so deleting it leaves the
        // fixture's grid untouched.
        auto* g = new CGridCtrl(30, 6, 1, 1, &owner);
        g->setFrameStyle(QFrame::NoFrame);
        g->setGeometry(0, 0, 300, 200);
        QResizeEvent resize(QSize(300, 200), QSize());
        QCoreApplication::sendEvent(g, &resize);
        for (int r = 0; r < 30; ++r) g->SetRowHeight(r, 20);
        for (int col = 0; col < 6; ++col) g->SetColumnWidth(col, 40);
        g->SetFocusCell(1, 1);
        g->SetEffects(&effects);
        // The QPointer becomes null once the grid is destroyed. The handler and the loop test it
        // before using g again.
        QPointer<CGridCtrl> alive = g;
        // g and the code are captured by value, so each handler deletes only its own case's grid,
        // and only once.
        owner.onCode = [&, g, code = c.code](int heard) {
            if (heard == code && alive) delete g;
        };
        GridController& input = g->GetController();
        for (const GridInput& in : c.script) {
            // Inputs after the deletion are never handed to the destroyed grid's controller.
            if (!alive) break;
            input.Handle(in);
        }
        // Each case's notification must have arrived during its script.
        EXPECT_TRUE(alive.isNull());
        // Clearing the handler keeps later notifications from reaching a lambda that captured this
        // loop's variables.
        owner.onCode = {};
    }
    QCoreApplication::processEvents();  // a click's posted command finds no grid
}

}  // namespace
