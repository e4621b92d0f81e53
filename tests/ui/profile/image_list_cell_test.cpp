// The image-list cell: text rectangle and extent past image, connector and mark; the
// connector styles; the hidden-rows mark, when it shows, its lines and its hit area; the
// press on it; the own image list; how it differs from a plain cell in the header; a picture.
#include "ui/profile/image_list_cell.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_image_list.h"
#include "platform/gui/draw_flags.h"
#include "platform/gui/qpainter_canvas.h"
#include "platform/gui/resource_images.h"
#include "platform/gui/system_metrics.h"
#include "resources/resource_set.h"
#include "tests/controls/grid/grid_test_support.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/plan_cell_support.h"

namespace {

using gui::CanvasCall;
using gui::CanvasOp;

constexpr std::uint32_t kLeft = gui::DT_LEFT | gui::DT_VCENTER | gui::DT_SINGLELINE;

QImage Strip(int width, int height, QColor colour) {
    QImage strip(width, height, QImage::Format_ARGB32);
    strip.fill(colour);
    return strip;
}

std::vector<CanvasCall> CallsOf(const gui::RecordingCanvas& dc, CanvasOp op) {
    std::vector<CanvasCall> out;
    for (const CanvasCall& c : dc.Calls())
        if (c.op == op) out.push_back(c);
    return out;
}

struct ImageCellFixture : testing::Test {
    FixedMeasure measure;
    RecordingHost grid{5, 3, 1, 1};
    GridImageList images{Strip(48, 16, Qt::blue), 24};  // two images of 24 x 16
    CImageListCell cell;
    gui::RecordingCanvas dc{gui::Rect(0, 0, 2000, 2000)};

    void SetUp() override {
        grid.SetDefaultCellMargin(3);
        for (int r = 0; r < 5; ++r) grid.SetRowHeight(r, 20);
        grid.SetColumnWidth(0, 60);
        grid.SetColumnWidth(1, 80);
        grid.SetColumnWidth(2, 80);
        grid.resize(300, 200);
        grid.show();
        cell.SetGrid(&grid);
        cell.SetCoords(1, 0);
        cell.SetFormat(kLeft);
        cell.SetText(u"abc");
        cell.SetImageList(&images);
    }
    const CanvasCall* Text() const {
        for (const CanvasCall& c : dc.Calls())
            if (c.op == CanvasOp::DrawText || c.op == CanvasOp::ExtTextOut) return &c;
        return nullptr;
    }
};

TEST_F(ImageCellFixture, TheTextStartsPastTheOwnImageTheConnectorAndTheMark) {
    struct Case {
        int image;
        int connector;
        bool mark;
        int left;
    };
    const Case cases[] = {
        {-1, 0, false, 100},         {0, 0, false, 100 + 24 + 1 + 3}, {5, 0, false, 100},  // not in the list
        {1, 8, false, 100 + 28 + 8}, {-1, 8, true, 100 + 8 + 11},     {0, 0, true, 100 + 28 + 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "image " << c.image << " connector " << c.connector << " mark " << c.mark);
        cell.SetImage(c.image);
        cell.SetConnectorWidth(c.connector);
        cell.SetHiddenMark(c.mark);
        gui::Rect r(100, 40, 199, 59);
        ASSERT_TRUE(cell.GetTextRect(&r));
        EXPECT_EQ(r, gui::Rect(c.left, 40, 199, 59));
    }
    // The grid's own list plays no part.
    cell.SetImageList(nullptr);
    cell.SetHiddenMark(false);
    cell.SetConnectorWidth(0);
    cell.SetImage(0);
    GridImageList gridImages(Strip(32, 16, Qt::red), 16);
    grid.SetImageList(&gridImages);
    gui::Rect r(100, 40, 199, 59);
    cell.GetTextRect(&r);
    EXPECT_EQ(r.left, 100);
}

TEST_F(ImageCellFixture, TheExtentAddsImageConnectorAndMarkAndIsAtLeastTheImageHigh) {
    const gui::Size text = cell.GetTextExtent(u"abc", &dc);
    cell.SetImage(0);
    EXPECT_EQ(cell.GetCellExtent(&dc), gui::Size(text.cx + 25, std::max(text.cy, 16)));
    cell.SetConnectorWidth(8);
    cell.SetHiddenMark(true);
    EXPECT_EQ(cell.GetCellExtent(&dc).cx, text.cx + 25 + 8 + 11);
    // A tall image sets the height.
    GridImageList tall(Strip(24, 40, Qt::blue), 24);
    cell.SetImageList(&tall);
    EXPECT_EQ(cell.GetCellExtent(&dc).cy, 40);
    cell.SetImage(-1);
    EXPECT_EQ(cell.GetCellExtent(&dc), gui::Size(text.cx + 8 + 11, text.cy));
}

TEST_F(ImageCellFixture, ConnectorStylesDrawThroughOrLShapedLinesAndAlwaysKeepTheirRoom) {
    // Cell 100..199 x 40..59; connector 8 wide: its line at x 104 over the rectangle grown by
    // one pixel at top and bottom (39 to 60), the middle at 39 + 21 / 2 = 49.
    struct Case {
        int style;
        const char* lines;
    };
    const Case cases[] = {
        {0, ""},
        {1, "L104,39-104,60 L104,49-108,49"},
        {2, "L104,39-104,49 L104,49-108,49"},
        {3, ""},
    };
    cell.SetConnectorWidth(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        cell.SetConnectorStyle(c.style);
        dc.Clear();
        ASSERT_TRUE(cell.Draw(&dc, 1, 0, gui::Rect(100, 40, 199, 59)));
        EXPECT_EQ(Figures(dc, gui::Rect(100, 40, 200, 60)), c.lines) << dc.Describe();
        for (const CanvasCall& line : CallsOf(dc, CanvasOp::Line))
            EXPECT_EQ(line.pen.color, gui::GetSysColor(gui::COLOR_BTNSHADOW));
        ASSERT_NE(Text(), nullptr);
        EXPECT_EQ(Text()->rect.left, 100 + 8 + 3);
    }
    // Printed, the room stays and no line is drawn.
    cell.SetConnectorStyle(1);
    dc.Clear();
    ASSERT_TRUE(cell.PrintCell(&dc, 1, 0, gui::Rect(100, 40, 199, 59)));
    EXPECT_TRUE(CallsOf(dc, CanvasOp::Line).empty()) << dc.Describe();
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(Text()->rect.left, 100 + 8 + 3);
    // Without a width no style draws.
    cell.SetConnectorWidth(0);
    dc.Clear();
    cell.Draw(&dc, 1, 0, gui::Rect(100, 40, 199, 59));
    EXPECT_TRUE(CallsOf(dc, CanvasOp::Line).empty());
}

TEST_F(ImageCellFixture, TheMarkShowsOnlyOnAShownRowWhoseNextRowIsHidden) {
    struct Case {
        const char* what;
        bool on;
        int row;
        int rowHeight, nextHeight;
        bool shows;
    };
    const Case cases[] = {
        {"next row hidden", true, 2, 20, 0, true},        {"mark off", false, 2, 20, 0, false},
        {"next row shown", true, 2, 20, 20, false},       {"the row itself hidden", true, 2, 0, 0, false},
        {"last row: no next row", true, 4, 20, 0, false}, {"no row", true, -1, 20, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int r = 1; r < 5; ++r) grid.SetRowHeight(r, 20);
        if (c.row >= 0) grid.SetRowHeight(c.row, c.rowHeight);
        if (c.row >= 0 && c.row + 1 < 5) grid.SetRowHeight(c.row + 1, c.nextHeight);
        cell.SetCoords(c.row, 0);
        cell.SetHiddenMark(c.on);
        EXPECT_EQ(cell.ShowsHiddenMark(), c.shows);
        dc.Clear();
        cell.DrawHiddenMark(&dc, 100, 40, 199, 59);
        EXPECT_EQ(CallsOf(dc, CanvasOp::Line).empty(), !c.shows);
    }
}

TEST_F(ImageCellFixture, TheMarkIsATriangleOnItsPointInTheBottomLeftCorner) {
    grid.SetRowHeight(2, 0);
    cell.SetHiddenMark(true);
    cell.DrawHiddenMark(&dc, 100, 40, 199, 59);
    EXPECT_EQ(Figures(dc, gui::Rect()),
              "L105,59-106,59 L104,58-107,58 L103,57-108,57 L102,56-109,56 L101,55-110,55 L100,54-111,54");
    for (const CanvasCall& line : dc.Calls()) EXPECT_EQ(line.pen.color, gui::GetSysColor(gui::COLOR_BTNSHADOW));
    cell.SetState(GVIS_SELECTED);
    dc.Clear();
    cell.DrawHiddenMark(&dc, 100, 40, 199, 59);
    ASSERT_FALSE(dc.Calls().empty());
    for (const CanvasCall& line : dc.Calls()) EXPECT_EQ(line.pen.color, gui::GetSysColor(gui::COLOR_HIGHLIGHTTEXT));
    // Too small a rectangle holds no mark.
    for (const gui::Rect small : {gui::Rect(100, 40, 111, 59), gui::Rect(100, 40, 199, 45)}) {
        dc.Clear();
        cell.DrawHiddenMark(&dc, small.left, small.top, small.right, small.bottom);
        EXPECT_TRUE(dc.Calls().empty()) << small.right << "," << small.bottom;
    }
    // Drawn as part of the cell: the mark at the left, the text 11 further right.
    dc.Clear();
    cell.SetState(0);
    ASSERT_TRUE(cell.Draw(&dc, 1, 0, gui::Rect(100, 40, 199, 59)));
    EXPECT_EQ(CallsOf(dc, CanvasOp::Line).size(), 6u);
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(Text()->rect.left, 100 + 11 + 3);
    // And printed, a selected cell's mark in the normal colour (a page shows no selection).
    cell.SetState(GVIS_SELECTED);
    dc.Clear();
    ASSERT_TRUE(cell.PrintCell(&dc, 1, 0, gui::Rect(100, 40, 199, 59)));
    const auto printed = CallsOf(dc, CanvasOp::Line);
    EXPECT_EQ(printed.size(), 6u);
    for (const CanvasCall& line : printed) EXPECT_EQ(line.pen.color, gui::GetSysColor(gui::COLOR_BTNSHADOW));
    EXPECT_TRUE(cell.IsSelected());
}

TEST_F(ImageCellFixture, TheMarksHitAreaIsItGrownByHalfWithinTheCell) {
    // Row 1 of column 0 lies at 0..59 x 20..39 (origin (0, 20)); the area is 0..16 x 31..39.
    grid.SetRowHeight(2, 0);
    cell.SetHiddenMark(true);
    struct Case {
        gui::Point point;  // relative to the cell
        bool hit;
    };
    const Case wide[] = {{{0, 19}, true}, {{16, 11}, true}, {{17, 15}, false}, {{8, 10}, false}, {{8, 20}, false}};
    for (const Case& c : wide) EXPECT_EQ(cell.HitHiddenMark(c.point), c.hit) << c.point.x << "," << c.point.y;
    // A cell 17 wide and 8 high (20..27): the area shrinks to the mark's own 11 x 5 (22..27).
    grid.SetColumnWidth(0, 17);
    grid.SetRowHeight(1, 8);
    grid.SetRowHeight(2, 0);
    const Case small[] = {{{10, 7}, true}, {{11, 7}, false}, {{5, 2}, true}, {{5, 1}, false}};
    for (const Case& c : small) EXPECT_EQ(cell.HitHiddenMark(c.point), c.hit) << c.point.x << "," << c.point.y;
    // No mark shown, nothing hit.
    grid.SetRowHeight(2, 20);
    EXPECT_FALSE(cell.HitHiddenMark({5, 7}));
}

TEST_F(ImageCellFixture, APressOnTheMarkShowsTheHiddenRowsThroughThePlanGrid) {
    grid.SetRowHeight(2, 0);
    cell.SetHiddenMark(true);
    EXPECT_FALSE(cell.OnClickDown({3, 18}));
    EXPECT_EQ(grid.calls, std::vector<std::string>{"Show 1"});
    EXPECT_TRUE(cell.OnClickDown({40, 5}));
    EXPECT_EQ(grid.calls.size(), 1u);
    CGridCtrl plain(5, 3, 1, 1);
    plain.SetRowHeight(2, 0);
    cell.SetGrid(&plain);
    EXPECT_TRUE(cell.OnClickDown({3, 18}));
}

TEST_F(ImageCellFixture, TheImageComesFromTheCellsOwnList) {
    GridImageList gridImages(Strip(32, 16, Qt::red), 16);
    grid.SetImageList(&gridImages);
    cell.SetImage(1);
    ASSERT_TRUE(cell.Draw(&dc, 1, 0, gui::Rect(100, 40, 199, 59)));
    const auto drawn = CallsOf(dc, CanvasOp::DrawImage);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].image.width(), 24);
    EXPECT_EQ(drawn[0].image.pixelColor(0, 0), QColor(Qt::blue));
    // Without an own list there is no image, whatever the grid has.
    cell.SetImageList(nullptr);
    dc.Clear();
    ASSERT_TRUE(cell.Draw(&dc, 1, 0, gui::Rect(100, 40, 199, 59)));
    EXPECT_TRUE(CallsOf(dc, CanvasOp::DrawImage).empty());
    ASSERT_TRUE(cell.PrintCell(&dc, 1, 0, gui::Rect(100, 40, 199, 59)));
    EXPECT_TRUE(CallsOf(dc, CanvasOp::DrawImage).empty());
    cell.SetImageList(&images);
    dc.Clear();
    ASSERT_TRUE(cell.PrintCell(&dc, 1, 0, gui::Rect(100, 40, 199, 59)));
    EXPECT_EQ(CallsOf(dc, CanvasOp::DrawImage).size(), 1u);
}

TEST_F(ImageCellFixture, InTheHeaderItIsSunkenInListModeAndWritesVerticalFontsAcross) {
    // A header cell of column 2 while the focus cell is in that column, in list mode: a plain
    // cell keeps its raised frame there, this cell is sunken.
    grid.SetListMode(true);
    grid.SetFocusCell(2, 2);
    ASSERT_EQ(grid.GetFocusCell(), GridCellId(2, 2));
    cell.SetCoords(0, 2);
    cell.SetState(GVIS_FIXED_ROW_BITS);
    ASSERT_TRUE(cell.Draw(&dc, 0, 2, gui::Rect(100, 0, 179, 19)));
    EXPECT_EQ(CallsOf(dc, CanvasOp::DrawEdge).size(), 1u) << dc.Describe();
    CGridCell plain;
    plain.SetGrid(&grid);
    plain.SetState(GVIS_FIXED_ROW_BITS);
    plain.SetText(u"abc");
    gui::RecordingCanvas plainDc;
    ASSERT_TRUE(plain.Draw(&plainDc, 0, 2, gui::Rect(100, 0, 179, 19)));
    EXPECT_TRUE(CallsOf(plainDc, CanvasOp::DrawEdge).empty());

    // An upward font: a plain cell writes upwards, this one across with DrawText.
    gui::LogFont up;
    up.escapement = 900;
    cell.SetFont(&up);
    cell.SetState(0);
    dc.Clear();
    ASSERT_TRUE(cell.Draw(&dc, 1, 2, gui::Rect(100, 40, 179, 59)));
    EXPECT_EQ(CallsOf(dc, CanvasOp::DrawText).size(), 1u);
    EXPECT_TRUE(CallsOf(dc, CanvasOp::ExtTextOut).empty());
}

TEST(ImageStrips, ThePlanGridsStripsHoldTheirImagesWithTransparency) {
    const std::vector<QImage> states = gui::LoadResourceBitmapImages(168);
    ASSERT_EQ(states.size(), 10u);
    for (const QImage& i : states) EXPECT_EQ(i.size(), QSize(24, 16));
    const std::vector<QImage> rows = gui::LoadResourceBitmapImages(139);
    ASSERT_EQ(rows.size(), 30u);
    for (const QImage& i : rows) EXPECT_EQ(i.size(), QSize(16, 16));
    // No rule matching draws nothing; a file's image covers some pixels and leaves others clear.
    EXPECT_EQ(states[0].pixelColor(12, 8).alpha(), 0);
    EXPECT_GT(rows[2].pixelColor(8, 8).alpha(), 200);
    EXPECT_EQ(rows[2].pixelColor(0, 0).alpha(), 0);
}

TEST_F(ImageCellFixture, PictureOfConnectorsMarksAndImages) {
    const std::shared_ptr<const Bitmap> bitmap = FindResource<Bitmap>(168);
    ASSERT_TRUE(bitmap);
    GridImageList stateImages(gui::DecodePng(bitmap->strip), bitmap->imageWidth);
    cell.SetImageList(&stateImages);
    // Rows 1..4 of 20: the mark shows on row 1 (row 2 hidden).
    grid.SetRowHeight(2, 0);
    const int rows = 10;
    QImage image(240, 20 * rows, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        gui::QPainterCanvas canvas(painter);
        for (int i = 0; i < rows; ++i) {
            cell.SetImage(i);
            cell.SetConnectorWidth(i < 3 ? 0 : 12);
            cell.SetConnectorStyle(i < 3 ? 0 : i == rows - 1 ? 2 : 1);
            cell.SetHiddenMark(i == 1 || i == 4);
            cell.SetCoords(i == 1 || i == 4 ? 1 : 3, 0);
            cell.SetState(i == 5 ? GVIS_SELECTED : 0);
            cell.SetText((u"state " + std::u16string(1, char16_t(u'0' + i))).c_str());
            cell.Draw(&canvas, 1, 0, gui::Rect(0, 20 * i, 239, 20 * i + 19));
        }
    }
    SaveScreenshot(image, "image-list-cells");
}

}  // namespace
