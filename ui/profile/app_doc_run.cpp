// The profile document's runs: the after-open step, the scan, the daylight-saving
// compensation, the synchronisation, the profile's part of an unattended run, and the
// statistics lines.
#include "app/ambiguous_settling.h"
#include "app/application.h"
#include "app/statistics_lines.h"
#include "engine/execute/sync_executor.h"
#include "engine/execute/sync_statistics.h"
#include "engine/log/logger.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "ui/dialogs/message_box.h"
#include "ui/profile/ambiguous_choice.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/wait_cursor.h"
#include "ui/progress/scan_tree_dlg.h"
#include "ui/progress/sync_execute_dlg.h"

namespace {

// Yes/No with "Yes to &all" and "N&o to all", remembered under the question's id.
constexpr std::uint32_t kDstQuestionType = 0x3C00004;

}  // namespace

bool CAppDoc::Rescan(const CString& path, bool /*visible*/) {
    const OperationScope busy(*this);
    LogPaths();
    if (!path.IsEmpty()) {
        SendColumnWidths();
        lastScanResult_ = RunScan(false);
        // Widths the profile left to be measured are measured over the plan the scan made.
        if (HasUnmeasuredColumnWidths()) SendColumnWidths();
    } else {
        lastScanResult_ = RunScan(binary_ != 0);
        SendColumnWidths();
        database_.commandHistory.Clear();
    }
    return true;
}

RunResult CAppDoc::RunScan(bool binary) {
    const OperationScope busy(*this);
    logger_->LogInfo(binary ? IDS_BINARY_SCAN : IDS_SCAN_DIRECTORIES, pathName_);
    UpdateAllViews(nullptr, HINT_CLEAR, &selection_);
    CScanTreeDlg dialog(DialogParent(), database_, &selection_, binary, title_, nullptr);
    dialog.DoModal();
    const RunResult result = dialog.GetRunResult();
    {
        CWaitCursor wait;
        UpdateAllViews(nullptr, HINT_SCAN_DONE, &selection_);
    }
    // The scan's worker counted the plan; a compensated shift changes it, so it is counted again.
    bool recount = false;
    if (database_.scanValid && profilePreferences_.GetBool(PREF_AUTO_DST_COMPENSATION)) {
        recount = database_.IsDstShiftDetected();
        CompensateDst();
    }
    if (database_.scanValid && GetApp().IsExpertLevel() && profilePreferences_.GetBool(PREF_HIDE_HARMLESS_AFTER_SCAN))
        OnHideHarmless();
    LogScanStatistics(recount ? nullptr : &dialog.Statistics());
    return result;
}

void CAppDoc::CompensateDst() {
    const OperationScope busy(*this);
    if (!database_.IsDstShiftDetected()) return;
    if (!GetApp().AnswersErrorsUnattended() && ShowMessageById(DialogParent(), IDS_DST_SHIFT_DETECTED, kDstQuestionType,
                                                               IDS_SCAN_DIRECTORIES, title_.c_str()) != gui::IDYES)
        return;
    logger_->LogInfo(IDS_DST_COMPENSATION, pathName_);
    if (database_.CompensateDstShift()) {
        SetModifiedFlag(true);
        UpdateAllViews(nullptr, HINT_SCAN_DONE, &selection_);
    }
}

RunResult CAppDoc::RunSynchronization() {
    const OperationScope busy(*this);
    logger_->LogInfo(IDS_SYNCHRONIZE, pathName_);
    SyncStatistics statistics;
    statistics.Compute(database_);
    RunResult result = RUN_FINISHED;
    if (database_.IsTestPatternPlan()) {
        // A generated test tree's plan names entries that are not on the disk.
        logger_->LogError(IDS_ERR_TEST_PATTERN_PLAN, pathName_);
        result = RUN_FINISHED_WITH_ERRORS;
    } else if (statistics.HasPendingActions()) {
        CDocView* view = GetFirstView();
        SyncExecuteDlg dialog(view, database_, selection_, profilePreferences_, title_, nullptr);
        dialog.DoModal();
        if (view) view->window()->update();
        selection_.SetSelectionMark(false);
        SetModifiedFlag(true);
        unsavedExecution_ = true;
        result = dialog.GetRunResult();
    } else {
        logger_->LogInfo(IDS_NOTHING_TO_PROCESS, pathName_);
    }
    LogSyncStatistics();
    if (result != RUN_FINISHED) logger_->Log(IDS_SYNCHRONIZE, result, pathName_);
    return result;
}

RunResult CAppDoc::ScanIfCleared() {
    const OperationScope busy(*this);
    // A profile that stayed open since an earlier scan holds an old plan: scan it first.
    if (lastScanResult_ == kNoScanResult) lastScanResult_ = RunScan(false);
    return RunResult(lastScanResult_);
}

RunResult CAppDoc::RunAutoSyncProfile() {
    const OperationScope busy(*this);
    if (const RunResult scanned = ScanIfCleared(); scanned != RUN_FINISHED) return scanned;
    SyncStatistics statistics;
    {
        CWaitCursor wait;
        statistics.Compute(database_);
    }
    if (statistics.pending.ambiguous > 0) {
        const AmbiguousChoice choice = ChooseForAmbiguousEntries([&] {
            return ShowMessageById(DialogParent(), IDS_RESOLVE_AMBIGUOUS, MB_YESNOCANCEL | MB_ICONQUESTION,
                                   IDS_SYNCHRONIZE, title_.c_str());
        });
        if (choice == AmbiguousChoice::kCancel) return RUN_CANCELLED;
        if (choice == AmbiguousChoice::kResolve) {
            const std::vector<std::uint32_t> ambiguous = AmbiguousEntries(selection_);
            OnGlobalBestChoice(true);
            // Every version the choice gives up is named, so that a run nobody watched still
            // tells which change it replaced or deleted.
            for (const SettledEntry& settled : EntriesSettledByCopyOrDelete(selection_, ambiguous)) {
                const FSTreeNode& node = *selection_[settled.index].node;
                const bool left = settled.code == CP_M || settled.code == DEL_M;
                const CString& root = left ? database_.leftRoot : database_.rightRoot;
                const CString path =
                    SyncExecutor::SidePath(root, node, left ? SyncExecutor::LEFT : SyncExecutor::RIGHT);
                const std::uint32_t id = settled.code == CP_M   ? IDS_AMBIGUOUS_KEPT_LEFT
                                         : settled.code == CP_S ? IDS_AMBIGUOUS_KEPT_RIGHT
                                         : left                 ? IDS_AMBIGUOUS_DELETED_LEFT
                                                                : IDS_AMBIGUOUS_DELETED_RIGHT;
                logger_->LogWarning(id, path);
            }
        }
    }
    return RunSynchronization();
}

void CAppDoc::LogScanStatistics(const SyncStatistics* counted) {
    SyncStatistics own;
    if (database_.scanValid && !counted) own.Compute(database_);
    const SyncStatistics& statistics = counted && database_.scanValid ? *counted : own;
    LogStatisticsLines(
        *logger_, ScanStatisticsLines(pathName_, database_.scanValid != 0, statistics, selection_.GetActiveCount()));
}

void CAppDoc::LogSyncStatistics() {
    SyncStatistics statistics;
    statistics.Compute(database_);
    LogStatisticsLines(*logger_, SyncStatisticsLines(pathName_, statistics));
}
