/*
 * Runs the decision passes over the record tree under GetRoot() and applies the profile's two
 * filter sets. DecideRecords either applies the crawl marks to records the walk already decided,
 * or reads both root volumes and decides the whole tree. In both cases it then sets each side's
 * bias from that side's fat flag. DecidePlan chains action codes, best choice and, on a first
 * scan, applying it, and stops at the first pass that fails. Selection filters mark entries for
 * the run, and each rule whose search failed is logged as a warning once.
 */
#include <algorithm>
#include <vector>

#include "engine/decision/best_choice.h"
#include "engine/decision/decision.h"
#include "engine/decision/set_action_code.h"
#include "engine/log/logger.h"
#include "engine/proxy.h"
#include "engine/sync_database.h"
#include "resources/checked_format.h"
#include "resources/string_ids.h"

// When recordsDecided is false, ReadRootVolumes must run before SideEntryComparers, because the
// comparers are built from the rounding flags it stores.
void CSyncDataBase::DecideRecords(bool recordsDecided) {
    if (recordsDecided) {
        ApplyCrawlMarks(*GetRoot());
    } else {
        ReadRootVolumes();
        DecideTree(*GetRoot(), SideEntryComparers());
    }
    // In the first branch, leftFat_ and rightFat_ keep whatever an earlier ReadRootVolumes call
    // stored.
    leftBias = SideBias(*GetRoot(), true, leftFat_);
    rightBias = SideBias(*GetRoot(), false, rightFat_);
}

void CSyncDataBase::ReadRootVolumes() {
    plat::FileSystem& fs = GetFileSystem();
    const SideVolume left = ReadSideVolume(fs, leftRoot);
    const SideVolume right = ReadSideVolume(fs, rightRoot);
    // Stored as 0 or 1; SideEntryComparers turns them back into bools.
    leftRoundsTimes = left.roundsTimes ? 1 : 0;
    rightRoundsTimes = right.roundsTimes ? 1 : 0;
    leftFat_ = left.fat;
    rightFat_ = right.fat;
}

EntryComparers CSyncDataBase::SideEntryComparers() const {
    return EntryComparers::ForSides(entryComparer, leftRoundsTimes != 0, rightRoundsTimes != 0);
}

// A false return from a pass stops the chain. On a later scan the best choice is computed but not
// applied.
bool CSyncDataBase::DecidePlan(CProcessControl* cancel, bool firstScan) {
    if (!DeriveActionCodes(*GetRoot(), cancel)) return false;
    if (!ComputeBestChoice(*GetRoot(), pairComparer, cancel)) return false;
    return !firstScan || ApplyFirstScanBestChoice(*GetRoot(), cancel);
}

void CSyncDataBase::ApplyProtectionFilters() {
    // Runs before SkipProtectedEntries, so the skip sees this scan's matches.
    protectionFilters.Apply(*GetRoot());
    SkipProtectedEntries(*GetRoot());
}

// An entry is marked only when some active selection rule matches it and no active exclusion does.
// Entries without a node are passed over. Returns whether any entry was marked.
bool CSyncDataBase::ApplySelectionFilters(Proxy& proxy) {
    bool any = false;
    // Each rule whose search failed, once, with the first path it failed on.
    struct Failure {
        const ProtectionRule* rule;
        CString path;
    };
    std::vector<Failure> failures;
    for (ProxyEntry& entry : proxy.Entries()) {
        if (entry.node == nullptr) continue;
        CSyncRecord& record = entry.node->record;
        const CString path = record.GetPath();
        bool included = false;
        bool excluded = false;
        for (const ProtectionRule& rule : selectionFilters) {
            if (!rule.IsActive()) continue;
            // Once a flag is set, later rules of the same kind are skipped, and a set exclusion
            // ends the loop because nothing can undo it.
            bool& flag = rule.IsExclusion() ? excluded : included;
            if (flag) continue;  // order does not matter: one match of each kind decides
            // A failed search counts as no match: a selection rule does not select the
            // entry, an exclusion does not exclude it.
            const ProtectionRule::MatchResult result = rule.MatchChecked(path);
            // A linear search over failures, which holds at most one item per rule.
            if (result == ProtectionRule::MatchResult::Failed &&
                std::none_of(failures.begin(), failures.end(), [&](const Failure& f) { return f.rule == &rule; }))
                failures.push_back({&rule, path});
            flag = result == ProtectionRule::MatchResult::Match;
            if (excluded) break;
        }
        if (!included || excluded) continue;
        record.FG |= FG_MARKED;
        // The mark is also copied into filterState when the record has one.
        if (record.filterState) record.filterState->marked = 1;
        any = true;
    }
    // Warnings follow the order in which the rules first failed; without a logger nothing is
    // reported.
    if (CLogger* logger = GetLogger()) {
        for (const Failure& f : failures) {
            const std::uint32_t id = f.rule->IsExclusion() ? IDS_SELECTION_EXCLUSION_FAILED : IDS_SELECTION_RULE_FAILED;
            logger->LogWarningText(FormatStringId(id, f.rule->GetPattern(), f.path));
        }
    }
    return any;
}

void CSyncDataBase::WarnOfUncompiledRules() const {
    for (const auto& entry : protectionFilters.Entries()) WarnIfNotCompiled(*entry, GetLogger());
    for (const ProtectionRule& rule : selectionFilters) WarnIfNotCompiled(rule, GetLogger());
}

std::size_t CSyncDataBase::GetProtectionFilters(std::list<ProtectionRule>& out) const {
    // Replaces out's contents with copies of the rules.
    out.clear();
    for (const auto& entry : protectionFilters.Entries()) out.push_back(*entry);
    return out.size();
}

std::size_t CSyncDataBase::GetProtectionFilterPtrs(std::list<ProtectionRule*>& out) {
    out.clear();
    // These pointers refer to the rules protectionFilters itself holds, so they are only valid
    // while those entries are kept.
    for (const auto& entry : protectionFilters.Entries()) out.push_back(entry.get());
    return out.size();
}
