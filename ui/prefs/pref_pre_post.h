#pragma once
// CPrefPrePost (dialog 204, "<project>::Pre-/Post- Processing"): a project's pre- and
// post-processing commands (app/pre_post_command.h) in two groups of controls: enable, title,
// command, target path, "don't wait", "RC-OK" and Test. The enable box enables the group's
// other controls; "RC-OK" is enabled only while the group is enabled and "don't wait" is not
// checked. The groups show and store a PrePostCommand through the project store's
// Get/SetPreProcessing and Get/SetPostProcessing.
//
// Test (enabled with its group) runs the group's command as it stands in the controls at once
// in the execution dialog (pre_post_execute_dlg.h; the project file's folder as work
// directory) and tells the outcome under caption 1058: 1229 with the exit code after a run
// that ended well (information), 1228 with the exit code and the accepted one after a bad exit
// code (warning), else the run's error record. A test needs no confirmation: the person at
// the page started it.
//
// Storing confirms, for this project file (app/pre_post_confirm.h), each enabled command
// whose text the user changed on the page: a command typed here is the user's own. A command
// only shown as the project file brought it stays unconfirmed and is asked for when it is
// to run. Nothing is confirmed for a project without a path.
// User-interface thread only.
#include "ui/prefs/preference_page.h"

class RegistryProfile;
struct PrePostCommand;

// The controls of one group.
struct PrePostGroup {
    int title;
    int command;
    int directory;
    int enable;
    int noWait;
    int rcOk;
    int test;
};

class CPrefPrePost : public CPreferencePage {
    Q_OBJECT

public:
    using Group = PrePostGroup;
    static constexpr std::uint32_t kDialogId = 204;
    static constexpr PrePostGroup kPre = {1088, 1089, 1090, 1091, 1097, 1100, 1087};
    static constexpr PrePostGroup kPost = {1092, 1093, 1094, 1095, 1098, 1101, 1096};

    // title: the tree path; projectPath: the project file's absolute path (empty: none);
    // settings: where confirmations are kept (null: none kept). Neither store is owned.
    CPrefPrePost(CProjectPreferences* store, const CString& title, const CString& projectPath = CString(),
                 RegistryProfile* settings = nullptr);

    void LoadControls() override;
    void LoadDefaults() override;
    bool StoreControls() override;

    // The group's controls read into a command, and a command shown in them.
    PrePostCommand ReadGroup(const Group& group) const;
    void ShowGroup(const Group& group, const PrePostCommand& command);

    // Runs the group's command as Test does; the answer of the box that told the outcome.
    int RunTest(const Group& group);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, gui::HWND from) override;

private:
    void UpdateEnabling(const Group& group);

    CProjectPreferences* project_;
    CString projectPath_;
    RegistryProfile* settings_;
};
