#pragma once
// CPrefAutoSync (dialog 200, "Application::AutoSync"): the check box 1074 "AutoSyncEnable"
// and three combo boxes filled from the lines of string 161, each item carrying the value it
// stands for: 1075 "AutoSyncOnProjectOpen" (0 open all profile members, 1 open members from
// the last session, 2 involve user), 1073 "AutoSyncOnAmbiguous" (0 involve user, 1 resolve to
// best choice, 2 skip entries), 1072 "AutoSyncOnError" (0 involve user, 1 ignore and
// continue). The combos are enabled only while the check box is checked. "&Default" shows the
// keys' defaults, "&Silent" (4) the answers that never wait for a person (on, 0, 1, 1). OK
// stores the check box and the selected values. User-interface thread only.
#include "ui/prefs/preference_page.h"

class QComboBox;

class CPrefAutoSync : public CPreferencePage {
    Q_OBJECT

public:
    static constexpr std::uint32_t kDialogId = 200;
    static constexpr int kEnable = 1074;
    static constexpr int kOnProjectOpen = 1075;
    static constexpr int kOnAmbiguous = 1073;
    static constexpr int kOnError = 1072;
    static constexpr int kSilentButton = 4;

    explicit CPrefAutoSync(CPreferences* store);

    void LoadControlsFrom(CPreferences& other) override;
    void LoadControls() override;
    void LoadDefaults() override;
    bool StoreControls() override;
    // The values the page shows: enable, project open, ambiguous, error.
    void Show(bool enable, int onProjectOpen, int onAmbiguous, int onError);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, gui::HWND from) override;

private:
    QComboBox* Combo(int id) const;
    void UpdateEnabling();
};
