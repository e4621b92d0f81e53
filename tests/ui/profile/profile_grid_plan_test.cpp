// The plan grid over real plans: two temporary trees scanned by the engine, changed on both
// sides, with a conflict, deletions, a protected entry and a folder three levels deep; then
// carried out with one failure. Each state is written as a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <filesystem>

#include "engine/commands/cmd_prot_filters.h"
#include "engine/execute/execution_counts.h"
#include "engine/watcher.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/progress_fixture.h"
#include "ui/profile/profile_grid.h"

using namespace progress_test;

namespace {

// Every question answered "ignore".
int IgnoreEveryError(std::uint32_t event, std::uintptr_t, std::uintptr_t) {
    // Only question events receive that answer; every other event gets 0.
    return event == WATCHER_EVENT_QUESTION ? 4 : 0;
}

// Runs the profile's current plan against its proxy, with IgnoreEveryError answering the watcher's
// questions; SetUp uses it to bring both sides into step, and the failure test uses it to carry
// out the changed plan.
void Execute(Profile& profile) {
    Watcher watcher;
    watcher.SetCallback(&IgnoreEveryError, 0);
    profile.db.Execute(profile.proxy, watcher);
}

// A file's modification time set to `seconds` after a fixed moment, so both sides differ
// from the database by a known amount.
void Touch(Profile& profile, const std::string& side, const std::string& relative, int seconds) {
    using namespace std::chrono;
    // The base is recomputed on each call as the present moment less a day, so calls within one
    // test differ only by the clock's small advance; the offsets used (0, 300, 600, 900, 1200
    // seconds) are far larger than that gap.
    const auto base = std::filesystem::file_time_type::clock::now() - hours(24);
    std::filesystem::last_write_time(profile.dir.Path(side + "/" + relative), base + seconds * 1s);
}

class ProfileGridPlan : public testing::Test {
protected:
    // The order matters: the first scan and execution record the common state in the database, so
    // the writes that follow are seen as changes against it, and only the second scan builds the
    // plan the grid shows.
    void SetUp() override {
        // The state both sides were synchronised in.
        for (const char* side : {"left", "right"}) {
            profile.Write(side, "docs/report.txt", "report");
            profile.Write(side, "docs/notes.txt", "notes");
            profile.Write(side, "docs/old-draft.txt", "draft");
            profile.Write(side, "music/a/b/c/song.ogg", std::string(123456, 's'));
            profile.Write(side, "music/a/b/c/cover.png", std::string(4321, 'c'));
            profile.Write(side, "music/a/b/readme", "r");
            profile.Write(side, "photos/2026/beach.jpg", std::string(2345678, 'j'));
            profile.Write(side, "photos/2026/forest.jpg", std::string(1234, 'f'));
            profile.Write(side, "settings.ini", "a=1");
            profile.Write(side, "todo.txt", "t");
            // These two files get the same time on both sides, so the later offsets (600 for
            // report, 300 and 900 for settings) are the only time differences.
            Touch(profile, side, "docs/report.txt", 0);
            Touch(profile, side, "settings.ini", 0);
        }
        profile.ScanNow();
        Execute(profile);
        // Changes: left edits, a new right file and folder, a conflict, deletions.
        profile.Write("left", "docs/report.txt", "report, second version");
        Touch(profile, "left", "docs/report.txt", 600);
        profile.Write("right", "photos/2026/new-from-phone.jpg", std::string(987654, 'p'));
        profile.Write("right", "photos/2027/first.jpg", std::string(55555, 'q'));
        profile.Write("left", "settings.ini", "a=2");
        profile.Write("right", "settings.ini", "a=3");
        // Both sides of settings.ini changed, with different contents and times, which makes it
        // the AMBIGUOUS entry the first test expects.
        Touch(profile, "left", "settings.ini", 300);
        Touch(profile, "right", "settings.ini", 900);
        // A deletion on each side: the right loses old-draft.txt (expected as DEL_M), the left
        // loses readme.
        std::filesystem::remove(profile.dir.Path("right/docs/old-draft.txt"));
        std::filesystem::remove(profile.dir.Path("left/music/a/b/readme"));
        profile.Write("left", "music/a/b/c/lyrics.txt", "la la");
        profile.Write("left", "todo.txt", "t2");
        Touch(profile, "left", "todo.txt", 1200);
        profile.ScanNow();
        // todo.txt protected.
        for (ProxyEntry& entry : profile.proxy.Entries())
            entry.marked = entry.node->record.GetPath() == u"TODO.TXT" ? 1 : 0;
        profile.db.ModifyProtStates(profile.proxy, PROTECTION_ACTIVATE);
        profile.proxy.MarkAll(false);

        // Columns up to PGC_FILLER are sized to their content, and pending events are processed so
        // the window is laid out before any screenshot.
        grid.Create(gui::Rect(0, 0, 1180, 460), nullptr, 1);
        grid.SetColumn0HeaderImage(13);
        grid.SetProxy(&profile.proxy);
        grid.setWindowTitle("Plan");
        grid.show();
        for (int col = 0; col < PGC_FILLER; ++col) grid.AutoSizeColumn(col);
        QApplication::processEvents();
    }

    // Row 0 is the header, so the search starts at row 1; it returns -1 when no row shows the
    // path.
    int Row(std::u16string_view path) const {
        for (int r = 1; r < grid.GetRowCount(); ++r)
            if (profile.proxy[static_cast<std::uint32_t>(grid.GetEntryIndex(r))].node->record.GetPath().view() == path)
                return r;
        return -1;
    }
    // Reads the action code stored on the record of the row's entry.
    ActionCode Action(std::u16string_view path) const {
        return profile.proxy[static_cast<std::uint32_t>(grid.GetEntryIndex(Row(path)))].node->record.AC;
    }

    Profile profile;
    CProfileGrid grid;
};

TEST_F(ProfileGridPlan, ShowsARealPlanExpandedWithTwoRowsSelected) {
    ASSERT_EQ(Action(u"DOCS\\REPORT.TXT"), CP_M);
    ASSERT_EQ(Action(u"SETTINGS.INI"), AMBIGUOUS);
    ASSERT_EQ(Action(u"DOCS\\OLD-DRAFT.TXT"), DEL_M);
    ASSERT_EQ(Action(u"PHOTOS\\2027"), CP_S);
    ASSERT_EQ(Action(u"TODO.TXT"), SKIP);  // protected
    // The new right folder: no left name, its left glyphs line glyphs only.
    const int folder = Row(u"PHOTOS\\2027");
    EXPECT_EQ(grid.GetItemText(folder, PGC_LEFT_PATH), u"");
    EXPECT_EQ(grid.GetItemText(folder, PGC_RIGHT_SIZE), u"<DIR>");
    EXPECT_EQ(grid.ExpanderGlyph(folder, PGC_LEFT_PATH), kGlyphNone);
    EXPECT_EQ(grid.ExpanderGlyph(folder, PGC_RIGHT_PATH), kGlyphExpanded);
    EXPECT_EQ(grid.GetRowDepth(Row(u"MUSIC\\A\\B\\C\\SONG.OGG")), 4);
    EXPECT_EQ(grid.GetItemText(Row(u"MUSIC\\A\\B\\C\\SONG.OGG"), PGC_LEFT_SIZE), u"123.456");

    grid.SelectRow(Row(u"DOCS\\REPORT.TXT"), false);
    grid.SelectRow(Row(u"SETTINGS.INI"), true);
    EXPECT_TRUE(SaveScreenshot(grid, "plan_grid"));
}

TEST_F(ProfileGridPlan, EqualEntriesHiddenAndAFolderCollapsed) {
    // Equal entries hidden as the view hides harmless ones: the others and their ancestors stay.
    for (int r = 1; r < grid.GetRowCount(); ++r) {
        bool keep = false;
        for (int d = r; d < grid.GetRowCount() && (d == r || grid.GetRowDepth(d) > grid.GetRowDepth(r)); ++d)
            keep = keep || profile.proxy[static_cast<std::uint32_t>(grid.GetEntryIndex(d))].node->record.AC != EQUAL;
        if (!keep) grid.SetRowHeight(r, 0);
    }
    const int photos = Row(u"PHOTOS");
    grid.Collapse(photos);
    EXPECT_FALSE(grid.WantsHiddenMark(photos));
    const int docs = Row(u"DOCS");
    EXPECT_EQ(grid.GetRowHeight(Row(u"DOCS\\NOTES.TXT")), 0);
    // The hidden NOTES.TXT may be signalled on the row before it or on its folder, so either is
    // accepted.
    EXPECT_TRUE(grid.WantsHiddenMark(Row(u"DOCS\\OLD-DRAFT.TXT")) || grid.WantsHiddenMark(docs));
    EXPECT_TRUE(SaveScreenshot(grid, "plan_grid_hidden_equal_collapsed"));
}

TEST_F(ProfileGridPlan, AfterAnExecutionWithOneFailure) {
    // The copy of the new phone picture is made to fail with code 5. The settings conflict is set
    // to CP_M by hand, so the execution has a definite action for it.
    profile.fs.FailOn(plat::FsOp::CopyFile, profile.dir.Root() + u"right/photos/2026/new-from-phone.jpg", 5);
    const int settings = Row(u"SETTINGS.INI");
    profile.proxy[static_cast<std::uint32_t>(grid.GetEntryIndex(settings))].node->record.AC = CP_M;
    Execute(profile);
    // A different header image and a refresh make the grid show the outcome of the execution.
    grid.SetColumn0HeaderImage(12);
    grid.Refresh();
    const int failed = Row(u"PHOTOS\\2026\\NEW-FROM-PHONE.JPG");
    EXPECT_EQ(grid.GetItemText(failed, PGC_EXECUTION), u"failed");
    // The failed row and the done row are told apart by their background colours in the date
    // columns.
    EXPECT_EQ(grid.GetItemBkColour(failed, PGC_LEFT_DATE), 0x9EC4FCu);
    EXPECT_EQ(grid.GetItemText(Row(u"DOCS\\REPORT.TXT"), PGC_EXECUTION), u"done");
    EXPECT_EQ(grid.GetItemBkColour(Row(u"DOCS\\REPORT.TXT"), PGC_RIGHT_DATE), 0x9DFDA7u);
    EXPECT_TRUE(SaveScreenshot(grid, "plan_grid_after_execution"));
}

}  // namespace
