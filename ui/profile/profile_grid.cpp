// The plan grid: construction, settings, preferences, building the rows from a Proxy, the
// selection operations and the mirror widths.
#include "ui/profile/profile_grid.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "app/preferences.h"
#include "engine/filters/protection_filters.h"
#include "engine/proxy.h"
#include "engine/tree/fs_tree.h"
#include "platform/gui/resource_images.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/profile/wait_cursor.h"

namespace {

constexpr std::uint32_t kLeft = 0x24;    // DT_LEFT | DT_VCENTER | DT_SINGLELINE
constexpr std::uint32_t kCentre = 0x25;  // DT_CENTER | ...
constexpr std::uint32_t kRight = 0x26;   // DT_RIGHT | ...
constexpr std::uint32_t kStateImages = 168;
constexpr std::uint32_t kRowImages = 139;

// The pieces of a text between line feeds, into `out` (missing ones stay empty).
template <std::size_t N>
void SplitLines(const CString& text, std::array<CString, N>& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (start > text.GetLength()) {
            out[i].Empty();
            continue;
        }
        const std::size_t lf = text.Find(u'\n', start);
        out[i] = text.Mid(start, lf == CString::npos ? CString::npos : lf - start);
        start = lf == CString::npos ? text.GetLength() + 1 : lf + 1;
    }
}

// A bitmap resource's images side by side in one strip, as an image list grows by one image
// at a time; an empty list when the resource is missing. The strips' transparency is their
// alpha, so no mask colour is applied.
GridImageList ImageListOf(std::uint32_t id, int width) {
    const std::vector<QImage> images = gui::LoadResourceBitmapImages(id);
    if (images.empty()) return GridImageList();
    int height = 0;
    for (const QImage& image : images) height = std::max(height, image.height());
    QImage strip(width * static_cast<int>(images.size()), height, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (std::size_t i = 0; i < images.size(); ++i) painter.drawImage(static_cast<int>(i) * width, 0, images[i]);
    painter.end();
    return GridImageList(strip, width);
}

}  // namespace

CProfileGrid::CProfileGrid(QWidget* parent) : CGridCtrl(0, 0, 0, 0, parent) {
    SplitLines(LoadString(IDS_PLAN_COLUMN_TITLES), titles_);
    SplitLines(LoadString(IDS_PLAN_STATUS_WORDS), statusWords_);
    formats_ = {kLeft,   kLeft, kLeft,   kLeft,  kRight, kCentre, kLeft,
                kCentre, kLeft, kCentre, kRight, kLeft,  kLeft,   kLeft};
    measured_.fill(-1);
    idleTimer_.setInterval(0);
    connect(&idleTimer_, &QTimer::timeout, this, [this] { MeasureInIdleTime(); });
    ReloadPreferences();
    stateImages_ = ImageListOf(kStateImages, 24);
    rowImages_ = ImageListOf(kRowImages, 16);
}

CProfileGrid::~CProfileGrid() = default;

bool CProfileGrid::Create(const gui::Rect& rect, QWidget* parent, int id) {
    if (!CGridCtrl::Create(rect, parent, id)) return false;
    SetEditable(false);
    SetListMode(true);
    SetTrackFocusCell(true);
    SetFrameFocusCell(false);
    SetLastColumnFiller(true);
    SetVirtualMode(true);
    SetAutoSizeStyle(GVS_BOTH);
    SetColumnResize(true);
    SetRowResize(false);
    SetDefaultCellMargin(3);
    SetGridLines(GVL_HORZ);
    SetImageList(&rowImages_);
    ResetShape();
    return true;
}

void CProfileGrid::SetPreferences(const CPreferences* preferences) {
    preferences_ = preferences;
    ReloadPreferences();
}

void CProfileGrid::ReloadPreferences() {
    if (preferences_) {
        showUtc_ = preferences_->GetBool(PREF_SHOW_GMT);
        autoSizeThreshold_ = preferences_->GetNumber(PREF_AUTO_SIZE_CACHE_THRESHOLD);
    } else {
        showUtc_ = false;
        autoSizeThreshold_ = 500;
    }
}

int CProfileGrid::ShownRowHeight() const { return GetDefaultCell(false, false)->GetHeight(); }

void CProfileGrid::ResetShape() {
    SetColumnCount(PGC_COUNT);
    SetRowCount(kFixedRows);
    SetFixedRowCount(kFixedRows);
    SetFixedColumnCount(kFixedColumns);
    rowInfo_.assign(static_cast<std::size_t>(kFixedRows), RowInfo{});
}

void CProfileGrid::Clear() {
    StopIdleMeasures();
    proxy_ = nullptr;
    rowInfo_.clear();
    rowInfo_.shrink_to_fit();
    leftFiles_ = leftFolders_ = rightFiles_ = rightFolders_ = 0;
    ResetShape();
    measured_.fill(-1);
    Refresh();
}

// The rows in Proxy order. The tree order puts every node's subtree right after it, so one
// pass with a stack of the open ancestors' rows gives each row its parent and, when a row at
// the same depth or shallower comes, the end of the subtrees it closes. An entry without a row
// (DEL_D) lies with its whole subtree outside the rows; a child of it that has a row (which
// the decision never makes) hangs on the nearest ancestor that has one.
//
// The same pass keeps, for each open row and for the top, the run of its children of one
// kind that is still open. A child of another kind, or the end of the parent's subtree, ends
// the run: its rows, each found from the one before by its end, get the row that ended it as
// their next sibling of another kind. Every row is passed once that way.
void CProfileGrid::SetProxy(Proxy* proxy) {
    const CWaitCursor wait;
    StopIdleMeasures();
    proxy_ = nullptr;
    measured_.fill(-1);
    DeleteNonFixedRows();
    Refresh();
    rowInfo_.clear();
    leftFiles_ = leftFolders_ = rightFiles_ = rightFolders_ = 0;
    sizeFacts_.fill(SizeFacts{});
    if (!proxy) {
        ResetShape();
        Refresh();
        return;
    }
    std::size_t n = 0;
    for (const ProxyEntry& entry : proxy->Entries())
        if (entry.node && entry.node->record.AC != DEL_D) ++n;
    rowInfo_.assign(static_cast<std::size_t>(kFixedRows) + n, RowInfo{});

    struct Run {
        int start = -1;  // the run's first row, -1 while there is none
        int kind = 0;    // bit 0 a left stamp, bit 1 a right stamp, bit 2 not regular
    };
    std::vector<int> open;     // rows of the open ancestors, outermost first
    std::vector<Run> runs(1);  // runs[0] the top rows', runs[k + 1] open[k]'s children's
    auto endRun = [&](Run& run, int by) {
        for (int r = run.start; r >= 0 && r < by; r = rowInfo_[static_cast<std::size_t>(r)].end)
            rowInfo_[static_cast<std::size_t>(r)].nextKind = by;
        run.start = -1;
    };
    auto closeInnermost = [&](int end) {
        rowInfo_[static_cast<std::size_t>(open.back())].end = end;
        open.pop_back();
        endRun(runs.back(), end);
        runs.pop_back();
    };
    int row = kFixedRows;
    std::vector<ProxyEntry>& entries = proxy->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ProxyEntry& entry = entries[i];
        FSTreeNode* node = entry.node;
        if (node) {
            node->record.FG &= static_cast<std::uint8_t>(~FG_MARKED);
            if (node->record.filterState) node->record.filterState->marked = 0;
        }
        if (!node || node->record.AC == DEL_D) {
            entry.gridRow = -1;
            continue;
        }
        const CSyncRecord& record = node->record;
        if (record.left) ++(record.left->IsDirectory() ? leftFolders_ : leftFiles_);
        if (record.right) ++(record.right->IsDirectory() ? rightFolders_ : rightFiles_);
        for (int side = 0; side < 2; ++side) {
            const FileStamp* stamp = side == 0 ? record.left.get() : record.right.get();
            if (!stamp) continue;
            SizeFacts& facts = sizeFacts_[static_cast<std::size_t>(side)];
            if (stamp->IsDirectory()) {
                facts.folders = true;
            } else {
                facts.files = true;
                facts.largest = std::max(facts.largest, stamp->GetSize());
            }
        }
        const int depth = static_cast<int>(std::min<std::uint32_t>(node->depth, 0x7FFFFFFF));
        while (!open.empty() && rowInfo_[static_cast<std::size_t>(open.back())].depth >= depth) closeInnermost(row);
        RowInfo& info = rowInfo_[static_cast<std::size_t>(row)];
        info.entry = static_cast<int>(i);
        info.depth = depth;
        info.parent = open.empty() ? -1 : open.back();
        const int regularDepth = open.empty() ? 0 : rowInfo_[static_cast<std::size_t>(open.back())].depth + 1;
        const int kind = (record.left ? 1 : 0) | (record.right ? 2 : 0) | (depth != regularDepth ? 4 : 0);
        Run& run = runs.back();
        if (run.start >= 0 && run.kind != kind) endRun(run, row);
        if (run.start < 0) run = Run{row, kind};
        open.push_back(row);
        runs.push_back(Run{});
        entry.gridRow = row;
        ++row;
    }
    while (!open.empty()) closeInnermost(row);
    endRun(runs.back(), row);

    proxy_ = proxy;
    SetColumnCount(PGC_COUNT);
    SetFixedRowCount(kFixedRows);
    SetFixedColumnCount(kFixedColumns);
    SetRowCount(row);
    Refresh();
}

int CProfileGrid::GetEntryIndex(int row) const {
    if (!proxy_ || row < kFixedRows || row >= static_cast<int>(rowInfo_.size()) || row >= GetRowCount()) return -1;
    return rowInfo_[static_cast<std::size_t>(row)].entry;
}

int CProfileGrid::GetRowDepth(int row) const {
    return GetEntryIndex(row) < 0 ? -1 : rowInfo_[static_cast<std::size_t>(row)].depth;
}

bool CProfileGrid::IsDataRow(int row) const { return GetEntryIndex(row) >= 0; }

const FSTreeNode* CProfileGrid::NodeOf(int row) const {
    const int entry = GetEntryIndex(row);
    return entry < 0 ? nullptr : (*proxy_)[static_cast<std::uint32_t>(entry)].node;
}

bool CProfileGrid::HasStamp(int row, bool left) const {
    const FSTreeNode* node = NodeOf(row);
    return node && (left ? node->record.left : node->record.right);
}

int CProfileGrid::GetMeasuredWidth(int col) const {
    return col >= 0 && col < static_cast<int>(measured_.size()) ? measured_[static_cast<std::size_t>(col)] : -1;
}

void CProfileGrid::SetMeasuredWidth(int col, int width) {
    if (col >= 0 && col < static_cast<int>(measured_.size())) measured_[static_cast<std::size_t>(col)] = width;
}

void CProfileGrid::SwapMirrorWidths() {
    static constexpr std::pair<int, int> kPairs[] = {{2, 12}, {3, 11}, {5, 9}, {4, 10}, {6, 8}};
    for (const auto& [a, b] : kPairs)
        std::swap(measured_[static_cast<std::size_t>(a)], measured_[static_cast<std::size_t>(b)]);
    // The stamps changed sides: so did what a size column's width and a name column's
    // measuring are about.
    std::swap(sizeFacts_[0], sizeFacts_[1]);
    std::swap(idle_[0], idle_[1]);
}

void CProfileGrid::SelectRow(int row, bool additive) {
    if (!IsDataRow(row)) return;
    CGridSelector& selector = GetSelector();
    const bool add = selector.GetAddMode();
    if (additive) selector.SetAddMode(true);
    SetSelectedRange(row, GetFixedColumnCount(), row, GetColumnCount() - 1, false);
    selector.SetAddMode(add);
}

void CProfileGrid::SelectAll() {
    SetSelectedRange(GetFixedRowCount(), GetFixedColumnCount(), GetRowCount() - 1, GetColumnCount() - 1);
}

void CProfileGrid::ToggleAllSelection() {
    GetSelector().ToggleRange(GetFixedRowCount(), GetFixedColumnCount(), GetRowCount() - 1, GetColumnCount() - 1);
    Refresh();
}
