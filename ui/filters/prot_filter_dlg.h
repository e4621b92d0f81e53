#pragma once
// ProtFilterDlg: the protection filters of a profile in the filter editor (filter_dlg.h),
// titled "Protection Filter Settings", its placement kept in "Appearance\PFilterDlg".
//
// It edits the list of working entries the caller passes in, one row an entry in list order
// (the entry linked from column 0). OK sets the state of the entries whose rows were removed
// to removed, appends an added entry for each new row with a pattern (an empty new row is dropped) and
// stores a linked row's pattern and flags into its entry, state changed, when either differs
// (the pattern compared exactly, the flags with every bit the dialog does not show kept); the
// dialog then ends with IDOK when any entry changed state, else as cancelled (so a box toggled
// twice changes nothing). Imported rows become added entries with the imported rule's flags.
//
// The list must outlive the dialog. User-interface thread only.
#include <list>
#include <vector>

#include "engine/filters/filter_entry.h"
#include "ui/filters/filter_dlg.h"

class ProtFilterDlg : public FilterDlg {
    Q_OBJECT

public:
    ProtFilterDlg(gui::Window* parent, std::list<FilterEntry>& entries);

    bool IsModified() const { return modified_; }

protected:
    std::uint32_t ImportTitleId() const override;
    void TakeImportedRules(CSyncDataBase& database, std::list<ProtectionRule>& rules) override;
    void AddInitialRows() override;
    std::intptr_t ImportedLink(const ProtectionRule&) override { return 0; }
    int Apply() override;
    void OnRemoveRow(int row) override;

private:
    std::list<FilterEntry>& entries_;
    std::vector<FilterEntry*> removed_;  // the entries of rows removed, until OK
    bool modified_ = false;
};
