#pragma once
// CPrefLanguage (dialog 162, "Application::Language"): the combo box 1036 lists the display
// names of FindLanguageModules (app/language_library.h) and selects the entry whose suffix is
// "Language" (ignoring case); edit 1037 shows "HelpFile", or when that is empty the selected
// entry's help file; choosing another language puts its help file into the edit; the button
// 1038 runs ChooseHelpFile on the edit's text.
//
// Leaving the page: an edit naming no existing file asks string 1409; an empty edit asks
// string 1408 when the selected language has a help file of its own, else 1103. In each,
// Cancel stays on the page, Yes runs the browse button and stays, No goes on.
// OK: "Language" becomes the selected suffix and "HelpFile" the edit's text (each marked
// modified only when it changed); a changed language shows string 1212: it takes effect at
// the next start. User-interface thread only.
#include <vector>

#include "app/language_library.h"
#include "ui/prefs/preference_page.h"

class CPrefLanguage : public CPreferencePage {
    Q_OBJECT

public:
    static constexpr std::uint32_t kDialogId = 162;
    static constexpr int kLanguages = 1036;
    static constexpr int kHelpFile = 1037;
    static constexpr int kBrowse = 1038;

    // dataFolder: where the language and help files are looked for (with its trailing '/').
    CPrefLanguage(CPreferences* store, const CString& dataFolder);

    const std::vector<LanguageModule>& Modules() const { return modules_; }
    void LoadControls() override;
    bool StoreControls() override;
    bool OnKillActive() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, gui::HWND from) override;

private:
    const LanguageModule* Selected() const;
    void Browse();

    CString dataFolder_;
    std::vector<LanguageModule> modules_;
};
