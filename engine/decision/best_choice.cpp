/*
 * Proposes a best-choice code (BC) for every record and applies it to the action codes.
 * ComputeBestChoice walks the tree: a record whose sides do not differ keeps its primary action,
 * except that an AMBIGUOUS pair is resolved by comparing the two stamps. At the first node where
 * the sides differ, its whole subtree takes the direction of the newest stamp that NewestSide
 * finds there. ApplyFirstScanBestChoice then copies BC into the action codes through
 * SetActionCode, so ComputeBestChoice must run first. It leaves alone undecidable conflicts and
 * any subtree whose choice would delete entries no database holds; BestChoiceLosesUnrecorded
 * reports the same two cases for one node.
 */
#include "engine/decision/best_choice.h"

#include "engine/decision/decision.h"
#include "engine/decision/set_action_code.h"
#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"
#include "engine/watcher.h"

namespace {

bool IsCancelled(CProcessControl* cancel) { return cancel != nullptr && cancel->IsCancelled(); }

// Plain comparison of two times (no tolerance).
int CompareTimes(FileTime a, FileTime b) { return a < b ? -1 : a > b ? 1 : 0; }

// The proposal for a conflict between two entries of the same kind.
ActionCode ResolveConflict(const CSyncRecord& r, const ComparerOptions& pairComparer) {
    const FileStamp& left = *r.left;
    const FileStamp& right = *r.right;
    // An unchanged pair whose content is not known to differ only needs its database record
    // updated.
    if (IsSameEntry(pairComparer, left, right) && r.GetContentState() != CONTENT_DIFFERENT) return UPDATE_D;
    const int newer = CompareTimes(left.GetCompareTime(), right.GetCompareTime());
    if (newer != 0) return newer > 0 ? CP_M : CP_S;
    // With equal times the larger file wins.
    if (left.GetSize() != right.GetSize()) return left.GetSize() > right.GetSize() ? CP_M : CP_S;
    // Equal attributes give no preference, so the left side is taken as the tie rule.
    if (left.attributes == right.attributes) return CP_M;
    // Example: left attributes 0x21 (2 bits) against right 0x20 (1 bit) gives CP_M.
    return CountBits(left.attributes) > CountBits(right.attributes) ? CP_M : CP_S;
}

// Two files that no database holds, whose contents differ while their times are equal:
// the times give nothing to choose by, and whichever side the tie rule takes would
// overwrite bytes that exist nowhere else. Only the user can decide.
bool IsUndecidableConflict(const CSyncRecord& r) {
    return !r.db && r.left && r.right && !r.left->IsDirectory() && !r.right->IsDirectory() &&
           r.GetContentState() == CONTENT_DIFFERENT &&
           CompareTimes(r.left->GetCompareTime(), r.right->GetCompareTime()) == 0;
}

ActionCode SubtreeChoice(const FSTreeNode& n, ActionCode newest) {
    const CSyncRecord& r = n.record;
    // Entries locked by the crawl keep their primary action, whatever side is newest.
    if (IsLockedByCrawl(n)) return r.PA;
    ActionCode bc = r.PA;
    // EQUAL means no stamp in the subtree was newer than time 0, so there is no direction to
    // follow.
    if (newest == EQUAL || r.PA == DEL_D)
        bc = r.PA;
    else if (r.left && r.right)
        bc = newest;
    else if (newest == CP_M && !r.left)
        bc = DEL_S;
    else if (newest == CP_S && !r.right)
        bc = DEL_M;
    // Falls back to the primary action when the choice would delete or replace a directory whose
    // contents were not listed.
    return IsUnsafeForUnlistedDirectory(n, bc) ? r.PA : bc;
}

// Whether SetActionCode(n, BC) would delete, on some side, an entry of n's subtree that
// is in no database: a deletion of n's subtree, or a file copied over a directory whose
// contents make way.
bool WouldDeleteUnrecorded(const FSTreeNode& top) {
    auto unrecorded = [](const CSyncRecord& d, bool left, bool right) {
        return !d.db && ((left && d.left) || (right && d.right));
    };
    for (FSTreeNode* n : FSTree::Subtree::Including(const_cast<FSTreeNode*>(&top))) {
        const CSyncRecord& r = n->record;
        if (r.BC == DEL_M || r.BC == DEL_S) {
            // A deletion removes the node itself and everything below it, on either side.
            for (FSTreeNode* d : FSTree::Subtree::Including(n))
                if (unrecorded(d->record, true, true)) return true;
        } else if (r.BC == CP_M && r.left && !r.left->IsDirectory()) {
            for (FSTreeNode* d : FSTree::Subtree(n))
                if (unrecorded(d->record, false, true)) return true;
        } else if (r.BC == CP_S && r.right && !r.right->IsDirectory()) {
            for (FSTreeNode* d : FSTree::Subtree(n))
                if (unrecorded(d->record, true, false)) return true;
        }
    }
    return false;
}

}  // namespace

ActionCode NewestSide(FSTreeNode& top) {
    ActionCode side = EQUAL;
    FileTime newest = 0;
    auto consider = [&](const std::unique_ptr<FileStamp>& stamp, ActionCode code) {
        // Strictly greater, so on equal times the first stamp found in walk order decides.
        if (stamp && CompareTimes(stamp->GetCompareTime(), newest) > 0) {
            newest = stamp->GetCompareTime();
            side = code;
        }
    };
    for (FSTreeNode* n : FSTree::Subtree::Including(&top)) {
        const CSyncRecord& r = n->record;
        if (r.PA == AMBIGUOUS || r.PA == CP_M) consider(r.left, CP_M);
        if (r.PA == AMBIGUOUS || r.PA == CP_S) consider(r.right, CP_S);
    }
    return side;
}

bool ComputeBestChoice(FSTreeNode& root, const ComparerOptions& pairComparer, CProcessControl* cancel) {
    FSTree::Subtree tree(&root);
    for (auto it = tree.begin(); it != tree.end();) {
        if (IsCancelled(cancel)) return false;
        FSTreeNode& node = **it;
        CSyncRecord& r = node.record;
        if (!r.SidesDiffer()) {
            // Only an AMBIGUOUS record with both sides present and no crawl lock is resolved; any
            // other record keeps its primary action.
            r.BC = (r.PA == AMBIGUOUS && r.left && r.right && !IsLockedByCrawl(node)) ? ResolveConflict(r, pairComparer)
                                                                                      : r.PA;
            ++it;
            continue;
        }
        const ActionCode newest = NewestSide(node);
        for (FSTreeNode* n : FSTree::Subtree::Including(&node)) {
            if (IsCancelled(cancel)) return false;
            n->record.BC = SubtreeChoice(*n, newest);
        }
        // The subtree has been handled as a whole, so its nodes must not be visited again.
        it.SkipChildren();
    }
    return true;
}

bool ApplyBestChoice(FSTreeNode& node) { return SetActionCode(node, node.record.BC); }

bool ApplyFirstScanBestChoice(FSTreeNode& root, CProcessControl* cancel) {
    FSTree::Subtree tree(&root);
    for (auto it = tree.begin(); it != tree.end();) {
        if (IsCancelled(cancel)) return false;
        FSTreeNode& node = **it;
        if (!node.record.SidesDiffer()) {
            // An undecidable conflict keeps its current code for the user to decide.
            if (!IsUndecidableConflict(node.record)) ApplyBestChoice(node);
            ++it;
            continue;
        }
        // All or nothing: one unrecorded loss anywhere leaves the whole subtree unchanged.
        if (!WouldDeleteUnrecorded(node)) {
            for (FSTreeNode* n : FSTree::Subtree::Including(&node)) {
                if (IsCancelled(cancel)) return false;
                ApplyBestChoice(*n);
            }
        }
        it.SkipChildren();
    }
    return true;
}

bool BestChoiceLosesUnrecorded(const FSTreeNode& node) {
    if (IsUndecidableConflict(node.record)) return true;
    const FSTreeNode* top = nullptr;
    // The loop keeps overwriting top, so it ends at the highest differing ancestor, the same node
    // the tree walks treat as the subtree's top.
    for (const FSTreeNode* n = &node; n && !n->IsRoot(); n = n->parent)
        if (n->record.SidesDiffer()) top = n;
    return top && WouldDeleteUnrecorded(*top);
}
