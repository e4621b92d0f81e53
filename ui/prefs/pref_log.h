#pragma once
// CPrefLog (dialog 201, "Application::Log facility"): its binding table (binding_tables.h)
// and the log file's path, edit 1077 with the browse button 1078 (a save dialog titled string
// 1043, its folder remembered as "InitialSaveSyncLog"). The check box 1081 enables the boxes
// 1085 and 1082, the path and its button and the file limit (1086, 1087); "&Default" shows
// the defaults (the path's too) and applies that again. Leaving the page with logging to a
// file checked and no path shows string 1411 and stays. OK stores the table and the path.
// User-interface thread only.
#include "ui/prefs/preference_page.h"

class RegistryProfile;

class CPrefLog : public CPreferencePage {
    Q_OBJECT

public:
    static constexpr std::uint32_t kDialogId = 201;
    static constexpr int kEnable = 1081;
    static constexpr int kPath = 1077;
    static constexpr int kBrowse = 1078;

    // settings: where the browse dialog remembers its folder (null: it does not).
    CPrefLog(CPreferences* store, RegistryProfile* settings);

    void LoadControls() override;
    void LoadDefaults() override;
    bool StoreControls() override;
    bool OnKillActive() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, gui::HWND from) override;

private:
    void UpdateEnabling();
    void Browse();

    RegistryProfile* settings_;
};
