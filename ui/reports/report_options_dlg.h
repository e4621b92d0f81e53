#pragma once
// CReportOptionsDlg: "Customize Report" (template 181), which report columns show. One grid
// row for each report column 2 to 23: the report's group text in column 0 (bold, turned
// upward, merged over the group's rows), the column's title of the report's second header
// row (text or image) in column 1 (the file, of no group and without one, its title of the
// first header row), and a check image in column 2: 4 while the column shows
// (width above 0), 13 while it is hidden. A click on a check cell toggles it; "&Show all"
// checks every row.
//
// "&OK" applies the changes to the report's grid: a column checked now gets width 1 and is
// then auto-sized, one unchecked now width 0, and the grid is drawn again when anything
// changed. "&Autosize" first auto-sizes every column of the report, then applies the changes
// as "&OK" does. Both end the dialog with IDOK; "&Cancel" changes nothing.
//
// User-interface thread only; the report's grid must outlive the dialog.
#include <cstdint>

#include "platform/gui/dialog.h"

class CGridCtrl;

class CReportOptionsDlg : public gui::Dialog {
    Q_OBJECT

public:
    static constexpr std::uint32_t IDD = 181;
    static constexpr int kGridId = 1000;
    static constexpr int kAutosizeButton = 3;
    static constexpr int kShowAllButton = 4;
    static constexpr int kFirstColumn = 2;  // the report column of row 0
    static constexpr int kLastColumn = 23;
    static constexpr int kCheckColumn = 2;

    CReportOptionsDlg(gui::Window* parent, CGridCtrl& report);

    // While the dialog exists.
    CGridCtrl* Grid() const { return grid_; }
    // The row of a report column, and whether it is checked.
    static int RowOf(int reportColumn) { return reportColumn - kFirstColumn; }
    bool IsChecked(int row) const;
    // Toggles a row's check (as a click on its check cell does).
    void Toggle(int row);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, gui::HWND from) override;
    bool OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) override;
    void OnOK() override;

private:
    void SetCheck(int row, bool on);
    void ApplyChanges();

    CGridCtrl& report_;
    CGridCtrl* grid_ = nullptr;
};
