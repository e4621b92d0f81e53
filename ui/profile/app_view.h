#pragma once
// CAppView: the view of a profile window. It holds the plan grid (CProfileGrid, control id 1)
// placed one edge outside the view on every side, so that the grid's own border lies outside
// it; turns the document's update hints into grid changes; gives the document and the main
// window what the grid shows (the selection, the counts, the column widths; doc_view.h) and
// sets the widths the document keeps; takes the progress a synchronisation hands on; holds the
// profile window's commands in its command table (column pairs, selection, expanding, previous
// and next selected entry, opening, viewing, comparing an entry's files and their properties,
// printing, and the document's plan commands, whose enabling depends on the grid) and hands
// the commands the table does not hold to its document (the next target of the command
// chain); and shows the context menu of an entry.
//
// An entry's path on a side is the side's root followed by the record's path in the real
// names of that side (SyncExecutor::SidePath), never the upper-cased tree path. Programs and
// the desktop are reached through the launcher; a start that fails shows the error box with
// the system's reason and is not logged.
//
// User-interface thread only.
#include <QMenu>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/gui/command_target.h"
#include "ui/profile/doc_view.h"
#include "ui/profile/profile_grid.h"

class QPrinter;

// One item of the context menu as it is built (a separator has id 0 and no text; a popup has
// items); a command item is enabled as the view's command chain says.
struct ContextMenuItem {
    std::uint32_t id = 0;
    CString text;
    std::vector<ContextMenuItem> items;
    bool enabled = true;
};

class CAppView : public CDocView, public gui::CommandRows<CAppView> {
public:
    static constexpr int kGridId = 1;

    explicit CAppView(QWidget* parent = nullptr);
    ~CAppView() override;

    CProfileGrid& Grid() { return grid_; }
    bool IsExecutionShown() const { return executionShown_; }
    bool IsAdditiveSelection() const { return additiveSelection_; }

    void OnUpdate(CDocView* sender, std::int32_t hint, CProxy* hintObject) override;
    void OnInitialUpdate() override;

    // With at least one data row: the marked byte of the entry of every row whose Action cell
    // is selected set to 1.
    void GetSelection(CProxy& proxy) const override;
    // The grid's counts, the selected rows (selected cells / 12) and the Execution column.
    bool GetCounts(ViewCounts& counts) const override;
    // The widths of columns 0-12.
    void GetColumnWidths(CGridOutline& outline) const override;
    // With drawing off, columns 2-12: a width of -1 is measured (width 1, then auto-sized
    // without resetting the scroll bars) and, once the grid has data rows, handed to the
    // document (SetColumnWidth); any other width is set as it is (0 hides).
    void SetColumnWidths(const CGridOutline& outline) override;

    // Shows (width 1, auto-sized, no wider than the room beside the fixed columns) or hides
    // (width 0) a column, then tells the document the width.
    void ShowColumn(int col, bool show);
    // The Execution column (1) with the header image of column 0 that goes with it.
    void SetExecutionColumn(bool show);
    // The focus moves to the next (previous) row whose Action cell is selected, wrapping.
    void NextSelection();
    void PreviousSelection();

    // Commands (OnCmdMsg, UpdateCommand of gui::CommandRows), as the main frame's command chain
    // asks them (the active profile window first): the view's table, then its document's. The
    // view enables the document's plan commands by what its grid shows (the selection
    // commands, Best Choice and Global Best Choice, Change Action Code, Dominate, the
    // protection states, Hide Harmless and Hide Unselected) and hands them to its document,
    // which reads the selection when the command runs. The filter settings, whose dialogs are
    // not built yet, have rows without a handler and show disabled; so does print preview,
    // which is not offered (printing to a PDF file serves instead).

    // The context menu for the focus row (see the class comment), as ShowContextMenu shows it.
    std::vector<ContextMenuItem> BuildContextMenu();
    // Shows it at (x, y) of the screen; with bottomAlign its bottom stands at y. The menu lives
    // until it is closed; null when it has no items.
    QMenu* ShowContextMenu(int x, int y, bool bottomAlign = false);
    // The menu last shown (null once it is gone).
    QMenu* ContextMenu() const { return menu_; }

    // The side's path of the focus row's entry; empty without one or without a stamp there.
    CString EntryPath(bool left) const;

    // Prints the grid, every page, on the printer: after the print dialog over it (run through
    // the prompt runner; Cancel prints nothing) or straight away. A printer in grey-scale mode
    // prints as a two-colour device. The pages printed; 0 when nothing was. The print
    // commands use a printer of their own (the default one).
    int Print(QPrinter& printer, bool withDialog);

protected:
    std::span<const Row> CommandTable() const override;
    gui::CommandTarget* NextCommandTarget() const override;
    gui::LRESULT OnMessage(gui::UINT msg, gui::WPARAM w, gui::LPARAM l) override;
    bool OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) override;
    bool OnCommand(int id, int code, gui::HWND from) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The grid's rows with their Action cell selected.
    bool IsRowSelected(int row) const;
    int DataRowCount() const { return grid_.GetRowCount(); }
    bool HasSelection() const;
    bool HasRows() const { return grid_.GetRowCount() >= 2; }
    // A pair of columns (the left and right side's) shows when either of them does.
    bool ColumnPairShown(int first, int second) const;
    bool FocusRowVisible() const;
    const FSTreeNode* FocusNode() const;
    void RevealSelectedRows();
    void OpenEntry(bool left);
    void ViewEntry(bool left);
    void EntryProperties(bool left);
    void CompareEntry();
    void StartProgram(const CString& program, const std::vector<CString>& arguments);
    void ShowLaunchFailure(int result);
    void ToggleColumnPair(int first, int second);
    void RestoreAllColumns();
    void ClearMarks(CProxy& proxy);

    CProfileGrid grid_;
    bool executionShown_ = false;
    bool additiveSelection_ = false;
    QPointer<QMenu> menu_;
};
