#pragma once
// The prompt runner of a program that nobody can answer (a run without a display, or a
// program told to end by a signal): no window is shown and nothing waits. A message box, a
// file or folder dialog and any other dialog is answered at once with its refusing answer
// (RefusingAnswer: Cancel, else No, else Abort, ...; a file dialog gives no path), and the
// report callback hears of each (the application logs the text and the answer). A dialog
// that ends by itself (a progress dialog, PromptRequest::endsByItself) still runs: its work
// needs no person, and its questions reach this runner as prompts of their own.
//
// Install it like any runner (ScopedPromptRunner). User-interface thread only.
#include <functional>

#include "platform/gui/prompt_runner.h"

namespace gui {

class UnattendedPromptRunner final : public PromptRunner {
public:
    using Report = std::function<void(const PromptRequest& request, const PromptAnswer& answer)>;
    explicit UnattendedPromptRunner(Report report = {}) : report_(std::move(report)) {}

    PromptAnswer Run(const PromptRequest& request, PromptHost& host) override;

private:
    Report report_;
};

// The caption of the button with this id in the request ("&Cancel" as "Cancel"), else the id
// as text: for the log line of an answered box.
std::u16string AnswerCaption(const PromptRequest& request, int id);

}  // namespace gui
