#pragma once
// The selection of a project's member profiles (template 183, "Please select the profiles to
// process"): one row per offered member in a grid, each with a box that shows whether it is
// chosen, optionally under a root row. The caller fills the items in project order, runs the
// dialog and, after IDOK, reads the checked flags (all unchecked is an empty selection).
//
// A click on a member's row switches it: its box (strip 139: 16 ticked, 15 empty), its colour
// (the default, or grey 0x7F7F7F when not chosen) and its flag change together. The root row
// (a root text given) shows that text in bold above the members, one tree level up, and does
// not switch.
//
// Resizable down to 150 x 150 pixels: the grid grows with the dialog, OK and Cancel keep their
// distance from the right edge, the size grip its corner. The placement is kept as
// "WindowPos" in "Appearance\ProjSelDlg" of the application's settings: applied when it
// opens (a damaged text is ignored), written when it ends.
//
// DoModal first takes the main window back from the notification area; with no item offered
// it shows nothing and answers IDCANCEL. User-interface thread only.
#include <cstdint>
#include <vector>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_image_list.h"
#include "controls/grid/tree_column.h"
#include "controls/resizable_dialog.h"
#include "platform/core/cstring.h"

struct ProjectMember;  // the project document's member; the dialog only carries the pointer

// One member offered.
struct SelectionItem {
    bool checked = true;
    ProjectMember* member = nullptr;  // not owned
    CString title;                    // what its row shows: the member's title
};

// The selection's images in strip 139.
enum ProjSelImage : int {
    PSI_UNCHECKED = 15,
    PSI_CHECKED = 16,
};

class CProjSelDlg : public CResizableDialog {
    Q_OBJECT

public:
    static constexpr std::uint32_t IDD = 183;
    static constexpr int kGridId = 1000;
    static constexpr int kPromptControl = 1043;

    explicit CProjSelDlg(gui::Window* parent);
    ~CProjSelDlg() override;

    // The caption (empty: the program's title); a non-empty prompt replaces the template's; a
    // non-empty root text adds the root row.
    void SetTexts(const CString& caption, const CString& prompt, const CString& rootText);
    std::vector<SelectionItem>& Items() { return items_; }
    const std::vector<SelectionItem>& Items() const { return items_; }

    int DoModal();

    // While the dialog exists: the grid, and the row of item i.
    CGridCtrl* Grid() const { return grid_; }
    int RowOfItem(std::size_t i) const { return static_cast<int>(i) + (rootText_.IsEmpty() ? 0 : 1); }

protected:
    bool OnInitDialog() override;
    bool OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowChecked(std::size_t item);
    void SavePlacement();

    CGridCtrl* grid_ = nullptr;
    CTreeColumn tree_;
    GridImageList images_;
    CString caption_;
    CString prompt_;
    CString rootText_;
    std::vector<SelectionItem> items_;
};
