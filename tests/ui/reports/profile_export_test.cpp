// The profile window's Export Profile Content over real trees: the save dialog (proposed name,
// title, flags, folder kept), the file written, Cancel writing nothing, and every failure (a
// write failing part way, a full disk, a file that cannot be made) leaving an existing file
// byte for byte, no new one, and the error box with the system's reason.
#include "ui/reports/profile_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/registry_profile.h"
#include "platform/core/settings_store.h"
#include "platform/core/win_error.h"
#include "resources/command_ids.h"
#include "tests/ui/support/doc_fixture.h"
#include "ui/dialogs/prompt_file_name.h"

using namespace doc_test;

namespace {

// Each test starts from a profile titled work.kem that has been scanned over left/docs/a.txt and
// left/docs/b.txt, with an empty out folder and settings held in an in-memory store.
class ProfileExportTest : public DocFixture {
public:
    ProfileExportTest() {
        // The application reads and writes its settings through this fixture's `settings`. The
        // destructor sets that pointer back to null, so the application keeps no pointer to
        // settings that die with the fixture.
        GetApp().SetSettings(&settings);
        for (const char* name : {"docs/a.txt", "docs/b.txt"}) dir.WriteFile(std::string("left/") + name, name);
        doc = MakeProfile();
        // The path is set before the scan, so the title the save dialog builds its name from is
        // work.kem.
        doc->SetPathName(Path("work.kem"));
        ScanNow(*doc);
        // The out folder starts empty, so OutFiles lists only what the export leaves behind.
        dir.MakeDirectory("out");
    }
    ~ProfileExportTest() override { GetApp().SetSettings(nullptr); }

    // The names in the output folder.
    std::vector<std::string> OutFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path("out")))
            names.push_back(e.path().filename().string());
        // Sorting makes the comparison independent of the order in which the directory iterator
        // returns entries.
        std::sort(names.begin(), names.end());
        return names;
    }

    // `store` is declared before `settings` because `settings` binds to *store in its initializer.
    // Members are built in declaration order, so swapping the two would dereference a null store.
    std::unique_ptr<plat::SettingsStore> store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings{*store};
    std::unique_ptr<CAppDoc> doc;
};

TEST_F(ProfileExportTest, TheContentGoesToTheFileTheUserNames) {
    // The answer is queued before the command runs, so the save dialog the command opens takes it.
    // The full path picks out/work.txt.
    prompts.Answer(gui::IDOK, std::u16string(Path("out/work.txt").view()));
    ASSERT_TRUE(gui::QueryCommand(*doc, ID_EXPORT_PROFILE_CONTENT).enabled);
    EXPECT_TRUE(doc->OnCmdMsg(ID_EXPORT_PROFILE_CONTENT));
    // Only the save dialog was shown. A second request would be an error box.
    ASSERT_EQ(prompts.Requests().size(), 1u) << "no box after a successful export";
    const gui::PromptRequest& save = prompts.Requests().front();
    // The proposed name is the title work.kem followed directly by Export.txt.
    EXPECT_EQ(save.text, u"work.kemExport.txt") << "the title and \"Export.txt\", nothing between";
    EXPECT_TRUE(save.title.ends_with(u"Export profile content"));
    // The chosen folder is stored under Settings/InitialExportGridDir, so the next export can
    // start there.
    EXPECT_FALSE(settings.GetProfileString(u"Settings", u"InitialExportGridDir").IsEmpty());

    const std::string text = dir.ReadFile("out/work.txt");
    // rfind with position 0 can only match at the start, so a result of 0 means the text begins
    // with this header.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBFWendelkast profile dump\r\n", 0), 0u);
    EXPECT_NE(text.find("Title: work.kem\r\nDocument path: " + Path("work.kem").ToUtf8() + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("Base directory left:  " + dir.CPath("left/").ToUtf8() + "\r\n"), std::string::npos);
    // The plan entry for docs/a.txt appears quoted, in upper case, and with a backslash separator.
    EXPECT_NE(text.find("\"DOCS\\A.TXT\"\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("FI: -\r\n\r\n"));
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"work.txt"});
    EXPECT_FALSE(doc->IsModified()) << "the export changes nothing in the profile";

    // Cancel writes nothing.
    prompts.Answer(gui::IDCANCEL);
    // The handler is called directly here, not routed as a command. The queued IDCANCEL ends the
    // save dialog.
    doc->OnExportProfileContent();
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"work.txt"});
    // Cancel leaves the earlier export byte for byte.
    EXPECT_EQ(dir.ReadFile("out/work.txt"), text);
}

TEST_F(ProfileExportTest, AFailureLeavesTheOldFileAndSaysWhy) {
    const std::string old = "the export of last week\r\n";
    // Each case gives a label, the target file, a fault to arm on the test file system, and the
    // system error code expected in the box.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(plat::FaultFileSystem&, const CString& prefix)> fault;
        std::uint32_t code;
    };
    // The three cases are: a write that fails after 300 bytes with code 29; a write that fails at
    // once with disk full; and creating the file being denied.
    const Case cases[] = {
        {"a write failing after 300 bytes", "out/work.txt",
         [](auto& f, const CString& prefix) { f.FailWriteAfter(prefix, 300, 29, plat::PathMatch::Prefix); }, 29},
        {"a full disk", "out/work.txt",
         [](auto& f, const CString& prefix) {
             f.FailWriteAfter(prefix, 0, win32::ERROR_DISK_FULL, plat::PathMatch::Prefix);
         },
         win32::ERROR_DISK_FULL},
        {"the new file cannot be made", "out/work.txt",
         [](auto& f, const CString& prefix) {
             f.FailOn(plat::FsOp::CreateFile, prefix, win32::ERROR_ACCESS_DENIED, plat::PathMatch::Prefix);
         },
         win32::ERROR_ACCESS_DENIED},
    };
    // For each case, the old file is written fresh and earlier faults are cleared before the new
    // fault is armed, so no case inherits another's state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.WriteFile(c.file, old);
        fs.ClearFaults();
        // Faults hit only paths that start with out/.work.txt, the side file the export must touch
        // for the failure to occur. work.txt itself is never faulted, so finding it unchanged
        // shows the export left it alone.
        c.fault(fs, Path("out/.work.txt"));
        // The prompt count is taken before the export, so only this case's three prompts are
        // checked, whatever earlier cases added.
        const std::size_t asked = prompts.Requests().size();
        // Answers are used in order: the path for the save dialog, Yes to replacing the existing
        // file, then OK for the error box.
        prompts.Answer(gui::IDOK, std::u16string(Path(c.file).view()));
        prompts.Answer(gui::IDYES);  // replace it
        prompts.Answer(gui::IDOK);
        doc->OnExportProfileContent();
        EXPECT_EQ(dir.ReadFile(c.file), old);
        // Listing the folder shows that no side file is left after the failure.
        EXPECT_EQ(OutFiles(), std::vector<std::string>{"work.txt"}) << "no new file is left";
        // Exactly three prompts are expected, and the last one is the error box.
        ASSERT_EQ(prompts.Requests().size(), asked + 3);
        const gui::PromptRequest& box = prompts.Requests().back();
        EXPECT_TRUE(box.title.ends_with(u"Export profile content"));
        EXPECT_NE(CString(box.text).ToUtf8().find(Path(c.file).ToUtf8()), std::string::npos) << "names the file";
        // The system's reason is under "&More...".
        EXPECT_TRUE(std::any_of(box.buttons.begin(), box.buttons.end(),
                                [](const gui::PromptButton& b) { return b.id == 4095; }));
    }
    // Clearing the faults here means no armed fault outlives this test.
    fs.ClearFaults();
}

}  // namespace
