#pragma once
// SelFilterDlg: the selection filters of a profile in the filter editor (filter_dlg.h), titled
// "Selection Filter Settings", its placement kept in "Appearance\SFilterDlg".
//
// It edits a copy of the rule list it is given, one row a rule in order. OK makes the new list
// from the rows with a pattern, in row order, and always ends with IDOK. A row made from a
// rule (of the list or of an import) gives that rule as it was when nothing of it changed;
// when only Active changed, the rule with ACTIVE set or cleared; when the pattern, Exclusion or
// Regex changed, the rule set anew from the row (ProtectionRule::Set, which keeps its
// MATCH_FILE), as the protection filters change a rule. A new row gives a new rule.
//
// User-interface thread only.
#include <list>

#include "engine/filters/protection_rule.h"
#include "ui/filters/filter_dlg.h"

class SelFilterDlg : public FilterDlg {
    Q_OBJECT

public:
    SelFilterDlg(gui::Window* parent, const std::list<ProtectionRule>& rules);

    // The list the dialog started with until OK, then the new one.
    const std::list<ProtectionRule>& Rules() const { return rules_; }

protected:
    std::uint32_t ImportTitleId() const override;
    void TakeImportedRules(CSyncDataBase& database, std::list<ProtectionRule>& rules) override;
    void AddInitialRows() override;
    std::intptr_t ImportedLink(const ProtectionRule& rule) override { return reinterpret_cast<std::intptr_t>(&rule); }
    int Apply() override;

private:
    std::list<ProtectionRule> rules_;
    // The rules the rows were made from (the dialog's copy as it started).
    std::list<ProtectionRule> sources_;
};
