#pragma once
// CPrefPrePost (dialog 204, "<project>::Pre-/Post- Processing"): a project's pre- and
// post-processing commands (app/pre_post_command.h) in two groups of controls: enable, title,
// command, target path, "don't wait", "RC-OK" and Test. The enable box enables the group's
// other controls; "RC-OK" is enabled only while the group is enabled and "don't wait" is not
// checked. The groups show and store a PrePostCommand through the project store's
// Get/SetPreProcessing and Get/SetPostProcessing.
//
// The Test buttons run a group's command at once in the pre/post run's dialog; until that
// dialog is part of the program they have no handler and show disabled.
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

    // title: the tree path.
    CPrefPrePost(CProjectPreferences* store, const CString& title);

    void LoadControls() override;
    void LoadDefaults() override;
    bool StoreControls() override;

    // The group's controls read into a command, and a command shown in them.
    PrePostCommand ReadGroup(const Group& group) const;
    void ShowGroup(const Group& group, const PrePostCommand& command);

protected:
    bool OnInitDialog() override;

private:
    void UpdateEnabling(const Group& group);

    CProjectPreferences* project_;
};
