/*
 * Edits a profile's selection filters as dialog rows: the constructor keeps two copies of the
 * given rules, rows are made from the second copy with each rule's address as their link, and
 * Apply rebuilds the first copy from the rows. Imported selection filters are appended to the
 * caller's list.
 */
#include "ui/filters/sel_filter_dlg.h"

#include "engine/sync_database.h"
#include "resources/string_ids.h"

namespace {

// The bits whose change makes a rule match anew, as the protection filters tell them.
constexpr std::uint32_t kStructuralFlags = ProtectionRule::EXCLUSION | ProtectionRule::MATCH_REGEX;

}  // namespace

SelFilterDlg::SelFilterDlg(gui::Window* parent, const std::list<ProtectionRule>& rules)
    : FilterDlg(parent, u"Appearance\\SFilterDlg", IDS_SELECTION_FILTER_SETTINGS), rules_(rules), sources_(rules) {}

std::uint32_t SelFilterDlg::ImportTitleId() const { return IDS_IMPORT_SELECTION_FILTER; }

void SelFilterDlg::TakeImportedRules(CSyncDataBase& database, std::list<ProtectionRule>& rules) {
    rules.insert(rules.end(), database.selectionFilters.begin(), database.selectionFilters.end());
}

void SelFilterDlg::AddInitialRows() {
    for (const ProtectionRule& rule : sources_)
        AddRuleRow(rule.GetPattern(), rule.GetFlags(), reinterpret_cast<std::intptr_t>(&rule));
}

int SelFilterDlg::Apply() {
    std::list<ProtectionRule> rules;
    for (int row = 1; row <= RuleRowCount(); ++row) {
        const RowValues values = ReadRow(row);
        if (values.pattern.IsEmpty()) continue;
        const auto* source = reinterpret_cast<const ProtectionRule*>(values.link);
        // A row with no link was added in the dialog, so it becomes a new rule.
        if (!source) {
            rules.emplace_back(values.pattern, values.flags);
            continue;
        }
        ProtectionRule rule = *source;
        // For example, flags ACTIVE|EXCLUSION edited to EXCLUSION give an XOR of ACTIVE, which the
        // mask makes 0, so only SetActive(false) runs; a changed MATCH_REGEX rebuilds the rule
        // through Set.
        if (rule.GetPattern() != values.pattern || ((rule.GetFlags() ^ values.flags) & kStructuralFlags) != 0)
            rule.Set(values.pattern, values.flags);
        else
            rule.SetActive((values.flags & ProtectionRule::ACTIVE) != 0);
        rules.push_back(std::move(rule));
    }
    rules_ = std::move(rules);
    return gui::IDOK;
}
