#pragma once
// CPrefViewer (dialog 174, "Application::Viewer"): edit 1002 "Viewer" (the program F7, F8
// and the context menu start) with the browse button 1041 (an open dialog titled string
// 1033), edit 1004 "DiffViewer" (the file comparison program) with 1040 (string 1034), and
// edit 1005 "DiffViewerParmTemplate", the comparison program's arguments, where "%l" is the
// left entry's path and file name, "%r" the right entry's and "%%" a percent sign. Leaving
// the page with a comparison program and no parameters fills in kDefaultParameters. OK
// stores the three texts. User-interface thread only.
#include "ui/prefs/preference_page.h"

class CPrefViewer : public CPreferencePage {
    Q_OBJECT

public:
    static constexpr std::uint32_t kDialogId = 174;
    static constexpr int kViewer = 1002;
    static constexpr int kViewerBrowse = 1041;
    static constexpr int kDiffViewer = 1004;
    static constexpr int kDiffViewerBrowse = 1040;
    static constexpr int kParameters = 1005;
    static constexpr char16_t kDefaultParameters[] = u"\"%l\" \"%r\"";

    explicit CPrefViewer(CPreferences* store);

    void LoadControls() override;
    bool StoreControls() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(int id, int code, gui::HWND from) override;

private:
    void Browse(int editId, std::uint32_t titleId);
};
