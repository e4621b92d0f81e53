/*
 * Keeps a row-major bit matrix of selected cells in 32-bit words, with a count of set bits and a
 * word range lowWord_..highWord_ that every set bit lies in. SetGrid and Resize size the matrix
 * through Allocate, which discards all bits. SetSelectedRange and ToggleRange first clamp a block
 * past the fixed rows and columns. They then change bits a word at a time where nothing needs
 * repainting, or cell by cell otherwise, copying each change into the host's cell objects outside
 * virtual mode. InsertRow and DeleteRow rebuild the words with Shifted so the other rows keep
 * their selection.
 */
#include "controls/grid/grid_selector.h"

#include <algorithm>
#include <bit>
#include <new>

namespace {

// Rounds up: 33 cells need 2 words, 0 cells need none.
std::size_t WordsFor(std::uint64_t cells) { return static_cast<std::size_t>((cells + 31) / 32); }

// The 32 bits that start at bit `index`, zeros past the end.
std::uint32_t Extract(const std::vector<std::uint32_t>& v, std::uint64_t index) {
    // Joins words w and w + 1 into 64 bits and shifts by the offset: index 40 takes bits 8..31 of
    // word 1 and bits 0..7 of word 2. A word past the vector reads as 0.
    const std::size_t w = static_cast<std::size_t>(index / 32);
    const unsigned off = static_cast<unsigned>(index % 32);
    const std::uint64_t lo = w < v.size() ? v[w] : 0;
    const std::uint64_t hi = w + 1 < v.size() ? v[w + 1] : 0;
    return static_cast<std::uint32_t>(((hi << 32) | lo) >> off);
}

// Unchecked: index must lie inside v's words.
bool GetBit(const std::vector<std::uint32_t>& v, std::uint64_t index) { return (v[index / 32] >> (index % 32)) & 1u; }

// Builds the bits of a matrix with `gap` bits inserted (insert) or removed (erase) at bit `at`,
// word by word; the few words that straddle the gap go bit by bit.
std::vector<std::uint32_t> Shifted(const std::vector<std::uint32_t>& src, std::uint64_t newTotal, std::uint64_t at,
                                   std::uint64_t gap, bool insert) {
    // Output bit o comes from source bit o before `at`. On insert it is 0 for at..at+gap-1 and
    // source bit o - gap after. On erase it is source bit o + gap. With cols 10 and a row inserted
    // at row 2 (at 20, gap 10), word 0 straddles and goes bit by bit, and word 1 is Extract(src,
    // 22).
    std::vector<std::uint32_t> out(WordsFor(newTotal), 0);
    for (std::size_t j = 0; j < out.size(); ++j) {
        const std::uint64_t lo = std::uint64_t{j} * 32, hi = lo + 32;
        if (hi <= at) {
            out[j] = Extract(src, lo);
        } else if (insert ? lo >= at + gap : lo >= at) {
            // On erase this may read bits past the old total; they are zero because no bit beyond
            // rows x columns is set.
            out[j] = insert ? Extract(src, lo - gap) : Extract(src, lo + gap);
        } else {
            std::uint32_t word = 0;
            for (std::uint64_t o = lo; o < hi && o < newTotal; ++o) {
                bool bit;
                if (o < at)
                    bit = GetBit(src, o);
                else if (insert)
                    bit = o >= at + gap && GetBit(src, o - gap);
                else
                    bit = o + gap < std::uint64_t{src.size()} * 32 && GetBit(src, o + gap);
                if (bit) word |= 1u << (o - lo);
            }
            out[j] = word;
        }
    }
    // Whole-word copies can carry source bits past the new total into the last word. With newTotal
    // 50, only the low 18 bits of word 1 are kept.
    if (newTotal % 32 != 0 && !out.empty()) out.back() &= (1u << (newTotal % 32)) - 1;
    return out;
}

}  // namespace

void CGridSelector::SetGrid(GridSelectorHost* grid) {
    grid_ = grid;
    // Resize may do nothing here: resizing disabled or the size unchanged.
    if (grid_) Resize(grid_->GetRowCount(), grid_->GetColumnCount());
}

bool CGridSelector::Allocate(int rows, int cols) {
    // Emptied before the new allocation, so a failed assign leaves a 0 x 0 model with count 0 and
    // an empty word range.
    bits_.clear();
    bits_.shrink_to_fit();
    rows_ = cols_ = 0;
    selectedCount_ = 0;
    lowWord_ = highWord_ = 0;
    try {
        // The product is taken in 64 bits so a large rows x cols cannot overflow int.
        bits_.assign(WordsFor(std::uint64_t(rows) * std::uint64_t(cols)), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    rows_ = rows;
    cols_ = cols;
    return true;
}

void CGridSelector::Resize(int rows, int cols) {
    if (!resizeEnabled_ || rows < 0 || cols < 0) return;
    if (rows == rows_ && cols == cols_) return;
    // Any real change of size clears the whole selection.
    Allocate(rows, cols);
}

// InMatrix is checked first so Bit never reads past the words.
bool CGridSelector::IsSelected(int row, int col) const { return InMatrix(row, col) && Bit(Index(row, col)); }

void CGridSelector::Select(int row, int col) {
    if (!InMatrix(row, col)) return;
    const std::uint64_t i = Index(row, col);
    // Only a real change moves the count, so a repeated Select keeps it equal to the set bits.
    if (!Bit(i)) {
        bits_[i / 32] |= 1u << (i % 32);
        MarkWord(static_cast<std::size_t>(i / 32));
        ++selectedCount_;
    }
}

void CGridSelector::Deselect(int row, int col) {
    if (!InMatrix(row, col)) return;
    const std::uint64_t i = Index(row, col);
    // The word range is not narrowed; it only has to contain every set bit.
    if (Bit(i)) {
        bits_[i / 32] &= ~(1u << (i % 32));
        --selectedCount_;
    }
}

void CGridSelector::MarkWord(std::size_t w) {
    // An empty range is replaced, not widened, or the default 0 would be pulled in. From empty,
    // MarkWord(5) gives 5..6; then MarkWord(2) gives 2..6.
    if (lowWord_ == highWord_) {
        lowWord_ = w;
        highWord_ = w + 1;
    } else {
        lowWord_ = std::min(lowWord_, w);
        highWord_ = std::max(highWord_, w + 1);
    }
}

bool CGridSelector::ClampBlock(int& minRow, int& minCol, int& maxRow, int& maxCol) const {
    const int fixedRows = grid_ ? grid_->GetFixedRowCount() : 0;
    const int fixedCols = grid_ ? grid_->GetFixedColumnCount() : 0;
    // Only bounds inside the fixed area move; negative bounds stay and fail the check. With one
    // fixed row, rows 0..3 become 1..3, and 0..0 becomes 1..1.
    auto raise = [](int& v, int fixed) {
        if (v >= 0 && v < fixed) v = fixed;
    };
    raise(minRow, fixedRows);
    raise(maxRow, fixedRows);
    raise(minCol, fixedCols);
    raise(maxCol, fixedCols);
    return minRow >= 0 && minCol >= 0 && maxRow < rows_ && maxCol < cols_ && minRow <= maxRow && minCol <= maxCol;
}

void CGridSelector::RedrawIfVisible(int row, int col, gui::Canvas* canvas, bool haveRange, int vMinRow, int vMinCol,
                                    int vMaxRow, int vMaxCol) {
    // Needs grid_; its callers check it first. Rows or columns of size 0 are hidden and not
    // repainted.
    if (!haveRange || row < vMinRow || row > vMaxRow || col < vMinCol || col > vMaxCol) return;
    if (grid_->GetRowHeight(row) > 0 && grid_->GetColumnWidth(col) > 0) grid_->RedrawSelectedCell(row, col, canvas);
}

void CGridSelector::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, gui::Canvas* canvas,
                                     bool bSelectCells) {
    if (!grid_) return;
    int vMinRow = -1, vMinCol = -1, vMaxRow = -1, vMaxCol = -1;
    const bool haveRange = grid_->GetVisibleRange(&vMinRow, &vMinCol, &vMaxRow, &vMaxCol);
    const bool virtualMode = grid_->GetVirtualMode();
    // Clamped before clearing, so cells already in the new block keep their bit and are not
    // repainted.
    const bool valid = ClampBlock(minRow, minCol, maxRow, maxCol);
    auto inBlock = [&](int r, int c) { return r >= minRow && r <= maxRow && c >= minCol && c <= maxCol; };

    if (!addMode_ && bSelectCells) {
        // Every selected cell outside the new block loses its selection; only the words that
        // may hold set bits are visited, and only their set bits, so moving a one-row selection
        // in a grid of a million rows costs a few words.
        std::size_t low = 0, high = 0;
        for (std::size_t w = lowWord_; w < std::min(highWord_, bits_.size()); ++w) {
            std::uint32_t word = bits_[w];
            while (word != 0) {
                // Takes the lowest set bit and clears it from the local copy, so only set bits are
                // visited.
                const int b = std::countr_zero(word);
                word &= word - 1;
                const std::uint64_t index = std::uint64_t{w} * 32 + static_cast<unsigned>(b);
                // A set bit implies rows x columns is above 0, so cols_ is not 0 here.
                const int r = static_cast<int>(index / static_cast<std::uint64_t>(cols_));
                const int c = static_cast<int>(index % static_cast<std::uint64_t>(cols_));
                if (!InMatrix(r, c) || (valid && inBlock(r, c))) continue;
                if (!virtualMode) grid_->SetCellSelectedBit(r, c, false);
                RedrawIfVisible(r, c, canvas, haveRange, vMinRow, vMinCol, vMaxRow, vMaxCol);
                bits_[w] &= ~(1u << b);
                --selectedCount_;
            }
            // The range is rebuilt from the words that still hold bits: if only words 7 and 9 keep
            // some, it becomes 7..10.
            if (bits_[w] != 0) {
                if (low == high) low = w;
                high = w + 1;
            }
        }
        lowWord_ = low;
        highWord_ = high;
    }
    // An invalid block still cleared the old selection in replace mode.
    if (!valid) return;

    for (int r = minRow; r <= maxRow; ++r) {
        const bool rowVisible = haveRange && r >= vMinRow && r <= vMaxRow;
        if (virtualMode && !rowVisible) {
            // Nothing to repaint: the row's bits change a word at a time.
            const std::uint64_t start = Index(r, minCol), end = Index(r, maxCol) + 1;
            for (std::uint64_t i = start; i < end;) {
                const std::size_t w = static_cast<std::size_t>(i / 32);
                const unsigned off = static_cast<unsigned>(i % 32);
                const unsigned n = static_cast<unsigned>(std::min<std::uint64_t>(32 - off, end - i));
                // 32 bits is a special case because shifting 1u by 32 is undefined.
                const std::uint32_t mask = (n == 32 ? ~0u : ((1u << n) - 1)) << off;
                const int before = std::popcount(bits_[w] & mask);
                if (bSelectCells) {
                    bits_[w] |= mask;
                    MarkWord(w);
                    // Only newly set bits are added: n minus the bits already set.
                    selectedCount_ += static_cast<int>(n) - before;
                } else {
                    bits_[w] &= ~mask;
                    selectedCount_ -= before;
                }
                i += n;
            }
            continue;
        }
        for (int c = minCol; c <= maxCol; ++c) {
            const bool was = IsSelected(r, c);
            bool changed;
            if (virtualMode) {
                // In virtual mode the bit model is the only record of the old state.
                changed = was != bSelectCells;
            } else {
                const int cellBit = grid_->SetCellSelectedBit(r, c, bSelectCells);
                // A missing cell object (-1) counts as changed, so the cell is still repainted.
                changed = cellBit < 0 || (cellBit != 0) != bSelectCells;
            }
            // The bit model is updated in both modes, keeping the count right.
            if (bSelectCells)
                Select(r, c);
            else
                Deselect(r, c);
            if (changed) RedrawIfVisible(r, c, canvas, haveRange, vMinRow, vMinCol, vMaxRow, vMaxCol);
        }
    }
}

void CGridSelector::ToggleRange(int minRow, int minCol, int maxRow, int maxCol) {
    if (!grid_) return;
    if (!ClampBlock(minRow, minCol, maxRow, maxCol)) return;
    const bool virtualMode = grid_->GetVirtualMode();
    for (int r = minRow; r <= maxRow; ++r) {
        // Virtual mode always flips whole words, since this method repaints nothing.
        if (virtualMode) {
            const std::uint64_t start = Index(r, minCol), end = Index(r, maxCol) + 1;
            for (std::uint64_t i = start; i < end;) {
                const std::size_t w = static_cast<std::size_t>(i / 32);
                const unsigned off = static_cast<unsigned>(i % 32);
                const unsigned n = static_cast<unsigned>(std::min<std::uint64_t>(32 - off, end - i));
                const std::uint32_t mask = (n == 32 ? ~0u : ((1u << n) - 1)) << off;
                const int before = std::popcount(bits_[w] & mask);
                bits_[w] ^= mask;
                MarkWord(w);
                // XOR sets n - before bits and clears before: with n 8 and before 3 the count
                // rises by 2.
                selectedCount_ += static_cast<int>(n) - 2 * before;
                i += n;
            }
            continue;
        }
        for (int c = minCol; c <= maxCol; ++c) {
            const bool now = !IsSelected(r, c);
            if (now)
                Select(r, c);
            else
                Deselect(r, c);
            // Outside virtual mode the cell object gets the new state too.
            grid_->SetCellSelectedBit(r, c, now);
        }
    }
}

bool CGridSelector::InsertRow(int row) {
    // row == rows_ appends a row at the end.
    if (row < 0 || row > rows_) return false;
    const std::uint64_t cols = static_cast<std::uint64_t>(cols_);
    const std::uint64_t total = (static_cast<std::uint64_t>(rows_) + 1) * cols;
    try {
        bits_ = Shifted(bits_, total, static_cast<std::uint64_t>(row) * cols, cols, true);
    } catch (const std::bad_alloc&) {
        // A failed allocation leaves an empty 0 x 0 model.
        Allocate(0, 0);
        return false;
    }
    // The count is unchanged: the inserted bits are all zero.
    ++rows_;
    lowWord_ = 0;  // the set bits moved: any word may hold some
    highWord_ = bits_.size();
    return true;
}

bool CGridSelector::DeleteRow(int row) {
    if (row < 0 || row >= rows_) return false;
    const std::uint64_t cols = static_cast<std::uint64_t>(cols_);
    int removed = 0;
    // Counted before Shifted drops the row's bits, since they cannot be counted afterwards.
    for (int c = 0; c < cols_; ++c) removed += IsSelected(row, c) ? 1 : 0;
    const std::uint64_t total = (static_cast<std::uint64_t>(rows_) - 1) * cols;
    try {
        bits_ = Shifted(bits_, total, static_cast<std::uint64_t>(row) * cols, cols, false);
    } catch (const std::bad_alloc&) {
        Allocate(0, 0);
        return false;
    }
    --rows_;
    lowWord_ = 0;
    highWord_ = bits_.size();
    selectedCount_ -= removed;
    return true;
}
