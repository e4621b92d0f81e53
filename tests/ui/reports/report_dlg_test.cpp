// The report: which cells need attention and the row images, what a profile's row shows
// (counts of a real plan, a profile never scanned, a member not loaded), choosing a cell with
// "&Show" or a double click (and nothing after "Cl&ose"), a project's rows, the widths and
// columns kept through "Customize Report", resizing, and the profile window's command, which
// selects the chosen entries in the plan.
#include "ui/reports/report_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/registry_profile.h"
#include "controls/grid/grid_ctrl.h"
#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"
#include "platform/core/settings_store.h"
#include "resources/captions.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/engine/support/kit.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "tests/ui/support/skip_quickstart.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/main/app_instance.h"
#include "ui/profile/app_doc_template.h"
#include "ui/profile/app_view.h"
#include "ui/reports/report_options_dlg.h"

using namespace doc_test;

namespace {

// This is the dialog id ExpectProgressDialog waits for when ReportCommandTest opens work.kem and
// the profile is scanned.
constexpr std::uint32_t kScanDialog = 135;

// Statistics of a scanned plan with the counts that decide the highlights.
SyncStatistics Counts(std::uint32_t ambiguous, std::uint32_t skip, std::uint32_t protectedEntries,
                      std::uint32_t created, std::uint32_t skipped, std::uint32_t cancelled, std::uint32_t failed,
                      std::uint32_t done) {
    SyncStatistics s;
    // loaded is set to 1 here. The "no statistics" case instead uses a default-constructed
    // SyncStatistics, which gets no highlight and RI_NOTHING_TO_DO.
    s.loaded = 1;
    s.all.byCode[AMBIGUOUS] = ambiguous;
    s.all.byCode[SKIP] = skip;
    s.protectedEntries = protectedEntries;
    s.byStatus[CREATED] = created;
    s.byStatus[SKIPPED] = skipped;
    s.byStatus[CANCELLED] = cancelled;
    s.byStatus[FAILED] = failed;
    s.byStatus[DONE] = done;
    // totalEntries is the sum of the five state counts; for example, Counts(0,0,0,3,0,0,0,5) gives
    // 8.
    s.totalEntries = created + skipped + cancelled + failed + done;
    return s;
}

// The names of the highlighted columns.
std::string Highlights(const SyncStatistics& s) {
    std::string out;
    // Walks every column below CT_COUNT and joins the highlighted column names with single spaces,
    // for example "CT_AC_AMBIGUOUS CT_AC_SKIP".
    for (int col = 0; col < CT_COUNT; ++col)
        if (IsReportHighlight(s, col)) out += (out.empty() ? "" : " ") + CString(ReportColumnName(col)).ToUtf8();
    return out;
}

TEST(ReportRowTest, TheCellsThatNeedAttentionAndTheRowImage) {
    // Three created entries with three pending left-to-right copies: the image becomes RI_PENDING
    // while no cell is highlighted.
    SyncStatistics pending = Counts(0, 0, 0, 3, 0, 0, 0, 0);
    pending.pending.copyLeftToRight = 3;
    struct Case {
        const char* what;
        SyncStatistics statistics;
        std::string highlights;
        int image;
    };
    // From the cases: a skip count is highlighted only when it exceeds the protected count (5 with
    // 5 protected: none; 5 with 4 protected: CT_AC_SKIP). Ready entries are highlighted beside
    // done or skipped ones but not alone, and any highlight turns the image into RI_ATTENTION.
    const Case cases[] = {
        {"nothing to do", Counts(0, 0, 0, 4, 0, 0, 0, 0), "", RI_NOTHING_TO_DO},
        {"something to do", pending, "", RI_PENDING},
        {"5 skipped, all 5 protected", Counts(0, 5, 5, 9, 0, 0, 0, 0), "", RI_NOTHING_TO_DO},
        {"5 skipped, 4 protected", Counts(0, 5, 4, 9, 0, 0, 0, 0), "CT_AC_SKIP", RI_ATTENTION},
        {"ambiguous entries", Counts(2, 0, 0, 2, 0, 0, 0, 0), "CT_AC_AMBIGUOUS", RI_ATTENTION},
        {"a run that stopped: ready beside done", Counts(0, 0, 0, 3, 0, 0, 0, 5), "CT_STATE_CREATED", RI_ATTENTION},
        {"ready beside skipped", Counts(0, 0, 0, 3, 1, 0, 0, 0), "CT_STATE_CREATED", RI_ATTENTION},
        {"everything done", Counts(0, 0, 0, 0, 1, 0, 0, 5), "", RI_NOTHING_TO_DO},
        {"cancelled entries", Counts(0, 0, 0, 3, 0, 2, 0, 5), "CT_STATE_CANCELLED", RI_ATTENTION},
        {"failed entries", Counts(0, 0, 0, 3, 0, 0, 1, 5), "CT_STATE_FAILED", RI_ATTENTION},
        {"all at once", Counts(1, 3, 1, 3, 1, 1, 1, 1), "CT_AC_AMBIGUOUS CT_AC_SKIP CT_STATE_CANCELLED CT_STATE_FAILED",
         RI_ATTENTION},
        {"no statistics", SyncStatistics(), "", RI_NOTHING_TO_DO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SCOPED_TRACE attaches the case label to any failure inside the loop.
        EXPECT_EQ(Highlights(c.statistics), c.highlights);
        EXPECT_EQ(ReportRowImage(c.statistics), c.image);
    }
    // The value names are the ids' names.
    EXPECT_EQ(ReportColumnName(CT_FIRST), u"CT_FIRST");
    EXPECT_EQ(ReportColumnName(CT_AC_CP_S), u"CT_AC_CP_S");
    EXPECT_EQ(ReportColumnName(CT_STATE_DONE), u"CT_STATE_DONE");
    // CT_COUNT lies one past the last column, so it has no name.
    EXPECT_TRUE(ReportColumnName(CT_COUNT).empty());
}

// A row as text: "#image" for an image, "!" after a highlighted cell, " | " between the cells
// that show something; a merged cell once.
std::string RowText(const CGridCtrl& grid, int row) {
    std::string out;
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
        GridCellRange merged;
        // A merged range is reported only at its first column, so text such as "profile not
        // scanned" appears once rather than in every covered column.
        if (grid.GetMergedCells().FindRange(row, col, &merged) && merged.minCol != col) continue;
        std::string part;
        // A negative image index means the cell shows no image.
        if (grid.GetItemImage(row, col) >= 0) part = "#" + std::to_string(grid.GetItemImage(row, col));
        const std::string text = grid.GetItemText(row, col).ToUtf8();
        if (!text.empty()) part += (part.empty() ? "" : " ") + text;
        // A cell counts as highlighted only when its background equals CReportDlg::kHighlight
        // exactly.
        if (grid.GetItemBkColour(row, col) == CReportDlg::kHighlight) part += "!";
        if (!part.empty()) out += (out.empty() ? "" : " | ") + part;
    }
    return out;
}

class ReportDlgTest : public DocFixture {
public:
    ReportDlgTest() { GetApp().SetSettings(&settings); }
    ~ReportDlgTest() override { GetApp().SetSettings(nullptr); }

    // Runs the dialog with `act` inside its modal loop, then "Cl&ose" unless `act` ended it.
    int Run(CReportDlg& dialog, const std::function<void(CReportDlg&)>& act) {
        // The inspector fires once the dialog's modal loop is running, so `act` works on a shown
        // dialog. If `act` left the loop running, Close (IDOK) ends it, so DoModal returns IDOK
        // unless `act` ended the dialog itself.
        prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
            EXPECT_EQ(request.dialogId, CReportDlg::IDD);
            act(dialog);
            if (host.IsModalRunning()) Click(dialog, gui::IDOK);
        });
        return dialog.DoModal();
    }

    static void Click(gui::Dialog& dialog, int id) {
        // An ASSERT here returns only from Click. The failure message carries the button id so the
        // failing button can be told apart.
        auto* button = qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        // A real mouse click goes through the button's enabled state and its signal, just as a
        // user's would.
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static QPoint CellCentre(CGridCtrl& grid, int row, int col) {
        // Scrolling the cell into view first keeps the rectangle on screen, so a click at its
        // centre lands on that cell.
        grid.EnsureVisible(row, col);
        gui::Rect cell;
        EXPECT_TRUE(grid.GetCellRect(row, col, &cell));
        return QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    }

    // The dialog widened until every column shows.
    static void ShowAllColumns(CReportDlg& dialog) {
        CGridCtrl& grid = *dialog.Grid();
        // missing is the grid's full width minus its visible width. For example, 1200 against 900
        // widens the dialog by 300 plus 2; processEvents then lets the new layout take effect.
        const int missing = static_cast<int>(grid.GetVirtualWidth()) - grid.GetClientSize().cx;
        if (missing > 0) dialog.resize(dialog.width() + missing + 2, dialog.height());
        QApplication::processEvents();
    }

    static bool ShowEnabled(CReportDlg& dialog) { return dialog.GetDlgItem(CReportDlg::kShowButton)->isEnabled(); }

    // A stand-in project: three profiles (documents made, never scanned) with the statistics
    // given, after a member that is not loaded when withUnloaded.
    std::vector<ReportRow> StandInMembers(bool withUnloaded) {
        std::vector<ReportRow> rows;
        // With withUnloaded, the unloaded member comes first, so the profiles move down one index.
        // ReportRowAt and GridRowOf translate between profile indexes and grid rows.
        if (withUnloaded) {
            ReportRow gone;
            // A null document yields the row of a member that is not loaded, shown as "profile not
            // loaded".
            FillReportRowFromMember(u"Archive", u"/profiles/Archive.kem", nullptr, gone);
            rows.push_back(gone);
        }
        const struct {
            const char16_t* title;
            SyncStatistics statistics;
        } members[] = {
            {u"Documents", Counts(2, 1, 1, 40, 0, 0, 0, 0)},
            {u"Photos", Counts(0, 7, 3, 10, 2, 0, 0, 30)},
            {u"Music", Counts(0, 0, 0, 5, 0, 0, 1, 20)},
        };
        for (const auto& m : members) {
            // The documents are kept in the fixture's docs until the test ends.
            // AProjectsRowsCountFromItsFirstProfile reads docs[0]'s roots to build the expected
            // row.
            docs.push_back(MakeProfile());
            ReportRow row;
            // The row is filled from a real profile, which supplies the base directories. The
            // title, path and statistics are then overwritten.
            FillReportRowFromProfile(*docs.back(), row);
            row.title = m.title;
            row.pathName = CString(u"/profiles/") + m.title + u".kem";
            row.statistics = m.statistics;
            // Each side gets 12 files and 3 folders, so each side's sum column reads 15 = 12 + 3,
            // as in the Documents row.
            row.statistics.leftFiles = row.statistics.rightFiles = 12;
            row.statistics.leftDirectories = row.statistics.rightDirectories = 3;
            rows.push_back(row);
        }
        return rows;
    }

    std::unique_ptr<plat::SettingsStore> store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings{*store};
    // One document per profile row.
    std::vector<std::unique_ptr<CAppDoc>> docs;
};

// A profile's row from a real plan: its counts by side, code and state, the cells that need
// attention; the header rows with their merged groups.
TEST_F(ReportDlgTest, AProfilesRowShowsTheCountsOfItsPlan) {
    // After a synchronisation: a conflict (ambiguous), a copy each way, one entry skipped by hand.
    for (const char* name : {"docs/a.txt", "docs/conflict.txt", "keep.txt"})
        dir.WriteFile(std::string("left/") + name, name);
    auto doc = MakeProfile();
    doc->SetPathName(Path("work.kem"));
    ScanNow(*doc);
    SyncNow(*doc);
    dir.WriteFile("left/docs/conflict.txt", "left");
    dir.WriteFile("right/docs/conflict.txt", "right, later");
    // Both copies changed after the sync, and the right one is 10 seconds newer. This makes
    // CONFLICT.TXT ambiguous rather than a plain copy.
    std::filesystem::last_write_time(
        dir.Path("right/docs/conflict.txt"),
        std::filesystem::last_write_time(dir.Path("left/docs/conflict.txt")) + std::chrono::seconds(10));
    dir.WriteFile("left/new.txt", "new");
    dir.WriteFile("right/docs/b.txt", "b");
    dir.WriteFile("left/keep.txt", "changed");
    ScanNow(*doc);
    // Only KEEP.TXT is marked, so setting the action code to SKIP applies to that entry alone. It
    // is not protected, which makes its skip count highlighted.
    for (ProxyEntry& e : doc->Selection().Entries()) e.marked = e.node->record.GetPath() == u"KEEP.TXT";
    doc->Database().ChangeActionCode(doc->Selection(), SKIP);

    CReportDlg dialog(nullptr);
    dialog.AddDocument(*doc);
    Run(dialog, [&](CReportDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), CaptionFromId(IDS_PROFILE_REPORT).ToUtf8());
        const CGridCtrl& grid = *d.Grid();
        // 25 columns: CT_TITLE through CT_STATE_DONE.
        EXPECT_EQ(grid.GetColumnCount(), 25);
        EXPECT_EQ(grid.GetFixedRowCount(), 2);
        // The first header row holds the group names over merged cells; the second holds each
        // column's image or name.
        EXPECT_EQ(RowText(grid, 0), "name | file | left base | action codes | right base | states");
        EXPECT_EQ(RowText(grid, 1),
                  "path | #24 | #1 | #2 | #9 | #5 | #10 | #22 | #23 | #7 | #8 | #2 | #1 | #24 | path | #14 | ready | "
                  "skipped | cancelled | failed | done");
        const std::string left = dir.CPath("left/").ToUtf8(), right = dir.CPath("right/").ToUtf8();
        // Left: 1 folder, 4 files; right: 1 folder, 4 files; EQUAL: DOCS, A.TXT; AMBIGUOUS
        // CONFLICT.TXT; SKIP KEEP.TXT (not protected: attention); CP_M NEW.TXT; CP_S B.TXT.
        EXPECT_EQ(RowText(grid, 2), "#26 | work.kem | " + Path("work.kem").ToUtf8() + " | " + left +
                                        " | 5 | 1 | 4 | 2 | 1! | 1! | 0 | 0 | 1 | 1 | 4 | 1 | 5 | " + right +
                                        " | 0 | 6 | 0 | 0 | 0 | 0");
        // The two header rows map to -1, and grid row 2 maps to profile 0.
        EXPECT_EQ(d.ReportRowAt(2), 0);
        EXPECT_EQ(d.ReportRowAt(1), -1);
        ShowAllColumns(d);
        d.Grid()->SetFocusCell(2, CT_AC_AMBIGUOUS);
        EXPECT_TRUE(SaveScreenshot(d, "profile_report"));
    });
}

// A profile never scanned says so over columns 3 to 23, a member that is not loaded likewise;
// of such rows only the file can be chosen. "&Show" follows the focus cell; "Cl&ose" chooses
// nothing; "&Show" and a double click choose the focus cell.
TEST_F(ReportDlgTest, OnlyCellsThatStandForEntriesOrAFileCanBeChosen) {
    auto never = MakeProfile();
    never->SetPathName(Path("never.kem"));
    CReportDlg dialog(nullptr);
    dialog.AddDocument(*never);
    EXPECT_EQ(Run(dialog,
                  [&](CReportDlg& d) {
                      CGridCtrl& grid = *d.Grid();
                      EXPECT_EQ(RowText(grid, 2),
                                "#13 | never.kem | " + Path("never.kem").ToUtf8() + " | profile not scanned");
                      GridCellRange merged;
                      ASSERT_TRUE(grid.GetMergedCells().FindRange(2, CT_MFILES, &merged));
                      // The note spans from CT_MPATH to CT_STATE_DONE in row 2. Looking it up from
                      // CT_MFILES, which lies inside the range, still finds it.
                      EXPECT_EQ(merged, GridCellRange(2, CT_MPATH, 2, CT_STATE_DONE));
                      for (int col = 0; col < CT_COUNT; ++col)
                          EXPECT_EQ(d.IsSelectableCell(2, col), col == CT_DOC_PATH) << col;
                      // Show stays disabled until the focus is on a cell that can be chosen. Once
                      // it is enabled, it also becomes the default button.
                      EXPECT_FALSE(ShowEnabled(d));
                      grid.SetFocusCell(2, CT_DOC_PATH);
                      EXPECT_TRUE(ShowEnabled(d));
                      EXPECT_EQ(d.GetDefID(), CReportDlg::kShowButton);
                  }),
              gui::IDOK);
    // The run ended through Close, so both chosen values stay -1.
    EXPECT_EQ(dialog.ChosenRow(), -1) << "Cl&ose chooses nothing";
    EXPECT_EQ(dialog.ChosenColumn(), -1);

    std::vector<ReportRow> members = StandInMembers(true);
    CReportDlg project(nullptr);
    // Grid row 2 is the project's own row, row 3 is Archive, and the three profiles follow.
    project.AddProject(u"Backups", u"/projects/Backups.kep", members);
    EXPECT_EQ(Run(project,
                  [&](CReportDlg& d) {
                      CGridCtrl& grid = *d.Grid();
                      EXPECT_EQ(RowText(grid, 3), "#13 | Archive | /profiles/Archive.kem | profile not loaded");
                      EXPECT_TRUE(d.IsSelectableCell(3, CT_DOC_PATH));
                      EXPECT_FALSE(d.IsSelectableCell(3, CT_AC_SKIP));
                      // A count of a profile with statistics: "&Show" chooses it.
                      grid.SetFocusCell(d.GridRowOf(1), CT_AC_AMBIGUOUS);
                      EXPECT_TRUE(ShowEnabled(d));
                      // Counts sets no NOACTION entries for Documents. That zero count leaves Show
                      // disabled and makes Close the default button again.
                      grid.SetFocusCell(d.GridRowOf(1), CT_AC_NOACTION);
                      EXPECT_FALSE(ShowEnabled(d));
                      EXPECT_EQ(d.GetDefID(), gui::IDOK);
                      // Documents has one protected entry, so this cell can be chosen and Show
                      // ends the dialog with it.
                      grid.SetFocusCell(d.GridRowOf(1), CT_PROTECTED);
                      Click(d, CReportDlg::kShowButton);
                  }),
              gui::IDOK);
    // ChosenRow is the profile index, not the grid row: Documents is 1 because Archive is 0.
    EXPECT_EQ(project.ChosenRow(), 1);
    EXPECT_EQ(project.ChosenColumn(), CT_PROTECTED);

    // A double click on a cell that cannot be chosen does nothing, on one that can chooses it.
    CReportDlg clicked(nullptr);
    clicked.AddProject(u"Backups", u"/projects/Backups.kep", StandInMembers(false));
    EXPECT_EQ(
        Run(clicked,
            [&](CReportDlg& d) {
                CGridCtrl& grid = *d.Grid();
                // In this grid, CT_MFILES cannot be chosen, so the double click leaves the dialog
                // open.
                QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, d.GridRowOf(0), CT_MFILES));
                ASSERT_TRUE(d.isVisible());
                // Music is profile 2, and its CP_S cell can be chosen, so the double click picks
                // it and ends the dialog.
                QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, d.GridRowOf(2), CT_AC_CP_S));
            }),
        gui::IDOK);
    EXPECT_EQ(clicked.ChosenRow(), 2);
    EXPECT_EQ(clicked.ChosenColumn(), CT_AC_CP_S);
}

// A project's own row lies below the two header rows and is never chosen; the chosen row is
// the index of the profile, so the third profile of three is row 2.
TEST_F(ReportDlgTest, AProjectsRowsCountFromItsFirstProfile) {
    CReportDlg project(nullptr);
    project.AddProject(u"Backups", u"/projects/Backups.kep", StandInMembers(false));
    EXPECT_EQ(Run(project,
                  [&](CReportDlg& d) {
                      CGridCtrl& grid = *d.Grid();
                      EXPECT_EQ(d.windowTitle().toStdString(), CaptionFromId(IDS_PROJECT_REPORT).ToUtf8());
                      EXPECT_EQ(grid.GetFixedRowCount(), 2);
                      // Two header rows, one project row and three profiles.
                      EXPECT_EQ(grid.GetRowCount(), 2 + 1 + 3);
                      EXPECT_EQ(RowText(grid, 2), "#31 Backups | /projects/Backups.kep");
                      ASSERT_NE(grid.GetItemFont(2, CT_TITLE), nullptr);
                      EXPECT_EQ(grid.GetItemFont(2, CT_TITLE)->weight, gui::FW_BOLD);
                      // The project's own row has no selectable cell and no profile index.
                      for (int col = 0; col < CT_COUNT; ++col) EXPECT_FALSE(d.IsSelectableCell(2, col)) << col;
                      EXPECT_EQ(d.ReportRowAt(2), -1);
                      // Documents: 2 ambiguous entries are highlighted. Its 1 skip is not, because
                      // it has 1 protected entry. Its 40 created entries show as ready.
                      EXPECT_EQ(RowText(grid, 3),
                                "#26 | Documents | /profiles/Documents.kem | " + docs[0]->Database().leftRoot.ToUtf8() +
                                    " | 15 | 3 | 12 | 0 | 2! | 1 | 0 | 0 | 0 | 0 | 12 | 3 | 15 | " +
                                    docs[0]->Database().rightRoot.ToUtf8() + " | 1 | 40 | 0 | 0 | 0 | 0");
                      // Photos has 7 skipped entries against 3 protected, so its skip count is
                      // highlighted.
                      EXPECT_NE(RowText(grid, 4).find("| 7! |"), std::string::npos) << "7 skipped, 3 protected";
                      // Photos shows 10 ready entries beside 30 done, so the ready count is
                      // highlighted; the 2 skipped entries follow it.
                      EXPECT_NE(RowText(grid, 4).find("| 10! | 2 |"), std::string::npos) << "a run that stopped";
                      // Music's single failed entry is highlighted next to its 20 done.
                      EXPECT_NE(RowText(grid, 5).find("| 1! | 20"), std::string::npos) << "a failed entry";
                      ShowAllColumns(d);
                      EXPECT_TRUE(SaveScreenshot(d, "project_report_highlights"));
                      // Grid row 5 is the third profile, so ChosenRow reports 2.
                      grid.SetFocusCell(5, CT_AC_SKIP);
                      Click(d, CReportDlg::kShowButton);
                  }),
              gui::IDOK);
    EXPECT_EQ(project.ChosenRow(), 2) << "the third profile";
    EXPECT_EQ(project.ChosenColumn(), CT_AC_SKIP);
}

// Widths: the automatic ones, a stored width where it is sound, a column hidden in "Customize
// Report" staying hidden in the next report; the placement kept; resizing.
TEST_F(ReportDlgTest, WidthsHiddenColumnsAndPlacementAreKept) {
    std::vector<int> automatic;
    QRect placed;
    {
        // The dialog lives in its own scope, so whatever it stores when it is destroyed is in
        // place before the settings are read below.
        CReportDlg first(nullptr);
        first.AddProject(u"Backups", u"/projects/Backups.kep", StandInMembers(true));
        Run(first, [&](CReportDlg& d) {
            CGridCtrl& grid = *d.Grid();
            // These automatic widths, taken from the first report, are the reference for every
            // later width check.
            for (int col = 0; col < CT_COUNT; ++col) automatic.push_back(grid.GetColumnWidth(col));
            EXPECT_GT(grid.GetColumnWidth(CT_AC_SKIP), 0);
            EXPECT_TRUE(SaveScreenshot(d, "project_report"));

            // Resizing: the grid grows, Close and Show keep the top right corner, Customize the
            // bottom right.
            QWidget* close = d.GetDlgItem(gui::IDOK);
            QWidget* customize = d.GetDlgItem(CReportDlg::kCustomizeButton);
            const QRect grid0 = grid.geometry(), close0 = close->geometry(), customize0 = customize->geometry();
            // Growing the dialog by 50 by 30 grows the grid by the same amount. Close shifts right
            // only, and Customize shifts right and down.
            d.resize(d.width() + 50, d.height() + 30);
            EXPECT_EQ(grid.geometry(), grid0.adjusted(0, 0, 50, 30));
            EXPECT_EQ(close->geometry(), close0.translated(50, 0));
            EXPECT_EQ(customize->geometry(), customize0.translated(50, 30));

            // Customize: the skipped and the failed counts hidden, then Cancel and OK.
            prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
                EXPECT_EQ(request.dialogId, CReportOptionsDlg::IDD);
                auto& options = *qobject_cast<CReportOptionsDlg*>(host.Widget());
                CGridCtrl& rows = *options.Grid();
                EXPECT_EQ(rows.GetRowCount(), 22);
                EXPECT_EQ(rows.GetItemText(CReportOptionsDlg::RowOf(CT_MPATH), 0).ToUtf8(), "left base");
                EXPECT_EQ(rows.GetItemText(CReportOptionsDlg::RowOf(CT_DOC_PATH), 1).ToUtf8(), "file");
                EXPECT_EQ(rows.GetItemImage(CReportOptionsDlg::RowOf(CT_PROTECTED), 1), 14);
                EXPECT_EQ(rows.GetItemImage(CReportOptionsDlg::RowOf(CT_MSUM), 1), 24);
                EXPECT_EQ(rows.GetItemText(CReportOptionsDlg::RowOf(CT_STATE_FAILED), 1).ToUtf8(), "failed");
                ASSERT_NE(rows.GetItemFont(0 + CReportOptionsDlg::RowOf(CT_MPATH), 0), nullptr);
                EXPECT_EQ(rows.GetItemFont(CReportOptionsDlg::RowOf(CT_MPATH), 0)->escapement, 900);
                GridCellRange group;
                ASSERT_TRUE(rows.GetMergedCells().FindRange(CReportOptionsDlg::RowOf(CT_AC_SKIP), 0, &group));
                // One group cell spans the rows of all action codes from NOACTION to CP_S.
                EXPECT_EQ(group, GridCellRange(CReportOptionsDlg::RowOf(CT_AC_NOACTION), 0,
                                               CReportOptionsDlg::RowOf(CT_AC_CP_S), 0));
                for (int row = 0; row < 22; ++row) EXPECT_TRUE(options.IsChecked(row)) << row;
                // Column 2 of a row toggles its check by mouse; Toggle does the same for failed by
                // call. Both columns end up unchecked.
                QTest::mouseClick(rows.viewport(), Qt::LeftButton, {},
                                  CellCentre(rows, CReportOptionsDlg::RowOf(CT_AC_SKIP), 2));
                options.Toggle(CReportOptionsDlg::RowOf(CT_STATE_FAILED));
                EXPECT_FALSE(options.IsChecked(CReportOptionsDlg::RowOf(CT_AC_SKIP)));
                EXPECT_EQ(rows.GetItemImage(CReportOptionsDlg::RowOf(CT_AC_SKIP), 2), 13);
                EXPECT_TRUE(SaveScreenshot(options, "customize_report"));
                Click(options, gui::IDOK);
            });
            d.Customize();
            // Hidden columns get width 0, and the other columns keep their automatic widths.
            EXPECT_EQ(grid.GetColumnWidth(CT_AC_SKIP), 0);
            EXPECT_EQ(grid.GetColumnWidth(CT_STATE_FAILED), 0);
            EXPECT_EQ(grid.GetColumnWidth(CT_AC_DEL_M), automatic[CT_AC_DEL_M]);
            placed = d.geometry();
        });
    }
    // Each width is stored under its column name in Appearance\ReportDlg, with a hidden column
    // stored as 0.
    EXPECT_EQ(settings.GetProfileInt(u"Appearance\\ReportDlg", u"CT_AC_SKIP", -1), 0);
    EXPECT_EQ(settings.GetProfileInt(u"Appearance\\ReportDlg", u"CT_TITLE", -1), automatic[CT_TITLE]);
    EXPECT_FALSE(settings.GetProfileString(u"Appearance\\ReportDlg", u"WindowPos").IsEmpty());

    // The next report: the hidden columns stay hidden; sound stored widths are taken, unsound
    // ones (below -1, wider than the screen) and -1 keep the automatic width.
    settings.WriteProfileInt(u"Appearance\\ReportDlg", u"CT_DOC_PATH", 77);
    settings.WriteProfileInt(u"Appearance\\ReportDlg", u"CT_MPATH", -5);
    settings.WriteProfileInt(u"Appearance\\ReportDlg", u"CT_SPATH", 99999);
    settings.WriteProfileInt(u"Appearance\\ReportDlg", u"CT_TITLE", -1);
    {
        CReportDlg second(nullptr);
        second.AddProject(u"Backups", u"/projects/Backups.kep", StandInMembers(true));
        Run(second, [&](CReportDlg& d) {
            CGridCtrl& grid = *d.Grid();
            EXPECT_EQ(grid.GetColumnWidth(CT_AC_SKIP), 0);
            EXPECT_EQ(grid.GetColumnWidth(CT_STATE_FAILED), 0);
            EXPECT_EQ(grid.GetColumnWidth(CT_DOC_PATH), 77);
            EXPECT_EQ(grid.GetColumnWidth(CT_MPATH), automatic[CT_MPATH]);
            EXPECT_EQ(grid.GetColumnWidth(CT_SPATH), automatic[CT_SPATH]);
            EXPECT_EQ(grid.GetColumnWidth(CT_TITLE), automatic[CT_TITLE]);
            // The placement stored in WindowPos restores the first report's size.
            EXPECT_EQ(d.size(), placed.size());
            // "&Show all", then "&Autosize": every column back at its automatic width.
            prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
                auto& options = *qobject_cast<CReportOptionsDlg*>(host.Widget());
                EXPECT_FALSE(options.IsChecked(CReportOptionsDlg::RowOf(CT_AC_SKIP)));
                Click(options, CReportOptionsDlg::kShowAllButton);
                for (int row = 0; row < 22; ++row) EXPECT_TRUE(options.IsChecked(row)) << row;
                // Show all checks every row again, and Autosize then resets every column to its
                // automatic width.
                Click(options, CReportOptionsDlg::kAutosizeButton);
            });
            d.Customize();
            for (int col = CT_DOC_PATH; col <= CT_STATE_DONE; ++col)
                EXPECT_EQ(grid.GetColumnWidth(col), automatic[std::size_t(col)]) << col;
        });
    }
    // A damaged placement is ignored.
    settings.WriteProfileString(u"Appearance\\ReportDlg", u"WindowPos", u"1,2,3");
    CReportDlg third(nullptr);
    third.AddDocument(*MakeProfile());
    Run(third, [&](CReportDlg& d) { EXPECT_NE(d.size(), placed.size()); });
}

// The profile window's Report: choosing the count of the ambiguous entries brings the window
// up and selects exactly those entries in its plan; Close and another column change nothing.
class ReportCommandTest : public DocFixture {
public:
    // work.kem is saved after a sync of a, b and c. Then a and b change on both sides, the right
    // side 10 seconds later, giving two conflicts, and d.txt is new on the left.
    ReportCommandTest() : store(plat::SettingsStore::OpenInMemory()) {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir.WriteFile(std::string("left/") + name, name);
        auto doc = MakeProfile();
        ScanNow(*doc);
        SyncNow(*doc);
        EXPECT_TRUE(doc->OnSaveDocument(Path("work.kem")));
        // Two conflicts and a new file.
        for (const char* name : {"a.txt", "b.txt"}) {
            dir.WriteFile(std::string("left/") + name, "left");
            dir.WriteFile(std::string("right/") + name, "right, later");
            std::filesystem::last_write_time(
                dir.Path(std::string("right/") + name),
                std::filesystem::last_write_time(dir.Path(std::string("left/") + name)) + std::chrono::seconds(10));
        }
        dir.WriteFile("left/d.txt", "new");
        app.UseSettingsStore(store.get());
        app.UseTrayIcon(std::make_unique<StandInTray>(tray));
    }
    // Reloads the global application's recent-file list from this test's store while the store
    // still exists.
    ~ReportCommandTest() override { GetApp().RecentFiles().ReadList(RegistryProfile(*store)); }

    std::unique_ptr<plat::SettingsStore> store;
    StandInTray::State tray;
    CAppInstance app;
};

TEST_F(ReportCommandTest, ChoosingACountSelectsItsEntriesInThePlan) {
    {
        // The quick start is skipped only while InitInstance runs.
        SkipQuickstart skip;
        ASSERT_TRUE(app.InitInstance({}));
    }
    app.MainFrame()->resize(1000, 700);
    // Opening work.kem scans it, which shows the progress dialog with this id.
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("work.kem")));
    CAppDoc* doc = app.ProfileTemplate()->Documents().front();
    auto* view = dynamic_cast<CAppView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    // Lists, space-separated, the paths of plan entries with a grid row above 0 whose action cell
    // is selected in the profile window.
    auto selected = [&] {
        std::string out;
        for (const ProxyEntry& e : doc->Selection().Entries())
            if (e.gridRow > 0 && view->Grid().IsCellSelected(e.gridRow, PGC_ACTION))
                out += (out.empty() ? "" : " ") + e.node->record.GetPath().ToUtf8();
        return out;
    };
    auto choose = [&](int column) {
        // column is captured by value because the inspector runs later, when the report opens,
        // after choose has returned.
        prompts.Inspect([&, column](const gui::PromptRequest&, gui::PromptHost& host) {
            auto& report = *qobject_cast<CReportDlg*>(host.Widget());
            // A negative column closes the report without choosing. It first checks that the
            // profile is busy and that closing all documents leaves it open.
            if (column < 0) {
                // Nothing closes the profile while its report runs.
                EXPECT_TRUE(doc->IsBusy());
                app.CloseAllDocuments();
                EXPECT_EQ(app.DocumentCount(), 1u);
                host.EndModal(gui::IDOK);
                return;
            }
            // Focuses profile 0's cell in the chosen column, then clicks Show.
            report.Grid()->SetFocusCell(report.GridRowOf(0), column);
            QTest::mouseClick(qobject_cast<QPushButton*>(report.GetDlgItem(CReportDlg::kShowButton)), Qt::LeftButton);
        });
    };
    ASSERT_TRUE(app.MainFrame()->QueryCommand(ID_REPORT).enabled);
    // Clearing the selection and the modified flag lets each check see only what the report's
    // choice did.
    view->Grid().SetSelectedRange(-1, -1, -1, -1);
    doc->SetModifiedFlag(false);
    choose(-1);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_REPORT));
    EXPECT_EQ(selected(), "");
    choose(CT_DOC_PATH);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_REPORT));
    EXPECT_EQ(selected(), "") << "the file column selects nothing in a profile's report";
    choose(CT_AC_AMBIGUOUS);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_REPORT));
    // Choosing the ambiguous count selects exactly the two conflicts.
    EXPECT_EQ(selected(), "A.TXT B.TXT");
    // The conflicts' selection is cleared, so the next check sees only the CP_M entry.
    view->Grid().SetSelectedRange(-1, -1, -1, -1);
    choose(CT_AC_CP_M);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_REPORT));
    EXPECT_EQ(selected(), "D.TXT");
    EXPECT_FALSE(doc->IsModified()) << "choosing selects, it changes nothing";

    doc->SetModifiedFlag(false);
    // Closes the profile before exiting, so ExitInstance finds no open document.
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_FILE_CLOSE));
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_APP_EXIT));
    QApplication::processEvents();
    app.ExitInstance();
}

}  // namespace
