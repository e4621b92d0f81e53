// Auto-sizing of the plan grid's columns: below the threshold the grid measures every cell;
// from it on, texts of the widest form stand in for the rows (dates, times, attributes and
// status words have fixed forms, a size column's widest text is its largest file's), and only
// the name columns are measured over all rows. Each result is kept until the rows are rebuilt.
//
// A name's width is only known by shaping its text, a few microseconds a name: a million rows
// would keep the window from answering for seconds. So from the threshold on a name column is
// measured in idle time: its header and the rows in view at once, the others in slices of a
// few milliseconds run by a zero timer, which lets the window's events in between. The
// column only grows while that goes on, and ends exactly as wide as its widest cell.
#include <QScopedValueRollback>
#include <algorithm>
#include <chrono>

#include "engine/proxy.h"
#include "engine/tree/fs_tree.h"
#include "ui/profile/profile_grid.h"

bool CProfileGrid::AutoSizeColumn(int col, int style, bool resetScroll) {
    (void)style;  // the plan grid always measures header and data rows
    if (col < 0 || col >= GetColumnCount() || col >= PGC_FILLER || GetColumnWidth(col) < 1) return false;
    int& measured = measured_[static_cast<std::size_t>(col)];
    if (measured >= 0) {
        SetColumnWidth(col, measured);
        return true;
    }
    const QScopedValueRollback measuring(measuring_, true);
    if (!proxy_ || GetRowCount() < autoSizeThreshold_) return CGridCtrl::AutoSizeColumn(col, GVS_BOTH, resetScroll);

    std::unique_ptr<gui::Canvas> dc = CreateMeasureCanvas();
    const auto extent = [&](CGridCellBase* cell) { return cell ? cell->GetCellExtent(dc.get()).cx : 0; };
    const auto sampleExtent = [&](const CString& text) {
        CGridCellBase* cell = GetCell(GetFixedRowCount(), col);
        if (!cell) return 0;
        cell->SetText(text.c_str());
        return extent(cell);
    };
    int width = extent(GetCell(0, col));
    if (GetRowCount() > GetFixedRowCount()) {
        switch (col) {
            case PGC_PROTECTION:
            case PGC_ACTION:
                width = std::max(width, extent(GetCell(GetFixedRowCount(), col)));
                break;
            case PGC_EXECUTION:
                for (const CString& word : statusWords_) width = std::max(width, sampleExtent(word));
                break;
            case PGC_LEFT_DATE:
            case PGC_RIGHT_DATE:
                width = std::max(width, sampleExtent(u"8888-88-88"));
                break;
            case PGC_LEFT_TIME:
            case PGC_RIGHT_TIME:
                width = std::max(width, sampleExtent(u"88:88:88.888"));
                break;
            case PGC_LEFT_ATTR:
            case PGC_RIGHT_ATTR:
                width = std::max(width, sampleExtent(u"xxxxx"));
                break;
            case PGC_LEFT_SIZE:
            case PGC_RIGHT_SIZE: {
                // The largest file and the kinds of the side, as SetProxy found them.
                const SizeFacts& facts = sizeFacts_[col == PGC_LEFT_SIZE ? 0 : 1];
                if (facts.files) width = std::max(width, sampleExtent(PlanSizeText(facts.largest)));
                if (facts.folders) width = std::max(width, sampleExtent(u"<DIR>"));
                break;
            }
            case PGC_LEFT_PATH:
            case PGC_RIGHT_PATH:
                StartIdleMeasure(col, width);
                if (resetScroll) ResetScrollBars();
                return true;
            default:
                break;
        }
    }
    measured = width;
    const bool redraw = GetRedraw();
    if (!resetScroll && redraw) SetRedraw(false);
    SetColumnWidth(col, width);
    if (!resetScroll && redraw) SetRedraw(true);
    return true;
}

int CProfileGrid::CellWidth(int row, int col, gui::Canvas* dc) const {
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetCellExtent(dc).cx : 0;
}

bool CProfileGrid::IsMeasuringInIdleTime(int col) const {
    if (col != PGC_LEFT_PATH && col != PGC_RIGHT_PATH) return false;
    return idle_[col == PGC_LEFT_PATH ? 0 : 1].active;
}

void CProfileGrid::StartIdleMeasure(int col, int headerWidth) {
    IdleMeasure& m = IdleOf(col);
    if (!m.active) {
        m = IdleMeasure{true, GetFixedRowCount(), headerWidth, 0};
        // The rows in view first, so that none of them is cut while the others are measured.
        if (!idleCanvas_) idleCanvas_ = CreateMeasureCanvas();
        const GridCellRange view = GetVisibleNonFixedCellRange();
        for (int r = std::max(view.minRow, GetFixedRowCount()); r <= view.maxRow && r < GetRowCount(); ++r)
            m.widest = std::max(m.widest, CellWidth(r, col, idleCanvas_.get()));
    }
    m.given = m.widest;
    SetColumnWidth(col, m.given);
    if (!idleTimer_.isActive()) idleTimer_.start();
}

void CProfileGrid::MeasureInIdleTime() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kIdleSliceMs);
    const QScopedValueRollback measuring(measuring_, true);
    if (!idleCanvas_) idleCanvas_ = CreateMeasureCanvas();
    for (int col : {int{PGC_LEFT_PATH}, int{PGC_RIGHT_PATH}}) {
        IdleMeasure& m = IdleOf(col);
        // A width given by anyone else (the user's divider, the view) stands.
        if (m.active && GetColumnWidth(col) != m.given) m.active = false;
    }
    bool time = true;
    int rows = 0;
    while (time && (idle_[0].active || idle_[1].active)) {
        const int step = idleSliceRows_ > 0 ? std::min(16, idleSliceRows_ - rows) : 16;
        for (int col : {int{PGC_LEFT_PATH}, int{PGC_RIGHT_PATH}}) {
            IdleMeasure& m = IdleOf(col);
            if (!m.active) continue;
            const int stop = std::min(GetRowCount(), m.next + step);
            for (; m.next < stop; ++m.next) m.widest = std::max(m.widest, CellWidth(m.next, col, idleCanvas_.get()));
            if (m.next >= GetRowCount()) m.active = false;
        }
        rows += step;
        time = Clock::now() < end && (idleSliceRows_ <= 0 || rows < idleSliceRows_);
    }
    bool grown = false;
    for (int col : {int{PGC_LEFT_PATH}, int{PGC_RIGHT_PATH}}) {
        IdleMeasure& m = IdleOf(col);
        const bool done = !m.active && m.next >= GetRowCount() && m.given != 0;
        if (m.widest > m.given && (m.active || done)) {
            m.given = m.widest;
            SetColumnWidth(col, m.given);
            grown = true;
        }
        if (done) {
            measured_[static_cast<std::size_t>(col)] = m.widest;
            m = IdleMeasure{};
            if (measuredHandler_) measuredHandler_(col, measured_[static_cast<std::size_t>(col)]);
        }
    }
    if (grown) {
        ResetScrollBars();
        Refresh();
    }
    if (!idle_[0].active && !idle_[1].active) {
        idleTimer_.stop();
        idleCanvas_.reset();
    }
}

void CProfileGrid::StopIdleMeasures() {
    idle_.fill(IdleMeasure{});
    idleTimer_.stop();
    idleCanvas_.reset();
}
