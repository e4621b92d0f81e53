// The profile view over real plans of two temporary trees: the document's hints, previous and
// next selected row, the keys, the column commands, the Execution column, the private
// messages, the context menu of a file, a folder and a one-sided entry, and what the entry
// commands hand to the launcher for awkward names and templates; printing through the print
// dialog.
#include "ui/profile/app_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/application.h"
#include "app/preferences.h"
#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"
#include "engine/watcher.h"
#include "platform/gui/testing/recording_launcher.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "platform/gui/window_messages.h"
#include "resources/command_ids.h"
#include "resources/resource_set.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "ui/profile/app_doc_template.h"
#include "ui/profile/app_mdi_child.h"
#include "ui/progress/progress_dialog.h"

using namespace doc_test;

namespace {

// The profile window's menu as far as the context menu repeats it.
constexpr char kProfileMenu[] = R"(menu 129
    popup "&Action"
        item 32845 "&Best Choice\tCtrl+B"
        popup "&Change Action Code"
            item 32846 "&1 Skip"
            item 32847 "&2 Inverse Skip"
            item 32848 "&3 Delete Left"
            item 32849 "&4 Delete Right"
            item 32850 "&5 Copy Left >> Right"
            item 32851 "&6 Copy Left << Right"
        end
        popup "&Dominate"
            item 32841 "&1 Dominate Left >> Right"
            item 32842 "&2 Dominate Left << Right"
        end
        popup "Change &Protection State"
            item 32852 "&2 Activate Protection"
            item 32853 "&3 Exclude from Protection"
            item 32855 "&4 Remove Protection"
        end
        item 33152 "&Report...\tCtrl+R"
    end
end
)";

// Each test gets a profile over the fixture's roots with its path set to work.kem and one CAppView
// on it. The language resources hold the menu above, which the context menu copies its commands
// from.
class AppViewTest : public DocFixture {
public:
    AppViewTest() {
        // The parsed menu replaces the language resources for this test. The destructor sets them
        // back to null so later tests don't see it.
        auto menus = std::make_shared<ResourceSet>();
        std::string error;
        EXPECT_TRUE(menus->Parse(kProfileMenu, "menus", {}, error)) << error;
        SetLanguageResources(menus);
        doc = MakeProfile();
        doc->SetPathName(Path("work.kem"));
        view = new CAppView;
        // The view is attached to the document before its initial update.
        doc->AddView(view);
        view->OnInitialUpdate();
        view->resize(900, 400);
        // Sends the default widths to a view that has no plan yet. One test below relies on this:
        // the dates get their title's width and stay unmeasured.
        doc->SendColumnWidths();
    }
    // The destructor body runs before the members are destroyed, so the view is deleted while doc,
    // the unique_ptr member, still holds its document.
    ~AppViewTest() override {
        delete view;
        SetLanguageResources(nullptr);
    }

    // A plan: "docs" on both sides with "a.txt" changed on the left, "docs/deep" with a new
    // file, "only-left.txt", and "same.txt" equal.
    void MakePlan() {
        // A first scan and synchronisation make both trees equal, so the second scan's plan shows
        // only the later changes.
        dir.WriteFile("left/docs/a.txt", "one");
        dir.WriteFile("left/same.txt", "same");
        ScanNow(*doc);
        SyncNow(*doc);
        dir.WriteFile("left/docs/a.txt", "changed on the left");
        dir.WriteFile("left/docs/deep/new.txt", "new");
        dir.WriteFile("left/only-left.txt", "only");
        ScanNow(*doc);
        // The scan hint makes the view build its grid from the new plan.
        doc->UpdateAllViews(nullptr, HINT_SCAN_DONE, &doc->Selection());
    }
    // Paths are matched in the upper-case, backslash-separated form the records give. Returns -1
    // for no match; an entry that has no row also gives -1.
    int RowOf(const char16_t* upperPath) {
        for (const ProxyEntry& e : doc->Selection().Entries())
            if (e.node && e.node->record.GetPath() == CString(upperPath)) return e.gridRow;
        return -1;
    }
    // On no match, records a failure and still returns the first entry, so the caller gets a valid
    // reference.
    ProxyEntry& EntryOf(const char16_t* upperPath) {
        for (ProxyEntry& e : doc->Selection().Entries())
            if (e.node && e.node->record.GetPath() == CString(upperPath)) return e;
        ADD_FAILURE() << "no entry";
        return doc->Selection()[0];
    }
    CProfileGrid& Grid() { return view->Grid(); }
    // Row 0 is the header. A row counts as selected when its Action cell is selected.
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            if (Grid().IsCellSelected(row, PGC_ACTION)) rows.push_back(row);
        return rows;
    }
    void Focus(int row) { Grid().SetFocusCell(row, PGC_ACTION); }
    // An item with id 0 and no sub-items is a separator and becomes "-". A popup keeps its text.
    static std::vector<std::string> Texts(const std::vector<ContextMenuItem>& items) {
        std::vector<std::string> texts;
        for (const ContextMenuItem& item : items)
            texts.push_back(item.id == 0 && item.items.empty() ? "-" : item.text.ToUtf8());
        return texts;
    }

    std::unique_ptr<CAppDoc> doc;
    CAppView* view = nullptr;
};

TEST_F(AppViewTest, AScanKeepsAHiddenColumnPairButAlwaysBringsTheNamesAndTheActionBack) {
    MakePlan();
    view->OnCmdMsg(ID_VIEW_DATE);  // dates off
    // Hides the names and the Action column, the ones a scan brings back.
    for (int col : {PGC_LEFT_PATH, PGC_ACTION, PGC_RIGHT_PATH}) view->ShowColumn(col, false);
    ASSERT_EQ(Grid().GetColumnWidth(PGC_LEFT_DATE), 0);
    // After the rescan, the hidden date pair stays hidden, the names and the Action column have
    // width again, and the Execution column stays off. The focus and the selection go to row 1.
    doc->UpdateAllViews(nullptr, HINT_SCAN_DONE, &doc->Selection());
    EXPECT_EQ(Grid().GetColumnWidth(PGC_LEFT_DATE), 0);
    EXPECT_EQ(Grid().GetColumnWidth(PGC_RIGHT_DATE), 0);
    for (int col : {PGC_LEFT_PATH, PGC_ACTION, PGC_RIGHT_PATH}) EXPECT_GT(Grid().GetColumnWidth(col), 0) << col;
    EXPECT_EQ(Grid().GetColumnWidth(PGC_EXECUTION), 0);
    EXPECT_EQ(Grid().GetFocusCell(), (GridCellId{1, PGC_ACTION}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(doc->Outline().widths[PGC_LEFT_DATE], 0) << "the document keeps what the view shows";

    // HINT_CLEAR leaves only the header row and turns the Execution column off.
    doc->UpdateAllViews(nullptr, HINT_CLEAR, &doc->Selection());
    EXPECT_EQ(Grid().GetRowCount(), 1);
    EXPECT_FALSE(view->IsExecutionShown());
}

TEST_F(AppViewTest, MarkedEntriesBecomeTheSelectionOrAreAddedToItAndLoseTheirMarks) {
    MakePlan();
    // same is only checked to have a row; the marks below are set on a and only.
    const int a = RowOf(u"DOCS\\A.TXT"), only = RowOf(u"ONLY-LEFT.TXT"), same = RowOf(u"SAME.TXT");
    struct Case {
        const char* name;
        bool additive;
        bool ctrl;  // held while the hint comes
        std::vector<int> selected;
    };
    // Additive selection stays on once switched on: its case comes last.
    for (const Case& c : {Case{"replaced", false, false, {a, only}}, Case{"Ctrl held", false, true, {1, a, only}},
                          Case{"additive", true, false, {1, a, only}}}) {
        SCOPED_TRACE(c.name);
        doc->UpdateAllViews(nullptr, HINT_SCAN_DONE, &doc->Selection());  // row 1 selected
        if (c.additive) view->OnCmdMsg(ID_ADDITIVE_SELECTION);
        SetEntrySelectionMark(EntryOf(u"DOCS\\A.TXT"), true);
        SetEntrySelectionMark(EntryOf(u"ONLY-LEFT.TXT"), true);
        // The keyboard's state as Qt keeps it from the last key event.
        QWidget keys;
        // A key press on a throwaway widget makes Qt record Ctrl as held; the assertion checks
        // that the view will see it.
        if (c.ctrl) QTest::keyPress(&keys, Qt::Key_Control, Qt::ControlModifier);
        ASSERT_EQ((QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0, c.ctrl);
        doc->UpdateAllViews(nullptr, HINT_SELECTION_FILTERS, &doc->Selection());
        // Released so the following cases, and the check below, run without Ctrl.
        if (c.ctrl) QTest::keyRelease(&keys, Qt::Key_Control, Qt::NoModifier);
        ASSERT_EQ(QGuiApplication::keyboardModifiers() & Qt::ControlModifier, 0);
        std::vector<int> expected = c.selected;
        // Sorted because SelectedRows lists rows in ascending order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(SelectedRows(), expected);
        for (const ProxyEntry& e : doc->Selection().Entries()) EXPECT_EQ(e.node->record.FG & FG_MARKED, 0);
        // Next Selection ran: the focus is on the first selected row after row 1.
        EXPECT_EQ(Grid().GetFocusCell().row, expected.front() == 1 ? expected[1] : expected.front());
    }
    // Any other hint only clears marks.
    SetEntrySelectionMark(EntryOf(u"SAME.TXT"), true);
    const std::vector<int> before = SelectedRows();
    // Hint 0 has no handling of its own here: it clears the marks and leaves the selection
    // unchanged.
    doc->UpdateAllViews(nullptr, 0, &doc->Selection());
    EXPECT_EQ(EntryOf(u"SAME.TXT").node->record.FG & FG_MARKED, 0);
    EXPECT_EQ(SelectedRows(), before);
    EXPECT_NE(same, -1);
}

TEST_F(AppViewTest, ShowingMarkedEntriesHidesTheOthers) {
    MakePlan();
    // Hides harmless rows: the changed folder and its new file keep their height, while same.txt
    // drops to 0.
    doc->OnHideHarmless();
    // The height a visible row has, compared with the rows' heights below.
    const int shown = Grid().ShownRowHeight();
    EXPECT_EQ(Grid().GetRowHeight(RowOf(u"DOCS")), shown);
    EXPECT_EQ(Grid().GetRowHeight(RowOf(u"DOCS\\DEEP\\NEW.TXT")), shown);
    EXPECT_EQ(Grid().GetRowHeight(RowOf(u"SAME.TXT")), 0);
    // The marks are cleared as the rows are set: none is left for the next command.
    for (const ProxyEntry& e : doc->Selection().Entries())
        if (e.node) {
            EXPECT_EQ(e.node->record.FG & FG_MARKED, 0) << e.node->record.GetPath().ToUtf8();
        }
    // A hidden row comes back once marked; a shown one goes once no longer marked.
    SetEntrySelectionMark(EntryOf(u"SAME.TXT"), true);
    doc->UpdateAllViews(nullptr, HINT_SHOW_MARKED, &doc->Selection());
    EXPECT_EQ(Grid().GetRowHeight(RowOf(u"SAME.TXT")), shown);
    EXPECT_EQ(Grid().GetRowHeight(RowOf(u"DOCS")), 0);
    EXPECT_EQ(Grid().GetRowHeight(RowOf(u"DOCS\\DEEP\\NEW.TXT")), 0);
    EXPECT_EQ(EntryOf(u"SAME.TXT").node->record.FG & FG_MARKED, 0);
}

// The grid's repaints as cells ("row,col") or "all", as its input half asks for them.
class RepaintedCells : public GridEffects {
public:
    // Kept by reference, so the grid must outlive this recorder. The test detaches it with
    // SetEffects(nullptr) before it goes.
    explicit RepaintedCells(const CProfileGrid& grid) : grid_(grid) {}
    // The other effects are not needed by the test and are not recorded.
    void SetCursor(GridCursor) override {}
    void SetCapture(bool) override {}
    void SetAutoScrollTimer(bool) override {}
    void SetSizingLine(GridSizingLine) override {}
    void TakeFocus() override {}
    // A null area is a whole-grid repaint and is recorded as "all". Any other area is matched
    // against every cell's rectangle, and the first match is recorded. An area that matches no
    // cell is recorded as "elsewhere".
    void Invalidate(const gui::Rect* area) override {
        if (!area) {
            cells.push_back("all");
            return;
        }
        for (int row = 0; row < grid_.GetRowCount(); ++row)
            for (int col = 0; col < grid_.GetColumnCount(); ++col) {
                gui::Rect rect;
                if (grid_.GetCellRect(row, col, &rect) && rect == *area) {
                    cells.push_back(std::to_string(row) + "," + std::to_string(col));
                    return;
                }
            }
        cells.push_back("elsewhere");
    }
    std::vector<std::string> cells;

private:
    const CProfileGrid& grid_;
};

// What the hints of the plan commands, of a synchronisation, of switched sides and of changed
// preferences do: the marked entries' cells of the hint repainted and their marks cleared
// (also of an entry without a row), or the mirror widths swapped, or the preferences read
// again with the marks left to whoever set them.
TEST_F(AppViewTest, EachHintRepaintsItsCellsOfTheMarkedEntriesOrActsOnTheWholeGrid) {
    dir.WriteFile("left/docs/a.txt", "one");
    // gone.txt is synchronised and then deleted from both sides. The next scan plans its removal
    // from the database, and that entry has no grid row.
    dir.WriteFile("left/gone.txt", "gone");
    ScanNow(*doc);
    SyncNow(*doc);
    dir.WriteFile("left/docs/a.txt", "changed on the left");
    std::filesystem::remove(dir.Path("left/gone.txt"));
    std::filesystem::remove(dir.Path("right/gone.txt"));
    ScanNow(*doc);
    doc->UpdateAllViews(nullptr, HINT_SCAN_DONE, &doc->Selection());
    ASSERT_EQ(EntryOf(u"GONE.TXT").gridRow, -1) << "a deletion from the database has no row";
    // a's row as text, to build the "row,col" keys of the expected repaints.
    const std::string a = std::to_string(RowOf(u"DOCS\\A.TXT"));
    // The Execution column is shown so that hints touching its cells have something to repaint.
    view->SetExecutionColumn(true);
    RepaintedCells repainted(Grid());
    Grid().SetEffects(&repainted);

    struct Case {
        std::int32_t hint;
        std::vector<std::string> cells;
        bool marksCleared;
    };
    // Each case gives a hint, the cells it repaints and whether both marks are cleared afterwards.
    // For example, hint 4 repaints a's cells in columns 0 and 7 and clears GONE.TXT's mark too,
    // though that entry has no row. Hints 7 and 10 repaint everything and leave the marks.
    const Case cases[] = {
        {2, {a + ",7"}, true},           {3, {a + ",1"}, true}, {4, {a + ",0", a + ",7"}, true},
        {8, {a + ",0", a + ",7"}, true}, {7, {"all"}, false},   {10, {"all"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        // Distinct widths make a swap visible: after hint 7 the left date reads 66 and the right
        // 55, and every other hint leaves 55 and 66.
        Grid().SetMeasuredWidth(PGC_LEFT_DATE, 55);
        Grid().SetMeasuredWidth(PGC_RIGHT_DATE, 66);
        // UTC display is turned on only in hint 10's case, and the grid shows UTC only after that
        // hint rereads the preference.
        GetApp().Preferences().SetBool(PREF_SHOW_GMT, c.hint == 10);
        const std::vector<int> selected = SelectedRows();
        SetEntrySelectionMark(EntryOf(u"DOCS\\A.TXT"), true);
        SetEntrySelectionMark(EntryOf(u"GONE.TXT"), true);
        repainted.cells.clear();
        doc->UpdateAllViews(nullptr, c.hint, &doc->Selection());
        EXPECT_EQ(repainted.cells, c.cells);
        for (const char16_t* path : {u"DOCS\\A.TXT", u"GONE.TXT"})
            EXPECT_EQ((EntryOf(path).node->record.FG & FG_MARKED) == 0, c.marksCleared) << CString(path).ToUtf8();
        EXPECT_EQ(Grid().GetMeasuredWidth(PGC_LEFT_DATE), c.hint == 7 ? 66 : 55);
        EXPECT_EQ(Grid().GetMeasuredWidth(PGC_RIGHT_DATE), c.hint == 7 ? 55 : 66);
        EXPECT_EQ(Grid().GetShowUtc(), c.hint == 10);
        EXPECT_EQ(SelectedRows(), selected);
        // Marks are reset so each case starts from none, since hints 7 and 10 leave the marks they
        // find.
        for (ProxyEntry& e : doc->Selection().Entries()) SetEntrySelectionMark(e, false);
    }
    Grid().SetEffects(nullptr);
}

TEST_F(AppViewTest, NextAndPreviousSelectionWrapAndStartFromTheEndsWithoutAFocusRow) {
    MakePlan();
    const int a = RowOf(u"DOCS\\A.TXT"), only = RowOf(u"ONLY-LEFT.TXT");
    // A range of -1 clears the grid's selection.
    Grid().SetSelectedRange(-1, -1, -1, -1);
    Grid().SelectRow(a, true);
    Grid().SelectRow(only, true);
    ASSERT_LT(a, only);
    Focus(only);
    // The focus on the last selected row wraps forward to the first.
    view->NextSelection();
    EXPECT_EQ(Grid().GetFocusCell().row, a) << "past the last selected row to the first";
    view->PreviousSelection();
    EXPECT_EQ(Grid().GetFocusCell().row, only) << "before the first selected row to the last";
    view->PreviousSelection();
    EXPECT_EQ(Grid().GetFocusCell().row, a);
    // A selected row hidden in a collapsed folder is revealed on the way.
    Grid().Collapse(RowOf(u"DOCS"));
    ASSERT_EQ(Grid().GetRowHeight(a), 0);
    // No focus cell, so Next and Previous have to start from the ends.
    Grid().SetFocusCell(-1, -1);
    Grid().SelectRow(a, true);
    Grid().SelectRow(only, true);
    view->NextSelection();
    EXPECT_EQ(Grid().GetFocusCell().row, a) << "without a focus row Next starts at the first data row";
    EXPECT_GT(Grid().GetRowHeight(a), 0);
    Grid().SetFocusCell(-1, -1);
    Grid().SelectRow(a, true);
    Grid().SelectRow(only, true);
    view->PreviousSelection();
    EXPECT_EQ(Grid().GetFocusCell().row, only) << "and Previous at the last";
}

TEST_F(AppViewTest, LeftCollapsesAndRightExpandsTheFocusRowUnlessCtrlIsHeld) {
    MakePlan();
    const int docs = RowOf(u"DOCS"), a = RowOf(u"DOCS\\A.TXT"), deepFile = RowOf(u"DOCS\\DEEP\\NEW.TXT");
    Focus(docs);
    // Sends the key straight to the grid, where the view's key handling is tested.
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&Grid(), &event);
    };
    press(Qt::Key_Left);
    EXPECT_EQ(Grid().GetRowHeight(a), 0);
    press(Qt::Key_Right);
    EXPECT_GT(Grid().GetRowHeight(a), 0);
    EXPECT_EQ(Grid().GetRowHeight(deepFile), 0) << "one level";
    press(Qt::Key_Left);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_GT(Grid().GetRowHeight(deepFile), 0) << "Shift: every level";
    // Ctrl+Left leaves the expanded folder open.
    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_GT(Grid().GetRowHeight(a), 0);
}

TEST_F(AppViewTest, ColumnCommandsTogglePairsRestoreAllAndClampAShownColumnToTheRoom) {
    MakePlan();
    // Sizes are shown at first, so the command reports checked.
    gui::CmdUI state = gui::QueryCommand(*view, ID_VIEW_SIZE);
    ASSERT_TRUE(state.handled);
    EXPECT_TRUE(state.checked);
    // Toggles both size columns off together.
    view->OnCmdMsg(ID_VIEW_SIZE);
    EXPECT_EQ(Grid().GetColumnWidth(PGC_LEFT_SIZE), 0);
    EXPECT_EQ(Grid().GetColumnWidth(PGC_RIGHT_SIZE), 0);
    gui::CmdUI ui;
    ui.id = ID_VIEW_SIZE;
    view->UpdateCommand(ui);  // as the main frame's menus ask
    EXPECT_TRUE(ui.handled);
    EXPECT_TRUE(ui.enabled);
    EXPECT_FALSE(ui.checked);
    view->ShowColumn(PGC_RIGHT_SIZE, true);
    view->OnCmdMsg(ID_VIEW_SIZE);  // one of the pair shown: both go
    EXPECT_EQ(Grid().GetColumnWidth(PGC_RIGHT_SIZE), 0);
    // Restore all brings back every column from the left date to the right date.
    view->OnCmdMsg(ID_VIEW_RESTORE_ALL);
    for (int col = PGC_LEFT_DATE; col <= PGC_RIGHT_DATE; ++col) EXPECT_GT(Grid().GetColumnWidth(col), 0) << col;

    // A name 200 characters long, so the measured path width exceeds a 300-pixel view.
    dir.WriteFile("left/" + std::string(200, 'n') + ".txt", "long");
    ScanNow(*doc);
    doc->UpdateAllViews(nullptr, HINT_SCAN_DONE, &doc->Selection());
    view->resize(300, 300);
    view->ShowColumn(PGC_LEFT_PATH, true);
    // The shown column is clamped to the view's width less the fixed column, and the document
    // keeps the clamped width.
    EXPECT_LE(Grid().GetColumnWidth(PGC_LEFT_PATH), 300 - int(Grid().GetFixedColumnWidth()));
    EXPECT_EQ(doc->Outline().widths[PGC_LEFT_PATH], Grid().GetColumnWidth(PGC_LEFT_PATH));
}

TEST_F(AppViewTest, ASynchronisationShowsTheExecutionColumnAndTheHeaderImageThatGoesWithIt) {
    MakePlan();
    EXPECT_EQ(Grid().GetColumnWidth(PGC_EXECUTION), 0);
    // The column-0 header image is 13 without the Execution column and 12 with it.
    EXPECT_EQ(Grid().GetColumn0HeaderImage(), 13);
    // A worker's begin event alone brings the Execution column up.
    view->SendMessage(WM_WORKER_PROGRESS, WATCHER_EVENT_BEGIN, 0);
    EXPECT_TRUE(view->IsExecutionShown());
    EXPECT_GT(Grid().GetColumnWidth(PGC_EXECUTION), 1);
    EXPECT_EQ(Grid().GetColumn0HeaderImage(), 12);
    EXPECT_FALSE(gui::QueryCommand(*view, ID_GLOBAL_BEST_CHOICE).enabled)
        << "no plan edits while the Execution column shows";
    view->SendMessage(WM_WORKER_PROGRESS, WATCHER_EVENT_ITEM_START, 0);
    view->SendMessage(WM_WORKER_PROGRESS, WATCHER_EVENT_END, 0);
    ViewCounts counts;
    // Four left files: docs/a.txt, docs/deep/new.txt, only-left.txt and same.txt. The selection is
    // row 1, from the scan hint.
    EXPECT_TRUE(view->GetCounts(counts));
    EXPECT_EQ(counts.executionShown, 1);
    EXPECT_EQ(counts.leftFiles, 4u);
    EXPECT_EQ(counts.selected, 1u);
    view->SetExecutionColumn(false);
    EXPECT_EQ(Grid().GetColumnWidth(PGC_EXECUTION), 0);
    EXPECT_EQ(Grid().GetColumn0HeaderImage(), 13);
}

TEST_F(AppViewTest, TheSelectionIsHandedToTheDocumentButNeverFromAGridWithOnlyItsHeader) {
    MakePlan();
    const int a = RowOf(u"DOCS\\A.TXT");
    Grid().SetSelectedRange(-1, -1, -1, -1);
    Grid().SelectRow(a, true);
    CProxy& proxy = doc->Selection();
    // The grid's selected row is handed over as a mark on its entry, and unselected entries get 0.
    view->GetSelection(proxy);
    EXPECT_EQ(EntryOf(u"DOCS\\A.TXT").marked, 1);
    EXPECT_EQ(EntryOf(u"SAME.TXT").marked, 0);
    proxy.MarkAll(false);
    // Leaves a grid with only its header. GetSelection then changes no mark: the mark set by hand
    // on SAME.TXT stays.
    Grid().Clear();
    EntryOf(u"SAME.TXT").marked = 1;
    view->GetSelection(proxy);
    EXPECT_EQ(EntryOf(u"SAME.TXT").marked, 1);
    EXPECT_EQ(EntryOf(u"DOCS\\A.TXT").marked, 0);
    CGridOutline outline;
    view->GetColumnWidths(outline);
    EXPECT_EQ(outline.widths[PGC_ACTION], Grid().GetColumnWidth(PGC_ACTION));
}

TEST_F(AppViewTest, TheContextMenuOffersEachSidesPathCompareOnlyForTwoFilesAndTheCopiedCommands) {
    MakePlan();
    const std::string left = dir.Root().ToUtf8() + "left/", right = dir.Root().ToUtf8() + "right/";
    struct Case {
        const char16_t* entry;
        std::vector<std::string> texts;
    };
    // The menu's items with the '&', the leading digit and the tab's shortcut removed. Each group
    // of the menu is led by a separator.
    const std::vector<std::string> copied{"-",
                                          "Best Choice",
                                          "-",
                                          "Skip",
                                          "Inverse Skip",
                                          "Delete Left",
                                          "Delete Right",
                                          "Copy Left >> Right",
                                          "Copy Left << Right",
                                          "-",
                                          "Dominate Left >> Right",
                                          "Dominate Left << Right",
                                          "-",
                                          "Activate Protection",
                                          "Exclude from Protection",
                                          "Remove Protection",
                                          "-",
                                          "Report..."};
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), copied.begin(), copied.end());
        return head;
    };
    // A file on both sides gets both paths and Compare, a folder gets both paths without Compare,
    // and a one-sided entry gets only its own side's path.
    const Case cases[] = {
        {u"DOCS\\A.TXT", with({left + "docs/a.txt", right + "docs/a.txt", "Compare"})},
        {u"DOCS", with({left + "docs", right + "docs"})},
        {u"ONLY-LEFT.TXT", with({left + "only-left.txt"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.entry).ToUtf8());
        const int row = RowOf(c.entry);
        Grid().SetSelectedRange(-1, -1, -1, -1);
        Grid().SelectRow(row, true);
        Focus(row);
        // Marked by hand, so the test can check that building the menu clears the mark.
        EntryOf(c.entry).marked = 1;
        const std::vector<ContextMenuItem> items = view->BuildContextMenu();
        EXPECT_EQ(Texts(items), c.texts);
        EXPECT_EQ(EntryOf(c.entry).marked, 0) << "the marks of the collected selection are cleared";
        ASSERT_FALSE(items.empty());
        std::vector<std::uint32_t> ids;
        // The first item is a submenu; its three command ids are the same for each kind of entry.
        for (const ContextMenuItem& item : items.front().items) ids.push_back(item.id);
        EXPECT_EQ(ids, (std::vector<std::uint32_t>{32935, 32936, 32941}));
    }
    // Without a selection only the entry's part and the report.
    Grid().SetSelectedRange(-1, -1, -1, -1);
    EXPECT_EQ(Texts(view->BuildContextMenu()), (std::vector<std::string>{left + "only-left.txt", "-", "Report..."}));
}

TEST_F(AppViewTest, EntryCommandsHandAwkwardNamesWholeToTheDesktopAndThePrograms) {
    // Blanks, quotes, a dollar sign, a semicolon and an asterisk. A name that passes through a
    // shell or is split on blanks would break apart.
    const std::string name = "a b \"q\" $x;*.txt";
    dir.WriteFile("left/" + name, "left");
    dir.WriteFile("right/" + name, "right side");
    dir.MakeDirectory("left/folder");
    ScanNow(*doc);
    doc->UpdateAllViews(nullptr, HINT_SCAN_DONE, &doc->Selection());
    const CString leftPath = dir.Root() + u"left/" + CString::FromUtf8(name);
    const CString rightPath = dir.Root() + u"right/" + CString::FromUtf8(name);
    int row = -1;
    // The entry whose left side is a file, so the folder entry is skipped.
    for (const ProxyEntry& e : doc->Selection().Entries())
        if (e.node->record.left && !e.node->record.left->IsDirectory()) row = e.gridRow;
    ASSERT_GE(row, 1);
    Focus(row);

    // While this launcher is in scope, the view's launches are recorded in it rather than run.
    gui::RecordingLauncher launcher;
    CApp& app = GetApp();
    // Without a viewer set, View Left is disabled.
    EXPECT_FALSE(gui::QueryCommand(*view, ID_VIEW_LEFT).enabled) << "no viewer set";
    app.Preferences().SetText(PREF_VIEWER, u"my viewer");
    // Open goes to the desktop, View starts the viewer with the path as its own argument, and
    // Properties is shown for the left path.
    view->OnCmdMsg(ID_OPEN_LEFT);
    view->OnCmdMsg(ID_VIEW_RIGHT);
    view->OnCmdMsg(ID_PROPERTIES_LEFT);
    EXPECT_EQ(launcher.Opened(), std::vector<CString>{leftPath});
    EXPECT_EQ(launcher.Started(), (std::vector<std::vector<CString>>{{u"my viewer", rightPath}}));
    EXPECT_EQ(launcher.Properties(), std::vector<CString>{leftPath});

    struct Case {
        const char16_t* parameterTemplate;
        std::vector<CString> args;
    };
    // Each path goes in whole as one argument. Quotes around %l are dropped, %% becomes %, and a
    // lone % at the end stays. The rest of the template splits on blanks: "--diff \"%l\" %r" gives
    // --diff, the left path and the right path.
    const Case cases[] = {
        {u"%l %r", {leftPath, rightPath}},  {u"--diff \"%l\" %r", {u"--diff", leftPath, rightPath}},
        {u"100%% %l", {u"100%", leftPath}}, {u"%r trailing%", {rightPath, u"trailing%"}},
        {u"only %l", {u"only", leftPath}},
    };
    // A program path containing a blank stays one argument at the head of the list.
    app.Preferences().SetText(PREF_DIFF_VIEWER, u"/usr/bin/compare tool");
    for (const Case& c : cases) {
        app.Preferences().SetText(PREF_DIFF_VIEWER_PARM_TEMPLATE, c.parameterTemplate);
        view->OnCmdMsg(ID_COMPARE);
        std::vector<CString> expected{u"/usr/bin/compare tool"};
        expected.insert(expected.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(launcher.Started().back(), expected) << CString(c.parameterTemplate).ToUtf8();
    }
    // A program that cannot start says why and logs nothing.
    launcher.StartFailure(2);
    prompts.Answer(gui::IDOK);
    // Empties the log so the check below sees only what this command logged.
    TakeLog();
    view->OnCmdMsg(ID_VIEW_LEFT);
    EXPECT_NE(prompts.Requests().back().text.find(u"my viewer"), std::u16string::npos);
    EXPECT_TRUE(TakeLog().empty());
    // A folder is opened by the desktop, not given to the viewer.
    Focus(RowOf(u"FOLDER"));
    const std::size_t starts = launcher.Started().size();
    view->OnCmdMsg(ID_VIEW_LEFT);
    EXPECT_EQ(launcher.Opened().back(), dir.Root() + u"left/folder");
    EXPECT_EQ(launcher.Started().size(), starts);
}

// The desktop finds nothing where the scan saw the file: its answer is the error box, with
// the system's reason, and nothing is logged.
TEST_F(AppViewTest, OpeningAnEntryGoneSinceTheScanShowsTheLaunchersError) {
    MakePlan();
    std::filesystem::remove(dir.Path("left/only-left.txt"));
    Focus(RowOf(u"ONLY-LEFT.TXT"));
    gui::RecordingLauncher launcher;
    launcher.Result(gui::kLaunchNotFound);  // the desktop launcher's answer for a missing path
    prompts.Answer(gui::IDOK);
    TakeLog();
    // The command counts as handled even though the open failed.
    EXPECT_TRUE(view->OnCmdMsg(ID_OPEN_LEFT));
    EXPECT_EQ(launcher.Opened(), std::vector<CString>{dir.Root() + u"left/only-left.txt"});
    ASSERT_EQ(prompts.Requests().size(), 1u);
    const gui::PromptRequest& box = prompts.Requests().front();
    EXPECT_EQ(box.kind, gui::PromptKind::MessageBox);
    EXPECT_NE(box.text.find(u"cannot find the file"), std::u16string::npos) << CString(box.text).ToUtf8();
    EXPECT_EQ(box.icon, 32515) << "the exclamation mark";
    ASSERT_FALSE(box.buttons.empty());
    EXPECT_EQ(box.buttons.front().id, gui::IDOK);
    EXPECT_TRUE(TakeLog().empty());
}

// A name holding a line feed, quotes and blanks is one argument, byte for byte: the recorded
// argument list, and what a real program (cp, as the comparison tool) gets.
TEST_F(AppViewTest, ANameWithALineFeedReachesTheStartedProgramByteForByte) {
    const std::string name = "first line\nsecond \"line\".txt";
    dir.WriteFile("left/" + name, "the left file");
    dir.WriteFile("right/" + name, "the right side's file");
    ScanNow(*doc);
    doc->UpdateAllViews(nullptr, HINT_SCAN_DONE, &doc->Selection());
    // The header plus the one entry, so row 1 is that entry.
    ASSERT_EQ(Grid().GetRowCount(), 2);
    Focus(1);
    const CString leftPath = dir.Root() + u"left/" + CString::FromUtf8(name);
    const CString rightPath = dir.Root() + u"right/" + CString::FromUtf8(name);
    CApp& app = GetApp();
    app.Preferences().SetText(PREF_DIFF_VIEWER, u"cp");
    app.Preferences().SetText(PREF_DIFF_VIEWER_PARM_TEMPLATE, u"%l %r");
    {
        gui::RecordingLauncher launcher;
        view->OnCmdMsg(ID_COMPARE);
        EXPECT_EQ(launcher.Started(), (std::vector<std::vector<CString>>{{u"cp", leftPath, rightPath}}));
    }
    // The desktop's launcher starts cp detached: the right file becomes the left one's copy
    // once cp has run.
    view->OnCmdMsg(ID_COMPARE);
    // No error box was shown, so cp was started.
    EXPECT_EQ(prompts.Requests().size(), 0u) << "cp started";
    bool copied = false;
    // Polls up to 2000 times with 5 ms between checks, about ten seconds in all, because cp runs
    // detached.
    for (int i = 0; i < 2000 && !copied; ++i) {
        copied = dir.ReadFile("right/" + name) == "the left file";
        if (!copied) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(copied);
    // Still one file on the right: cp wrote to the name itself, not to a split or re-quoted one.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path("right")), std::filesystem::directory_iterator()),
        1);
}

TEST_F(AppViewTest, AColumnSizedByItsDividerIsKeptByTheDocument) {
    MakePlan();
    doc->SetModifiedFlag(false);
    // Sets the width and then sends the notification a dragged divider sends; -1 is passed as the
    // row.
    Grid().SetColumnWidth(PGC_LEFT_SIZE, 77);
    Grid().SendMessageToParent(-1, PGC_LEFT_SIZE, GVN_COLUMNRESIZED);
    EXPECT_EQ(doc->Outline().widths[PGC_LEFT_SIZE], 77);
    // The new width counts as a change to the profile, so the document is marked modified.
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(AppViewTest, TheKeyboardsContextMenuOpensBelowTheFocusRowsFirstCell) {
    MakePlan();
    view->show();
    const int row = RowOf(u"DOCS\\A.TXT");
    Focus(row);
    // The focus row is scrolled into view and laid out, so its cell rectangle is on screen.
    Grid().EnsureVisible(row, PGC_ACTION);
    QCoreApplication::processEvents();
    // A keyboard menu event carries no position, so the view places the menu itself.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    QApplication::sendEvent(view, &event);
    QMenu* menu = view->ContextMenu();
    ASSERT_NE(menu, nullptr);
    gui::Rect cell;
    ASSERT_TRUE(Grid().GetCellRect(row, 0, &cell));
    // The bottom-left corner of the focus row's first cell, in global coordinates. Only x is
    // compared after clamping to 0..800.
    const QPoint expected = Grid().viewport()->mapToGlobal(QPoint(cell.left, cell.bottom));
    EXPECT_EQ(menu->pos().x(), std::clamp(expected.x(), 0, 800));
    EXPECT_EQ(menu->pos().y(), expected.y());
    // The closed menu is deleted later, so ContextMenu reads null only after the posted deletions
    // are delivered.
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(view->ContextMenu(), nullptr);
    // A mouse's menu event is left to the grid's right click.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view, &mouse);
    EXPECT_EQ(view->ContextMenu(), nullptr);
}

TEST_F(AppViewTest, WidthsLeftToMeasureAreMeasuredOverTheFirstPlanOfAnOpenedProfile) {
    // The fixture sent the default widths to a view without a plan: the dates got their
    // title's width, and the profile keeps them unmeasured and unchanged.
    const int titleWidth = view->Grid().GetColumnWidth(PGC_LEFT_DATE);
    EXPECT_TRUE(doc->HasUnmeasuredColumnWidths());
    EXPECT_FALSE(doc->IsModified());
    MakePlan();
    // Saved with a plan in place, so reopening it scans and measures the columns.
    ASSERT_TRUE(doc->OnSaveDocument(Path("work.kem")));
    // Opened again, the profile is scanned and its dates are as wide as a date.
    QMdiArea area;
    // A window of its own, whose view the reopened document gets.
    CAppDocTemplate profiles(&area, [] { return new CAppView; });
    ExpectProgressDialog(135);
    CAppDoc* shown = profiles.OpenDocumentFile(Path("work.kem"));
    ASSERT_NE(shown, nullptr);
    CProfileGrid& grid = static_cast<CAppView*>(shown->GetFirstView())->Grid();
    // Wider than the title-only width the fixture's view got, and stored in the profile.
    EXPECT_GT(grid.GetColumnWidth(PGC_LEFT_DATE), titleWidth);
    EXPECT_EQ(shown->Outline().widths[PGC_LEFT_DATE], grid.GetColumnWidth(PGC_LEFT_DATE));
    EXPECT_FALSE(shown->HasUnmeasuredColumnWidths());
}

// Above the auto-size threshold the name columns are measured in idle time after the plan
// shows: the profile gets their widths when the measuring has ended, the other columns at once.
TEST_F(AppViewTest, NameColumnsOfALargePlanReachTheProfileWhenTheirMeasuringEnds) {
    MakePlan();
    ASSERT_TRUE(doc->OnSaveDocument(Path("work.kem")));
    CAppPreferences& prefs = GetApp().Preferences();
    const int threshold = prefs.GetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD);
    // A threshold of 2 puts this small plan over it, so the name columns are measured in idle
    // time.
    prefs.SetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD, 2);
    QMdiArea area;
    CAppDocTemplate profiles(&area, [] { return new CAppView; });
    ExpectProgressDialog(135);
    CAppDoc* shown = profiles.OpenDocumentFile(Path("work.kem"));
    // Restored right after the open, before any assertion can end the test.
    prefs.SetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD, threshold);
    ASSERT_NE(shown, nullptr);
    CProfileGrid& grid = static_cast<CAppView*>(shown->GetFirstView())->Grid();
    ASSERT_TRUE(grid.IsMeasuringInIdleTime(PGC_LEFT_PATH));
    // While its measuring runs, the profile holds -1 for a name column; the date columns are
    // already stored.
    EXPECT_EQ(shown->Outline().widths[PGC_LEFT_PATH], -1);
    EXPECT_EQ(shown->Outline().widths[PGC_LEFT_DATE], grid.GetColumnWidth(PGC_LEFT_DATE));
    // Events are processed until both name columns have finished measuring.
    while (grid.IsMeasuringInIdleTime(PGC_LEFT_PATH) || grid.IsMeasuringInIdleTime(PGC_RIGHT_PATH))
        QApplication::processEvents();
    for (int col : {int{PGC_LEFT_PATH}, int{PGC_RIGHT_PATH}}) {
        EXPECT_EQ(shown->Outline().widths[std::size_t(col)], grid.GetColumnWidth(col)) << col;
        EXPECT_EQ(grid.GetMeasuredWidth(col), grid.GetColumnWidth(col)) << col;
    }
    EXPECT_FALSE(shown->HasUnmeasuredColumnWidths());
}

// A profile closed while its name columns are measured in idle time (a window closed, the
// program ended by a signal): its grid lets go of the plan before the plan goes, so no slice
// of the measuring reads it afterwards, before the window itself is deleted.
TEST_F(AppViewTest, AProfileClosedWhileItsNamesAreMeasuredLeavesNoMeasuringBehind) {
    MakePlan();
    ASSERT_TRUE(doc->OnSaveDocument(Path("work.kem")));
    CAppPreferences& prefs = GetApp().Preferences();
    const int threshold = prefs.GetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD);
    prefs.SetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD, 2);
    QMdiArea area;
    CAppDocTemplate profiles(&area, [] { return new CAppView; });
    ExpectProgressDialog(135);
    CAppDoc* shown = profiles.OpenDocumentFile(Path("work.kem"));
    prefs.SetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD, threshold);
    ASSERT_NE(shown, nullptr);
    CProfileGrid& grid = static_cast<CAppView*>(shown->GetFirstView())->Grid();
    ASSERT_TRUE(grid.IsMeasuringInIdleTime(PGC_LEFT_PATH));
    // The document is closed while both name columns are still being measured.
    shown->OnCloseDocument();
    EXPECT_FALSE(grid.IsMeasuringInIdleTime(PGC_LEFT_PATH));
    EXPECT_FALSE(grid.IsMeasuringInIdleTime(PGC_RIGHT_PATH));
    EXPECT_EQ(grid.GetRowCount(), 1) << "only the header row is left";
    for (int i = 0; i < 20; ++i) QApplication::processEvents();  // the window goes meanwhile
    // Delivers the posted deletions before the local area goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AppViewTest, AProfileWindowWithAPlanAndTheContextMenuOfAFile) {
    MakePlan();
    // The widths measured over the plan are what the profile file keeps.
    doc->Outline().LoadDefaults();
    doc->SendColumnWidths();
    QMdiArea area;
    area.resize(980, 560);
    CAppDocTemplate profiles(&area, [] { return new CAppView; });
    ExpectProgressDialog(135);
    // The save runs as the argument is built, just before the open, so the reopened file holds the
    // widths measured above.
    CAppDoc* shown = profiles.OpenDocumentFile([&] {
        EXPECT_TRUE(doc->OnSaveDocument(Path("work.kem")));
        return Path("work.kem");
    }());
    ASSERT_NE(shown, nullptr);
    area.show();
    area.subWindowList().front()->showMaximized();
    auto* windowView = static_cast<CAppView*>(shown->GetFirstView());
    CProfileGrid& grid = windowView->Grid();
    int row = -1;
    for (const ProxyEntry& e : shown->Selection().Entries())
        if (e.node->record.GetPath() == CString(u"DOCS\\A.TXT")) row = e.gridRow;
    ASSERT_GE(row, 1);
    grid.SetSelectedRange(-1, -1, -1, -1);
    grid.SelectRow(row, true);
    grid.SetFocusCell(row, PGC_ACTION);
    QCoreApplication::processEvents();
    gui::Rect cell;
    ASSERT_TRUE(grid.GetCellRect(row, PGC_LEFT_PATH, &cell));
    // Forty pixels into the left path cell, at its bottom edge.
    const QPoint at = grid.viewport()->mapToGlobal(QPoint(cell.left + 40, cell.bottom));
    QMenu* menu = windowView->ShowContextMenu(at.x(), at.y());
    ASSERT_NE(menu, nullptr);
    QCoreApplication::processEvents();
    // The menu is a window of its own, so it is painted onto the area's picture at its position.
    QImage picture = area.grab().toImage();
    QPainter painter(&picture);
    painter.drawPixmap(area.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    EXPECT_TRUE(SaveScreenshot(picture, "profile_window_context_menu"));
    menu->close();
}

// The page count pdfinfo reads from the file; -1 without the tool.
int PdfPages(const QString& file) {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) return -1;
    QProcess process;
    process.start("pdfinfo", {file});
    // A timeout of 30 seconds. A failed or timed-out run gives 0, so a present but broken tool
    // fails the count check.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return 0;
    // pdfinfo prints one "Pages:" line; the multiline option lets ^ and $ match at that line.
    const QRegularExpressionMatch pages = QRegularExpression("^Pages:\\s+(\\d+)$", QRegularExpression::MultilineOption)
                                              .match(QString::fromUtf8(process.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

TEST_F(AppViewTest, PrintingAsksThePrintDialogAndPrintsEveryPageOnlyWhenItIsAccepted) {
    MakePlan();
    // The columns measured over the plan, as the program's after-open step has them.
    ASSERT_TRUE(doc->SendColumnWidths());
    // The shown row height, kept so the last part can print at normal height again.
    const int rowHeight = Grid().GetRowHeight(1);
    // Enough rows for more than one page.
    for (int row = 1; row < Grid().GetRowCount(); ++row) Grid().SetRowHeight(row, 400);
    const QString file = QString::fromStdString(dir.Path("plan.pdf").string());
    auto pdfPrinter = [&] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return printer;
    };
    struct Case {
        const char* name;
        bool showDialog;  // the dialog is shown and its button pressed, else answered unseen
        int button;
    };
    const Case cases[] = {{"cancelled unseen", false, gui::IDCANCEL},
                          {"cancelled in the dialog", true, gui::IDCANCEL},
                          {"accepted", true, gui::IDOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file.toStdString());
        auto printer = pdfPrinter();
        // A fresh runner for each case, so the size check below counts only this case's prompt.
        gui::ScriptedPromptRunner prompts;
        if (c.showDialog) {
            prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
                auto* dialog = qobject_cast<QPrintDialog*>(host.Widget());
                ASSERT_NE(dialog, nullptr);
                // The dialog works on the very printer passed to Print.
                EXPECT_EQ(dialog->printer(), printer.get());
                if (c.button == gui::IDOK) {
                    EXPECT_TRUE(SaveScreenshot(dialog->grab().toImage(), "profile_print_dialog"));
                }
                // Ends the dialog with the case's button, as the user's press would.
                host.EndModal(c.button);
            });
        } else {
            prompts.Answer(c.button);
        }
        // true asks the print dialog first, and the pages printed are returned.
        const int pages = view->Print(*printer, true);
        printer.reset();  // the file is complete once its printer is gone
        ASSERT_EQ(prompts.Requests().size(), 1u);
        EXPECT_EQ(prompts.Requests()[0].kind, gui::PromptKind::Dialog);
        // Cancelled, either unseen or in the dialog: no pages are printed and no file is written.
        if (c.button != gui::IDOK) {
            EXPECT_EQ(pages, 0);
            EXPECT_FALSE(std::filesystem::exists(file.toStdString()));
            continue;
        }
        EXPECT_GT(pages, 1);
        ASSERT_TRUE(std::filesystem::exists(file.toStdString()));
        EXPECT_GT(std::filesystem::file_size(file.toStdString()), 0u);
        // Without pdfinfo the count is -1 and the comparison is skipped.
        const int counted = PdfPages(file);
        if (counted >= 0) {
            EXPECT_EQ(counted, pages);
        }
    }
    // Straight away: no dialog is asked (the runner has no step), and a grey-scale printer
    // prints as well.
    std::filesystem::remove(file.toStdString());
    gui::ScriptedPromptRunner prompts;
    auto printer = pdfPrinter();
    // A grey-scale printer is not asked to print in colour.
    printer->setColorMode(QPrinter::GrayScale);
    const int pages = view->Print(*printer, false);
    printer.reset();
    EXPECT_GT(pages, 1);
    EXPECT_TRUE(prompts.Requests().empty());
    const int counted = PdfPages(file);
    if (counted >= 0) {
        EXPECT_EQ(counted, pages);
    }

    // The picture of a page: the plan with its rows as the view shows them.
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) return;
    // With the rows back at their shown height, the plan fits on one page.
    for (int row = 1; row < Grid().GetRowCount(); ++row) Grid().SetRowHeight(row, rowHeight);
    std::filesystem::remove(file.toStdString());
    printer = pdfPrinter();
    EXPECT_EQ(view->Print(*printer, false), 1);
    printer.reset();
    const QString prefix = QString::fromStdString(dir.Path("page").string());
    // Renders only page 1 at 100 dots per inch into one file, prefix plus ".png".
    const QStringList arguments = {"-f", "1", "-l", "1", "-r", "100", "-png", "-singlefile", file, prefix};
    EXPECT_EQ(QProcess::execute("pdftoppm", arguments), 0);
    EXPECT_TRUE(SaveScreenshot(QImage(prefix + ".png"), "profile_print_page1"));
}

TEST_F(AppViewTest, PrintAndPrintDirectAreAlwaysOnAndThereIsNoPreview) {
    gui::ScriptedPromptRunner prompts;  // no step: a prompt fails the test
    for (const bool withPlan : {false, true}) {
        SCOPED_TRACE(withPlan ? "a plan" : "an empty grid");
        // The plan is made once, on the second pass, so the first pass queries an empty grid.
        if (withPlan) MakePlan();
        gui::CmdUI state = gui::QueryCommand(*view, ID_FILE_PRINT);
        ASSERT_TRUE(state.handled);
        EXPECT_TRUE(state.enabled);
        state = gui::QueryCommand(*view, ID_FILE_PRINT_DIRECT);
        ASSERT_TRUE(state.handled);
        EXPECT_TRUE(state.enabled);
        state = gui::QueryCommand(*view, ID_FILE_PRINT_PREVIEW);
        ASSERT_TRUE(state.handled);
        EXPECT_FALSE(state.enabled);
        // Known to the view, so it goes no further along the chain, and disabled: nothing runs.
        EXPECT_FALSE(view->OnCmdMsg(ID_FILE_PRINT_PREVIEW));
    }
    EXPECT_TRUE(prompts.Requests().empty());
}

}  // namespace
