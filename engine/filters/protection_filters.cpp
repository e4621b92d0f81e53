/*
 * Keeps protection rules and their matches linked both ways: each entry lists the nodes it is
 * attached to, and a node with rules holds a RecordFilterState listing them, with a marked flag
 * set whenever that list or a listed rule's activity changes. Apply binds a root and matches every
 * rule; AddRule, ModifyRule, Detach and Append keep both sides in step for one rule, and
 * ClearMatches undoes all matches. Entries are owned by entries_ and referred to by address from
 * the states, so an entry's matches are removed before it leaves the list. Reorder changes only
 * the order of entries_.
 */
#include "engine/filters/protection_filters.h"

#include <algorithm>

#include "engine/log/logger.h"
#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"
#include "resources/checked_format.h"
#include "resources/string_ids.h"

// Each rule adds one bit by its kind and activity; e.g. an active exclusion and an inactive rule
// give PROTECTION_ACTIVE_EXCLUSION | PROTECTION_INACTIVE_RULE before the mask.
std::uint32_t RecordFilterState::GetProtectionState(std::uint32_t mask) const {
    std::uint32_t state = 0;
    for (const ProtectionRule* rule : rules) {
        if (rule->IsExclusion())
            state |= rule->IsActive() ? PROTECTION_ACTIVE_EXCLUSION : PROTECTION_INACTIVE_EXCLUSION;
        else
            state |= rule->IsActive() ? PROTECTION_ACTIVE_RULE : PROTECTION_INACTIVE_RULE;
    }
    return state & mask;
}

// A node without a state never had a rule attached.
bool IsProtectedNode(const FSTreeNode& node) {
    return node.record.filterState != nullptr && node.record.filterState->IsProtected();
}

void WarnIfNotCompiled(const ProtectionRule& rule, CLogger* logger) {
    if (logger != nullptr && rule.IsUncompiledExpression())
        logger->LogWarningText(FormatStringId(IDS_RULE_NOT_COMPILED, rule.GetPattern()));
}

ProtectionFilters::~ProtectionFilters() { Clear(); }

// Both sides of every match go: each state is freed and each entry's node list emptied, and tree_
// goes null so ApplyRule matches nothing until Apply binds a root again.
void ProtectionFilters::ClearMatches() {
    if (tree_ == nullptr) return;
    for (FSTreeNode* node : FSTree::Subtree(tree_)) {
        delete node->record.filterState;
        node->record.filterState = nullptr;
    }
    for (auto& entry : entries_) entry->nodes.clear();
    tree_ = nullptr;
}

void ProtectionFilters::Clear() {
    ClearMatches();
    // Matches are cleared before the entries are destroyed, since the states point at them.
    entries_.clear();
}

bool ProtectionFilters::AddRule(const CString& pattern, std::uint32_t flags) {
    auto entry = std::make_unique<ProtectionFilterEntry>();
    entry->Set(pattern, flags);
    entries_.push_back(std::move(entry));
    // Returns whether the new rule matched any node; with no bound tree it returns false but stays
    // in the list and is matched at the next Apply.
    return ApplyRule(*entries_.back());
}

bool ProtectionFilters::ModifyRule(ProtectionFilterEntry& entry, const CString& pattern, std::uint32_t flags) {
    // A change of pattern or of the exclusion or regex bit can change which nodes match, so the
    // matches are rebuilt; otherwise only the ACTIVE bit is taken from flags.
    const std::uint32_t structural = ProtectionRule::EXCLUSION | ProtectionRule::MATCH_REGEX;
    if (entry.GetPattern() != pattern || ((entry.GetFlags() ^ flags) & structural) != 0) {
        const bool removed = RemoveMatches(entry);
        entry.Set(pattern, flags);
        WarnIfNotCompiled(entry, logger_);
        const bool matched = ApplyRule(entry);
        // True when the attached nodes may have changed, some detached or some attached.
        return removed || matched;
    }
    // An unchanged activity returns false; otherwise the nodes stay attached and are only marked,
    // since their protection state depends on the rule's activity.
    if (!entry.SetActive((flags & ProtectionRule::ACTIVE) != 0)) return false;
    for (FSTreeNode* node : entry.nodes) {
        if (node->record.filterState) node->record.filterState->marked = 1;
    }
    return true;
}

bool ProtectionFilters::RemoveMatches(ProtectionFilterEntry& entry) {
    // Whether the rule had any node is taken before the list is emptied.
    const bool any = !entry.nodes.empty();
    ProtectionRule* rule = &entry;
    for (FSTreeNode* node : entry.nodes) {
        RecordFilterState* state = node->record.filterState;
        if (state == nullptr) continue;
        state->rules.remove(rule);
        state->marked = 1;
    }
    entry.nodes.clear();
    return any;
}

ProtectionFilterEntry* ProtectionFilters::FindRule(const CString& pattern, std::uint32_t value,
                                                   std::uint32_t mask) const {
    for (const auto& entry : entries_) {
        // The first entry in list order with the exact pattern and flags equal to value under
        // mask; e.g. mask ACTIVE and value 0 finds an inactive rule with that text.
        if (entry->GetPattern() == pattern && (entry->GetFlags() & mask) == value) return entry.get();
    }
    return nullptr;
}

void ProtectionFilters::Attach(FSTreeNode& node, ProtectionFilterEntry& entry) {
    RecordFilterState*& state = node.record.filterState;
    // States are created on the first attach and freed here only by ClearMatches.
    if (state == nullptr) state = new RecordFilterState();
    state->rules.push_back(&entry);
    state->marked = 1;
    entry.nodes.push_back(&node);
}

// Each node gets the rule once: a protection rule that matches a directory is attached
// to the whole subtree at once and the walk goes on after it (what matches below would
// only attach the same rule again); an exclusion rule climbs from each match only until
// it meets a node that already has it.
bool ProtectionFilters::ApplyRule(ProtectionFilterEntry& entry) {
    // Without a bound tree nothing is matched.
    if (tree_ == nullptr) return false;
    const bool exclusion = entry.IsExclusion();
    bool matched = false;
    std::uint64_t failures = 0;
    CString firstFailure;

    FSTree::Subtree tree(tree_);
    for (auto it = tree.begin(); it != tree.end();) {
        FSTreeNode& node = **it;
        const CString path = node.record.GetPath();
        ProtectionRule::MatchResult result = entry.MatchChecked(path);
        if (result == ProtectionRule::MatchResult::Failed) {
            // Only the first failing path is kept for the warning; failures counts them all.
            if (failures++ == 0) firstFailure = path;
            // A search that could not be carried out must not unprotect the entry: it
            // counts as a match of a protection rule and as no match of an exclusion.
            result = exclusion ? ProtectionRule::MatchResult::NoMatch : ProtectionRule::MatchResult::Match;
        }
        if (result != ProtectionRule::MatchResult::Match) {
            ++it;
            continue;
        }
        matched = true;
        if (exclusion) {
            Attach(node, entry);
            // The ancestors of an excluded entry carry the exclusion too, the root never; the
            // climb stops at the first ancestor already listing this entry, because its own
            // ancestors were climbed when it was attached.
            for (FSTreeNode* p = node.parent; p != nullptr && !p->IsRoot(); p = p->parent) {
                const RecordFilterState* state = p->record.filterState;
                if (state && std::find(state->rules.begin(), state->rules.end(), &entry) != state->rules.end()) break;
                Attach(*p, entry);
            }
            ++it;
        } else {
            for (FSTreeNode* n : FSTree::Subtree::Including(&node)) Attach(*n, entry);
            it.SkipChildren();
        }
    }
    if (failures != 0 && logger_ != nullptr) {
        // One warning per rule covers all failed searches, with the first path and the count.
        logger_->LogWarningText(FormatStringId(exclusion ? IDS_PROTECTION_EXCLUSION_FAILED : IDS_PROTECTION_RULE_FAILED,
                                               entry.GetPattern(), firstFailure, failures));
    }
    return matched;
}

void ProtectionFilters::Apply(FSTreeNode& root) {
    // Matches of an earlier tree or rule set are dropped first; rules are then matched in list
    // order.
    ClearMatches();
    tree_ = &root;
    for (auto& entry : entries_) ApplyRule(*entry);
}

std::unique_ptr<ProtectionFilterEntry> ProtectionFilters::Detach(ProtectionFilterEntry& entry) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->get() != &entry) continue;
        // Matches are removed while the entry is still alive; the caller takes ownership, and an
        // entry not in the list gives null.
        RemoveMatches(entry);
        std::unique_ptr<ProtectionFilterEntry> owned = std::move(*it);
        entries_.erase(it);
        return owned;
    }
    return nullptr;
}

ProtectionFilterEntry& ProtectionFilters::Append(std::unique_ptr<ProtectionFilterEntry> entry) {
    // The rule is matched after all others are in place; the reference is to the entry as it now
    // lives in the list.
    WarnIfNotCompiled(*entry, logger_);
    entries_.push_back(std::move(entry));
    ApplyRule(*entries_.back());
    return *entries_.back();
}

void ProtectionFilters::Reorder(const std::vector<const ProtectionRule*>& order) {
    // Splicing moves the list nodes themselves: every entry stays where it lives in memory,
    // so the states' rule pointers and the rules' node lists need no change.
    EntryList ordered;
    // Each rule is moved to the back of ordered when found; a rule named but not in the list is
    // skipped, and one named twice is taken the first time only.
    for (const ProtectionRule* rule : order) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (static_cast<const ProtectionRule*>(it->get()) != rule) continue;
            ordered.splice(ordered.end(), entries_, it);
            break;
        }
    }
    // Entries not named in order follow, in their old relative order.
    ordered.splice(ordered.end(), entries_);
    entries_.swap(ordered);
}
