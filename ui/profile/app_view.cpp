// The profile view: its grid, the document's hints, what it shows for the document and the main
// window, the progress of a synchronisation, the columns, previous and next selected entry.
#include "ui/profile/app_view.h"

#include <QGuiApplication>
#include <QResizeEvent>

#include "app/application.h"
#include "app/core_adaptors.h"
#include "engine/filters/protection_filters.h"
#include "engine/tree/fs_tree.h"
#include "engine/watcher.h"
#include "platform/gui/system_metrics.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/wait_cursor.h"
#include "ui/progress/progress_dialog.h"

namespace {

constexpr int kHeaderImageExecution = 12;
constexpr int kHeaderImageNoExecution = 13;
constexpr int kLastNonFillerColumn = PGC_RIGHT_DATE;

// An entry counts as marked by the FG_MARKED bit of its record or by the marked flag of its filter
// state. An entry without a node never does.
bool IsMarked(const ProxyEntry& entry) {
    if (!entry.node) return false;
    const CSyncRecord& r = entry.node->record;
    return (r.FG & FG_MARKED) != 0 || (r.filterState && r.filterState->marked);
}

}  // namespace

// The placeholder rectangle is replaced by resizeEvent. The event filter lets eventFilter see the
// grid's events before the grid does.
CAppView::CAppView(QWidget* parent) : CDocView(parent) {
    grid_.Create(gui::Rect{0, 0, 50, 50}, this, kGridId);
    grid_.SetOwner(this);
    // A name column measured in idle time reaches its width after the view sized it.
    grid_.SetMeasuredHandler([this](int col, int width) {
        if (CAppDoc* doc = GetDocument()) doc->SetColumnWidth(col, width);
    });
    grid_.installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
}

CAppView::~CAppView() {
    // menu_ is a QPointer, so a menu already deleted elsewhere is not deleted twice.
    if (menu_) delete menu_.data();
}

void CAppView::OnInitialUpdate() { grid_.SetPreferences(&GetApp().Preferences()); }

void CAppView::resizeEvent(QResizeEvent* event) {
    CDocView::resizeEvent(event);
    // The grid's own border lies outside the view.
    const int cx = gui::GetSystemMetrics(gui::SM_CXEDGE), cy = gui::GetSystemMetrics(gui::SM_CYEDGE);
    // With an edge of 2 by 2, a 600 by 400 view places the grid at (-2, -2) with a size of 604 by
    // 404.
    grid_.setGeometry(-cx, -cy, width() + 2 * cx, height() + 2 * cy);
}

void CAppView::focusInEvent(QFocusEvent*) { grid_.setFocus(Qt::OtherFocusReason); }

void CAppView::ClearMarks(CProxy& proxy) {
    for (ProxyEntry& e : proxy.Entries())
        if (e.node) SetEntrySelectionMark(e, false);
}

void CAppView::OnUpdate(CDocView*, std::int32_t hint, CProxy* proxy) {
    // Without a document or a hint object nothing changes, and any marks stay as they are.
    if (!GetDocument() || !proxy) return;
    // Redraws the given columns of every marked row that is in the grid. It clears the mark of
    // every marked entry, including entries that have no grid row.
    auto redrawMarked = [&](std::initializer_list<int> cols) {
        for (ProxyEntry& e : proxy->Entries()) {
            if (!IsMarked(e)) continue;
            if (e.gridRow >= 0)
                for (int col : cols) grid_.RedrawCell(e.gridRow, col);
            SetEntrySelectionMark(e, false);
        }
    };
    switch (hint) {
        case HINT_CLEAR:
            grid_.Clear();
            executionShown_ = false;
            grid_.SetColumn0HeaderImage(kHeaderImageNoExecution);
            grid_.RedrawCell(0, PGC_PROTECTION);
            grid_.SetColumnWidth(PGC_EXECUTION, 0);
            grid_.Refresh();
            additiveSelection_ = false;
            break;
        case HINT_SCAN_DONE: {
            // Drawing stays off while the new proxy fills the grid, and is turned on again only
            // after the Protection column is sized.
            grid_.SetRedraw(false);
            executionShown_ = false;
            grid_.SetColumn0HeaderImage(kHeaderImageNoExecution);
            grid_.RedrawCell(0, PGC_PROTECTION);
            grid_.SetColumnWidth(PGC_EXECUTION, 0);
            grid_.Refresh();
            // A hidden column pair stays hidden, but the names and the Action always come back.
            for (int col : {PGC_LEFT_PATH, PGC_ACTION, PGC_RIGHT_PATH})
                if (grid_.GetColumnWidth(col) == 0) ShowColumn(col, true);
            grid_.SetProxy(proxy);
            grid_.AutoSizeColumn(PGC_PROTECTION, 0, true);
            grid_.SetRedraw(true, true);
            grid_.repaint();
            grid_.setFocus(Qt::OtherFocusReason);
            // Row 0 is the header, so this runs only when there is at least one data row. Row 1 is
            // then selected from column 1 to column 13, or to the last column if the grid has
            // fewer.
            if (grid_.GetRowCount() > 1) {
                grid_.SetFocusCell(1, PGC_ACTION);
                grid_.SetSelectedRange(1, 1, 1, std::min(13, grid_.GetColumnCount() - 1));
            }
            break;
        }
        case HINT_SHOW_MARKED: {
            grid_.SetRedraw(false);
            const int shown = grid_.ShownRowHeight();
            // One pass over the entries: a row's height changed only where it differs, its
            // entry's marks cleared while the record is at hand.
            for (ProxyEntry& e : proxy->Entries()) {
                // Marked rows get the grid's shown height and every other row gets 0, which hides
                // it.
                const int height = IsMarked(e) ? shown : 0;
                if (e.gridRow >= 0 && grid_.GetRowHeight(e.gridRow) != height) grid_.SetRowHeight(e.gridRow, height);
                if (e.node) SetEntrySelectionMark(e, false);
            }
            grid_.SetRedraw(true, true);
            break;
        }
        case HINT_SIDES_SWITCHED:
            grid_.SwapMirrorWidths();
            grid_.Refresh();
            break;
        case HINT_SELECTION_FILTERS: {
            // The old selection is cleared unless the selection is additive or Ctrl is held.
            // Otherwise the marked rows are added to it.
            if (!additiveSelection_ && !(QGuiApplication::keyboardModifiers() & Qt::ControlModifier))
                grid_.SetSelectedRange(-1, -1, -1, -1);
            for (ProxyEntry& e : proxy->Entries())
                if (IsMarked(e) && e.gridRow >= 0) grid_.SelectRow(e.gridRow, true);
            ClearMarks(*proxy);
            grid_.Refresh();
            // Moves the focus to the next selected row after the current one.
            NextSelection();
            break;
        }
        case HINT_PREFERENCES:
            grid_.ReloadPreferences();
            grid_.Refresh();
            break;
        case HINT_ACTION_CODES:
            redrawMarked({PGC_ACTION});
            break;
        case HINT_EXECUTION:
            redrawMarked({PGC_EXECUTION});
            break;
        case HINT_PROTECTION:
        case HINT_PROTECTION_STATES:
            redrawMarked({PGC_PROTECTION, PGC_ACTION});
            break;
        default:
            // Any other hint still clears the marks, so they do not carry over into the next hint.
            ClearMarks(*proxy);
            break;
    }
}

gui::LRESULT CAppView::OnMessage(gui::UINT msg, gui::WPARAM w, gui::LPARAM l) {
    CAppDoc* doc = GetDocument();
    switch (msg) {
        case WM_WORKER_PROGRESS: {
            if (!doc) return 0;
            const Proxy& proxy = doc->Selection();
            // l is an index into the document's selection proxy. An index past its end gives row
            // -1.
            const int row = std::uintptr_t(l) < proxy.GetCount() ? proxy[std::uint32_t(l)].gridRow : -1;
            // A row counts as shown only if it is a data row (above 0) and is not hidden (height
            // above 0).
            const bool shown = row > 0 && grid_.GetRowHeight(row) > 0;
            switch (w) {
                case WATCHER_EVENT_ITEM_START:
                    if (shown) {
                        grid_.EnsureVisible(row, PGC_EXECUTION);
                        grid_.RedrawCell(row, PGC_EXECUTION);
                    }
                    break;
                case WATCHER_EVENT_ITEM_DONE:
                    if (shown) grid_.RedrawRow(row);
                    break;
                case WATCHER_EVENT_BEGIN:
                    SetExecutionColumn(true);
                    break;
                case WATCHER_EVENT_END:
                    // The Execution column is sized to its contents only if it is visible. A
                    // hidden column stays hidden.
                    if (grid_.GetColumnWidth(PGC_EXECUTION) > 0) {
                        grid_.AutoSizeColumn(PGC_EXECUTION, 0, true);
                        grid_.Refresh();
                    }
                    break;
                default:
                    break;
            }
            return 0;
        }
        default:
            return CDocView::OnMessage(msg, w, l);
    }
}

void CAppView::GetSelection(CProxy& proxy) const {
    // Only data rows from 1 are read. An entry index outside the proxy is skipped, and an entry
    // stays unmarked if its row is not selected.
    if (grid_.GetRowCount() < 2) return;
    for (int row = 1; row < grid_.GetRowCount(); ++row) {
        if (!IsRowSelected(row)) continue;
        const int entry = grid_.GetEntryIndex(row);
        if (entry >= 0 && std::uint32_t(entry) < proxy.GetCount()) proxy[std::uint32_t(entry)].marked = 1;
    }
}

bool CAppView::GetCounts(ViewCounts& counts) const {
    counts.leftFolders = grid_.GetLeftFolderCount();
    counts.leftFiles = grid_.GetLeftFileCount();
    counts.rightFolders = grid_.GetRightFolderCount();
    counts.rightFiles = grid_.GetRightFileCount();
    // The selected cells of the 12 non-fixed columns.
    counts.selected = std::uint32_t(grid_.GetSelector().GetSelectedCount() / 12);
    counts.executionShown = executionShown_ ? 1 : 0;
    return true;
}

void CAppView::GetColumnWidths(CGridOutline& outline) const {
    for (int col = 0; col < CGridOutline::kColumns; ++col) outline.widths[std::size_t(col)] = grid_.GetColumnWidth(col);
}

void CAppView::SetColumnWidths(const CGridOutline& outline) {
    CAppDoc* doc = GetDocument();
    // An opened profile gets its widths before its first scan. A width still to be measured
    // is shown as wide as its title then, but the profile keeps it unmeasured (and
    // unmodified) until a plan gives the column something to measure.
    const bool hasRows = grid_.GetRowCount() > grid_.GetFixedRowCount();
    grid_.SetRedraw(false);
    for (int col = PGC_LEFT_DATE; col <= kLastNonFillerColumn; ++col) {
        const int width = outline.widths[std::size_t(col)];
        // A width of -1 means the column has not been measured.
        if (width == -1) {
            grid_.SetColumnWidth(col, 1);
            grid_.AutoSizeColumn(col, 0, false);
            // A column measured in idle time is stored when its measuring ends.
            if (doc && hasRows && !grid_.IsMeasuringInIdleTime(col))
                doc->SetColumnWidth(col, grid_.GetColumnWidth(col));
        } else {
            grid_.SetColumnWidth(col, width);
        }
    }
    grid_.SetRedraw(true, true);
}

void CAppView::ShowColumn(int col, bool show) {
    if (show) {
        grid_.SetColumnWidth(col, 1);
        grid_.AutoSizeColumn(col, 0, true);
        // The room is the view width less the fixed columns. In an 800-wide view with 300 of fixed
        // columns, a column auto-sized to 650 is cut to 500. If there is no room it gets width 1,
        // so it does not read as hidden.
        const int room = width() - int(grid_.GetFixedColumnWidth());
        if (grid_.GetColumnWidth(col) > room) grid_.SetColumnWidth(col, std::max(room, 1));
    } else {
        grid_.SetColumnWidth(col, 0);
    }
    grid_.Refresh();
    if (CAppDoc* doc = GetDocument()) doc->SetColumnWidth(col, grid_.GetColumnWidth(col));
}

void CAppView::ToggleColumnPair(int first, int second) {
    // If both columns are hidden, both are shown. If either one shows, both are hidden. Each
    // ShowColumn also stores the width in the document.
    const bool bothHidden = grid_.GetColumnWidth(first) == 0 && grid_.GetColumnWidth(second) == 0;
    ShowColumn(first, bothHidden);
    ShowColumn(second, bothHidden);
}

void CAppView::RestoreAllColumns() {
    grid_.SetRedraw(false);
    // Each ShowColumn refreshes and stores a width in the document. Drawing stays off until all
    // the columns are done.
    for (int col = PGC_LEFT_DATE; col <= kLastNonFillerColumn; ++col) ShowColumn(col, true);
    grid_.SetRedraw(true, true);
}

void CAppView::SetExecutionColumn(bool show) {
    executionShown_ = show;
    grid_.SetColumn0HeaderImage(show ? kHeaderImageExecution : kHeaderImageNoExecution);
    grid_.RedrawCell(0, PGC_PROTECTION);
    if (show) {
        // Width 1 before auto-sizing makes the column visible, so the auto-size has something to
        // measure.
        grid_.SetColumnWidth(PGC_EXECUTION, 1);
        grid_.AutoSizeColumn(PGC_EXECUTION, 0, true);
    } else {
        grid_.SetColumnWidth(PGC_EXECUTION, 0);
    }
    grid_.Refresh();
}

// A row counts as selected only when its Action cell is selected, whatever other cells are
// selected.
bool CAppView::IsRowSelected(int row) const { return grid_.IsCellSelected(row, PGC_ACTION); }

bool CAppView::HasSelection() const { return grid_.GetSelector().GetSelectedCount() > 0; }

void CAppView::RevealSelectedRows() {
    const GridCellId top = grid_.GetTopleftNonFixedCell();
    grid_.SetRedraw(false);
    // Walks from the bottom up, then scrolls back to the row that was at the top before the rows
    // were revealed.
    for (int row = grid_.GetRowCount() - 1; row >= 1; --row)
        if (IsRowSelected(row)) grid_.RevealRow(row);
    grid_.SetRedraw(true, true);
    if (top.row >= 1) grid_.ScrollToRow(top.row);
}

void CAppView::NextSelection() {
    if (!HasSelection()) return;
    CWaitCursor wait;
    RevealSelectedRows();
    const int rows = grid_.GetRowCount();
    const int focus = grid_.GetFocusCell().row;
    // Without a focus row the search starts at the first data row itself.
    int row = focus >= 1 ? focus : rows - 1;
    for (int step = 0; step < rows - 1; ++step) {
        row = row + 1 >= rows ? 1 : row + 1;
        if (IsRowSelected(row)) break;
    }
    if (!IsRowSelected(row)) return;
    grid_.SetFocusCell(row, 0);
    gui::Rect rect;
    // The grid scrolls if the row is not visible, if its rectangle cannot be found, or if its
    // bottom lies below the viewport.
    const bool below = !grid_.GetCellRect(row, 0, &rect) || rect.bottom > grid_.viewport()->height();
    if (!grid_.IsCellVisible(row, 0) || below) grid_.ScrollToRow(row);
}

void CAppView::PreviousSelection() {
    if (!HasSelection()) return;
    CWaitCursor wait;
    RevealSelectedRows();
    const int rows = grid_.GetRowCount();
    const int focus = grid_.GetFocusCell().row;
    // Without a focus row the search starts at the last data row itself (the mirror of Next).
    int row = focus >= 1 ? focus : 1;
    for (int step = 0; step < rows - 1; ++step) {
        row = row - 1 < 1 ? rows - 1 : row - 1;
        if (IsRowSelected(row)) break;
    }
    if (!IsRowSelected(row)) return;
    grid_.SetFocusCell(row, 0);
    if (grid_.IsCellVisible(row, 0)) return;
    // The found row near the bottom of the page: the top row is k shown rows above it.
    const int rowHeight = std::max(grid_.GetRowHeight(0), 1);
    // The header row height is the unit. A 400-high viewport with rows 20 high gives k = 20 - 3 =
    // 17. Only rows of height above 0 are counted, so hidden rows do not use up k.
    int k = std::max(grid_.viewport()->height() / rowHeight - 3, 0);
    int top = row;
    for (int r = row - 1; r >= 1 && k > 0; --r) {
        if (grid_.GetRowHeight(r) > 0) {
            top = r;
            --k;
        }
    }
    grid_.ScrollToRow(top);
}
