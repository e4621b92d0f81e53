/*
 * Builds the confirmation grid before a synchronisation and lets each profile be switched off.
 * OnInitDialog places a read-only grid between the heading and the buttons and calls FillGrid.
 * FillGrid adds the optional project row and one Block of rows per summary, records every row's
 * height, sizes the columns and applies each profile's switched state. A click on a profile row
 * reaches OnNotify, which flips the summary's switchedOn, hides or restores its detail rows from
 * the saved heights and chooses the default button again. blocks_ ties grid rows to indices into
 * summaries_, and texts_ is indexed by the Text enum.
 */
#include "ui/progress/sync_confirm_dlg.h"

#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "app/application.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/window_pos_settings.h"
#include "platform/core/digit_groups.h"
#include "platform/gui/draw_flags.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "platform/gui/system_metrics.h"
#include "resources/captions.h"
#include "resources/checked_format.h"
#include "resources/string_ids.h"

namespace {

constexpr std::uint32_t kProgramIcon = 178;
constexpr std::uint32_t kImageStrip = 139;
constexpr std::u16string_view kPlacementSection = u"Appearance\\SyncConfirmDlg";
constexpr int kColumns = 7;
constexpr int kLastTextColumn = 5;  // the texts of a profile's row span columns 1 to 5
constexpr int kMargin = 10;
constexpr gui::Size kLeastSize{300, 150};
constexpr gui::COLORREF kOffText = 0x7F7F7F;
constexpr gui::COLORREF kWarningText = 0x0000FF;  // red

// The parts of string 156.
enum Text : std::size_t {
    // Indices into texts_, in the order of the string's lines; T_TEXT_COUNT, which is 15, is the
    // size texts_ is padded or cut to.
    T_PROJECT,
    T_PROFILE,
    T_ROOTS,
    T_COPY_RIGHT,
    T_COPY_LEFT,
    T_DELETE_LEFT,
    T_DELETE_RIGHT,
    T_DATABASE,
    T_AMBIGUOUS,
    T_COUNT,
    T_BYTES,
    T_INTERVENTION,
    T_NOTHING,
    T_NOT_SCANNED,
    T_NO_ENTRIES,
    T_TEXT_COUNT
};

// Columns of a detail row.
constexpr int kDetailImage = 1;
// Column 0 holds a profile's summary image and kDetailImage each detail row's image; detail texts
// stop at the bytes column, before kLastTextColumn.
constexpr int kDetailLabel = 2;
constexpr int kDetailCount = 3;
constexpr int kDetailBytes = 4;

bool HasAmbiguous(const SyncSummary& summary) { return summary.statistics.pending.ambiguous != 0; }

}  // namespace

// Ambiguous entries count as something to do here. A switched-on profile with no pending action
// but 2 ambiguous entries gets SCI_AMBIGUOUS_PROFILE, while a switched-off profile with pending
// copies gets SCI_NOTHING.
int SummaryImage(const SyncSummary& summary) {
    const bool something = summary.statistics.HasPendingActions() || HasAmbiguous(summary);
    if (!summary.switchedOn || !something) return SCI_NOTHING;
    return HasAmbiguous(summary) ? SCI_AMBIGUOUS_PROFILE : SCI_PENDING;
}

CSyncConfirmDlg::CSyncConfirmDlg(gui::Window* parent)
    : CResizableDialog(parent, IDD), texts_(LoadTemplateLines(IDS_SYNC_CONFIRM_TEXTS)) {
    // Padding makes every Text index valid whatever the string table holds.
    texts_.resize(T_TEXT_COUNT);  // a string table without the texts shows empty ones
}

CSyncConfirmDlg::~CSyncConfirmDlg() {
    // A dialog that goes while shown has no hide event of its own any more.
    if (isVisible()) SavePlacement();
}

int CSyncConfirmDlg::DoModal() {
    GetApp().RestoreFromTray();
    return Dialog::DoModal();
}

// Linear search over blocks_; -1 for a summary index that has no block, as before OnInitDialog has
// filled the grid.
int CSyncConfirmDlg::ProfileRow(std::size_t summary) const {
    for (const Block& block : blocks_) {
        if (block.summary == summary) return block.profileRow;
    }
    return -1;
}

bool CSyncConfirmDlg::OnInitDialog() {
    CResizableDialog::OnInitDialog();
    SetMinTrackSize(kLeastSize);
    setWindowIcon(gui::LoadResourceIcon(kProgramIcon));
    setWindowTitle(gui::ToQString(CaptionFromId(IDS_SYNCHRONIZE)));

    // The grid lies between the heading and the buttons, 10 pixels from each and from the
    // sides, and grows with the dialog; the buttons keep their corner.
    QWidget* ok = GetDlgItem(gui::IDOK);
    QWidget* cancel = GetDlgItem(gui::IDCANCEL);
    auto* heading = findChild<QLabel*>();
    // QRect::bottom() is the last pixel row, hence the +1: a heading at y 10 that is 20 high ends
    // at 29, so the grid starts at 40.
    const int top = heading ? heading->geometry().bottom() + 1 + kMargin : kMargin;
    const int bottom = ok ? ok->geometry().top() - kMargin : height() - kMargin;
    images_ = LoadGridImageList(kImageStrip, gui::RGB(255, 255, 255));
    grid_ = new CGridCtrl(0, kColumns, 0, 0);
    // If the buttons lie above that top, the grid still gets one pixel of height rather than a
    // negative one.
    grid_->Create(gui::Rect(kMargin, top, width() - kMargin, std::max(bottom, top + 1)), this, kGridId);
    grid_->SetOwner(this);
    grid_->SetImageList(&images_);
    grid_->SetEditable(false);
    grid_->EnableSelection(false);
    grid_->SetGridLines(GVL_NONE);
    grid_->SetTrackFocusCell(false);
    grid_->SetFrameFocusCell(false);
    grid_->SetLastColumnFiller(true);
    grid_->SetGridBkColor(gui::GetSysColor(gui::COLOR_WINDOW));  // one white list below the rows too
    if (heading) AddAnchor(heading, {0, 0}, {100, 0});
    AddAnchor(grid_, {0, 0}, {100, 100});
    for (QWidget* button : {ok, cancel}) {
        if (button) AddAnchor(button, {100, 100}, {100, 100});
    }

    // The default button depends on the summaries, so it is chosen after the grid shows them; the
    // stored placement is applied last, once the anchors exist.
    FillGrid();
    ChooseDefaultButton();
    if (RegistryProfile* settings = GetApp().Settings()) RestoreWindowPos(*this, *settings, kPlacementSection);
    return true;
}

// The new row's index is the old row count.
int CSyncConfirmDlg::AddRow() {
    const int row = grid_->GetRowCount();
    grid_->SetRowCount(row + 1);
    return row;
}

// Redrawing stays off while rows are added and sized, and is switched back on with a redraw at the
// end.
void CSyncConfirmDlg::FillGrid() {
    grid_->SetRedraw(false);
    if (!projectName_.IsEmpty()) {
        const int row = AddRow();
        grid_->SetItemTextFmt(row, 0, texts_[T_PROJECT].view(), projectName_);
        grid_->MergeCells(GridCellRange(row, 0, row, kLastTextColumn));
    }
    for (std::size_t i = 0; i < summaries_.size(); ++i) AddBlock(i);
    rowHeights_.clear();
    // Heights are taken before ShowSwitchedState sets hidden rows to 0, so rowHeights_ always
    // holds each row's shown height and a switched-off profile can be shown again.
    for (int row = 0; row < grid_->GetRowCount(); ++row) rowHeights_.push_back(grid_->GetRowHeight(row));
    SizeColumns();
    for (const Block& block : blocks_) ShowSwitchedState(block);
    grid_->SetRedraw(true, true);
}

// A profile's texts start at column 1; ShowSwitchedState puts the summary image in column 0
// afterwards.
void CSyncConfirmDlg::AddBlock(std::size_t index) {
    const SyncSummary& summary = summaries_[index];
    const SyncStatistics& statistics = summary.statistics;
    const SyncStatistics::ActionBlock& pending = statistics.pending;
    Block block;
    block.summary = index;
    block.profileRow = AddRow();
    grid_->SetItemTextFmt(block.profileRow, 1, texts_[T_PROFILE].view(), summary.title);
    grid_->MergeCells(GridCellRange(block.profileRow, 1, block.profileRow, kLastTextColumn));
    const int roots = AddRow();
    grid_->SetItemTextFmt(roots, 1, texts_[T_ROOTS].view(), summary.leftRoot, summary.rightRoot);
    grid_->MergeCells(GridCellRange(roots, 1, roots, kLastTextColumn));

    const auto note = [&](Text text) {
        const int row = AddRow();
        grid_->SetItemText(row, kDetailLabel, texts_[text].c_str());
        grid_->MergeCells(GridCellRange(row, kDetailLabel, row, kLastTextColumn));
    };
    // One note at most, and only without pending actions: never scanned outranks no entries, which
    // outranks nothing to do. A profile with only ambiguous entries gets no note, because its
    // ambiguous row follows.
    if (!statistics.HasPendingActions()) {
        if (!statistics.loaded) {
            note(T_NOT_SCANNED);
        } else if (statistics.IsEmpty()) {
            note(T_NO_ENTRIES);
        } else if (!HasAmbiguous(summary)) {
            note(T_NOTHING);  // scanned, with entries, and nothing that any row below would show
        }
    }
    // Only kinds with a non-zero count get a row. For example, 3 copies to the right totalling
    // 1234567 bytes make a row with SCI_COPY_RIGHT, the count 3 right-aligned and
    // GroupedNumber(1234567) in the bytes column.
    const struct {
        int image;
        Text label;
        std::uint32_t count;
        std::uint64_t bytes;
    } transfers[] = {
        {SCI_COPY_RIGHT, T_COPY_RIGHT, pending.copyLeftToRight, pending.copyLeftToRightBytes},
        {SCI_COPY_LEFT, T_COPY_LEFT, pending.copyRightToLeft, pending.copyRightToLeftBytes},
        {SCI_DELETE_LEFT, T_DELETE_LEFT, pending.deleteLeft, pending.deleteLeftBytes},
        {SCI_DELETE_RIGHT, T_DELETE_RIGHT, pending.deleteRight, pending.deleteRightBytes},
    };
    for (const auto& t : transfers) {
        if (t.count == 0) continue;
        AddCountRow(t.image, texts_[t.label], t.count);
        // AddCountRow has just appended the last row, so count minus one addresses it.
        const int row = grid_->GetRowCount() - 1;
        grid_->SetItemTextFmt(row, kDetailBytes, texts_[T_BYTES].view(), GroupedNumber(t.bytes));
        grid_->SetItemFormat(row, kDetailBytes, gui::DT_RIGHT | gui::DT_VCENTER | gui::DT_SINGLELINE);
    }
    if (pending.ambiguous != 0) {
        AddCountRow(SCI_AMBIGUOUS, texts_[T_AMBIGUOUS], pending.ambiguous);
        const int row = grid_->GetRowCount() - 1;
        grid_->SetItemText(row, kDetailBytes, texts_[T_INTERVENTION].c_str());
        grid_->SetItemFgColour(row, kDetailBytes, kWarningText);
    }
    if (pending.databaseOnly != 0) AddCountRow(SCI_DATABASE, texts_[T_DATABASE], pending.databaseOnly);
    // endRow is one past the block's last row; ShowSwitchedState hides the rows in between when
    // the profile is off.
    block.endRow = grid_->GetRowCount();
    blocks_.push_back(block);
}

void CSyncConfirmDlg::AddCountRow(int image, const CString& label, std::uint32_t count) {
    const int row = AddRow();
    grid_->SetItemImage(row, kDetailImage, image);
    grid_->SetItemText(row, kDetailLabel, label.c_str());
    grid_->SetItemTextFmt(row, kDetailCount, texts_[T_COUNT].view(), count);
    grid_->SetItemFormat(row, kDetailCount, gui::DT_RIGHT | gui::DT_VCENTER | gui::DT_SINGLELINE);
}

// Autosizes the label, count and bytes columns and gives both image columns a fixed width: for
// instance a 16-pixel image with a margin of 3 gives 16 + 6 + 2 = 24. Without image information 16
// is assumed.
void CSyncConfirmDlg::SizeColumns() {
    for (int col = kDetailLabel; col <= kDetailBytes; ++col) grid_->AutoSizeColumn(col, GVS_DEFAULT, false);
    // The image columns: one image, the cell's margins and the cell's last pixel, which the
    // cells keep free of drawing.
    gui::Rect image;
    const int imageWidth = images_.GetImageInfo(0, &image) ? image.Width() : 16;
    const int margin = static_cast<int>(grid_->GetDefaultCell(false, false)->GetMargin());
    for (int col : {0, kDetailImage}) grid_->SetColumnWidth(col, imageWidth + 2 * margin + 2);
    // Texts that span columns up to 5 (autosizing leaves them out) get the room they need in
    // column 5.
    int need = 0;
    // Only cells that start a merged range in columns 0 to 2 are measured, which covers the
    // project, profile, roots and note rows. A text 400 wide starting at column 1, over columns 1
    // to 4 that sum to 250, needs 150 in column 5.
    for (int row = 0; row < grid_->GetRowCount(); ++row) {
        for (int col = 0; col <= kDetailLabel; ++col) {
            CGridCellBase* cell = grid_->GetCell(row, col);
            GridCellRange merged;
            if (!cell || !grid_->GetMergedCells().FindRange(row, col, &merged) || merged.minCol != col) continue;
            int spanned = 0;
            for (int c = col; c < kLastTextColumn; ++c) spanned += grid_->GetColumnWidth(c);
            need = std::max(need, cell->GetCellExtent(nullptr).cx - spanned);
        }
    }
    // When every merged text fits, column 5 gets width 0.
    grid_->SetColumnWidth(kLastTextColumn, std::max(need, 0));
}

void CSyncConfirmDlg::ShowSwitchedState(const Block& block) {
    const SyncSummary& summary = summaries_[block.summary];
    grid_->SetItemImage(block.profileRow, 0, SummaryImage(summary));
    for (int col = 1; col <= kLastTextColumn; ++col) {
        grid_->SetItemFgColour(block.profileRow, col, summary.switchedOn ? gui::CLR_DEFAULT : kOffText);
    }
    for (int row = block.profileRow + 1; row < block.endRow; ++row) {
        // rowHeights_ is indexed by grid row, so it must cover every row FillGrid added.
        grid_->SetRowHeight(row, summary.switchedOn ? rowHeights_[static_cast<std::size_t>(row)] : 0);
    }
}

// Unlike SummaryImage, ambiguous entries alone do not count as work, so a set of profiles with
// only ambiguous entries leaves OK disabled and Cancel as the default.
void CSyncConfirmDlg::ChooseDefaultButton() {
    const bool work = std::any_of(summaries_.begin(), summaries_.end(), [](const SyncSummary& s) {
        return s.switchedOn && s.statistics.HasPendingActions();
    });
    if (QWidget* ok = GetDlgItem(gui::IDOK)) ok->setEnabled(work);
    SetDefID(work ? gui::IDOK : gui::IDCANCEL);
}

bool CSyncConfirmDlg::OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) {
    // Only clicks from the grid are handled here; every other notification goes to the base class.
    if (id != kGridId || header.code != gui::NM_CLICK || !grid_) return CResizableDialog::OnNotify(id, header, result);
    const int row = static_cast<GridNotify&>(header).row;
    // A click on a row that is not a profile row is still reported as handled and changes nothing.
    for (const Block& block : blocks_) {
        if (block.profileRow != row) continue;
        SyncSummary& summary = summaries_[block.summary];
        summary.switchedOn = !summary.switchedOn;
        ShowSwitchedState(block);
        // Hiding or showing rows changes the grid's total height, so its scroll bars are
        // recomputed before the refresh.
        grid_->ResetScrollBars();
        grid_->Refresh();
        ChooseDefaultButton();
        break;
    }
    return true;
}

void CSyncConfirmDlg::hideEvent(QHideEvent* event) {
    // Not when the desktop hides it (minimised): the dialog's end hides it itself.
    if (!event->spontaneous()) SavePlacement();
    CResizableDialog::hideEvent(event);
}

void CSyncConfirmDlg::SavePlacement() {
    // Nothing is saved when the application has no settings.
    if (RegistryProfile* settings = GetApp().Settings()) SaveWindowPos(*this, *settings, kPlacementSection);
}
