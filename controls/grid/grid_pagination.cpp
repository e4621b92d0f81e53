/*
 * Splits a grid's non-fixed rows and columns into page-sized bands and maps a page number onto one
 * row band and one column band. It also works out the logical page size and the body room left for
 * those bands.
 */
#include "controls/grid/grid_pagination.h"

#include <algorithm>

#include "controls/grid/grid_geometry.h"

std::vector<GridBand> SplitIntoBands(const GridSizes& sizes, int fixed, std::int64_t room, bool unbounded) {
    const int count = sizes.GetCount();
    const int first = std::clamp(fixed, 0, count);
    if (unbounded || first == count) return {GridBand{first, count}};
    std::vector<GridBand> bands;
    GridBand band{first, first};
    std::int64_t used = 0;
    bool holdsShown = false;
    for (int i = first; i < count; ++i) {
        const int size = sizes.Get(i);
        // A band is closed only once it holds a shown entry. Example: a room of 100 and sizes 60,
        // 60, 0, 30 give bands 0..0 and 1..3. The second 60 breaks the first band, and the hidden
        // entry and the 30 fit after it.
        if (size > 0 && holdsShown && used + size > room) {
            band.end = i;
            bands.push_back(band);
            band = GridBand{i, i};
            used = 0;
        }
        used += size;
        holdsShown = holdsShown || size > 0;
    }
    band.end = count;
    bands.push_back(band);
    return bands;
}

GridPagination PaginateGrid(const GridSizes& rows, int fixedRows, const GridSizes& cols, int fixedCols,
                            std::int64_t bodyHeight, std::int64_t bodyWidth, bool acrossPages) {
    GridPagination pages;
    pages.rowBands = SplitIntoBands(rows, fixedRows, bodyHeight);
    pages.colBands = SplitIntoBands(cols, fixedCols, bodyWidth, !acrossPages);
    return pages;
}

GridPage GridPagination::Page(int page) const {
    const int across = static_cast<int>(colBands.size());
    const int index = std::clamp(page, 1, PageCount()) - 1;
    GridPage p;
    // Pages run along the column bands first: with two column bands, page 3 is index 2, which is
    // row band 1 and column band 0.
    p.rowBand = index / across;
    p.colBand = index % across;
    p.rows = rowBands[static_cast<std::size_t>(p.rowBand)];
    p.cols = colBands[static_cast<std::size_t>(p.colBand)];
    p.corner = p.colBand == 0;
    return p;
}

GridPageGeometry ComputePageGeometry(const GridPageInput& in) {
    GridPageGeometry g;
    const std::int64_t charWidth = std::max(in.charSize.cx, 0), charHeight = std::max(in.charSize.cy, 0);
    g.margins = ClampToInt((std::int64_t{in.leftMarginChars} + in.rightMarginChars) * charWidth);
    const std::int64_t deviceWidth = std::max(in.devicePage.cx, 1), deviceHeight = std::max(in.devicePage.cy, 1);
    std::int64_t width = 0, height = 0;
    if (in.acrossPages) {
        // Multiplying before dividing keeps precision. A width of 4800 pixels at 600 dpi shown on
        // a 96-dpi screen gives 4800 * 96 / 600 = 768, which the three-quarter scale makes 576.
        width = deviceWidth * std::max(in.screenDpi.cx, 1) / std::max(in.printerDpi.cx, 1) * 3 / 4;
        height = deviceHeight * std::max(in.screenDpi.cy, 1) / std::max(in.printerDpi.cy, 1) * 3 / 4;
    } else {
        width = std::min<std::int64_t>(in.totalWidth + g.margins, INT32_MAX);
        // The height is rounded to the nearest unit: a width of 1000 on a 4800 by 6000 device page
        // gives (6000000 + 2400) / 4800 = 1250.
        height = (width * deviceHeight + deviceWidth / 2) / deviceWidth;
    }
    g.page = gui::Size(ClampToInt(std::max<std::int64_t>(width, 1)), ClampToInt(std::max<std::int64_t>(height, 1)));
    // Two gap lines are counted along with the header and footer lines. The body height takes
    // these lines in character heights off the page, and the fixed rows as well.
    const std::int64_t lines = std::int64_t{in.headerLines} + in.footerLines + 2 * std::int64_t{in.gapLines};
    g.bodyHeight = g.page.cy - lines * charHeight - in.fixedHeight;
    g.bodyWidth = g.page.cx - in.fixedWidth - g.margins;
    return g;
}
