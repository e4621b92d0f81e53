// Random trees of database, left and right stamps and crawl marks, decided by a scan's
// passes without user edits, must keep the rules that protect data.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/decision/best_choice.h"
#include "engine/decision/decision.h"
#include "engine/decision/set_action_code.h"
#include "engine/filters/protection_filters.h"
#include "engine/tree/sync_record.h"
#include "tests/engine/support/decision_table.h"

namespace {

using namespace kit;

// One random case: the tree, its rules, whether it plays a first scan without a database, its
// entry count and the rules as text for the failure report.
struct Generated {
    DecisionTable tree;
    std::vector<ProtectionRule> rules;
    bool firstScan = false;
    std::size_t size = 0;
    std::string rulesText;
};

// Builds a random tree and rule list from one seed; the same seed always gives the same case, so a
// failing seed can be rerun.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    void Fill(Generated& g) {
        // About three cases in ten are first scans; for those dbDir is false at the top, so no
        // entry gets a database pair.
        g.firstScan = Chance(30);
        Children(g, "", true, true, !g.firstScan, 0);
        std::vector<std::string> paths;
        for (FSTreeNode* n : FSTree::Subtree(&g.tree.Root())) paths.push_back(FSTree::GetNodePath(n).ToUtf8());
        const int ruleCount = int(Pick(3));
        // Zero to two rules, each active four times in five, an exclusion about a third of the
        // time, and matching either everything or one existing path.
        for (int i = 0; i < ruleCount && !paths.empty(); ++i) {
            std::uint32_t flags = Chance(80) ? std::uint32_t(ProtectionRule::ACTIVE) : 0u;
            if (Chance(35)) flags |= ProtectionRule::EXCLUSION;
            const std::string pattern = Chance(15) ? std::string("*") : paths[Pick(paths.size())];
            g.rules.emplace_back(CString::FromUtf8(pattern), flags);
            g.rulesText += "  rule " + CString(g.rules.back().Format()).ToUtf8() + "\n";
        }
    }

private:
    // random_() % 100 is below percent for that many of the hundred outcomes, so Chance(30) holds
    // about three times in ten.
    bool Chance(int percent) { return int(random_() % 100) < percent; }
    std::size_t Pick(std::size_t n) { return random_() % n; }

    // Stamps are drawn from small fixed sets of times, sizes and attribute values, so equal and
    // near-equal stamps occur often.
    FileStamp RandomStamp(bool directory) {
        static const FileTime times[] = {kT0, kT0 + kSecond, kT0 + kHour, kT0 - kHour, kT0 + 3 * kSecond};
        static const std::uint64_t sizes[] = {0, 10, 20};
        static const std::uint32_t attributes[] = {0x20, 0x21, 0x00};
        if (directory) return Dir(times[Pick(5)], 0x10 | (Chance(20) ? 0x01 : 0));
        return File(times[Pick(5)], sizes[Pick(3)], attributes[Pick(3)]);
    }

    // A current stamp: often the database's own, so that sides look unchanged.
    Side Current(bool allowed, const Db& db, bool left) {
        // A side not allowed here, because its parent is not a listed directory, is always absent;
        // otherwise it is absent one time in four.
        if (!allowed || Chance(25)) return kAbsent;
        // Reusing the database stamp makes that side look unchanged.
        if (db && Chance(60)) return left ? db->left : db->right;
        return RandomStamp(Chance(40));
    }

    void Children(Generated& g, const std::string& parent, bool leftDir, bool rightDir, bool dbDir, int depth) {
        // The top level gets one to four entries, levels one and two up to three each, and from
        // depth 3 Pick(1) is always 0, so trees never go deeper.
        const int count = depth == 0 ? 1 + int(Pick(4)) : int(Pick(depth < 3 ? 4 : 1));
        for (int i = 0; i < count; ++i) {
            const std::string path = (parent.empty() ? "" : parent + "\\") + char('A' + i);
            Db db;
            // About six in ten entries under a database directory get a pair; with 80% the right
            // stamp is the same kind as the left, otherwise the opposite kind.
            if (dbDir && Chance(60)) {
                const bool directory = Chance(40);
                db = InDb(RandomStamp(directory), Chance(80) ? RandomStamp(directory) : RandomStamp(!directory));
                // Half the pairs get equal sides, as after a completed synchronisation.
                if (Chance(50)) db->right = db->left;
            }
            Side left = Current(leftDir, db, true);
            Side right = Current(rightDir, db, false);
            if (!left && !right && !db) left = RandomStamp(Chance(40));
            if (left && !leftDir) left.reset();
            if (!left && !right && !db) continue;
            FSTreeNode& node = g.tree.Add(path, left, right, db);
            ++g.size;
            CSyncRecord& r = node.record;
            // Only entries with a file on both sides may carry a content comparison result.
            if (r.left && r.right && !r.left->IsDirectory() && !r.right->IsDirectory() && Chance(20))
                r.SetContentState(1 + int(Pick(2)));
            bool childLeft = r.left && r.left->IsDirectory();
            bool childRight = r.right && r.right->IsDirectory();
            // An inaccessible side lists no children, so the recursion gets no entries on that
            // side.
            if (childLeft && Chance(10)) {
                r.FG |= FG_LEFT_INACCESSIBLE;  // its left contents were not listed
                childLeft = false;
            }
            if (childRight && Chance(10)) {
                r.FG |= FG_RIGHT_INACCESSIBLE;
                childRight = false;
            }
            if ((r.left || r.right) && Chance(6)) r.FG |= FG_NOT_SYNCHRONISABLE;
            // Database children are generated only when the database holds a directory on both
            // sides.
            const bool childDb = r.db && r.db->left.IsDirectory() && r.db->right.IsDirectory();
            if (childLeft || childRight || childDb) Children(g, path, childLeft, childRight, childDb, depth + 1);
        }
    }

    std::mt19937 random_;
};

// The oracles, written from the rules, not from the code under test.
bool Unseen(const FSTreeNode& n) {
    if (n.record.FG & FG_NOT_SYNCHRONISABLE) return true;
    for (const FSTreeNode* p = n.parent; p && !p->IsRoot(); p = p->parent)
        if (p->record.FG & (FG_LEFT_INACCESSIBLE | FG_RIGHT_INACCESSIBLE | FG_NOT_SYNCHRONISABLE)) return true;
    return false;
}

// An active non-exclusion rule matching the entry or any ancestor protects it, but an active
// exclusion matching the entry or anything below it cancels that.
bool ProtectedByRules(const FSTreeNode& n, const std::vector<ProtectionRule>& rules) {
    bool protection = false;
    for (const FSTreeNode* a = &n; a && !a->IsRoot() && !protection; a = a->parent)
        for (const ProtectionRule& rule : rules)
            if (rule.IsActive() && !rule.IsExclusion() && rule.Match(a->record.GetPath())) protection = true;
    if (!protection) return false;
    for (const FSTreeNode* d : FSTree::Subtree::Including(const_cast<FSTreeNode*>(&n)))
        for (const ProtectionRule& rule : rules)
            if (rule.IsActive() && rule.IsExclusion() && rule.Match(d->record.GetPath())) return false;
    return true;
}

// True only for a present stamp of a directory.
bool IsDirectory(const std::unique_ptr<FileStamp>& s) { return s && s->IsDirectory(); }

// How each side is compared with its own record: a side whose file system rounds times
// under the configured tolerance, one that keeps fine times exactly.
struct SideOptions {
    ComparerOptions left;
    ComparerOptions right;
};

// Empty when every rule holds, else what broke.
std::string Violations(Generated& g, const SideOptions& sides) {
    std::string out;
    auto fail = [&](const FSTreeNode& n, const std::string& what) {
        out += "  " + FSTree::GetNodePath(&n).ToUtf8() + ": " + what + "\n";
    };
    for (FSTreeNode* n : FSTree::Subtree(&g.tree.Root())) {
        const CSyncRecord& r = n->record;
        const ActionCode ac = r.AC;
        // A deletion is allowed only of a side that is in the database and unchanged since then.
        if (ac == DEL_M && !(r.db && r.left && IsSameEntry(sides.left, *r.left, r.db->left)))
            fail(*n, "DEL_M of a left side not in the database unchanged");
        if (ac == DEL_S && !(r.db && r.right && IsSameEntry(sides.right, *r.right, r.db->right)))
            fail(*n, "DEL_S of a right side not in the database unchanged");
        // A change is never hidden by a tolerance the side's file system does not need.
        if (ac == EQUAL && r.db && r.left && !IsSameEntry(sides.left, *r.left, r.db->left))
            fail(*n, "a change on the left left as it is");
        if (ac == EQUAL && r.db && r.right && !IsSameEntry(sides.right, *r.right, r.db->right))
            fail(*n, "a change on the right left as it is");
        // Deleting a directory must not go with copies below it, and every entry below on that
        // side must also be deleted.
        const bool deletesDirectory = (ac == DEL_M && IsDirectory(r.left)) || (ac == DEL_S && IsDirectory(r.right));
        if (deletesDirectory) {
            for (FSTreeNode* d : FSTree::Subtree(n))
                if (d->record.AC == CP_M || d->record.AC == CP_S) fail(*n, "directory deleted while copying below it");
            // Removing a directory removes only an empty one: whatever lies below it on that
            // side must go too, or the removal fails on every run.
            for (FSTreeNode* d : FSTree::Subtree(n)) {
                const bool keeps =
                    ac == DEL_M ? d->record.left && d->record.AC != DEL_M : d->record.right && d->record.AC != DEL_S;
                if (keeps) fail(*n, "directory deleted while " + FSTree::GetNodePath(d).ToUtf8() + " stays below it");
            }
        }
        // A copied entry needs its parent directory on the target side, either already there or
        // copied by the same pass.
        const FSTreeNode* p = n->parent;
        if (!p->IsRoot()) {
            if (ac == CP_M && !IsDirectory(p->record.right) && p->record.AC != CP_M)
                fail(*n, "copied to the right without its directory there");
            if (ac == CP_S && !IsDirectory(p->record.left) && p->record.AC != CP_S)
                fail(*n, "copied to the left without its directory there");
        }
        // Unseen entries may be neither changed nor have their database pair dropped with DEL_D.
        const bool changes = ac == CP_M || ac == CP_S || ac == DEL_M || ac == DEL_S || ac == UPDATE_D;
        if (Unseen(*n) && (changes || ac == DEL_D)) fail(*n, "unseen entry changed");
        // Protected entries may only be SKIP, EQUAL or DEL_D.
        if (ProtectedByRules(*n, g.rules) && ac != SKIP && ac != EQUAL && ac != DEL_D)
            fail(*n, "protected entry not skipped");
    }
    return out;
}

// Runs 4000 seeds and reports the failing case with the fewest entries, which is the easiest to
// read.
TEST(DecisionPropertyTest, ScanPassesKeepTheRulesThatProtectData) {
    std::string smallest;
    std::size_t smallestSize = SIZE_MAX;
    int failures = 0;
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        Generated g;
        Generator(seed).Fill(g);
        // Exact comparison, or the tolerance and archive setting a profile may have, on
        // sides that round times or keep fine ones.
        ComparerOptions options;
        // Every third seed uses a 2000 ms tolerance and ignores the archive bit; the others
        // compare exactly.
        if (seed % 3 == 0) {
            options.SetToleranceMs(2000);
            options.SetIgnoreArchive(true);
        }
        // Seed 9, for example: 9 % 3 == 0 gives the tolerance, 9 / 3 = 3 is odd so the left
        // rounds, and 9 / 6 = 1 is odd so the right rounds too.
        const bool leftRounds = (seed / 3) % 2 == 1;
        const bool rightRounds = (seed / 6) % 2 == 1;
        ComparerOptions exact = options;
        // exact keeps the archive setting but has no tolerance; it is used for a side that keeps
        // fine times.
        exact.tolerance = 0;
        const SideOptions sides{leftRounds ? options : exact, rightRounds ? options : exact};
        ProtectionFilters filters;
        for (const ProtectionRule& rule : g.rules) filters.AddRule(rule.GetPattern(), rule.GetFlags());

        // Runs the scan passes in order: decide with per-side comparers, derive codes, compute
        // best choice, apply it on a first scan, then apply the rules and skip protected entries.
        DecideTree(g.tree.Root(), EntryComparers::ForSides(options, leftRounds, rightRounds));
        DeriveActionCodes(g.tree.Root(), nullptr);
        ComputeBestChoice(g.tree.Root(), options, nullptr);
        if (g.firstScan) ApplyFirstScanBestChoice(g.tree.Root(), nullptr);
        filters.Apply(g.tree.Root());
        SkipProtectedEntries(g.tree.Root());

        const std::string broken = Violations(g, sides);
        // Matches are cleared before the tree is destroyed at the end of the iteration.
        filters.ClearMatches();
        if (broken.empty()) continue;
        ++failures;
        // Only a smaller failing tree replaces the one kept, so the report shows the smallest case
        // found.
        if (g.size < smallestSize) {
            smallestSize = g.size;
            smallest = "seed " + std::to_string(seed) + (g.firstScan ? " (first scan)" : "") +
                       (leftRounds ? " (left rounds times)" : "") + (rightRounds ? " (right rounds times)" : "") +
                       "\n" + g.rulesText + g.tree.Dump() + broken;
        }
    }
    EXPECT_EQ(failures, 0) << "smallest failing tree:\n" << smallest;
}

}  // namespace
