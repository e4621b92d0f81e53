/*
 * Builds and runs the report dialog. Callers add rows with AddDocument or AddProject before
 * DoModal, and OnInitDialog turns rows_ into a grid in this order: two fixed header rows, an
 * optional project row, then one row per report row. FirstRowOfRows alone decides that offset, and
 * ReportRowAt and GridRowOf convert through it. The grid's selection changes and double clicks
 * come through OnNotify to UpdateShowButton and ChooseFocusCell, which records the chosen report
 * row and column before ending with IDOK. Column widths and placement are read from
 * "Appearance\ReportDlg" at the start and written back by SaveState when the dialog hides, or is
 * destroyed while visible.
 */
#include "ui/reports/report_dlg.h"

#include <QHideEvent>
#include <QPainter>
#include <algorithm>

#include "app/application.h"
#include "app/registry_profile.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/window_pos_settings.h"
#include "platform/gui/draw_flags.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "platform/gui/system_metrics.h"
#include "resources/captions.h"
#include "resources/checked_format.h"
#include "resources/string_ids.h"
#include "ui/project/proj_doc.h"
#include "ui/reports/report_options_dlg.h"

namespace {

constexpr std::uint32_t kProgramIcon = 178;
constexpr std::uint32_t kRowStrip = 139;
constexpr std::uint32_t kTreeStrip = 183;
constexpr std::uint32_t kTreeProjectImage = 1;  // the project in strip 183
constexpr std::u16string_view kSection = u"Appearance\\ReportDlg";
constexpr int kMargin = 10;

// The parts of string 154.
enum HeaderText : std::size_t {
    HT_NAME,
    HT_FILE,
    HT_STATES,
    HT_LEFT_BASE,
    HT_ACTION_CODES,
    HT_RIGHT_BASE,
    HT_NOT_SCANNED,
    HT_NOT_LOADED,
    HT_NOT_AVAILABLE,
    HT_COUNT
};

// The merged groups of header row 0 and their texts.
constexpr struct {
    int first;
    int last;
    HeaderText text;
} kGroups[] = {
    {CT_MPATH, CT_MFILES, HT_LEFT_BASE},
    {CT_AC_NOACTION, CT_AC_CP_S, HT_ACTION_CODES},
    {CT_SFILES, CT_SPATH, HT_RIGHT_BASE},
    {CT_STATE_CREATED, CT_STATE_DONE, HT_STATES},
};

// The images of header row 1 (strip 139), by column; -1 where the row has a text.
constexpr int kColumnImage[CT_GRID_COLUMNS] = {
    -1, -1, -1, -1, 24, 1, 2, 9, 5, 10, 22, 23, 7, 8, 2, 1, 24, -1, 14, -1, -1, -1, -1, -1, -1,
};

constexpr std::uint32_t kTextFormat = gui::DT_LEFT | gui::DT_VCENTER | gui::DT_SINGLELINE | gui::DT_NOPREFIX;
constexpr std::uint32_t kNumberFormat = gui::DT_RIGHT | gui::DT_VCENTER | gui::DT_SINGLELINE;
constexpr std::uint32_t kHeaderFormat = gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE | gui::DT_NOPREFIX;

// The images of strip 139 (white masked) followed by those of strip 183 (green masked), so one
// list serves the rows and the project.
GridImageList LoadReportImages(int& treeOffset) {
    const std::vector<QImage> rows = gui::LoadResourceBitmapImages(kRowStrip, gui::RGB(255, 255, 255));
    const std::vector<QImage> tree = gui::LoadResourceBitmapImages(kTreeStrip, gui::RGB(0, 255, 0));
    // The row images come first, so image i of strip 183 sits at treeOffset + i in the combined
    // list.
    treeOffset = static_cast<int>(rows.size());
    // Every slot is size pixels square, taken from the first row image's height (16 when strip 139
    // yields none); with 25 row images of 16 pixels, the tree images start at x = 400.
    const int size = rows.empty() ? 16 : rows.front().height();
    QImage strip(size * static_cast<int>(rows.size() + tree.size()), size, QImage::Format_ARGB32);
    // Cleared first so that any part an image does not cover stays transparent.
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    int x = 0;
    for (const std::vector<QImage>* images : {&rows, &tree}) {
        for (const QImage& image : *images) {
            painter.drawImage(x, 0, image);
            x += size;
        }
    }
    // The painter is ended before the strip is copied into the list, so all drawing has reached
    // the image.
    painter.end();
    return GridImageList(strip, size);
}

}  // namespace

CReportDlg::CReportDlg(gui::Window* parent) : CResizableDialog(parent, IDD) {}

CReportDlg::~CReportDlg() {
    // A dialog that goes while shown has no hide event of its own any more.
    if (isVisible()) SaveState();
}

void CReportDlg::AddDocument(CAppDoc& document) {
    ReportRow row;
    FillReportRowFromProfile(document, row);
    rows_.push_back(std::move(row));
}

void CReportDlg::AddDocument(const CProjDoc& project) {
    std::vector<ReportRow> members;
    for (const auto& member : project.Members()) {
        ReportRow row;
        FillReportRowFromMember(member->title, member->path, member->document, row);
        members.push_back(std::move(row));
    }
    AddProject(project.GetTitle(), project.GetPathName(), std::move(members));
}

void CReportDlg::AddProject(const CString& title, const CString& pathName, std::vector<ReportRow> members) {
    // Setting project_ moves FirstRowOfRows down by one, which shifts the grid row of every report
    // row, including rows added earlier.
    project_ = true;
    projectTitle_ = title;
    projectPath_ = pathName;
    for (ReportRow& member : members) rows_.push_back(std::move(member));
}

int CReportDlg::ReportRowAt(int gridRow) const {
    // In a project FirstRowOfRows is 3, so grid row 3 gives report row 0, while rows 0 to 2 (the
    // headers and the project) give -1.
    const int index = gridRow - FirstRowOfRows();
    return index >= 0 && index < static_cast<int>(rows_.size()) ? index : -1;
}

bool CReportDlg::IsSelectableCell(int gridRow, int col) const {
    const int index = ReportRowAt(gridRow);
    // Header rows, the project row and rows past the end are never selectable, whatever the
    // column.
    return index >= 0 && IsReportCellSelectable(rows_[static_cast<std::size_t>(index)], col);
}

bool CReportDlg::OnInitDialog() {
    CResizableDialog::OnInitDialog();
    setWindowIcon(gui::LoadResourceIcon(kProgramIcon));
    // The caption is chosen once, so a project has to be added before the dialog starts.
    setWindowTitle(gui::ToQString(CaptionFromId(project_ ? IDS_PROJECT_REPORT : IDS_PROFILE_REPORT)));

    // The grid fills the client area left of the buttons, 10 pixels from them and the edges.
    QWidget* close = GetDlgItem(gui::IDOK);
    // Without a Close button the grid reaches to 10 pixels from the dialog's right edge.
    const int right = close ? close->geometry().left() - kMargin : width() - kMargin;
    int treeOffset = 0;
    images_ = LoadReportImages(treeOffset);
    grid_ = new CGridCtrl(FirstRowOfRows() + static_cast<int>(rows_.size()), CT_GRID_COLUMNS, kFixedRows, 0);
    // std::max keeps the grid at least one pixel wide when the button lies closer to the left edge
    // than the margin.
    grid_->Create(gui::Rect(kMargin, kMargin, std::max(right, kMargin + 1), height() - kMargin), this, kGridId);
    grid_->SetOwner(this);
    grid_->SetImageList(&images_);
    grid_->SetEditable(false);
    grid_->EnableSelection(false);
    grid_->SetLastColumnFiller(true);
    grid_->SetGridBkColor(gui::GetSysColor(gui::COLOR_WINDOW));
    AddAnchor(grid_, {0, 0}, {100, 100});
    for (int id : {int(gui::IDOK), kShowButton}) {
        if (QWidget* button = GetDlgItem(id)) AddAnchor(button, {100, 0}, {100, 0});
    }
    if (QWidget* customize = GetDlgItem(kCustomizeButton)) AddAnchor(customize, {100, 100}, {100, 100});

    // Drawing is off while the cells are filled, so the grid repaints once when SetRedraw(true,
    // true) turns it back on.
    grid_->SetRedraw(false);
    FillHeader();
    if (project_) {
        // The project's title is the root of a tree whose lines lead to its members' titles.
        std::vector<std::uint8_t> levels(1 + rows_.size(), static_cast<std::uint8_t>(kTreeShown | 2));
        levels.front() = kTreeShown | 1;
        tree_.TreeSetup(grid_, CT_TITLE, static_cast<int>(levels.size()), kFixedRows, levels.data(), levels.size());
        // Strip 183's images follow strip 139's in images_, hence the offset.
        FillProjectRow(treeOffset + static_cast<int>(kTreeProjectImage));
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) FillRow(i);
    SizeColumns();
    grid_->SetRedraw(true, true);

    // With no rows there is no focus cell, so UpdateShowButton finds nothing selectable and makes
    // Close the default button.
    if (!rows_.empty()) grid_->SetFocusCell(FirstRowOfRows(), CT_TITLE);
    UpdateShowButton();
    grid_->setFocus(Qt::OtherFocusReason);
    // The placement is restored last, after the anchors exist, so a restored size moves the
    // anchored controls as well.
    if (RegistryProfile* settings = GetApp().Settings()) RestoreWindowPos(*this, *settings, kSection);
    // Returns false because the focus was already given to the grid above.
    return false;
}

void CReportDlg::FillHeader() {
    std::vector<CString> texts = LoadTemplateLines(IDS_REPORT_HEADER_TEXTS);
    // Padding with empty strings keeps the indexing by HeaderText in range when the string has
    // fewer lines; titles are padded the same way.
    texts.resize(HT_COUNT);
    std::vector<CString> titles = LoadTemplateLines(IDS_REPORT_COLUMN_TITLES);
    titles.resize(CT_GRID_COLUMNS);
    for (int col = 0; col < CT_GRID_COLUMNS; ++col) {
        for (int row = 0; row < kFixedRows; ++row) grid_->SetItemFormat(row, col, kHeaderFormat);
        if (kColumnImage[col] >= 0)
            grid_->SetItemImage(1, col, kColumnImage[col]);
        else
            grid_->SetItemText(1, col, titles[std::size_t(col)].c_str());
    }
    grid_->SetItemText(0, CT_TITLE, texts[HT_NAME].c_str());
    grid_->SetItemText(0, CT_DOC_PATH, texts[HT_FILE].c_str());
    // Each group's text goes into its first cell, and that cell is merged through the group's last
    // column.
    for (const auto& group : kGroups) {
        grid_->SetItemText(0, group.first, texts[group.text].c_str());
        grid_->MergeCells(GridCellRange(0, group.first, 0, group.last));
    }
}

void CReportDlg::FillProjectRow(int image) {
    const int row = kFixedRows;
    // A bold copy of the grid's font, given only to the project's title cell.
    gui::LogFont bold = grid_->GetFont();
    bold.weight = gui::FW_BOLD;
    grid_->SetItemText(row, CT_TITLE, projectTitle_.c_str());
    grid_->SetItemImage(row, CT_TITLE, image);
    grid_->SetItemFont(row, CT_TITLE, &bold);
    grid_->SetItemText(row, CT_DOC_PATH, projectPath_.c_str());
    for (int col = 0; col < CT_GRID_COLUMNS; ++col) grid_->SetItemFormat(row, col, kTextFormat);
}

void CReportDlg::FillRow(std::size_t index) {
    const ReportRow& report = rows_[index];
    const SyncStatistics& s = report.statistics;
    const int row = GridRowOf(index);
    for (int col = 0; col < CT_GRID_COLUMNS; ++col) grid_->SetItemFormat(row, col, kTextFormat);
    grid_->SetItemImage(row, CT_FIRST, ReportRowImage(s));
    grid_->SetItemText(row, CT_TITLE, report.title.c_str());
    grid_->SetItemText(row, CT_DOC_PATH, report.pathName.c_str());
    // Without loaded statistics the row gets one merged cell: "not scanned" when a document is
    // present, "not loaded" otherwise. It returns before any count is written.
    if (!s.loaded) {
        std::vector<CString> texts = LoadTemplateLines(IDS_REPORT_HEADER_TEXTS);
        texts.resize(HT_COUNT);
        grid_->SetItemText(row, CT_MPATH, texts[report.document ? HT_NOT_SCANNED : HT_NOT_LOADED].c_str());
        grid_->MergeCells(GridCellRange(row, CT_MPATH, row, CT_STATE_DONE));
        return;
    }
    grid_->SetItemText(row, CT_MPATH, report.leftRoot.c_str());
    grid_->SetItemText(row, CT_SPATH, report.rightRoot.c_str());
    // The counts run from CT_MSUM through CT_STATE_DONE, right-aligned, skipping CT_SPATH, which
    // holds the right root's text.
    for (int col = CT_MSUM; col <= CT_STATE_DONE; ++col) {
        if (col == CT_SPATH) continue;
        grid_->SetItemTextFmt(row, col, u"%u", ReportValue(s, col));
        grid_->SetItemFormat(row, col, kNumberFormat);
        if (IsReportHighlight(s, col)) grid_->SetItemBkColour(row, col, kHighlight);
    }
}

void CReportDlg::SizeColumns() {
    // The automatic widths come first so that stored widths can override them; without settings
    // they stay.
    grid_->AutoSizeColumns(GVS_BOTH);
    RegistryProfile* settings = GetApp().Settings();
    if (!settings) return;
    // A stored width the screen cannot show (or below -1) is a damaged value: the automatic
    // width stays.
    const int widest = gui::GetSystemMetrics(gui::SM_CXSCREEN);
    // Only the CT_COUNT report columns are read and written, not all CT_GRID_COLUMNS of the grid.
    for (int col = 0; col < CT_COUNT; ++col) {
        const int width = settings->GetProfileInt(kSection, ReportColumnName(col), -1);
        // The default -1 (no value stored) fails width >= 0 and keeps the automatic width; on a
        // 1920-pixel screen a stored 2500 is ignored as well.
        if (width >= 0 && width <= widest) grid_->SetColumnWidth(col, width);
    }
    grid_->ResetScrollBars();
}

void CReportDlg::UpdateShowButton() {
    // Can be called before the grid exists; a default GridCellId is checked in that case.
    const GridCellId focus = grid_ ? grid_->GetFocusCell() : GridCellId();
    const bool selectable = IsSelectableCell(focus.row, focus.col);
    if (QWidget* show = GetDlgItem(kShowButton)) show->setEnabled(selectable);
    // The default button follows the focus cell, so Enter either chooses the cell or closes the
    // dialog.
    SetDefID(selectable ? kShowButton : gui::IDOK);
}

void CReportDlg::ChooseFocusCell() {
    const GridCellId focus = grid_->GetFocusCell();
    // The dialog stays open when the focus cell cannot be chosen.
    if (!IsSelectableCell(focus.row, focus.col)) return;
    chosenRow_ = ReportRowAt(focus.row);
    chosenColumn_ = focus.col;
    EndDialog(gui::IDOK);
}

void CReportDlg::Customize() {
    // The options dialog works on the grid itself; nothing else is refreshed here.
    CReportOptionsDlg options(this, *grid_);
    options.DoModal();
}

bool CReportDlg::OnCommand(int id, int code, gui::HWND from) {
    switch (id) {
        case kShowButton:
            ChooseFocusCell();
            return true;
        case kCustomizeButton:
            Customize();
            return true;
        default:
            return CResizableDialog::OnCommand(id, code, from);
    }
}

bool CReportDlg::OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) {
    if (id == kGridId && grid_) {
        if (header.code == GVN_SELCHANGED) {
            UpdateShowButton();
            return true;
        }
        if (header.code == gui::NM_DBLCLK) {
            // The grid's double click carries a GridNotify, which is read for the clicked cell.
            const auto& notify = static_cast<const GridNotify&>(header);
            if (IsSelectableCell(notify.row, notify.col)) {
                // The focus moves to the clicked cell first, because ChooseFocusCell reads the
                // focus cell.
                grid_->SetFocusCell(notify.row, notify.col);
                ChooseFocusCell();
            }
            // Double clicks are consumed even on cells that cannot be chosen, so they do nothing
            // further.
            return true;
        }
    }
    return CResizableDialog::OnNotify(id, header, result);
}

void CReportDlg::hideEvent(QHideEvent* event) {
    // Not when the desktop hides it (minimised): the dialog's end hides it itself.
    if (!event->spontaneous()) SaveState();
    CResizableDialog::hideEvent(event);
}

void CReportDlg::SaveState() {
    RegistryProfile* settings = GetApp().Settings();
    // Nothing is saved before the grid exists or without settings.
    if (!settings || !grid_) return;
    for (int col = 0; col < CT_COUNT; ++col)
        settings->WriteProfileInt(kSection, ReportColumnName(col), grid_->GetColumnWidth(col));
    SaveWindowPos(*this, *settings, kSection);
}
