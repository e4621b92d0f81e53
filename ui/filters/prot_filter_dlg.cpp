/*
 * Ties the filter editor to a caller's list of protection filter entries: each row links to its
 * entry's address, removals are queued until OK, and Apply writes the changes back as entry
 * states.
 */
#include "ui/filters/prot_filter_dlg.h"

#include "engine/filters/protection_rule.h"
#include "engine/sync_database.h"
#include "resources/string_ids.h"

ProtFilterDlg::ProtFilterDlg(gui::Window* parent, std::list<FilterEntry>& entries)
    : FilterDlg(parent, u"Appearance\\PFilterDlg", IDS_PROTECTION_FILTER_SETTINGS), entries_(entries) {}

std::uint32_t ProtFilterDlg::ImportTitleId() const { return IDS_IMPORT_PROTECTION_FILTER; }

// The rules are copied out, since the database is destroyed once the import returns.
void ProtFilterDlg::TakeImportedRules(CSyncDataBase& database, std::list<ProtectionRule>& rules) {
    std::list<ProtectionRule*> live;
    database.GetProtectionFilterPtrs(live);
    for (const ProtectionRule* rule : live) rules.push_back(*rule);
}

void ProtFilterDlg::AddInitialRows() {
    for (FilterEntry& entry : entries_) {
        // Entries already marked removed get no row.
        if (entry.state == FILTER_ENTRY_REMOVED) continue;
        // The link is the entry's address, which stays valid because elements of a std::list don't
        // move.
        AddRuleRow(entry.pattern, entry.flags, reinterpret_cast<std::intptr_t>(&entry));
    }
}

void ProtFilterDlg::OnRemoveRow(int row) {
    // Taken out of the list only by OK: Cancel leaves every entry as it came.
    if (auto* entry = reinterpret_cast<FilterEntry*>(ReadRow(row).link)) removed_.push_back(entry);
}

int ProtFilterDlg::Apply() {
    for (FilterEntry* entry : removed_) {
        entry->state = FILTER_ENTRY_REMOVED;
        modified_ = true;
    }
    // Data rows run from 1 to RuleRowCount, below the single header row.
    for (int row = 1; row <= RuleRowCount(); ++row) {
        const RowValues values = ReadRow(row);
        auto* entry = reinterpret_cast<FilterEntry*>(values.link);
        if (!entry) {
            if (values.pattern.IsEmpty()) continue;
            entries_.push_back({FILTER_ENTRY_ADDED, values.pattern, values.flags, nullptr});
            modified_ = true;
            continue;
        }
        // Unchanged rows keep their state, so a box toggled twice leaves modified_ false.
        if (entry->pattern == values.pattern && entry->flags == values.flags) continue;
        entry->pattern = values.pattern;
        entry->flags = values.flags;
        entry->state = FILTER_ENTRY_CHANGED;
        modified_ = true;
    }
    return modified_ ? gui::IDOK : gui::IDCANCEL;
}
