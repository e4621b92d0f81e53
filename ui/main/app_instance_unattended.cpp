// The application object where nobody may be there to answer: the headless start (log lines
// on standard error, questions answered by the unattended policy), the refused headless start,
// what opening the settings store found, and the settings saved at the end.
#include <cstdio>

#include "app/application.h"
#include "app/registry_profile.h"
#include "app/stream_log_view.h"
#include "engine/log/logger.h"
#include "platform/core/win_error.h"
#include "platform/gui/unattended_prompt_runner.h"
#include "resources/checked_format.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/message_box.h"
#include "ui/main/app_instance.h"

namespace {

// A question's text for its log line: a file dialog's title (its text is a file name).
CString QuestionText(const gui::PromptRequest& request) {
    if (request.kind == gui::PromptKind::MessageBox && !request.text.empty()) return CString(request.text);
    return CString(request.title);
}

}  // namespace

void CAppInstance::BeginHeadless() {
    if (!logStreamView_) {
        logStreamView_ = std::make_unique<StreamLogView>(logStream_);
        GetApp().Logger().AddView(logStreamView_.get());
    }
    InstallUnattendedPolicy();
}

void CAppInstance::InstallUnattendedPolicy() {
    if (policy_) return;
    // Each question answered this way is a warning: something was asked that nobody could
    // answer, and the answer refused it.
    policy_ = std::make_unique<gui::UnattendedPromptRunner>(
        [](const gui::PromptRequest& request, const gui::PromptAnswer& answer) {
            const CString answerText = request.kind == gui::PromptKind::MessageBox
                                           ? CString(gui::AnswerCaption(request, answer.id))
                                           : LoadString(IDS_PROCEDURE_CANCELLED);
            GetApp().Logger().LogWarningText(FormatStringId(IDS_UNATTENDED_ANSWER, QuestionText(request), answerText));
        });
    policyScope_ = std::make_unique<gui::ScopedPromptRunner>(*policy_);
}

void CAppInstance::RefuseHeadlessStart(bool autoSyncAsked) {
    CLogger& log = GetApp().Logger();
    switch (plan_.refusal) {
        case AutoSyncRefusal::Level:
            log.LogError(IDS_AUTOSYNC_LEVEL);
            break;
        case AutoSyncRefusal::Disabled:
            log.LogError(IDS_AUTOSYNC_DISABLED);
            break;
        case AutoSyncRefusal::Settings:
            LogSettingsStatus(log, storeStatus_, true);
            break;
        case AutoSyncRefusal::None:
            log.LogError(autoSyncAsked ? IDS_AUTOSYNC_NEEDS_FILE : IDS_NEEDS_DISPLAY);
            break;
    }
    // Nothing on disk changes: no settings, no layout are written at the end.
    refusedStart_ = true;
}

void CAppInstance::TellSettingsStatus(bool showBox) {
    CApp& app = GetApp();
    const CString text = SettingsStatusText(storeStatus_);
    if (text.IsEmpty()) return;
    LogSettingsStatus(app.Logger(), storeStatus_, plan_.refusal == AutoSyncRefusal::Settings);
    // Headless the log's line is on standard error already.
    if (app.IsHeadless()) return;
    if (!showBox) {
        const std::string line = "wendelkast: " + text.ToUtf8() + "\n";
        std::fputs(line.c_str(), logStream_);
        return;
    }
    ShowMessageBox(
        [&text](CEcxMsgBox& box, void*) {
            box.SetMsgText(text.c_str());
            return box.DoModal();
        },
        nullptr, frame_.get(), IDS_SETTINGS_BUSY, MB_OK | MB_ICONEXCLAMATION);
}

void CAppInstance::SaveSettingsAtEnd() {
    CApp& app = GetApp();
    std::uint32_t error = 0;
    if (frame_) error = frame_->LayoutSaveError();
    if (!app.SaveSettings()) error = GetLastError();
    if (error == 0) return;
    const CString file = storeStatus_.path.IsEmpty() ? plat::SettingsStore::DefaultPath() : storeStatus_.path;
    const CString text = FormatStringId(IDS_SETTINGS_NOT_SAVED, file, Win32ErrorText(error));
    app.Logger().LogWarningText(text);
    if (app.IsHeadless() || app.IsEnding()) return;
    // The window is gone by now: the box stands on its own.
    CEcxMsgBox::SetBringToFrontHook(nullptr);
    ShowMessageBox(
        [&text](CEcxMsgBox& box, void*) {
            box.SetMsgText(text.c_str());
            return box.DoModal();
        },
        nullptr, nullptr, IDS_SETTINGS_NOT_SAVED, MB_OK | MB_ICONEXCLAMATION);
}
