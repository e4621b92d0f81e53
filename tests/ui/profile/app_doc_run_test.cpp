// The profile document's roads over real temporary trees: the statistics lines, a scan without
// a valid tree, the synchronisation with nothing, something and a generated plan, the
// unattended profile run by its ambiguity answer and with a stale plan, the daylight-saving
// question, the order of the after-open step, Hide Harmless, Change Directories and its way
// from the profile view to the document.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"
#include "platform/gui/qt_convert.h"
#include "resources/command_ids.h"
#include "tests/ui/support/doc_fixture.h"
#include "ui/dialogs/file_new_dlg.h"
#include "ui/profile/app_view.h"

using namespace doc_test;

namespace {

// Drives a profile document (CAppDoc) over real left and right trees in a temporary folder,
// through the DocFixture helpers. Each test lays out files with dir, queues the prompts and
// progress dialogs it expects, calls one document or view method, then checks the files, the
// document's state, the RecordingView's events and the log lines returned by TakeLog. The fixture
// owns one document with view attached. Cases that need a fresh start detach the view, replace the
// document and attach again, in that order. Queued answers and ExpectProgressDialog steps
// (kScanDialog, kSyncDialog) are consumed in the order the code under test raises them, so each
// must be queued before its call.
constexpr std::uint32_t kScanDialog = 135;
constexpr std::uint32_t kSyncDialog = 141;

class AppDocRunTest : public DocFixture {
public:
    AppDocRunTest() {
        doc = MakeProfile();
        doc->SetPathName(Path("work.kem"));
        doc->AddView(&view);
    }
    // doc is declared after view and so is destroyed first; detaching here keeps the document's
    // view list from still naming view at that point.
    ~AppDocRunTest() override { doc->RemoveView(&view); }

    // a.txt synchronised on both sides.
    void Synchronised() {
        // Only the left side gets the file, and a scan followed by a sync copies it across. The
        // fatal assertion leaves only this helper, not the calling test.
        dir.WriteFile("left/a.txt", "one");
        ScanNow(*doc);
        SyncNow(*doc);
        ASSERT_EQ(dir.ReadFile("right/a.txt"), "one");
    }
    // a.txt changed on both sides since it was synchronised.
    void Conflict() {
        // Both sides change after the recorded sync, so the next scan sees a change on each side.
        // The right text is the longer, which the best-choice test relies on.
        Synchronised();
        dir.WriteFile("left/a.txt", "left side");
        dir.WriteFile("right/a.txt", "the right side");
    }
    // Searches the current selection linearly and compares stored paths as CString, in the
    // upper-case, backslash form callers pass. Entries without a node are skipped, and INVALID
    // comes back when nothing matches, for example before any scan.
    ActionCode CodeOf(const char16_t* upperPath) {
        for (const ProxyEntry& e : doc->Selection().Entries())
            if (e.node && e.node->record.GetPath() == CString(upperPath)) return e.node->record.AC;
        return INVALID;
    }
    std::string P() const { return ProfilePath(); }

    RecordingView view;
    std::unique_ptr<CAppDoc> doc;
};

// Each case empties both trees and builds a new document, so no earlier plan or database reaches
// its scan; only the last of the three statistics lines differs per case.
TEST_F(AppDocRunTest, ScanStatisticsEndWithTheOneLineThePlanCallsFor) {
    struct Case {
        const char* name;
        std::function<void(AppDocRunTest&)> arrange;
        std::string last;
    };
    const Case cases[] = {
        {"a conflict", [](AppDocRunTest& t) { t.Conflict(); },
         "0 -6 \"" + P() + "\", 1 ambiguous file constellation(s). Intervention required."},
        {"a new file", [](AppDocRunTest& t) { t.dir.WriteFile("left/b.txt", "b"); },
         "0 -6 \"" + P() + "\", Need to sync entries: 1."},
        {"gone from both sides",
         [](AppDocRunTest& t) {
             t.dir.WriteFile("left/keep.txt", "k");  // a root that lists nothing is never taken as emptied
             t.Synchronised();
             std::filesystem::remove(t.dir.Path("left/a.txt"));
             std::filesystem::remove(t.dir.Path("right/a.txt"));
         },
         "0 -6 \"" + P() + "\", Need to sync for timestamp database update."},
        {"in step", [](AppDocRunTest& t) { t.Synchronised(); },
         "0 -5 \"" + P() + "\", No need to sync, nothing to process."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // directory_iterator does not recurse and remove fails on a folder with content, so the
        // arrangements here only create top-level files.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path("left"))) std::filesystem::remove(entry);
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path("right"))) std::filesystem::remove(entry);
        // The assignment destroys the old document, so the view must leave it first and then join
        // the new one.
        doc->RemoveView(&view);
        doc = MakeProfile();
        doc->SetPathName(Path("work.kem"));
        doc->AddView(&view);
        c.arrange(*this);
        ScanNow(*doc);
        // Drops the scan's own lines so that only what LogScanStatistics writes is counted.
        TakeLog();
        doc->LogScanStatistics();
        const std::vector<std::string> lines = TakeLog();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], c.last);
    }
    // The counts of the last plan: one file on each side, equal.
    doc->LogScanStatistics();
    const std::vector<std::string> lines = TakeLog();
    // The loop ended with the "in step" case, a.txt present on both sides, so the counts show one
    // file each side and one equal entry.
    EXPECT_EQ(lines[0], "0 -5 \"" + P() + "\", Scan: folders:0-0 files:1-1 entries:1 (1-1)");
    EXPECT_EQ(lines[1], "0 -5 \"" + P() +
                            "\", Scan: equal:1, ambiguous:0, skip:0, delL:0, delR:0, cp>:0, cp<:0 delDB:0, setDB:0");
}

TEST_F(AppDocRunTest, AScanWithoutAValidTreeLogsOnlyThatItIsNotValidAndRunsNoAfterScanOption) {
    Synchronised();
    // The after-scan options are switched on so that their absence from the view events and the
    // log shows the invalid scan skipped them.
    GetApp().Preferences().SetNumber(PREF_USER_LEVEL, 1);
    doc->ProfilePreferences().SetBool(PREF_HIDE_HARMLESS_AFTER_SCAN, true);
    doc->ProfilePreferences().SetBool(PREF_AUTO_DST_COMPENSATION, true);
    // The file goes first because filesystem::remove does not delete a folder that still has
    // content.
    std::filesystem::remove(dir.Path("right/a.txt"));
    std::filesystem::remove(dir.Path("right"));
    TakeLog();
    view.events.clear();
    ExpectProgressDialog(kScanDialog);
    prompts.Answer(gui::IDABORT);  // the missing root
    EXPECT_NE(doc->RunScan(false), RUN_FINISHED);
    EXPECT_FALSE(doc->Database().scanValid);
    EXPECT_EQ(view.events, (std::vector<std::string>{"hint 5", "hint 1"}));
    // Of the ids in the filter only these two lines may appear; 1057 is the line the
    // daylight-saving test counts when compensation runs.
    EXPECT_EQ(TakeLog({1000, 1057, 1301, 1302, 1306, 1307, 1308, 1309, 1413}),
              (std::vector<std::string>{"1000 -2 " + P(), "1413 -3 " + P()}));
}

TEST_F(AppDocRunTest, SynchronisingNothingOpensNoDialogAndSaysSo) {
    Synchronised();
    ScanNow(*doc);
    TakeLog();
    EXPECT_EQ(doc->RunSynchronization(), RUN_FINISHED);  // a dialog would find no script
    // Every count after "equal" is written as a pair, and with nothing planned all pairs are 0/0.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"1001 -2 " + P(), "1315 -2 " + P(),
                                                   "0 -5 \"" + P() +
                                                       "\", Sync: equal:1, ambiguous:0/0, skip:0/0, delL:0/0, "
                                                       "delR:0/0, cp>:0/0, cp<:0/0 delDB:0/0, setDB:0/0"}));
}

TEST_F(AppDocRunTest, SynchronisingAPendingPlanRunsTheDialogAndMarksTheProfileModified) {
    dir.WriteFile("left/b.txt", "bee");
    ScanNow(*doc);
    // Every entry is marked before the sync; the loop below expects FG_MARKED to be cleared on all
    // of them afterwards.
    for (ProxyEntry& e : doc->Selection().Entries()) SetEntrySelectionMark(e, true);
    // Cleared so that IsModified afterwards can only come from the synchronisation.
    doc->SetModifiedFlag(false);
    TakeLog();
    ExpectProgressDialog(kSyncDialog);
    EXPECT_EQ(doc->RunSynchronization(), RUN_FINISHED);
    EXPECT_EQ(dir.ReadFile("right/b.txt"), "bee");
    EXPECT_TRUE(doc->IsModified());
    for (const ProxyEntry& e : doc->Selection().Entries()) EXPECT_EQ(e.node->record.FG & FG_MARKED, 0);
    const std::vector<std::string> lines = TakeLog();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "1001 -2 " + P());
    bool counted = false;
    // The statistics line is looked for anywhere in the log, since other lines may come between;
    // cp>:1/1 is the copy of b.txt to the right.
    for (const std::string& line : lines)
        counted |=
            line.find("Sync: equal:0, ambiguous:0/0, skip:0/0, delL:0/0, delR:0/0, cp>:1/1,") != std::string::npos;
    EXPECT_TRUE(counted);
}

TEST_F(AppDocRunTest, APlanOfAGeneratedTestTreeIsNeverCarriedOut) {
    // A non-zero pattern count makes the scan build a generated plan, which IsTestPatternPlan
    // reports.
    doc->ProfilePreferences().SetNumber(PREF_TEST_PATTERN_COUNT, 30);
    ScanNow(*doc);
    ASSERT_TRUE(doc->Database().IsTestPatternPlan());
    TakeLog();
    EXPECT_EQ(doc->RunSynchronization(), RUN_FINISHED_WITH_ERRORS);  // no dialog
    // The refusal ends as every synchronisation does: the statistics (nothing finished) and
    // the result.
    const std::vector<std::string> lines = TakeLog({1001, 1418, 0});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "1001 -2 " + P());
    EXPECT_EQ(lines[1], "1418 -4 " + P());
    const std::string statistics = "0 -5 \"" + P() + "\", Sync: equal:";
    ASSERT_EQ(lines[2].rfind(statistics, 0), 0u) << lines[2];
    // Each '/' after the prefix must be preceded by ":0". For "skip:0/0" the slash's nearest
    // earlier ':' gives the substring ":0"; a line holding "cp>:1/1" would fail here.
    for (std::size_t slash = lines[2].find('/', statistics.size()); slash != std::string::npos;
         slash = lines[2].find('/', slash + 1))
        EXPECT_EQ(lines[2].substr(lines[2].rfind(':', slash), slash - lines[2].rfind(':', slash)), ":0") << lines[2];
    EXPECT_EQ(lines[3], "1001 2 " + P());
    // The refused plan wrote nothing to the right root.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path("right")));
}

TEST_F(AppDocRunTest, TheUnattendedProfileRunSettlesAmbiguousEntriesByItsPreference) {
    struct Case {
        int preference;
        int answer;  // 0: no question
        RunResult result;
        bool resolved;
        bool synchronised;
    };
    // Preference 0 asks the question and follows the answer, and a cancel stops before any sync.
    // Preference 1 resolves without asking, and 2 leaves the conflict standing without asking.
    const Case cases[] = {
        {0, gui::IDYES, RUN_FINISHED, true, true},
        {0, gui::IDNO, RUN_FINISHED, false, true},
        {0, gui::IDCANCEL, RUN_CANCELLED, false, false},
        {1, 0, RUN_FINISHED, true, true},
        {2, 0, RUN_FINISHED, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.preference << " " << c.answer);
        for (const char* side : {"left", "right"})
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path(side)))
                std::filesystem::remove(entry);
        doc->RemoveView(&view);
        doc = MakeProfile();
        doc->AddView(&view);
        Conflict();
        // c.txt is new and not ambiguous, so its arrival on the right shows whether the
        // synchronisation ran at all.
        dir.WriteFile("left/c.txt", "new");
        GetApp().Preferences().SetNumber(PREF_AUTO_SYNC_ON_AMBIGUOUS, c.preference);
        // Requests pile up across cases, so this case counts only the ones made after this point.
        const std::size_t asked = prompts.Requests().size();
        // No after-open scan stands: the run scans first.
        ExpectProgressDialog(kScanDialog);
        if (c.answer) prompts.Answer(c.answer);
        if (c.synchronised) ExpectProgressDialog(kSyncDialog);
        TakeLog();
        EXPECT_EQ(doc->RunAutoSyncProfile(), c.result);
        // The scan dialog is always requested, the question only when answered, and the sync
        // dialog only when it ran; IDNO gives 1 + 1 + 1 = 3.
        EXPECT_EQ(prompts.Requests().size() - asked, 1u + (c.answer ? 1 : 0) + (c.synchronised ? 1 : 0));
        if (c.answer) {
            // The question comes right after the scan dialog, hence asked + 1.
            EXPECT_EQ(prompts.Requests()[asked + 1].text,
                      u"Threre are ambiguous file constellations.\n\nWould you like to resolve them?");
        }
        EXPECT_EQ(dir.Exists("right/c.txt"), c.synchronised);
        // Resolved means both sides end with the same contents of a.txt.
        EXPECT_EQ(dir.ReadFile("left/a.txt") == dir.ReadFile("right/a.txt"), c.resolved);
        const std::vector<std::string> skipped = TakeLog({1314});
        // Exactly one 1314 line appears when the sync ran but left the conflict unresolved, and
        // none otherwise.
        EXPECT_EQ(skipped.size(), c.synchronised && !c.resolved ? 1u : 0u);
    }
}

// The unattended best choice replaces the older of two changes: the run names the entry and
// the version it kept, so no version goes without a line.
TEST_F(AppDocRunTest, TheUnattendedBestChoiceNamesEveryVersionItReplaces) {
    Conflict();  // the right side's change is the larger: it is kept
    dir.WriteFile("left/c.txt", "new");
    GetApp().Preferences().SetNumber(PREF_AUTO_SYNC_ON_AMBIGUOUS, 1);
    ExpectProgressDialog(kScanDialog);
    ExpectProgressDialog(kSyncDialog);
    TakeLog();
    EXPECT_EQ(doc->RunAutoSyncProfile(), RUN_FINISHED);
    EXPECT_EQ(dir.ReadFile("left/a.txt"), "the right side");
    // Of the four ids in the filter, the run writes a single line naming the right-side file whose
    // version was kept.
    EXPECT_EQ(TakeLog({1560, 1561, 1562, 1563}), (std::vector<std::string>{"1561 -3 " + Path("right/a.txt").ToUtf8()}));
}

TEST_F(AppDocRunTest, AnUnattendedRunOfAProfileThatStayedOpenScansBeforeItSynchronises) {
    ExpectProgressDialog(kScanDialog);
    // Rescan with the profile path and true is the after-open step; its result stays readable
    // through LastScanResult.
    doc->Rescan(Path("work.kem"), true);
    EXPECT_EQ(doc->LastScanResult(), RUN_FINISHED);
    // Written after that scan, so the standing plan does not contain it.
    dir.WriteFile("left/late.txt", "late");
    // With the after-open result standing, the plan of that scan is carried out: nothing.
    EXPECT_EQ(doc->RunAutoSyncProfile(), RUN_FINISHED);
    EXPECT_FALSE(dir.Exists("right/late.txt"));
    // With the standing result cleared, the next run scans first, sees late.txt and copies it; the
    // filtered log shows the scan's line ahead of the sync's.
    doc->ClearLastScanResult();
    ExpectProgressDialog(kScanDialog);
    ExpectProgressDialog(kSyncDialog);
    TakeLog();
    EXPECT_EQ(doc->RunAutoSyncProfile(), RUN_FINISHED);
    EXPECT_EQ(dir.ReadFile("right/late.txt"), "late");
    const std::vector<std::string> order = TakeLog({1000, 1001});
    EXPECT_EQ(order, (std::vector<std::string>{"1000 -2 " + P(), "1001 -2 " + P()}));
}

TEST_F(AppDocRunTest, TheDaylightSavingQuestionIsAskedUnlessTheUnattendedRunIgnoresErrors) {
    struct Case {
        bool autoSync;
        int onError;
        int answer;  // 0: no question
        bool compensated;
    };
    // Without an unattended run the answer decides. An unattended run compensates unasked only
    // when onError is 1; with 0 it still asks.
    const Case cases[] = {
        {false, 0, gui::IDYES, true},
        {false, 0, gui::IDNO, false},
        {true, 1, 0, true},
        {true, 0, gui::IDNO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoSync << c.onError << c.answer);
        Synchronised();
        ScanNow(*doc);
        // A positive left bias after a scan is the shift that CompensateDst reacts to;
        // compensation sets it back to NO_BIAS.
        doc->Database().leftBias = POS_BIAS;
        GetApp().SetAutoSyncRunning(c.autoSync);
        GetApp().SetAutoSyncOnError(c.onError);
        const std::size_t asked = prompts.Requests().size();
        if (c.answer) prompts.Answer(c.answer);
        TakeLog();
        doc->CompensateDst();
        EXPECT_EQ(prompts.Requests().size() - asked, c.answer ? 1u : 0u);
        if (c.answer) {
            // The question's default button is Yes.
            EXPECT_EQ(prompts.Requests().back().defaultId, gui::IDYES);
        }
        EXPECT_EQ(TakeLog({1057}).size(), c.compensated ? 1u : 0u);
        EXPECT_EQ(doc->Database().leftBias, c.compensated ? NO_BIAS : POS_BIAS);
    }
    // The application-wide auto-sync state is reset so that it does not carry over into later
    // tests.
    GetApp().SetAutoSyncRunning(false);
    doc->Database().leftBias = NO_BIAS;
    doc->CompensateDst();  // no shift: nothing is asked
}

TEST_F(AppDocRunTest, TheAfterOpenStepGivesAnOpenedProfileItsWidthsBeforeTheScanAndANewOneAfterIt) {
    dir.WriteFile("left/a.txt", "a");
    doc->Outline().widths.fill(40);  // every width stored: nothing is left to measure after the scan
    ExpectProgressDialog(kScanDialog);
    TakeLog();
    // Given the profile's path, Rescan treats it as opened: the stored widths reach the view
    // before the scan's hints.
    EXPECT_TRUE(doc->Rescan(Path("work.kem"), true));
    EXPECT_EQ(view.events, (std::vector<std::string>{"widths", "hint 5", "hint 1"}));
    const std::vector<std::string> lines = TakeLog();
    ASSERT_FALSE(lines.empty());
    // The first log line names both roots, each with a trailing slash.
    EXPECT_EQ(lines[0],
              "0 -5 \"" + P() + "\", Paths: [" + dir.Root().ToUtf8() + "left/] - [" + dir.Root().ToUtf8() + "right/]");

    view.events.clear();
    ExpectProgressDialog(kScanDialog);
    // An empty path is the new-profile case: the widths follow the hints, and the undo history
    // starts empty.
    EXPECT_TRUE(doc->Rescan(CString(), true));
    EXPECT_EQ(view.events, (std::vector<std::string>{"hint 5", "hint 1", "widths"}));
    EXPECT_FALSE(doc->Database().commandHistory.CanUndo());
}

TEST_F(AppDocRunTest, HideHarmlessMarksWhatHasSomethingToDoWithItsFolders) {
    dir.WriteFile("left/d1/same.txt", "s");
    dir.WriteFile("left/x/eq.txt", "e");
    dir.WriteFile("left/d1/conflict.txt", "c");
    ScanNow(*doc);
    SyncNow(*doc);
    // After the sync, d1/d2/new.txt is new, d1/conflict.txt has changed on both sides, and
    // same.txt and x/eq.txt are unchanged.
    dir.WriteFile("left/d1/d2/new.txt", "n");
    dir.WriteFile("left/d1/conflict.txt", "left");
    dir.WriteFile("right/d1/conflict.txt", "right side");
    // Each pass rescans before switching the preference, and OnHideHarmless reads the preference
    // anew.
    for (bool ambiguousCounts : {false, true}) {
        SCOPED_TRACE(ambiguousCounts);
        ScanNow(*doc);
        ASSERT_EQ(CodeOf(u"D1\\CONFLICT.TXT"), AMBIGUOUS);
        GetApp().Preferences().SetBool(PREF_AMBIGUOUS_IS_NOT_HARMLESS, ambiguousCounts);
        view.events.clear();
        doc->OnHideHarmless();
        EXPECT_EQ(view.events, std::vector<std::string>{"hint 6"});
        std::vector<std::string> marked;
        for (const ProxyEntry& e : doc->Selection().Entries())
            if (e.node->record.FG & FG_MARKED) marked.push_back(e.node->record.GetPath().ToUtf8());
        std::vector<std::string> expected{"D1", "D1\\D2", "D1\\D2\\NEW.TXT"};
        // Marks are listed in selection order, so with the preference on the conflict sits between
        // D1 and D1\D2. Folder x holds only an equal entry and is never marked.
        if (ambiguousCounts) expected.insert(expected.begin() + 1, "D1\\CONFLICT.TXT");
        EXPECT_EQ(marked, expected);
    }
}

TEST_F(AppDocRunTest, ChangeDirectoriesAfterAFailingChangeOfRootsChangesNothingAndDoesNotScan) {
    dir.MakeDirectory("left2");
    dir.MakeDirectory("right2");
    const CString left = doc->Database().leftRoot;
    doc->SetModifiedFlag(false);
    // The first prompt is the roots dialog: both edits are filled with the new folders and its OK
    // button is clicked.
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, FileNewDlg::kDialogId);
        auto* dialog = qobject_cast<FileNewDlg*>(host.Widget());
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(FileNewDlg::kLeftEdit))
            ->setText(gui::ToQString(Path("left2").view()));
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(FileNewDlg::kRightEdit))
            ->setText(gui::ToQString(Path("right2").view()));
        qobject_cast<QPushButton*>(dialog->GetDlgItem(gui::IDOK))->click();
    });
    // The second is the confirmation; left2 is deleted before it closes, so the change then meets
    // a missing root.
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_NE(request.text.find(u"You are about to change the base synchronization directories"),
                  std::u16string::npos);
        std::filesystem::remove(dir.Path("left2"));  // gone before the roots change
        host.EndModal(gui::IDOK);
    });
    prompts.Answer(gui::IDOK);  // the error
    doc->OnChangeDirectories();
    // The failed change leaves the left root and the modified flag as they were.
    EXPECT_EQ(doc->Database().leftRoot, left);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(prompts.PendingSteps(), 0u);  // and no scan dialog followed
}

// The command as the main window's chain hands it on: the profile view does not know it and
// gives it to its document.
TEST_F(AppDocRunTest, ChangeDirectoriesThroughTheViewsCommandTakesTheNewRootsLogsThemAndRescans) {
    dir.WriteFile("left/old.txt", "old");
    ScanNow(*doc);
    dir.WriteFile("left2/moved.txt", "moved");
    dir.MakeDirectory("right2");
    CAppView profileView;
    doc->AddView(&profileView);
    doc->SetModifiedFlag(false);
    gui::CmdUI state;
    state.id = ID_CHANGE_DIRECTORIES;
    // The view does not handle the command itself; the document answers for it, handled and
    // enabled for a profile with roots.
    profileView.UpdateCommand(state);
    EXPECT_TRUE(state.handled);
    EXPECT_TRUE(state.enabled);

    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        ASSERT_EQ(request.dialogId, FileNewDlg::kDialogId);
        auto* dialog = qobject_cast<FileNewDlg*>(host.Widget());
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(FileNewDlg::kLeftEdit))
            ->setText(gui::ToQString(Path("left2").view()));
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(FileNewDlg::kRightEdit))
            ->setText(gui::ToQString(Path("right2").view()));
        qobject_cast<QPushButton*>(dialog->GetDlgItem(gui::IDOK))->click();
    });
    prompts.Answer(gui::IDOK);  // the question
    ExpectProgressDialog(kScanDialog);
    view.events.clear();
    TakeLog();
    // True means some handler along the chain took the command.
    EXPECT_TRUE(profileView.OnCmdMsg(ID_CHANGE_DIRECTORIES));
    // Every queued step was used: the dialog, the question and the scan dialog.
    EXPECT_EQ(prompts.PendingSteps(), 0u);

    EXPECT_EQ(doc->Database().leftRoot, dir.Root() + u"left2/");
    EXPECT_EQ(doc->Database().rightRoot, dir.Root() + u"right2/");
    EXPECT_TRUE(doc->IsModified());
    const std::vector<std::string> lines = TakeLog();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0 -5 \"" + P() + "\", Paths: [" + dir.Root().ToUtf8() + "left2/] - [" + dir.Root().ToUtf8() +
                            "right2/]");
    EXPECT_EQ(lines[1], "1000 -2 " + P());
    // The rescan's plan is the new roots', in both views.
    EXPECT_EQ(view.events, (std::vector<std::string>{"hint 5", "hint 1"}));
    // The grid has two rows, and row 1 maps through GetEntryIndex to the moved.txt entry. old.txt,
    // under the old left root, is not part of the plan.
    ASSERT_EQ(profileView.Grid().GetRowCount(), 2);
    EXPECT_EQ(doc->Selection()[std::uint32_t(profileView.Grid().GetEntryIndex(1))].node->record.GetPath(),
              CString(u"MOVED.TXT"));
    // Changing the roots does not move or delete any file under the old ones.
    EXPECT_TRUE(dir.Exists("left/old.txt"));

    // Commands that are neither the view's nor the document's go on along the chain.
    EXPECT_FALSE(profileView.OnCmdMsg(4242));
    // Detached before profileView goes out of scope at the end of the test.
    doc->RemoveView(&profileView);
}

TEST_F(AppDocRunTest, ChangeDirectoriesIsEnabledOnlyForAProfileWithItsRoots) {
    struct Case {
        const char* name;
        bool roots;
    };
    // MakeDoc gives a document without roots, for which the command is handled but disabled. The
    // unknown id 4242 is not handled in either case.
    for (const Case& c : {Case{"a profile", true}, Case{"an empty document", false}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CAppDoc> document = c.roots ? MakeProfile() : MakeDoc();
        CAppView profileView;
        document->AddView(&profileView);
        gui::CmdUI state;
        state.id = ID_CHANGE_DIRECTORIES;
        profileView.UpdateCommand(state);
        EXPECT_TRUE(state.handled);
        EXPECT_EQ(state.enabled, c.roots);
        gui::CmdUI other;
        other.id = 4242;
        profileView.UpdateCommand(other);
        EXPECT_FALSE(other.handled);
        // The view is local to the loop body, so it leaves the document before both are destroyed.
        document->RemoveView(&profileView);
    }
}

}  // namespace
