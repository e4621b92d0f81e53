// Auto-sizing of the plan grid's columns: below the threshold the grid measures every cell;
// from it on, texts of the widest form stand in for the rows (dates, times, attributes and
// status words have fixed forms, a size column's widest text is its largest file's), and only
// the name columns are measured over all rows. Each result is kept until the rows are rebuilt.
#include <QScopedValueRollback>
#include <algorithm>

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
                const bool left = col == PGC_LEFT_SIZE;
                std::uint64_t largest = 0;
                bool file = false, folder = false;
                for (int r = GetFixedRowCount(); r < GetRowCount(); ++r) {
                    const CSyncRecord& record = NodeOf(r)->record;
                    const FileStamp* stamp = left ? record.left.get() : record.right.get();
                    if (!stamp) continue;
                    if (stamp->IsDirectory()) {
                        folder = true;
                    } else {
                        file = true;
                        largest = std::max(largest, stamp->GetSize());
                    }
                }
                if (file) width = std::max(width, sampleExtent(PlanSizeText(largest)));
                if (folder) width = std::max(width, sampleExtent(u"<DIR>"));
                break;
            }
            case PGC_LEFT_PATH:
            case PGC_RIGHT_PATH:
                if (CGridCtrl::AutoSizeColumn(col, GVS_BOTH, false)) width = std::max(width, GetColumnWidth(col));
                break;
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
