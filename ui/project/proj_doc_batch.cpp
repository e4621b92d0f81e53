// The project document's batches: the loop over members and its message box, scanning,
// synchronising (interactive and unattended), loading and removing members, saving them all,
// the project report; and the project's command table.
#include "app/application.h"
#include "app/batch_loop.h"
#include "controls/msgbox/answer_memo.h"
#include "engine/execute/sync_statistics.h"
#include "engine/log/logger.h"
#include "platform/gui/window.h"
#include "resources/command_ids.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/message_box.h"
#include "ui/main/main_frame.h"
#include "ui/profile/ambiguous_choice.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/profile_summary.h"
#include "ui/progress/sync_confirm_dlg.h"
#include "ui/project/member_choice.h"
#include "ui/project/proj_doc.h"
#include "ui/reports/report_dlg.h"

namespace {

// The options of the scans and synchronisations: success shown, error-rate question.
constexpr std::uint32_t kReportAndAsk = kBatchShowSuccess | kBatchAskErrorRate;

// The members of the choices the user kept.
CProjDoc::MemberList Checked(const std::vector<MemberChoice>& choices) {
    // Walks the choices in their order and keeps only the checked ones, so the batch runs in the
    // order the dialog showed; if nothing is checked the list is empty.
    CProjDoc::MemberList list;
    for (const MemberChoice& choice : choices)
        if (choice.checked) list.push_back(choice.member);
    return list;
}

// Pre-checks every member, so a user who just confirms the dialog gets the whole list in the given
// order.
std::vector<MemberChoice> AllChecked(const CProjDoc::MemberList& members) {
    std::vector<MemberChoice> choices;
    for (ProjectMember* member : members) choices.push_back({member, true});
    return choices;
}

}  // namespace

// --- The loop and its box ---

RunResult CProjDoc::ForEachMember(const MemberList& list, std::uint32_t titleId, const MemberOperation& operation,
                                  const BatchReport& report, std::uint32_t options) {
    // The busy scope spans the whole loop, so the project counts as occupied for every member's
    // operation and every question the loop asks.
    const OperationScope busy(*this);
    MemberBatchCallbacks callbacks;
    // The callbacks capture this call's arguments by reference, so they are valid only while this
    // call runs; each index maps to list[index].
    callbacks.operation = [&](std::size_t index) { return operation(*this, *list[index], index); };
    callbacks.ask = [&](std::uint32_t messageId, std::uint32_t type) {
        return ShowBatchMessage(messageId, titleId, type);
    };
    // Without a report the loop gets no report callback at all, rather than one that shows
    // nothing.
    if (report)
        callbacks.report = [&](std::uint32_t messageId, std::uint32_t type) { report(messageId, titleId, type); };
    // The preferences give the error rate at which the batch's error-rate question comes up; the
    // options decide whether that question and the success message are used at all.
    return RunMemberBatch(list.size(), options, GetApp().Preferences().GetNumber(PREF_BATCH_ERROR_REP_RATE), callbacks);
}

// Every batch message gets the same caption, and the title comes from the batch's own title id, so
// boxes from scanning, syncing and loading differ only in title and text.
int CProjDoc::ShowBatchMessage(std::uint32_t messageId, std::uint32_t titleId, std::uint32_t type) {
    const OperationScope busy(*this);
    const CString caption = LoadString(IDS_PROJECT_PROCESSING);
    const CString title = LoadString(titleId);
    // Only the message id is captured, because the set-up runs inside ShowMessageBox with the box
    // it builds; it returns the box's modal answer, which becomes the answer here.
    const auto setUp = [messageId](CEcxMsgBox& box, void*) {
        // The batch's own layout: buttons 4 dialog units apart, the text beside the icon.
        MsgBoxLayoutValues layout = box.GetLayoutValues();
        layout.buttonGap = 4;
        layout.buttonMarginY = 4;
        layout.flags = 0;
        box.SetLayoutValues(layout);
        // The extra Report button appears only when the batch says not all members succeeded;
        // kReportButton is the answer it returns.
        if (messageId == IDS_NOT_ALL_SUCCESSFUL) box.AddButton(kReportButton, false, false, IDS_BUTTON_REPORT);
        return box.DoModal();
    };
    const int answer = ShowMessageBox(setUp, nullptr, DialogParent(), messageId, type, caption.c_str(), title.c_str());
    // The report comes once the batch has returned: the main window gets it as a posted command.
    if (answer == kReportButton && frame_) frame_->PostMessage(gui::WM_COMMAND, gui::WPARAM(ID_PROJECT_REPORT));
    return answer;
}

// The returned function holds this, so it must not outlive the project; the loop ignores the box's
// answer and only shows it.
CProjDoc::BatchReport CProjDoc::Report() {
    return [this](std::uint32_t messageId, std::uint32_t titleId, std::uint32_t type) {
        return ShowBatchMessage(messageId, titleId, type);
    };
}

// --- The members' operations ---

int CProjDoc::ScanMember(CProjDoc&, ProjectMember& member, bool binary) {
    CAppDoc* document = member.document;
    // A member that has no document counts as an error for the batch instead of stopping it.
    if (!document) return RUN_FINISHED_WITH_ERRORS;
    // The member's view comes forward without activating it (false) before its scan runs.
    document->ActivateView(false);
    return document->RunScan(binary);
}

int CProjDoc::LoadMember(CProjDoc& project, ProjectMember& member) {
    CAppDoc* document = member.document;
    // Remembers whether this call opened the document, because only a freshly opened member
    // reports its kept scan result.
    const bool opened = document == nullptr;
    if (opened) document = project.OpenMember(member.path, &member);
    if (!document) return RUN_FINISHED_WITH_ERRORS;
    document->ActivateView(true);
    const int kept = document->LastScanResult();
    // For example, an already open member gives RUN_FINISHED whatever its last scan was; a newly
    // opened one with a kept result of errors returns that result, and one with kNoScanResult
    // gives RUN_FINISHED.
    return !opened || kept == CAppDoc::kNoScanResult ? int(RUN_FINISHED) : kept;
}

// --- Scanning ---

RunResult CProjDoc::RunBatchScan(bool binary) {
    const OperationScope busy(*this);
    const std::uint32_t titleId = binary ? IDS_BINARY_SCAN : IDS_SCAN_DIRECTORIES;
    // The dialog starts with every open member checked; cancelling it cancels the scan without
    // logging.
    std::vector<MemberChoice> choices = AllChecked(OpenMembers());
    if (!ChooseMembers(DialogParent(), titleId, title_, choices)) return RUN_CANCELLED;
    const MemberList list = Checked(choices);
    // Confirming with nothing checked finishes at once, with no log entry.
    if (list.empty()) return RUN_FINISHED;
    // An unsaved project has no path, so the log names it by its title.
    const CString where = pathName_.IsEmpty() ? title_ : pathName_;
    log_->LogInfo(titleId, where);
    // The answer memo is on only for two or more members, so an "all" answer can apply to later
    // members but never for a single one.
    CAnswerMemoScope memo(list.size() >= 2);
    const RunResult result = ForEachMember(
        list, titleId,
        [binary](CProjDoc& project, ProjectMember& member, std::size_t) { return ScanMember(project, member, binary); },
        Report(), kReportAndAsk);
    // Only a batch that did not finish cleanly gets a closing log entry.
    if (result != RUN_FINISHED) log_->Log(titleId, result, where);
    return result;
}

// --- Synchronising ---

void CProjDoc::FillSyncSummaries(std::vector<SyncSummary>& rows) {
    // Rows are rebuilt from scratch, one per open member in OpenMembers order.
    rows.clear();
    for (ProjectMember* member : OpenMembers()) {
        SyncSummary summary;
        FillSyncSummary(*member->document, summary);
        rows.push_back(std::move(summary));
    }
}

RunResult CProjDoc::SyncSwitchedOnMembers(const std::vector<SyncSummary>& rows, std::uint32_t titleId,
                                          const MemberOperation& operation, const BatchReport& report,
                                          std::uint32_t options) {
    const OperationScope busy(*this);
    log_->LogInfo(IDS_BATCH_SYNC, pathName_);
    // An empty table means nothing to do, which is a normal finish, not a cancel.
    if (rows.empty()) {
        log_->LogInfo(IDS_NOTHING_TO_PROCESS, pathName_);
        return RUN_FINISHED;
    }
    MemberList list;
    for (const SyncSummary& row : rows)
        if (ProjectMember* member = row.switchedOn ? MemberOf(row.document) : nullptr) list.push_back(member);
    CAnswerMemoScope memo(list.size() >= 2);
    const RunResult result = ForEachMember(list, titleId, operation, report, options);
    if (result != RUN_FINISHED) log_->Log(IDS_BATCH_SYNC, result, pathName_);
    return result;
}

RunResult CProjDoc::RunBatchSync(const std::vector<SyncSummary>& rows) {
    return SyncSwitchedOnMembers(
        rows, IDS_SYNCHRONIZE,
        [](CProjDoc&, ProjectMember& member, std::size_t) {
            CAppDoc* document = member.document;
            // A member that lost its document since the summaries were filled counts as an error
            // for the batch.
            if (!document) return int(RUN_FINISHED_WITH_ERRORS);
            document->ActivateView(false);
            return int(document->RunSynchronization());
        },
        Report(), kReportAndAsk);
}

// The confirm dialog gets one summary per given member that has a document; members without one
// are skipped silently.
RunResult CProjDoc::SynchronizeMembers(const MemberList& members) {
    const OperationScope busy(*this);
    CSyncConfirmDlg confirm(DialogParent());
    confirm.SetProjectName(title_);
    for (ProjectMember* member : members) {
        if (!member->document) continue;
        SyncSummary summary;
        FillSyncSummary(*member->document, summary);
        confirm.Summaries().push_back(std::move(summary));
    }
    // No summaries, or any answer but OK, cancels without running anything.
    if (confirm.Summaries().empty() || confirm.DoModal() != gui::IDOK) return RUN_CANCELLED;
    // Runs from the dialog's summaries as they are after it closes, so its switched-on state
    // decides which members sync.
    return RunBatchSync(confirm.Summaries());
}

void CProjDoc::OnBatchSyncCommand() { SynchronizeMembers(OpenMembers()); }

RunResult CProjDoc::RunAutoSyncProject() {
    const OperationScope busy(*this);
    // Every member the run synchronises is scanned by this run: a member whose kept result
    // the run cleared (it was open before) is scanned now; its scan's result stays its result.
    for (ProjectMember* member : OpenMembers()) member->document->ScanIfCleared();
    std::vector<SyncSummary> rows;
    FillSyncSummaries(rows);
    if (rows.empty()) {
        log_->LogInfo(IDS_NO_MEMBER_LOADED, pathName_);
        return RUN_FINISHED;
    }
    // The first profile with ambiguous entries decides for all of them.
    bool ambiguous = false;
    // Any ambiguous entry in any row triggers the single question below, whose answer then applies
    // to every member.
    for (const SyncSummary& row : rows)
        if (row.statistics.pending.ambiguous > 0) ambiguous = true;
    if (ambiguous) {
        // The question is passed as a function, so ChooseForAmbiguousEntries decides whether to
        // show it at all.
        const AmbiguousChoice choice = ChooseForAmbiguousEntries([&] {
            return ShowMessageById(DialogParent(), IDS_RESOLVE_AMBIGUOUS, MB_YESNOCANCEL | MB_ICONQUESTION,
                                   IDS_BATCH_SYNC);
        });
        // Cancel stops the whole unattended run before any member is synchronised.
        if (choice == AmbiguousChoice::kCancel) return RUN_CANCELLED;
        if (choice == AmbiguousChoice::kResolve) {
            log_->LogInfo(IDS_GLOBAL_BEST_CHOICE, pathName_);
            // The best choice is applied to every open member, not just the ones with ambiguous
            // entries.
            for (ProjectMember* member : OpenMembers()) member->document->OnGlobalBestChoice(true);
            log_->Log(IDS_GLOBAL_BEST_CHOICE, RUN_FINISHED, pathName_);
            // The rows are rebuilt because resolving changes each member's pending statistics.
            FillSyncSummaries(rows);
        }
    }
    return RunAutoSyncBatch(rows);
}

RunResult CProjDoc::RunAutoSyncBatch(const std::vector<SyncSummary>& rows) {
    // Unattended: no report function and options 0, so there is no success box and no error-rate
    // question.
    return SyncSwitchedOnMembers(
        rows, IDS_AUTOSYNC,
        [](CProjDoc&, ProjectMember& member, std::size_t) {
            CAppDoc* document = member.document;
            if (!document) return int(RUN_FINISHED_WITH_ERRORS);
            // A member whose scan of this run was cancelled or failed is not synchronised from
            // what that scan left: the scan's result is its result.
            const int kept = document->LastScanResult();
            // For example, a kept RUN_CANCELLED is returned as is; RUN_FINISHED or kNoScanResult
            // goes on to synchronise.
            if (kept != RUN_FINISHED && kept != CAppDoc::kNoScanResult) return kept;
            document->ActivateView(false);
            return int(document->RunSynchronization());
        },
        nullptr, 0);
}

// --- Loading, removing, saving ---

RunResult CProjDoc::LoadMembers(const MemberList& candidates) {
    // Loading shows no success message; only the error-rate question is possible.
    const OperationScope busy(*this);
    CAnswerMemoScope memo(candidates.size() >= 2);
    return ForEachMember(
        candidates, IDS_LOAD_MEMBERS,
        [](CProjDoc& project, ProjectMember& member, std::size_t) { return LoadMember(project, member); }, Report(),
        kBatchAskErrorRate);
}

void CProjDoc::OnLoadMembersCommand() {
    // Offers only the closed members, all checked to start.
    std::vector<MemberChoice> choices = AllChecked(ClosedMembers());
    if (!ChooseMembers(DialogParent(), IDS_LOAD_MEMBERS, title_, choices)) return;
    LoadMembers(Checked(choices));
}

RunResult CProjDoc::RemoveMembers(const MemberList& candidates, bool withDialog) {
    const OperationScope busy(*this);
    // The list is copied so the dialog's selection can replace it; without the dialog every
    // candidate is removed.
    MemberList list = candidates;
    if (withDialog) {
        std::vector<MemberChoice> choices = AllChecked(candidates);
        if (!ChooseMembers(DialogParent(), IDS_REMOVE_MEMBERS, title_, choices)) return RUN_CANCELLED;
        list = Checked(choices);
    }
    return ForEachMember(
        list, IDS_REMOVE_MEMBERS,
        [](CProjDoc& project, ProjectMember& member, std::size_t) {
            // Removal always reports success, so this batch never counts errors.
            project.RemoveMember(&member);
            return int(RUN_FINISHED);
        },
        Report(), kBatchAskErrorRate);
}

void CProjDoc::OnRemoveMembersCommand() { RemoveMembers(AllMembers(), true); }

bool CProjDoc::SaveAll() {
    const OperationScope busy(*this);
    // Stops at the first member that fails to save; the project file is written only once every
    // open member has saved.
    for (ProjectMember* member : OpenMembers())
        if (!member->document->DoFileSave()) return false;
    return DoFileSave();
}

// --- The report ---

void CProjDoc::OnProjectReport() {
    const OperationScope busy(*this);
    // The member list is taken before the dialog; its chosen row is used as an index into it.
    const MemberList members = AllMembers();
    CReportDlg report(DialogParent());
    report.AddDocument(*this);
    // A negative row means nothing was chosen; a row past the end of the list is also ignored.
    if (report.DoModal() != gui::IDOK || report.ChosenRow() < 0) return;
    const auto row = static_cast<std::size_t>(report.ChosenRow());
    if (row < members.size()) ShowReportChoice(*members[row], report.ChosenColumn());
}

void CProjDoc::ShowReportChoice(ProjectMember& member, int column) {
    // The path column opens or activates the member; every other column maps to a selection
    // command.
    if (column == CT_DOC_PATH) {
        // The file: the member's window comes up, loading the member when it is not open.
        if (CAppDoc* document = member.document ? member.document : OpenMember(member.path, &member))
            document->ActivateView(true);
        return;
    }
    const int command = ReportSelectionCommand(column);
    // Nothing happens for a column with no command (0), for a member that is not open, or if its
    // view cannot be activated.
    if (command == 0 || !member.document || !member.document->ActivateView(true)) return;
    // The main window hands the command to the window now active: the member's view, which
    // selects the entries.
    if (frame_) frame_->SendMessage(gui::WM_COMMAND, gui::WPARAM(command));
}

// --- Commands ---

std::span<const CProjDoc::Row> CProjDoc::CommandTable() const {
    using P = CProjDoc;
    using UI = gui::CmdUI;
    // A shared update handler: the batch commands are enabled only while at least one member is
    // open.
    static constexpr auto anyOpen = [](P& p, UI& ui) { ui.Enable(p.OpenMemberCount() > 0); };
    static constexpr Row table[] = {
        {ID_ADD_ACTIVE_PROFILE, [](P& p, int) { p.OnAddActiveProfile(); },
         [](P& p, UI& ui) {
             CAppDoc* active = p.ActiveDocument();
             // Only an active profile that belongs to no project yet can be added.
             ui.Enable(active && !active->GetProject());
         }},
        {ID_REMOVE_ACTIVE_PROFILE, [](P& p, int) { p.OnRemoveActiveProfile(); },
         [](P& p, UI& ui) { ui.Enable(p.MemberOf(p.ActiveDocument()) != nullptr); }},
        {ID_ADD_NEW_PROFILE, [](P& p, int) { p.OpenMemberDocument(CString()); }},
        {ID_ADD_PROFILE_FILE, [](P& p, int) { p.OnAddProfileFile(); }},
        {ID_BATCH_SCAN, [](P& p, int) { p.RunBatchScan(false); }, anyOpen},
        {ID_BATCH_BINARY_SCAN, [](P& p, int) { p.RunBatchScan(true); },
         [](P& p, UI& ui) { ui.Enable(p.OpenMemberCount() > 0 && GetApp().IsExpertLevel()); }},
        {ID_BATCH_SYNC, [](P& p, int) { p.OnBatchSyncCommand(); }, anyOpen},
        {ID_LOAD_MEMBERS, [](P& p, int) { p.OnLoadMembersCommand(); },
         [](P& p, UI& ui) { ui.Enable(p.OpenMemberCount() < p.members_.size()); }},
        {ID_REMOVE_MEMBERS, [](P& p, int) { p.OnRemoveMembersCommand(); },
         [](P& p, UI& ui) { ui.Enable(!p.members_.empty()); }},
        {ID_PROJECT_REPORT, [](P& p, int) { p.OnProjectReport(); }},
    };
    // The table is static, so the returned span stays valid after this call returns.
    return table;
}
