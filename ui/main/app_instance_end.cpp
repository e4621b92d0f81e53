// The end without questions: a termination signal, or the end of a run nobody can answer.
// It begins at once (runs cancelled, questions refused) and completes once the program is
// back in its event loop, so that no document is closed while one of its own operations, or
// a dialog over it, is still on the stack.
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "app/application.h"
#include "engine/log/logger.h"
#include "platform/core/termination_signals.h"
#include "platform/gui/prompt_runner.h"
#include "platform/gui/termination_notifier.h"
#include "resources/checked_format.h"
#include "resources/string_ids.h"
#include "ui/main/app_instance.h"
#include "ui/progress/progress_dialog.h"

namespace {

// How often the end looks whether the stack has unwound.
constexpr int kEndPollMs = 20;

}  // namespace

void CAppInstance::WatchTerminationSignals() {
    if (signals_) return;
    plat::IgnoreBrokenPipes();
    signals_ = std::make_unique<gui::TerminationNotifier>([this](int signal) { OnTerminationSignal(signal); });
}

void CAppInstance::OnTerminationSignal(int signal) {
    GetApp().Logger().LogText(
        FormatStringId(IDS_SIGNAL_RECEIVED, CString::FromUtf8(plat::TerminationSignalName(signal))));
    EndWithoutQuestions();
}

void CAppInstance::EndWithoutQuestions() {
    CApp& app = GetApp();
    if (!app.IsEnding()) {
        app.SetEnding(true);
        // From now on nothing is asked: every question gets its refusing answer, the ones
        // open now included, and a running scan or synchronisation stops at its next poll
        // (its confirmation answered without a box).
        InstallUnattendedPolicy();
        CancelEveryProgressRun();
        gui::EndRunningPrompts(&gui::RefusingAnswer);
        if (frame_) frame_->EndTrayWait();
    }
    TryToEnd();
}

void CAppInstance::TryToEnd() {
    if (ended_) return;
    const bool backInTheLoop = started_ && gui::RunningPromptCount() == 0 && QThread::currentThread()->loopLevel() <= 1;
    if (!backInTheLoop) {
        if (!endTimer_) {
            endTimer_ = new QTimer(this);
            endTimer_->setInterval(kEndPollMs);
            connect(endTimer_, &QTimer::timeout, this, &CAppInstance::TryToEnd);
        }
        if (!endTimer_->isActive()) endTimer_->start();
        return;
    }
    if (endTimer_) endTimer_->stop();
    ended_ = true;
    // The window's end saves the layout, closes the documents as they stand and quits the
    // event loop; ExitInstance then saves the settings.
    if (frame_)
        frame_->CloseWithoutQuestions();
    else
        QCoreApplication::quit();
}
