// Every prompt goes through the installed runner: the scripted one answers from its queue or
// lets a test look at the shown window, and fails the test instead of blocking when nothing
// was scripted.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <thread>

#include "platform/gui/dialog.h"
#include "platform/gui/testing/scripted_prompt_runner.h"

using namespace gui;

namespace {

// A host that counts how often it was shown and ends with a fixed id.
class FakeHost final : public PromptHost {
public:
    // Counts runs and returns 77, an id no test expects. A nonzero count or a result of 77 would
    // show the host ran instead of the script answering.
    int RunModal() override {
        ++shown;
        return 77;
    }
    void EndModal(int) override {}
    bool IsModalRunning() const override { return false; }
    // No window. Tests that use FakeHost answer from the script or leave it empty, never through
    // Inspect.
    QWidget* Widget() override { return nullptr; }
    int shown = 0;
};

// Two buttons with IDYES as default and no escape id. Tests that need an escape id set it on a
// copy.
PromptRequest YesNo() {
    PromptRequest r;
    r.title = u"Title";
    r.text = u"Question?";
    r.buttons = {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    r.defaultId = IDYES;
    return r;
}

// A dialog with two buttons, made at run time.
class TwoButtons : public Dialog {
public:
    using Dialog::Dialog;

protected:
    bool OnInitDialog() override {
        setWindowTitle("Two buttons");
        auto* ok = new QPushButton("OK", this);
        auto* other = new QPushButton("Other", this);
        ok->setGeometry(10, 10, 80, 25);
        other->setGeometry(100, 10, 80, 25);
        BindControl(ok, IDOK);
        // Bound to the same id that OnCommand ends the dialog with, so clicking "Other" ends
        // DoModal with 1234.
        BindControl(other, 1234);
        resize(200, 50);
        return true;
    }
    bool OnCommand(int id, int code, HWND from) override {
        if (id == 1234) {
            EndDialog(1234);
            return true;
        }
        return Dialog::OnCommand(id, code, from);
    }
};

}  // namespace

TEST(PromptRunnerTest, ScriptedAnswersAreGivenInOrderWithoutShowing) {
    ScriptedPromptRunner prompts;
    // Answers chain and are used in the order queued. Requests keeps each request, and Answers
    // keeps each answer given.
    prompts.Answer(IDNO).Answer(IDYES);
    FakeHost host;
    EXPECT_EQ(RunPrompt(YesNo(), host).id, IDNO);
    EXPECT_EQ(RunPrompt(YesNo(), host).id, IDYES);
    EXPECT_EQ(host.shown, 0);
    ASSERT_EQ(prompts.Requests().size(), 2u);
    EXPECT_EQ(prompts.Requests()[0].text, u"Question?");
    EXPECT_EQ(prompts.Requests()[0].buttons[1], (PromptButton{IDNO, u"&No"}));
    EXPECT_EQ(prompts.Answers()[1].id, IDYES);
}

TEST(PromptRunnerTest, FileDialogAnswersCarryTheirPath) {
    ScriptedPromptRunner prompts;
    // The second argument is the path carried back in the PromptAnswer, alongside the id, for file
    // prompts.
    prompts.Answer(IDOK, u"/tmp/a.kem");
    FakeHost host;
    PromptRequest request;
    request.kind = PromptKind::OpenFile;
    EXPECT_EQ(RunPrompt(request, host), (PromptAnswer{IDOK, u"/tmp/a.kem"}));
}

TEST(PromptRunnerTest, AnUnscriptedPromptFailsAndAnswersTheEscapeId) {
    FakeHost host;
    PromptRequest withEscape = YesNo();
    withEscape.escapeId = IDNO;
    PromptAnswer answer;
    // The runner is made inside the block, so its failure happens within the macro's scope. The
    // expected message names the title, text, buttons, default and escape. The answer falls back
    // to the escape id.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPromptRunner prompts;
            answer = RunPrompt(withEscape, host);
        },
        "unscripted message box \"Title\": \"Question?\" [6 &Yes, 7 &No] default 6 escape 7");
    EXPECT_EQ(answer.id, IDNO);
    // Without an escape id the answer is 0, "no answer".
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPromptRunner prompts;
            answer = RunPrompt(YesNo(), host);
        },
        "unscripted");
    EXPECT_EQ(answer.id, 0);
    EXPECT_EQ(host.shown, 0);
}

TEST(PromptRunnerTest, ScriptMistakesFailTheTest) {
    FakeHost host;
    // Two kinds of mistake. An id that is not one of the prompt's buttons fails at the prompt. An
    // answer never used fails when the runner ends, which is why each runner's scope ends inside
    // the macro.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPromptRunner prompts;
            prompts.Answer(IDCANCEL);
            RunPrompt(YesNo(), host);
        },
        "scripted answer 2 is not a button");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPromptRunner prompts;
            prompts.Answer(IDYES);
        },
        "1 scripted prompt answer(s) were never asked for");
}

// Runners nest: each one becomes current while it lives and puts back the one before when its
// scope ends.
TEST(PromptRunnerTest, TheRunnerIsPutBackAfterItsScope) {
    PromptRunner* before = &CurrentPromptRunner();
    {
        ScriptedPromptRunner outer;
        {
            ScriptedPromptRunner inner;
            EXPECT_EQ(&CurrentPromptRunner(), &inner);
        }
        EXPECT_EQ(&CurrentPromptRunner(), &outer);
    }
    EXPECT_EQ(&CurrentPromptRunner(), before);
}

TEST(PromptRunnerTest, AWorkerThreadNeverShowsAPrompt) {
    ScriptedPromptRunner prompts;
    FakeHost host;
    PromptRequest request = YesNo();
    request.escapeId = IDNO;
    PromptAnswer answer;
    // RunPrompt from a thread other than the user-interface thread. The host is not shown, the
    // runner records nothing, and the answer is the escape id.
    std::thread worker([&] { answer = RunPrompt(request, host); });
    worker.join();
    EXPECT_EQ(answer.id, IDNO);
    EXPECT_EQ(host.shown, 0);
    EXPECT_TRUE(prompts.Requests().empty());
}

TEST(PromptRunnerTest, InspectShowsTheWindowToTheCallback) {
    ScriptedPromptRunner prompts;
    bool looked = false;
    // Inspect shows the real window and calls back while its loop runs. The click ends the dialog,
    // so DoModal returns 1234 and the window is hidden afterwards.
    prompts.Inspect([&](const PromptRequest& request, PromptHost& host) {
        looked = true;
        EXPECT_EQ(request.kind, PromptKind::Dialog);
        ASSERT_NE(host.Widget(), nullptr);
        EXPECT_TRUE(host.Widget()->isVisible());
        EXPECT_TRUE(host.IsModalRunning());
        auto* other = qobject_cast<QPushButton*>(static_cast<Dialog*>(host.Widget())->GetDlgItem(1234));
        ASSERT_NE(other, nullptr);
        other->click();
    });
    TwoButtons dialog;
    EXPECT_EQ(dialog.DoModal(), 1234);
    EXPECT_TRUE(looked);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(PromptRunnerTest, ACallbackThatLeavesTheWindowOpenFails) {
    int result = 0;
    // The callback returns without ending the dialog. The runner fails the test and ends the
    // dialog itself with IDCANCEL.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPromptRunner prompts;
            prompts.Inspect([](const PromptRequest&, PromptHost&) {});
            TwoButtons dialog;
            result = dialog.DoModal();
        },
        "the test callback left the dialog \"\"");
    EXPECT_EQ(result, IDCANCEL);
}

namespace {

// A dialog that ends itself: after `afterMs` of its loop (0: during its own set-up).
class EndsByItself : public Dialog {
public:
    // 0 ends during set-up with 5. A positive value starts a timer that ends with 6 after that
    // many ms. A negative value never ends.
    explicit EndsByItself(int afterMs) : afterMs_(afterMs) {}

protected:
    bool OnInitDialog() override {
        resize(120, 40);
        if (afterMs_ == 0)
            EndDialog(5);
        else if (afterMs_ > 0)
            SetTimer(1, afterMs_);
        return true;
    }
    void OnTimer(std::uintptr_t) override { EndDialog(6); }

private:
    int afterMs_;
};

}  // namespace

// RunToEnd lets a dialog run until it ends by itself, ended during its set-up or later; the
// callback sees it running first; one that never ends fails after the time given.
TEST(PromptRunnerTest, RunToEndWaitsForTheWindowsOwnEnd) {
    ScriptedPromptRunner prompts;
    bool looked = false;
    // The RunToEnd callback is called while the dialog's loop is running, so IsModalRunning is
    // true inside it.
    prompts.RunToEnd([&](const PromptRequest&, PromptHost& host) { looked = host.IsModalRunning(); });
    EndsByItself later(50);
    EXPECT_EQ(later.DoModal(), 6);
    EXPECT_TRUE(looked);
    looked = false;
    prompts.RunToEnd([&](const PromptRequest&, PromptHost&) { looked = true; });
    EndsByItself atOnce(0);
    EXPECT_EQ(atOnce.DoModal(), 5);
    EXPECT_FALSE(looked) << "a window that ended in its set-up has nothing to show";

    int result = 0;
    // No callback, and the second argument is the time allowed. The dialog that never ends fails
    // with "did not end by itself" and is closed with IDCANCEL.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPromptRunner stuck;
            stuck.RunToEnd({}, 100);
            EndsByItself never(-1);
            result = never.DoModal();
        },
        "did not end by itself");
    EXPECT_EQ(result, IDCANCEL);
}
