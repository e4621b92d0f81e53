// The real program running a project unattended, without a display: the project's members
// synchronised to the disk, the project saved, the exit code the worst severity logged; a
// project file that cannot be read ends with 2 and changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/pre_post_confirm.h"
#include "app/preferences.h"
#include "app/project_file.h"
#include "app/registry_profile.h"
#include "engine/error_info.h"
#include "platform/core/posix_file_system.h"
#include "platform/core/settings_store.h"
#include "tests/engine/support/two_way_pair.h"
#include "tests/wendelkast/program.h"

namespace {

using namespace kit::scenario;
using e2e::Describe;
using e2e::Outcome;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class UnattendedProject : public testing::Test {
protected:
    void SetUp() override {
        if (e2e::ProgramPath().empty()) GTEST_SKIP() << "wendelkast is not built";
    }
    // A project of the profiles, saved beside the sandbox's files.
    CString WriteProject(const std::vector<CString>& profiles, const CProjectPreferences& preferences = {}) {
        ProjectFileContent content;
        for (const CString& profile : profiles) content.members.push_back({profile, profile, 0, true, u"", -1});
        const CString path = sandbox.dir.CPath("backup.rvo");
        ErrorInfo error;
        EXPECT_TRUE(SaveProjectFile(plat::PosixFs(), path, content, preferences, {8, 0, 0}, error));
        return path;
    }

    e2e::Sandbox sandbox;
};

// Two profiles of one project, each changed on both sides: one run synchronises both, saves
// the project and ends with 1 (the scans found entries to synchronise); the next run has
// nothing to do.
TEST_F(UnattendedProject, TheMembersAreSynchronisedAndTheProjectSaved) {
    TwoWayPair first(Backend::Posix), second(Backend::Posix);
    first.Start(Tree{{"a.txt", "alpha"}});
    second.Start(Tree{{"photos/p.jpg", "picture"}});
    if (HasFatalFailure()) return;
    first.left.Write("a.txt", "alpha, changed on the left", T(100));
    first.right.Write("new on the right.txt", "new", T(100));
    second.right.Write("photos/p.jpg", "picture, edited on the right", T(100));
    second.left.Write("photos/q.jpg", "another", T(100));
    const CString project = WriteProject({first.profile, second.profile});
    const std::string before = e2e::ReadBytes(project.ToUtf8());

    const Outcome run = e2e::Run(sandbox, {"/AutoSync", project.ToUtf8()});
    ASSERT_TRUE(run.ended) << Describe(run);
    EXPECT_EQ(run.code, 1) << Describe(run);
    EXPECT_EQ(first.left.Read(), first.right.Read());
    EXPECT_EQ(second.left.Read(), second.right.Read());
    EXPECT_EQ(first.right.Read().Find("a.txt")->bytes, "alpha, changed on the left");
    EXPECT_EQ(second.left.Read().Find("photos/p.jpg")->bytes, "picture, edited on the right");
    EXPECT_TRUE(Has(run.err, "Batch Sync")) << run.err;
    EXPECT_TRUE(Has(run.err, "'AutoSync' finished")) << run.err;
    EXPECT_TRUE(Has(run.err, "Close synchronization project")) << run.err;
    EXPECT_FALSE(Has(run.err, "Closing unsaved document")) << run.err;
    // The project was saved: its members' windows were open.
    ProjectFileContent content;
    CProjectPreferences preferences;
    ErrorInfo error;
    ASSERT_TRUE(LoadProjectFile(plat::PosixFs(), project, content, preferences, error));
    ASSERT_EQ(content.members.size(), 2u);
    EXPECT_TRUE(content.members[0].open);
    EXPECT_NE(e2e::ReadBytes(project.ToUtf8()), before);

    const Outcome again = e2e::Run(sandbox, {"/AutoSync", project.ToUtf8()});
    EXPECT_EQ(again.code, 0) << Describe(again);
    EXPECT_TRUE(Has(again.err, "No need to sync, nothing to process.")) << again.err;
}

// A project whose pre-processing command leaves a marker file: unconfirmed, nobody is there
// to confirm it, so it does not run, the open fails and the exit is 2 with nothing
// synchronised; once the user confirmed it, it runs before the members are synchronised.
TEST_F(UnattendedProject, ThePreProcessingCommandRunsOnlyOnceConfirmed) {
    TwoWayPair pair(Backend::Posix);
    pair.Start(Tree{{"a.txt", "alpha"}});
    if (HasFatalFailure()) return;
    pair.left.Write("a.txt", "changed", T(100));
    const std::string marker = sandbox.dir.Path("mounted").string();
    PrePostCommand command;
    command.enable = true;
    command.title = u"Mount";
    command.command = u"/bin/sh -c \"echo ran >> '" + CString::FromUtf8(marker) + u"'\"";
    CProjectPreferences preferences;
    preferences.SetPreProcessing(command);
    const CString project = WriteProject({pair.profile}, preferences);

    const Outcome refused = e2e::Run(sandbox, {"/AutoSync", project.ToUtf8()});
    ASSERT_TRUE(refused.ended) << Describe(refused);
    EXPECT_EQ(refused.code, 2) << Describe(refused);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(pair.right.Read().Find("a.txt")->bytes, "alpha");

    {
        plat::SettingsOpenStatus status;
        auto store = plat::SettingsStore::Open(CString::FromUtf8(sandbox.registry), status);
        ASSERT_TRUE(status.IsKept());
        RegistryProfile settings(*store);
        ASSERT_TRUE(ConfirmPrePostCommand(settings, project, PrePostStage::Pre, command));
    }
    const Outcome run = e2e::Run(sandbox, {"/AutoSync", project.ToUtf8()});
    ASSERT_TRUE(run.ended) << Describe(run);
    EXPECT_EQ(run.code, 1) << Describe(run);
    EXPECT_EQ(e2e::ReadBytes(marker), "ran\n");
    EXPECT_EQ(pair.right.Read().Find("a.txt")->bytes, "changed");
}

// A damaged project file: the error is logged, nothing is synchronised or written, exit 2.
TEST_F(UnattendedProject, ADamagedProjectEndsWithTwoAndChangesNothing) {
    TwoWayPair pair(Backend::Posix);
    pair.Start(Tree{{"a.txt", "alpha"}});
    if (HasFatalFailure()) return;
    pair.left.Write("a.txt", "changed", T(100));
    const CString project = WriteProject({pair.profile});
    std::string bytes = e2e::ReadBytes(project.ToUtf8());
    bytes[40] = char(bytes[40] ^ 1);
    {
        std::ofstream out(project.ToUtf8(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    const Outcome run = e2e::Run(sandbox, {"/AutoSync", project.ToUtf8()});
    ASSERT_TRUE(run.ended) << Describe(run);
    EXPECT_EQ(run.code, 2) << Describe(run);
    EXPECT_TRUE(Has(run.err, "corrupted")) << run.err;
    EXPECT_EQ(e2e::ReadBytes(project.ToUtf8()), bytes);
    EXPECT_EQ(pair.right.Read().Find("a.txt")->bytes, "alpha");
}

}  // namespace
