// The unattended run of a profile or project: open, synchronise, save and close it without
// questions where the settings allow, report the outcome and tell the caller whether the
// program ends.
#include "app/application.h"
#include "app/file_paths.h"
#include "app/preference_keys.h"
#include "engine/log/logger.h"
#include "resources/command_ids.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/run_result.h"
#include "ui/main/app_instance.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_doc_template.h"
#include "ui/project/proj_doc.h"

namespace {

// The text the run's report shows for its outcome (as ShowRunResult words it).
std::uint32_t OutcomeTextId(int outcome) {
    return outcome == RUN_FINISHED    ? IDS_SUCCESSFUL_FINISHED
           : outcome == RUN_CANCELLED ? IDS_PROCEDURE_CANCELLED
                                      : IDS_FINISHED_WITH_ERRORS;
}

}  // namespace

bool CAppInstance::RunAutoSync(const CString& path, bool closeAfter) {
    CApp& app = GetApp();
    CLogger& log = app.Logger();
    const std::uintptr_t tipKey = frame_ ? frame_->Handle() : 0;
    const CString name = LoadString(IDS_AUTOSYNC);

    // The run begins: documents save without asking, a log file kept for unattended runs
    // opens, and every open document's kept result is dropped (its plan may be stale).
    app.SetAutoSyncRunning(true);
    app.ConfigureFileLogging();
    if (profiles_)
        for (CAppDoc* open : profiles_->Documents()) open->ClearLastScanResult();
    if (project_) {
        project_->ClearLastResult();
        for (CAppDoc* member : project_->MemberTemplate().Documents()) member->ClearLastScanResult();
    }
    log.LogStart(IDS_AUTOSYNC, path);
    if (frame_) frame_->SendMessage(WM_AUTOSYNC_STATE, 1);
    app.SetTrayTipText(tipKey, name);
    // Headless nobody sees a balloon; a program that is ending shows none either.
    const bool nobodyThere = app.IsHeadless() || app.IsEnding();
    if (!nobodyThere) app.NotifyFromTray(FormatStringId(IDS_AUTOSYNC_ACTIVE, name, path), false);

    // The steps. A step ending with 1 ends them cancelled; one ending with 2 ends them with
    // errors, unless "AutoSyncOnError" is 1 and a document is open: then they go on and the
    // outcome stays 2.
    int outcome = RUN_FINISHED;
    // What the run opened: a profile, or a project (IsProjectFileName).
    CAppDoc* document = nullptr;
    CProjDoc* project = nullptr;
    const auto goOn = [&](int stepOutcome) {
        if (stepOutcome == RUN_CANCELLED) {
            outcome = RUN_CANCELLED;
            return false;
        }
        if (stepOutcome == RUN_FINISHED_WITH_ERRORS) {
            outcome = RUN_FINISHED_WITH_ERRORS;
            return (document != nullptr || project != nullptr) && app.AutoSyncOnError() == 1;
        }
        return true;
    };
    if (IsProjectFileName(UnquoteWholeName(path))) {
        // A project: its members load (and scan) as it opens; its batch scans first every
        // member the run found open already, so none is synchronised from an old plan.
        project = OpenProject(path);
        if (goOn(project ? project->LastResult() : RUN_FINISHED_WITH_ERRORS)) {
            const bool synchronised = goOn(project->RunAutoSyncProject());
            // As for a profile (below): what a stopped batch carried out is saved all the same.
            bool unsaved = false;
            for (CAppDoc* member : project->MemberTemplate().Documents())
                unsaved = unsaved || member->HasUnsavedExecution();
            if (closeAfter && (synchronised || unsaved)) {
                const bool saved = project->SaveModified();
                if (synchronised && goOn(saved ? RUN_FINISHED : RUN_FINISHED_WITH_ERRORS) &&
                    goOn(project->RunPostProcessing() ? RUN_FINISHED : RUN_FINISHED_WITH_ERRORS)) {
                    project->OnCloseDocument();
                    project = nullptr;
                }
            }
        }
    } else {
        document = OpenDocument(path);
        // A profile that was open already has no kept result now: its run scans it first.
        const int stepOutcome = !document                                              ? RUN_FINISHED_WITH_ERRORS
                                : document->LastScanResult() == CAppDoc::kNoScanResult ? RUN_FINISHED
                                                                                       : document->LastScanResult();
        if (goOn(stepOutcome)) {
            const bool synchronised = goOn(document->RunAutoSyncProfile());
            // A synchronisation that was cancelled or stopped by an error has still carried out
            // what it did before: the database records those entries, so it is saved all the
            // same (with close-after, whose save step would have saved it). Dropped, the copies
            // would meet the next run as new on both sides, ambiguous, and a run nobody answers
            // would stop there every time. The outcome stays the step's; the document stays open.
            if (closeAfter && (synchronised || document->HasUnsavedExecution())) {
                const bool saved = document->SaveModified();
                if (synchronised && goOn(saved ? RUN_FINISHED : RUN_FINISHED_WITH_ERRORS)) {
                    document->OnCloseDocument();
                    document = nullptr;
                }
            }
        }
    }
    log.Log(IDS_AUTOSYNC, outcome, path);

    // The run ends.
    app.SetAutoSyncRunning(false);
    app.ConfigureFileLogging();
    if (frame_) frame_->SendMessage(WM_AUTOSYNC_STATE, 0);
    app.SetTrayTipText(tipKey, CString());

    // The report and whether the program stays. Where nobody can answer (no display, or the
    // program told to end) the outcome goes to the log instead of a box or a balloon, and
    // the program ends in every case: a box there would wait for ever.
    bool result = true;
    const CString caption = name;
    if (nobodyThere) {
        log.LogInfo(OutcomeTextId(outcome), path);
        result = false;
    } else if (outcome == RUN_CANCELLED || !closeAfter) {
        if (outcome != RUN_FINISHED) {
            ShowRunResult(frame_.get(), outcome, 0, caption.c_str());
        } else if (document || project) {
            const int answer = ShowMessageBox(
                [](CEcxMsgBox& box, void*) {
                    box.SetHelpID(IDS_AUTOSYNC);
                    return box.DoModal();
                },
                nullptr, frame_.get(), IDS_AUTOSYNC_CLOSE_DOCUMENTS, MB_OKCANCEL | MB_ICONQUESTION);
            if (answer == gui::IDOK && document && document->SaveModified()) {
                document->OnCloseDocument();
                document = nullptr;
            }
            if (answer == gui::IDOK && project && CloseProject()) project = nullptr;
        }
    } else {
        app.NotifyFromTray(LoadString(OutcomeTextId(outcome)), true);
        if (app.IsInTray()) {
            if (outcome == RUN_FINISHED || app.AutoSyncOnError() == 1)
                result = false;
            else
                ShowRunResult(frame_.get(), outcome, 0, caption.c_str());
        } else if (outcome == RUN_FINISHED) {
            if (ShowMessageById(frame_.get(), IDS_AUTOSYNC_CLOSE_APPLICATION, MB_OKCANCEL | MB_ICONQUESTION) ==
                gui::IDOK)
                result = false;
        } else {
            ShowRunResult(frame_.get(), outcome, 0, caption.c_str());
        }
    }
    // With nothing left open, the program that stays starts over from Quickstart.
    if (!document && !project && result && frame_) frame_->RouteCommand(ID_QUICKSTART);
    return result;
}
