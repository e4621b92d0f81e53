/*
 * Builds and runs the member-selection dialog. The caller sets the texts and fills the Items list
 * before DoModal, which returns IDCANCEL without showing anything when no item is offered.
 * OnInitDialog places a one-column tree grid beside OK and Cancel, with one row per item below an
 * optional bold root row, and restores the saved placement. A click on an item's row flips its
 * flag, and ShowChecked redraws the row so the flags read after IDOK match what the rows showed.
 * The placement is written when the dialog hides itself, or by the destructor if it is still
 * visible.
 */
#include "ui/project/proj_sel_dlg.h"

#include <QHideEvent>
#include <QLabel>
#include <algorithm>

#include "app/application.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_tree_item_cell.h"
#include "controls/window_pos_settings.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "platform/gui/system_metrics.h"
#include "resources/captions.h"

namespace {

constexpr std::uint32_t kProgramIcon = 178;
constexpr std::uint32_t kImageStrip = 139;
constexpr std::u16string_view kPlacementSection = u"Appearance\\ProjSelDlg";
constexpr int kMargin = 10;
constexpr gui::Size kLeastSize{150, 150};
constexpr gui::COLORREF kUncheckedText = 0x7F7F7F;

}  // namespace

CProjSelDlg::CProjSelDlg(gui::Window* parent) : CResizableDialog(parent, IDD) {}

CProjSelDlg::~CProjSelDlg() {
    // A dialog that goes while shown has no hide event of its own any more.
    if (isVisible()) SavePlacement();
}

void CProjSelDlg::SetTexts(const CString& caption, const CString& prompt, const CString& rootText) {
    caption_ = caption;
    prompt_ = prompt;
    rootText_ = rootText;
    setWindowTitle(gui::ToQString(caption_.IsEmpty() ? ApplicationTitle() : caption_));
}

int CProjSelDlg::DoModal() {
    GetApp().RestoreFromTray();
    // With nothing to offer, the dialog is never created, but the main window has already been
    // restored from the tray.
    if (items_.empty()) return gui::IDCANCEL;
    return Dialog::DoModal();
}

bool CProjSelDlg::OnInitDialog() {
    CResizableDialog::OnInitDialog();
    SetMinTrackSize(kLeastSize);
    setWindowIcon(gui::LoadResourceIcon(kProgramIcon));
    setWindowTitle(gui::ToQString(caption_.IsEmpty() ? ApplicationTitle() : caption_));
    if (!prompt_.IsEmpty()) {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kPromptControl))) label->setText(gui::ToQString(prompt_));
    }

    // The grid: from the left margin to 10 pixels before OK, from OK's top to 10 pixels above
    // the bottom; OK and Cancel stand at its right.
    QWidget* ok = GetDlgItem(gui::IDOK);
    QWidget* cancel = GetDlgItem(gui::IDCANCEL);
    // Without an OK button the grid starts at the top margin and reaches to 10 pixels short of the
    // right edge. For example, OK at x=300 gives right = 290.
    const int top = ok ? ok->geometry().top() : kMargin;
    const int right = ok ? ok->geometry().left() - kMargin : width() - kMargin;
    const int bottom = height() - kMargin;
    images_ = LoadGridImageList(kImageStrip);
    // There is one row per item plus the root row: three items and a root text give 4 rows, with
    // the root as row 0.
    const int rows = static_cast<int>(items_.size()) + (rootText_.IsEmpty() ? 0 : 1);
    grid_ = new CGridCtrl(rows, 1, 0, 0);
    // The max calls keep the rectangle at least one pixel wide and high when OK sits inside the
    // margin or the dialog is too short.
    grid_->Create(gui::Rect(kMargin, top, std::max(right, kMargin + 1), std::max(bottom, top + 1)), this, kGridId);
    grid_->SetOwner(this);
    grid_->SetImageList(&images_);
    grid_->SetEditable(false);
    grid_->EnableSelection(false);
    grid_->SetGridLines(GVL_NONE);
    grid_->SetLastColumnFiller(true);
    grid_->SetGridBkColor(gui::GetSysColor(gui::COLOR_WINDOW));

    // The members one level below the root row when there is one.
    const int memberLevel = rootText_.IsEmpty() ? 1 : 2;
    std::vector<std::uint8_t> levels;
    // Each level byte is kTreeShown combined with a depth. With a root text the levels read 1, 2,
    // 2, …; without one, every member is at level 1.
    if (!rootText_.IsEmpty()) levels.push_back(kTreeShown | 1);
    levels.insert(levels.end(), items_.size(), static_cast<std::uint8_t>(kTreeShown | memberLevel));
    tree_.TreeSetup(grid_, 0, rows, 0, levels.data(), levels.size(), true, false, nullptr, 0, nullptr,
                    CGridTreeItemCell::kClass);
    if (!rootText_.IsEmpty()) {
        grid_->SetItemText(0, 0, rootText_.c_str());
        gui::LogFont bold = grid_->GetFont();
        bold.weight = gui::FW_BOLD;
        grid_->SetItemFont(0, 0, &bold);
    }
    // RowOfItem shifts every item down one row when the root row exists, matching the levels built
    // above.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        grid_->SetItemText(RowOfItem(i), 0, items_[i].title.c_str());
        ShowChecked(i);
    }
    grid_->AutoSizeColumn(0);

    // Anchors are percentages: the grid stretches both ways, OK and Cancel follow the right edge,
    // and the prompt only widens.
    AddAnchor(grid_, {0, 0}, {100, 100});
    for (QWidget* button : {ok, cancel}) {
        if (button) AddAnchor(button, {100, 0}, {100, 0});
    }
    if (QWidget* prompt = GetDlgItem(kPromptControl)) AddAnchor(prompt, {0, 0}, {100, 0});
    if (RegistryProfile* settings = GetApp().Settings()) RestoreWindowPos(*this, *settings, kPlacementSection);
    grid_->setFocus();
    // Returns false because focus has just been given to the grid here.
    return false;
}

// The image, the text colour and the redraw change together, so a row never shows a state its flag
// does not hold.
void CProjSelDlg::ShowChecked(std::size_t item) {
    const int row = RowOfItem(item);
    const bool checked = items_[item].checked;
    grid_->SetItemImage(row, 0, checked ? PSI_CHECKED : PSI_UNCHECKED);
    grid_->SetItemFgColour(row, 0, checked ? gui::CLR_DEFAULT : kUncheckedText);
    grid_->RedrawCell(row, 0);
}

bool CProjSelDlg::OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) {
    // Only grid clicks are handled here. Every other grid click is consumed below without changing
    // anything.
    if (id != kGridId || header.code != gui::NM_CLICK || !grid_) return CResizableDialog::OnNotify(id, header, result);
    const auto& click = static_cast<GridNotify&>(header);
    if (click.col != 0) return true;
    const int first = RowOfItem(0);
    // Clicks outside column 0, on the root row, or below the last item are ignored. With a root
    // row, a click on row 3 flips item 2.
    if (click.row < first || click.row >= first + static_cast<int>(items_.size())) return true;
    const std::size_t item = static_cast<std::size_t>(click.row - first);
    items_[item].checked = !items_[item].checked;
    ShowChecked(item);
    return true;
}

void CProjSelDlg::hideEvent(QHideEvent* event) {
    // Not when the desktop hides it (minimised): the dialog's end hides it itself.
    if (!event->spontaneous()) SavePlacement();
    CResizableDialog::hideEvent(event);
}

void CProjSelDlg::SavePlacement() {
    // Without a settings object the placement is simply not kept.
    if (RegistryProfile* settings = GetApp().Settings()) SaveWindowPos(*this, *settings, kPlacementSection);
}
