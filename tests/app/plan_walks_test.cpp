// The plan walks of the selection and hiding commands over one small plan: what each Select
// criterion marks, Select Subtree from the view's selection, and the two Hide walks that keep
// entries with all their ancestors.
#include "app/plan_walks.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/filters/protection_filters.h"
#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"

namespace {

// The plan, in tree order, with the protection bits of the entries rules match:
//    A            EQUAL
//    A\B          EQUAL
//    A\B\C        CP_M
//    A\B\D        EQUAL      inactive rule (1)
//    A\E          SKIP       active rule (2): protected
//    F            AMBIGUOUS
//    F\G          EQUAL      active rule and active exclusion (2 | 8)
//    H            DEL_S
//    H\I          DEL_D
//    J            UPDATE_D   inactive exclusion (4)
//    K            CP_S       active exclusion (8)
//    L            DEL_M
class PlanWalks : public testing::Test {
protected:
    PlanWalks() {
        Add(u"a", EQUAL);
        Add(u"a\\b", EQUAL);
        Add(u"a\\b\\c", CP_M);
        Add(u"a\\b\\d", EQUAL, {0u});
        Add(u"a\\e", SKIP, {ProtectionRule::ACTIVE});
        Add(u"f", AMBIGUOUS);
        Add(u"f\\g", EQUAL, {ProtectionRule::ACTIVE, ProtectionRule::ACTIVE | ProtectionRule::EXCLUSION});
        Add(u"h", DEL_S);
        Add(u"h\\i", DEL_D);
        Add(u"j", UPDATE_D, {ProtectionRule::EXCLUSION});
        Add(u"k", CP_S, {ProtectionRule::ACTIVE | ProtectionRule::EXCLUSION});
        Add(u"l", DEL_M);
        proxy.Build(tree, &left, &right, nullptr);
    }
    ~PlanWalks() override {
        for (ProxyEntry& entry : proxy.Entries()) entry.node->record.filterState = nullptr;
    }

    // An entry with its code and, when rules are given, a filter state with a rule of each
    // flag word.
    void Add(std::u16string path, ActionCode code, std::initializer_list<std::uint32_t> rules = {}) {
        FSTreeNode* node = tree.GetRoot();
        for (std::size_t start = 0;;) {
            const std::size_t sep = path.find(u'\\', start);
            node = FSTree::FindOrInsertChild(node, std::u16string_view(path).substr(start, sep - start));
            if (sep == std::u16string::npos) break;
            start = sep + 1;
        }
        node->record.PA = node->record.AC = code;
        if (rules.size() == 0) return;
        auto& state = states.emplace_back(std::make_unique<RecordFilterState>());
        for (std::uint32_t flags : rules) state->rules.push_back(&this->rules.emplace_back(u"*", flags));
        node->record.filterState = state.get();
    }
    ProxyEntry& At(const char* path) {
        for (ProxyEntry& entry : proxy.Entries())
            if (FSTree::GetNodePath(entry.node).ToUtf8() == path) return entry;
        ADD_FAILURE() << "no entry " << path;
        return proxy[0];
    }
    // The view's selection collected into the index: exactly these marked bytes set.
    void Select(std::initializer_list<const char*> paths) {
        proxy.MarkAll(false);
        for (const char* path : paths) At(path).marked = 1;
    }
    // The entries whose records are marked, by path; a record's filter state must agree.
    std::string Marked() {
        std::string out;
        for (const ProxyEntry& entry : proxy.Entries()) {
            const CSyncRecord& record = entry.node->record;
            const bool marked = (record.FG & FG_MARKED) != 0;
            if (record.filterState) {
                EXPECT_EQ(record.filterState->marked != 0, marked);
            }
            if (marked) out += (out.empty() ? "" : " ") + FSTree::GetNodePath(entry.node).ToUtf8();
        }
        return out;
    }
    void ClearMarks() { proxy.SetSelectionMark(false); }
    bool AnyMarkedByte() const {
        for (const ProxyEntry& entry : proxy.Entries())
            if (entry.marked) return true;
        return false;
    }

    // A walk from the view's selection: what it marks, and the selection spent.
    struct SelectionCase {
        const char* name;
        std::initializer_list<const char*> selected;
        const char* marked;
    };
    void ExpectWalk(void (*walk)(Proxy&), std::initializer_list<SelectionCase> cases) {
        for (const SelectionCase& c : cases) {
            SCOPED_TRACE(c.name);
            ClearMarks();
            Select(c.selected);
            walk(proxy);
            EXPECT_EQ(Marked(), c.marked);
            EXPECT_FALSE(AnyMarkedByte()) << "the selection is spent";
        }
    }

    FSTree tree;
    CString left = u"/l/", right = u"/r/";
    std::deque<ProtectionRule> rules;
    std::vector<std::unique_ptr<RecordFilterState>> states;
    Proxy proxy;
};

TEST_F(PlanWalks, EachSelectCriterionMarksItsEntriesAndOnlyAddsMarks) {
    struct Case {
        EntrySelection by;
        const char* marked;
    };
    const Case cases[] = {
        {EntrySelection::Ambiguous, "F"},
        {EntrySelection::Skip, "A\\E"},
        {EntrySelection::DeleteLeft, "L"},
        {EntrySelection::DeleteRight, "H"},
        {EntrySelection::CopyLeftToRight, "A\\B\\C"},
        {EntrySelection::CopyRightToLeft, "K"},
        {EntrySelection::AffectedOnLeft, "K L"},
        {EntrySelection::AffectedOnRight, "A\\B\\C H"},
        {EntrySelection::Involved, "A\\B\\D A\\E F\\G J K"},
        {EntrySelection::Excluded, "F\\G K"},
        {EntrySelection::Protected, "A\\E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marked);
        ClearMarks();
        Select({"A"});
        MarkEntriesBy(proxy, c.by);
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(At("A").marked, 1) << "the view's selection is not read";
    }
    // A mark that is set stays.
    ClearMarks();
    SetEntrySelectionMark(At("J"), true);
    MarkEntriesBy(proxy, EntrySelection::DeleteLeft);
    EXPECT_EQ(Marked(), "J L");
}

TEST_F(PlanWalks, SelectSubtreeMarksEachSelectedEntryWithEverythingBelowIt) {
    ExpectWalk(MarkSubtrees,
               {
                   {"a folder", {"A\\B"}, "A\\B A\\B\\C A\\B\\D"},
                   {"a file", {"A\\B\\C"}, "A\\B\\C"},
                   {"a folder and a file inside it", {"A", "A\\B\\C"}, "A A\\B A\\B\\C A\\B\\D A\\E"},
                   {"a deep file, then its parent's sibling", {"A\\B\\D", "A\\E"}, "A\\B\\D A\\E"},
                   {"a subtree ends at an unselected sibling", {"A\\B", "F"}, "A\\B A\\B\\C A\\B\\D F F\\G"},
                   {"the last entry", {"L"}, "L"},
                   {"nothing", {}, ""},
               });
}

TEST_F(PlanWalks, HideHarmlessKeepsWhatHasSomethingToDoWithItsAncestors) {
    for (bool ambiguousIsNotHarmless : {false, true}) {
        SCOPED_TRACE(ambiguousIsNotHarmless);
        ClearMarks();
        Select({"J"});
        MarkHarmfulWithAncestors(proxy, ambiguousIsNotHarmless);
        // An ambiguous entry with nothing harmful below it is hidden unless it counts itself.
        EXPECT_EQ(Marked(), ambiguousIsNotHarmless ? "A A\\B A\\B\\C F H H\\I K L" : "A A\\B A\\B\\C H H\\I K L");
        EXPECT_EQ(At("J").marked, 1) << "the view's selection is not read";
    }
}

TEST_F(PlanWalks, HideUnselectedKeepsTheSelectionWithItsAncestors) {
    ExpectWalk(MarkSelectedWithAncestors,
               {
                   {"a deep file", {"A\\B\\D"}, "A A\\B A\\B\\D"},
                   {"a folder without its contents", {"A\\B"}, "A A\\B"},
                   {"a file after a deeper subtree", {"A\\E"}, "A A\\E"},
                   {"files under two top folders and a top file", {"F\\G", "H\\I", "J"}, "F F\\G H H\\I J"},
                   {"nothing", {}, ""},
               });
    // A mark that is set stays.
    ClearMarks();
    SetEntrySelectionMark(At("L"), true);
    Select({"K"});
    MarkSelectedWithAncestors(proxy);
    EXPECT_EQ(Marked(), "K L");
}

}  // namespace
