// The project window in the real main window: its tree of the project, the context menu's
// items by what is selected, its keys, its batch scan, and drag and drop, whose every drop
// reorders the same members (a property over random selections and targets, the order kept by
// a save and a new open). Screenshots: the window docked with loaded and grey members and a
// drag's drop line.
#include "ui/project/proj_ctrl_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <random>

#include "app/application.h"
#include "platform/gui/menu_builder.h"
#include "platform/gui/qt_convert.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/project_fixture.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_doc_template.h"
#include "ui/project/proj_doc.h"

namespace {

using project_test::MemberList;

class ProjectBarTest : public project_test::ProjectFixture {
protected:
    // Selects exactly the items of these members (and the root with root true).
    static void Select(CProjCtrlBar& bar, const std::vector<const ProjectMember*>& members, bool root = false) {
        tree::CBarTreeCtrl& tree = bar.Tree();
        tree.ClearSelection();
        if (root) tree.SetItemState(bar.RootItem(), tree::TVIS_SELECTED, tree::TVIS_SELECTED);
        for (const ProjectMember* member : members)
            tree.SetItemState(bar.ItemOf(member), tree::TVIS_SELECTED, tree::TVIS_SELECTED);
    }
    static gui::Point Centre(CProjCtrlBar& bar, tree::HTREEITEM item) {
        const gui::Rect rect = bar.Tree().GetItemRect(item);
        return {rect.left + 40, (rect.top + rect.bottom) / 2};
    }
    // The menu's items as their texts, "-" for a separator.
    static std::vector<std::string> Items(QMenu& menu) {
        std::vector<std::string> texts;
        for (QAction* action : menu.actions())
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return texts;
    }
};

// The menu keeps what fits the selection: the root alone the project's own items, members the
// members' items (Save As for one open member, the scans and Synchronize only with an open one),
// both together only what fits both; no separator first and none after another.
TEST_F(ProjectBarTest, TheContextMenuKeepsTheItemsThatFitTheSelection) {
    const CString a = MakeProfile("a"), b = MakeProfile("b");
    const CString path = WriteProject("p", {{u"a.kem", a, 0, true, u"", -1}, {u"b.kem", b, 0, false, u"", -1}});
    auto app = Start();
    ExpectScan();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    CProjCtrlBar& bar = *app->MainFrame()->ProjectBar();
    const ProjectMember* open = project->Members()[0].get();
    const ProjectMember* closed = project->Members()[1].get();
    EXPECT_EQ(bar.Tree().GetItemText(bar.RootItem()), u"Project \"p.rvo\"");
    struct Case {
        const char* what;
        std::vector<const ProjectMember*> members;
        bool root;
        std::vector<std::string> items;
    };
    const std::vector<std::string> tail = {"-", "&Report...", "-", "&Docked", "&Hide"};
    const auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Case cases[] = {
        {"the root", {}, true, with({"Add &new profile...", "Add profile from &file...", "-", "&Close"})},
        {"one open member",
         {open},
         false,
         with({"&Open", "Save &As...", "R&emove...\tDel", "-", "Re&scan", "&Binary Rescan", "S&ynchronize..."})},
        {"one closed member", {closed}, false, with({"&Open", "R&emove...\tDel"})},
        {"both members",
         {open, closed},
         false,
         with({"&Open", "R&emove...\tDel", "-", "Re&scan", "&Binary Rescan", "S&ynchronize..."})},
        {"the root and a member", {open}, true, {"&Report...", "-", "&Docked", "&Hide"}},
    };
    for (const Case& c : cases) {
        Select(bar, c.members, c.root);
        std::unique_ptr<QMenu> menu(bar.CreateContextMenu());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Items(*menu), c.items) << c.what;
        QAction* docked = gui::FindMenuCommand(*menu, ID_PROJECT_DOCKED);
        ASSERT_NE(docked, nullptr);
        EXPECT_TRUE(docked->isChecked()) << c.what;
    }
    // The active profile joins from the root's menu while it belongs to no project.
    ExpectScan();
    ASSERT_TRUE(app->OpenDocumentFile(MakeProfile("c")));
    Select(bar, {}, true);
    std::unique_ptr<QMenu> menu(bar.CreateContextMenu());
    EXPECT_NE(gui::FindMenuCommand(*menu, ID_ADD_ACTIVE_PROFILE), nullptr);
    // At the normal level there is no binary rescan.
    GetApp().SetUserLevel(0);
    Select(bar, {open});
    menu.reset(bar.CreateContextMenu());
    EXPECT_EQ(gui::FindMenuCommand(*menu, ID_BATCH_BINARY_SCAN), nullptr);
    app->ExitInstance();
}

// Enter and a double click load the selected members; Shift+Delete takes them out of the
// project without asking, their profiles staying open; Rescan scans the open ones with the
// batch's questions but no notice of success, and logs nothing.
TEST_F(ProjectBarTest, KeysDoubleClickAndRescanActOnTheSelectedMembers) {
    const CString a = MakeProfile("a"), b = MakeProfile("b"), c = MakeProfile("c");
    const CString path = WriteProject(
        "p", {{u"a.kem", a, 0, false, u"", -1}, {u"b.kem", b, 0, false, u"", -1}, {u"c.kem", c, 0, false, u"", -1}});
    auto app = Start();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    CProjCtrlBar& bar = *app->MainFrame()->ProjectBar();
    QTreeWidget* view = bar.Tree().View();
    Select(bar, {project->Members()[0].get(), project->Members()[1].get()});
    ExpectScan();
    ExpectScan();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(MemberList(*project), "a.kem b.kem (c.kem)");
    Select(bar, {project->Members()[2].get()});
    ExpectScan();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       gui::ToQPoint(Centre(bar, bar.ItemOf(project->Members()[2].get()))));
    EXPECT_EQ(MemberList(*project), "a.kem b.kem c.kem");

    Select(bar, {project->Members()[0].get(), project->Members()[2].get()});
    const std::size_t asked = prompts.Requests().size();
    TakeLog({IDS_SCAN_DIRECTORIES});
    ExpectScan();
    ExpectScan();
    bar.OnContextCommand(ID_BATCH_SCAN);
    EXPECT_EQ(prompts.Requests().size(), asked + 2) << "the two scans and no notice";
    EXPECT_EQ(TakeLog({IDS_SCAN_DIRECTORIES}).size(), 2u) << "each profile's own line only";

    CAppDoc* docB = project->Members()[1]->document;
    Select(bar, {project->Members()[1].get()});
    QTest::keyClick(view, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(MemberList(*project), "a.kem c.kem");
    EXPECT_EQ(app->ProfileTemplate()->Documents(), std::vector<CAppDoc*>{docB});
    EXPECT_EQ(view->topLevelItem(0)->childCount(), 2);
    app->ExitInstance();
}

// A drag from the root, or of every member, does nothing; Escape, any key or a lost capture
// end a drag without a move; a drop of members on a member puts them right behind it in
// their order, on the root first of all.
TEST_F(ProjectBarTest, DragAndDropReordersAndEndsWithoutAMoveWhenCancelled) {
    std::vector<ProjectFileMember> stored;
    for (const char* name : {"a", "b", "c", "d", "e"})
        stored.push_back({CString::FromUtf8(name), dir.CPath(std::string(name) + ".kem"), 0, false, u"", -1});
    const CString path = WriteProject("p", stored);
    auto app = Start();
    app->MainFrame()->resize(900, 600);
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    CProjCtrlBar& bar = *app->MainFrame()->ProjectBar();
    QApplication::processEvents();
    const auto item = [&](std::size_t i) { return bar.ItemOf(project->Members()[i].get()); };

    bar.BeginDrag(bar.RootItem());
    EXPECT_FALSE(bar.IsDragging()) << "the root";
    Select(bar, {project->Members()[0].get(), project->Members()[1].get(), project->Members()[2].get(),
                 project->Members()[3].get(), project->Members()[4].get()});
    bar.BeginDrag(item(0));
    EXPECT_FALSE(bar.IsDragging()) << "every member";

    // Escape, a key, a lost capture: no move.
    for (int end = 0; end < 3; ++end) {
        Select(bar, {project->Members()[0].get()});
        bar.BeginDrag(item(0));
        ASSERT_TRUE(bar.IsDragging());
        EXPECT_EQ(bar.DragImage(), 1);
        bar.DragTo(Centre(bar, item(3)));
        EXPECT_EQ(bar.Tree().GetDropLineItem(), item(3));
        if (end == 0) QTest::keyClick(&bar, Qt::Key_Escape);
        if (end == 1) QTest::keyClick(bar.Tree().View(), Qt::Key_Space);
        if (end == 2) gui::Window::ReleaseCapture();
        EXPECT_FALSE(bar.IsDragging()) << end;
        EXPECT_EQ(bar.Tree().GetDropLineItem(), nullptr);
        EXPECT_EQ(MemberList(*project), "(a) (b) (c) (d) (e)") << end;
    }

    // b and d dropped on the root: first, in their order.
    Select(bar, {project->Members()[1].get(), project->Members()[3].get()});
    bar.BeginDrag(item(1));
    EXPECT_EQ(bar.DragImage(), 2);
    bar.DragTo({5, bar.Tree().View()->viewport()->height() - 2});
    bar.Drop(Centre(bar, bar.RootItem()));
    EXPECT_EQ(MemberList(*project), "(b) (d) (a) (c) (e)");
    EXPECT_TRUE(project->IsModified());
    // e dropped on a: right behind it.
    Select(bar, {project->Members()[4].get()});
    bar.BeginDrag(item(4));
    bar.Drop(Centre(bar, item(2)));
    EXPECT_EQ(MemberList(*project), "(b) (d) (a) (e) (c)");
    app->ExitInstance();
}

// Every drop of any selection on any item keeps exactly the members it had: the dragged ones
// together in their order behind the target (first for the root), the others in their order;
// the tree shows the project's order, and a save and a new open keep it.
TEST_F(ProjectBarTest, EveryDropIsAReorderingOfTheSameMembers) {
    std::mt19937 random(20240611);
    auto app = Start();
    app->MainFrame()->resize(900, 700);
    for (int round = 0; round < 40; ++round) {
        const int count = 2 + int(random() % 7);
        std::vector<ProjectFileMember> stored;
        for (int i = 0; i < count; ++i) {
            const std::string name = "m" + std::to_string(i);
            stored.push_back({CString::FromUtf8(name), dir.CPath(name + ".kem"), 0, false, u"", -1});
        }
        const CString path = WriteProject("p", stored);
        CProjDoc* project = app->OpenProject(path);
        ASSERT_NE(project, nullptr);
        CProjCtrlBar& bar = *app->MainFrame()->ProjectBar();
        QApplication::processEvents();
        const CProjDoc::MemberList before = project->AllMembers();
        CProjDoc::MemberList dragged;
        for (ProjectMember* member : before)
            if (random() % 2) dragged.push_back(member);
        if (dragged.empty()) dragged.push_back(before[random() % before.size()]);
        if (dragged.size() == before.size()) dragged.pop_back();
        std::vector<const ProjectMember*> selection(dragged.begin(), dragged.end());
        Select(bar, selection);
        const std::size_t targetIndex = random() % (before.size() + 1);
        ProjectMember* target = targetIndex == before.size() ? nullptr : before[targetIndex];
        bar.BeginDrag(bar.ItemOf(dragged.front()));
        ASSERT_TRUE(bar.IsDragging()) << round;
        bar.Drop(Centre(bar, target ? bar.ItemOf(target) : bar.RootItem()));
        const CProjDoc::MemberList after = project->AllMembers();
        SCOPED_TRACE("round " + std::to_string(round) + ": " + MemberList(*project));
        // The same members, each once.
        ASSERT_TRUE(std::is_permutation(after.begin(), after.end(), before.begin(), before.end()));
        // The tree shows the project's order.
        EXPECT_EQ(bar.MembersInTreeOrder(), after);
        // The dragged ones together in their order; the others in theirs.
        const auto first = std::find(after.begin(), after.end(), dragged.front());
        ASSERT_LE(std::size_t(after.end() - first), after.size());
        EXPECT_TRUE(std::equal(dragged.begin(), dragged.end(), first));
        CProjDoc::MemberList others, othersBefore;
        for (ProjectMember* m : after)
            if (std::find(dragged.begin(), dragged.end(), m) == dragged.end()) others.push_back(m);
        for (ProjectMember* m : before)
            if (std::find(dragged.begin(), dragged.end(), m) == dragged.end()) othersBefore.push_back(m);
        EXPECT_EQ(others, othersBefore);
        // Behind the target, first for the root.
        if (!target) {
            EXPECT_EQ(first, after.begin());
        }
        if (target && std::find(dragged.begin(), dragged.end(), target) == dragged.end()) {
            const auto at = std::find(after.begin(), after.end(), target);
            EXPECT_EQ(at + 1, first);
        }
        // Saved and opened again, the order stays.
        const std::string order = MemberList(*project);
        ASSERT_TRUE(project->DoFileSave());
        ASSERT_TRUE(app->CloseProject());
        project = app->OpenProject(path);
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(MemberList(*project), order);
        ASSERT_TRUE(app->CloseProject());
    }
    app->ExitInstance();
}

// The window docked at the left of the main window: the project, two loaded members and a grey
// one, a drag of one member showing its drop line. The picture goes to the architecture notes.
TEST_F(ProjectBarTest, TheWindowDockedWithLoadedAndGreyMembersAndADropLine) {
    const CString a = MakeProfile("Documents"), b = MakeProfile("Photos"), c = MakeProfile("Music");
    WriteSide("Documents", "left", "letter.txt", "dear");
    const CString path = WriteProject("Backups", {{u"Documents.kem", a, 0, true, u"", -1},
                                                  {u"Photos.kem", b, 0, true, u"", -1},
                                                  {u"Music.kem", c, 0, false, u"", -1}});
    auto app = Start();
    app->MainFrame()->resize(1000, 640);
    ExpectScan();
    ExpectScan();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    CProjCtrlBar& bar = *app->MainFrame()->ProjectBar();
    QApplication::processEvents();
    Select(bar, {project->Members()[2].get()});
    bar.BeginDrag(bar.ItemOf(project->Members()[2].get()));
    ASSERT_TRUE(bar.IsDragging());
    bar.DragTo(Centre(bar, bar.ItemOf(project->Members()[0].get())));
    EXPECT_EQ(bar.Tree().GetDropLineItem(), bar.ItemOf(project->Members()[0].get()));
    QApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*app->MainFrame(), "project_window_docked"));
    EXPECT_TRUE(SaveScreenshot(bar, "project_window_drop_line"));
    bar.CancelDrag();
    app->ExitInstance();
}

}  // namespace
