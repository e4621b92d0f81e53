/*
 * Answers each prompt the code under test runs from a queue of script steps, and records every
 * request with the answer it got. A step either answers at once, or shows the window through its
 * host. A zero-time single-shot timer then reaches into the running modal loop, where a test
 * callback looks at the window or the runner waits for it to end. Each mismatch is reported with
 * gtest's ADD_FAILURE, which fails the test without stopping it, and DescribeRequest formats the
 * request for those messages.
 */
#include "platform/gui/testing/scripted_prompt_runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "platform/core/cstring.h"

namespace gui {

namespace {

const char* KindName(PromptKind kind) {
    switch (kind) {
        case PromptKind::MessageBox:
            return "message box";
        case PromptKind::OpenFile:
            return "open-file dialog";
        case PromptKind::SaveFile:
            return "save-file dialog";
        case PromptKind::Folder:
            return "folder dialog";
        case PromptKind::Dialog:
            return "dialog";
    }
    // Reached only for a value outside the enumerators.
    return "prompt";
}

std::string Utf8(const std::u16string& s) { return CString(s).ToUtf8(); }

}  // namespace

std::string DescribeRequest(const PromptRequest& request) {
    std::string s =
        std::string(KindName(request.kind)) + " \"" + Utf8(request.title) + "\": \"" + Utf8(request.text) + "\" [";
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        if (i) s += ", ";
        s += std::to_string(request.buttons[i].id) + " " + Utf8(request.buttons[i].caption);
    }
    s += "] default " + std::to_string(request.defaultId) + " escape " + std::to_string(request.escapeId);
    // A dialog id of 0, for a dialog built at run time, is left out of the description.
    if (request.dialogId) s += " dialog " + std::to_string(request.dialogId);
    return s;
}

ScriptedPromptRunner::ScriptedPromptRunner() : installed_(*this) {}

ScriptedPromptRunner::~ScriptedPromptRunner() {
    // Leftover steps mean the code under test ran fewer prompts than the test scripted.
    if (!steps_.empty()) ADD_FAILURE() << steps_.size() << " scripted prompt answer(s) were never asked for";
}

ScriptedPromptRunner& ScriptedPromptRunner::Answer(int id, std::u16string text) {
    steps_.push_back({PromptAnswer{id, std::move(text)}, {}});
    return *this;
}

ScriptedPromptRunner& ScriptedPromptRunner::Inspect(Inspector inspector) {
    steps_.push_back({{}, std::move(inspector)});
    return *this;
}

ScriptedPromptRunner& ScriptedPromptRunner::RunToEnd(Inspector inspector, int timeoutMs) {
    steps_.push_back({{}, std::move(inspector), true, timeoutMs});
    return *this;
}

ScriptedPromptRunner& ScriptedPromptRunner::EscapeUnscripted() {
    escapeUnscripted_ = true;
    return *this;
}

PromptAnswer ScriptedPromptRunner::Run(const PromptRequest& request, PromptHost& host) {
    requests_.push_back(request);
    PromptAnswer answer;
    // With no step left the request still gets an answer (the escape id, else 0), so the code
    // under test never blocks.
    if (steps_.empty()) {
        if (!escapeUnscripted_) ADD_FAILURE() << "unscripted " << DescribeRequest(request);
        answer.id = NoWindowAnswer(request);
    } else {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.toEnd) {
            // As below, the callback and the wait start once the loop runs.
            QTimer timer;
            timer.setSingleShot(true);
            // Runs inside the modal loop. The callback is skipped if the window already ended
            // during its set-up. After that, events are processed in waits of up to 10 ms until
            // the window ends or timeoutMs has passed. Only then is it forced shut.
            QObject::connect(&timer, &QTimer::timeout, [&] {
                if (step.inspector && host.IsModalRunning()) step.inspector(request, host);
                QElapsedTimer clock;
                clock.start();
                while (host.IsModalRunning() && clock.elapsed() < step.timeoutMs)
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
                if (host.IsModalRunning()) {
                    ADD_FAILURE() << "the " << DescribeRequest(request) << " did not end by itself";
                    host.EndModal(NoWindowAnswer(request));
                }
            });
            // A zero timeout fires at the first round of the loop that RunModal starts, not before
            // RunModal is called.
            timer.start(0);
            answer.id = host.RunModal();
            answer.text = host.ResultText();
        } else if (!step.inspector) {
            answer = step.answer;
            // The button check applies only to requests with buttons; for a file dialog, which has
            // none, any scripted id passes.
            if (!request.buttons.empty() && std::none_of(request.buttons.begin(), request.buttons.end(),
                                                         [&](const PromptButton& b) { return b.id == answer.id; })) {
                ADD_FAILURE() << "scripted answer " << answer.id << " is not a button of " << DescribeRequest(request);
            }
        } else {
            // The callback runs once the loop has started; the timer dies with this frame, so
            // a host that never runs a loop cannot call it later.
            QTimer timer;
            timer.setSingleShot(true);
            bool called = false;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                called = true;
                step.inspector(request, host);
                // Ending the loop here lets RunModal return, so the test goes on instead of
                // hanging on the open window.
                if (host.IsModalRunning()) {
                    ADD_FAILURE() << "the test callback left the " << DescribeRequest(request) << " open";
                    host.EndModal(NoWindowAnswer(request));
                }
            });
            timer.start(0);
            answer.id = host.RunModal();
            answer.text = host.ResultText();
            // called stays false when RunModal returned before its loop processed the timer, e.g.
            // a window whose set-up ended it.
            if (!called)
                ADD_FAILURE() << "the " << DescribeRequest(request) << " ended before the test callback saw it";
        }
    }
    // Each Run adds one request and one answer, so Requests() and Answers() stay index-aligned.
    answers_.push_back(answer);
    return answer;
}

}  // namespace gui
