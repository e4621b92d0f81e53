#pragma once
// How a grid falls onto printed pages, as pure functions of its sizes: the page geometry in
// logical units (about the screen's pixels) and the bands of rows and columns. Pages are
// numbered row band by row band: page p shows row band (p - 1) / column bands and column band
// (p - 1) % column bands. Every page repeats the fixed rows over its columns and the fixed
// columns beside its rows; the fixed corner appears on the first column band only.
//
// Plain values; no Qt, no thread rules.
#include <cstdint>
#include <vector>

#include "controls/grid/grid_sizes.h"
#include "platform/gui/geometry.h"

// The non-fixed rows (columns) first .. end - 1 of one band of pages.
struct GridBand {
    int first = 0;
    int end = 0;
    bool operator==(const GridBand&) const = default;
};

// One page: its rows and columns, its bands (0-based) and whether the fixed corner is printed.
struct GridPage {
    GridBand rows;
    GridBand cols;
    int rowBand = 0;
    int colBand = 0;
    bool corner = true;
};

struct GridPagination {
    std::vector<GridBand> rowBands;  // never empty
    std::vector<GridBand> colBands;  // never empty
    int PageCount() const { return static_cast<int>(rowBands.size() * colBands.size()); }
    // Page 1 .. PageCount(), clamped into that range.
    GridPage Page(int page) const;
};

// Splits the entries fixed .. count - 1 into bands of at most `room` pixels each: a shown
// entry that does not fit starts the next band, hidden ones (size 0) stay in the band they
// follow, and a band always holds its first shown entry, however tall (so an entry larger than
// the room gets a band of its own and a room of 0 or less gives one entry a band). A negative
// room is no limit when `unbounded`. One empty band when there are no entries.
std::vector<GridBand> SplitIntoBands(const GridSizes& sizes, int fixed, std::int64_t room, bool unbounded = false);

// The bands of a print: rows by the body height, columns by the body width, or all columns in
// one band when `acrossPages` is off.
GridPagination PaginateGrid(const GridSizes& rows, int fixedRows, const GridSizes& cols, int fixedCols,
                            std::int64_t bodyHeight, std::int64_t bodyWidth, bool acrossPages);

// The page geometry of a print in logical units.
struct GridPageGeometry {
    gui::Size page;               // the logical page
    int margins = 0;              // left plus right margin
    std::int64_t bodyHeight = 0;  // room for the non-fixed rows of a page
    std::int64_t bodyWidth = 0;   // room for the non-fixed columns of a page
};

struct GridPageInput {
    bool acrossPages = false;  // the print option: pages across at the printer's scale
    gui::Size devicePage;      // the printable page in device pixels
    gui::Size printerDpi;      // device pixels an inch
    gui::Size screenDpi;       // the grid's screen pixels an inch
    gui::Size charSize;        // the printer font's average character and line height
    int leftMarginChars = 4, rightMarginChars = 4;
    int headerLines = 2, footerLines = 2, gapLines = 1;
    std::int64_t totalWidth = 0;   // all columns
    std::int64_t fixedWidth = 0;   // the fixed columns
    std::int64_t fixedHeight = 0;  // the fixed rows
};

// With pages across: the device page scaled from the printer's to the screen's resolution,
// three quarters of it. Without: as wide as all columns and the margins, as high as the
// device page's proportions make that. The body is what the header, the footer, the two gaps
// and the fixed rows (columns and margins) leave. Sizes are at least 1, so a device that
// reports nothing still gives a page.
GridPageGeometry ComputePageGeometry(const GridPageInput& in);
