// The plan grid over a generated plan of 1,000,000 entries (folders up to 8 levels deep, 16
// files and 6 folders to a folder, one entry in a hundred not equal), shown offscreen at
// 1000 x 700: building the rows, all cells of a 50-row page at the top, middle and end, a
// page painted, expanding and collapsing everything, toggling a folder with 499,999
// descendants, hiding the equal entries as the view does, scrolling to row 900,000 and
// measuring a name column above the auto-size threshold. The view's own memory a row is
// printed at the start.
//
// A second plan is a first synchronisation: the right side empty, one folder of 100,000
// files on the left only; all cells of a 50-row page at its top and in its middle, where
// every row's right name cell has no later sibling with a stamp on its side.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/proxy.h"
#include "engine/tree/fs_tree.h"
#include "platform/gui/qpainter_canvas.h"
#include "ui/profile/profile_grid.h"

namespace {

constexpr std::uint32_t kEntries = 1000000;
constexpr std::uint32_t kBigFolder = 500000;  // "a" and its descendants

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Generator {
    FSTree& tree;
    std::uint32_t made = 0;
    FileTime time = 133549796967891234ULL;

    // An entry on both sides, or (leftOnly) on the left alone, to be copied.
    FSTreeNode* Add(FSTreeNode* parent, const std::string& name, bool folder, bool leftOnly = false) {
        FSTreeNode* node = FSTree::FindOrInsertChild(parent, CString::FromUtf8(name).view());
        plat::FindData d;
        d.attributes = folder ? 0x10 : 0x20;
        d.creationTime = d.lastAccessTime = d.lastWriteTime = time + made;
        if (!folder) d.SetSize(made * 7919ULL % 50000000ULL);
        d.name = CString::FromUtf8(name);
        node->record.SetLeftStamp(d);
        if (!leftOnly) node->record.SetRightStamp(d);
        node->record.PA = node->record.AC = leftOnly || made % 100 == 99 ? CP_M : EQUAL;
        ++made;
        return node;
    }
    // Files first, then folders, depth first, until `budget` entries are made.
    void Grow(FSTreeNode* folder, int depth, std::uint32_t& budget) {
        char name[32];
        for (int i = 0; i < 16 && budget > 0; ++i, --budget) {
            std::snprintf(name, sizeof name, "file-%07u.dat", made);  // every name its own
            Add(folder, name, false);
        }
        if (depth + 1 >= 8) return;
        for (int i = 0; i < 6 && budget > 0; ++i) {
            --budget;
            std::snprintf(name, sizeof name, "folder-%07u", made);
            Grow(Add(folder, name, true), depth + 1, budget);
        }
    }
};

struct Bench {
    FSTree tree;
    CString left{u"/data/left/"}, right{u"/data/right/"};
    Proxy proxy;
    CProfileGrid grid;
    int bigRow = -1;
    double bytesPerRow = 0;

    Bench() {
        tree.Init();
        Generator gen{tree};
        std::uint32_t budget = kBigFolder - 1;
        gen.Grow(gen.Add(tree.GetRoot(), "a", true), 1, budget);
        budget = kEntries - kBigFolder - 1;
        gen.Grow(gen.Add(tree.GetRoot(), "b", true), 1, budget);
        proxy.Build(tree, &left, &right, nullptr);
        grid.Create(gui::Rect(0, 0, 1000, 700), nullptr, 1);
        grid.show();
        QApplication::processEvents();
        const long before = ResidentKiB();
        grid.SetProxy(&proxy);
        grid.GetRowHeights().Total();  // the running sums built
        bytesPerRow = double(ResidentKiB() - before) * 1024.0 / grid.GetRowCount();
        bigRow = 1;
        std::printf("plan: %u entries, %d rows; the view's memory: %.1f bytes a row\n", proxy.GetCount(),
                    grid.GetRowCount(), bytesPerRow);
    }
};

Bench& B() {
    static Bench* bench = new Bench;
    return *bench;
}

void BM_SetProxy(benchmark::State& state) {
    Bench& b = B();
    for (auto _ : state) b.grid.SetProxy(&b.proxy);
    state.counters["bytes/row"] = b.bytesPerRow;
}
BENCHMARK(BM_SetProxy)->Unit(benchmark::kMillisecond);

void PageCells(benchmark::State& state, int first) {
    Bench& b = B();
    b.grid.ExpandAll();
    std::size_t chars = 0;
    for (auto _ : state) {
        for (int r = first; r < first + 50; ++r)
            for (int c = 0; c < PGC_COUNT; ++c)
                if (CGridCellBase* cell = b.grid.GetCell(r, c))
                    chars += std::char_traits<char16_t>::length(cell->GetText());
    }
    benchmark::DoNotOptimize(chars);
}
void BM_PageCellsTop(benchmark::State& state) { PageCells(state, 1); }
void BM_PageCellsMiddle(benchmark::State& state) { PageCells(state, 500000); }
void BM_PageCellsEnd(benchmark::State& state) { PageCells(state, B().grid.GetRowCount() - 50); }
BENCHMARK(BM_PageCellsTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCellsMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCellsEnd)->Unit(benchmark::kMillisecond);

// The first synchronisation into an empty right side: "new" and its 100,000 files exist on
// the left only.
constexpr std::uint32_t kOneSidedFiles = 100000;

struct OneSided {
    FSTree tree;
    CString left{u"/data/left/"}, right{u"/data/right/"};
    Proxy proxy;
    CProfileGrid grid;

    OneSided() {
        tree.Init();
        Generator gen{tree};
        FSTreeNode* folder = gen.Add(tree.GetRoot(), "new", true, true);
        char name[32];
        for (std::uint32_t i = 0; i < kOneSidedFiles; ++i) {
            std::snprintf(name, sizeof name, "file-%07u.dat", i);
            gen.Add(folder, name, false, true);
        }
        proxy.Build(tree, &left, &right, nullptr);
        grid.Create(gui::Rect(0, 0, 1000, 700), nullptr, 1);
        grid.show();
        QApplication::processEvents();
        grid.SetProxy(&proxy);
    }
};

OneSided& S() {
    static OneSided* plan = new OneSided;
    return *plan;
}

void OneSidedPageCells(benchmark::State& state, int first) {
    CProfileGrid& grid = S().grid;
    std::size_t chars = 0;
    for (auto _ : state) {
        for (int r = first; r < first + 50; ++r)
            for (int c = 0; c < PGC_COUNT; ++c)
                if (CGridCellBase* cell = grid.GetCell(r, c))
                    chars += std::char_traits<char16_t>::length(cell->GetText());
    }
    benchmark::DoNotOptimize(chars);
}
void BM_OneSidedPageCellsTop(benchmark::State& state) { OneSidedPageCells(state, 1); }
void BM_OneSidedPageCellsMiddle(benchmark::State& state) { OneSidedPageCells(state, kOneSidedFiles / 2); }
BENCHMARK(BM_OneSidedPageCellsTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSidedPageCellsMiddle)->Unit(benchmark::kMillisecond);

// The page in the middle painted as the grid paints itself, tree lines and images included.
void BM_PaintPageMiddle(benchmark::State& state) {
    Bench& b = B();
    b.grid.ExpandAll();
    b.grid.ScrollToRow(500000);
    QImage image(b.grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        gui::QPainterCanvas canvas(painter);
        canvas.IntersectClipRect(gui::Rect(0, 0, image.width(), image.height()));
        b.grid.OnDraw(canvas);
    }
}
BENCHMARK(BM_PaintPageMiddle)->Unit(benchmark::kMillisecond);

void BM_ExpandAll(benchmark::State& state) {
    Bench& b = B();
    for (auto _ : state) {
        state.PauseTiming();
        b.grid.CollapseAll();
        state.ResumeTiming();
        b.grid.ExpandAll();
    }
}
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond);

void BM_CollapseAll(benchmark::State& state) {
    Bench& b = B();
    for (auto _ : state) {
        state.PauseTiming();
        b.grid.ExpandAll();
        state.ResumeTiming();
        b.grid.CollapseAll();
    }
}
BENCHMARK(BM_CollapseAll)->Unit(benchmark::kMillisecond);

// The folder's box "-": a click collapses its 499,999 descendants.
void BM_ToggleCollapsesBigFolder(benchmark::State& state) {
    Bench& b = B();
    for (auto _ : state) {
        state.PauseTiming();
        b.grid.ExpandAll();
        state.ResumeTiming();
        b.grid.Toggle(b.bigRow, false, PGC_LEFT_PATH);
    }
}
BENCHMARK(BM_ToggleCollapsesBigFolder)->Unit(benchmark::kMillisecond);

// The box "+" with Shift: every level of it shown again.
void BM_ToggleExpandsBigFolderAllLevels(benchmark::State& state) {
    Bench& b = B();
    for (auto _ : state) {
        state.PauseTiming();
        b.grid.Collapse(b.bigRow);
        state.ResumeTiming();
        b.grid.Toggle(b.bigRow, true, PGC_LEFT_PATH);
    }
}
BENCHMARK(BM_ToggleExpandsBigFolderAllLevels)->Unit(benchmark::kMillisecond);

// As the view hides harmless entries: the entries that are not equal and their ancestors
// marked (one pass from the end, a flag per depth), then every row's height set with drawing
// off and the bars reset once.
void BM_HideEqualEntries(benchmark::State& state) {
    Bench& b = B();
    CProfileGrid& grid = b.grid;
    const int rows = grid.GetRowCount();
    std::vector<char> keep(static_cast<std::size_t>(rows));
    std::vector<char> below(64);
    for (auto _ : state) {
        state.PauseTiming();
        grid.ExpandAll();
        state.ResumeTiming();
        for (int r = rows - 1; r >= 1; --r) {
            const auto d = static_cast<std::size_t>(grid.GetRowDepth(r));
            if (below.size() < d + 2) below.resize(d + 2);
            ProxyEntry& entry = b.proxy[static_cast<std::uint32_t>(grid.GetEntryIndex(r))];
            const bool kept = entry.node->record.AC != EQUAL || below[d + 1];
            if (kept) SetEntrySelectionMark(entry, true);
            below[d + 1] = 0;
            below[d] = below[d] || kept;
            keep[static_cast<std::size_t>(r)] = kept;
        }
        below.assign(below.size(), 0);
        const int height = grid.ShownRowHeight();
        grid.SetRedraw(false);
        for (int r = 1; r < rows; ++r) grid.SetRowHeight(r, keep[static_cast<std::size_t>(r)] ? height : 0);
        grid.SetRedraw(true, true);
    }
}
BENCHMARK(BM_HideEqualEntries)->Unit(benchmark::kMillisecond);

void BM_ScrollToRow900000(benchmark::State& state) {
    Bench& b = B();
    b.grid.ExpandAll();
    for (auto _ : state) {
        b.grid.ScrollToRow(900000);
        state.PauseTiming();
        b.grid.ScrollToRow(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollToRow900000)->Unit(benchmark::kMillisecond);

// What the window waits for: the name column above the threshold gets its header's and the
// rows in view's width, the rest is measured in idle time.
void BM_AutoSizeNameColumnAtOnce(benchmark::State& state) {
    Bench& b = B();
    b.grid.ExpandAll();
    for (auto _ : state) {
        state.PauseTiming();
        b.grid.SetMeasuredWidth(PGC_LEFT_PATH, -1);
        state.ResumeTiming();
        b.grid.AutoSizeColumn(PGC_LEFT_PATH);
        state.PauseTiming();
        b.grid.SetProxy(&b.proxy);  // ends the measuring in idle time
        b.grid.ExpandAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutoSizeNameColumnAtOnce)->Unit(benchmark::kMillisecond);

// The whole measuring of both name columns in idle time, events processed until it ends;
// the longest time between two turns of the event loop is reported (it is a slice).
void BM_AutoSizeNameColumnsInIdleTime(benchmark::State& state) {
    Bench& b = B();
    b.grid.ExpandAll();
    double longest = 0;
    for (auto _ : state) {
        b.grid.SetMeasuredWidth(PGC_LEFT_PATH, -1);
        b.grid.SetMeasuredWidth(PGC_RIGHT_PATH, -1);
        b.grid.AutoSizeColumn(PGC_LEFT_PATH);
        b.grid.AutoSizeColumn(PGC_RIGHT_PATH);
        auto last = std::chrono::steady_clock::now();
        while (b.grid.IsMeasuringInIdleTime(PGC_LEFT_PATH) || b.grid.IsMeasuringInIdleTime(PGC_RIGHT_PATH)) {
            QApplication::processEvents();
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
    }
    state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_AutoSizeNameColumnsInIdleTime)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    B();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
