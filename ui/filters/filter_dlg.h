#pragma once
// FilterDlg: the editor of a profile's filter rules (template 146), the base of the protection
// and the selection filter dialogs. One grid row a rule below one header row, six columns:
//   0 the row's link to what it stands for (item data; 0 for a row added in the dialog),
//   1 Active, 2 Exclusion, 3 Regex: check cells (item data 0 or 1, image 4 checked or 13 not,
//     read-only; a click on one of a data row toggles it),
//   4 the pattern, editable, left aligned with an ellipsis at its end,
//   5 an empty read-only filler.
// Column 4's item data keeps the flag word of the rule the row was made from (MATCH_ICASE for
// a row added in the dialog): the flags a row stands for are those bits with ACTIVE,
// EXCLUSION and MATCH_REGEX taken from its three boxes, so every bit the dialog does not show
// (MATCH_ICASE, MATCH_FILE) stays as the rule had it.
//
// Add Filter appends a row (Active checked) and opens the editor on its pattern; Remove
// Filter deletes the focused data row (nothing without one) and focuses the row that took its
// place, else the new last row; it is disabled while no data row is left. Import asks for a
// profile file (the open dialog titled by the subclass, its folder kept as
// "InitialImportFilterDir"), loads it into a database of its own (signature first) and appends
// a row for each of its rules of the subclass's kind; a file without such rules gives notice
// 1230; a file that cannot be loaded shows the error box with the load's error record (which
// also goes to the application log) and leaves the grid as it was.
//
// Resizable down to 300 x 220 pixels: the grid grows with the dialog (its pattern column takes
// the width the boxes leave), OK and Cancel keep the top right corner, Import, Add and Remove and the size grip the
// bottom right. The placement is kept as "WindowPos" in the subclass's section of the application's settings (restored
// at start, written when the dialog ends).
//
// User-interface thread only. The imported file is read through the file system given
// (SetFileSystem; the real one by default), which must outlive the dialog.
#include <cstdint>
#include <list>
#include <string_view>

#include "controls/grid/grid_image_list.h"
#include "controls/resizable_dialog.h"
#include "platform/core/cstring.h"

class CGridCtrl;
class CSyncDataBase;
class ProtectionRule;

namespace plat {
class FileSystem;
}

class FilterDlg : public CResizableDialog {
    Q_OBJECT

public:
    static constexpr std::uint32_t IDD = 146;
    static constexpr int kGridId = 1000;
    static constexpr int kImportButton = 4;
    static constexpr int kAddButton = 1015;
    static constexpr int kRemoveButton = 1016;

    enum Column : int {
        FC_LINK = 0,
        FC_ACTIVE = 1,
        FC_EXCLUSION = 2,
        FC_REGEX = 3,
        FC_PATTERN = 4,
        FC_FILLER = 5,
        FC_COUNT = 6,
    };
    // The check cells' images in strip 139.
    static constexpr int kChecked = 4;
    static constexpr int kUnchecked = 13;
    static constexpr gui::Size kLeastSize{300, 220};

    ~FilterDlg() override;

    void SetFileSystem(plat::FileSystem* fs);

    // While the dialog exists.
    CGridCtrl* Grid() const { return grid_; }
    // The data rows (the header row not counted).
    int RuleRowCount() const;
    // A data row's values: its pattern, the flags it stands for (see above) and its link.
    struct RowValues {
        CString pattern;
        std::uint32_t flags = 0;
        std::intptr_t link = 0;
    };
    RowValues ReadRow(int row) const;
    // Toggles a check cell of a data row (as a click does); false for another cell.
    bool ToggleCheck(int row, int col);

protected:
    FilterDlg(gui::Window* parent, std::u16string_view placementSection, std::uint32_t titleId);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code, gui::HWND from) override;
    bool OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) override;
    void OnOK() override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // What the subclasses supply: the title of the import's file dialog, and the rules of an
    // imported database (appended to rules, which the dialog keeps while it lives, so a row
    // may link to one).
    virtual std::uint32_t ImportTitleId() const = 0;
    virtual void TakeImportedRules(CSyncDataBase& database, std::list<ProtectionRule>& rules) = 0;
    // The rows of the rules the dialog starts with (Start's step 4).
    virtual void AddInitialRows() = 0;
    // The link an imported rule's row gets (the protection dialog's rows of imports have none).
    virtual std::intptr_t ImportedLink(const ProtectionRule& rule) = 0;
    // Reads the rows back after OK; the dialog ends with what it returns.
    virtual int Apply() = 0;
    // A data row is about to be removed.
    virtual void OnRemoveRow(int /*row*/) {}

    // Appends a data row: the boxes from flags, the pattern, the link in column 0 and flags
    // kept in column 4. The new row.
    int AddRuleRow(const CString& pattern, std::uint32_t flags, std::intptr_t link);

private:
    void OnAddFilter();
    void OnRemoveFilter();
    void OnImport();
    void SetCheck(int row, int col, bool on);
    bool IsChecked(int row, int col) const;
    void EnableRemove();
    // The pattern column takes the grid's width the boxes leave (at least its title's).
    void FitPatternColumn();
    void SavePlacement();

    CString placementSection_;
    std::uint32_t titleId_;
    CGridCtrl* grid_ = nullptr;
    GridImageList images_;
    int leastPatternWidth_ = 0;
    plat::FileSystem* fs_;
    // Rules that imported rows link to (the selection dialog's rows read them back).
    std::list<ProtectionRule> imported_;
};
