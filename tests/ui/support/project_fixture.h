#pragma once
// What the project tests share: profiles over real temporary trees saved as profile files, the
// real application object offscreen (settings in memory, a stand-in notification area, user
// level 1), the scripted prompt runner, the application log recorded, and a window that
// records the project's hints.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/preferences.h"
#include "app/project_file.h"
#include "platform/core/settings_store.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "tests/engine/support/kit.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/main/app_instance.h"
#include "ui/project/proj_doc.h"

namespace project_test {

inline constexpr std::uint32_t kScanDialog = 135;
inline constexpr std::uint32_t kSyncDialog = 141;
inline constexpr std::uint32_t kConfirmDialog = 182;

// Records every hint: "N" and, for a member's hint, " title"; for a text's, " text".
class RecordingTree : public ProjectTreeView {
public:
    void RefreshProjectTree(int hint, const ProjectTreeData& data) override;
    std::vector<std::string> TakeHints();

    std::vector<std::string> hints;
};

class ProjectFixture : public testing::Test {
protected:
    ProjectFixture();
    ~ProjectFixture() override;

    // A profile file <tmp>/<name>.kem over <tmp>/<name>/left/ and <tmp>/<name>/right/.
    CString MakeProfile(const std::string& name);
    // A file in one side of a profile made by MakeProfile.
    void WriteSide(const std::string& profile, const std::string& side, const std::string& relative,
                   const std::string& content);
    std::string ReadSide(const std::string& profile, const std::string& side, const std::string& relative) const;
    // A project file <tmp>/<name>.rvo written by the project file's writer.
    CString WriteProject(const std::string& name, const std::vector<ProjectFileMember>& members,
                         const CProjectPreferences* preferences = nullptr);
    // The application object ("OpenProjectUserSelect" as the fixture's member says).
    std::unique_ptr<CAppInstance> Start(const std::vector<CString>& args = {});
    // The next prompt is the scan (or synchronisation) dialog: it runs until it ends itself;
    // check is called while it runs. Its caption is kept in progressTitles.
    void ExpectProgress(std::uint32_t dialogId, std::function<void()> check = {});
    void ExpectScan(std::function<void()> check = {}) { ExpectProgress(kScanDialog, std::move(check)); }
    // The next prompt is the new-profile dialog: the two folders are typed and OK pressed.
    void ExpectNewProfile(const std::string& left, const std::string& right);
    // The log's lines since the last call whose code is one of codes: "code kind text".
    std::vector<std::string> TakeLog(const std::vector<std::uint32_t>& codes);

    int openProjectUserSelect = 0;
    int autoSyncOnProjectOpen = 0;
    int batchErrorRate = 3;
    TempDir dir;
    std::unique_ptr<plat::SettingsStore> store;
    StandInTray::State tray;
    kit::LogCollector log;
    std::size_t logTaken = 0;
    std::vector<std::string> progressTitles;
    gui::ScriptedPromptRunner prompts;
};

// The titles of the project's members in order, joined by blanks: "title" for a loaded member,
// "(title)" for one that is not.
std::string MemberList(const CProjDoc& project);

}  // namespace project_test
