// The application object at its end, offscreen: a termination signal ends the program without
// questions (the layout and the settings saved, an unsaved profile named and left as it is on
// disk, an open box refused), and the settings store's troubles: what opening it found told
// once in a box after the window shows, and a store another program keeps busy costing one
// wait at the end, with the failure to save logged and shown.
#include <gtest/gtest.h>
#include <signal.h>

#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/application.h"
#include "app/registry_profile.h"
#include "engine/format/profile_file.h"
#include "engine/sync_database.h"
#include "platform/core/child_process.h"
#include "platform/core/settings_store.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "resources/string_ids.h"
#include "tests/engine/support/kit.h"
#include "tests/support/env_var.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/support/progress_fixture.h"
#include "tests/ui/support/skip_quickstart.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/main/app_instance.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_doc_template.h"

namespace {

class AppEndTest : public testing::Test {
protected:
    void SetUp() override {
        progress_test::PrepareDialogs();
        ResetWorstSeverity();
        GetApp().Logger().AddView(&log_);
    }
    void TearDown() override {
        GetApp().Logger().RemoveView(&log_);
        GetApp().Preferences().ResetToDefaults();
        GetApp().Preferences().ClearModified();
        ResetWorstSeverity();
    }

    std::unique_ptr<CAppInstance> Start(plat::SettingsStore* store, const CString& path = {}) {
        auto instance = std::make_unique<CAppInstance>();
        if (store) instance->UseSettingsStore(store, path);
        instance->UseTrayIcon(std::make_unique<StandInTray>(tray_));
        SkipQuickstart skip;
        EXPECT_TRUE(instance->InitInstance({}));
        return instance;
    }
    static void Expert(plat::SettingsStore& store, int level = 1) {
        RegistryProfile(store).WriteProfileInt(u"Settings", u"UserLevel", level);
    }
    // Whether a log line reads so.
    bool Logged(const std::string& part) const {
        for (std::size_t i = 0; i < log_.entries.size(); ++i)
            if (log_.Text(i).ToUtf8().find(part) != std::string::npos) return true;
        return false;
    }
    // Records the frame's end (before the end may come).
    void WatchEnd(CAppInstance& app) {
        QObject::connect(app.MainFrame(), &CMainFrame::FrameClosed, [this] { ended_ = true; });
    }
    bool WaitForEnd(CAppInstance& app) {
        return progress_test::WaitUntil([&] { return ended_; }) && app.HasEnded();
    }
    bool ended_ = false;

    TempDir dir_;
    StandInTray::State tray_;
    kit::LogCollector log_;
};

// A SIGTERM with a profile open that has unsaved changes: the program ends by itself, the
// layout and the settings are saved, the profile is named in a warning and its file is left
// as it was; the exit code is the worst severity logged.
TEST_F(AppEndTest, ASignalSavesLayoutAndSettingsNamesTheUnsavedProfileAndEnds) {
    auto store = plat::SettingsStore::OpenInMemory();
    Expert(*store);
    dir_.MakeDirectory("left");
    dir_.MakeDirectory("right");
    CSyncDataBase database(&GetApp().Logger());
    ErrorInfo error;
    ASSERT_EQ(database.Create(dir_.Root() + u"left/", dir_.Root() + u"right/", error), 0);
    ASSERT_TRUE(SaveProfileFile(dir_.CPath("work.kem"), database, {}, error));
    const std::string before = dir_.ReadFile("work.kem");

    gui::ScriptedPromptRunner prompts;
    prompts.Inspect([](const gui::PromptRequest&, gui::PromptHost& host) {
        ASSERT_TRUE(progress_test::WaitUntil([&] { return !host.IsModalRunning(); }));
    });
    auto app = Start(store.get());
    WatchEnd(*app);
    ASSERT_TRUE(app->OpenDocumentFile(dir_.CPath("work.kem")));
    app->ProfileTemplate()->Documents().front()->SetModifiedFlag(true);
    GetApp().Preferences().SetNumber(PREF_BALLOON_TRAY_TIPS_TIMEOUT, 7);
    app->MainFrame()->resize(640, 480);
    ResetWorstSeverity();

    app->OnTerminationSignal(SIGTERM);
    ASSERT_TRUE(WaitForEnd(*app));
    EXPECT_TRUE(Logged("SIGTERM received: the program ends.")) << log_.entries.size();
    EXPECT_EQ(log_.CountMessages(1318, LOG_KIND_WARNING), 1);  // "Closing unsaved document"
    EXPECT_EQ(app->DocumentCount(), 0u);
    EXPECT_EQ(dir_.ReadFile("work.kem"), before);
    EXPECT_EQ(prompts.Requests().size(), 1u);  // the scan dialog alone: nothing was asked
    EXPECT_EQ(app->ExitInstance(), 1);
    RegistryProfile settings(*store);
    EXPECT_EQ(settings.GetProfileInt(u"Settings", u"BalloonTrayTipsTimeout", -1), 7);
    EXPECT_FALSE(settings.GetProfileString(u"Appearance\\MainWnd", u"WindowPos").IsEmpty());
    EXPECT_FALSE(settings.GetProfileString(u"BarState", u"Bars").IsEmpty());
}

// A signal while a box waits for an answer: the box ends with its refusing answer (the
// expert level is not entered), and then the program ends.
TEST_F(AppEndTest, ASignalWhileABoxIsOpenRefusesTheBoxAndThenEndsTheProgram) {
    auto store = plat::SettingsStore::OpenInMemory();
    Expert(*store, 0);
    gui::ScriptedPromptRunner prompts;
    auto app = Start(store.get());
    WatchEnd(*app);
    bool endedInside = false;
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.helpId, 1035u);  // the expert level's warning
        app->OnTerminationSignal(SIGINT);
        endedInside = !host.IsModalRunning();
    });
    EXPECT_TRUE(app->MainFrame()->RouteCommand(33165));
    EXPECT_TRUE(endedInside);
    EXPECT_FALSE(GetApp().IsExpertLevel());
    ASSERT_TRUE(WaitForEnd(*app));
    EXPECT_TRUE(Logged("SIGINT received")) << log_.entries.size();
    EXPECT_EQ(app->ExitInstance(), 0);
}

// A damaged settings file is moved aside and the program starts on new settings: the user is
// told once, in a box over the main window once it shows, where the damaged file went.
TEST_F(AppEndTest, WhatOpeningTheSettingsFoundIsToldOnceInABoxAfterTheWindowShows) {
    dir_.WriteFile("registry.db", std::string(4096, 'x'));
    ScopedEnvVar registry("WENDELKAST_REGISTRY", dir_.Path("registry.db").string());
    gui::ScriptedPromptRunner prompts;
    CAppInstance* started = nullptr;
    auto app = std::make_unique<CAppInstance>();
    started = app.get();
    bool windowShown = false;
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        windowShown = started->MainFrame() && started->MainFrame()->isVisible();
        host.EndModal(gui::IDOK);
    });
    app->UseTrayIcon(std::make_unique<StandInTray>(tray_));
    {
        SkipQuickstart skip;
        ASSERT_TRUE(app->InitInstance({}));
    }
    ASSERT_EQ(prompts.Requests().size(), 1u);
    const CString movedTo = app->SettingsStatus().movedTo;
    EXPECT_EQ(app->SettingsStatus().kind, plat::SettingsOpenStatus::Damaged);
    EXPECT_TRUE(std::filesystem::exists(movedTo.ToUtf8()));
    EXPECT_EQ(prompts.Requests()[0].text,
              u"The settings file was damaged and was put aside under this name; the program starts with new "
              u"settings.\n\n" +
                  movedTo.str());
    EXPECT_TRUE(windowShown);
    EXPECT_EQ(log_.CountMessages(IDS_SETTINGS_DAMAGED, LOG_KIND_WARNING), 1);
    // The warning is the worst that was logged: it is why the exit code is 1.
    EXPECT_EQ(app->ExitInstance(), 1);
}

// Another program holds the settings file in the middle of a write when the program ends:
// the layout and the settings are each one change, the first wait runs out and the rest do
// not wait; nothing is half saved, and the user is told in a box and in the log.
TEST_F(AppEndTest, ABusyStoreAtTheEndCostsOneWaitAndTheFailureIsLoggedAndShown) {
#ifndef WK_SETTINGS_CHILD
    GTEST_SKIP() << "settings_store_child was not built";
#else
    const CString path = dir_.CPath("registry.db");
    plat::SettingsOpenStatus status;
    plat::SettingsOpenOptions options;
    options.busyTimeoutMs = 500;
    auto store = plat::SettingsStore::Open(path, status, options);
    ASSERT_EQ(status.kind, plat::SettingsOpenStatus::Created);
    Expert(*store);
    gui::ScriptedPromptRunner prompts;
    auto app = Start(store.get(), path);
    GetApp().Preferences().SetNumber(PREF_BALLOON_TRAY_TIPS_TIMEOUT, 9);
    GetApp().RecentFiles().Add(u"/data/a.kem");
    auto holder = plat::ChildProcess::Start(WK_SETTINGS_CHILD, {"hold", path.ToUtf8(), dir_.Path("ready").string()});
    ASSERT_TRUE(holder);
    for (int i = 0; i < 2000 && !dir_.Exists("ready"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(dir_.Exists("ready"));

    prompts.Answer(gui::IDOK);  // "could not be saved"
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(app->MainFrame()->CloseFrame());
    EXPECT_EQ(app->ExitInstance(), 1);
    // Each of some forty values waiting its half second would take twenty seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    ASSERT_EQ(prompts.Requests().size(), 1u);
    const std::u16string& text = prompts.Requests()[0].text;
    EXPECT_EQ(text.rfind(u"The settings could not be saved in \"" + path.str() + u"\"", 0), 0u)
        << CString(text).ToUtf8();
    EXPECT_TRUE(Logged("The settings could not be saved")) << log_.entries.size();

    holder.reset();  // the other program is gone: nothing of ours was half written
    RegistryProfile settings(*store);
    EXPECT_EQ(settings.GetProfileInt(u"Settings", u"BalloonTrayTipsTimeout", -1), -1);
    EXPECT_TRUE(settings.GetProfileString(u"Recent File List", u"File1").IsEmpty());
    EXPECT_TRUE(settings.GetProfileString(u"BarState", u"Bars").IsEmpty());
#endif
}

}  // namespace
