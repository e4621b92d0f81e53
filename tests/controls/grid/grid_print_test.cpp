// Printing a grid: the bands of rows and columns, the page geometry, what each page prints
// (on a recording device) and a print to PDF checked with the poppler tools.
#include "controls/grid/grid_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <set>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_pagination.h"
#include "tests/controls/grid/grid_test_support.h"
#include "tests/support/gui/screenshot.h"
#include "tests/support/temp_dir.h"

namespace {

using gui::CanvasCall;
using gui::CanvasOp;

GridSizes Sizes(std::initializer_list<int> sizes) {
    GridSizes s;
    s.Resize(static_cast<int>(sizes.size()), 0);
    int i = 0;
    for (int v : sizes) s.Set(i++, v);
    return s;
}

TEST(GridPaginationTest, BandsBreakWhereTheNextShownEntryNoLongerFits) {
    struct Case {
        const char* what;
        GridSizes sizes;
        int fixed;
        std::int64_t room;
        std::vector<GridBand> want;
    } const cases[] = {
        {"all fit", Sizes({20, 20, 20, 20}), 1, 60, {{1, 4}}},
        {"one over", Sizes({20, 20, 20, 20, 20}), 1, 60, {{1, 4}, {4, 5}}},
        {"a row taller than the room stands alone", Sizes({20, 20, 250, 20}), 1, 60, {{1, 2}, {2, 3}, {3, 4}}},
        {"a tall first row makes no empty page", Sizes({20, 250, 20}), 1, 60, {{1, 2}, {2, 3}}},
        {"hidden rows stay in the band they follow", Sizes({20, 30, 30, 0, 0, 30}), 1, 60, {{1, 5}, {5, 6}}},
        {"hidden rows before the first shown one", Sizes({20, 0, 0, 70, 10}), 1, 60, {{1, 4}, {4, 5}}},
        {"all rows hidden: one band", Sizes({20, 0, 0, 0}), 1, 60, {{1, 4}}},
        {"only fixed rows: one empty band", Sizes({20, 20}), 2, 60, {{2, 2}}},
        {"no rows at all", Sizes({}), 0, 60, {{0, 0}}},
        {"a room of nothing: one row a band", Sizes({20, 20, 20}), 1, 0, {{1, 2}, {2, 3}}},
        {"a negative room: still one row a band", Sizes({20, 20, 0, 20}), 1, -40, {{1, 3}, {3, 4}}},
        {"several fixed rows are never split", Sizes({20, 20, 20, 40, 40}), 3, 60, {{3, 4}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<GridBand> got = SplitIntoBands(c.sizes, c.fixed, c.room);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i], c.want[i]) << i << ": " << got[i].first << ".." << got[i].end;
        }
    }
}

TEST(GridPaginationTest, PagesGoRowBandByRowBandAndOnlyTheFirstColumnBandHasTheCorner) {
    const GridSizes rows = Sizes({20, 50, 50, 50});  // bands {1,3}, {3,4} in a room of 100
    const GridSizes cols = Sizes({40, 90, 90, 90});  // bands {1,2}, {2,3}, {3,4} in a room of 100
    const GridPagination across = PaginateGrid(rows, 1, cols, 1, 100, 100, true);
    ASSERT_EQ(across.PageCount(), 6);
    struct Want {
        int page;
        GridBand rows, cols;
        bool corner;
    } const wants[] = {
        {1, {1, 3}, {1, 2}, true}, {2, {1, 3}, {2, 3}, false}, {3, {1, 3}, {3, 4}, false},
        {4, {3, 4}, {1, 2}, true}, {6, {3, 4}, {3, 4}, false},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.page);
        const GridPage p = across.Page(w.page);
        EXPECT_EQ(p.rows, w.rows);
        EXPECT_EQ(p.cols, w.cols);
        EXPECT_EQ(p.corner, w.corner);
    }
    // Without pages across every column is on each page, whatever the width.
    const GridPagination down = PaginateGrid(rows, 1, cols, 1, 100, 100, false);
    ASSERT_EQ(down.PageCount(), 2);
    EXPECT_EQ(down.Page(2).cols, (GridBand{1, 4}));
    EXPECT_TRUE(down.Page(2).corner);
}

TEST(GridPaginationTest, PageGeometryWithAndWithoutPagesAcross) {
    GridPageInput in;
    in.devicePage = gui::Size(2480, 3508);  // A4 at 300 dpi
    in.printerDpi = gui::Size(300, 300);
    in.screenDpi = gui::Size(96, 96);
    in.charSize = gui::Size(7, 16);
    in.totalWidth = 400;
    in.fixedWidth = 40;
    in.fixedHeight = 20;
    // All columns across one page of the device's proportions: 400 + 8 characters wide.
    GridPageGeometry g = ComputePageGeometry(in);
    EXPECT_EQ(g.margins, 56);
    EXPECT_EQ(g.page, gui::Size(456, 645));
    EXPECT_EQ(g.bodyWidth, 400 - 40);
    EXPECT_EQ(g.bodyHeight, 645 - 6 * 16 - 20);
    // Pages across: the device page at the screen's resolution, three quarters of it, each
    // step rounded down in turn (2480 * 96 / 300 = 793, * 3 / 4 = 594).
    in.acrossPages = true;
    g = ComputePageGeometry(in);
    EXPECT_EQ(g.page, gui::Size(594, 841));
    EXPECT_EQ(g.bodyWidth, 594 - 40 - 56);
    // A device that reports nothing still gives a page and no division by zero.
    in.devicePage = gui::Size(0, 0);
    in.printerDpi = gui::Size(0, 0);
    g = ComputePageGeometry(in);
    EXPECT_GE(g.page.cx, 1);
    EXPECT_GE(g.page.cy, 1);
    in.acrossPages = false;
    g = ComputePageGeometry(in);
    EXPECT_EQ(g.page.cx, 456);
    EXPECT_GE(g.page.cy, 1);
}

// A device whose pages are recording canvases of fixed metrics (characters 7 x 16).
class RecordingPrintDevice final : public GridPrintDevice {
public:
    gui::RecordingCanvas page{gui::Rect(0, 0, 850, 1100)};
    gui::Size mappedLogical, mappedDevice;
    bool twoColour = false;

    gui::Canvas& Canvas() override { return page; }
    gui::Size PageSize() const override { return {850, 1100}; }
    gui::Size Resolution() const override { return {100, 100}; }
    bool IsTwoColour() const override { return twoColour; }
    void SetMapping(gui::Size logical, gui::Size device) override { mappedLogical = logical, mappedDevice = device; }
    void ResetMapping() override {}
};

// A grid of 1 fixed row and 1 fixed column beside 3 columns 60 wide, rows 20 high, in a window
// titled "Plan"; cells read "r,c", the headings "H1".."H3" and "R1".., the corner "corner".
// Without pages across a page is 40 + 180 + 8 characters = 276 wide and 276 * 1100 / 850 =
// 357 high, so its body holds 357 - 6 lines - 20 = 241 pixels: twelve rows.
struct PrintFixture : testing::Test {
    FixedMeasure measure;
    RecordingOwner owner;
    CGridCtrl* grid = new CGridCtrl(31, 4, 1, 1, &owner);
    RecordingPrintDevice device;
    GridPrintInfo info;

    void SetUp() override {
        owner.setWindowTitle("Plan");
        grid->SetColumnWidth(0, 40);
        for (int c = 1; c < 4; ++c) grid->SetColumnWidth(c, 60);
        for (int r = 0; r < grid->GetRowCount(); ++r) grid->SetRowHeight(r, 20);
        Fill();
        // Noon of 2 March 2024 in UTC: the same day in every time zone.
        grid->SetPrintClock([] { return std::time_t{1709380800}; });
    }
    void Fill() {
        grid->SetItemText(0, 0, u"corner");
        for (int c = 1; c < grid->GetColumnCount(); ++c) grid->SetItemTextFmt(0, c, u"H%d", c);
        for (int r = 1; r < grid->GetRowCount(); ++r) {
            grid->SetItemTextFmt(r, 0, u"R%d", r);
            for (int c = 1; c < grid->GetColumnCount(); ++c) grid->SetItemTextFmt(r, c, u"%d,%d", r, c);
        }
    }
    // Prints one page and returns its calls.
    std::vector<CanvasCall> PrintPage(int page) {
        device.page.Clear();
        info.currentPage = page;
        grid->OnPrint(&device, &info);
        return device.page.Calls();
    }
    static std::set<std::u16string> Texts(const std::vector<CanvasCall>& calls) {
        std::set<std::u16string> out;
        for (const CanvasCall& c : calls)
            if (c.op == CanvasOp::DrawText && !c.text.empty()) out.insert(c.text);
        return out;
    }
};

TEST_F(PrintFixture, EachPageRepeatsTheHeadingsAndNumbersItsFooter) {
    grid->OnBeginPrinting(&device, &info);
    EXPECT_EQ(grid->GetPrintCharSize(), gui::Size(7, 16));
    ASSERT_EQ(info.maxPage, 3);  // 30 rows: 12, 12 and 6
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::vector<CanvasCall> calls = PrintPage(page);
        EXPECT_EQ(device.mappedLogical, grid->GetPrintGeometry().page);
        EXPECT_EQ(device.mappedDevice, gui::Size(850, 1100));
        const std::set<std::u16string> texts = Texts(calls);
        const int first = 1 + 12 * (page - 1), last = std::min(first + 11, 30);
        for (const char16_t* heading : {u"corner", u"H1", u"H3", u"Plan", u"Wendelkast 8.00"})
            EXPECT_TRUE(texts.count(heading)) << CString(heading).ToUtf8();
        for (int r = 1; r <= 30; ++r) {
            const bool onPage = r >= first && r <= last;
            EXPECT_EQ(texts.count(CString::Format(u"%d,3", r).c_str()), onPage ? 1u : 0u) << r;
            EXPECT_EQ(texts.count(CString::Format(u"R%d", r).c_str()), onPage ? 1u : 0u) << r;
        }
        EXPECT_TRUE(texts.count(CString::Format(u"Page %d of 3", page).c_str()));
        // The footer's right side: the clock's date and time in the locale's form.
        bool dated = false;
        for (const CanvasCall& c : calls)
            if (c.op == CanvasOp::DrawText && (c.flags & gui::DT_RIGHT) && c.text.find(u"2024") != std::u16string::npos)
                dated = true;
        EXPECT_TRUE(dated);
    }
    grid->OnEndPrinting(&device, &info);
    device.page.Clear();
    grid->OnPrint(&device, &info);  // after the end: nothing
    EXPECT_TRUE(device.page.Calls().empty());
}

TEST_F(PrintFixture, ColumnsAcrossPagesRepeatTheRowButtonsButTheCornerOnlyOnTheFirstBand) {
    // Three columns of 300 need a page each: the body is at most 850 * 96 / 100 * 3 / 4 less
    // the fixed column and the margins wide, and at least one column at any screen resolution.
    for (int c = 1; c < 4; ++c) grid->SetColumnWidth(c, 300);
    grid->SetPrintOption(true);
    grid->OnBeginPrinting(&device, &info);
    ASSERT_EQ(grid->GetPrintPages().colBands.size(), 3u);
    ASSERT_EQ(info.maxPage % 3, 0);
    for (int band = 0; band < 3; ++band) {
        SCOPED_TRACE(band);
        const std::set<std::u16string> texts = Texts(PrintPage(band + 1));
        EXPECT_EQ(texts.count(u"corner"), band == 0 ? 1u : 0u);
        EXPECT_TRUE(texts.count(u"R1"));
        for (int c = 1; c < 4; ++c) {
            EXPECT_EQ(texts.count(CString::Format(u"H%d", c).c_str()), c == band + 1 ? 1u : 0u) << c;
            EXPECT_EQ(texts.count(CString::Format(u"1,%d", c).c_str()), c == band + 1 ? 1u : 0u) << c;
        }
    }
}

TEST_F(PrintFixture, GridLinesOfTheBodyFollowTheSetting) {
    grid->OnBeginPrinting(&device, &info);
    for (int lines : {GVL_HORZ, GVL_VERT, GVL_BOTH, GVL_NONE}) {
        SCOPED_TRACE(lines);
        grid->SetGridLines(lines);
        const std::vector<CanvasCall> calls = PrintPage(1);
        // The body's calls are those made at its origin: right of the fixed column, below
        // the header, the gap and the fixed row.
        const gui::Point body(4 * 7 + 40, 3 * 16 + 20);
        int horizontal = 0, vertical = 0;
        for (const CanvasCall& c : calls) {
            if (c.op != CanvasOp::Line || c.origin != body) continue;
            (c.points[0].y == c.points[1].y ? horizontal : vertical) += 1;
        }
        EXPECT_EQ(horizontal > 0, (lines & GVL_HORZ) != 0);
        EXPECT_EQ(vertical > 0, (lines & GVL_VERT) != 0);
    }
}

TEST_F(PrintFixture, ARowTallerThanThePageGetsAPageOfItsOwnClippedAtTheBody) {
    grid->SetRowHeight(5, 500);
    grid->SetRowHeight(7, 0);  // hidden: printed nowhere
    grid->OnBeginPrinting(&device, &info);
    const GridPagination& pages = grid->GetPrintPages();
    ASSERT_GE(pages.rowBands.size(), 3u);
    EXPECT_EQ(pages.rowBands[0], (GridBand{1, 5}));
    EXPECT_EQ(pages.rowBands[1], (GridBand{5, 6}));
    const std::vector<CanvasCall> calls = PrintPage(2);
    const std::set<std::u16string> texts = Texts(calls);
    EXPECT_TRUE(texts.count(u"5,1"));
    EXPECT_FALSE(texts.count(u"4,1"));
    EXPECT_FALSE(texts.count(u"6,1"));
    const int bodyBottom = 3 * 16 + 20 + static_cast<int>(grid->GetPrintGeometry().bodyHeight);
    for (const CanvasCall& c : calls)
        if (c.op == CanvasOp::DrawText && c.text == u"5,1") {
            EXPECT_EQ(c.clip.bottom + c.origin.y, bodyBottom);
        }
    for (int page = 1; page <= info.maxPage; ++page) EXPECT_FALSE(Texts(PrintPage(page)).count(u"7,1")) << page;
}

TEST_F(PrintFixture, AGridWithoutDataRowsPrintsOnePageOfHeadings) {
    grid->SetRowCount(1);
    grid->OnBeginPrinting(&device, &info);
    ASSERT_EQ(info.maxPage, 1);
    const std::set<std::u16string> texts = Texts(PrintPage(1));
    EXPECT_TRUE(texts.count(u"H2"));
    EXPECT_TRUE(texts.count(u"Page 1 of 1"));
}

TEST_F(PrintFixture, AGreyScaleDevicePrintsCellsAsTwoColour) {
    device.twoColour = true;
    grid->SetItemFgColour(2, 2, gui::RGB(255, 0, 0));
    grid->OnBeginPrinting(&device, &info);
    EXPECT_TRUE(grid->IsPrintingTwoColour());
    int seen = 0;
    for (const CanvasCall& c : PrintPage(1))
        if (c.op == CanvasOp::DrawText && c.text == u"2,2") {
            EXPECT_EQ(c.textColor, gui::RGB(77, 77, 77));  // red's luminance
            ++seen;
        }
    EXPECT_EQ(seen, 1);
    grid->OnEndPrinting(&device, &info);
    EXPECT_FALSE(grid->IsPrintingTwoColour());
}

// Runs a tool of the poppler utilities; false when it is missing or fails.
bool RunTool(const QString& tool, const QStringList& args, QByteArray* output = nullptr) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) return false;
    QProcess process;
    process.start(path, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return false;
    if (output) *output = process.readAllStandardOutput();
    return true;
}

TEST_F(PrintFixture, APrintToPdfHasItsPagesAndShowsTheGrid) {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) are not installed";
    // Sixty rows take more than one page whatever the fonts measure.
    grid->SetRowCount(61);
    for (int r = 0; r < 61; ++r) grid->SetRowHeight(r, 20);
    Fill();
    grid->SetItemBkColour(3, 2, gui::RGB(255, 230, 150));
    grid->SetItemText(4, 1, u"a text longer than its cell");
    grid->SetRowHeight(6, 0);
    TempDir dir;
    const QString file = QString::fromStdString(dir.Path("grid.pdf").string());
    int printed = 0;
    {
        SetScreenMeasureCanvasFactory({});  // real fonts for a real device
        QPdfWriter writer(file);
        writer.setResolution(150);
        writer.setPageSize(QPageSize(QPageSize::A4));
        printed = PrintGrid(*grid, writer);
    }
    ASSERT_GT(printed, 1);
    QByteArray out;
    ASSERT_TRUE(RunTool("pdfinfo", {file}, &out));
    const QRegularExpressionMatch pages =
        QRegularExpression("^Pages:\\s+(\\d+)$", QRegularExpression::MultilineOption).match(QString::fromUtf8(out));
    ASSERT_TRUE(pages.hasMatch()) << out.toStdString();
    EXPECT_EQ(pages.captured(1).toInt(), printed);
    const QString prefix = QString::fromStdString(dir.Path("page").string());
    ASSERT_TRUE(RunTool("pdftoppm", {"-f", "1", "-l", "1", "-r", "100", "-png", "-singlefile", file, prefix}));
    QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(SaveScreenshot(page, "grid_print_page1"));
}

}  // namespace
