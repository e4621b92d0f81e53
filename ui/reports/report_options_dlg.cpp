/*
 * Builds a three-column grid with one row for each report column from kFirstColumn to kLastColumn,
 * filled from the report grid's header cells, merged groups and widths, and writes the check
 * states back to the report as column widths. OnInitDialog creates grid_, and the other members
 * work on it after that; IsChecked and Toggle return early while it is null. A row's check state
 * is kept twice in its check cell: as item data 1 or 0, which IsChecked reads, and as the matching
 * image. ApplyChanges compares that data with the report's current widths, so it leaves alone any
 * row whose state already matches.
 */
#include "ui/reports/report_options_dlg.h"

#include <algorithm>

#include "controls/grid/grid_ctrl.h"
#include "platform/gui/draw_flags.h"
#include "platform/gui/log_font.h"
#include "platform/gui/resource_images.h"
#include "platform/gui/system_metrics.h"

namespace {

constexpr std::uint32_t kProgramIcon = 178;
constexpr int kMargin = 10;
constexpr int kChecked = 4;
constexpr int kUnchecked = 13;
// 23 - 2 + 1 = 22 rows; row r stands for report column r + kFirstColumn.
constexpr int kRows = CReportOptionsDlg::kLastColumn - CReportOptionsDlg::kFirstColumn + 1;

// The group texts upright in column 0: bold, turned by 90 degrees, in the font the system
// gives for "Arial".
gui::LogFont GroupFont(const gui::LogFont& base) {
    gui::LogFont font = base;
    font.faceName = u"Arial";
    font.weight = gui::FW_BOLD;
    font.escapement = font.orientation = 900;
    return font;
}

}  // namespace

CReportOptionsDlg::CReportOptionsDlg(gui::Window* parent, CGridCtrl& report) : Dialog(parent, IDD), report_(report) {}

bool CReportOptionsDlg::OnInitDialog() {
    setWindowIcon(gui::LoadResourceIcon(kProgramIcon));
    QWidget* ok = GetDlgItem(gui::IDOK);
    // Right edge of the grid: kMargin left of the OK button, or kMargin inside the dialog's right
    // side when there is no OK button.
    const int right = ok ? ok->geometry().left() - kMargin : width() - kMargin;
    grid_ = new CGridCtrl(kRows, 3, 0, 0);
    // std::max keeps the grid at least one pixel wide in a dialog narrower than the margins.
    grid_->Create(gui::Rect(kMargin, kMargin, std::max(right, kMargin + 1), height() - kMargin), this, kGridId);
    grid_->SetOwner(this);
    // Sharing the report's image list lets the image indices copied from the report's cells, and
    // kChecked and kUnchecked, stand for the same images here.
    grid_->SetImageList(report_.GetImageList());
    grid_->SetEditable(false);
    grid_->EnableSelection(false);
    grid_->SetLastColumnFiller(true);
    grid_->SetGridBkColor(gui::GetSysColor(gui::COLOR_WINDOW));
    const gui::LogFont groupFont = GroupFont(grid_->GetFont());
    // DT_NOPREFIX shows an '&' in a title as it is instead of as a mnemonic.
    constexpr std::uint32_t centred = gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE | gui::DT_NOPREFIX;

    for (int row = 0; row < kRows; ++row) {
        const int column = row + kFirstColumn;
        for (int col = 0; col < 3; ++col) grid_->SetItemFormat(row, col, centred);
        // The title of the report's second header row; a column of no group without one (the
        // file) shows the title of the first header row instead, which is too long to stand
        // upright in one row.
        const int image = report_.GetItemImage(1, column);
        GridCellRange group;
        // A column inside a merged range of header row 0 keeps its second-row text even when that
        // text is empty.
        const bool inGroup = report_.GetMergedCells().FindRange(0, column, &group);
        if (image >= 0)
            grid_->SetItemImage(row, 1, image);
        else if (!report_.GetItemText(1, column).IsEmpty() || inGroup)
            grid_->SetItemText(row, 1, report_.GetItemText(1, column).c_str());
        else
            grid_->SetItemText(row, 1, report_.GetItemText(0, column).c_str());
        // A column counts as shown while its width is above 0; hidden columns have width 0.
        SetCheck(row, report_.GetColumnWidth(column) > 0);
    }
    // Column 0: the texts of the groups of the report's first header row, one merged cell a
    // group.
    for (int row = 0; row < kRows;) {
        const int column = row + kFirstColumn;
        GridCellRange group;
        if (!report_.GetMergedCells().FindRange(0, column, &group)) {
            ++row;
            continue;
        }
        // Group's last report column, clipped to kLastColumn, as a row. Example: a group of
        // columns 5 to 8 found at row 3 gives last = 6, merges rows 3 to 6 and resumes at row 7.
        const int last = std::min(group.maxCol, kLastColumn) - kFirstColumn;
        // The text comes from the group's first column, which can lie before kFirstColumn.
        grid_->SetItemText(row, 0, report_.GetItemText(0, group.minCol).c_str());
        grid_->SetItemFont(row, 0, &groupFont);
        if (last > row) grid_->MergeCells(GridCellRange(row, 0, last, 0));
        // std::max keeps the loop moving forward even if last were below row.
        row = std::max(last, row) + 1;
    }
    // Sized after every text, image and merge is in place.
    grid_->AutoSizeColumns(GVS_BOTH);
    grid_->ResetScrollBars();
    return true;
}

bool CReportOptionsDlg::IsChecked(int row) const { return grid_ && grid_->GetItemData(row, kCheckColumn) != 0; }

void CReportOptionsDlg::SetCheck(int row, bool on) {
    grid_->SetItemData(row, kCheckColumn, on ? 1 : 0);
    grid_->SetItemImage(row, kCheckColumn, on ? kChecked : kUnchecked);
}

void CReportOptionsDlg::Toggle(int row) {
    if (!grid_ || row < 0 || row >= kRows) return;
    SetCheck(row, !IsChecked(row));
    // Repaints just the toggled cell; Show all refreshes the whole grid instead.
    grid_->RedrawCell(row, kCheckColumn);
}

bool CReportOptionsDlg::OnCommand(int id, int code, gui::HWND from) {
    switch (id) {
        case kShowAllButton:
            for (int row = 0; row < kRows; ++row) SetCheck(row, true);
            grid_->Refresh();
            return true;
        case kAutosizeButton:
            // A hidden column that this auto-sizing widens counts as shown in ApplyChanges, so it
            // goes back to width 0 if unchecked and keeps its new width if checked.
            report_.AutoSizeColumns(GVS_BOTH);
            ApplyChanges();
            EndDialog(gui::IDOK);
            return true;
        default:
            return Dialog::OnCommand(id, code, from);
    }
}

bool CReportOptionsDlg::OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) {
    if (id == kGridId && header.code == gui::NM_CLICK && grid_) {
        // Click notifications from the grid are read as GridNotify to get the clicked row and
        // column.
        const auto& notify = static_cast<const GridNotify&>(header);
        if (notify.col == kCheckColumn) Toggle(notify.row);
        // Any click on the grid is consumed here, inside the check column or not.
        return true;
    }
    return Dialog::OnNotify(id, header, result);
}

void CReportOptionsDlg::OnOK() {
    ApplyChanges();
    EndDialog(gui::IDOK);
}

void CReportOptionsDlg::ApplyChanges() {
    bool changed = false;
    for (int row = 0; row < kRows; ++row) {
        const int column = row + kFirstColumn;
        const bool shown = report_.GetColumnWidth(column) > 0;
        if (IsChecked(row) == shown) continue;
        changed = true;
        if (IsChecked(row)) {
            // Width 1 first, then auto-sizing; any resulting width above 0 reads as shown next
            // time.
            report_.SetColumnWidth(column, 1);
            report_.AutoSizeColumn(column, GVS_BOTH, false);
        } else {
            report_.SetColumnWidth(column, 0);
        }
    }
    // Nothing is redrawn when no row's state differed from the report.
    if (!changed) return;
    report_.ResetScrollBars();
    report_.Refresh();
}
