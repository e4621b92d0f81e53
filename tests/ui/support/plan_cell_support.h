#pragma once
// Helpers of the plan grid cell tests: a grid that is a plan cell host and records what its
// cells ask of it, and the tree figures on a recording canvas as short text.
#include <sstream>
#include <string>
#include <vector>

#include "controls/grid/grid_ctrl.h"
#include "platform/gui/testing/recording_canvas.h"
#include "ui/profile/plan_cell_host.h"

class RecordingHost : public CGridCtrl, public PlanCellHost {
public:
    using CGridCtrl::CGridCtrl;
    // "Toggle ROW all|one COL", "Show ROW".
    std::vector<std::string> calls;

    void Toggle(int row, bool all, int col) override {
        calls.push_back("Toggle " + std::to_string(row) + (all ? " all " : " one ") + std::to_string(col));
    }
    void ShowFollowingHidden(int row) override { calls.push_back("Show " + std::to_string(row)); }
};

// The lines ("Lx0,y0-x1,y1"), fills ("Fl,t,r,b") and frames ("Rl,t,r,b") drawn, blank
// separated, leaving out a fill of exactly `background` (the cell's own).
inline std::string Figures(const gui::RecordingCanvas& dc, const gui::Rect& background) {
    std::ostringstream out;
    auto sep = [&out] {
        if (out.tellp() > 0) out << ' ';
    };
    for (const gui::CanvasCall& c : dc.Calls()) {
        if (c.op == gui::CanvasOp::Line) {
            sep();
            out << 'L' << c.points[0].x << ',' << c.points[0].y << '-' << c.points[1].x << ',' << c.points[1].y;
        } else if ((c.op == gui::CanvasOp::FillRect && c.rect != background) || c.op == gui::CanvasOp::FrameRect) {
            sep();
            out << (c.op == gui::CanvasOp::FillRect ? 'F' : 'R') << c.rect.left << ',' << c.rect.top << ','
                << c.rect.right << ',' << c.rect.bottom;
        }
    }
    return out.str();
}
