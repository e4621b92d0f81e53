#pragma once
// One line of a report: a profile's title, file and base directories with the counts of its
// plan (SyncStatistics), and what the report's cells make of them: each column's value, the
// cells that need attention, the row's image and the cells that can be chosen.
//
// The report's columns (CReportDlg, report_dlg.h) by id, with the value names their widths are
// kept under. Values are plain; user-interface thread (the thread that owns the documents).
#include <cstdint>
#include <string_view>

#include "engine/execute/sync_statistics.h"
#include "platform/core/cstring.h"

class CAppDoc;

enum ReportColumn : int {
    CT_FIRST = 0,  // the row's image
    CT_TITLE,
    CT_DOC_PATH,
    CT_MPATH,  // the left base directory and its counts
    CT_MSUM,
    CT_MFOLDERS,
    CT_MFILES,
    CT_AC_NOACTION,  // the action codes of every entry
    CT_AC_AMBIGUOUS,
    CT_AC_SKIP,
    CT_AC_DEL_M,
    CT_AC_DEL_S,
    CT_AC_CP_M,
    CT_AC_CP_S,
    CT_SFILES,  // the right base directory and its counts
    CT_SFOLDERS,
    CT_SSUM,
    CT_SPATH,
    CT_PROTECTED,
    CT_STATE_CREATED,  // the execution states
    CT_STATE_SKIPPED,
    CT_STATE_CANCELLED,
    CT_STATE_FAILED,
    CT_STATE_DONE,
    CT_COUNT,             // the columns with an id: 24
    CT_GRID_COLUMNS = 25  // and the empty last column
};

// The column's value name ("CT_TITLE"); empty for an index out of 0..23.
std::u16string_view ReportColumnName(int column);

// The row images of strip 139 a report shows.
enum ReportImage : int {
    RI_NOTHING_TO_DO = 13,
    RI_ATTENTION = 26,  // a cell of the row needs attention
    RI_PENDING = 27,    // the plan has something to do
};

struct ReportRow {
    CAppDoc* document = nullptr;  // not owned; null for a project member that is not loaded
    CString title;
    CString pathName;
    CString leftRoot;
    CString rightRoot;
    // Not loaded (every count 0) unless the document's last scan finished.
    SyncStatistics statistics;
};

// An empty row: no document, no texts, no statistics.
void InitReportRow(ReportRow& row);
// The document's row: title, path name, both base directories and, when its last scan
// finished (a plan stands), the statistics of that plan.
void FillReportRowFromProfile(CAppDoc& document, ReportRow& row);
// A project member's row: from its document when it is open, else only the path and title
// the project keeps for it.
void FillReportRowFromMember(const CString& title, const CString& pathName, CAppDoc* document, ReportRow& row);

// The count a column shows (0 for the columns of texts and images).
std::uint32_t ReportValue(const SyncStatistics& statistics, int column);
// Whether the row's cell of the column needs attention: ambiguous entries; more skipped
// entries than protected ones (a skip the user may not have meant); cancelled or failed
// entries; ready entries beside skipped, cancelled or done ones (a run that stopped part way)
// when nothing was cancelled or failed. Never without statistics.
bool IsReportHighlight(const SyncStatistics& statistics, int column);
// The row's image: attention when any cell needs it, else pending when the plan has
// something to do, else nothing to do.
int ReportRowImage(const SyncStatistics& statistics);
// A cell that can be chosen ("&Show"): the file of any row; the counts of the ambiguous,
// skipped, deleted, copied and protected entries of a row with statistics.
bool IsReportCellSelectable(const ReportRow& row, int column);
// The command that selects the entries a chosen count stands for (Select Ambiguous, Skip,
// Delete Left or Right, Copy either way, Protected); 0 for the other columns.
int ReportSelectionCommand(int column);
