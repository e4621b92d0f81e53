/*
 * Implements the filter-rule editor that the protection and selection filter dialogs build on: a
 * grid with one header row and one row per rule, three check columns and an editable pattern.
 * OnInitDialog creates and lays out the grid, then asks the subclass for its first rows. Add,
 * Remove and Import change rows and keep the Remove button's state in step, and OK closes any open
 * editor and ends the dialog with what the subclass's Apply returns. Each row keeps its link in
 * column 0's item data and the rule's whole flag word in the pattern cell's item data, and ReadRow
 * merges that word with the three boxes.
 */
#include "ui/filters/filter_dlg.h"

#include <QHideEvent>
#include <algorithm>

#include "app/application.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/grid/in_place_edit.h"
#include "controls/window_pos_settings.h"
#include "engine/error_info.h"
#include "engine/filters/protection_rule.h"
#include "engine/format/profile_file.h"
#include "engine/sync_database.h"
#include "platform/core/file_system.h"
#include "platform/gui/draw_flags.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "platform/gui/system_metrics.h"
#include "resources/checked_format.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/prompt_file_name.h"

namespace {

constexpr std::uint32_t kProgramIcon = 178;
constexpr std::uint32_t kImageStrip = 139;
constexpr int kMargin = 10;
constexpr char16_t kImportFolderValue[] = u"InitialImportFilterDir";
constexpr char16_t kProfileFilter[] = u"Wendelkast Profile (*.kem)|*.kem|All Files (*.*)|*.*||";

// The flag bits the three boxes show.
constexpr std::uint32_t kShownFlags = ProtectionRule::ACTIVE | ProtectionRule::EXCLUSION | ProtectionRule::MATCH_REGEX;
// The check columns and the flag each shows.
constexpr struct {
    int col;
    std::uint32_t flag;
} kChecks[] = {
    {FilterDlg::FC_ACTIVE, ProtectionRule::ACTIVE},
    {FilterDlg::FC_EXCLUSION, ProtectionRule::EXCLUSION},
    {FilterDlg::FC_REGEX, ProtectionRule::MATCH_REGEX},
};

constexpr std::uint32_t kCheckFormat = gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE;
// The pattern cell is left aligned, cut off with an ellipsis when too long, and shows ampersands
// as written instead of treating them as prefixes.
constexpr std::uint32_t kPatternFormat =
    gui::DT_LEFT | gui::DT_VCENTER | gui::DT_SINGLELINE | gui::DT_END_ELLIPSIS | gui::DT_NOPREFIX;

// True only for columns 1 to 3, the three boxes; the link, pattern and filler columns never
// toggle.
bool IsCheckColumn(int col) { return col >= FilterDlg::FC_ACTIVE && col <= FilterDlg::FC_REGEX; }

}  // namespace

// The file system starts as the real one until SetFileSystem replaces it; placementSection_ names
// the settings section where the window placement is saved and restored.
FilterDlg::FilterDlg(gui::Window* parent, std::u16string_view placementSection, std::uint32_t titleId)
    : CResizableDialog(parent, IDD), placementSection_(placementSection), titleId_(titleId), fs_(&plat::PosixFs()) {}

FilterDlg::~FilterDlg() {
    // A dialog that goes while shown has no hide event of its own any more.
    if (isVisible()) SavePlacement();
}

// A null argument puts the real file system back, so fs_ is never null.
void FilterDlg::SetFileSystem(plat::FileSystem* fs) { fs_ = fs ? fs : &plat::PosixFs(); }

bool FilterDlg::OnInitDialog() {
    CResizableDialog::OnInitDialog();
    SetMinTrackSize(kLeastSize);
    setWindowIcon(gui::LoadResourceIcon(kProgramIcon));
    setWindowTitle(gui::ToQString(LoadString(titleId_)));

    // The grid fills the client area left of the buttons, 10 pixels from the buttons and
    // from every edge.
    QWidget* ok = GetDlgItem(gui::IDOK);
    // Without an OK button, the grid reaches to 10 pixels from the dialog's right edge instead.
    const int right = ok ? ok->geometry().left() - kMargin : width() - kMargin;
    images_ = LoadGridImageList(kImageStrip, gui::RGB(255, 255, 255));
    grid_ = new CGridCtrl(1, FC_COUNT, 1, 0);
    // The right edge is kept at least one pixel past the left, so the grid never gets a zero or
    // negative width; with OK at x 15, right would be 5 and becomes 11.
    grid_->Create(gui::Rect(kMargin, kMargin, std::max(right, kMargin + 1), height() - kMargin), this, kGridId);
    grid_->SetOwner(this);
    grid_->SetImageList(&images_);
    grid_->SetEditable(true);
    grid_->EnableSelection(false);
    grid_->SetLastColumnFiller(true);
    grid_->SetGridBkColor(gui::GetSysColor(gui::COLOR_WINDOW));
    // The titles come from one string resource split into lines; when it has fewer lines than
    // columns, the remaining header cells stay empty.
    const std::vector<CString> titles = LoadTemplateLines(IDS_FILTER_COLUMN_TITLES);
    for (int col = 0; col < FC_COUNT; ++col) {
        if (static_cast<std::size_t>(col) < titles.size()) grid_->SetItemText(0, col, titles[std::size_t(col)].c_str());
        grid_->SetItemFormat(0, col, col == FC_PATTERN ? kPatternFormat : kCheckFormat);
    }
    // The grid stretches with the dialog on both axes, OK and Cancel stay at the top right, and
    // Import, Add and Remove stay at the bottom right.
    AddAnchor(grid_, {0, 0}, {100, 100});
    for (int id : {gui::IDOK, gui::IDCANCEL}) {
        if (QWidget* button = GetDlgItem(id)) AddAnchor(button, {100, 0}, {100, 0});
    }
    for (int id : {kImportButton, kAddButton, kRemoveButton}) {
        if (QWidget* button = GetDlgItem(id)) AddAnchor(button, {100, 100}, {100, 100});
    }

    // The subclass adds its rows before the columns are sized and before Remove's state and the
    // focus cell are set from the row count.
    AddInitialRows();

    // Column 0 only links a row to its rule: it shows nothing. The boxes get the room of
    // their titles, the pattern the rest of the grid's width.
    grid_->SetColumnWidth(FC_LINK, 0);
    for (int col = FC_ACTIVE; col <= FC_PATTERN; ++col) grid_->AutoSizeColumn(col, GVS_HEADER, false);
    // The width of the pattern column's title becomes its floor, so FitPatternColumn never makes
    // it narrower than its header.
    leastPatternWidth_ = grid_->GetColumnWidth(FC_PATTERN);
    FitPatternColumn();

    EnableRemove();
    // The focus goes to the first data row's Active box only when a data row exists; with none,
    // the grid just takes keyboard focus.
    if (RuleRowCount() > 0) grid_->SetFocusCell(1, FC_ACTIVE);
    grid_->setFocus(Qt::OtherFocusReason);
    // When the application has no settings store, no placement is restored.
    if (RegistryProfile* settings = GetApp().Settings()) RestoreWindowPos(*this, *settings, placementSection_.view());
    // Returns false because the focus was already given to the grid above.
    return false;
}

void FilterDlg::FitPatternColumn() {
    // Returns early while the grid does not exist yet, as it would for a resize before
    // OnInitDialog.
    if (!grid_) return;
    // The grid's inside, less the room of a vertical scroll bar (rows may need one), so the
    // boxes never scroll out of sight while a pattern is edited.
    int room = grid_->contentsRect().width() - gui::GetSystemMetrics(gui::SM_CXVSCROLL);
    for (int col = FC_LINK; col < FC_PATTERN; ++col) room -= grid_->GetColumnWidth(col);
    // With a 400-pixel inside, a 17-pixel scroll bar and columns 0 to 3 of 0, 60, 70 and 50
    // pixels, room is 203 and the pattern gets 203; when room drops below the title's width, the
    // title's width is used instead.
    grid_->SetColumnWidth(FC_PATTERN, std::max(leastPatternWidth_, room));
    grid_->ResetScrollBars();
    grid_->Refresh();
}

void FilterDlg::resizeEvent(QResizeEvent* event) {
    CResizableDialog::resizeEvent(event);
    FitPatternColumn();
}

// Zero before the grid exists; otherwise all rows less the fixed header row.
int FilterDlg::RuleRowCount() const { return grid_ ? grid_->GetRowCount() - grid_->GetFixedRowCount() : 0; }

int FilterDlg::AddRuleRow(const CString& pattern, std::uint32_t flags, std::intptr_t link) {
    // The new row's index is the old row count, so the first data row is row 1, below the single
    // header row.
    const int row = grid_->GetRowCount();
    grid_->SetRowCount(row + 1);
    for (int col = 0; col < FC_COUNT; ++col) {
        grid_->SetItemFormat(row, col, col == FC_PATTERN ? kPatternFormat : kCheckFormat);
        // Every cell but the pattern is read-only, so only the pattern opens an editor; the boxes
        // change through clicks handled by ToggleCheck.
        if (col != FC_PATTERN) grid_->SetItemState(row, col, grid_->GetItemState(row, col) | GVIS_READONLY);
    }
    grid_->SetItemData(row, FC_LINK, link);
    for (const auto& check : kChecks) SetCheck(row, check.col, (flags & check.flag) != 0);
    grid_->SetItemText(row, FC_PATTERN, pattern.c_str());
    // The whole flag word is kept, including the bits the boxes don't show, so that ReadRow can
    // give them back.
    grid_->SetItemData(row, FC_PATTERN, static_cast<std::intptr_t>(flags));
    return row;
}

FilterDlg::RowValues FilterDlg::ReadRow(int row) const {
    RowValues values;
    values.pattern = grid_->GetItemText(row, FC_PATTERN);
    values.link = grid_->GetItemData(row, FC_LINK);
    // The shown bits are cleared from the stored word and then set again from the boxes; stored
    // ACTIVE|MATCH_ICASE with only Exclusion checked reads back as EXCLUSION|MATCH_ICASE.
    values.flags = static_cast<std::uint32_t>(grid_->GetItemData(row, FC_PATTERN)) & ~kShownFlags;
    for (const auto& check : kChecks) {
        if (IsChecked(row, check.col)) values.flags |= check.flag;
    }
    return values;
}

void FilterDlg::SetCheck(int row, int col, bool on) {
    // The item data is the state that IsChecked reads; the image only displays it.
    grid_->SetItemData(row, col, on ? 1 : 0);
    grid_->SetItemImage(row, col, on ? kChecked : kUnchecked);
}

bool FilterDlg::IsChecked(int row, int col) const { return grid_->GetItemData(row, col) != 0; }

bool FilterDlg::ToggleCheck(int row, int col) {
    // Rejects the header row, rows past the end and every column but the three boxes, so those
    // cells stay unchanged.
    if (!grid_ || row < grid_->GetFixedRowCount() || row >= grid_->GetRowCount() || !IsCheckColumn(col)) return false;
    SetCheck(row, col, !IsChecked(row, col));
    // Redraws only this cell so that the new image appears at once.
    grid_->RedrawCell(row, col);
    return true;
}

void FilterDlg::EnableRemove() {
    // Remove is enabled only while at least one data row is left.
    if (QWidget* remove = GetDlgItem(kRemoveButton)) remove->setEnabled(RuleRowCount() > 0);
}

// Add, Remove and Import are handled here; every other id, OK and Cancel included, goes to the
// base dialog.
bool FilterDlg::OnCommand(int id, int code, gui::HWND from) {
    switch (id) {
        case kAddButton:
            OnAddFilter();
            return true;
        case kRemoveButton:
            OnRemoveFilter();
            return true;
        case kImportButton:
            OnImport();
            return true;
        default:
            return CResizableDialog::OnCommand(id, code, from);
    }
}

bool FilterDlg::OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) {
    // Every click on the grid is taken here and passed to ToggleCheck, which ignores cells that
    // are not boxes of data rows.
    if (id == kGridId && header.code == gui::NM_CLICK && grid_) {
        const auto& notify = static_cast<const GridNotify&>(header);
        ToggleCheck(notify.row, notify.col);
        return true;
    }
    return CResizableDialog::OnNotify(id, header, result);
}

void FilterDlg::OnAddFilter() {
    // An open editor is closed first so that its text is stored in its row before the rows change;
    // Remove and Import do the same.
    grid_->EndEditing();
    // A new row starts Active and case-insensitive, with link 0 marking it as added in the dialog.
    const int row = AddRuleRow(CString(), ProtectionRule::ACTIVE | ProtectionRule::MATCH_ICASE, 0);
    EnableRemove();
    grid_->SetFocusCell(row, FC_PATTERN);
    grid_->Refresh();
    grid_->OnEditCell(row, FC_PATTERN, gui::Point(-1, -1), VK_LBUTTON);
}

void FilterDlg::OnRemoveFilter() {
    grid_->EndEditing();
    const GridCellId focus = grid_->GetFocusCell();
    // Nothing happens while the focus is on the header or on no valid row.
    if (focus.row < grid_->GetFixedRowCount() || focus.row >= grid_->GetRowCount()) return;
    // The subclass is told while the row still exists, so it can still read the row's link.
    OnRemoveRow(focus.row);
    grid_->DeleteRow(focus.row);
    // Deleting row 3 of rows 1 to 3 focuses row 2; deleting the only data row makes next 0, the
    // header, so no focus is set.
    const int next = std::min(focus.row, grid_->GetRowCount() - 1);
    // The column is kept, but the hidden link column is moved onto Active.
    if (next >= grid_->GetFixedRowCount()) grid_->SetFocusCell(next, std::max(int(focus.col), int(FC_ACTIVE)));
    EnableRemove();
    grid_->Refresh();
}

void FilterDlg::OnImport() {
    grid_->EndEditing();
    CString path;
    // When the file dialog is cancelled, the grid stays as it was.
    if (!PromptFileName(path, true, ImportTitleId(), u"", u"", OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                        kProfileFilter, this, GetApp().Settings(), kImportFolderValue))
        return;
    // A database of its own: nothing of the open profile is touched, whatever the file holds.
    std::list<ProtectionRule> rules;
    {
        // The scope ends the temporary database before any rows are added; TakeImportedRules has
        // already copied the rules out of it.
        CSyncDataBase database(nullptr);
        database.SetFileSystem(fs_);
        ErrorInfo error;
        // On failure the error is logged and shown, and no row is added.
        if (!LoadProfileFile(path, database, error)) {
            GetApp().Logger().LogRecord(error);
            ShowErrorMessage(this, error, MB_OK | MB_ICONEXCLAMATION, ImportTitleId());
            return;
        }
        TakeImportedRules(database, rules);
    }
    if (rules.empty()) {
        ShowMessageById(this, IDS_IMPORT_NO_FILTERS, MB_OK | MB_ICONASTERISK, ImportTitleId());
        return;
    }
    // The focus cell is remembered and set again after the rows are appended, if it is still
    // valid.
    const GridCellId focus = grid_->GetFocusCell();
    for (const ProtectionRule& rule : rules) {
        // imported_ is a list, so earlier rules keep their addresses while later ones are
        // appended, and a row's link may refer to one.
        imported_.push_back(rule);
        AddRuleRow(rule.GetPattern(), rule.GetFlags(), ImportedLink(imported_.back()));
    }
    if (grid_->IsValid(focus)) grid_->SetFocusCell(focus);
    EnableRemove();
    grid_->Refresh();
}

void FilterDlg::OnOK() {
    // An open editor's text is the row's.
    grid_->EndEditing();
    // Apply reads the rows back, and its return value becomes the dialog's result code.
    EndDialog(Apply());
}

void FilterDlg::hideEvent(QHideEvent* event) {
    // Not when the desktop hides it (minimised): the dialog's end hides it itself.
    if (!event->spontaneous()) SavePlacement();
    CResizableDialog::hideEvent(event);
}

// When the application has no settings store, nothing is saved.
void FilterDlg::SavePlacement() {
    if (RegistryProfile* settings = GetApp().Settings()) SaveWindowPos(*this, *settings, placementSection_.view());
}
