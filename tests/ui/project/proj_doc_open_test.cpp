// Opening a project in the real application offscreen, over real profiles: which members load
// and in which order, the frames' places, what is told of the members that do not load, the
// project window's hints, damaged files, a member named twice, relative paths after a move.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <filesystem>

#include "app/application.h"
#include "engine/log/logger.h"
#include "platform/core/window_placement.h"
#include "platform/gui/window_pos.h"
#include "resources/string_ids.h"
#include "tests/engine/support/byte_builder.h"
#include "tests/ui/support/project_fixture.h"
#include "ui/main/mdi_client.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_view.h"
#include "ui/project/proj_ctrl_bar.h"
#include "ui/project/proj_doc.h"

namespace {

using project_test::MemberList;
using project_test::RecordingTree;

class ProjectOpenTest : public project_test::ProjectFixture {};

CString Placement(int left, int top, int right, int bottom) {
    WindowPlacement p;
    p.length = sizeof p;
    p.showCommand = 1;
    p.minX = p.minY = p.maxX = p.maxY = -1;
    p.left = left;
    p.top = top;
    p.right = right;
    p.bottom = bottom;
    return FormatWindowPlacement(p);
}

CString FramePlacement(CAppDoc& document) {
    QMdiSubWindow* frame = document.GetFirstFrame();
    return frame ? FormatWindowPlacement(gui::GetWindowPlacement(*frame)) : CString();
}

// Members that were open at the last save load, the highest z-order first and the frame that
// was active last at the end, each at its place; a closed member stays closed and one whose
// file is gone fails to load; both are named in the log as not open, and the batch's report
// says not every profile loaded. The frames' order and places are those stored: the project
// is not modified by opening it.
TEST_F(ProjectOpenTest, TheMembersThatWereOpenLoadTheActiveOneLastAndTheRestIsToldOf) {
    const CString a = MakeProfile("a"), b = MakeProfile("b"), c = MakeProfile("c"), d = MakeProfile("d");
    const CString gone = dir.CPath("gone.kem");
    const CString path = WriteProject("backup", {{u"a.kem", a, 0, true, Placement(10, 10, 310, 210), 2},
                                                 {u"b.kem", b, 0, true, Placement(40, 30, 340, 230), 0},
                                                 {u"c.kem", c, 0, false, u"", -1},
                                                 {u"d.kem", d, 0, true, Placement(70, 50, 370, 250), 1},
                                                 {u"gone.kem", gone, 0, true, u"", -1}});
    auto app = Start();
    RecordingTree tree;
    ExpectScan();
    ExpectScan();
    ExpectScan();
    prompts.Answer(gui::IDABORT);  // the missing file's load
    prompts.Answer(gui::IDOK);     // the batch's report
    CProjDoc project(app->MainFrame(), app->ProfileTemplate(), [] { return static_cast<CDocView*>(new CAppView); });
    project.SetTreeView(&tree);
    ASSERT_TRUE(project.OnOpenDocument(path));
    EXPECT_EQ(progressTitles, (std::vector<std::string>{"Scan directories - a.kem", "Scan directories - d.kem",
                                                        "Scan directories - b.kem"}));
    EXPECT_EQ(MemberList(project), "a.kem b.kem (c.kem) d.kem (gone.kem)");
    EXPECT_EQ(project.LastResult(), RUN_FINISHED_WITH_ERRORS);
    const auto& requests = prompts.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[4].title, u"Project Processing - Load synchronization project");
    EXPECT_EQ(requests[4].text,
              u"Not all profiles have been processed successful.\nPlease see project report for further details.");
    EXPECT_EQ(TakeLog({IDS_MEMBER_NOT_OPEN}),
              (std::vector<std::string>{"1304 -3 " + c.ToUtf8(), "1304 -3 " + gone.ToUtf8()}));
    // The frame that was active last is on top, each frame where it was.
    CMDIClient& area = *app->MainFrame()->MdiArea();
    ASSERT_NE(area.activeSubWindow(), nullptr);

    EXPECT_EQ(area.activeSubWindow(), project.Members()[1]->document->GetFirstFrame());
    EXPECT_EQ(FramePlacement(*project.Members()[0]->document), Placement(10, 10, 310, 210));
    EXPECT_EQ(FramePlacement(*project.Members()[3]->document), Placement(70, 50, 370, 250));
    EXPECT_FALSE(project.IsModified());
    // The window saw the root named after the file, its title, then the members built.
    const std::vector<std::string> hints = tree.TakeHints();
    ASSERT_GE(hints.size(), 3u);
    EXPECT_EQ(hints.front(), "4");
    EXPECT_NE(std::find(hints.begin(), hints.end(), "0 backup"), hints.end());
    EXPECT_NE(std::find(hints.begin(), hints.end(), "5 backup.rvo"), hints.end());
    EXPECT_EQ(hints.back(), "1");
    project.OnCloseDocument();
    app->ExitInstance();
}

// Which members load: the setting "OpenProjectUserSelect" off loads those that were open at
// the last save; during an unattended run "AutoSyncOnProjectOpen" decides (0 all of them, 1
// those that were open). A choice that differs from the last save marks the project modified.
TEST_F(ProjectOpenTest, TheSelectionModeChoosesTheMembersThatLoad) {
    const CString a = MakeProfile("a"), b = MakeProfile("b");
    const CString path =
        WriteProject("p", {{u"a.kem", a, 0, true, Placement(10, 10, 310, 210), 0}, {u"b.kem", b, 0, false, u"", -1}});
    struct Case {
        bool unattended;
        int onProjectOpen;
        const char* members;
        bool modified;
    };
    const Case cases[] = {
        {false, 0, "a.kem (b.kem)", false},
        {true, 0, "a.kem b.kem", true},
        {true, 1, "a.kem (b.kem)", false},
    };
    for (const Case& c : cases) {
        autoSyncOnProjectOpen = c.onProjectOpen;
        auto app = Start();
        GetApp().SetAutoSyncRunning(c.unattended);
        const int loaded = c.onProjectOpen == 0 && c.unattended ? 2 : 1;
        for (int i = 0; i < loaded; ++i) ExpectScan();
        CProjDoc* project = app->OpenProject(path);
        ASSERT_NE(project, nullptr) << c.members;
        EXPECT_EQ(MemberList(*project), c.members);
        EXPECT_EQ(project->IsModified(), c.modified) << c.members;
        GetApp().SetAutoSyncRunning(false);
        project->OnCloseDocument();
        EXPECT_EQ(app->Project(), nullptr);
        app->ExitInstance();
    }
}

// A file that cannot be read is refused with its text and leaves an empty, unmodified project
// whose last result is 2, the file as it was; Retry reads it again, and a mended file opens.
TEST_F(ProjectOpenTest, AFileThatCannotBeReadLeavesAnEmptyProjectAndRetryReadsItAgain) {
    const CString a = MakeProfile("a");
    const CString path = WriteProject("p", {{u"a.kem", a, 0, false, u"", -1}});
    const std::string good = dir.ReadFile("p.rvo");
    auto app = Start();
    struct Case {
        const char* what;
        std::string bytes;
        const char16_t* text;
    };
    std::string changed = good;
    changed[40] = char(changed[40] ^ 1);
    const std::string body = good.substr(0, good.size() - 16);
    std::string newer = body;
    newer[16] = 3;
    std::string foreign = body;
    foreign[3] = 'X';
    const Case cases[] = {
        {"a changed byte", changed, u"the document seems to be corrupted."},
        {"a cut file", kit::ByteBuilder().Raw(body.substr(0, 50)).Sign().str(), u"Failure on read/write operation."},
        {"a newer version", kit::ByteBuilder().Raw(newer).Sign().str(),
         u"The document has a data format of an unsupported, higher program version."},
        {"a foreign file", kit::ByteBuilder().Raw(foreign).Sign().str(), u"The document has a bad format."},
    };
    for (const Case& c : cases) {
        dir.WriteFile("p.rvo", c.bytes);
        prompts.Answer(gui::IDABORT);
        CProjDoc project(app->MainFrame(), app->ProfileTemplate(), nullptr);
        EXPECT_FALSE(project.OnOpenDocument(path)) << c.what;
        EXPECT_TRUE(project.Members().empty()) << c.what;
        EXPECT_FALSE(project.IsModified()) << c.what;
        EXPECT_EQ(project.LastResult(), RUN_FINISHED_WITH_ERRORS) << c.what;
        EXPECT_EQ(dir.ReadFile("p.rvo"), c.bytes) << c.what;
        ASSERT_FALSE(prompts.Requests().empty());
        EXPECT_EQ(prompts.Requests().back().title, u"Wendelkast 8.00 - Load synchronization project") << c.what;
        EXPECT_NE(prompts.Requests().back().text.find(c.text), std::u16string::npos)
            << c.what << ": " << CString(prompts.Requests().back().text).ToUtf8();
    }
    // Retry after the file was mended reads it again from the start.
    dir.WriteFile("p.rvo", changed);
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        dir.WriteFile("p.rvo", good);
        host.EndModal(gui::IDRETRY);
    });
    CProjDoc project(app->MainFrame(), app->ProfileTemplate(), nullptr);
    EXPECT_TRUE(project.OnOpenDocument(path));
    EXPECT_EQ(MemberList(project), "(a.kem)");
    project.OnCloseDocument();
    app->ExitInstance();
}

// A member named twice loads once: the second stays unloaded and is told of; a member that is
// a folder or no profile stays unloaded, grey in the project window.
TEST_F(ProjectOpenTest, AMemberNamedTwiceOrNoProfileStaysUnloadedAndGrey) {
    const CString a = MakeProfile("a");
    dir.MakeDirectory("folder.kem");
    dir.WriteFile("text.kem", "not a profile at all");
    const CString path = WriteProject("p", {{u"a.kem", a, 0, true, u"", -1},
                                            {u"again.kem", a, 0, true, u"", -1},
                                            {u"folder.kem", dir.CPath("folder.kem"), 0, true, u"", -1},
                                            {u"text.kem", dir.CPath("text.kem"), 0, true, u"", -1}});
    auto app = Start();
    ExpectScan();
    prompts.Answer(gui::IDABORT).Answer(gui::IDABORT);  // the folder's and the text's loads
    prompts.Answer(gui::IDOK);                          // the batch's report
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(MemberList(*project), "a.kem (again.kem) (folder.kem) (text.kem)");
    EXPECT_EQ(TakeLog({IDS_MEMBER_NOT_OPEN}).size(), 3u);
    CProjCtrlBar& bar = *app->MainFrame()->ProjectBar();
    const auto colour = [&](std::size_t i) { return bar.Tree().GetItemColor(bar.ItemOf(project->Members()[i].get())); };
    EXPECT_EQ(colour(0), tree::CTreeCtrlColorEx::kNoColor);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(colour(i), CProjCtrlBar::kUnloadedColor) << i;
    app->ExitInstance();
}

// A stored place that lies off the MDI area puts the frame inside it.
TEST_F(ProjectOpenTest, AFrameStoredOffTheAreaIsPutInsideIt) {
    const CString a = MakeProfile("a");
    const CString path = WriteProject("p", {{u"a.kem", a, 0, true, Placement(5000, -4000, 5300, -3800), 0}});
    auto app = Start();
    ExpectScan();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    QMdiSubWindow* frame = project->Members()[0]->document->GetFirstFrame();
    ASSERT_NE(frame, nullptr);
    const QRect area = app->MainFrame()->MdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(frame->geometry())) << frame->geometry().x() << "," << frame->geometry().y();
    EXPECT_EQ(frame->width(), 300);
    EXPECT_EQ(frame->height(), 200);
    app->ExitInstance();
}

// Relative paths, one of them climbing out of the project's folder, find the profiles after
// project and profiles were copied elsewhere together.
TEST_F(ProjectOpenTest, RelativePathsResolveAfterTheProjectAndItsProfilesMoved) {
    dir.MakeDirectory("old/projects");
    MakeProfile("old/projects/near");
    MakeProfile("old/shared/far");
    WriteProject("old/projects/p", {{u"near.kem", dir.CPath("old/projects/near.kem"), 0, false, u"", -1},
                                    {u"far.kem", dir.CPath("old/shared/far.kem"), 0, false, u"", -1}});
    // The files move; the trees the profiles synchronise stay where they are.
    dir.MakeDirectory("new/projects");
    dir.MakeDirectory("new/shared");
    for (const char* file : {"projects/p.rvo", "projects/near.kem", "shared/far.kem"}) {
        std::filesystem::rename(dir.Path(std::string("old/") + file), dir.Path(std::string("new/") + file));
    }
    auto app = Start();
    CProjDoc* project = app->OpenProject(dir.CPath("new/projects/p.rvo"));
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->Members().size(), 2u);
    EXPECT_EQ(project->Members()[0]->path, dir.CPath("new/projects/near.kem"));
    EXPECT_EQ(project->Members()[1]->path, dir.CPath("new/shared/far.kem"));
    // They load from there.
    ExpectScan();
    ExpectScan();
    EXPECT_EQ(project->LoadMembers(project->AllMembers()), RUN_FINISHED);
    EXPECT_EQ(MemberList(*project), "near.kem far.kem");
    app->ExitInstance();
}

}  // namespace
