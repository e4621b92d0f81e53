// A project's batches in the real application over real profiles: the batch message and its
// "&Report..." button, a for-all answer that holds for the batch only, the batch
// synchronisation of two profiles to the disk, the project report and what a chosen cell does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "app/application.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/msgbox/tcx_msg_box.h"
#include "resources/command_ids.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/progress_fixture.h"
#include "tests/ui/support/project_fixture.h"
#include "ui/main/mdi_client.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/doc_view.h"
#include "ui/project/proj_doc.h"
#include "ui/project/proj_sel_dlg.h"
#include "ui/reports/report_dlg.h"

namespace {

using project_test::MemberList;

class ProjectBatchTest : public project_test::ProjectFixture {
protected:
    // The next prompt is the member selection: the members at `untick` (indexes among its
    // items) are switched off, then `button` ends it; the item titles are kept in `offered`.
    void Select(std::vector<std::size_t> untick, int button, std::vector<std::string>* offered = nullptr) {
        prompts.Inspect([untick, button, offered](const gui::PromptRequest& request, gui::PromptHost& host) {
            ASSERT_EQ(request.dialogId, CProjSelDlg::IDD);
            auto& dialog = *static_cast<CProjSelDlg*>(host.Widget());
            for (const SelectionItem& item : dialog.Items()) {
                EXPECT_TRUE(item.checked) << item.title.ToUtf8();
                if (offered) offered->push_back(item.title.ToUtf8());
            }
            for (std::size_t i : untick) {
                gui::Rect cell;
                ASSERT_TRUE(dialog.Grid()->GetCellRect(dialog.RowOfItem(i), 0, &cell));
                QTest::mouseClick(dialog.Grid()->viewport(), Qt::LeftButton, {},
                                  QPoint(cell.left + 60, (cell.top + cell.bottom) / 2));
            }
            host.EndModal(button);
        });
    }
    static void Click(QWidget* dialog, int id) {
        auto* window = dynamic_cast<gui::Dialog*>(dialog);
        ASSERT_NE(window, nullptr);
        auto* button = qobject_cast<QPushButton*>(window->GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// The report that not every member ran offers "&Report...": the box is the batch's (its caption,
// the text beside the icon, buttons 4 dialog units apart), and the button brings up the project
// report once the batch has returned.
TEST_F(ProjectBatchTest, ReportInTheBatchMessageBringsUpTheProjectReport) {
    const CString a = MakeProfile("a");
    const CString path =
        WriteProject("p", {{u"a.kem", a, 0, false, u"", -1}, {u"gone.kem", dir.CPath("gone.kem"), 0, false, u"", -1}});
    auto app = Start();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    ExpectScan();
    prompts.Answer(gui::IDABORT);  // gone.kem cannot be loaded
    prompts.Inspect([](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.title, u"Project Processing - Load member profiles");
        EXPECT_EQ(request.icon, 32515);
        auto* box = dynamic_cast<CTcxMsgBox*>(host.Widget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetLayoutValues().buttonGap, 4);
        EXPECT_EQ(box->GetLayoutValues().flags, 0u);
        EXPECT_FALSE(box->GetLayoutValues().CentresText());
        ASSERT_EQ(box->GetButtons().size(), 2u);
        EXPECT_EQ(box->GetButtons()[1].id, 1000u);
        EXPECT_EQ(box->GetButtons()[1].caption, u"&Report...");
        EXPECT_TRUE(SaveScreenshot(*host.Widget(), "batch_message_with_report"));
        Click(host.Widget(), CProjDoc::kReportButton);
    });
    EXPECT_EQ(project->LoadMembers(project->AllMembers()), RUN_FINISHED_WITH_ERRORS);
    // The report comes with the posted command, once the batch is over.
    bool reported = false;
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, CReportDlg::IDD);
        auto* report = dynamic_cast<CReportDlg*>(host.Widget());
        ASSERT_NE(report, nullptr);
        EXPECT_TRUE(report->IsProject());
        EXPECT_EQ(report->Rows().size(), 2u);
        reported = true;
        host.EndModal(gui::IDCANCEL);
    });
    EXPECT_TRUE(progress_test::WaitUntil([&] { return reported; }));
    app->ExitInstance();
}

// An "I&gnore all" given to the first member's error answers the second member's same question
// within the batch; after the batch the question is asked again.
TEST_F(ProjectBatchTest, AForAllAnswerHoldsForTheRestOfTheBatchOnly) {
    const CString path = WriteProject(
        "p", {{u"x.kem", dir.CPath("x.kem"), 0, false, u"", -1}, {u"y.kem", dir.CPath("y.kem"), 0, false, u"", -1}});
    auto app = Start();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    prompts.Answer(gui::IDIGNORE + kForAllAnswerOffset);
    prompts.Answer(gui::IDOK);  // the batch's report
    EXPECT_EQ(project->LoadMembers(project->AllMembers()), RUN_FINISHED_WITH_ERRORS);
    ASSERT_EQ(prompts.Requests().size(), 2u) << "y.kem's question was answered by the first";
    EXPECT_NE(prompts.Requests()[0].text.find(dir.CPath("x.kem").view()), std::u16string::npos);
    EXPECT_EQ(prompts.Requests()[1].text,
              u"Not all profiles have been processed successful.\nPlease see project report for further details.");
    prompts.Answer(gui::IDABORT);
    prompts.Answer(gui::IDOK);
    EXPECT_EQ(project->LoadMembers({project->Members()[1].get()}), RUN_FINISHED_WITH_ERRORS);
    ASSERT_EQ(prompts.Requests().size(), 4u);
    EXPECT_NE(prompts.Requests()[2].text.find(dir.CPath("y.kem").view()), std::u16string::npos);
    app->ExitInstance();
}

// Batch Sync over two profiles: the confirmation with both, each synchronised in turn, the
// trees on the disk equal afterwards, the success shown and the batch logged.
TEST_F(ProjectBatchTest, BatchSyncSynchronisesEveryOpenMemberToTheDisk) {
    const CString a = MakeProfile("a"), b = MakeProfile("b");
    WriteSide("a", "left", "one.txt", "1");
    WriteSide("b", "right", "sub/two.txt", "22");
    const CString path = WriteProject("p", {{u"a.kem", a, 0, false, u"", -1}, {u"b.kem", b, 0, false, u"", -1}});
    auto app = Start();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    CMainFrame& frame = *app->MainFrame();
    EXPECT_FALSE(frame.QueryCommand(ID_BATCH_SYNC).enabled) << "no member open";
    ExpectScan();
    ExpectScan();
    ASSERT_EQ(project->LoadMembers(project->AllMembers()), RUN_FINISHED);
    EXPECT_TRUE(frame.QueryCommand(ID_BATCH_SYNC).enabled);
    prompts.Inspect([](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, project_test::kConfirmDialog);
        host.EndModal(gui::IDOK);
    });
    ExpectProgress(project_test::kSyncDialog);
    ExpectProgress(project_test::kSyncDialog);
    prompts.Answer(gui::IDOK);
    EXPECT_TRUE(frame.RouteCommand(ID_BATCH_SYNC));
    EXPECT_EQ(ReadSide("a", "right", "one.txt"), "1");
    EXPECT_EQ(ReadSide("b", "left", "sub/two.txt"), "22");
    EXPECT_EQ(prompts.Requests().back().text, u"Successful finished.");
    EXPECT_EQ(prompts.Requests().back().title, u"Project Processing - Synchronize");
    EXPECT_EQ(prompts.Requests().back().icon, 191);
    EXPECT_EQ(TakeLog({IDS_BATCH_SYNC}), std::vector<std::string>{"1054 -2 " + path.ToUtf8()});
    app->ExitInstance();
}

// The batch commands offer their members in the selection dialog, all ticked: scanning the
// open ones (only the ticked are scanned, Cancel scans none), loading those not open, and
// removing any (their profiles stay open, as profiles of no project).
TEST_F(ProjectBatchTest, TheBatchCommandsActOnTheMembersChosenInTheSelection) {
    const CString a = MakeProfile("a"), b = MakeProfile("b"), c = MakeProfile("c");
    const CString path = WriteProject(
        "p", {{u"a.kem", a, 0, true, u"", -1}, {u"b.kem", b, 0, true, u"", -1}, {u"c.kem", c, 0, false, u"", -1}});
    auto app = Start();
    ExpectScan();
    ExpectScan();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    CMainFrame& frame = *app->MainFrame();

    // Scan: the open members offered; b switched off.
    std::vector<std::string> offered;
    Select({1}, gui::IDOK, &offered);
    std::vector<std::string> scanned;
    ExpectScan([&] { scanned.push_back(progressTitles.back()); });
    prompts.Answer(gui::IDOK);  // "Successful finished."
    EXPECT_TRUE(frame.RouteCommand(ID_BATCH_SCAN));
    EXPECT_EQ(offered, (std::vector<std::string>{"a.kem", "b.kem"}));
    EXPECT_EQ(scanned.size(), 1u);
    const std::size_t asked = prompts.Requests().size();
    Select({}, gui::IDCANCEL);
    EXPECT_TRUE(frame.RouteCommand(ID_BATCH_SCAN));
    EXPECT_EQ(prompts.Requests().size(), asked + 1) << "nothing scanned";

    // Load: c, the one not open, offered.
    offered.clear();
    Select({}, gui::IDOK, &offered);
    ExpectScan();
    EXPECT_TRUE(frame.RouteCommand(ID_LOAD_MEMBERS));
    EXPECT_EQ(offered, std::vector<std::string>{"c.kem"});
    EXPECT_EQ(MemberList(*project), "a.kem b.kem c.kem");
    EXPECT_EQ(app->DocumentCount(), 3u);

    // Remove: all offered, a kept.
    offered.clear();
    Select({0}, gui::IDOK, &offered);
    prompts.EscapeUnscripted();  // the batch's closing box
    EXPECT_TRUE(frame.RouteCommand(ID_REMOVE_MEMBERS));
    EXPECT_EQ(offered, (std::vector<std::string>{"a.kem", "b.kem", "c.kem"}));
    EXPECT_EQ(MemberList(*project), "a.kem");
    EXPECT_EQ(app->DocumentCount(), 3u) << "removed members stay open";
    app->ExitInstance();
}

// The project report has a row per member, open or not; a chosen file brings its member's
// window up (loading it), a chosen count of an open member selects those entries in its
// window, and the same count of a member that is not open does nothing.
TEST_F(ProjectBatchTest, TheProjectReportAndWhatAChosenCellDoes) {
    const CString a = MakeProfile("a"), b = MakeProfile("b");
    WriteSide("a", "left", "one.txt", "1");
    WriteSide("a", "left", "two.txt", "2");
    const CString path = WriteProject("p", {{u"a.kem", a, 0, true, u"", -1}, {u"b.kem", b, 0, false, u"", -1}});
    auto app = Start();
    ExpectScan();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    ProjectMember& memberA = *project->Members()[0];
    ProjectMember& memberB = *project->Members()[1];
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, CReportDlg::IDD);
        auto* report = dynamic_cast<CReportDlg*>(host.Widget());
        ASSERT_NE(report, nullptr);
        CGridCtrl& grid = *report->Grid();
        EXPECT_EQ(grid.GetItemText(2, CT_TITLE), project->GetTitle());
        EXPECT_EQ(grid.GetItemText(report->GridRowOf(0), CT_TITLE), u"a.kem");
        EXPECT_EQ(grid.GetItemText(report->GridRowOf(1), CT_MPATH), u"profile not loaded");
        EXPECT_TRUE(report->IsSelectableCell(report->GridRowOf(0), CT_AC_CP_M));
        report->resize(1100, 260);
        QApplication::processEvents();
        EXPECT_TRUE(SaveScreenshot(*report, "project_report"));
        grid.SetFocusCell(report->GridRowOf(0), CT_AC_CP_M);
        Click(report, CReportDlg::kShowButton);
    });
    EXPECT_TRUE(app->MainFrame()->RouteCommand(ID_PROJECT_REPORT));
    CAppDoc& docA = *memberA.document;
    ViewCounts counts;
    ASSERT_TRUE(docA.GetFirstView()->GetCounts(counts));
    EXPECT_EQ(counts.selected, 2u) << "the two copies to the right";
    EXPECT_EQ(app->MainFrame()->MdiArea()->activeSubWindow(), docA.GetFirstFrame());

    // A count of a member that is not open: nothing opens.
    project->ShowReportChoice(memberB, CT_AC_SKIP);
    EXPECT_EQ(memberB.document, nullptr);
    // Its file: it loads and comes up.
    ExpectScan();
    project->ShowReportChoice(memberB, CT_DOC_PATH);
    ASSERT_NE(memberB.document, nullptr);
    EXPECT_EQ(app->MainFrame()->MdiArea()->activeSubWindow(), memberB.document->GetFirstFrame());
    app->ExitInstance();
}

}  // namespace
