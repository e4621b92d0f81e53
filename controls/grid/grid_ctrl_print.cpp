// Printing: the page set-up, a page's header, fixed rows and columns, cells and footer, and
// the device over a Qt paged device that a print job draws on.
#include <QPagedPaintDevice>
#include <QPointer>
#include <algorithm>
#include <ctime>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_print.h"
#include "platform/gui/qpainter_canvas.h"
#include "platform/gui/qt_convert.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

// The page layout in text lines and characters of the printer font.
constexpr int kHeaderLines = 2;
constexpr int kFooterLines = 2;
constexpr int kLeftMarginChars = 4;
constexpr int kRightMarginChars = 4;
constexpr int kGapLines = 1;

// The average character is measured over the 52 letters.
constexpr std::u16string_view kAlphabet = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr std::uint32_t kSingleLine = gui::DT_VCENTER | gui::DT_SINGLELINE | gui::DT_NOPREFIX;
constexpr gui::Pen kLinePen{gui::PS_SOLID, 1, 0};

// The date and time of the clock in the locale's form, empty when it cannot be formatted.
std::u16string LocalDateTime(std::time_t when) {
    std::tm local{};
    char text[128];
    if (!localtime_r(&when, &local) || std::strftime(text, sizeof text, "%c", &local) == 0) return {};
    return QString::fromLocal8Bit(text).toStdU16String();
}

// The header's or footer's two texts in the bold printer font, black without background:
// `first` aligned by `align`, `right` at the right; a line across the rectangle at `lineY`.
void PrintTitleBand(gui::Canvas& dc, gui::LogFont font, const gui::Rect& rect, std::u16string_view first,
                    std::uint32_t align, std::u16string_view right, int lineY) {
    font.weight = gui::FW_BOLD;
    dc.Save();
    dc.SetFont(font);
    dc.SetTextColor(0);
    dc.SetBkMode(gui::TRANSPARENT);
    gui::Rect r = rect;
    dc.DrawText(first, r, align | kSingleLine);
    r = rect;
    dc.DrawText(right, r, gui::DT_RIGHT | kSingleLine);
    dc.SetPen(kLinePen);
    dc.MoveTo({rect.left, lineY});
    dc.LineTo({rect.right, lineY});
    dc.Restore();
}

}  // namespace

void CGridCtrl::OnBeginPrinting(GridPrintDevice* dc, GridPrintInfo* info) {
    if (!dc || !info) return;
    printerFont_ = gui::LogFont{};
    printerFont_.height = -10;
    printerFont_.weight = gui::FW_NORMAL;
    printerFont_.faceName = u"Arial";
    hasPrinterFont_ = true;
    gui::Canvas& canvas = dc->Canvas();
    canvas.Save();
    canvas.SetFont(printerFont_);
    const gui::Size extent = canvas.GetTextExtent(kAlphabet);
    canvas.Restore();
    printChar_ = gui::Size(extent.cx / static_cast<int>(kAlphabet.size()), extent.cy);
    printTwoColour_ = dc->IsTwoColour();

    GridPageInput in;
    in.acrossPages = printOption_;
    in.devicePage = dc->PageSize();
    in.printerDpi = dc->Resolution();
    in.screenDpi = gui::Size(logicalDpiX(), logicalDpiY());
    in.charSize = printChar_;
    in.leftMarginChars = kLeftMarginChars;
    in.rightMarginChars = kRightMarginChars;
    in.headerLines = kHeaderLines;
    in.footerLines = kFooterLines;
    in.gapLines = kGapLines;
    in.totalWidth = colWidths_.Total();
    in.fixedWidth = GetFixedColumnWidth();
    in.fixedHeight = GetFixedRowHeight();
    printGeometry_ = ComputePageGeometry(in);
    printPages_ = PaginateGrid(rowHeights_, fixedRows_, colWidths_, fixedCols_, printGeometry_.bodyHeight,
                               printGeometry_.bodyWidth, printOption_);
    info->minPage = 1;
    info->maxPage = printPages_.PageCount();
    info->currentPage = 1;
}

// The page in logical units mapped onto the device page, moved right by the left margin: the
// header, below it after a gap the fixed corner, the fixed rows right of it and the fixed
// columns below it, then the body; the footer at the bottom of the logical page. Everything
// below the header is clipped to the page's body, so a row taller than the body is cut at its
// bottom and a column wider than it at its right.
void CGridCtrl::OnPrint(GridPrintDevice* dc, GridPrintInfo* info) {
    if (!dc || !info || !hasPrinterFont_) return;
    const std::weak_ptr<int> alive = alive_;
    printPage_ = printPages_.Page(info->currentPage);
    const GridPageGeometry& g = printGeometry_;
    dc->SetMapping(g.page, dc->PageSize());
    gui::Canvas& canvas = dc->Canvas();
    canvas.Save();
    canvas.SetFont(printerFont_);
    const int left = kLeftMarginChars * printChar_.cx;
    const int width = g.page.cx - g.margins;
    canvas.SetOrigin({left, 0});
    info->drawRect = gui::Rect(0, 0, width, kHeaderLines * printChar_.cy);
    PrintHeader(&canvas, info);

    const int top = (kHeaderLines + kGapLines) * printChar_.cy;
    const int fixedWidth = ClampToInt(GetFixedColumnWidth()), fixedHeight = ClampToInt(GetFixedRowHeight());
    const int bodyWidth = ClampToInt(std::max<std::int64_t>(g.bodyWidth, 0));
    const int bodyHeight = ClampToInt(std::max<std::int64_t>(g.bodyHeight, 0));
    canvas.Save();
    canvas.IntersectClipRect(gui::Rect(0, top, ClampToInt(std::int64_t{fixedWidth} + bodyWidth),
                                       ClampToInt(std::int64_t{top} + fixedHeight + bodyHeight)));
    canvas.SetOrigin({left, top + fixedHeight});
    PrintRowButtons(&canvas, info);
    if (alive.expired()) return;
    canvas.SetOrigin({left, top});
    PrintColumnHeadings(&canvas, info);
    if (alive.expired()) return;
    canvas.SetOrigin({left + fixedWidth, top + fixedHeight});
    if (!PrintBlock(canvas, printPage_.rows, {printPage_.cols})) return;
    canvas.Restore();

    canvas.SetOrigin({left, g.page.cy - kFooterLines * printChar_.cy});
    info->drawRect = gui::Rect(0, 0, width, kFooterLines * printChar_.cy);
    PrintFooter(&canvas, info);
    canvas.Restore();
    dc->ResetMapping();
}

void CGridCtrl::OnEndPrinting(GridPrintDevice* dc, GridPrintInfo* info) {
    if (!dc || !info) return;
    hasPrinterFont_ = false;
    printTwoColour_ = false;
}

void CGridCtrl::PrintColumnHeadings(gui::Canvas* dc, GridPrintInfo* info) {
    if (!dc || !info) return;
    const GridBand fixedRows{0, fixedRows_};
    if (printPage_.corner) {
        PrintBlock(*dc, fixedRows, {GridBand{0, fixedCols_}, printPage_.cols});
        return;
    }
    dc->Save();
    dc->SetOrigin(dc->GetOrigin() + gui::Point(ClampToInt(GetFixedColumnWidth()), 0));
    PrintBlock(*dc, fixedRows, {printPage_.cols});
    dc->Restore();
}

void CGridCtrl::PrintRowButtons(gui::Canvas* dc, GridPrintInfo* info) {
    if (!dc || !info) return;
    PrintBlock(*dc, printPage_.rows, {GridBand{0, fixedCols_}});
}

// The cells of the rows across the column bands from the canvas origin, the first shown row
// and column at 0 and each next one right after the previous; then each cell's grid lines:
// with horizontal lines its bottom (reaching one pixel left onto the line before, except in
// column 0) and in row 0 its top; with vertical lines its right (reaching one pixel up onto
// the line above, except on the first row printed) and in column 0 its left. False when the
// grid went while a cell was asked for.
bool CGridCtrl::PrintBlock(gui::Canvas& dc, GridBand rows, std::initializer_list<GridBand> colBands) {
    const std::weak_ptr<int> alive = alive_;
    const gui::Rect clip = dc.GetClipBox();
    std::int64_t top = 0;
    bool firstRow = true;
    for (int r = rows.first; r < rows.end && top < clip.bottom; ++r) {
        const int height = rowHeights_.Get(r);
        if (height <= 0) continue;
        std::int64_t left = 0;
        for (const GridBand& cols : colBands) {
            for (int c = cols.first; c < cols.end && left < clip.right; ++c) {
                const int width = colWidths_.Get(c);
                if (width <= 0) continue;
                const gui::Rect rect(ClampToInt(left), ClampToInt(top), ClampToInt(left + width - 1),
                                     ClampToInt(top + height - 1));
                left += width;
                CGridCellBase* cell = GetCell(r, c);
                if (alive.expired()) return false;
                if (cell) cell->PrintCell(&dc, r, c, rect);
                dc.SetPen(kLinePen);
                if (gridLines_ & GVL_HORZ) {
                    dc.MoveTo({c == 0 ? rect.left : rect.left - 1, rect.bottom});
                    dc.LineTo({rect.right + 1, rect.bottom});
                    if (r == 0) {
                        dc.MoveTo({c == 0 ? rect.left : rect.left - 1, rect.top});
                        dc.LineTo({rect.right + 1, rect.top});
                    }
                }
                if (gridLines_ & GVL_VERT) {
                    dc.MoveTo({rect.right, firstRow ? rect.top : rect.top - 1});
                    dc.LineTo({rect.right, rect.bottom + 1});
                    if (c == 0) {
                        dc.MoveTo({rect.left, firstRow ? rect.top : rect.top - 1});
                        dc.LineTo({rect.left, rect.bottom + 1});
                    }
                }
            }
        }
        top += height;
        firstRow = false;
    }
    return true;
}

void CGridCtrl::PrintHeader(gui::Canvas* dc, GridPrintInfo* info) {
    if (!dc || !info) return;
    CString title;
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (!w->windowTitle().isEmpty()) {
            title = gui::FromQString(w->windowTitle());
            break;
        }
    }
    PrintTitleBand(*dc, printerFont_, info->drawRect, title.c_str(), gui::DT_CENTER, LoadString(IDS_APP_TITLE).c_str(),
                   info->drawRect.bottom);
}

void CGridCtrl::PrintFooter(gui::Canvas* dc, GridPrintInfo* info) {
    if (!dc || !info) return;
    const std::time_t now = printClock_ ? printClock_() : std::time(nullptr);
    PrintTitleBand(*dc, printerFont_, info->drawRect,
                   CString::Format(u"Page %d of %d", info->currentPage, info->maxPage).c_str(), gui::DT_LEFT,
                   LocalDateTime(now), info->drawRect.top);
}

PagedPrintDevice::PagedPrintDevice(QPagedPaintDevice& device, bool twoColour)
    : device_(device), twoColour_(twoColour), painter_(&device) {
    canvas_ = std::make_unique<gui::QPainterCanvas>(painter_);
}

PagedPrintDevice::~PagedPrintDevice() {
    canvas_.reset();
    if (painter_.isActive()) painter_.end();
}

bool PagedPrintDevice::NewPage() {
    canvas_.reset();
    painter_.resetTransform();
    const bool ok = device_.newPage();
    canvas_ = std::make_unique<gui::QPainterCanvas>(painter_);
    return ok;
}

gui::Size PagedPrintDevice::PageSize() const { return gui::Size(device_.width(), device_.height()); }

gui::Size PagedPrintDevice::Resolution() const { return gui::Size(device_.logicalDpiX(), device_.logicalDpiY()); }

void PagedPrintDevice::SetMapping(gui::Size logical, gui::Size device) {
    canvas_.reset();
    painter_.resetTransform();
    painter_.scale(static_cast<double>(std::max(device.cx, 1)) / std::max(logical.cx, 1),
                   static_cast<double>(std::max(device.cy, 1)) / std::max(logical.cy, 1));
    canvas_ = std::make_unique<gui::QPainterCanvas>(painter_);
}

void PagedPrintDevice::ResetMapping() {
    canvas_.reset();
    painter_.resetTransform();
    canvas_ = std::make_unique<gui::QPainterCanvas>(painter_);
}

int PrintGrid(CGridCtrl& grid, QPagedPaintDevice& device, bool twoColour) {
    PagedPrintDevice dc(device, twoColour);
    if (!dc.IsActive()) return 0;
    const QPointer<CGridCtrl> alive(&grid);
    GridPrintInfo info;
    grid.OnBeginPrinting(&dc, &info);
    int printed = 0;
    for (int page = info.minPage; page <= info.maxPage && alive; ++page) {
        if (page > info.minPage && !dc.NewPage()) break;
        info.currentPage = page;
        grid.OnPrint(&dc, &info);
        ++printed;
    }
    if (alive) grid.OnEndPrinting(&dc, &info);
    return printed;
}
