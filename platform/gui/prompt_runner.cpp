/*
 * Runs prompts, meaning message boxes and dialogs, through a replaceable PromptRunner and keeps a
 * stack of those now running so they can be ended together. RunPrompt answers at once with
 * NoWindowAnswer off the user-interface thread; on that thread it pushes an entry, and a guard
 * object removes it however Run ends. EndRunningPrompts ends the running prompts innermost first
 * with an answer chosen by the caller, such as RefusingAnswer. ScopedPromptRunner swaps the
 * current runner atomically and restores the previous one.
 */
#include "platform/gui/prompt_runner.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/gui/window_messages.h"

namespace gui {

namespace {

InteractivePromptRunner& Interactive() {
    static InteractivePromptRunner runner;
    return runner;
}

// Read by RunPrompt on the user-interface thread, replaced by scopes on that thread; atomic
// so that a worker's refused prompt reads it without a race.
std::atomic<PromptRunner*> g_runner{nullptr};

struct Running {
    const PromptRequest* request;
    PromptHost* host;
};
// The prompts being run, outermost first; user-interface thread only.
std::vector<Running>& RunningPrompts() {
    static std::vector<Running> running;
    return running;
}

bool OnUserInterfaceThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

// A negative escapeId means the prompt has none, and the answer is then 0.
int NoWindowAnswer(const PromptRequest& request) { return request.escapeId >= 0 ? request.escapeId : 0; }

// A message box answers with the first of Cancel, No and Abort among its buttons. For example,
// Yes/No/Cancel gives IDCANCEL and Yes/No gives IDNO. Otherwise it answers with its escape id,
// then its first button, then IDOK when it has no buttons. Any other prompt answers IDCANCEL
// unless it is a dialog with an escape id.
int RefusingAnswer(const PromptRequest& request) {
    if (request.kind != PromptKind::MessageBox)
        return request.kind == PromptKind::Dialog && request.escapeId >= 0 ? request.escapeId : IDCANCEL;
    for (const int id : {IDCANCEL, IDNO, IDABORT}) {
        if (std::any_of(request.buttons.begin(), request.buttons.end(),
                        [id](const PromptButton& button) { return button.id == id; }))
            return id;
    }
    if (request.escapeId >= 0) return request.escapeId;
    return request.buttons.empty() ? IDOK : request.buttons.front().id;
}

// The request is ignored here; the answer is whatever the host's own modal loop returns, together
// with its result text.
PromptAnswer InteractivePromptRunner::Run(const PromptRequest&, PromptHost& host) {
    PromptAnswer answer;
    answer.id = host.RunModal();
    answer.text = host.ResultText();
    return answer;
}

PromptRunner& CurrentPromptRunner() {
    PromptRunner* runner = g_runner.load();
    return runner ? *runner : Interactive();
}

PromptAnswer RunPrompt(const PromptRequest& request, PromptHost& host) {
    // Off the user-interface thread, no host is touched and the stack stays as it is.
    if (!OnUserInterfaceThread()) return PromptAnswer{NoWindowAnswer(request), {}};
    std::vector<Running>& running = RunningPrompts();
    running.push_back({&request, &host});
    // The guard matches the last entry holding its host, so the entry is removed even when Run
    // throws.
    struct Pop {
        std::vector<Running>& running;
        PromptHost* host;
        ~Pop() {
            // Its own entry, wherever it stands (an inner prompt ends before an outer one).
            for (auto it = running.rbegin(); it != running.rend(); ++it) {
                if (it->host == host) {
                    running.erase(std::next(it).base());
                    break;
                }
            }
        }
    } pop{running, &host};
    return CurrentPromptRunner().Run(request, host);
}

std::size_t RunningPromptCount() { return OnUserInterfaceThread() ? RunningPrompts().size() : 0; }

void EndRunningPrompts(int (*answer)(const PromptRequest& request)) {
    if (!OnUserInterfaceThread()) return;
    // A copy: ending a prompt may already unwind others.
    const std::vector<Running> running = RunningPrompts();
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        if (it->request->endsByItself) continue;
        // A host whose modal loop is not running is left alone; prompts marked endsByItself are
        // skipped entirely.
        if (it->host->IsModalRunning()) it->host->EndModal(answer(*it->request));
    }
}

// exchange returns the runner this scope replaces, which the destructor puts back.
ScopedPromptRunner::ScopedPromptRunner(PromptRunner& runner) : previous_(g_runner.exchange(&runner)) {}

ScopedPromptRunner::~ScopedPromptRunner() { g_runner.store(previous_); }

}  // namespace gui
