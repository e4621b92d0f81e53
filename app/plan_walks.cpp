#include "app/plan_walks.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/filters/protection_filters.h"
#include "engine/tree/action_codes.h"
#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"

namespace {

constexpr std::uint32_t Codes(std::initializer_list<ActionCode> codes) {
    std::uint32_t bits = 0;
    for (ActionCode code : codes) bits |= 1u << code;
    return bits;
}

// The action codes the criteria up to AffectedOnRight look for, in their order.
constexpr std::uint32_t kCodesOf[] = {
    Codes({AMBIGUOUS}), Codes({SKIP}), Codes({DEL_M}),       Codes({DEL_S}),
    Codes({CP_M}),      Codes({CP_S}), Codes({DEL_M, CP_S}), Codes({DEL_S, CP_M}),
};

bool IsHarmful(ActionCode code, bool ambiguousIsNotHarmless) {
    switch (code) {
        case DEL_D:
        case DEL_M:
        case DEL_S:
        case CP_M:
        case CP_S:
            return true;
        case AMBIGUOUS:
            return ambiguousIsNotHarmless;
        default:
            return false;
    }
}

// The backward walk of both Hide commands. Walking from the last entry to the first, every
// entry's descendants come before it, and an entry shallower than the one before it is that
// one's parent; a flag per level says that an entry on that level below the current parent
// was kept. A kept entry is marked and flags its level; a parent of a flagged level is marked
// and flags its own, so the marks climb to the top. kept(entry) is asked of the entries that
// are not such a parent; with clearSelection every entry's marked byte is cleared after it.
template <typename Kept>
void MarkKeptWithAncestors(Proxy& proxy, const Kept& kept, bool clearSelection) {
    auto& entries = proxy.Entries();
    std::vector<char> keptBelow(std::size_t(proxy.GetDeepest()) + 2, 0);
    std::uint32_t previous = proxy.GetDeepest();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        ProxyEntry& entry = *it;
        if (entry.node && entry.node->depth < keptBelow.size()) {
            const std::uint32_t depth = entry.node->depth;
            if (depth < previous && keptBelow[previous]) {
                SetEntrySelectionMark(entry, true);
                keptBelow[previous] = 0;
                keptBelow[depth] = 1;
            } else if (kept(entry)) {
                SetEntrySelectionMark(entry, true);
                keptBelow[depth] = 1;
            }
            previous = depth;
        }
        if (clearSelection) entry.marked = 0;
    }
}

}  // namespace

bool MatchesSelection(const FSTreeNode& node, EntrySelection by) {
    const CSyncRecord& record = node.record;
    const std::uint32_t state = record.filterState ? record.filterState->GetProtectionState() : 0;
    switch (by) {
        case EntrySelection::Involved:
            return state != 0;
        case EntrySelection::Excluded:
            return (state & PROTECTION_ACTIVE_EXCLUSION) != 0;
        case EntrySelection::Protected:
            return (state & PROTECTION_MASK) == PROTECTION_PROTECTED;
        default: {
            const auto row = std::size_t(by);
            return row < std::size(kCodesOf) && (kCodesOf[row] >> record.AC & 1u) != 0;
        }
    }
}

void MarkEntriesBy(Proxy& proxy, EntrySelection by) {
    for (ProxyEntry& entry : proxy.Entries())
        if (entry.node && MatchesSelection(*entry.node, by)) SetEntrySelectionMark(entry, true);
}

void MarkSubtrees(Proxy& proxy) {
    // The depth of the entry whose subtree is being marked; none between subtrees.
    std::optional<std::uint32_t> start;
    for (ProxyEntry& entry : proxy.Entries()) {
        const bool selected = entry.marked != 0;
        entry.marked = 0;
        if (!entry.node) continue;
        const std::uint32_t depth = entry.node->depth;
        if (start && depth > *start) {
            SetEntrySelectionMark(entry, true);
        } else if (selected) {
            start = depth;
            SetEntrySelectionMark(entry, true);
        } else {
            start.reset();
        }
    }
}

void MarkHarmfulWithAncestors(Proxy& proxy, bool ambiguousIsNotHarmless) {
    MarkKeptWithAncestors(
        proxy, [&](const ProxyEntry& entry) { return IsHarmful(entry.node->record.AC, ambiguousIsNotHarmless); },
        false);
}

void MarkSelectedWithAncestors(Proxy& proxy) {
    MarkKeptWithAncestors(
        proxy, [](const ProxyEntry& entry) { return entry.marked != 0; }, true);
}
