#pragma once
// The Quickstart dialog (template 166): the welcome list the program shows at the start and on
// the Quickstart command. A grid with an outline column offers, under a red "Quickstart" title
// row, two collapsible sections, "Entire Project" and "Single Profile", each with "Create new",
// "Open from file" and one row per recent file of its list ('Open "<path>"'). The application
// acts on the choice after IDOK (ResultCode, ResultPath, IsAutoSync).
//
// Rows (texts from string 158; images from strip 183; item data = what OK gives):
//   0 the title, red, data 2 (a new profile), image 6, level 1;
//   1 "Entire Project", data 0, image 1, level 1; "Create new" 1, image 2; "Open from file" 3,
//     image 3; each recent project 0x1000 + its index, image 4 (level 2);
//   then "Single Profile", data 0, image 0, level 1; "Create new" 2; "Open from file" 4; each
//   recent profile 0x2000 + its index, image 5.
// Empty entries and entries removed in this dialog are left out. A section header (data 0)
// leaves OK disabled; Remove and AutoSync are enabled on a recent entry. The tree's font is
// bold; there are no grid lines, no editing and no selection but the focus cell.
//
// Choosing: OK (or a double click on a row that is no header) ends with IDOK and the row's code
// (a recent entry: 0x1000 or 0x2000 and its path); AutoSync does the same with the AutoSync
// flag set. It is shown only at the expert user level with "AutoSyncEnable" on. Left collapses
// the focus row's section, Right expands it.
//
// Remove takes a recent entry out of the list shown; the recent list itself changes only when
// the dialog ends: at once after OK or AutoSync, after Cancel or closing only when the question
// (string 1108) is answered Yes (No keeps the list, Cancel keeps the dialog open). Removed
// entries go from their list highest index first, so the indices recorded stay valid.
//
// The dialog's end keeps, under "Appearance\StartDlg" of the application's settings, its
// placement ("WindowPos") and whether each section was collapsed ("CollapseProjectSection",
// "CollapseProfileSection": 1 collapsed, else shown); the next dialog starts so. A damaged value
// is ignored. Resizable from its first size up: the grid grows, the buttons keep to the right
// edge, Remove and the size grip to the lower-right corner.
//
// The recent lists are the caller's (the application's), or lists of the dialog's own, read
// from the settings, when none is given. User-interface thread only.
#include <cstdint>
#include <memory>
#include <set>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_image_list.h"
#include "controls/grid/tree_column.h"
#include "controls/resizable_dialog.h"
#include "platform/core/cstring.h"

class RecentFileList;

class CStartDlg : public CResizableDialog {
    Q_OBJECT

public:
    static constexpr std::uint32_t IDD = 166;
    static constexpr int kGridId = 1000;
    static constexpr int kAutoSyncButton = 3;
    static constexpr int kRemoveButton = 1016;
    static constexpr int kGreeting = 1006;

    // What the chosen row asks for.
    enum Result : int {
        kNewProject = 1,
        kNewProfile = 2,
        kOpenProject = 3,
        kOpenProfile = 4,
        kRecentProject = 0x1000,  // the path in ResultPath
        kRecentProfile = 0x2000,
    };

    // Either list may be null: the dialog then makes its own.
    CStartDlg(gui::Window* parent, RecentFileList* recentProjects, RecentFileList* recentProfiles);
    ~CStartDlg() override;

    // IDOK or IDCANCEL; afterwards the removed entries have left their lists (see above).
    int DoModal();
    int ResultCode() const { return resultCode_; }
    const CString& ResultPath() const { return resultPath_; }
    bool IsAutoSync() const { return autoSync_; }

    // While the dialog exists: the grid and the rows of the two section headers.
    CGridCtrl* Grid() const { return grid_; }
    int ProjectHeaderRow() const { return projectHeader_; }
    int ProfileHeaderRow() const { return profileHeader_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code, gui::HWND from) override;
    bool OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGrid();
    void UpdateButtons();
    std::intptr_t FocusData() const;
    bool IsSectionCollapsed(int header) const;
    void SaveCollapseState();
    int SectionHeaderOf(int row) const;
    // Ends with IDOK when the focus row is a choice; false (nothing done) otherwise.
    bool Choose();
    void OnRemove();
    // What the window's end does: the state kept, the removed entries taken from their lists.
    void OnEnded();

    CGridCtrl* grid_ = nullptr;
    CTreeColumn tree_;
    GridImageList images_;
    std::unique_ptr<RecentFileList> ownProjects_;
    std::unique_ptr<RecentFileList> ownProfiles_;
    RecentFileList* projects_;
    RecentFileList* profiles_;
    int projectHeader_ = 1;
    int profileHeader_ = 4;
    bool collapseProjects_ = false;
    bool collapseProfiles_ = false;
    bool modified_ = false;
    bool autoSync_ = false;
    bool initialised_ = false;
    CString resultPath_;
    int resultCode_ = 0;
    std::set<std::size_t> removedProjects_;
    std::set<std::size_t> removedProfiles_;
};
