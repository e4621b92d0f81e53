// Prompts nobody can answer: the policy's refusing answer for each kind of box and dialog,
// without a window; a dialog that ends by itself still runs. Ending the prompts that run now
// with their refusing answers, a dialog that ends by itself left to end.
#include "platform/gui/unattended_prompt_runner.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "platform/gui/dialog.h"

using namespace gui;

namespace {

class FakeHost final : public PromptHost {
public:
    int RunModal() override {
        ++shown;
        return 77;
    }
    void EndModal(int) override {}
    bool IsModalRunning() const override { return false; }
    QWidget* Widget() override { return nullptr; }
    int shown = 0;
};

PromptRequest Box(std::vector<PromptButton> buttons, int escape = -1) {
    PromptRequest r;
    r.title = u"Wendelkast";
    r.text = u"Question?";
    r.buttons = std::move(buttons);
    r.escapeId = escape;
    return r;
}

TEST(UnattendedPolicy, EveryBoxAndDialogGetsItsRefusingAnswerWithoutAWindow) {
    const PromptButton ok{IDOK, u"&OK"}, cancel{IDCANCEL, u"&Cancel"}, yes{IDYES, u"&Yes"}, no{IDNO, u"&No"},
        abort{IDABORT, u"&Abort"}, retry{IDRETRY, u"&Retry"}, ignore{IDIGNORE, u"&Ignore"}, saveAll{4102, u"&Save all"},
        more{4095, u"&More..."};
    struct Case {
        const char* name;
        PromptRequest request;
        int answer;
        std::u16string caption;
    };
    PromptRequest open;
    open.kind = PromptKind::OpenFile;
    PromptRequest save;
    save.kind = PromptKind::SaveFile;
    PromptRequest folder;
    folder.kind = PromptKind::Folder;
    PromptRequest dialog;
    dialog.kind = PromptKind::Dialog;
    dialog.escapeId = IDCANCEL;
    PromptRequest noEscape;
    noEscape.kind = PromptKind::Dialog;
    const Case cases[] = {
        {"OK alone", Box({ok}, IDOK), IDOK, u"OK"},
        {"OK and Cancel", Box({ok, cancel}, IDCANCEL), IDCANCEL, u"Cancel"},
        {"Yes and No", Box({yes, no}), IDNO, u"No"},
        {"Yes, No and Cancel with Save all", Box({yes, no, cancel, saveAll}, IDCANCEL), IDCANCEL, u"Cancel"},
        {"Abort, Retry, Ignore and More", Box({abort, retry, ignore, more}), IDABORT, u"Abort"},
        {"Retry and Cancel", Box({retry, cancel}, IDCANCEL), IDCANCEL, u"Cancel"},
        {"buttons of its own with an escape", Box({{1000, u"&Report..."}, {1001, u"&Keep"}}, 1001), 1001, u"Keep"},
        {"buttons of its own", Box({{1000, u"Tom && Jerry"}, {1001, u"&Keep"}}), 1000, u"Tom & Jerry"},
        {"an open-file dialog", open, IDCANCEL, u"2"},
        {"a save-file dialog", save, IDCANCEL, u"2"},
        {"a folder dialog", folder, IDCANCEL, u"2"},
        {"a dialog", dialog, IDCANCEL, u"2"},
        {"a dialog without an escape", noEscape, IDCANCEL, u"2"},
    };
    std::vector<std::pair<PromptRequest, PromptAnswer>> reported;
    UnattendedPromptRunner policy(
        [&](const PromptRequest& request, const PromptAnswer& answer) { reported.emplace_back(request, answer); });
    ScopedPromptRunner installed(policy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        reported.clear();
        const PromptAnswer answer = RunPrompt(c.request, host);
        EXPECT_EQ(answer.id, c.answer);
        EXPECT_TRUE(answer.text.empty());
        EXPECT_EQ(host.shown, 0);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].second.id, c.answer);
        EXPECT_EQ(AnswerCaption(c.request, answer.id), c.caption);
    }
    // A dialog that ends by itself runs (its work needs nobody) and is not reported.
    PromptRequest progress = dialog;
    progress.endsByItself = true;
    FakeHost host;
    reported.clear();
    EXPECT_EQ(RunPrompt(progress, host).id, 77);
    EXPECT_EQ(host.shown, 1);
    EXPECT_TRUE(reported.empty());
}

// A dialog made at run time; with selfEnding it describes itself as ending by itself and
// ends after a while with IDOK.
class PlainDialog : public Dialog {
public:
    explicit PlainDialog(bool selfEnding) : selfEnding_(selfEnding) {}

protected:
    bool OnInitDialog() override {
        resize(120, 40);
        if (selfEnding_) QTimer::singleShot(300, this, [this] { EndDialog(IDOK); });
        return true;
    }
    PromptRequest DescribePrompt() override {
        PromptRequest request = Dialog::DescribePrompt();
        request.endsByItself = selfEnding_;
        return request;
    }

private:
    bool selfEnding_;
};

TEST(UnattendedPolicy, EndingTheRunningPromptsRefusesTheOpenOnesAndLeavesOnesThatEndByThemselves) {
    EXPECT_EQ(RunningPromptCount(), 0u);
    PlainDialog outer(false);
    PlainDialog progress(true);
    int progressResult = 0;
    std::size_t runningInside = 0;
    // Inside the outer dialog a dialog that ends by itself runs; while it runs, every running
    // prompt is ended.
    QTimer::singleShot(0, &outer, [&] {
        QTimer::singleShot(50, &progress, [&] {
            runningInside = RunningPromptCount();
            EndRunningPrompts(&RefusingAnswer);
        });
        progressResult = progress.DoModal();
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(progressResult, IDOK);
    EXPECT_EQ(runningInside, 2u);
    EXPECT_EQ(RunningPromptCount(), 0u);
}

}  // namespace
