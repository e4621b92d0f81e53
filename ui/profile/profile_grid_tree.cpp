// The plan grid's tree: glyph records of the name columns, the hidden-rows mark, and the
// height operations that expand, collapse, reveal and scroll.
//
// Every walk over "the following rows" steps from a row to the end of its subtree (kept per
// row), finds the next shown row through the heights' running sums and passes a run of
// siblings without a stamp on the side in one step (the next sibling of another kind, kept
// per row), so it costs the depth plus the siblings it looks at, never the rows below. A
// folder that exists on one side only (the first synchronisation into an empty side) is such
// a run: its rows' records on the empty side look at no sibling one by one.
#include <QScopedValueRollback>
#include <algorithm>

#include "engine/proxy.h"
#include "engine/tree/fs_tree.h"
#include "ui/profile/plan_images.h"
#include "ui/profile/profile_grid.h"

namespace {

bool IsNameColumn(int col) { return col == PGC_LEFT_PATH || col == PGC_RIGHT_PATH; }

}  // namespace

int CProfileGrid::AncestorAt(int row, int depth) const {
    while (row >= 0 && rowInfo_[static_cast<std::size_t>(row)].depth > depth)
        row = rowInfo_[static_cast<std::size_t>(row)].parent;
    return row;
}

int CProfileGrid::SiblingsEnd(int row) const {
    const int parent = rowInfo_[static_cast<std::size_t>(row)].parent;
    return parent >= 0 ? rowInfo_[static_cast<std::size_t>(parent)].end : GetRowCount();
}

bool CProfileGrid::IsRegular(int row) const {
    const RowInfo& info = rowInfo_[static_cast<std::size_t>(row)];
    return info.depth == (info.parent >= 0 ? rowInfo_[static_cast<std::size_t>(info.parent)].depth + 1 : 0);
}

int CProfileGrid::StampedOrIrregularSibling(int row, int siblingsEnd, bool left) const {
    // A regular row without the stamp starts a run of such rows up to its next kind.
    while (row < siblingsEnd && IsRegular(row) && !HasStamp(row, left))
        row = rowInfo_[static_cast<std::size_t>(row)].nextKind;
    return std::min(row, siblingsEnd);
}

// The first shown row in the range decides about the sibling whose subtree holds it; past a
// sibling that is not the one, the regular siblings without a stamp after it are passed at
// once: none of them is the one, and none ends the search early (each is a row of `depth`
// below the same parent, so the search would only step over it).
bool CProfileGrid::ShownSiblingWithStamp(int from, int to, int depth, bool left) const {
    const GridSizes& heights = GetRowHeights();
    int p = from;
    while (p < to) {
        const int q = heights.NextShown(p - 1);
        if (q < 0 || q >= to) return false;
        const int sibling = AncestorAt(q, depth);
        if (sibling < p || rowInfo_[static_cast<std::size_t>(sibling)].depth != depth) return false;
        if (sibling == q && HasStamp(q, left)) return true;
        const int next = rowInfo_[static_cast<std::size_t>(sibling)].end;
        p = IsRegular(sibling) ? StampedOrIrregularSibling(next, SiblingsEnd(sibling), left) : next;
    }
    return false;
}

std::uint8_t CProfileGrid::ExpanderGlyph(int row, int col) const {
    if (!IsDataRow(row) || !IsNameColumn(col)) return kGlyphNone;
    const bool left = col == PGC_LEFT_PATH;
    if (!HasStamp(row, left)) return kGlyphNone;
    const RowInfo& info = rowInfo_[static_cast<std::size_t>(row)];
    if (ShownSiblingWithStamp(row + 1, info.end, info.depth + 1, left)) return kGlyphExpanded;
    // Any child with the stamp, shown or not.
    for (int child = StampedOrIrregularSibling(row + 1, info.end, left); child < info.end;
         child = StampedOrIrregularSibling(rowInfo_[static_cast<std::size_t>(child)].end, info.end, left))
        if (HasStamp(child, left)) return kGlyphCollapsed;
    return kGlyphNoBox;
}

int CProfileGrid::BuildGlyphRecord(int row, int col, std::vector<std::uint8_t>& bytes) const {
    bytes.clear();
    if (!IsDataRow(row) || !IsNameColumn(col)) return -1;
    const RowInfo& info = rowInfo_[static_cast<std::size_t>(row)];
    const auto level = static_cast<std::size_t>(info.depth);
    bytes.assign(level + 2, kGlyphNone);
    if (measuring_) return 0;
    const bool left = col == PGC_LEFT_PATH;
    const bool has = HasStamp(row, left);

    int image = -1;
    const std::uint8_t expander = ExpanderGlyph(row, col);
    bytes[level + 1] = expander;
    if (expander == kGlyphExpanded) {
        image = PRI_FOLDER_EXPANDED;
    } else if (expander == kGlyphCollapsed) {
        image = PRI_FOLDER_COLLAPSED;
    } else if (expander == kGlyphNoBox) {
        const CSyncRecord& record = NodeOf(row)->record;
        const FileStamp& stamp = left ? *record.left : *record.right;
        const std::uint8_t inaccessible = left ? FG_LEFT_INACCESSIBLE : FG_RIGHT_INACCESSIBLE;
        image = !stamp.IsDirectory()         ? PRI_FILE
                : (record.FG & inaccessible) ? PRI_FOLDER_UNLISTED
                                             : PRI_FOLDER_COLLAPSED;
    }

    // Level k: a later shown sibling with a stamp of the row's ancestor at depth k, found
    // after that ancestor's subtree and before the end of its parent's.
    int ancestor = row;
    for (int k = info.depth; k >= 0; --k) {
        ancestor = AncestorAt(ancestor, k);
        bool later = false;
        if (ancestor >= 0 && rowInfo_[static_cast<std::size_t>(ancestor)].depth == k) {
            const RowInfo& a = rowInfo_[static_cast<std::size_t>(ancestor)];
            const int to = a.parent >= 0 ? rowInfo_[static_cast<std::size_t>(a.parent)].end : GetRowCount();
            later = ShownSiblingWithStamp(a.end, to, k, left);
        }
        bytes[static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>((has && k == info.depth ? kGlyphLast : 0) + (later ? kGlyphPassing : 0));
    }
    return image;
}

// Where the next row is hidden the mark is the way to show it, except at the start of the
// row's own collapsed subtree, which its "+" boxes open.
bool CProfileGrid::WantsHiddenMark(int row) const {
    if (!IsDataRow(row)) return false;
    const RowInfo& info = rowInfo_[static_cast<std::size_t>(row)];
    if (row + 1 >= info.end || IsShown(row + 1)) return true;
    bool box = false, open = false;
    for (int col : {PGC_LEFT_PATH, PGC_RIGHT_PATH}) {
        const std::uint8_t glyph = ExpanderGlyph(row, col);
        box = box || glyph == kGlyphExpanded || glyph == kGlyphCollapsed;
        open = open || glyph == kGlyphExpanded;
    }
    return !box || open;
}

template <typename Fn>
void CProfileGrid::SetHeights(int first, int end, Fn heightOf) {
    const bool redraw = GetRedraw();
    if (redraw) SetRedraw(false);
    for (int r = first; r < end; ++r) {
        const int height = heightOf(r);
        if (height >= 0 && height != GetRowHeight(r)) SetRowHeight(r, height);
    }
    if (redraw) SetRedraw(true);
    ResetScrollBars();
}

void CProfileGrid::Expand(int row, bool all) {
    if (!IsDataRow(row)) return;
    const RowInfo& info = rowInfo_[static_cast<std::size_t>(row)];
    const int height = ShownRowHeight();
    if (all) {
        SetHeights(row + 1, info.end, [&](int) { return height; });
        return;
    }
    // The direct children alone: each step jumps over a child's subtree.
    const bool redraw = GetRedraw();
    if (redraw) SetRedraw(false);
    for (int child = row + 1; child < info.end; child = rowInfo_[static_cast<std::size_t>(child)].end)
        if (GetRowHeight(child) != height) SetRowHeight(child, height);
    if (redraw) SetRedraw(true);
    ResetScrollBars();
}

void CProfileGrid::Collapse(int row) {
    if (!IsDataRow(row)) return;
    SetHeights(row + 1, rowInfo_[static_cast<std::size_t>(row)].end, [](int) { return 0; });
}

void CProfileGrid::ExpandAll() {
    if (!proxy_) return;
    const int height = ShownRowHeight();
    SetHeights(GetFixedRowCount(), GetRowCount(), [&](int) { return height; });
}

void CProfileGrid::CollapseAll() {
    if (!proxy_) return;
    const int height = ShownRowHeight();
    SetHeights(GetFixedRowCount(), GetRowCount(),
               [&](int r) { return rowInfo_[static_cast<std::size_t>(r)].depth == 0 ? height : 0; });
}

void CProfileGrid::Toggle(int row, bool all, int col) {
    if (IsDataRow(row) && row + 1 < GetRowCount()) {
        const std::uint8_t box = IsNameColumn(col) ? ExpanderGlyph(row, col) : kGlyphNone;
        if (box == kGlyphExpanded)
            Collapse(row);
        else if (box == kGlyphCollapsed)
            Expand(row, all);
        else if (IsShown(row + 1))
            Collapse(row);
        else
            Expand(row, all);
    }
    Refresh();
}

void CProfileGrid::RevealRow(int row) {
    if (!IsDataRow(row) || IsShown(row)) return;
    const int height = ShownRowHeight();
    for (int r = row; r >= GetFixedRowCount(); r = rowInfo_[static_cast<std::size_t>(r)].parent)
        if (!IsShown(r)) SetRowHeight(r, height);
}

// Both ways the row becomes exactly the top row: the position is the height of the
// non-fixed rows before it.
void CProfileGrid::ScrollToRow(int row) {
    if (!IsDataRow(row) || !IsShown(row)) return;
    if (GetTopleftNonFixedCell().row == row) return;
    const GridSizes& heights = GetRowHeights();
    const std::int64_t target = heights.Position(row) - heights.Position(GetFixedRowCount());
    if (SetScrollPos32(SB_VERT, static_cast<int>(std::min<std::int64_t>(target, INT32_MAX)), true)) Refresh();
}

void CProfileGrid::ShowFollowingHidden(int row) {
    if (!IsDataRow(row)) return;
    const int next = GetRowHeights().NextShown(row);
    const int end = next < 0 ? GetRowCount() : next;
    const int height = ShownRowHeight();
    SetHeights(row + 1, end, [&](int) { return height; });
    Refresh();
}
