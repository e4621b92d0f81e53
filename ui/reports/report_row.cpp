/*
 * Turns a profile document or a project member into a ReportRow, and works out the row's cell
 * contents from its SyncStatistics. Both Fill functions reset the row first, so nothing from an
 * earlier fill survives; FillReportRowFromMember hands off to FillReportRowFromProfile when it is
 * given a document. ReportValue maps a column to a count, IsReportHighlight compares such counts,
 * and ReportRowImage runs IsReportHighlight over the columns. IsReportCellSelectable and
 * ReportSelectionCommand link a chosen count cell to a selection command.
 */
#include "ui/reports/report_row.h"

#include "engine/sync_database.h"
#include "resources/command_ids.h"
#include "ui/profile/app_doc.h"

namespace {

// Indexed by column id in enum order, with CT_COUNT entries, so each new column needs its name
// here in the same position.
constexpr std::u16string_view kColumnNames[CT_COUNT] = {
    u"CT_FIRST",         u"CT_TITLE",           u"CT_DOC_PATH",     u"CT_MPATH",
    u"CT_MSUM",          u"CT_MFOLDERS",        u"CT_MFILES",       u"CT_AC_NOACTION",
    u"CT_AC_AMBIGUOUS",  u"CT_AC_SKIP",         u"CT_AC_DEL_M",     u"CT_AC_DEL_S",
    u"CT_AC_CP_M",       u"CT_AC_CP_S",         u"CT_SFILES",       u"CT_SFOLDERS",
    u"CT_SSUM",          u"CT_SPATH",           u"CT_PROTECTED",    u"CT_STATE_CREATED",
    u"CT_STATE_SKIPPED", u"CT_STATE_CANCELLED", u"CT_STATE_FAILED", u"CT_STATE_DONE",
};

}  // namespace

std::u16string_view ReportColumnName(int column) {
    // Negative ids and ids from CT_COUNT up, CT_GRID_COLUMNS among them, give an empty view.
    return column >= 0 && column < CT_COUNT ? kColumnNames[column] : std::u16string_view();
}

// Assigning a default-constructed row clears the document pointer, the texts and the statistics
// together.
void InitReportRow(ReportRow& row) { row = ReportRow(); }

void FillReportRowFromProfile(CAppDoc& document, ReportRow& row) {
    InitReportRow(row);
    const CSyncDataBase& database = document.Database();
    row.document = &document;
    row.title = document.GetTitle();
    row.pathName = document.GetPathName();
    row.leftRoot = database.leftRoot;
    row.rightRoot = database.rightRoot;
    // Counts of a tree whose scan did not finish (cancelled, or none since the profile was
    // loaded) would mix the database with half a walk: the report says "not scanned".
    if (database.scanValid) row.statistics.Compute(database);
}

void FillReportRowFromMember(const CString& title, const CString& pathName, CAppDoc* document, ReportRow& row) {
    if (document) {
        FillReportRowFromProfile(*document, row);
        return;
    }
    // Without a document the statistics stay default, so IsReportHighlight is false for every cell
    // of this row.
    InitReportRow(row);
    row.title = title;
    row.pathName = pathName;
}

std::uint32_t ReportValue(const SyncStatistics& s, int column) {
    const auto& codes = s.all.byCode;
    switch (column) {
        case CT_MSUM:
            // Example: 3 folders and 10 files on the left give 13.
            return s.leftDirectories + s.leftFiles;
        case CT_MFOLDERS:
            return s.leftDirectories;
        case CT_MFILES:
            return s.leftFiles;
        case CT_AC_NOACTION:
            // Entries coded EQUAL or UPDATE_D are both counted as needing no action.
            return codes[EQUAL] + codes[UPDATE_D];
        case CT_AC_AMBIGUOUS:
            return codes[AMBIGUOUS];
        case CT_AC_SKIP:
            return codes[SKIP];
        case CT_AC_DEL_M:
            return codes[DEL_M];
        case CT_AC_DEL_S:
            return codes[DEL_S];
        case CT_AC_CP_M:
            return codes[CP_M];
        case CT_AC_CP_S:
            return codes[CP_S];
        case CT_SFILES:
            return s.rightFiles;
        case CT_SFOLDERS:
            return s.rightDirectories;
        case CT_SSUM:
            return s.rightDirectories + s.rightFiles;
        case CT_PROTECTED:
            return s.protectedEntries;
        case CT_STATE_CREATED:
            return s.byStatus[CREATED];
        case CT_STATE_SKIPPED:
            return s.byStatus[SKIPPED];
        case CT_STATE_CANCELLED:
            return s.byStatus[CANCELLED];
        case CT_STATE_FAILED:
            return s.byStatus[FAILED];
        case CT_STATE_DONE:
            return s.byStatus[DONE];
        // Text and image columns, and out-of-range ids, count 0.
        default:
            return 0;
    }
}

bool IsReportHighlight(const SyncStatistics& s, int column) {
    // Without loaded statistics no cell is highlighted, whatever the counts hold.
    if (!s.loaded) return false;
    const auto value = [&s](int c) { return ReportValue(s, c); };
    switch (column) {
        case CT_AC_AMBIGUOUS:
            return value(CT_AC_AMBIGUOUS) != 0;
        case CT_AC_SKIP:
            // Example: 5 skipped with 3 protected is highlighted; 3 skipped with 3 protected is
            // not.
            return value(CT_AC_SKIP) > value(CT_PROTECTED);
        case CT_STATE_CANCELLED:
            return value(CT_STATE_CANCELLED) != 0;
        case CT_STATE_FAILED:
            return value(CT_STATE_FAILED) != 0;
        case CT_STATE_CREATED:
            // Since cancelled must already be 0, this holds when created is non-zero and skipped
            // or done is too. Example: created 4, done 2, nothing failed is highlighted; with 1
            // failed it is not, and the failed cell is highlighted instead.
            return value(CT_STATE_CANCELLED) == 0 && value(CT_STATE_FAILED) == 0 && value(CT_STATE_CREATED) != 0 &&
                   (value(CT_STATE_SKIPPED) != 0 || value(CT_STATE_CANCELLED) != 0 || value(CT_STATE_DONE) != 0);
        default:
            return false;
    }
}

int ReportRowImage(const SyncStatistics& s) {
    // Stops at the first highlighted column; just five columns can be highlighted at all.
    for (int column = 0; column < CT_COUNT; ++column) {
        if (IsReportHighlight(s, column)) return RI_ATTENTION;
    }
    return s.HasPendingActions() ? RI_PENDING : RI_NOTHING_TO_DO;
}

bool IsReportCellSelectable(const ReportRow& row, int column) {
    // The file cell can be chosen even in a row with no document or statistics.
    if (column == CT_DOC_PATH) return true;
    // Ambiguous through copy-right-to-left is six adjacent ids; with protected that makes the
    // seven columns that ReportSelectionCommand gives a command for. The no-action count is not
    // among them.
    const bool counted = (column >= CT_AC_AMBIGUOUS && column <= CT_AC_CP_S) || column == CT_PROTECTED;
    return counted && row.document != nullptr && row.statistics.loaded;
}

int ReportSelectionCommand(int column) {
    switch (column) {
        case CT_AC_AMBIGUOUS:
            return ID_SELECT_AMBIGUOUS;
        case CT_AC_SKIP:
            return ID_SELECT_SKIP;
        case CT_AC_DEL_M:
            return ID_SELECT_DELETE_LEFT;
        case CT_AC_DEL_S:
            return ID_SELECT_DELETE_RIGHT;
        case CT_AC_CP_M:
            return ID_SELECT_COPY_LEFT_TO_RIGHT;
        case CT_AC_CP_S:
            return ID_SELECT_COPY_RIGHT_TO_LEFT;
        case CT_PROTECTED:
            return ID_SELECT_PROTECTED;
        // This includes CT_DOC_PATH, which is selectable yet gives 0 here.
        default:
            return 0;
    }
}
