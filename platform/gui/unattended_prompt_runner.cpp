/*
 * Answers prompts without a person. A dialog that ends by itself is run through its host; every
 * other prompt gets RefusingAnswer at once and is passed to the report callback. AnswerCaption
 * turns an answer id back into readable text for that report.
 */
#include "platform/gui/unattended_prompt_runner.h"

#include <string>

namespace gui {

PromptAnswer UnattendedPromptRunner::Run(const PromptRequest& request, PromptHost& host) {
    PromptAnswer answer;
    // Only this case shows a window, and its answer is not reported.
    if (request.kind == PromptKind::Dialog && request.endsByItself) {
        answer.id = host.RunModal();
        answer.text = host.ResultText();
        return answer;
    }
    answer.id = RefusingAnswer(request);
    if (report_) report_(request, answer);
    return answer;
}

std::u16string AnswerCaption(const PromptRequest& request, int id) {
    for (const PromptButton& button : request.buttons) {
        if (button.id != id) continue;
        std::u16string caption;
        for (std::size_t i = 0; i < button.caption.size(); ++i) {
            // "&&" is a literal '&'; a single '&' marks the access key.
            if (button.caption[i] == u'&' && i + 1 < button.caption.size()) ++i;
            caption += button.caption[i];
        }
        return caption;
    }
    // When no button has the id, the number itself is returned: id 2 gives "2".
    const std::string digits = std::to_string(id);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace gui
