#pragma once
// CReportDlg: the report (template 180), a table of report rows (report_row.h), one a
// profile, with the entry counts of each by side, action code, protection and execution
// state. The caption is "Profile Report", or "Project Report" once a project was added.
//
// The grid (control 1000) has 25 columns (the ReportColumn ids and an empty last column) and
// two header rows: the groups of row 0 ("left base" 3-6, "action codes" 7-13, "right base"
// 14-17, "states" 19-23) are merged cells; row 1 has texts and images by column. A project
// has its own row below them (title with the project's image, in bold, and its file; never
// chosen), then its members' rows, whose titles hang from the project's by tree lines. A row without statistics shows
// one merged cell over columns 3 to 23: "profile not loaded" (no document) or "profile not scanned". Cells that need
// attention have the background RGB(252,196,158), and column 0 the row's image.
//
// Choosing: "&Show" is enabled, and the default button, while the focus cell can be chosen
// (IsReportCellSelectable); "&Show" or a double click on such a cell ends the dialog with IDOK
// and keeps the chosen row (an index into Rows(), 0 the first profile, whatever rows come
// before it in the grid) and column. Both stay -1 otherwise: "Cl&ose" (IDOK too) and Escape
// (IDCANCEL) choose nothing.
//
// Widths: every column is auto-sized, then takes the width stored under its value name in
// "Appearance\ReportDlg" of the application's settings, when one is stored from -1 up to the
// screen's width (-1 keeps the automatic width; anything else is ignored). When the dialog
// ends every width is written there (0 for a column hidden in "Customize Report"), and the
// placement as "WindowPos". Resizable: the grid grows, "Cl&ose" and "&Show" keep the top
// right corner, "&Customize..." and the size grip the bottom right.
//
// User-interface thread only; the documents must outlive the dialog.
#include <cstdint>
#include <vector>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_image_list.h"
#include "controls/grid/tree_column.h"
#include "controls/resizable_dialog.h"
#include "platform/core/cstring.h"
#include "platform/gui/color.h"
#include "ui/reports/report_row.h"

class CAppDoc;
class CGridCtrl;
class CProjDoc;

class CReportDlg : public CResizableDialog {
    Q_OBJECT

public:
    static constexpr std::uint32_t IDD = 180;
    static constexpr int kGridId = 1000;
    static constexpr int kShowButton = 1042;
    static constexpr int kCustomizeButton = 3;
    static constexpr int kFixedRows = 2;
    static constexpr gui::COLORREF kHighlight = gui::RGB(252, 196, 158);

    explicit CReportDlg(gui::Window* parent);
    ~CReportDlg() override;

    // A profile's row. Before DoModal.
    void AddDocument(CAppDoc& document);
    // A project's rows: its own, then one per member in member order (FillReportRowFromMember).
    // Before DoModal.
    void AddDocument(const CProjDoc& project);
    // A project: its own row with its title and file, then a row for each member (built by
    // the caller: FillReportRowFromMember). Before DoModal.
    void AddProject(const CString& title, const CString& pathName, std::vector<ReportRow> members);

    const std::vector<ReportRow>& Rows() const { return rows_; }
    bool IsProject() const { return project_; }
    // After IDOK: the chosen row (an index into Rows()) and column id; -1 otherwise.
    int ChosenRow() const { return chosenRow_; }
    int ChosenColumn() const { return chosenColumn_; }

    // While the dialog exists: the grid, the grid row of a report row and the report row of
    // a grid row (-1 for the header rows and the project's row).
    CGridCtrl* Grid() const { return grid_; }
    int GridRowOf(std::size_t row) const { return FirstRowOfRows() + static_cast<int>(row); }
    int ReportRowAt(int gridRow) const;
    bool IsSelectableCell(int gridRow, int col) const;
    // Runs "Customize Report" over the grid (as "&Customize..." does).
    void Customize();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, gui::HWND from) override;
    bool OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) override;
    void hideEvent(QHideEvent* event) override;

private:
    int FirstRowOfRows() const { return kFixedRows + (project_ ? 1 : 0); }
    void FillHeader();
    void FillProjectRow(int image);
    void FillRow(std::size_t index);
    void SizeColumns();
    void UpdateShowButton();
    void ChooseFocusCell();
    void SaveState();

    CGridCtrl* grid_ = nullptr;
    GridImageList images_;
    CTreeColumn tree_;  // a project's titles: the members below the project
    std::vector<ReportRow> rows_;
    bool project_ = false;
    CString projectTitle_;
    CString projectPath_;
    int chosenRow_ = -1;
    int chosenColumn_ = -1;
};
