// The run of a project's pre- or post-processing command with a stand-in project (title, path,
// log, the Abort/Retry/Ignore question): the log lines, Abort, Retry and Ignore, a result that
// is none of the dialog's ending without a loop, and the confirmation before an unconfirmed
// command, asked or, unattended, refused.
#include "ui/project/pre_post_run.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/file_logger.h"
#include "app/pre_post_confirm.h"
#include "app/registry_profile.h"
#include "platform/core/settings_store.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "platform/gui/unattended_prompt_runner.h"
#include "resources/string_ids.h"
#include "tests/engine/support/kit.h"
#include "tests/support/command_probe_record.h"
#include "tests/support/gui/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/support/progress_fixture.h"

namespace {

class PrePostRunTest : public testing::Test {
protected:
    void SetUp() override {
        progress_test::PrepareDialogs();
        GetApp().SetSettings(&settings);
        logger.AddView(&log);
    }
    void TearDown() override {
        logger.RemoveView(&log);
        GetApp().SetAutoSyncRunning(false);
        GetApp().SetSettings(nullptr);
    }

    // The probe as the project's command, its path quoted, the arguments after it.
    PrePostCommand Command(const char16_t* args = u"", const char16_t* accepted = u"") {
        PrePostCommand c;
        c.enable = true;
        c.title = u"Mount the backup disk";
        c.command = u"\"" + CString::FromUtf8(WK_COMMAND_PROBE) + u"\"";
        if (*args) c.command += CString(u" ") + args;
        c.acceptedExitCode = accepted;
        return c;
    }
    PrePostCommand Confirmed(PrePostCommand c, PrePostStage stage = PrePostStage::Pre) {
        EXPECT_TRUE(ConfirmPrePostCommand(settings, project.path, stage, c));
        return c;
    }

    // The stand-in project's question answers from `answers` and keeps what it was asked.
    int AskOnError(const ErrorInfo& record, std::uint32_t captionId) {
        asked.push_back(record);
        captions.push_back(captionId);
        if (answers.empty()) {
            ADD_FAILURE() << "an error question nobody expected";
            return gui::IDABORT;
        }
        const int answer = answers.front();
        answers.pop_front();
        if (onAsk) onAsk();
        return answer;
    }

    bool Run(PrePostStage stage, const PrePostCommand& command) { return RunPrePostCommand(project, stage, command); }

    // The log's lines, as the log file shows them without the time.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < log.entries.size(); ++i) {
            const std::string text = log.Text(i).ToUtf8();
            const auto colon = text.find("]: ");
            lines.push_back(colon == std::string::npos ? text : text.substr(colon + 3));
        }
        return lines;
    }

    TempDir dir;
    const std::string out = dir.Path("record").string();
    std::unique_ptr<plat::SettingsStore> store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings{*store};
    progress_test::MainWindowTray tray;
    CFileLogger logger;
    kit::LogCollector log;
    gui::ScriptedPromptRunner prompts;
    std::deque<int> answers;
    std::function<void()> onAsk;
    std::vector<ErrorInfo> asked;
    std::vector<std::uint32_t> captions;
    PrePostProject project{u"Backup", dir.CPath("Backup.rvo"), &logger, tray.view,
                           [this](const ErrorInfo& r, std::uint32_t id) { return AskOnError(r, id); }};
};

TEST_F(PrePostRunTest, ASuccessfulRunLogsItsTitleAndExitCodeAndADisabledOneNothing) {
    probe::Instructions told(out, "exit 4");
    PrePostCommand command = Confirmed(Command(u"--all", u"4"));
    prompts.RunToEnd();
    EXPECT_TRUE(Run(PrePostStage::Pre, command));
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"\"Mount the backup disk\", Pre-/Post- Processing.",
                                        "Pre-/post- processing routine finished successfully with exit code 4."}));
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_EQ(prompts.Requests()[0].title, u"Pre-/Post- Processing - Backup");
    // The project file's folder is the work directory, and the program's without one of its own.
    ASSERT_TRUE(probe::Read(out));
    EXPECT_EQ(probe::Read(out)->directory, dir.Path().string());

    log.Clear();
    command.enable = false;
    EXPECT_TRUE(Run(PrePostStage::Post, command));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(prompts.Requests().size(), 1u);
}

// A bad exit code: its line, then the question with the error (category 2, code 8, the exit
// code) under "Pre-/Post- Processing": Abort stops, Ignore goes on, Retry starts the program
// anew.
TEST_F(PrePostRunTest, ABadExitCodeIsAskedAbortRetryOrIgnore) {
    probe::Instructions told(out, "exit 1");
    const PrePostCommand command = Confirmed(Command(u"", u"0"));
    struct Case {
        std::vector<int> answers;
        bool goesOn;
    };
    const Case cases[] = {{{gui::IDABORT}, false},
                          {{gui::IDIGNORE}, true},
                          {{gui::IDRETRY, gui::IDIGNORE}, true},
                          {{gui::IDRETRY, gui::IDRETRY, gui::IDABORT}, false},
                          {{gui::IDCANCEL}, false}};
    for (const Case& c : cases) {
        log.Clear();
        asked.clear();
        answers.assign(c.answers.begin(), c.answers.end());
        for (std::size_t i = 0; i < c.answers.size(); ++i) prompts.RunToEnd();
        EXPECT_EQ(Run(PrePostStage::Pre, command), c.goesOn) << c.answers.size();
        ASSERT_EQ(asked.size(), c.answers.size());
        EXPECT_EQ(asked[0].category, ERROR_CATEGORY_PROGRAM);
        EXPECT_EQ(asked[0].code, ERRCODE_BAD_EXIT_CODE);
        EXPECT_EQ(asked[0].extra, 1u);
        EXPECT_EQ(captions[0], std::uint32_t(IDS_PREF_PRE_POST));
        int badLines = 0;
        for (const std::string& line : Lines())
            badLines += line == "Pre-/post- processing routine finished with a bad exit code 1 (OK:0).";
        EXPECT_EQ(badLines, static_cast<int>(c.answers.size()));
    }
}

// A program or directory that is missing fails at once (category 1, the system's code); the
// answer Retry starts anew, here after the directory was made.
TEST_F(PrePostRunTest, RetryAfterAMissingDirectoryStartsAnew) {
    probe::Instructions told(out);
    PrePostCommand command = Command();
    command.directory = u"mounted";
    command = Confirmed(command);
    answers = {gui::IDRETRY};
    onAsk = [&] { dir.MakeDirectory("mounted"); };
    prompts.RunToEnd().RunToEnd();
    EXPECT_TRUE(Run(PrePostStage::Pre, command));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].category, ERROR_CATEGORY_SYSTEM);
    EXPECT_EQ(asked[0].code, 3u);
    ASSERT_TRUE(probe::Read(out));
    EXPECT_EQ(probe::Read(out)->directory, dir.Path("mounted").string());

    // A missing program: Abort.
    asked.clear();
    command.command = u"/nonexistent/mount-share";
    command = Confirmed(command);
    answers = {gui::IDABORT};
    prompts.RunToEnd();
    EXPECT_FALSE(Run(PrePostStage::Pre, command));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].code, 2u);
    EXPECT_EQ(CString(asked[0].GetText()), CString(u"/nonexistent/mount-share"));
}

// "Don't wait": the program is started and the run goes on; no exit-code line.
TEST_F(PrePostRunTest, DontWaitGoesOnWithoutAnExitCodeLine) {
    probe::Instructions told(out, "exit 1", 200);
    PrePostCommand command = Command(u"", u"0");
    command.noWait = true;
    command = Confirmed(command, PrePostStage::Post);
    prompts.RunToEnd();
    EXPECT_TRUE(Run(PrePostStage::Post, command));
    EXPECT_EQ(Lines(), std::vector<std::string>{"\"Mount the backup disk\", Pre-/Post- Processing."});
    EXPECT_TRUE(progress_test::WaitUntil([&] { return probe::Read(out).has_value(); }));
}

// A result that is none of the dialog's own (it was not shown: a policy answered for it, or it
// could not be built) is a failure that is logged; nothing runs again and nobody is asked.
TEST_F(PrePostRunTest, AResultThatIsNoneOfTheDialogsEndsTheRunWithoutALoop) {
    probe::Instructions told(out);
    const PrePostCommand command = Confirmed(Command());
    for (int answer : {gui::IDCANCEL, 0, gui::IDOK + 6, -1}) {
        log.Clear();
        prompts.Answer(answer);
        EXPECT_FALSE(Run(PrePostStage::Pre, command)) << answer;
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(log.CountMessages(IDS_PREPOST_NOT_RUN, LOG_KIND_ERROR), 1) << answer;
    }
    EXPECT_FALSE(probe::Read(out).has_value());
}

// Not confirmed yet: the question shows the project, the program and its arguments one a line
// and the folder. Yes runs it and remembers; the next run asks nothing; a changed command or
// another project asks again.
TEST_F(PrePostRunTest, AnUnconfirmedCommandIsAskedAndYesIsRemembered) {
    probe::Instructions told(out);
    dir.MakeDirectory("scripts");
    PrePostCommand command = Command(u"--mount \"/mnt/backup disk\" ;rm");
    command.directory = u"scripts";
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.title, u"Wendelkast 8.00 - Pre-/Post- Processing");
        EXPECT_EQ(request.text, (u"The project\n" + project.path + u"\nwants to run this program before it opens:\n\n" +
                                 CString::FromUtf8(WK_COMMAND_PROBE) + u"\n--mount\n/mnt/backup disk\n;rm\n\n" +
                                 u"in the folder\n" + dir.CPath("scripts") +
                                 u"\n\nYes runs it, now and whenever the project asks for this same command again.\n"
                                 u"No opens the project without it.\nCancel does not open the project.")
                                    .str());
        ASSERT_EQ(request.buttons.size(), 3u);
        EXPECT_EQ(request.buttons[1].id, gui::IDNO);
        EXPECT_EQ(request.escapeId, gui::IDCANCEL);
        EXPECT_EQ(request.icon, 32514);
        ASSERT_NE(host.Widget(), nullptr);
        EXPECT_TRUE(SaveScreenshot(*host.Widget(), "pre_post_confirm_question"));
        host.EndModal(gui::IDYES);
    });
    prompts.RunToEnd();
    EXPECT_TRUE(Run(PrePostStage::Pre, command));
    EXPECT_TRUE(probe::Read(out).has_value());
    EXPECT_TRUE(IsPrePostCommandConfirmed(settings, project.path, PrePostStage::Pre, command));

    // Confirmed: it runs without a question.
    prompts.RunToEnd();
    EXPECT_TRUE(Run(PrePostStage::Pre, command));
    EXPECT_EQ(prompts.Requests().size(), 3u);
    EXPECT_EQ(prompts.Requests()[2].kind, gui::PromptKind::Dialog);

    // Changed, at another stage, or for another project file: asked again (No here).
    PrePostCommand changed = command;
    changed.command += u" --force";
    const CString projectPath = project.path;
    struct Case {
        const char* what;
        PrePostCommand command;
        PrePostStage stage;
        CString path;
    };
    const Case cases[] = {{"a changed command", changed, PrePostStage::Pre, projectPath},
                          {"the other stage", command, PrePostStage::Post, projectPath},
                          {"another project file", command, PrePostStage::Pre, dir.CPath("Other.rvo")}};
    for (const Case& c : cases) {
        project.path = c.path;
        const std::size_t before = prompts.Requests().size();
        prompts.Answer(gui::IDNO);
        EXPECT_TRUE(Run(c.stage, c.command)) << c.what;
        ASSERT_EQ(prompts.Requests().size(), before + 1) << c.what;
        EXPECT_EQ(prompts.Requests().back().kind, gui::PromptKind::MessageBox) << c.what;
    }
}

// No goes on without the program (a warning names the project and the command); Cancel stops
// (the open fails, the close keeps the project open). The program does not run.
TEST_F(PrePostRunTest, NoGoesOnWithoutTheProgramAndCancelStops) {
    probe::Instructions told(out);
    const PrePostCommand command = Command(u"--all");
    struct Case {
        PrePostStage stage;
        int answer;
        bool goesOn;
        int warnings;
    };
    const Case cases[] = {{PrePostStage::Pre, gui::IDNO, true, 1},
                          {PrePostStage::Pre, gui::IDCANCEL, false, 0},
                          {PrePostStage::Post, gui::IDNO, true, 1},
                          {PrePostStage::Post, gui::IDCANCEL, false, 0}};
    for (const Case& c : cases) {
        log.Clear();
        prompts.Answer(c.answer);
        EXPECT_EQ(Run(c.stage, command), c.goesOn) << c.answer;
        EXPECT_EQ(log.CountMessages(IDS_PREPOST_DECLINED, LOG_KIND_WARNING), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(log.ArgumentTexts().at(0), (project.path + u": " + command.command).ToUtf8());
        }
        EXPECT_EQ(log.CountMessages(IDS_PREF_PRE_POST), 0);
        EXPECT_FALSE(IsPrePostCommandConfirmed(settings, project.path, c.stage, command));
    }
    EXPECT_FALSE(probe::Read(out).has_value());
}

// Unattended nobody is asked: an unconfirmed command is not run and an error names the project
// and the command; the open fails, the close goes on. A confirmed command runs.
TEST_F(PrePostRunTest, UnattendedAnUnconfirmedCommandIsNotRun) {
    probe::Instructions told(out);
    GetApp().SetAutoSyncRunning(true);
    const PrePostCommand command = Command(u"--all");
    for (PrePostStage stage : {PrePostStage::Pre, PrePostStage::Post}) {
        log.Clear();
        EXPECT_EQ(Run(stage, command), stage == PrePostStage::Post);
        EXPECT_EQ(log.CountMessages(IDS_PREPOST_UNCONFIRMED_UNATTENDED, LOG_KIND_ERROR), 1);
        EXPECT_EQ(log.ArgumentTexts().at(0), (project.path + u": " + command.command).ToUtf8());
    }
    EXPECT_TRUE(prompts.Requests().empty());
    EXPECT_FALSE(probe::Read(out).has_value());

    // A confirmed command runs under the policy of a run nobody answers: its dialog runs to
    // the program's end, and an error is asked of the project (which answers by its rule).
    gui::UnattendedPromptRunner policy;
    gui::ScopedPromptRunner installed(policy);
    const PrePostCommand confirmed = Confirmed(Command(u"--all"));
    EXPECT_TRUE(Run(PrePostStage::Pre, confirmed));
    EXPECT_TRUE(probe::Read(out).has_value());
    probe::Instructions failing(out, "exit 3");
    const PrePostCommand bad = Confirmed(Command(u"--all", u"0"));
    answers = {gui::IDIGNORE};
    EXPECT_TRUE(Run(PrePostStage::Pre, bad));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].extra, 3u);
    EXPECT_TRUE(prompts.Requests().empty());
}

}  // namespace
