// The profile document's commands as the profile window hands them on, over a plan of two real
// temporary trees: per command id what it marks or which codes and protection states it
// changes, the hints the views get, the growth of the history and the modified flag; Undo
// gives back the exact plan and Redo the command's; the questions before a change of action
// code and a domination answered both ways; the edge cases; the document's own enabling.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/plan_walks.h"
#include "engine/commands/cmd_prot_filters.h"
#include "engine/filters/protection_filters.h"
#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"
#include "platform/core/win_error.h"
#include "resources/command_ids.h"
#include "tests/engine/support/kit.h"
#include "tests/ui/support/doc_fixture.h"
#include "ui/profile/app_view.h"
#include "ui/progress/sync_confirm_dlg.h"

using namespace doc_test;

namespace {

constexpr std::uint32_t kScanDialog = 135;
constexpr std::uint32_t kSyncDialog = 141;

// The profile view with a record of each update: "hint N" and the entries marked when it
// came ("PATH PATH"), before the view acts on it (and clears the marks).
class SpyView : public CAppView {
public:
    void OnUpdate(CDocView* sender, std::int32_t hint, CProxy* proxy) override {
        events.push_back("hint " + std::to_string(hint));
        std::string marked;
        if (proxy)
            for (const ProxyEntry& e : proxy->Entries()) {
                if (!e.node) continue;
                const CSyncRecord& r = e.node->record;
                if ((r.FG & FG_MARKED) || (r.filterState && r.filterState->marked))
                    marked += (marked.empty() ? "" : " ") + r.GetPath().ToUtf8();
            }
        marks.push_back(marked);
        CAppView::OnUpdate(sender, hint, proxy);
    }
    void Clear() {
        events.clear();
        marks.clear();
    }
    std::vector<std::string> events;
    std::vector<std::string> marks;
};

// A plan with one entry for most of the things a command looks at (after a synchronisation of
// docs/a.txt, b.txt, c.txt, old.txt and same.txt):
//   DOCS          EQUAL     a folder on both sides
//   DOCS\A.TXT    CP_M      changed on the left
//   DOCS\B.TXT    AMBIGUOUS changed on both sides, the right later (best choice CP_S)
//   DOCS\C.TXT    DEL_M     deleted on the right
//   NEW, \N.TXT   CP_M      a new folder on the left
//   OLD.TXT       DEL_S     deleted on the left
//   PICS, \P.JPG  CP_S      a new folder on the right
//   SAME.TXT      EQUAL
class AppDocCommandsTest : public DocFixture {
public:
    AppDocCommandsTest() { Build(); }
    ~AppDocCommandsTest() override { Drop(); }

    // The trees and the profile as above, made anew (a run changed the trees).
    void Build() {
        Drop();
        for (const char* side : {"left", "right"}) {
            std::filesystem::remove_all(dir.Path(side));
            dir.MakeDirectory(side);
        }
        for (const char* name : {"docs/a.txt", "docs/b.txt", "docs/c.txt", "old.txt", "same.txt"})
            dir.WriteFile(std::string("left/") + name, std::string("first ") + name);
        doc = MakeProfile();
        doc->SetPathName(Path("work.kem"));
        ScanNow(*doc);
        SyncNow(*doc);
        dir.WriteFile("left/docs/a.txt", "changed on the left");
        dir.WriteFile("left/docs/b.txt", "left b");
        dir.WriteFile("right/docs/b.txt", "the right side's b");
        const auto later = std::filesystem::last_write_time(dir.Path("left/docs/b.txt")) + std::chrono::seconds(10);
        std::filesystem::last_write_time(dir.Path("right/docs/b.txt"), later);
        std::filesystem::remove(dir.Path("right/docs/c.txt"));
        std::filesystem::remove(dir.Path("left/old.txt"));
        dir.WriteFile("left/new/n.txt", "new");
        dir.WriteFile("right/pics/p.jpg", "picture");
        view = new SpyView;
        doc->AddView(view);
        view->OnInitialUpdate();
        view->resize(900, 400);
        Rescan();
        EXPECT_EQ(Plan(),
                  "DOCS=EQUAL DOCS\\A.TXT=CP_M DOCS\\B.TXT=AMBIGUOUS DOCS\\C.TXT=DEL_M NEW=CP_M NEW\\N.TXT=CP_M "
                  "OLD.TXT=DEL_S PICS=CP_S PICS\\P.JPG=CP_S SAME.TXT=EQUAL");
    }
    void Drop() {
        if (!doc) return;
        doc->RemoveView(view);
        delete view;
        view = nullptr;
        doc.reset();
    }

    // A fresh plan in the grid, no rules, no marks, an empty history, unmodified.
    void Rescan() {
        doc->Database().protectionFilters.Clear();
        doc->Database().selectionFilters.clear();
        ScanNow(*doc);
        doc->UpdateAllViews(nullptr, HINT_SCAN_DONE, &doc->Selection());
        doc->Selection().SetSelectionMark(false);
        doc->SetModifiedFlag(false);
        view->Clear();
    }
    ProxyEntry& EntryOf(const std::string& path) {
        for (ProxyEntry& e : doc->Selection().Entries())
            if (e.node && e.node->record.GetPath().ToUtf8() == path) return e;
        ADD_FAILURE() << "no entry " << path;
        return doc->Selection()[0];
    }
    // The grid's selection: exactly the rows of these entries.
    void Select(const std::vector<std::string>& paths) {
        CProfileGrid& grid = view->Grid();
        grid.SetSelectedRange(-1, -1, -1, -1);
        for (const std::string& path : paths) grid.SelectRow(EntryOf(path).gridRow, true);
    }
    // The entries whose Action cell the grid shows selected.
    std::string SelectedPaths() {
        std::string out;
        for (const ProxyEntry& e : doc->Selection().Entries())
            if (e.gridRow > 0 && view->Grid().IsCellSelected(e.gridRow, PGC_ACTION))
                out += (out.empty() ? "" : " ") + e.node->record.GetPath().ToUtf8();
        return out;
    }
    // Each entry's action code, with its protection state when it has one: "PATH=CODE[/state]".
    std::string Plan() const {
        std::string out;
        for (const ProxyEntry& e : doc->Selection().Entries()) {
            const CSyncRecord& r = e.node->record;
            out += (out.empty() ? "" : " ") + r.GetPath().ToUtf8() + "=" + kit::CodeName(r.AC);
            const std::uint32_t state = r.filterState ? r.filterState->GetProtectionState() : 0;
            if (state) out += "/" + std::to_string(state);
        }
        return out;
    }
    // The plan as far as a command can change it: codes, protection states, rules, roots.
    std::string Whole() const {
        std::string rules;
        std::list<ProtectionRule> list;
        doc->Database().GetProtectionFilters(list);
        for (const ProtectionRule& rule : list)
            rules += " rule " + rule.GetPattern().ToUtf8() + "/" + std::to_string(rule.GetFlags());
        return Plan() + rules + " left " + doc->Database().leftRoot.ToUtf8() + " right " +
               doc->Database().rightRoot.ToUtf8();
    }
    // The tokens of Plan() that differ from before.
    static std::string Changed(const std::string& before, const std::string& after) {
        auto split = [](const std::string& text) {
            std::vector<std::string> tokens;
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t end = std::min(text.find(' ', at), text.size());
                tokens.push_back(text.substr(at, end - at));
                at = end + 1;
            }
            return tokens;
        };
        const std::vector<std::string> a = split(before), b = split(after);
        std::string out;
        for (std::size_t i = 0; i < b.size(); ++i)
            if (i >= a.size() || a[i] != b[i]) out += (out.empty() ? "" : " ") + b[i];
        return out;
    }
    // The paths of "PATH=CODE[/state] ..." tokens.
    static std::string PathsOf(const std::string& tokens) {
        std::string out;
        for (std::size_t at = 0; at < tokens.size();) {
            const std::size_t end = std::min(tokens.find(' ', at), tokens.size());
            const std::string token = tokens.substr(at, end - at);
            out += (out.empty() ? "" : " ") + token.substr(0, token.find('='));
            at = end + 1;
        }
        return out;
    }
    // A protection operation on the entries, as an arrangement before a case.
    void Protect(ProtectionOperation operation, const std::vector<std::string>& paths) {
        doc->Selection().MarkAll(false);
        for (const std::string& path : paths) EntryOf(path).marked = 1;
        doc->Database().ModifyProtStates(doc->Selection(), operation);
        doc->Selection().MarkAll(false);
        doc->Selection().SetSelectionMark(false);
        doc->Database().commandHistory.Clear();
    }
    std::size_t HistoryCount() const { return doc->Database().commandHistory.GetPosition(); }

    std::unique_ptr<CAppDoc> doc;
    SpyView* view = nullptr;
};

struct SelectCase {
    const char* name;
    int id;
    std::vector<std::string> selected;
    std::function<void(AppDocCommandsTest&)> arrange;
    int hint;
    std::string marked;  // the entries marked when the hint comes
};

// Marking commands: each marks what its id names (never unmarking what was marked), sends its
// hint once, leaves the plan, the history and the modified flag as they were, and the view
// then selects (hint 9) or shows (hint 6) exactly what was marked.
TEST_F(AppDocCommandsTest, EachMarkingCommandMarksWhatItsIdNamesAndChangesNothingElse) {
    const auto protectNewExcludePicture = [](AppDocCommandsTest& t) {
        t.Protect(PROTECTION_ACTIVATE, {"NEW"});
        t.Protect(PROTECTION_EXCLUDE, {"PICS\\P.JPG"});
    };
    const SelectCase cases[] = {
        {"subtree: a folder and a file inside it start one subtree",
         ID_SELECT_SUBTREE,
         {"DOCS", "DOCS\\B.TXT", "PICS\\P.JPG"},
         nullptr,
         9,
         "DOCS DOCS\\A.TXT DOCS\\B.TXT DOCS\\C.TXT PICS\\P.JPG"},
        {"ambiguous, a mark set before stays",
         ID_SELECT_AMBIGUOUS,
         {},
         [](AppDocCommandsTest& t) { SetEntrySelectionMark(t.EntryOf("SAME.TXT"), true); },
         9,
         "DOCS\\B.TXT SAME.TXT"},
        {"skip: nothing to mark, the hint all the same", ID_SELECT_SKIP, {}, nullptr, 9, ""},
        {"delete left", ID_SELECT_DELETE_LEFT, {}, nullptr, 9, "DOCS\\C.TXT"},
        {"delete right", ID_SELECT_DELETE_RIGHT, {}, nullptr, 9, "OLD.TXT"},
        {"copy left to right", ID_SELECT_COPY_LEFT_TO_RIGHT, {}, nullptr, 9, "DOCS\\A.TXT NEW NEW\\N.TXT"},
        {"copy right to left", ID_SELECT_COPY_RIGHT_TO_LEFT, {}, nullptr, 9, "PICS PICS\\P.JPG"},
        {"affected on the left", ID_SELECT_AFFECTED_LEFT, {}, nullptr, 9, "DOCS\\C.TXT PICS PICS\\P.JPG"},
        {"affected on the right", ID_SELECT_AFFECTED_RIGHT, {}, nullptr, 9, "DOCS\\A.TXT NEW NEW\\N.TXT OLD.TXT"},
        // An exclusion holds for the folders above the entry too.
        {"involved in a rule", ID_SELECT_INVOLVED, {}, protectNewExcludePicture, 9, "NEW NEW\\N.TXT PICS PICS\\P.JPG"},
        {"excluded", ID_SELECT_EXCLUDED, {}, protectNewExcludePicture, 9, "PICS PICS\\P.JPG"},
        {"protected", ID_SELECT_PROTECTED, {}, protectNewExcludePicture, 9, "NEW NEW\\N.TXT"},
        {"selection rules, an exclusion winning",
         ID_SELECT_BY_FILTER,
         {},
         [](AppDocCommandsTest& t) {
             t.doc->Database().selectionFilters.emplace_back(u"*.TXT", ProtectionRule::ACTIVE);
             t.doc->Database().selectionFilters.emplace_back(u"*OLD*",
                                                             ProtectionRule::ACTIVE | ProtectionRule::EXCLUSION);
         },
         9,
         "DOCS\\A.TXT DOCS\\B.TXT DOCS\\C.TXT NEW\\N.TXT SAME.TXT"},
        {"hide unselected keeps the selection with its folders",
         ID_HIDE_UNSELECTED,
         {"DOCS\\A.TXT", "PICS\\P.JPG"},
         nullptr,
         6,
         "DOCS DOCS\\A.TXT PICS PICS\\P.JPG"},
        // The conflict too, as "AmbiguousIsNotHarmless" is by default.
        {"hide harmless keeps what has something to do with its folders",
         ID_HIDE_HARMLESS,
         {},
         nullptr,
         6,
         "DOCS DOCS\\A.TXT DOCS\\B.TXT DOCS\\C.TXT NEW NEW\\N.TXT OLD.TXT PICS PICS\\P.JPG"},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rescan();
        if (c.arrange) c.arrange(*this);
        Select(c.selected.empty() ? std::vector<std::string>{"SAME.TXT"} : c.selected);
        const std::string before = Whole();
        const std::size_t history = HistoryCount();
        view->Clear();

        ASSERT_TRUE(view->OnCmdMsg(c.id));
        EXPECT_EQ(view->events, std::vector<std::string>{"hint " + std::to_string(c.hint)});
        ASSERT_EQ(view->marks.size(), 1u);
        EXPECT_EQ(view->marks[0], c.marked);
        EXPECT_EQ(Whole(), before);
        EXPECT_EQ(HistoryCount(), history);
        EXPECT_FALSE(doc->IsModified());
        for (const ProxyEntry& e : doc->Selection().Entries()) EXPECT_EQ(e.marked, 0) << "the selection is spent";
        if (c.hint == 9) {
            EXPECT_EQ(SelectedPaths(), c.marked);
        } else {
            std::string shown;
            for (const ProxyEntry& e : doc->Selection().Entries())
                if (view->Grid().GetRowHeight(e.gridRow) > 0)
                    shown += (shown.empty() ? "" : " ") + e.node->record.GetPath().ToUtf8();
            EXPECT_EQ(shown, c.marked);
        }
    }
}

struct EditCase {
    const char* name;
    int id;
    std::vector<std::string> selected;
    std::function<void(AppDocCommandsTest&)> arrange;
    int hint;
    std::string changed;  // the codes and protection states the command changes
    bool modified;
};

// Plan edits: each changes the codes (or protection states, or sides) its id names, through
// the history (one more step), sends the command's hint with exactly the changed entries
// marked for the view to redraw, and sets the modified flag only where the profile file
// changes. Undo gives the exact plan back and redraws the same entries; Redo the command's.
TEST_F(AppDocCommandsTest, EachPlanEditChangesWhatItsIdNamesAndUndoAndRedoStepThroughIt) {
    const auto protectDocs = [](AppDocCommandsTest& t) { t.Protect(PROTECTION_ACTIVATE, {"DOCS"}); };
    const EditCase cases[] = {
        {"best choice", ID_BEST_CHOICE, {"DOCS\\B.TXT", "DOCS\\A.TXT"}, nullptr, 2, "DOCS\\B.TXT=CP_S", false},
        {"global best choice", ID_GLOBAL_BEST_CHOICE, {}, nullptr, 2, "DOCS\\B.TXT=CP_S", false},
        {"skip", ID_SKIP, {"DOCS\\A.TXT"}, nullptr, 2, "DOCS\\A.TXT=SKIP", false},
        {"inverse skip",
         ID_INVERSE_SKIP,
         {"DOCS\\A.TXT"},
         nullptr,
         2,
         "DOCS\\B.TXT=SKIP DOCS\\C.TXT=SKIP NEW=SKIP NEW\\N.TXT=SKIP OLD.TXT=SKIP PICS=SKIP PICS\\P.JPG=SKIP",
         false},
        {"delete left", ID_DELETE_LEFT, {"NEW"}, nullptr, 2, "NEW=DEL_M NEW\\N.TXT=DEL_M", false},
        {"delete right", ID_DELETE_RIGHT, {"PICS"}, nullptr, 2, "PICS=DEL_S PICS\\P.JPG=DEL_S", false},
        {"copy left to right", ID_COPY_LEFT_TO_RIGHT, {"DOCS\\B.TXT"}, nullptr, 2, "DOCS\\B.TXT=CP_M", false},
        {"copy right to left", ID_COPY_RIGHT_TO_LEFT, {"DOCS\\B.TXT"}, nullptr, 2, "DOCS\\B.TXT=CP_S", false},
        {"left dominates",
         ID_DOMINATE_LEFT,
         {"DOCS\\C.TXT", "DOCS\\B.TXT"},
         nullptr,
         2,
         "DOCS\\B.TXT=CP_M DOCS\\C.TXT=CP_M",
         false},
        {"right dominates", ID_DOMINATE_RIGHT, {"DOCS\\A.TXT"}, nullptr, 2, "DOCS\\A.TXT=CP_S", false},
        {"activate protection", ID_ACTIVATE_PROTECTION, {"NEW"}, nullptr, 4, "NEW=SKIP/2 NEW\\N.TXT=SKIP/2", true},
        // The exclusion holds for the folder above too, which is then no longer protected.
        {"exclude from protection",
         ID_EXCLUDE_PROTECTION,
         {"DOCS\\A.TXT"},
         protectDocs,
         4,
         "DOCS=EQUAL/10 DOCS\\A.TXT=SKIP/10",
         true},
        // The rule switched off, then gone: the entries keep the SKIP their protection gave.
        {"alter protection state",
         ID_ALTER_PROTECTION,
         {"DOCS"},
         protectDocs,
         4,
         "DOCS=EQUAL/1 DOCS\\A.TXT=SKIP/1 DOCS\\B.TXT=SKIP/1 DOCS\\C.TXT=SKIP/1",
         true},
        {"remove protection",
         ID_REMOVE_PROTECTION,
         {"DOCS"},
         protectDocs,
         4,
         "DOCS=EQUAL DOCS\\A.TXT=SKIP DOCS\\B.TXT=SKIP DOCS\\C.TXT=SKIP",
         true},
        {"switch sides",
         ID_SWITCH_SIDES,
         {},
         nullptr,
         7,
         "DOCS\\A.TXT=CP_S DOCS\\C.TXT=DEL_S NEW=CP_S NEW\\N.TXT=CP_S OLD.TXT=DEL_M PICS=CP_M PICS\\P.JPG=CP_M",
         true},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rescan();
        if (c.arrange) c.arrange(*this);
        Select(c.selected.empty() ? std::vector<std::string>{"SAME.TXT"} : c.selected);
        const std::string before = Whole();
        const std::string plan = Plan();
        const std::size_t history = HistoryCount();
        view->Clear();

        ASSERT_TRUE(view->OnCmdMsg(c.id));
        const std::string after = Whole();
        EXPECT_EQ(Changed(plan, Plan()), c.changed);
        EXPECT_EQ(HistoryCount(), history + 1);
        EXPECT_EQ(doc->IsModified(), c.modified);
        ASSERT_EQ(view->events, std::vector<std::string>{"hint " + std::to_string(c.hint)});
        if (c.hint == 2) {
            EXPECT_EQ(view->marks[0], PathsOf(c.changed)) << "redrawn: what changed";
        }

        doc->SetModifiedFlag(false);
        view->Clear();
        ASSERT_TRUE(gui::QueryCommand(*view, ID_EDIT_UNDO).enabled);
        ASSERT_TRUE(view->OnCmdMsg(ID_EDIT_UNDO));
        EXPECT_EQ(Whole(), before) << "undo gives the plan back";
        ASSERT_EQ(view->events, std::vector<std::string>{"hint " + std::to_string(c.hint)});
        if (c.hint == 2) {
            EXPECT_EQ(view->marks[0], PathsOf(c.changed)) << "undo redraws what came back";
        }
        // What the profile file keeps came back: the document has to be saved again.
        EXPECT_EQ(doc->IsModified(), c.modified);

        view->Clear();
        ASSERT_TRUE(gui::QueryCommand(*view, ID_EDIT_REDO).enabled);
        ASSERT_TRUE(view->OnCmdMsg(ID_EDIT_REDO));
        EXPECT_EQ(Whole(), after) << "redo does it again";
        EXPECT_EQ(view->events, std::vector<std::string>{"hint " + std::to_string(c.hint)});
        EXPECT_FALSE(gui::QueryCommand(*view, ID_EDIT_REDO).enabled);
    }
}

struct QuestionCase {
    const char* name;
    int id;
    std::vector<std::string> selected;
    std::function<void(AppDocCommandsTest&)> arrange;
    std::u16string text;
    std::u16string title;
    std::string changedOnOk;
};

// A change of action code that not every selected entry allows, and a domination that
// protected entries keep from being complete, ask first: Cancel changes nothing and leaves
// nothing marked, OK changes what the command can reach.
TEST_F(AppDocCommandsTest, TheQuestionsBeforeAnActionCodeAndADominationAreAnsweredBothWays) {
    const QuestionCase cases[] = {
        {"a code a new left folder does not allow",
         ID_COPY_RIGHT_TO_LEFT,
         {"NEW", "DOCS\\B.TXT"},
         nullptr,
         u"The wanted action code doesn't apply to all selected entries\nand has no effect on some entries.\n\n"
         u"Continue?",
         u"Change Action Code - work.kem",
         "DOCS\\B.TXT=CP_S"},
        {"a domination over a protected file",
         ID_DOMINATE_LEFT,
         {"DOCS\\A.TXT", "DOCS\\B.TXT"},
         [](AppDocCommandsTest& t) { t.Protect(PROTECTION_ACTIVATE, {"DOCS\\A.TXT"}); },
         u"Filter settings cause the domination to be incomplete.\nActive filters prevent its entries from any "
         u"activities.\n\nContinue?",
         u"Dominate - work.kem",
         "DOCS\\B.TXT=CP_M"},
    };
    for (const QuestionCase& c : cases) {
        for (const int answer : {gui::IDCANCEL, gui::IDOK}) {
            SCOPED_TRACE(std::string(c.name) + (answer == gui::IDOK ? ", OK" : ", Cancel"));
            Rescan();
            if (c.arrange) c.arrange(*this);
            Select(c.selected);
            const std::string plan = Plan();
            const std::size_t history = HistoryCount();
            const std::size_t asked = prompts.Requests().size();
            view->Clear();
            prompts.Answer(answer);
            ASSERT_TRUE(view->OnCmdMsg(c.id));
            ASSERT_EQ(prompts.Requests().size(), asked + 1);
            const gui::PromptRequest& question = prompts.Requests().back();
            EXPECT_EQ(question.text, c.text);
            EXPECT_EQ(question.title, c.title);
            EXPECT_EQ(question.buttons.size(), 2u);
            for (const ProxyEntry& e : doc->Selection().Entries()) EXPECT_EQ(e.marked, 0);
            if (answer == gui::IDCANCEL) {
                EXPECT_EQ(Plan(), plan);
                EXPECT_EQ(HistoryCount(), history);
                EXPECT_TRUE(view->events.empty());
            } else {
                EXPECT_EQ(Changed(plan, Plan()), c.changedOnOk);
                EXPECT_EQ(HistoryCount(), history + 1);
                EXPECT_EQ(view->events, std::vector<std::string>{"hint 2"});
            }
        }
    }
}

// The edge cases: a marking command over an empty plan still hands its hint on; a change of
// code with nothing selected asks (no entry allows anything) and then changes nothing; Undo
// and Redo with nothing to step over send nothing; the commands that read the selection do
// nothing without a view; Undo of what the file keeps marks a saved profile modified again.
TEST_F(AppDocCommandsTest, TheEdgeCases) {
    // An empty plan (no scan yet).
    auto empty = MakeProfile();
    RecordingView recording;
    empty->AddView(&recording);
    for (const auto& run : std::vector<std::function<void(CAppDoc&)>>{
             [](CAppDoc& d) { d.OnSelectEntries(EntrySelection::Ambiguous); }, [](CAppDoc& d) { d.OnSelectSubtree(); },
             [](CAppDoc& d) { d.OnSelectByFilter(); }}) {
        recording.events.clear();
        run(*empty);
        EXPECT_EQ(recording.events, std::vector<std::string>{"hint 9"});
    }
    empty->RemoveView(&recording);

    // Nothing selected: the question, then nothing to change.
    Rescan();
    Select({});
    const std::string plan = Whole();
    prompts.Answer(gui::IDOK);
    doc->OnChangeActionCode(SKIP);
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_NE(prompts.Requests()[0].text.find(u"doesn't apply to all selected entries"), std::u16string::npos);
    EXPECT_EQ(Whole(), plan);
    EXPECT_EQ(HistoryCount(), 0u);
    EXPECT_TRUE(view->events.empty());

    // Nothing to undo or redo: no update.
    EXPECT_FALSE(gui::QueryCommand(*view, ID_EDIT_UNDO).enabled);
    EXPECT_FALSE(gui::QueryCommand(*view, ID_EDIT_REDO).enabled);
    doc->OnUndo();
    doc->OnRedo();
    EXPECT_TRUE(view->events.empty());

    // Without a view the commands that read the selection do nothing and ask nothing.
    doc->RemoveView(view);
    EntryOf("DOCS\\B.TXT").marked = 1;
    doc->OnSelectSubtree();
    doc->OnBestChoice();
    doc->OnChangeActionCode(CP_S);
    doc->OnDominate(CP_M);
    doc->OnChangeProtection(PROTECTION_ACTIVATE);
    doc->OnHideUnselected();
    doc->OnSelectEntries(EntrySelection::Ambiguous);
    EXPECT_EQ(Whole(), plan);
    EXPECT_EQ(HistoryCount(), 0u);
    EXPECT_EQ(prompts.Requests().size(), 1u);
    EXPECT_FALSE(EntryOf("DOCS\\B.TXT").node->record.FG & FG_MARKED);
    doc->AddView(view);

    // Switched sides saved, then undone: the file no longer holds what the window shows.
    doc->OnSwitchSides();
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(false);  // as a save leaves it
    doc->OnUndo();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Whole(), plan);
}

// Clear Database asks first; OK drops what the database knew, logs it, marks the profile
// modified and scans it again; the scan then finds the plan of a first run.
TEST_F(AppDocCommandsTest, ClearDatabaseAsksThenForgetsTheDatabaseAndScans) {
    prompts.Answer(gui::IDCANCEL);
    ASSERT_TRUE(view->OnCmdMsg(ID_CLEAR_DATABASE));
    EXPECT_EQ(prompts.Requests().back().title, u"Clear Time Stamp Database - work.kem");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(view->events.empty());

    TakeLog();
    prompts.Answer(gui::IDOK);
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(view->OnCmdMsg(ID_CLEAR_DATABASE));
    EXPECT_EQ(prompts.PendingSteps(), 0u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->events, (std::vector<std::string>{"hint 5", "hint 5", "hint 1"}));
    const std::vector<std::string> lines = TakeLog({1029, 1000});
    EXPECT_EQ(lines, (std::vector<std::string>{"1029 -2 " + ProfilePath(), "1000 -2 " + ProfilePath()}));
    // Without a database nothing is deleted: what is on one side only is copied, what differs
    // takes the later side (the first scan's best choice), what is equal is only recorded.
    EXPECT_EQ(Plan(),
              "DOCS=UPDATE_D DOCS\\A.TXT=CP_M DOCS\\B.TXT=CP_S DOCS\\C.TXT=CP_M NEW=CP_M NEW\\N.TXT=CP_M "
              "OLD.TXT=CP_S PICS=CP_S PICS\\P.JPG=CP_S SAME.TXT=UPDATE_D");
}

// Synchronize: the confirmation over the plan first (Cancel: nothing happens); after OK the
// synchronisation dialog, then its result, success too. A copy that fails on a full disk is
// asked about in the dialog (Ignore), its entry ends FAILED and the rest is done; a plan of a
// generated test tree is refused with its error logged.
TEST_F(AppDocCommandsTest, SynchronizeConfirmsRunsAndShowsTheResult) {
    struct Case {
        const char* name;
        std::function<void(AppDocCommandsTest&)> arrange;
        std::vector<int> answers;  // after the confirmation: the boxes inside the dialog, the result
        bool runs;                 // the synchronisation dialog opens
        std::u16string result;
    };
    const Case cases[] = {
        {"cancelled at the confirmation", nullptr, {}, false, u""},
        {"a clean run", nullptr, {gui::IDOK}, true, u"Successful finished."},
        {"a disk full under one copy",
         [](AppDocCommandsTest& t) {
             t.fs.FailOn(plat::FsOp::CopyFile, t.dir.CPath("right/new/n.txt"), win32::ERROR_DISK_FULL,
                         plat::PathMatch::Exact, plat::Repeat::Always);
         },
         {gui::IDIGNORE, gui::IDOK},
         true,
         u"Finished with errors."},
        {"a plan of a generated test tree",
         [](AppDocCommandsTest& t) { t.doc->Database().testPatternScan = 1; },
         {gui::IDOK},
         false,
         u"Finished with errors."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        if (c.arrange) c.arrange(*this);
        const std::size_t asked = prompts.Requests().size();
        prompts.Answer(c.answers.empty() ? gui::IDCANCEL : gui::IDOK);
        if (c.runs) ExpectProgressDialog(kSyncDialog);
        for (int answer : c.answers) prompts.Answer(answer);
        TakeLog();
        ASSERT_TRUE(view->OnCmdMsg(ID_SYNCHRONIZE));
        fs.ClearFaults();
        EXPECT_EQ(prompts.PendingSteps(), 0u);
        ASSERT_GT(prompts.Requests().size(), asked);
        EXPECT_EQ(prompts.Requests()[asked].dialogId, CSyncConfirmDlg::IDD);
        if (c.result.empty()) {
            EXPECT_EQ(prompts.Requests().size(), asked + 1);
            EXPECT_TRUE(dir.Exists("left/docs/c.txt"));
            EXPECT_FALSE(doc->IsModified());
            continue;
        }
        EXPECT_EQ(prompts.Requests().back().text, c.result);
        EXPECT_EQ(prompts.Requests().back().title, u"Wendelkast 8.00 - Synchronize - work.kem");
        if (!c.runs) {
            EXPECT_EQ(TakeLog({1418}).size(), 1u);
            EXPECT_TRUE(dir.Exists("left/docs/c.txt"));
            continue;
        }
        EXPECT_TRUE(doc->IsModified());
        EXPECT_FALSE(dir.Exists("left/docs/c.txt")) << "the deletion was carried out";
        EXPECT_EQ(dir.ReadFile("right/docs/a.txt"), "changed on the left");
        const bool failed = c.answers.size() > 1;
        EXPECT_EQ(dir.Exists("right/new/n.txt"), !failed);
        EXPECT_EQ(EntryOf("NEW\\N.TXT").node->record.ST, failed ? FAILED : DONE);
    }
}

// The commands the document enables itself, by the state they need.
TEST_F(AppDocCommandsTest, TheDocumentEnablesWhatItsStateAllows) {
    struct Case {
        const char* name;
        std::function<void(AppDocCommandsTest&, CAppDoc&)> arrange;
        bool roots;
        std::vector<int> enabled;
        std::vector<int> disabled;
    };
    // The report and the export show what there is, also of a profile never scanned.
    const std::vector<int> loaded{
        ID_SCAN,         ID_SYNCHRONIZE, ID_SWITCH_SIDES, ID_CHANGE_DIRECTORIES,    ID_CLEAR_DATABASE, ID_FILE_SAVE,
        ID_FILE_SAVE_AS, ID_FILE_CLOSE,  ID_REPORT,       ID_EXPORT_PROFILE_CONTENT};
    auto with = [](std::vector<int> a, std::initializer_list<int> b) {
        a.insert(a.end(), b);
        return a;
    };
    const Case cases[] = {
        {"a profile at the normal level", nullptr, true, loaded, {ID_BINARY_SCAN, ID_EDIT_UNDO, ID_EDIT_REDO}},
        {"at the expert level",
         [](AppDocCommandsTest&, CAppDoc&) { GetApp().Preferences().SetNumber(PREF_USER_LEVEL, 1); },
         true,
         with(loaded, {ID_BINARY_SCAN}),
         {ID_EDIT_UNDO, ID_EDIT_REDO}},
        {"after a change",
         [](AppDocCommandsTest&, CAppDoc& d) { d.OnSwitchSides(); },
         true,
         with(loaded, {ID_EDIT_UNDO}),
         {ID_EDIT_REDO}},
        {"after its undo",
         [](AppDocCommandsTest&, CAppDoc& d) {
             d.OnSwitchSides();
             d.OnUndo();
         },
         true,
         with(loaded, {ID_EDIT_REDO}),
         {ID_EDIT_UNDO}},
        {"a document without its roots",
         nullptr,
         false,
         {ID_FILE_CLOSE, ID_REPORT, ID_EXPORT_PROFILE_CONTENT},
         {ID_SCAN, ID_BINARY_SCAN, ID_SYNCHRONIZE, ID_SWITCH_SIDES, ID_CLEAR_DATABASE, ID_FILE_SAVE, ID_FILE_SAVE_AS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CAppDoc> d = c.roots ? MakeProfile() : MakeDoc();
        if (c.arrange) c.arrange(*this, *d);
        for (int id : c.enabled) {
            const gui::CmdUI ui = gui::QueryCommand(*d, id);
            EXPECT_TRUE(ui.handled && ui.enabled) << id;
        }
        for (int id : c.disabled) {
            const gui::CmdUI ui = gui::QueryCommand(*d, id);
            EXPECT_TRUE(ui.handled && !ui.enabled) << id;
            EXPECT_FALSE(d->OnCmdMsg(id)) << id;
        }
        GetApp().Preferences().SetNumber(PREF_USER_LEVEL, 0);
    }
}

}  // namespace
