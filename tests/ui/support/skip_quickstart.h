#pragma once
// For tests of the program's start that are not about the Quickstart dialog: while one
// exists, the Quickstart dialog (template 166) that a start without a file opens is answered
// Cancel without showing, and every other prompt goes on to the runner installed before it
// (the test's scripted one). The number of Quickstart dialogs it answered is counted.
#include "platform/gui/prompt_runner.h"
#include "platform/gui/window_messages.h"

class SkipQuickstart final : public gui::PromptRunner {
public:
    gui::PromptAnswer Run(const gui::PromptRequest& request, gui::PromptHost& host) override {
        if (request.kind == gui::PromptKind::Dialog && request.dialogId == 166) {
            ++answered;
            return {gui::IDCANCEL, {}};
        }
        return next_.Run(request, host);
    }

    int answered = 0;

private:
    gui::PromptRunner& next_ = gui::CurrentPromptRunner();
    gui::ScopedPromptRunner installed_{*this};
};
