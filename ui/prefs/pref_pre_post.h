#pragma once
// CPrefPrePost (dialog 204, "<project>::Pre-/Post- Processing"): a project's pre- and
// post-processing commands (app/pre_post_command.h) in two groups of controls: enable, title,
// command, target path, "don't wait", "RC-OK" and Test. The enable box enables the group's
// other controls; "RC-OK" is enabled only while the group is enabled and "don't wait" is not
// checked. The groups show and store a PrePostCommand through the project store's
// Get/SetPreProcessing and Get/SetPostProcessing.
//
// Test (enabled with its group) runs the group's command as the controls show it at once in
// the run's dialog (CPrePostExecuteDlg, no caption text, the project file's folder as work
// directory, as the run at the open and close has it), unconfirmed and unstored, since the
// user started it from the page that shows it. Its outcome, captioned "Pre-/Post- Processing":
// the end with an accepted exit code says so with the code (information); a bad exit code
// says so with the code and the accepted one (warning); anything else (no start, Cancel)
// shows the run's error record in the error box. A program started without waiting shows
// nothing more: its end is not known.
//
// OK stores both groups and records each enabled command as confirmed for the project file
// and its stage (app/pre_post_confirm.h) in the settings the run consults (CApp::Settings),
// so a command the user stored here is not asked about again when the project opens or
// closes. The sheet calls OK only on pages it has shown, so a command nobody looked at is
// never confirmed; a project without a path (or no settings) confirms nothing.
// User-interface thread only.
#include "ui/prefs/preference_page.h"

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

    // title: the tree path; projectPath: the project file's absolute path (empty while it has
    // none).
    CPrefPrePost(CProjectPreferences* store, const CString& title, const CString& projectPath = CString());

    void LoadControls() override;
    void LoadDefaults() override;
    bool StoreControls() override;

    // The group's controls read into a command, and a command shown in them.
    PrePostCommand ReadGroup(const Group& group) const;
    void ShowGroup(const Group& group, const PrePostCommand& command);
    // The group's Test: runs its command and shows the outcome.
    void Test(const Group& group);

    void OnOK() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, gui::HWND from) override;

private:
    void UpdateEnabling(const Group& group);

    CProjectPreferences* project_;
    CString projectPath_;
};
