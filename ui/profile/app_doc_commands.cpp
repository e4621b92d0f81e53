// The profile document's commands: scanning and synchronising, selecting entries, editing the
// plan through the command history, the filter settings, hiding rows, switching sides,
// clearing the database, changing the directories, the report and the export of the profile's
// content, and the file commands of its window; with the document's command table (what
// carries each out and what enables it).
#include "app/application.h"
#include "app/plan_walks.h"
#include "engine/commands/cmd_action_code.h"
#include "engine/commands/cmd_prot_filters.h"
#include "engine/decision/set_action_code.h"
#include "engine/log/logger.h"
#include "engine/tree/fs_tree.h"
#include "resources/captions.h"
#include "resources/command_ids.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "ui/dialogs/file_new_dlg.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/run_result.h"
#include "ui/filters/prot_filter_dlg.h"
#include "ui/filters/sel_filter_dlg.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/profile_summary.h"
#include "ui/profile/wait_cursor.h"
#include "ui/progress/sync_confirm_dlg.h"
#include "ui/reports/profile_export.h"
#include "ui/reports/report_dlg.h"

namespace {

// The codes a user can give an entry: while any of them is left in the set that every marked
// entry allows, the next entry narrows it further.
constexpr std::uint32_t kChoosableCodes = 1u << SKIP | 1u << DEL_M | 1u << DEL_S | 1u << CP_M | 1u << CP_S;

// Undone or done again, these change what the profile file stores (the protection rules, the
// sides, the selection rules), not only the plan.
bool ChangesStoredState(std::uint32_t hint) {
    return hint == HINT_PROTECTION || hint == HINT_SIDES_SWITCHED || hint == HINT_SELECTION_FILTERS;
}

}  // namespace

std::span<const CAppDoc::Row> CAppDoc::CommandTable() const {
    using D = CAppDoc;
    using UI = gui::CmdUI;
    // A profile with its roots.
    static constexpr auto loaded = [](D& doc, UI& ui) { ui.Enable(doc.database_.rootsValid != 0); };
    static constexpr Row table[] = {
        {ID_SCAN, [](D& doc, int) { doc.OnScan(false); }, loaded},
        {ID_BINARY_SCAN, [](D& doc, int) { doc.OnScan(true); },
         [](D& doc, UI& ui) { ui.Enable(doc.database_.rootsValid && GetApp().IsExpertLevel()); }},
        {ID_SYNCHRONIZE, [](D& doc, int) { doc.OnSynchronize(); }, loaded},
        {ID_SWITCH_SIDES, [](D& doc, int) { doc.OnSwitchSides(); }, loaded},
        {ID_EDIT_UNDO, [](D& doc, int) { doc.OnUndo(); },
         [](D& doc, UI& ui) { ui.Enable(doc.database_.commandHistory.CanUndo()); }},
        {ID_EDIT_REDO, [](D& doc, int) { doc.OnRedo(); },
         [](D& doc, UI& ui) { ui.Enable(doc.database_.commandHistory.CanRedo()); }},
        // It ends with a scan, which needs the roots of a loaded profile.
        {ID_CHANGE_DIRECTORIES, [](D& doc, int) { doc.OnChangeDirectories(); }, loaded},
        {ID_CLEAR_DATABASE, [](D& doc, int) { doc.OnClearDatabase(); }, loaded},
        // The window's file commands.
        {ID_FILE_CLOSE, [](D& doc, int) { doc.OnFileClose(); }},
        {ID_FILE_SAVE, [](D& doc, int) { doc.OnFileSave(); }, loaded},
        {ID_FILE_SAVE_AS, [](D& doc, int) { doc.DoSave(CString(), true); }, loaded},
        // A profile not scanned yet has a report (it says so) and a content (its settings).
        {ID_REPORT, [](D& doc, int) { doc.OnReport(); }},
        {ID_EXPORT_PROFILE_CONTENT, [](D& doc, int) { doc.OnExportProfileContent(); }},
    };
    return table;
}

void CAppDoc::SendCommandHint(std::uint32_t hint) {
    if (hint) UpdateAllViews(nullptr, std::int32_t(hint), &selection_);
}

bool CAppDoc::CollectSelection() {
    CDocView* view = GetFirstView();
    if (!view) return false;
    // Only what the view shows selected now: a mark left over from before takes no part.
    selection_.MarkAll(false);
    view->GetSelection(selection_);
    return true;
}

// --- Scanning and synchronising ---

void CAppDoc::OnScan(bool binary) {
    const OperationScope busy(*this);
    const RunResult result = RunScan(binary);
    if (result == RUN_FINISHED) {
        GetApp().RestoreFromTray();
        return;
    }
    const CString caption = JoinCaptionIdText(binary ? IDS_BINARY_SCAN : IDS_SCAN_DIRECTORIES, title_);
    ShowRunResult(DialogParent(), result, 0, caption.c_str());
}

void CAppDoc::OnSynchronize() {
    const OperationScope busy(*this);
    CSyncConfirmDlg confirm(DialogParent());
    {
        CWaitCursor wait;
        SyncSummary summary;
        FillSyncSummary(*this, summary);
        confirm.Summaries().push_back(std::move(summary));
    }
    if (confirm.DoModal() != gui::IDOK || !confirm.Summaries().front().switchedOn) return;
    const RunResult result = RunSynchronization();
    const CString caption = JoinCaptionIdText(IDS_SYNCHRONIZE, title_);
    ShowRunResult(DialogParent(), result, 0, caption.c_str());
}

// --- Selecting ---

void CAppDoc::OnSelectSubtree() {
    if (!CollectSelection()) return;
    CWaitCursor wait;
    MarkSubtrees(selection_);
    UpdateAllViews(nullptr, HINT_SELECTION_FILTERS, &selection_);
}

void CAppDoc::OnSelectEntries(EntrySelection by) {
    if (!GetFirstView()) return;
    CWaitCursor wait;
    MarkEntriesBy(selection_, by);
    UpdateAllViews(nullptr, HINT_SELECTION_FILTERS, &selection_);
}

void CAppDoc::OnSelectByFilter() {
    if (!GetFirstView()) return;
    CWaitCursor wait;
    database_.ApplySelectionFilters(selection_);
    UpdateAllViews(nullptr, HINT_SELECTION_FILTERS, &selection_);
}

// --- Editing the plan ---

void CAppDoc::OnGlobalBestChoice(bool keepUnrecorded) {
    CWaitCursor wait;
    selection_.MarkAll(true);
    const std::uint32_t hint = database_.BestChoice(selection_, keepUnrecorded);
    logger_->LogInfo(IDS_GLOBAL_BEST_CHOICE, pathName_);
    SendCommandHint(hint);
}

void CAppDoc::OnBestChoice() {
    if (!CollectSelection()) return;
    CWaitCursor wait;
    SendCommandHint(database_.BestChoice(selection_));
}

std::uint32_t CAppDoc::AllowedForMarked() const {
    std::uint32_t allowed = ~(1u << UPDATE_D);
    bool any = false;
    for (const ProxyEntry& entry : selection_.Entries()) {
        if (!entry.marked || !entry.node) continue;
        any = true;
        if ((allowed & kChoosableCodes) == 0) break;
        allowed &= AllowedActions(*entry.node);
    }
    return any ? allowed : 0;
}

void CAppDoc::OnChangeActionCode(ActionCode code) {
    const OperationScope busy(*this);
    if (!CollectSelection()) return;
    if ((AllowedForMarked() & (1u << code)) == 0 &&
        ShowMessageById(DialogParent(), IDS_ACTION_CODE_NOT_APPLICABLE, MB_OKCANCEL | MB_ICONEXCLAMATION,
                        IDS_CHANGE_ACTION_CODE, title_.c_str()) != gui::IDOK) {
        selection_.MarkAll(false);
        return;
    }
    CWaitCursor wait;
    SendCommandHint(database_.ChangeActionCode(selection_, code));
}

void CAppDoc::OnSkipInverse() {
    if (!CollectSelection()) return;
    CWaitCursor wait;
    SendCommandHint(database_.SkipInverse(selection_));
}

void CAppDoc::OnDominate(ActionCode side) {
    const OperationScope busy(*this);
    if (!CollectSelection()) return;
    if (!IsDominationComplete(selection_, side) &&
        ShowMessageById(DialogParent(), IDS_DOMINATION_INCOMPLETE, MB_OKCANCEL | MB_ICONEXCLAMATION, IDS_DOMINATE,
                        title_.c_str()) != gui::IDOK) {
        selection_.MarkAll(false);
        return;
    }
    CWaitCursor wait;
    SendCommandHint(database_.ChangeDominate(selection_, side));
}

void CAppDoc::OnChangeProtection(ProtectionOperation operation) {
    if (!CollectSelection()) return;
    CWaitCursor wait;
    const std::uint32_t hint = database_.ModifyProtStates(selection_, operation);
    if (hint) SetModifiedFlag(true);
    SendCommandHint(hint);
}

void CAppDoc::OnSwitchSides() {
    CWaitCursor wait;
    const std::uint32_t hint = database_.SwitchSides();
    if (!hint) return;
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, HINT_SIDES_SWITCHED, &selection_);
}

void CAppDoc::OnUndo() {
    CWaitCursor wait;
    const std::uint32_t hint = database_.commandHistory.Undo();
    if (ChangesStoredState(hint)) SetModifiedFlag(true);
    SendCommandHint(hint);
}

void CAppDoc::OnRedo() {
    CWaitCursor wait;
    const std::uint32_t hint = database_.commandHistory.Redo();
    if (ChangesStoredState(hint)) SetModifiedFlag(true);
    SendCommandHint(hint);
}

// --- The filter settings ---

void CAppDoc::OnProtectionFilterSettings() {
    const OperationScope busy(*this);
    std::list<ProtectionRule*> live;
    database_.GetProtectionFilterPtrs(live);
    std::list<FilterEntry> entries;
    for (ProtectionRule* rule : live) entries.push_back(InitFilterEntry(*rule));
    ProtFilterDlg dialog(DialogParent(), entries);
    dialog.SetFileSystem(&database_.GetFileSystem());
    if (dialog.DoModal() != gui::IDOK) return;
    CWaitCursor wait;
    SendCommandHint(database_.ModifyProtFilters(selection_, entries));
    SetModifiedFlag(true);
}

void CAppDoc::OnSelectionFilterSettings() {
    const OperationScope busy(*this);
    SelFilterDlg dialog(DialogParent(), database_.selectionFilters);
    dialog.SetFileSystem(&database_.GetFileSystem());
    if (dialog.DoModal() != gui::IDOK) return;
    CWaitCursor wait;
    const std::uint32_t hint = database_.SetSelFilters(&selection_, dialog.Rules());
    if (!hint) return;
    SetModifiedFlag(true);
    SendCommandHint(hint);
}

// --- The report and the export ---

void CAppDoc::OnReport() {
    const OperationScope busy(*this);
    CReportDlg report(DialogParent());
    report.AddDocument(*this);
    if (report.DoModal() != gui::IDOK || report.ChosenRow() < 0) return;
    const int command = ReportSelectionCommand(report.ChosenColumn());
    if (command == 0 || !ActivateView(true)) return;
    // The main window hands the command to the window now active: this profile's view, which
    // selects the entries.
    if (auto* main = dynamic_cast<gui::Window*>(GetFirstView()->window()))
        main->SendMessage(gui::WM_COMMAND, gui::WPARAM(command));
}

void CAppDoc::OnExportProfileContent() {
    const OperationScope busy(*this);
    ExportProfileContent(*this, DialogParent());
}

// --- Hiding rows ---

void CAppDoc::OnHideHarmless() {
    CWaitCursor wait;
    MarkHarmfulWithAncestors(selection_, GetApp().Preferences().GetBool(PREF_AMBIGUOUS_IS_NOT_HARMLESS));
    UpdateAllViews(nullptr, HINT_SHOW_MARKED, &selection_);
}

void CAppDoc::OnHideUnselected() {
    if (!CollectSelection()) return;
    CWaitCursor wait;
    MarkSelectedWithAncestors(selection_);
    UpdateAllViews(nullptr, HINT_SHOW_MARKED, &selection_);
}

// --- The database and its directories ---

void CAppDoc::OnClearDatabase() {
    const OperationScope busy(*this);
    if (ShowMessageById(DialogParent(), IDS_CLEAR_DATABASE_QUESTION, MB_OKCANCEL | MB_ICONQUESTION, IDS_CLEAR_DATABASE,
                        title_.c_str()) != gui::IDOK)
        return;
    {
        CWaitCursor wait;
        database_.ClearTree(selection_);
        // The views show nothing of the index that is gone until the scan has made a new one.
        UpdateAllViews(nullptr, HINT_CLEAR, &selection_);
    }
    logger_->LogInfo(IDS_CLEAR_DATABASE, pathName_);
    SetModifiedFlag(true);
    OnScan(false);
}

void CAppDoc::OnChangeDirectories() {
    const OperationScope busy(*this);
    FileNewDlg dialog(DialogParent(), title_.c_str(), database_.leftRoot.c_str(), database_.rightRoot.c_str());
    dialog.SetExpertLevel(GetApp().IsExpertLevel());
    dialog.SetFileSystem(database_.GetFileSystem());
    if (dialog.DoModal() != gui::IDOK) return;
    if (dialog.m_leftDirectory == database_.leftRoot && dialog.m_rightDirectory == database_.rightRoot) return;
    if (ShowMessageById(DialogParent(), IDS_CHANGE_ROOTS_QUESTION, MB_OKCANCEL | MB_ICONQUESTION,
                        IDS_CHANGE_DIRECTORIES, title_.c_str()) != gui::IDOK)
        return;
    ErrorInfo error;
    if (database_.ChangeRoots(selection_, dialog.m_leftDirectory, dialog.m_rightDirectory, error) != 0) {
        // Roots, plan, file and modified flag stay as they were: there is nothing to scan anew.
        logger_->LogRecord(error);
        ShowErrorMessage(DialogParent(), error, MB_OKCANCEL, IDS_CHANGE_DIRECTORIES);
        return;
    }
    LogPaths();
    SetModifiedFlag(true);
    OnScan(dialog.m_binaryComparison);
}

// --- The window's file commands ---

void CAppDoc::OnFileSave() {
    const OperationScope busy(*this);
    // The framework's rule: an untitled profile, or one whose file is read-only, is saved under
    // a name the user chooses.
    if (pathName_.IsEmpty() || IsReadOnlyFile(pathName_)) {
        DoSave(CString(), true);
        return;
    }
    DoSave(pathName_, true);
}

bool CAppDoc::IsReadOnlyFile(const CString& path) const {
    plat::FileSystem& fs = database_.GetFileSystem();
    const std::uint32_t attributes = fs.GetFileAttributes(path);
    return attributes != plat::INVALID_FILE_ATTRIBUTES && (attributes & plat::FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           !fs.MayWriteFile(path);
}

void CAppDoc::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();  // deletes this
}
