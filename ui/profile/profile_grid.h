#pragma once
// CProfileGrid: the grid that shows a profile's synchronisation plan. A CGridCtrl in virtual
// mode: it stores no cells; every cell is made on request from the document's selection index
// (Proxy), one grid row an entry in the tree's depth-first order, except entries whose action
// code is DEL_D, which get no row. Both name columns carry the tree lines and expander boxes of
// their side. Rows are never removed to collapse or filter the plan: hidden rows keep their
// place with height 0.
//
// Layout: 14 columns (ProfileGridColumns), one fixed row (the header), two fixed columns; the
// last column is the filler. Pairs 2-12, 3-11, 4-10, 5-9 and 6-8 mirror each other.
//
// Per row the grid keeps the entry index, the depth, the parent row, the end of the row's
// subtree and the next sibling of another kind (see RowInfo), so that the walks over "the
// following rows" (glyph records, expanding, collapsing) jump over whole subtrees, hidden runs
// (the heights' running sums find the next shown row) and runs of siblings without a stamp on
// the side instead of looking at every row below.
//
// Ownership: the Proxy, the preferences and the image lists' bitmaps are not owned; the Proxy
// (the document's) must outlive its use here until the next SetProxy or Clear. GetCell answers
// one of the grid's reused cells, valid until the next GetCell. User-interface thread only.
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_image_list.h"
#include "platform/core/cstring.h"
#include "ui/profile/grid_vtree_cell.h"
#include "ui/profile/image_list_cell.h"
#include "ui/profile/plan_cell_host.h"

class CPreferences;
class FileStamp;
class FSTreeNode;
class Proxy;

enum ProfileGridColumns : int {
    PGC_PROTECTION = 0,  // protection state image
    PGC_EXECUTION = 1,   // status word and image
    PGC_LEFT_DATE = 2,
    PGC_LEFT_TIME = 3,
    PGC_LEFT_SIZE = 4,
    PGC_LEFT_ATTR = 5,
    PGC_LEFT_PATH = 6,  // left name with the left side's tree
    PGC_ACTION = 7,     // action code image
    PGC_RIGHT_PATH = 8,
    PGC_RIGHT_ATTR = 9,
    PGC_RIGHT_SIZE = 10,
    PGC_RIGHT_TIME = 11,
    PGC_RIGHT_DATE = 12,
    PGC_FILLER = 13,  // background colour only
    PGC_COUNT = 14,
};

// Bytes of a tree glyph record: one line glyph a level, then the expander.
inline constexpr std::uint8_t kGlyphNone = 0;
inline constexpr std::uint8_t kGlyphLast = 1;     // a branch into this row, no later sibling
inline constexpr std::uint8_t kGlyphPassing = 2;  // a vertical line passing by
inline constexpr std::uint8_t kGlyphBranch = 3;   // a branch into this row with a later sibling
inline constexpr std::uint8_t kGlyphExpanded = 4;
inline constexpr std::uint8_t kGlyphCollapsed = 5;
inline constexpr std::uint8_t kGlyphNoBox = 6;

// A size column's text: "<DIR>" for a folder, a file's size with its digits grouped, nothing
// without a stamp.
CString PlanSizeText(const FileStamp* stamp);
CString PlanSizeText(std::uint64_t size);

class CProfileGrid : public CGridCtrl, public PlanCellHost {
    Q_OBJECT

public:
    static constexpr int kFixedRows = 1;
    static constexpr int kFixedColumns = 2;

    // An empty grid (no rows or columns until Create or Clear); titles and status words from
    // strings 150 and 151, the image lists from bitmaps 168 and 139, the preferences' defaults.
    explicit CProfileGrid(QWidget* parent = nullptr);
    ~CProfileGrid() override;

    // CGridCtrl::Create, then the plan grid's settings: no editing, list mode, focus tracking in
    // the header without a focus frame, the filler column, virtual mode, auto-size style 3,
    // column sizing by mouse only, cell margin 3, horizontal lines, the row images; and the
    // empty shape of Clear.
    bool Create(const gui::Rect& rect, QWidget* parent, int id);

    // The store ShowGMT and AutoSizeCacheThreshold are read from (not owned; null: their
    // defaults); read at once.
    void SetPreferences(const CPreferences* preferences);
    // Reads ShowGMT and AutoSizeCacheThreshold again.
    void ReloadPreferences();
    bool GetShowUtc() const { return showUtc_; }
    int GetAutoSizeThreshold() const { return autoSizeThreshold_; }

    // Rebuilds the rows from the proxy (null: no rows): one row an entry whose action code is
    // not DEL_D, the entries' grid rows set (-1 for DEL_D), the four counts, every entry's
    // record mark and selection mark cleared, measured widths forgotten.
    void SetProxy(Proxy* proxy);
    // No entry index, no rows, counts zero, the empty shape, measured widths forgotten.
    void Clear();
    Proxy* GetProxy() const { return proxy_; }

    // Counted by SetProxy: present stamps by side and kind.
    std::uint32_t GetLeftFileCount() const { return leftFiles_; }
    std::uint32_t GetLeftFolderCount() const { return leftFolders_; }
    std::uint32_t GetRightFileCount() const { return rightFiles_; }
    std::uint32_t GetRightFolderCount() const { return rightFolders_; }
    // The row's entry index in the Proxy; -1 for the header row or a bad row.
    int GetEntryIndex(int row) const;
    // The row's depth (0 directly below the roots); -1 for a row without an entry.
    int GetRowDepth(int row) const;

    // The image of column 0's header cell (-1 none; the view sets 13, or 12 while the
    // Execution column is shown).
    void SetColumn0HeaderImage(int image) { col0HeaderImage_ = image; }
    int GetColumn0HeaderImage() const { return col0HeaderImage_; }
    // The result of each column's auto-sizing (columns 0-12), -1 while not measured.
    int GetMeasuredWidth(int col) const;
    void SetMeasuredWidth(int col, int width);
    // Swaps the measured widths of the mirror pairs (after the sides were switched).
    void SwapMirrorWidths();

    // The virtual cell of the position: null out of range; the reused text cell, the column-0
    // cell or, for a data row's name column, the tree cell with the row's glyph record.
    CGridCellBase* GetCell(int row, int col) const override;
    // Refused for a bad, the filler or a hidden column; a measured width is used again; below
    // the threshold the grid's own measuring of header and data rows, from it on sample texts.
    // A name column (6, 8) from the threshold on is measured over every row, in idle time:
    // the column gets the width of its header and the rows in view at once, grows while the
    // other rows are measured a slice at a time between the user-interface thread's events,
    // and ends as wide as its widest cell (the measured width, which the handler is told).
    bool AutoSizeColumn(int col, int style = GVS_DEFAULT, bool resetScroll = true) override;
    // Whether a name column is still being measured in idle time. A column sized by anything
    // else meanwhile (the user's divider, the view) keeps that width and is measured no more;
    // new rows (SetProxy, Clear) end every measuring.
    bool IsMeasuringInIdleTime(int col) const;
    // Called on the user-interface thread with the column and its width when a name column's
    // measuring in idle time has ended (not when it was given up); the view stores the width
    // in the profile. Empty: nobody is told.
    void SetMeasuredHandler(std::function<void(int col, int width)> handler) { measuredHandler_ = std::move(handler); }
    // The most time one slice of measuring in idle time takes before it lets events in.
    static constexpr int kIdleSliceMs = 8;
    // Tests only: at most rows rows a slice (0: as many as the time allows), so that a small
    // plan is measured in several slices on any machine.
    void SetIdleSliceRowsForTesting(int rows) { idleSliceRows_ = rows; }

    // The tree glyph record of a data row's name column (6 left, 8 right) into `bytes` (depth +
    // 2 bytes); the name cell's tree image (-1 none). Empty and -1 for a row without an entry or
    // another column. While measuring, or for a hidden row in GetCell, all bytes are 0.
    int BuildGlyphRecord(int row, int col, std::vector<std::uint8_t>& bytes) const;
    // The expander byte of the row's name column alone (0, 4, 5 or 6).
    std::uint8_t ExpanderGlyph(int row, int col) const;
    // Whether column 0 of a data row has the hidden-rows mark switched on (it shows when the
    // row is shown and the next one hidden): off only where the next row starts the row's own
    // collapsed subtree, whose "+" boxes are the way in.
    bool WantsHiddenMark(int row) const;

    // Height operations on data rows (others do nothing); each resets the scroll bars.
    // The rows of the row's subtree one level deeper (all: at any depth) get the default height.
    virtual void Expand(int row, bool all);
    // Every row of the row's subtree gets height 0.
    virtual void Collapse(int row);
    // Every data row gets the default height.
    virtual void ExpandAll();
    // Rows at depth 0 get the default height, the others 0.
    virtual void CollapseAll();
    // A click on a box of a name column `col` (6, 8): "-" collapses, "+" expands (all: every
    // level); for a row without a box there, or another col, the next row's height decides
    // (shown: collapse, hidden: expand). Nothing but Refresh on the last row.
    void Toggle(int row, bool all, int col = -1) override;
    // A hidden row and its hidden ancestors get the default height; no repaint.
    virtual void RevealRow(int row);
    // A shown data row becomes exactly the top row (as far as the scroll range allows).
    virtual void ScrollToRow(int row);
    // The hidden rows right after the row, up to the first shown one, get the default height.
    void ShowFollowingHidden(int row) override;

    // Selection of data rows' non-fixed cells.
    void SelectRow(int row, bool additive);
    void SelectAll();
    void ToggleAllSelection();

    // The height of a shown row: the normal default cell's.
    int ShownRowHeight() const;

private:
    // Siblings are the rows with the same parent row (-1 for the top rows); they follow each
    // other by `end`. A row's kind is whether it has a left stamp, a right stamp and hangs
    // one level below its parent (depth 0 without one), as every row but the child of an
    // entry without a row does.
    struct RowInfo {
        int entry = -1;    // index into the Proxy entries
        int depth = -1;    // the node's depth
        int parent = -1;   // the row of the parent node, -1 at depth 0
        int end = 0;       // the first row after the row's subtree
        int nextKind = 0;  // the first later sibling of another kind; the siblings' end if none
    };

    const FSTreeNode* NodeOf(int row) const;
    bool IsDataRow(int row) const;
    bool HasStamp(int row, bool left) const;
    bool IsShown(int row) const { return GetRowHeight(row) > 0; }
    // The row's ancestor at `depth` (the row itself at its own depth).
    int AncestorAt(int row, int depth) const;
    // The first row after the row's siblings (its parent's end; the row count at the top).
    int SiblingsEnd(int row) const;
    // Whether the row hangs one level below its parent row (at depth 0 without one).
    bool IsRegular(int row) const;
    // From the sibling `row` on (or siblingsEnd), the first sibling that has a stamp on the
    // side or is not regular; siblingsEnd when none. Runs of one kind cost one step.
    int StampedOrIrregularSibling(int row, int siblingsEnd, bool left) const;
    // Whether a shown row of depth exactly `depth`, with a stamp on the side, lies in [from,
    // to) outside the subtrees of deeper rows it starts in.
    bool ShownSiblingWithStamp(int from, int to, int depth, bool left) const;
    void FillRow(GridItemInfo& item) const;
    void FillDataCell(GridItemInfo& item, int entry) const;
    // Heights of many rows at once: drawing off while they change, the bars reset once.
    template <typename Fn>
    void SetHeights(int first, int end, Fn heightOf);
    void ResetShape();

    // A name column's measuring in idle time: the next data row, the widest cell so far and
    // the width the column was given.
    struct IdleMeasure {
        bool active = false;
        int next = 0;
        int widest = 0;
        int given = 0;
    };
    IdleMeasure& IdleOf(int col) { return idle_[col == PGC_LEFT_PATH ? 0 : 1]; }
    void StartIdleMeasure(int col, int width);
    // One slice: rows of every active name column until kIdleSliceMs have passed.
    void MeasureInIdleTime();
    void StopIdleMeasures();
    int CellWidth(int row, int col, gui::Canvas* dc) const;

    Proxy* proxy_ = nullptr;
    const CPreferences* preferences_ = nullptr;
    std::vector<RowInfo> rowInfo_;  // one per grid row; the header row's entry -1
    std::uint32_t leftFiles_ = 0, leftFolders_ = 0, rightFiles_ = 0, rightFolders_ = 0;
    // What a size column's width depends on, per side (0 left, 1 right), found by SetProxy:
    // the largest file, and whether there are files and folders at all.
    struct SizeFacts {
        std::uint64_t largest = 0;
        bool files = false;
        bool folders = false;
    };
    std::array<SizeFacts, 2> sizeFacts_{};
    std::array<CString, 13> titles_;
    std::array<CString, 6> statusWords_;
    std::array<std::uint32_t, PGC_COUNT> formats_{};
    int col0HeaderImage_ = -1;
    std::array<int, 13> measured_{};
    bool showUtc_ = false;
    int autoSizeThreshold_ = 500;
    mutable bool measuring_ = false;
    GridImageList stateImages_;
    GridImageList rowImages_;
    // The three reused cells and the one record of this grid.
    mutable CGridCell textCell_;
    mutable CImageListCell col0Cell_;
    mutable CGridVTreeCell treeCell_;
    mutable GridItemInfo info_;
    mutable std::vector<std::uint8_t> glyphs_;
    std::array<IdleMeasure, 2> idle_;
    int idleSliceRows_ = 0;
    std::unique_ptr<gui::Canvas> idleCanvas_;
    QTimer idleTimer_;
    std::function<void(int col, int width)> measuredHandler_;
};
