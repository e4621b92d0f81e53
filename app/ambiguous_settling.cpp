/*
 * Lists a plan's ambiguous entries and, once the best choice has run, which of them now copy or
 * delete, walking the proxy by index and skipping entries without a tree node.
 */
#include "app/ambiguous_settling.h"

#include "engine/tree/fs_tree.h"

std::vector<std::uint32_t> AmbiguousEntries(const Proxy& proxy) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < proxy.GetCount(); ++i) {
        const FSTreeNode* node = proxy[i].node;
        if (node && node->record.AC == AMBIGUOUS) out.push_back(i);
    }
    return out;
}

std::vector<SettledEntry> EntriesSettledByCopyOrDelete(const Proxy& proxy, const std::vector<std::uint32_t>& entries) {
    std::vector<SettledEntry> out;
    for (const std::uint32_t i : entries) {
        // Stale indexes (out of range, or an entry that has lost its node) are skipped, not read.
        if (i >= proxy.GetCount() || !proxy[i].node) continue;
        const ActionCode code = proxy[i].node->record.AC;
        if (code == CP_M || code == CP_S || code == DEL_M || code == DEL_S) out.push_back({i, code});
    }
    return out;
}
