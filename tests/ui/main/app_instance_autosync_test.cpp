// The unattended run inside the real application object, offscreen, over real temporary
// trees: its outcome and result by how it ends (success, errors, cancelled), with and without
// the close-after flag, in a stand-in notification area and in a visible window; the pane,
// the tray line and the balloons while it runs; a profile that stayed open with a stale plan;
// the same runs where nobody can answer (headless); a command-line start.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "app/application.h"
#include "app/registry_profile.h"
#include "engine/execute/sync_statistics.h"
#include "engine/format/profile_file.h"
#include "engine/proxy.h"
#include "engine/sync_database.h"
#include "platform/core/settings_store.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "tests/engine/support/kit.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/support/progress_fixture.h"
#include "tests/ui/support/skip_quickstart.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/main/app_instance.h"
#include "ui/profile/app_doc.h"

namespace {

constexpr std::uint32_t kScanDialog = 135;
constexpr std::uint32_t kSyncDialog = 141;

class AutoSyncTest : public testing::Test {
protected:
    void SetUp() override {
        progress_test::PrepareDialogs();
        ResetWorstSeverity();
        store_ = plat::SettingsStore::OpenInMemory();
        dir_.MakeDirectory("left");
        dir_.MakeDirectory("right");
        CSyncDataBase database(&GetApp().Logger());
        ErrorInfo error;
        ASSERT_EQ(database.Create(dir_.Root() + u"left/", dir_.Root() + u"right/", error), 0);
        ASSERT_TRUE(SaveProfileFile(Profile(), database, {}, error));
        GetApp().Logger().AddView(&log_);
    }
    void TearDown() override {
        GetApp().Logger().RemoveView(&log_);
        CApp& app = GetApp();
        app.SetHeadless(false);
        app.Preferences().ResetToDefaults();
        app.Preferences().ClearModified();
        ResetWorstSeverity();
    }

    CString Profile() const { return dir_.CPath("work.kem"); }

    std::unique_ptr<CAppInstance> Start(const std::vector<CString>& args = {}, bool expectStarted = true) {
        RegistryProfile settings(*store_);
        settings.WriteProfileInt(u"Settings", u"UserLevel", 1);
        settings.WriteProfileInt(u"Settings", u"AutoSyncEnable", 1);
        settings.WriteProfileInt(u"Settings", u"AutoSyncOnError", onError);
        settings.WriteProfileInt(u"Settings", u"AutoSyncOnAmbiguous", onAmbiguous);
        settings.WriteProfileInt(u"Settings", u"BalloonTrayTipsTimeout", 1);
        auto instance = std::make_unique<CAppInstance>();
        instance->UseSettingsStore(store_.get());
        instance->UseTrayIcon(std::make_unique<StandInTray>(tray_));
        if (headlessLog_) instance->UseLogStream(headlessLog_);
        {
            // A start without a file opens the Quickstart: answered Cancel unseen.
            SkipQuickstart skip;
            EXPECT_EQ(instance->InitInstance(args), expectStarted);
        }
        // A balloon the run waits for is cut short: the test reads what was shown.
        if (instance->MainFrame()) {
            auto* cut = new QTimer(instance->MainFrame());
            QObject::connect(cut, &QTimer::timeout, instance->MainFrame(),
                             [frame = instance->MainFrame()] { frame->EndTrayWait(); });
            cut->start(50);
        }
        return instance;
    }

    // The next prompt is the progress dialog of that template: it runs until it ends itself;
    // check is called while it runs.
    void ExpectProgressDialog(gui::ScriptedPromptRunner& prompts, std::uint32_t dialogId,
                              std::function<void()> check = {}) {
        prompts.Inspect([dialogId, check](const gui::PromptRequest& request, gui::PromptHost& host) {
            EXPECT_EQ(request.dialogId, dialogId);
            EXPECT_TRUE(request.endsByItself);
            if (check) check();
            if (!progress_test::WaitUntil([&] { return !host.IsModalRunning(); })) {
                ADD_FAILURE() << "the progress dialog did not end by itself";
                host.EndModal(gui::IDCANCEL);
            }
        });
    }

    // Entries of category 0 with exactly this id and kind.
    int Count(std::uint32_t id, std::int32_t kind) const {
        int n = 0;
        for (const ErrorInfo& e : log_.Entries())
            n += e.category == 0 && e.code == id && static_cast<std::int32_t>(e.extra) == kind;
        return n;
    }
    // Whether a log line reads so.
    bool Logged(const std::string& part) const {
        for (std::size_t i = 0; i < log_.entries.size(); ++i)
            if (log_.Text(i).ToUtf8().find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<QString> BalloonTexts() const {
        std::vector<QString> texts;
        for (const auto& b : tray_.balloons)
            if (!b.text.isEmpty()) texts.push_back(b.text);
        return texts;
    }

    int onError = 0;
    int onAmbiguous = 1;
    std::FILE* headlessLog_ = nullptr;
    TempDir dir_;
    std::unique_ptr<plat::SettingsStore> store_;
    StandInTray::State tray_;
    kit::LogCollector log_;
};

// The outcome decides the report and the result: a run from the command line (close-after)
// in the notification area ends the program after success without a word but the balloon; a
// visible window asks first; a run that keeps its document asks whether to close it; errors
// and a cancel are shown and the program stays, unless errors are to be ignored.
TEST_F(AutoSyncTest, TheOutcomeDecidesTheReportAndWhetherTheProgramStays) {
    enum class Ends { Success, MissingFile, Cancelled };
    struct Case {
        const char* name;
        Ends ends;
        bool closeAfter;
        bool inTray;
        int onError;
        int answer;                // the closing question's answer (0: none asked)
        const char16_t* question;  // the closing question's text (null: none)
        bool result;
        const char* lastBalloon;  // null: none at the end
        bool documentOpen;
    };
    const std::u16string closeApp =
        u"AutoSync has finished successfully.\n\nWould you like to close to close application now?";
    const std::u16string closeDocs =
        u"AutoSync has finished successfully.\n\nWould you like to close all involved documents now?";
    const Case cases[] = {
        {"success in the tray", Ends::Success, true, true, 0, 0, nullptr, false, "Successful finished.", false},
        {"success in a window, closing", Ends::Success, true, false, 0, gui::IDOK, closeApp.c_str(), false, nullptr,
         false},
        {"success in a window, staying", Ends::Success, true, false, 0, gui::IDCANCEL, closeApp.c_str(), true, nullptr,
         false},
        {"success without close-after, closing", Ends::Success, false, false, 0, gui::IDOK, closeDocs.c_str(), true,
         nullptr, false},
        {"success without close-after, keeping", Ends::Success, false, true, 0, gui::IDCANCEL, closeDocs.c_str(), true,
         nullptr, true},
        {"errors in the tray", Ends::MissingFile, true, true, 0, gui::IDOK, u"Finished with errors.", true,
         "Finished with errors.", false},
        {"errors ignored in the tray", Ends::MissingFile, true, true, 1, 0, nullptr, false, "Finished with errors.",
         false},
        {"errors in a window", Ends::MissingFile, true, false, 0, gui::IDOK, u"Finished with errors.", true, nullptr,
         false},
        {"cancelled in the tray", Ends::Cancelled, true, true, 0, gui::IDOK, u"Procedure was cancelled.", true, nullptr,
         true},
    };
    std::size_t round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        tray_.balloons.clear();
        onError = c.onError;
        onAmbiguous = c.ends == Ends::Cancelled ? 0 : 1;
        // A size of its own each round: a change is never hidden by the time tolerance.
        const std::string content = std::string(++round, '+') + c.name;
        dir_.WriteFile("left/a.txt", content);
        if (c.ends == Ends::Cancelled) {
            dir_.WriteFile("left/both.txt", "left");
            dir_.WriteFile("right/both.txt", "right side");
        }
        gui::ScriptedPromptRunner prompts;
        auto app = Start();
        CMainFrame& frame = *app->MainFrame();
        if (c.inTray)
            frame.HideToTray();
        else
            frame.RestoreFromTray();
        CString path = Profile();
        if (c.ends == Ends::MissingFile) {
            path = dir_.CPath("missing.kem");
            if (c.onError == 0) prompts.Answer(gui::IDABORT);  // the load's error
        } else {
            ExpectProgressDialog(prompts, kScanDialog, [&] {
                // While it runs: the pane and the tray line.
                EXPECT_EQ(frame.StatusPane(CMainFrame::kPaneAutoSync)->text(), QString(" AutoSync "));
                EXPECT_TRUE(GetApp().IsAutoSyncRunning());
                EXPECT_NE(frame.TrayToolTip().Find(u"AutoSync"), CString::npos);
            });
            if (c.ends == Ends::Cancelled)
                prompts.Answer(gui::IDCANCEL);  // "resolve them?"
            else
                ExpectProgressDialog(prompts, kSyncDialog);
        }
        if (c.answer) prompts.Answer(c.answer);
        // Closing the documents after the run asks to save them: the run is over.
        if (c.question == closeDocs.c_str() && c.answer == gui::IDOK) prompts.Answer(gui::IDYES);
        // The program that stays with nothing open starts over from the Quickstart dialog.
        const bool quickstart = c.result && !c.documentOpen;
        if (quickstart) prompts.Answer(gui::IDCANCEL);
        EXPECT_EQ(app->RunAutoSync(path, c.closeAfter), c.result);
        EXPECT_EQ(!prompts.Requests().empty() && prompts.Requests().back().dialogId == 166, quickstart);

        EXPECT_FALSE(GetApp().IsAutoSyncRunning());
        EXPECT_TRUE(frame.StatusPane(CMainFrame::kPaneAutoSync)->text().trimmed().isEmpty());
        EXPECT_EQ(frame.TrayToolTip().Find(u"AutoSync"), CString::npos);
        if (c.question) {
            const auto& requests = prompts.Requests();
            const auto asked = std::find_if(requests.begin(), requests.end(),
                                            [&](const gui::PromptRequest& r) { return r.text == c.question; });
            ASSERT_NE(asked, requests.end());
            if (c.question == closeDocs.c_str()) {
                EXPECT_EQ(asked->helpId, 1048u);
            }
        }
        // The run's start and end entries, the end with the outcome as its kind.
        const int outcome = c.ends == Ends::Success ? 0 : c.ends == Ends::Cancelled ? 1 : 2;
        EXPECT_EQ(Count(IDS_AUTOSYNC, LOG_KIND_STARTED), 1);
        EXPECT_EQ(Count(IDS_AUTOSYNC, outcome), 1);
        // Balloons in the tray: the start's, and the end's after a run that is not cancelled.
        const std::vector<QString> balloons = BalloonTexts();
        if (c.inTray) {
            ASSERT_FALSE(balloons.empty());
            EXPECT_EQ(balloons.front(), gui::ToQString(u"AutoSync is active.\nProcessing \"" + path + u"\""));
        }
        if (c.lastBalloon) {
            EXPECT_EQ(balloons.back(), QString(c.lastBalloon));
        } else if (c.inTray) {
            EXPECT_EQ(balloons.size(), 1u);
        }
        EXPECT_EQ(app->DocumentCount(), c.documentOpen ? 1u : 0u);
        if (c.ends == Ends::Success) {
            EXPECT_EQ(dir_.ReadFile("right/a.txt"), content);
            // A closed document was saved first: the next scan finds nothing to do.
            if (!c.documentOpen) {
                CSyncDataBase database(&GetApp().Logger());
                ErrorInfo error;
                ASSERT_TRUE(LoadProfileFile(Profile(), database, error));
                Proxy proxy;
                ASSERT_EQ(database.Scan(&proxy, nullptr, false), 0u);
                SyncStatistics statistics;
                statistics.Compute(database);
                EXPECT_FALSE(statistics.HasPendingActions());
            }
        }
        app->CloseAllDocuments();
        app->ExitInstance();
        std::filesystem::remove(dir_.Path("left/both.txt"));
        std::filesystem::remove(dir_.Path("right/both.txt"));
    }
}

// A profile that stayed open since its scan holds an old plan: the run scans it again, so a
// file changed after it was opened is synchronised.
TEST_F(AutoSyncTest, AProfileOpenWithAStalePlanIsScannedAgainBeforeItRuns) {
    dir_.WriteFile("left/a.txt", "first");
    gui::ScriptedPromptRunner prompts;
    auto app = Start();
    ExpectProgressDialog(prompts, kScanDialog);
    ASSERT_TRUE(app->OpenDocumentFile(Profile()));
    dir_.WriteFile("left/b.txt", "changed after opening");
    ExpectProgressDialog(prompts, kScanDialog);
    ExpectProgressDialog(prompts, kSyncDialog);
    prompts.Answer(gui::IDCANCEL);  // keep the document open
    EXPECT_TRUE(app->RunAutoSync(Profile(), false));
    EXPECT_EQ(dir_.ReadFile("right/a.txt"), "first");
    EXPECT_EQ(dir_.ReadFile("right/b.txt"), "changed after opening");
    EXPECT_EQ(app->DocumentCount(), 1u);
    app->CloseAllDocuments();
    app->ExitInstance();
}

// Where nobody can answer, the run asks nothing, reports its outcome in the log and always
// ends the program; a box it would have shown is answered by the policy and named.
TEST_F(AutoSyncTest, HeadlessTheRunAsksNothingLogsItsOutcomeAndAlwaysEnds) {
    struct Case {
        const char* name;
        bool missing;
        int onAmbiguous;
        std::uint32_t reported;
        int outcome;
        bool asked;  // the policy answered a box
    };
    const Case cases[] = {
        {"success", false, 1, IDS_SUCCESSFUL_FINISHED, 0, false},
        {"a missing profile", true, 1, IDS_FINISHED_WITH_ERRORS, 2, true},
        {"a conflict to ask about", false, 0, IDS_PROCEDURE_CANCELLED, 1, true},
    };
    TempDir out;
    std::size_t round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        onAmbiguous = c.onAmbiguous;
        ++round;
        dir_.WriteFile("left/a.txt", std::string(round, '+') + c.name);
        dir_.WriteFile("left/both.txt", std::string(round, 'l'));
        dir_.WriteFile("right/both.txt", std::string(round + 10, 'r'));
        headlessLog_ = std::fopen(out.Path("stderr").c_str(), "w");
        ASSERT_NE(headlessLog_, nullptr);
        gui::ScriptedPromptRunner prompts;  // nothing reaches it: the policy answers first
        auto app = Start();
        GetApp().SetHeadless(true);
        app->BeginHeadless();
        for (bool closeAfter : {true, false}) {
            EXPECT_FALSE(app->RunAutoSync(c.missing ? dir_.CPath("missing.kem") : Profile(), closeAfter));
            EXPECT_EQ(Count(c.reported, LOG_KIND_INFORMATION), 1) << closeAfter;
            EXPECT_EQ(Count(IDS_AUTOSYNC, c.outcome), 1) << closeAfter;
            EXPECT_EQ(Logged("Nobody to answer"), c.asked) << closeAfter;
            log_.Clear();
            app->CloseAllDocuments();
        }
        EXPECT_TRUE(prompts.Requests().empty());
        EXPECT_TRUE(BalloonTexts().empty());
        app->ExitInstance();
        app.reset();
        std::fclose(headlessLog_);
        headlessLog_ = nullptr;
        // Every entry was a line on the stream as well.
        const std::string lines = out.ReadFile("stderr");
        EXPECT_NE(lines.find("'AutoSync' started"), std::string::npos) << lines;
        EXPECT_NE(lines.find(CString(LoadString(c.reported)).ToUtf8()), std::string::npos) << lines;
        GetApp().SetHeadless(false);
    }
}

// The start from the command line: the window (hidden with /Background) and the run; when
// the run ends the program, the frame closes by itself.
TEST_F(AutoSyncTest, ACommandLineRunInTheBackgroundEndsTheProgramByItself) {
    dir_.WriteFile("left/a.txt", "a");
    gui::ScriptedPromptRunner prompts;
    ExpectProgressDialog(prompts, kScanDialog);
    ExpectProgressDialog(prompts, kSyncDialog);
    bool ended = false;
    auto app = Start({u"/AutoSync", Profile(), u"/Background"});
    QObject::connect(app->MainFrame(), &CMainFrame::FrameClosed, [&] { ended = true; });
    EXPECT_TRUE(app->Plan().autoSync);
    EXPECT_TRUE(progress_test::WaitUntil([&] { return ended; }));
    EXPECT_FALSE(app->MainFrame()->isVisible());
    EXPECT_EQ(dir_.ReadFile("right/a.txt"), "a");
    EXPECT_EQ(app->DocumentCount(), 0u);
    // Entries to synchronise were found: a warning is the worst that was logged.
    EXPECT_EQ(app->ExitInstance(), 1);
}

}  // namespace
