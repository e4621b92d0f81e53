// The filter editor dialogs: what OK makes of the rows (the protection dialog's working
// entries, the selection dialog's new list) with every bit the dialog does not show kept,
// Add, Remove and the check boxes through the mouse and the in-place editor, imports of good
// and bad files, resizing and the kept placement, and the profile window's two commands with
// the plan after OK.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/registry_profile.h"
#include "controls/grid/grid_ctrl.h"
#include "engine/filters/filter_entry.h"
#include "engine/filters/protection_filters.h"
#include "engine/filters/protection_rule.h"
#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"
#include "platform/core/settings_store.h"
#include "platform/core/window_placement.h"
#include "platform/gui/qt_convert.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "tests/engine/support/byte_builder.h"
#include "tests/engine/support/kit.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "ui/filters/prot_filter_dlg.h"
#include "ui/filters/sel_filter_dlg.h"

using namespace doc_test;

namespace {

constexpr std::uint32_t A = ProtectionRule::ACTIVE;
constexpr std::uint32_t X = ProtectionRule::EXCLUSION;
constexpr std::uint32_t I = ProtectionRule::MATCH_ICASE;
constexpr std::uint32_t F = ProtectionRule::MATCH_FILE;
constexpr std::uint32_t R = ProtectionRule::MATCH_REGEX;

// A rule with exactly these flags (MATCH_ICASE left out where the flags leave it out).
ProtectionRule RuleWith(const char16_t* pattern, std::uint32_t flags) {
    ProtectionRule rule(pattern, flags);
    rule.SetFlagsRaw(flags);
    return rule;
}

std::string Flags(std::uint32_t flags) {
    std::string out;
    for (auto [bit, letter] : {std::pair{A, 'A'}, {X, 'X'}, {I, 'I'}, {F, 'F'}, {R, 'R'}})
        if (flags & bit) out += letter;
    return out.empty() ? "-" : out;
}

// The grid's data rows: "[x] [ ] [x] pattern", the three boxes and the pattern.
std::vector<std::string> GridRows(const FilterDlg& dialog) {
    std::vector<std::string> rows;
    CGridCtrl& grid = *dialog.Grid();
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        std::string line;
        for (int col = FilterDlg::FC_ACTIVE; col <= FilterDlg::FC_REGEX; ++col) {
            const bool on = grid.GetItemData(row, col) != 0;
            EXPECT_EQ(grid.GetItemImage(row, col), on ? FilterDlg::kChecked : FilterDlg::kUnchecked);
            line += on ? "[x] " : "[ ] ";
        }
        rows.push_back(line + grid.GetItemText(row, FilterDlg::FC_PATTERN).ToUtf8());
    }
    return rows;
}

std::string Entries(const std::list<FilterEntry>& entries) {
    static const char* const states[] = {"taken", "changed", "added", "removed"};
    std::string out;
    for (const FilterEntry& e : entries)
        out +=
            (out.empty() ? "" : " | ") + std::string(states[e.state]) + " " + e.pattern.ToUtf8() + " " + Flags(e.flags);
    return out;
}

std::string Rules(const std::list<ProtectionRule>& rules) {
    std::string out;
    for (const ProtectionRule& r : rules)
        out += (out.empty() ? "" : " | ") + r.GetPattern().ToUtf8() + " " + Flags(r.GetFlags());
    return out;
}

QPoint CellCentre(CGridCtrl& grid, int row, int col) {
    gui::Rect cell;
    EXPECT_TRUE(grid.GetCellRect(row, col, &cell));
    return QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
}

void ClickCell(FilterDlg& dialog, int row, int col) {
    QTest::mouseClick(dialog.Grid()->viewport(), Qt::LeftButton, {}, CellCentre(*dialog.Grid(), row, col));
}

void ClickButton(FilterDlg& dialog, int id) {
    auto* button = qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The open in-place editor (an ended one may wait for its deletion), null without one.
QLineEdit* OpenEditor(FilterDlg& dialog) {
    for (QLineEdit* editor : dialog.Grid()->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

// The open in-place editor of the pattern: its text replaced and Enter pressed.
void TypePattern(FilterDlg& dialog, const char* text) {
    QLineEdit* editor = OpenEditor(dialog);
    ASSERT_NE(editor, nullptr) << "no editor open";
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(OpenEditor(dialog), nullptr);
}

// A pattern edited as a user does: the focus cell clicked, then clicked again to edit.
void EditPattern(FilterDlg& dialog, int row, const char* text) {
    ClickCell(dialog, row, FilterDlg::FC_PATTERN);
    ClickCell(dialog, row, FilterDlg::FC_PATTERN);
    TypePattern(dialog, text);
}

class FilterDlgTest : public DocFixture {
public:
    FilterDlgTest() { GetApp().SetSettings(&settings); }
    ~FilterDlgTest() override { GetApp().SetSettings(nullptr); }

    // Runs the dialog: `act` inside its modal loop, then OK pressed unless `act` ended it.
    int Run(FilterDlg& dialog, const std::function<void(FilterDlg&)>& act, int end = gui::IDOK) {
        prompts.Inspect([&, end](const gui::PromptRequest&, gui::PromptHost& host) {
            act(dialog);
            if (!host.IsModalRunning()) return;
            if (end == gui::IDOK)
                ClickButton(dialog, gui::IDOK);
            else
                host.EndModal(end);
        });
        return dialog.DoModal();
    }

    // A profile saved at name with the rules given (and its plan empty).
    CString SaveProfileWith(const std::string& name, const std::vector<ProtectionRule>& protection,
                            const std::vector<ProtectionRule>& selection) {
        auto doc = MakeProfile();
        for (const ProtectionRule& r : protection) {
            doc->Database().protectionFilters.AddRule(r.GetPattern(), r.GetFlags());
            doc->Database().protectionFilters.Entries().back()->SetFlagsRaw(r.GetFlags());
        }
        for (const ProtectionRule& r : selection) doc->Database().selectionFilters.push_back(r);
        EXPECT_TRUE(doc->OnSaveDocument(Path(name)));
        return Path(name);
    }

    std::unique_ptr<plat::SettingsStore> store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings{*store};
};

// The protection dialog's rows go back into the working entries as they were edited: a row
// keeps every bit it does not show (MATCH_FILE, a missing MATCH_ICASE) and a box changes only
// its own bit; the dialog ends with OK only when an entry changed.
TEST_F(FilterDlgTest, ProtectionRowsGoBackIntoTheirEntriesWithEveryOtherBitKept) {
    struct Case {
        const char* what;
        std::function<void(FilterDlg&)> act;
        int result;
        std::string entries;
    };
    const std::string untouched = "taken *.TMP AI | taken DOCS\\\\.* AXIFR | taken RAW A";
    const Case cases[] = {
        {"OK without a change", [](FilterDlg&) {}, gui::IDCANCEL, untouched},
        {"a box toggled twice",
         [](FilterDlg& d) {
             ClickCell(d, 2, FilterDlg::FC_ACTIVE);
             ClickCell(d, 2, FilterDlg::FC_ACTIVE);
         },
         gui::IDCANCEL, untouched},
        {"Active of the rule with MATCH_FILE", [](FilterDlg& d) { ClickCell(d, 2, FilterDlg::FC_ACTIVE); }, gui::IDOK,
         "taken *.TMP AI | changed DOCS\\\\.* XIFR | taken RAW A"},
        {"Exclusion of the rule without MATCH_ICASE", [](FilterDlg& d) { ClickCell(d, 3, FilterDlg::FC_EXCLUSION); },
         gui::IDOK, "taken *.TMP AI | taken DOCS\\\\.* AXIFR | changed RAW AX"},
        {"Regex of the rule without MATCH_ICASE", [](FilterDlg& d) { ClickCell(d, 3, FilterDlg::FC_REGEX); }, gui::IDOK,
         "taken *.TMP AI | taken DOCS\\\\.* AXIFR | changed RAW AR"},
        {"a pattern cleared: the rule stays, with an empty pattern", [](FilterDlg& d) { EditPattern(d, 1, ""); },
         gui::IDOK, "changed  AI | taken DOCS\\\\.* AXIFR | taken RAW A"},
        {"a pattern changed", [](FilterDlg& d) { EditPattern(d, 1, "*.TEMP"); }, gui::IDOK,
         "changed *.TEMP AI | taken DOCS\\\\.* AXIFR | taken RAW A"},
        {"a new row left empty is dropped", [](FilterDlg& d) { ClickButton(d, FilterDlg::kAddButton); }, gui::IDCANCEL,
         untouched},
        {"a new row typed: active, without regard to case",
         [](FilterDlg& d) {
             ClickButton(d, FilterDlg::kAddButton);
             TypePattern(d, "*.BAK");
         },
         gui::IDOK, untouched + " | added *.BAK AI"},
        {"the second row removed",
         [](FilterDlg& d) {
             ClickCell(d, 2, FilterDlg::FC_PATTERN);
             ClickButton(d, FilterDlg::kRemoveButton);
         },
         gui::IDOK, "taken *.TMP AI | removed DOCS\\\\.* AXIFR | taken RAW A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProtectionRule tmp = RuleWith(u"*.TMP", A | I);
        ProtectionRule docs = RuleWith(u"DOCS\\\\.*", A | X | F | R | I);
        ProtectionRule raw = RuleWith(u"RAW", A);
        std::list<FilterEntry> entries = {InitFilterEntry(tmp), InitFilterEntry(docs), InitFilterEntry(raw)};
        ProtFilterDlg dialog(nullptr, entries);
        EXPECT_EQ(Run(dialog, c.act), c.result);
        EXPECT_EQ(dialog.IsModified(), c.result == gui::IDOK);
        EXPECT_EQ(Entries(entries), c.entries);
        for (const FilterEntry& e : entries)
            EXPECT_TRUE(e.state == FILTER_ENTRY_ADDED || e.rule != nullptr) << "an entry keeps its rule";
    }
}

// The selection dialog always ends with OK and makes the new list from its rows: a rule as it
// was when nothing of it changed, only ACTIVE when only Active changed; a new pattern is a rule
// set anew (the rule's MATCH_FILE kept); new rows are new rules; empty rows none.
TEST_F(FilterDlgTest, SelectionRulesAreMadeFromTheRowsAndOKAlwaysEndsWithOK) {
    struct Case {
        const char* what;
        std::function<void(FilterDlg&)> act;
        std::string rules;
    };
    const std::string untouched = "*.TMP AXIF | RAW AR";
    const Case cases[] = {
        {"OK without a change", [](FilterDlg&) {}, untouched},
        {"Active toggled on both",
         [](FilterDlg& d) {
             ClickCell(d, 1, FilterDlg::FC_ACTIVE);
             ClickCell(d, 2, FilterDlg::FC_ACTIVE);
         },
         "*.TMP XIF | RAW R"},
        {"a pattern changed: set anew, MATCH_FILE kept", [](FilterDlg& d) { EditPattern(d, 1, "*.TEMP"); },
         "*.TEMP AXIF | RAW AR"},
        {"a pattern cleared: the rule goes", [](FilterDlg& d) { EditPattern(d, 2, ""); }, "*.TMP AXIF"},
        {"rows added, one left empty",
         [](FilterDlg& d) {
             ClickButton(d, FilterDlg::kAddButton);
             TypePattern(d, "NEW\\*");
             ClickButton(d, FilterDlg::kAddButton);
         },
         untouched + " | NEW\\* AI"},
        {"the first row removed",
         [](FilterDlg& d) {
             ClickCell(d, 1, FilterDlg::FC_PATTERN);
             ClickButton(d, FilterDlg::kRemoveButton);
         },
         "RAW AR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::list<ProtectionRule> rules = {RuleWith(u"*.TMP", A | X | I | F), RuleWith(u"RAW", A | R)};
        SelFilterDlg dialog(nullptr, rules);
        EXPECT_EQ(Run(dialog, c.act), gui::IDOK);
        EXPECT_EQ(Rules(dialog.Rules()), c.rules);
    }
    // Cancel leaves the list as it came.
    SelFilterDlg dialog(nullptr, {RuleWith(u"*.TMP", A | I)});
    EXPECT_EQ(Run(
                  dialog, [](FilterDlg& d) { ClickCell(d, 1, FilterDlg::FC_ACTIVE); }, gui::IDCANCEL),
              gui::IDCANCEL);
    EXPECT_EQ(Rules(dialog.Rules()), "*.TMP AI");
}

// The grid as it starts: a row a rule with its boxes, the focus on the first row's Active box,
// Remove disabled without rows; Remove takes the focused row and focuses the one that took
// its place, else the new last one, and does nothing without a focused data row.
TEST_F(FilterDlgTest, RowsStartFromTheRulesAndRemoveFollowsTheFocus) {
    std::list<FilterEntry> none;
    ProtFilterDlg empty(nullptr, none);
    Run(
        empty,
        [](FilterDlg& d) {
            EXPECT_TRUE(GridRows(d).empty());
            EXPECT_FALSE(d.GetDlgItem(FilterDlg::kRemoveButton)->isEnabled());
            ClickButton(d, FilterDlg::kAddButton);
            EXPECT_TRUE(d.GetDlgItem(FilterDlg::kRemoveButton)->isEnabled());
            EXPECT_EQ(d.Grid()->GetFocusCell(), GridCellId(1, FilterDlg::FC_PATTERN));
            EXPECT_NE(OpenEditor(d), nullptr) << "the pattern is being edited";
            TypePattern(d, "A");
            ClickButton(d, FilterDlg::kRemoveButton);
            EXPECT_TRUE(GridRows(d).empty());
            EXPECT_FALSE(d.GetDlgItem(FilterDlg::kRemoveButton)->isEnabled());
        },
        gui::IDCANCEL);

    ProtectionRule rules[] = {RuleWith(u"ONE", A | I), RuleWith(u"TWO", X | I), RuleWith(u"THREE", A | R | I)};
    std::list<FilterEntry> entries;
    for (ProtectionRule& r : rules) entries.push_back(InitFilterEntry(r));
    ProtFilterDlg dialog(nullptr, entries);
    Run(
        dialog,
        [](FilterDlg& d) {
            EXPECT_EQ(GridRows(d),
                      (std::vector<std::string>{"[x] [ ] [ ] ONE", "[ ] [x] [ ] TWO", "[x] [ ] [x] THREE"}));
            EXPECT_EQ(d.Grid()->GetFocusCell(), GridCellId(1, FilterDlg::FC_ACTIVE));
            EXPECT_EQ(d.Grid()->GetItemText(0, FilterDlg::FC_PATTERN).ToUtf8(), "Applies to relative path");
            // The middle row: the row below takes its place and the focus.
            ClickCell(d, 2, FilterDlg::FC_PATTERN);
            ClickButton(d, FilterDlg::kRemoveButton);
            EXPECT_EQ(GridRows(d), (std::vector<std::string>{"[x] [ ] [ ] ONE", "[x] [ ] [x] THREE"}));
            EXPECT_EQ(d.Grid()->GetFocusCell().row, 2);
            // The last row: the new last row takes the focus.
            ClickButton(d, FilterDlg::kRemoveButton);
            EXPECT_EQ(GridRows(d), (std::vector<std::string>{"[x] [ ] [ ] ONE"}));
            EXPECT_EQ(d.Grid()->GetFocusCell().row, 1);
            // Without a focused data row nothing goes.
            d.Grid()->SetFocusCell(-1, -1);
            ClickButton(d, FilterDlg::kRemoveButton);
            EXPECT_EQ(GridRows(d), (std::vector<std::string>{"[x] [ ] [ ] ONE"}));
            // Header cells are no boxes.
            EXPECT_FALSE(d.ToggleCheck(0, FilterDlg::FC_ACTIVE));
            EXPECT_FALSE(d.ToggleCheck(1, FilterDlg::FC_PATTERN));
        },
        gui::IDCANCEL);
    EXPECT_EQ(Entries(entries), "taken ONE AI | taken TWO XI | taken THREE AIR") << "Cancel changes no entry";
}

// Import appends the rules of another profile (its protection rules to the protection dialog,
// its selection rules to the selection dialog) with all their bits; a profile without such
// rules gives notice 1230 and every file that cannot be loaded the error box with the load's
// record, logged; the grid stays as it was then.
TEST_F(FilterDlgTest, ImportAppendsAnotherProfilesRulesAndRefusesWhatItCannotLoad) {
    const CString rich = SaveProfileWith("rich.kem", {RuleWith(u"*.ISO", A | I | F), RuleWith(u"KEEP", X | I)},
                                         {RuleWith(u"DOCS\\*", A | I)});
    const CString bare = SaveProfileWith("bare.kem", {}, {});
    const std::string good = dir.ReadFile("bare.kem");
    std::string tooNew = good.substr(0, good.size() - 16);
    tooNew[16] = 4;
    dir.WriteFile("new.kem", kit::ByteBuilder().Raw(tooNew).Sign().str());
    dir.WriteFile("truncated.kem", kit::ByteBuilder().Raw(good.substr(0, good.size() / 2)).Sign().str());
    dir.WriteFile("damaged.kem", good.substr(0, good.size() - 1) + "x");
    dir.WriteFile("notes.txt", "not a profile at all");

    ProtectionRule mine = RuleWith(u"MINE", A | I);
    struct Case {
        const char* what;
        bool protection;
        CString file;
        std::vector<std::string> rows;  // after the dialog's own row
        std::string box;                // the box's text, empty for none
    };
    const Case cases[] = {
        {"a profile's protection rules", true, rich, {"[x] [ ] [ ] *.ISO", "[ ] [x] [ ] KEEP"}, ""},
        {"a profile's selection rules", false, rich, {"[x] [ ] [ ] DOCS\\*"}, ""},
        {"a profile without rules", true, bare, {}, "Import profile contains no filter entries."},
        {"a profile of a newer format",
         true,
         Path("new.kem"),
         {},
         "The document has a data format of an unsupported, higher program version."},
        {"a truncated profile", false, Path("truncated.kem"), {}, "Failure on read/write operation."},
        {"a damaged profile",
         true,
         Path("damaged.kem"),
         {},
         "Try to extract data failed, the document seems to be corrupted.\nPossibly it is not an Wendelkast "
         "document."},
        {"a text file",
         false,
         Path("notes.txt"),
         {},
         "Try to extract data failed, the document seems to be corrupted.\nPossibly it is not an Wendelkast "
         "document."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TakeLog();
        std::list<FilterEntry> entries = {InitFilterEntry(mine)};
        std::unique_ptr<FilterDlg> dialog;
        if (c.protection)
            dialog = std::make_unique<ProtFilterDlg>(nullptr, entries);
        else
            dialog = std::make_unique<SelFilterDlg>(nullptr, std::list<ProtectionRule>{mine});
        dialog->SetFileSystem(&fs);
        const std::size_t asked = prompts.Requests().size();
        prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost&) {
            dialog->Grid()->SetFocusCell(1, FilterDlg::FC_REGEX);
            ClickButton(*dialog, FilterDlg::kImportButton);
            std::vector<std::string> rows{"[x] [ ] [ ] MINE"};
            rows.insert(rows.end(), c.rows.begin(), c.rows.end());
            EXPECT_EQ(GridRows(*dialog), rows);
            EXPECT_EQ(dialog->Grid()->GetFocusCell(), GridCellId(1, FilterDlg::FC_REGEX)) << "the focus stays";
            ClickButton(*dialog, gui::IDOK);
        });
        prompts.Answer(gui::IDOK, std::u16string(c.file.view()));
        if (!c.box.empty()) prompts.Answer(gui::IDOK);
        dialog->DoModal();
        const std::vector<gui::PromptRequest>& requests = prompts.Requests();
        ASSERT_GE(requests.size(), asked + 2);
        const gui::PromptRequest& open = requests[asked + 1];
        const std::u16string title = c.protection ? u"Import protection filter" : u"Import selection filter";
        EXPECT_TRUE(open.title.ends_with(title)) << CString(open.title).ToUtf8();
        const std::vector<std::string> logged = TakeLog();
        if (c.box.empty()) {
            EXPECT_EQ(requests.size(), asked + 2) << "no box";
            EXPECT_TRUE(logged.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), asked + 3);
        EXPECT_NE(CString(requests.back().text).ToUtf8().find(c.box), std::string::npos)
            << CString(requests.back().text).ToUtf8();
        EXPECT_EQ(logged.empty(), c.file == bare) << "a failed load is logged";
        EXPECT_TRUE(c.file == bare || logged.front().rfind("error ", 0) == 0);
    }
    // Imported rows keep every bit of the imported rule.
    std::list<FilterEntry> entries;
    ProtFilterDlg dialog(nullptr, entries);
    dialog.SetFileSystem(&fs);
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost&) {
        ClickButton(dialog, FilterDlg::kImportButton);
        ClickButton(dialog, gui::IDOK);
    });
    prompts.Answer(gui::IDOK, std::u16string(rich.view()));
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(Entries(entries), "added *.ISO AIF | added KEEP XI");
    // The folder of the import is kept for the next one.
    EXPECT_FALSE(settings.GetProfileString(u"Settings", u"InitialImportFilterDir").IsEmpty());
}

// Resizing keeps the buttons at their corners and grows the grid; the dialog does not get
// smaller than 300 x 220 pixels; its placement is kept per dialog; both dialogs as they show.
TEST_F(FilterDlgTest, TheDialogsResizeKeepTheirPlacementAndShowTheirRules) {
    ProtectionRule rules[] = {RuleWith(u"*.TMP", A | I), RuleWith(u"DOCS\\ARCHIVE\\*", A | X | I),
                              RuleWith(u"^BUILD\\\\(DEBUG|RELEASE)\\\\.*\\.O$", A | R | I), RuleWith(u"OLD\\*", X | I)};
    std::list<FilterEntry> entries;
    for (ProtectionRule& r : rules) entries.push_back(InitFilterEntry(r));
    ProtFilterDlg protection(nullptr, entries);
    Run(
        protection,
        [](FilterDlg& d) {
            EXPECT_EQ(d.windowTitle(), "Protection Filter Settings");
            EXPECT_TRUE(SaveScreenshot(d, "protection_filter_dialog"));
            QWidget* ok = d.GetDlgItem(gui::IDOK);
            QWidget* add = d.GetDlgItem(FilterDlg::kAddButton);
            const QRect grid = d.Grid()->geometry(), okPlace = ok->geometry(), addPlace = add->geometry();
            d.resize(d.width() + 60, d.height() + 40);
            EXPECT_EQ(d.Grid()->geometry().size(), grid.size() + QSize(60, 40));
            EXPECT_EQ(ok->geometry(), okPlace.translated(60, 0));
            EXPECT_EQ(add->geometry(), addPlace.translated(60, 40));
            d.resize(100, 100);
            EXPECT_EQ(d.size(), QSize(300, 220));
            d.resize(620, 360);
        },
        gui::IDCANCEL);
    CString kept = settings.GetProfileString(u"Appearance\\PFilterDlg", u"WindowPos");
    EXPECT_FALSE(kept.IsEmpty());
    EXPECT_TRUE(settings.GetProfileString(u"Appearance\\SFilterDlg", u"WindowPos").IsEmpty());

    // The next protection dialog takes the placement; a damaged one is ignored.
    std::list<FilterEntry> none;
    ProtFilterDlg again(nullptr, none);
    Run(
        again, [](FilterDlg& d) { EXPECT_EQ(d.size(), QSize(620, 360)); }, gui::IDCANCEL);
    settings.WriteProfileString(u"Appearance\\PFilterDlg", u"WindowPos", u"12,x,,");
    ProtFilterDlg damaged(nullptr, none);
    Run(
        damaged, [](FilterDlg& d) { EXPECT_NE(d.size(), QSize(620, 360)); }, gui::IDCANCEL);

    SelFilterDlg selection(nullptr, {RuleWith(u"DOCS\\*", A | I), RuleWith(u"*.BAK", A | X | I)});
    Run(
        selection,
        [](FilterDlg& d) {
            EXPECT_EQ(d.windowTitle(), "Selection Filter Settings");
            ClickCell(d, 2, FilterDlg::FC_ACTIVE);
            ClickButton(d, FilterDlg::kAddButton);
            EXPECT_TRUE(SaveScreenshot(d, "selection_filter_dialog_editing"));
            TypePattern(d, "PHOTOS\\2024\\*.JPG");
        },
        gui::IDCANCEL);
    EXPECT_FALSE(settings.GetProfileString(u"Appearance\\SFilterDlg", u"WindowPos").IsEmpty());
}

// The profile window's two commands over a plan of real trees: OK applies the rows to the
// profile through the command history; what the plan does then, the modified flag, undo.
TEST_F(FilterDlgTest, TheProfilesCommandsApplyTheRulesToThePlan) {
    for (const char* name : {"docs/a.txt", "docs/b.txt", "logs/run.log"})
        dir.WriteFile(std::string("left/") + name, name);
    auto doc = MakeProfile();
    ScanNow(*doc);
    auto plan = [&] {
        std::string out;
        for (const ProxyEntry& e : doc->Selection().Entries()) {
            const CSyncRecord& r = e.node->record;
            out += (out.empty() ? "" : " ") + r.GetPath().ToUtf8() + "=" + kit::CodeName(r.AC);
            if (r.filterState && r.filterState->IsProtected()) out += "/protected";
        }
        return out;
    };
    ASSERT_EQ(plan(), "DOCS=CP_M DOCS\\A.TXT=CP_M DOCS\\B.TXT=CP_M LOGS=CP_M LOGS\\RUN.LOG=CP_M");

    // Protection: a rule for the documents and an exclusion of one of them.
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, FilterDlg::IDD);
        EXPECT_TRUE(doc->IsBusy()) << "nothing closes the profile while its dialog runs";
        auto& d = *qobject_cast<FilterDlg*>(host.Widget());
        ClickButton(d, FilterDlg::kAddButton);
        TypePattern(d, "DOCS*");
        ClickButton(d, FilterDlg::kAddButton);
        TypePattern(d, "DOCS\\B.TXT");
        ClickCell(d, 2, FilterDlg::FC_EXCLUSION);
        ClickButton(d, gui::IDOK);
    });
    doc->OnProtectionFilterSettings();
    EXPECT_EQ(plan(), "DOCS=CP_M DOCS\\A.TXT=SKIP/protected DOCS\\B.TXT=CP_M LOGS=CP_M LOGS\\RUN.LOG=CP_M");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->Database().commandHistory.CanUndo());

    // Cancel changes nothing, OK without a change neither (the dialog ends as cancelled), also
    // for a rule with MATCH_FILE and without MATCH_ICASE.
    ProtectionFilterEntry& first = *doc->Database().protectionFilters.Entries().front();
    first.SetFlagsRaw(ProtectionRule::ACTIVE | ProtectionRule::MATCH_FILE);
    doc->SetModifiedFlag(false);
    prompts.Inspect([](const gui::PromptRequest&, gui::PromptHost& host) { host.EndModal(gui::IDCANCEL); });
    doc->OnProtectionFilterSettings();
    prompts.Inspect([](const gui::PromptRequest&, gui::PromptHost& host) {
        ClickButton(*qobject_cast<FilterDlg*>(host.Widget()), gui::IDOK);
    });
    doc->OnProtectionFilterSettings();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(first.GetFlags(), ProtectionRule::ACTIVE | ProtectionRule::MATCH_FILE);
    first.SetFlagsRaw(ProtectionRule::ACTIVE | ProtectionRule::MATCH_ICASE);

    doc->OnUndo();
    EXPECT_EQ(plan(), "DOCS=CP_M DOCS\\A.TXT=CP_M DOCS\\B.TXT=CP_M LOGS=CP_M LOGS\\RUN.LOG=CP_M");

    // Selection: the rules are the profile's, and the entries they select are marked.
    prompts.Inspect([](const gui::PromptRequest&, gui::PromptHost& host) {
        auto& d = *qobject_cast<FilterDlg*>(host.Widget());
        ClickButton(d, FilterDlg::kAddButton);
        TypePattern(d, "*.TXT");
        ClickButton(d, FilterDlg::kAddButton);
        TypePattern(d, "DOCS\\A*");
        ClickCell(d, 2, FilterDlg::FC_EXCLUSION);
        // An expression that does not compile is kept: it matches as a wildcard pattern.
        ClickButton(d, FilterDlg::kAddButton);
        TypePattern(d, "(UNCLOSED");
        ClickCell(d, 3, FilterDlg::FC_REGEX);
        ClickButton(d, gui::IDOK);
    });
    doc->SetModifiedFlag(false);
    doc->Selection().SetSelectionMark(false);
    TakeLog();
    doc->OnSelectionFilterSettings();
    EXPECT_EQ(Rules(doc->Database().selectionFilters), "*.TXT AI | DOCS\\A* AXI | (UNCLOSED AIR");
    const std::vector<std::string> logged = TakeLog();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& line) {
                                return line.find("(UNCLOSED") != std::string::npos &&
                                       line.find("does not compile") != std::string::npos;
                            }),
              1)
        << "the engine warns of the expression";
    std::string marked;
    for (const ProxyEntry& e : doc->Selection().Entries())
        if (e.node->record.FG & FG_MARKED) marked += e.node->record.GetPath().ToUtf8() + " ";
    EXPECT_EQ(marked, "DOCS\\B.TXT ") << "the new exclusion keeps A.TXT out";
    EXPECT_TRUE(doc->IsModified());
}

}  // namespace
