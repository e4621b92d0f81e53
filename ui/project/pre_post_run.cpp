/*
 * Decides whether a project's pre- or post-processing command may run, then runs it in
 * CPrePostExecuteDlg until it succeeds or the error answer ends the loop. MayRun accepts a stored
 * confirmation, refuses in an automatic sync run, or asks the user. It reports through goOn what
 * RunPrePostCommand returns when the command may not run. QuestionText builds the question from
 * SplitCommandLine and plat::PlaceCommand, so it names the program and folder as placed, not as
 * typed.
 */
#include "ui/project/pre_post_run.h"

#include "app/application.h"
#include "app/command_args.h"
#include "app/file_paths.h"
#include "app/pre_post_confirm.h"
#include "engine/log/logger.h"
#include "platform/core/child_process.h"
#include "platform/core/posix_file_system.h"
#include "platform/core/text_convert.h"
#include "platform/gui/dialog.h"
#include "resources/checked_format.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "ui/dialogs/message_box.h"
#include "ui/project/pre_post_execute_dlg.h"

namespace {

// The project and the command, as the log lines that name them put them in front.
CString ProjectAndCommand(const PrePostProject& project, const PrePostCommand& command) {
    // Example: path /p/a.prj and command "make all" give "/p/a.prj: make all".
    return project.path + u": " + command.command;
}

// The question's program and arguments as they are passed, and the folder the program runs
// in (the process layer's placing; this process's directory when it inherits that).
CString QuestionText(const PrePostProject& project, PrePostStage stage, const PrePostCommand& command) {
    // This is the same folder RunPrePostCommand later passes to the dialog as its work directory.
    const CString work = ExtractFolder(project.path);
    std::vector<CString> args = SplitCommandLine(command.command.view());
    // With no words in the command, no program word is handed to the placement.
    const plat::CommandPlace place =
        plat::PlaceCommand(args.empty() ? std::string() : EncodeUtf8Lossless(args.front().view()),
                           EncodeUtf8Lossless(command.directory.view()), EncodeUtf8Lossless(work.view()));
    // The first word is replaced by the placed program, so the user confirms the program that
    // would start.
    if (!args.empty()) args.front() = CString(DecodeUtf8Lossless(place.program));
    CString folder(DecodeUtf8Lossless(place.directory));
    // A relative or empty folder is made absolute against this process's directory ("." when
    // empty). If GetFullPathName fails, the folder stays as placed.
    if (folder.IsEmpty() || !folder.StartsWith(u"/")) {
        CString full;
        if (plat::PosixFs().GetFullPathName(folder.IsEmpty() ? CString(u".") : folder, full)) folder = full;
    }
    return PrePostQuestionText(stage, project.path, args, folder);
}

// Whether the command may run: confirmed, or confirmed now by the user. false in *goOn says
// what the caller returns when it may not.
bool MayRun(const PrePostProject& project, PrePostStage stage, const PrePostCommand& command, bool& goOn) {
    CApp& app = GetApp();
    RegistryProfile* settings = app.Settings();
    // Settings may be null. Then nothing counts as confirmed, and a Yes stores nothing.
    if (settings && IsPrePostCommandConfirmed(*settings, project.path, stage, command)) return true;
    // Nobody can answer in an automatic sync run, so an unconfirmed command is never shown or run
    // there.
    if (app.IsAutoSyncRunning()) {
        if (project.logger)
            project.logger->LogError(IDS_PREPOST_UNCONFIRMED_UNATTENDED, ProjectAndCommand(project, command));
        // Pre gives false, so the open fails; Post gives true, so the close goes on.
        goOn = stage == PrePostStage::Post;
        return false;
    }
    const CString text = QuestionText(project, stage, command);
    const int answer = ShowMessageBox(
        [&text](CEcxMsgBox& box, void*) {
            box.SetMsgText(text.c_str());
            return box.DoModal();
        },
        nullptr, project.parent, stage == PrePostStage::Pre ? IDS_PREPOST_CONFIRM_PRE : IDS_PREPOST_CONFIRM_POST,
        MB_YESNOCANCEL | MB_ICONQUESTION, LoadString(IDS_PREF_PRE_POST).c_str());
    // Yes stores the confirmation for this path, stage and command, so the next run skips the
    // question.
    if (answer == gui::IDYES) {
        if (settings) ConfirmPrePostCommand(*settings, project.path, stage, command);
        return true;
    }
    // No skips only this command; the caller goes on.
    if (answer == gui::IDNO) {
        if (project.logger) project.logger->LogWarning(IDS_PREPOST_DECLINED, ProjectAndCommand(project, command));
        goOn = true;
        return false;
    }
    // Cancel, or any answer other than Yes and No, stops the caller.
    goOn = false;
    return false;
}

}  // namespace

bool RunPrePostCommand(const PrePostProject& project, PrePostStage stage, const PrePostCommand& command) {
    // A disabled command counts as success, with no question and no log line.
    if (!command.enable) return true;
    bool goOn = false;
    // When MayRun refuses, goOn is the result: true only after No or for an unattended Post.
    if (!MayRun(project, stage, command, goOn)) return goOn;
    if (project.logger) project.logger->LogInfo(IDS_PREF_PRE_POST, command.title);
    const CString workDirectory = ExtractFolder(project.path);
    // Each pass builds a new dialog, so Retry starts the program anew. The loop ends only through
    // a return.
    for (;;) {
        CPrePostExecuteDlg dialog(project.parent, command, project.title, workDirectory);
        const int result = dialog.DoModal();
        if (result == CPrePostExecuteDlg::kResultOk) {
            // With "don't wait" the end was never read, so no exit code line is logged.
            if (dialog.finished && project.logger)
                project.logger->LogText(FormatStringId(IDS_PRE_POST_SUCCESS, dialog.exitCode));
            return true;
        }
        // A result other than Cancelled or Failed, or one with no error set, is never retried. It
        // is logged as not run and gives false.
        if ((result != CPrePostExecuteDlg::kResultCancelled && result != CPrePostExecuteDlg::kResultFailed) ||
            !dialog.error.IsSet()) {
            if (project.logger) project.logger->LogError(IDS_PREPOST_NOT_RUN, ProjectAndCommand(project, command));
            return false;
        }
        // Only a bad exit code gets the extra line, with the code seen and the accepted one, for
        // example 2 against 0.
        if (dialog.error.category == ERROR_CATEGORY_PROGRAM && dialog.error.code == ERRCODE_BAD_EXIT_CODE &&
            project.logger) {
            project.logger->LogText(FormatStringId(IDS_PRE_POST_BAD_EXIT, dialog.exitCode,
                                                   static_cast<std::uint32_t>(GetAcceptedExitCode(command))));
        }
        // Without an askOnError callback the answer is 0, which the lines below treat as Abort.
        const int answer = project.askOnError ? project.askOnError(dialog.error, IDS_PREF_PRE_POST) : 0;
        if (answer == gui::IDIGNORE) return true;
        // Retry loops back to a new dialog; Abort and every other answer give false.
        if (answer != gui::IDRETRY) return false;
    }
}
