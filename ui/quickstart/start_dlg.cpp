/*
 * Runs the quick-start dialog: a one-column tree grid that offers a new or opened project or
 * profile and each recent entry, under two collapsible section headers. Each row's item data holds
 * its choice: 0 for headers, fixed codes for create and open, and kRecentProject or kRecentProfile
 * plus the list index for recent entries. Choose turns the focused row's data into resultCode_,
 * and into resultPath_ for recent entries, then ends with IDOK. Remove only marks entries and
 * rebuilds the grid. OnEnded, called after the modal loop, saves collapse state and placement,
 * then deletes the marked entries unless the user declined.
 */
#include "ui/quickstart/start_dlg.h"

#include <QKeyEvent>
#include <algorithm>
#include <vector>

#include "app/application.h"
#include "app/recent_file_list.h"
#include "app/registry_profile.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_tree_item_cell.h"
#include "controls/window_pos_settings.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "platform/gui/system_metrics.h"
#include "resources/checked_format.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/message_box.h"

namespace {

constexpr std::uint32_t kProgramIcon = 178;
constexpr std::uint32_t kImageStrip = 183;
constexpr char16_t kSection[] = u"Appearance\\StartDlg";
constexpr char16_t kCollapseProjects[] = u"CollapseProjectSection";
constexpr char16_t kCollapseProfiles[] = u"CollapseProfileSection";
constexpr int kMargin = 10;
constexpr gui::COLORREF kTitleColour = gui::RGB(255, 0, 0);

// The pieces of string 158.
enum Text : std::size_t { T_TITLE, T_PROJECT, T_PROFILE, T_CREATE, T_OPEN, T_RECENT, T_COUNT };

// The images of strip 183 the rows show.
enum Image : int {
    I_PROFILE_SECTION = 0,
    I_PROJECT_SECTION = 1,
    I_CREATE = 2,
    I_OPEN = 3,
    I_RECENT_PROJECT = 4,
    I_RECENT_PROFILE = 5,
    I_TITLE = 6,
};

struct Row {
    CString text;
    std::intptr_t data;
    int image;
    std::uint8_t level;
};

}  // namespace

// A list the caller passes is only pointed to, not owned, so removals applied at the end change
// that list in place.
CStartDlg::CStartDlg(gui::Window* parent, RecentFileList* recentProjects, RecentFileList* recentProfiles)
    : CResizableDialog(parent, IDD), projects_(recentProjects), profiles_(recentProfiles) {
    // Lists of its own, of the application's size, read from the settings, when none is given.
    const RegistryProfile* settings = GetApp().Settings();
    if (!projects_) {
        ownProjects_ = std::make_unique<RecentFileList>(u"Recent Project List", u"Project%d", 12, 30);
        if (settings) ownProjects_->ReadList(*settings);
        projects_ = ownProjects_.get();
    }
    if (!profiles_) {
        ownProfiles_ = std::make_unique<RecentFileList>(u"Recent File List", u"File%d", 12, 30);
        if (settings) ownProfiles_->ReadList(*settings);
        profiles_ = ownProfiles_.get();
    }
    setWindowTitle(gui::ToQString(LoadString(IDS_APP_TITLE)));
}

CStartDlg::~CStartDlg() = default;

int CStartDlg::DoModal() {
    // OnEnded runs after the modal loop returns, whichever button ended it, so settings and
    // removals are handled once per run.
    const int result = Dialog::DoModal();
    OnEnded();
    return result;
}

bool CStartDlg::OnInitDialog() {
    CResizableDialog::OnInitDialog();
    // Marks that the grid and collapse flags exist. OnEnded saves collapse state and placement
    // only when this has been set.
    initialised_ = true;
    setWindowIcon(gui::LoadResourceIcon(kProgramIcon));
    setWindowTitle(gui::ToQString(LoadString(IDS_APP_TITLE)));
    if (const RegistryProfile* settings = GetApp().Settings()) {
        // Only 1 collapses: any other number, or a value of another type, is no flag.
        collapseProjects_ = settings->GetProfileInt(kSection, kCollapseProjects, 0) == 1;
        collapseProfiles_ = settings->GetProfileInt(kSection, kCollapseProfiles, 0) == 1;
    }

    // The grid: from the left margin to 10 pixels before OK, from OK's top to 10 pixels above
    // the bottom.
    QWidget* ok = GetDlgItem(gui::IDOK);
    const int top = ok ? ok->geometry().top() : kMargin;
    const int right = ok ? ok->geometry().left() - kMargin : width() - kMargin;
    const int bottom = height() - kMargin;
    images_ = LoadGridImageList(kImageStrip);
    grid_ = new CGridCtrl(0, 1, 0, 0);
    grid_->Create(gui::Rect(kMargin, top, std::max(right, kMargin + 1), std::max(bottom, top + 1)), this, kGridId);
    grid_->SetOwner(this);
    grid_->SetImageList(&images_);
    grid_->SetEditable(false);
    grid_->EnableSelection(false);
    grid_->SetGridLines(GVL_NONE);
    grid_->SetLastColumnFiller(true);
    // The fixed cells take the normal cells' background, so no fixed row or column stands out.
    const gui::COLORREF background = grid_->GetDefaultCell(false, false)->GetBackClr();
    for (bool fixedRow : {false, true})
        for (bool fixedCol : {false, true}) grid_->GetDefaultCell(fixedRow, fixedCol)->SetBackClr(background);
    grid_->SetGridBkColor(gui::GetSysColor(gui::COLOR_WINDOW));
    // Key presses on the grid reach eventFilter first, where Left and Right fold and open
    // sections.
    grid_->installEventFilter(this);
    FillGrid();

    // The auto-sync button is shown only when the preference is on and the expert level is set.
    // UpdateButtons still sets whether it is enabled.
    const bool autoSyncOffered = GetApp().Preferences().GetBool(PREF_AUTO_SYNC_ENABLE) && GetApp().IsExpertLevel();
    if (QWidget* autoSync = GetDlgItem(kAutoSyncButton)) autoSync->setVisible(autoSyncOffered);

    if (QWidget* greeting = GetDlgItem(kGreeting)) AddAnchor(greeting, {0, 0}, {100, 0});
    AddAnchor(grid_, {0, 0}, {100, 100});
    for (int id : {gui::IDOK, gui::IDCANCEL, kAutoSyncButton}) {
        if (QWidget* button = GetDlgItem(id)) AddAnchor(button, {100, 0}, {100, 0});
    }
    if (QWidget* remove = GetDlgItem(kRemoveButton)) AddAnchor(remove, {100, 100}, {100, 100});
    if (RegistryProfile* settings = GetApp().Settings()) RestoreWindowPos(*this, *settings, kSection);

    // Row 0 is the title row, which carries kNewProfile, the same choice as the profile section's
    // create row.
    grid_->SetFocusCell(0, 0);
    UpdateButtons();
    grid_->setFocus();
    return false;
}

void CStartDlg::FillGrid() {
    std::vector<CString> texts = LoadTemplateLines(IDS_QUICKSTART_TEXTS);
    // The resize keeps every T_ index in range: missing pieces become empty texts, and extra
    // pieces are dropped.
    texts.resize(T_COUNT);
    // An empty entry counts as removed, so no row stands for it.
    for (std::size_t i = 0; i < projects_->GetCount(); ++i)
        if ((*projects_)[i].IsEmpty()) removedProjects_.insert(i);
    for (std::size_t i = 0; i < profiles_->GetCount(); ++i)
        if ((*profiles_)[i].IsEmpty()) removedProfiles_.insert(i);

    std::vector<Row> rows;
    rows.push_back({texts[T_TITLE], kNewProfile, I_TITLE, 1});
    // The header rows are recorded because their positions depend on how many entries are shown.
    // For example, with three recent projects and one removed, the rows are title 0, header 1,
    // create 2, open 3, recent 4–5, so profileHeader_ becomes 6.
    projectHeader_ = static_cast<int>(rows.size());
    rows.push_back({texts[T_PROJECT], 0, I_PROJECT_SECTION, 1});
    rows.push_back({texts[T_CREATE], kNewProject, I_CREATE, 2});
    rows.push_back({texts[T_OPEN], kOpenProject, I_OPEN, 2});
    for (std::size_t i = 0; i < projects_->GetCount(); ++i) {
        if (removedProjects_.count(i)) continue;
        // The data keeps the list index even when earlier entries are hidden. If entry 1 is
        // removed, entry 2's row still carries kRecentProject + 2, so Choose and OnRemove reach
        // the right entry.
        rows.push_back({CString::Format(texts[T_RECENT].view(), (*projects_)[i]),
                        kRecentProject + static_cast<std::intptr_t>(i), I_RECENT_PROJECT, 2});
    }
    profileHeader_ = static_cast<int>(rows.size());
    rows.push_back({texts[T_PROFILE], 0, I_PROFILE_SECTION, 1});
    rows.push_back({texts[T_CREATE], kNewProfile, I_CREATE, 2});
    rows.push_back({texts[T_OPEN], kOpenProfile, I_OPEN, 2});
    for (std::size_t i = 0; i < profiles_->GetCount(); ++i) {
        if (removedProfiles_.count(i)) continue;
        rows.push_back({CString::Format(texts[T_RECENT].view(), (*profiles_)[i]),
                        kRecentProfile + static_cast<std::intptr_t>(i), I_RECENT_PROFILE, 2});
    }

    // Redraw stays off while the rows are cleared and rebuilt, then the grid repaints once.
    grid_->SetRedraw(false);
    grid_->SetRowCount(0);
    std::vector<std::uint8_t> levels;
    for (const Row& row : rows) levels.push_back(kTreeShown | row.level);
    const int count = static_cast<int>(rows.size());
    tree_.TreeSetup(grid_, 0, count, 0, levels.data(), levels.size(), true, false, nullptr, 0, nullptr,
                    CGridTreeItemCell::kClass);
    gui::LogFont bold = grid_->GetFont();
    bold.weight = gui::FW_BOLD;
    tree_.SetTreeFont(&bold);
    for (int r = 0; r < count; ++r) {
        const Row& row = rows[static_cast<std::size_t>(r)];
        grid_->SetItemText(r, 0, row.text.c_str());
        grid_->SetItemData(r, 0, row.data);
        grid_->SetItemImage(r, 0, row.image);
        // Only row 0, the title, is drawn in red.
        grid_->SetItemFgColour(r, 0, r == 0 ? kTitleColour : gui::CLR_DEFAULT);
    }
    grid_->AutoSizeColumn(0, GVS_DEFAULT, false);
    // Every row shown, then a section kept collapsed is closed.
    if (collapseProjects_) tree_.TreeCollapse(projectHeader_);
    if (collapseProfiles_) tree_.TreeCollapse(profileHeader_);
    tree_.TreeRefreshRows();
    grid_->SetRedraw(true, true);
}

std::intptr_t CStartDlg::FocusData() const {
    const GridCellId focus = grid_ ? grid_->GetFocusCell() : GridCellId();
    // Returns 0, the same value header rows hold, when there is no grid or the focus is on no
    // valid row, so both cases mean nothing to choose.
    return grid_ && grid_->IsValid(focus.row, 0) ? grid_->GetItemData(focus.row, 0) : 0;
}

void CStartDlg::UpdateButtons() {
    const std::intptr_t data = FocusData();
    // OK needs any non-zero data. Remove and auto-sync need a recent entry, meaning data of
    // kRecentProject or more.
    if (QWidget* ok = GetDlgItem(gui::IDOK)) ok->setEnabled(data != 0);
    for (int id : {kRemoveButton, kAutoSyncButton}) {
        if (QWidget* button = GetDlgItem(id)) button->setEnabled(data >= kRecentProject);
    }
}

int CStartDlg::SectionHeaderOf(int row) const {
    while (row > 0 && tree_.GetTreeLevel(row) > 1) --row;
    return row;
}

bool CStartDlg::IsSectionCollapsed(int header) const {
    // A header counts as collapsed only when it has children and the first of them is hidden, so a
    // header with no children is never reported collapsed.
    return tree_.HasChildren(header) && !tree_.IsTreeRowShown(header + 1);
}

void CStartDlg::SaveCollapseState() {
    if (!grid_) return;
    collapseProjects_ = IsSectionCollapsed(projectHeader_);
    collapseProfiles_ = IsSectionCollapsed(profileHeader_);
}

bool CStartDlg::Choose() {
    const std::intptr_t data = FocusData();
    // Headers, or any data of zero or below, leave the dialog open.
    if (data <= 0) return false;
    if (data < kRecentProject) {
        resultCode_ = static_cast<int>(data);
    } else {
        const bool project = data < kRecentProfile;
        const RecentFileList& list = project ? *projects_ : *profiles_;
        const auto index = static_cast<std::size_t>(data - (project ? kRecentProject : kRecentProfile));
        // An index at or beyond the list's count is refused, and the dialog stays open.
        if (index >= list.GetCount()) return false;
        resultPath_ = list[index];
        // For a recent entry, the code tells only which list it came from; the entry itself is
        // returned in resultPath_.
        resultCode_ = project ? kRecentProject : kRecentProfile;
    }
    EndDialog(gui::IDOK);
    return true;
}

void CStartDlg::OnOK() { Choose(); }

void CStartDlg::OnCancel() {
    if (modified_) {
        const int answer = ShowMessageById(this, IDS_KEEP_RECENT_REMOVALS, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != gui::IDYES && answer != gui::IDNO) return;  // Cancel (or no answer): the dialog stays
        // No drops the removals, because OnEnded applies them only while modified_ is set. Yes
        // keeps them for OnEnded.
        if (answer == gui::IDNO) modified_ = false;
    }
    EndDialog(gui::IDCANCEL);
}

bool CStartDlg::OnCommand(int id, int code, gui::HWND from) {
    if (id == kAutoSyncButton) {
        // As its enabling says: a run of a recent entry only.
        if (FocusData() < kRecentProject) return true;
        autoSync_ = true;
        // autoSync_ is set before Choose so it already holds when the dialog ends, and it is
        // cleared again if Choose refuses.
        if (!Choose()) autoSync_ = false;
        return true;
    }
    if (id == kRemoveButton) {
        OnRemove();
        return true;
    }
    return CResizableDialog::OnCommand(id, code, from);
}

void CStartDlg::OnRemove() {
    const std::intptr_t data = FocusData();
    // Only recent entries can be removed. The index goes into the removed set, and the entry stays
    // in its list until OnEnded.
    if (data < kRecentProject) return;
    if (data < kRecentProfile)
        removedProjects_.insert(static_cast<std::size_t>(data - kRecentProject));
    else
        removedProfiles_.insert(static_cast<std::size_t>(data - kRecentProfile));
    const int row = grid_->GetFocusCell().row;
    // The collapse state is read from the old tree before FillGrid rebuilds it, so a folded
    // section stays folded.
    SaveCollapseState();
    FillGrid();
    // Focus keeps its row number, clamped to the new last row: removing the bottom entry moves the
    // focus up one.
    grid_->SetFocusCell(std::min(row, grid_->GetRowCount() - 1), 0);
    modified_ = true;
    UpdateButtons();
}

bool CStartDlg::OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) {
    if (id != kGridId || !grid_) return CResizableDialog::OnNotify(id, header, result);
    if (header.code == GVN_SELCHANGED) {
        UpdateButtons();
    } else if (header.code == GVN_DBLCLK) {
        const int row = static_cast<GridNotify&>(header).row;
        if (grid_->IsValid(row, 0) && grid_->GetItemData(row, 0) != 0) {
            // Choose reads the focus cell, so the double-clicked row is focused first.
            grid_->SetFocusCell(row, 0);
            Choose();
        }
    }
    return true;
}

bool CStartDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int focus = grid_->GetFocusCell().row;
        // Left folds the focused row's section and moves focus to its header if the row is now
        // hidden. Right opens that section one level. Other keys go on to the grid.
        if ((key == Qt::Key_Left || key == Qt::Key_Right) && grid_->IsValid(focus, 0)) {
            const int header = SectionHeaderOf(focus);
            if (key == Qt::Key_Left) {
                tree_.TreeCollapse(header);
                if (!tree_.IsTreeRowShown(focus)) grid_->SetFocusCell(header, 0);
            } else {
                tree_.TreeExpandOneLevel(header);
            }
            tree_.TreeRefreshRows();
            UpdateButtons();
            // Returning true consumes the key, so the grid's own Left/Right handling does not run.
            return true;
        }
    }
    return CResizableDialog::eventFilter(watched, event);
}

// The window's end (WM_DESTROY and the window's destruction of the Windows design): the state
// kept for the next dialog, then, unless the user kept the lists, the removed entries taken
// from them, highest index first so the lower ones still name their entries.
void CStartDlg::OnEnded() {
    if (initialised_) {
        SaveCollapseState();
        if (RegistryProfile* settings = GetApp().Settings()) {
            SaveWindowPos(*this, *settings, kSection);
            settings->WriteProfileInt(kSection, kCollapseProjects, collapseProjects_ ? 1 : 0);
            settings->WriteProfileInt(kSection, kCollapseProfiles, collapseProfiles_ ? 1 : 0);
        }
    }
    if (modified_) {
        for (auto i = removedProjects_.rbegin(); i != removedProjects_.rend(); ++i) projects_->Remove(*i);
        for (auto i = removedProfiles_.rbegin(); i != removedProfiles_.rend(); ++i) profiles_->Remove(*i);
    }
    // The sets are cleared either way, so a later DoModal starts with nothing marked; FillGrid
    // marks empty entries again.
    removedProjects_.clear();
    removedProfiles_.clear();
    modified_ = false;
}
