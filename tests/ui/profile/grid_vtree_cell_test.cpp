// The plan grid's tree cell: the figures of its glyphs, the expander box by format, the
// colours on screen and in print, the level columns that fit, hit tests of the box, the
// press on it, its text rectangle and extent, and a picture of the figures.
#include "ui/profile/grid_vtree_cell.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <string>
#include <vector>

#include "controls/grid/grid_ctrl.h"
#include "platform/gui/draw_flags.h"
#include "platform/gui/qpainter_canvas.h"
#include "platform/gui/system_metrics.h"
#include "tests/controls/grid/grid_test_support.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/plan_cell_support.h"

namespace {

using gui::CanvasCall;
using gui::CanvasOp;

constexpr std::uint32_t kLeft = gui::DT_LEFT | gui::DT_VCENTER | gui::DT_SINGLELINE;

struct TreeCellFixture : testing::Test {
    FixedMeasure measure;
    RecordingHost grid{4, 3, 1, 0};
    CGridVTreeCell cell;
    gui::RecordingCanvas dc{gui::Rect(0, 0, 2000, 2000)};

    void SetUp() override {
        grid.SetDefaultCellMargin(3);
        cell.SetGrid(&grid);
        cell.SetCoords(1, 1);
        cell.SetFormat(kLeft);
        cell.SetText(u"name");
    }
    void Glyphs(std::initializer_list<std::uint8_t> bytes) {
        const std::vector<std::uint8_t> v(bytes);
        cell.SetGlyphs(static_cast<unsigned>(v.size()), v.data());
    }
};

TEST_F(TreeCellFixture, EachGlyphDrawsItsFigureInItsLevelColumn) {
    // One glyph in the cell 100..199 x 40..60: the level column is 103..113 x 40..60, the
    // centred box 105..113 x 46..54 with its middle at (109, 50).
    struct Case {
        std::uint8_t glyph;
        const char* figure;
    };
    const Case cases[] = {
        {0, ""},
        {1, "L109,40-109,50 L109,50-114,50"},
        {2, "L109,40-109,61"},
        {3, "L109,40-109,61 L109,50-114,50"},
        {4, "L103,50-105,50 L109,55-109,61 F105,46,114,55 R105,46,114,55 L107,50-112,50"},
        {5, "L103,50-105,50 F105,46,114,55 R105,46,114,55 L107,50-112,50 L109,48-109,53"},
        {6, "L103,50-114,50"},
        {7, ""},
        {200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "glyph " << int(c.glyph));
        Glyphs({c.glyph});
        dc.Clear();
        cell.DrawTreeLines(&dc, 100, 40, 199, 60);
        EXPECT_EQ(Figures(dc, gui::Rect(100, 40, 200, 61)), c.figure) << dc.Describe();
    }
}

TEST_F(TreeCellFixture, LinesWithAnEndOutsideTheWidenedColumnAreLeftOut) {
    // A cell 3 pixels high (40..42) with the box standing on the bottom less the margin: the
    // box (31..39) lies above the column, its middle at y 35 beyond the margin's 3 pixels.
    cell.SetFormat(gui::DT_LEFT | gui::DT_BOTTOM | gui::DT_SINGLELINE);
    struct Case {
        std::uint8_t glyph;
        const char* figure;
    };
    const Case cases[] = {
        {1, ""},                // down to the middle and the branch: the middle lies outside
        {3, "L109,40-109,43"},  // the vertical stays, the branch at y 35 goes
        {4, "L109,40-109,43"},  // the line below the box stays, the box and its joint go
        {5, ""},
        {6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "glyph " << int(c.glyph));
        Glyphs({c.glyph});
        dc.Clear();
        cell.DrawTreeLines(&dc, 100, 40, 199, 42);
        EXPECT_EQ(Figures(dc, gui::Rect(100, 40, 200, 43)), c.figure) << dc.Describe();
    }
}

TEST_F(TreeCellFixture, LevelColumnsFromTheRightEdgeOnAreNotDrawn) {
    // Cell 100..129: columns start at 103, 114 and 125; the fourth (136) lies past the edge.
    Glyphs({2, 3, 6, 5});
    cell.DrawTreeLines(&dc, 100, 40, 129, 60);
    EXPECT_EQ(Figures(dc, gui::Rect(100, 40, 130, 61)), "L109,40-109,61 L120,40-120,61 L120,50-125,50 L125,50-136,50");
    // What is drawn stays inside the cell (the inclusive rectangle as a fill rectangle).
    for (const CanvasCall& c : dc.Calls())
        if (c.op == CanvasOp::Line) {
            EXPECT_EQ(c.clip, gui::Rect(100, 40, 130, 61)) << c.Describe();
        }
    // Starting exactly at the right edge is past it too.
    dc.Clear();
    cell.DrawTreeLines(&dc, 100, 40, 125, 60);
    EXPECT_EQ(Figures(dc, gui::Rect(100, 40, 126, 61)), "L109,40-109,61 L120,40-120,61 L120,50-125,50");
}

TEST_F(TreeCellFixture, SelectedCellsDrawInHighlightColoursAndPrintInTheirOwn) {
    Glyphs({3, 5});
    const gui::COLORREF back = gui::RGB(0xD8, 0xFC, 0xFB);
    cell.SetBackClr(back);
    cell.SetLineColour(gui::RGB(1, 2, 3));
    cell.SetState(GVIS_SELECTED);
    const gui::Rect rect(100, 40, 199, 60);
    ASSERT_TRUE(cell.Draw(&dc, 1, 1, rect));
    // The first fill is the tree part's over the whole cell, then the box's.
    std::vector<CanvasCall> fills;
    std::vector<gui::Pen> pens;
    for (const CanvasCall& c : dc.Calls()) {
        if (c.op == CanvasOp::FillRect) fills.push_back(c);
        if (c.op == CanvasOp::Line) pens.push_back(c.pen);
    }
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, gui::Rect(100, 40, 200, 61));
    EXPECT_EQ(fills[0].color, gui::GetSysColor(gui::COLOR_HIGHLIGHT));
    EXPECT_EQ(fills[1].color, gui::GetSysColor(gui::COLOR_HIGHLIGHT));
    ASSERT_FALSE(pens.empty());
    for (const gui::Pen& p : pens) EXPECT_EQ(p.color, gui::GetSysColor(gui::COLOR_HIGHLIGHTTEXT));

    dc.Clear();
    ASSERT_TRUE(cell.PrintCell(&dc, 1, 1, rect));
    EXPECT_TRUE(cell.IsSelected());  // put back after printing
    bool sawLine = false;
    for (const CanvasCall& c : dc.Calls()) {
        if (c.op == CanvasOp::FillRect) {
            EXPECT_EQ(c.color, back) << c.Describe();
        }
        if (c.op == CanvasOp::Line) {
            sawLine = true;
            EXPECT_EQ(c.pen.color, gui::RGB(1, 2, 3)) << c.Describe();
        }
        if (c.op == CanvasOp::DrawText) {
            EXPECT_NE(c.textColor, gui::GetSysColor(gui::COLOR_HIGHLIGHTTEXT));
        }
    }
    EXPECT_TRUE(sawLine);

    // A back colour left to the default takes the default cell's.
    cell.SetBackClr(gui::CLR_DEFAULT);
    cell.SetState(0);
    dc.Clear();
    cell.DrawTreeLines(&dc, 100, 40, 199, 60);
    ASSERT_FALSE(dc.Calls().empty());
    EXPECT_EQ(dc.Calls()[0].color, grid.GetDefaultCell(false, false)->GetBackClr());
}

TEST_F(TreeCellFixture, WithoutGlyphsItDrawsAndMeasuresAsAPlainCell) {
    CGridCell plain;
    plain.SetGrid(&grid);
    plain.SetFormat(kLeft);
    plain.SetText(u"name");
    plain.SetImage(1);
    cell.SetImage(1);
    const gui::Rect rect(100, 40, 199, 60);
    gui::RecordingCanvas plainDc{gui::Rect(0, 0, 2000, 2000)};
    ASSERT_TRUE(plain.Draw(&plainDc, 1, 1, rect));
    ASSERT_TRUE(cell.Draw(&dc, 1, 1, rect));
    EXPECT_EQ(dc.Describe(), plainDc.Describe());
    gui::Rect a = rect, b = rect;
    plain.GetTextRect(&a);
    cell.GetTextRect(&b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(cell.GetCellExtent(&dc), plain.GetCellExtent(&dc));
    EXPECT_EQ(cell.GetIndentWidth(), 0);
    // Glyphs set and then cleared leave none behind.
    Glyphs({2, 4});
    cell.SetGlyphs(0, nullptr);
    EXPECT_EQ(cell.GetGlyphCount(), 0u);
}

TEST_F(TreeCellFixture, TheTreePartMovesTheTextAndWidensTheExtent) {
    Glyphs({2, 3, 4});
    // Three levels of 11 and a margin on either side.
    EXPECT_EQ(cell.GetIndentWidth(), 3 * 11 + 2 * 3);
    gui::Rect r(100, 40, 199, 60);
    ASSERT_TRUE(cell.GetTextRect(&r));
    EXPECT_EQ(r, gui::Rect(139, 40, 199, 60));
    CGridCell plain;
    plain.SetGrid(&grid);
    plain.SetFormat(kLeft);
    plain.SetText(u"name");
    const gui::Size base = plain.GetCellExtent(&dc);
    EXPECT_EQ(cell.GetCellExtent(&dc), gui::Size(base.cx + 39, base.cy));
    cell.SetLevelWidth(16);
    EXPECT_EQ(cell.GetIndentWidth(), 3 * 16 + 2 * 3);

    // Drawn, the text starts past the tree part and the cell's own margin.
    cell.SetLevelWidth(11);
    ASSERT_TRUE(cell.Draw(&dc, 1, 1, gui::Rect(100, 40, 199, 60)));
    bool sawText = false;
    for (const CanvasCall& c : dc.Calls())
        if (c.op == CanvasOp::DrawText) {
            sawText = true;
            EXPECT_EQ(c.rect.left, 100 + 39 + 3);
        }
    EXPECT_TRUE(sawText);
}

TEST_F(TreeCellFixture, DrawRefusesWithoutGridOrCanvasOrRoom) {
    Glyphs({4});
    EXPECT_FALSE(cell.Draw(nullptr, 1, 1, gui::Rect(100, 40, 199, 60)));
    EXPECT_FALSE(cell.Draw(&dc, 1, 1, gui::Rect(100, 40, 100, 60)));
    EXPECT_FALSE(cell.Draw(&dc, 1, 1, gui::Rect(100, 40, 199, 40)));
    CGridVTreeCell loose;
    loose.SetGlyphs(1, cell.GetGlyphs());
    EXPECT_FALSE(loose.Draw(&dc, 1, 1, gui::Rect(100, 40, 199, 60)));
    EXPECT_TRUE(dc.Calls().empty()) << dc.Describe();
}

TEST_F(TreeCellFixture, TheBoxStandsAtTheRightOfItsColumnPlacedByTheFormat) {
    struct Case {
        std::uint32_t format;
        int top, bottom;
        gui::Rect box;
        bool inside;
    };
    const Case cases[] = {
        {kLeft, 40, 61, {105, 46, 114, 55}, true},
        {gui::DT_BOTTOM | gui::DT_SINGLELINE, 40, 61, {105, 49, 114, 58}, true},
        {gui::DT_SINGLELINE, 40, 61, {105, 40, 114, 61}, true},
        {kLeft, 40, 45, {105, 38, 114, 47}, false},  // taller than the column
        {gui::DT_BOTTOM | gui::DT_SINGLELINE, 40, 48, {105, 36, 114, 45}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " rows " << c.top << ".." << c.bottom);
        cell.SetFormat(c.format);
        gui::Rect box;
        EXPECT_EQ(cell.GetExpanderRect(&box, 103, c.top, 114, c.bottom), c.inside);
        EXPECT_EQ(box, c.box);
    }
    // A column narrower than the box cannot hold it.
    cell.SetFormat(kLeft);
    gui::Rect box;
    EXPECT_FALSE(cell.GetExpanderRect(&box, 108, 40, 114, 61));
}

struct TreeCellInGrid : TreeCellFixture {
    void SetUp() override {
        TreeCellFixture::SetUp();
        for (int r = 0; r < 4; ++r) grid.SetRowHeight(r, 21);
        grid.SetColumnWidth(0, 40);
        grid.SetColumnWidth(1, 100);
        grid.SetColumnWidth(2, 50);
        grid.resize(300, 200);
        grid.show();
        // Cell (1, 1) lies at 40..139 x 21..41: with two glyphs the box is 56..64 x 27..35.
    }
};

TEST_F(TreeCellInGrid, OnlyTheBoxOfALastGlyph4Or5IsHit) {
    struct Case {
        std::uint8_t last;
        bool hit;
    };
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, true}, {5, true}, {6, false}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "last glyph " << int(c.last));
        Glyphs({2, c.last});
        EXPECT_EQ(cell.HitExpander({16, 6}), c.hit);   // the box's top-left pixel
        EXPECT_EQ(cell.HitExpander({24, 14}), c.hit);  // its bottom-right pixel
    }
    Glyphs({2, 4});
    for (const gui::Point miss :
         {gui::Point{15, 6}, gui::Point{16, 5}, gui::Point{25, 14}, gui::Point{24, 15}, gui::Point{5, 10}})
        EXPECT_FALSE(cell.HitExpander(miss)) << miss.x << "," << miss.y;
    // A box earlier in the row is no expander: only the last glyph's.
    Glyphs({4, 2});
    EXPECT_FALSE(cell.HitExpander({5, 6}));
    cell.SetGlyphs(0, nullptr);
    EXPECT_FALSE(cell.HitExpander({16, 6}));
}

TEST_F(TreeCellInGrid, TheHitTestTakesTheMergedBlocksRectangle) {
    // Columns 0 and 1 of row 1 merged: the block starts at x 0, so the box is 16..24 while
    // the cell's own origin stays at 40.
    ASSERT_TRUE(grid.MergeCells(GridCellRange(1, 0, 1, 1)));
    Glyphs({2, 5});
    EXPECT_TRUE(cell.HitExpander({16 - 40, 6}));
    EXPECT_FALSE(cell.HitExpander({16, 6}));
}

TEST_F(TreeCellInGrid, APressOnTheBoxTogglesThroughThePlanGridAndSelectsNothing) {
    Glyphs({3, 5});
    cell.SetCoords(2, 1);  // one row lower: the box is at 27 + 21 in the grid
    EXPECT_FALSE(cell.OnClickDown({16, 6}));
    ASSERT_EQ(grid.calls.size(), 1u);
    EXPECT_EQ(grid.calls[0], "Toggle 2 one 1");
    EXPECT_TRUE(cell.OnClickDown({5, 6}));  // off the box: an ordinary press
    Glyphs({3, 6});                         // no box on this row
    EXPECT_TRUE(cell.OnClickDown({16, 6}));
    EXPECT_EQ(grid.calls.size(), 1u);

    // In a grid that is not a plan grid the box is part of the cell.
    CGridCtrl plain(4, 3, 1, 0);
    for (int r = 0; r < 4; ++r) plain.SetRowHeight(r, 21);
    plain.SetColumnWidth(0, 40);
    cell.SetGrid(&plain);
    Glyphs({3, 5});
    EXPECT_TRUE(cell.OnClickDown({16, 6}));
}

TEST_F(TreeCellInGrid, ShiftOnARealPressTogglesEveryLevel) {
    auto owned = std::make_unique<CGridVTreeCell>();
    CGridVTreeCell* stored = owned.get();
    ASSERT_TRUE(grid.SetCell(1, 1, std::move(owned)));
    stored->SetGrid(&grid);
    stored->SetFormat(kLeft);
    stored->SetMargin(3);
    const std::uint8_t glyphs[] = {2, 4};
    stored->SetGlyphs(2, glyphs);
    // The box's middle at (60, 31) of the grid's client area.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(60, 31));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 31));
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"Toggle 1 all 1", "Toggle 1 one 1"}));
    EXPECT_FALSE(grid.IsCellSelected(1, 1));  // a press on the box selects nothing
}

TEST_F(TreeCellFixture, PictureOfTheFigures) {
    // Each glyph on its own row and a small outline, drawn by the painting canvas.
    const int rowHeight = 21;
    const std::vector<std::vector<std::uint8_t>> rows = {{0}, {1}, {2},    {3},       {4},       {5},   {6},
                                                         {5}, {4}, {3, 4}, {2, 3, 6}, {2, 1, 6}, {1, 5}};
    QImage image(220, rowHeight * static_cast<int>(rows.size()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        gui::QPainterCanvas canvas(painter);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            cell.SetGlyphs(static_cast<unsigned>(rows[i].size()), rows[i].data());
            cell.SetState(i == 7 || i == 10 ? GVIS_SELECTED : 0);
            cell.SetText(i < 8 ? (u"glyph " + std::u16string(1, char16_t(u'0' + rows[i][0]))).c_str() : u"outline");
            const int top = rowHeight * static_cast<int>(i);
            cell.Draw(&canvas, 1, 1, gui::Rect(0, top, 219, top + rowHeight - 1));
        }
    }
    SaveScreenshot(image, "tree-cell-figures");
}

}  // namespace
