// A user's interactions with a plan in the profile window, each carried out as the program
// carries it out and followed by the events it leaves (the grid painted again): the profile
// view (CAppView, its plan grid 1000 x 700 and shown, offscreen) over its document (CAppDoc)
// with a generated plan of 100,000 and of 1,000,000 entries (folders up to 8 levels deep, 16
// files and 6 folders to a folder; every fifth file CP_M, one file in a hundred AMBIGUOUS
// with CP_S as its best choice, the others EQUAL), the plan handed to the view as a scan
// hands it (HINT_SCAN_DONE).
//
// The interactions: Page Down from the middle of the expanded plan, Expand All from the
// collapsed plan, Hide Harmless, Select All, Change Action Code (Skip) of one selected file
// and Undo of it, each through the view's command table as a menu command or a key reaches
// it; and what the toolbars ask of the view's plan commands while the program idles, with one
// row and with every row selected. Each iteration starts from the same state, set outside the
// timing; the paint events the viewport got an iteration are counted, and whether the Skip
// and its Undo changed the entry.
//
// One plan is held at a time: the benchmarks of 100,000 entries run first, then the plan is
// freed and the one of 1,000,000 built.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/plan_generator.h"
#include "engine/tree/fs_tree.h"
#include "resources/command_ids.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_view.h"

namespace {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    std::uint64_t paints = 0;
};

struct Plan {
    explicit Plan(std::uint32_t entries) : size(entries), doc(std::make_unique<CAppDoc>()) {
        const long before = ResidentKiB();
        CSyncDataBase& db = doc->Database();
        ErrorInfo error;
        db.Create(u"/data/left/", u"/data/right/", error);
        Generator gen;
        std::uint32_t budget = entries / 2 - 1;
        gen.Grow(gen.Add(db.GetRoot(), "a", true), 1, budget);
        budget = entries - entries / 2 - 1;
        gen.Grow(gen.Add(db.GetRoot(), "b", true), 1, budget);
        doc->Selection().Build(db, &db.leftRoot, &db.rightRoot, &db.blobStore);

        view = new CAppView;
        doc->AddView(view);
        view->OnInitialUpdate();
        view->resize(1000, 700);
        view->show();
        QApplication::processEvents();
        doc->SendColumnWidths();
        doc->UpdateAllViews(nullptr, HINT_SCAN_DONE, &doc->Selection());
        // The names as wide as a profile keeps them (their measuring is profile_grid_bench's).
        Grid().SetColumnWidth(PGC_LEFT_PATH, 260);
        Grid().SetColumnWidth(PGC_RIGHT_PATH, 260);
        Grid().viewport()->installEventFilter(&counter);
        Settle();
        std::printf("plan: %u entries, %u files, %d rows; resident growth %.0f MB\n", doc->Selection().GetCount(),
                    gen.files, Grid().GetRowCount(), double(ResidentKiB() - before) / 1024.0);
        std::fflush(stdout);
    }
    ~Plan() {
        delete view;
        doc.reset();
    }

    CProfileGrid& Grid() { return view->Grid(); }
    // The events the interaction left carried out: the grid painted again.
    static void Settle() { QApplication::processEvents(); }
    void Command(int id) {
        if (!view->OnCmdMsg(id)) std::fprintf(stderr, "command %d not carried out\n", id);
        Settle();
    }
    void ExpandAll() { Command(ID_EXPAND_ALL); }
    // One row selected and in focus, as a click on its Action cell leaves it.
    void SelectOnly(int row) {
        Grid().SetSelectedRange(-1, -1, -1, -1);
        Grid().SetFocusCell(row, PGC_ACTION);
        Grid().SetSelectedRange(row, 1, row, 13);
        Grid().ScrollToRow(row);
        Settle();
    }
    // The entry of the first CP_M file shown at or after the middle of the plan (the plan
    // expanded).
    ProxyEntry& MiddleCopy() {
        CProxy& proxy = doc->Selection();
        for (std::uint32_t i = proxy.GetCount() / 2; i < proxy.GetCount(); ++i)
            if (proxy[i].node && proxy[i].node->record.AC == CP_M && proxy[i].gridRow > 0) return proxy[i];
        return proxy[0];
    }

    std::uint32_t size;
    std::unique_ptr<CAppDoc> doc;
    CAppView* view = nullptr;
    PaintCounter counter;
};

std::unique_ptr<Plan> current;

Plan& PlanOf(std::uint32_t entries) {
    if (!current || current->size != entries) {
        current.reset();
        current = std::make_unique<Plan>(entries);
    }
    return *current;
}

// The paint events of the timed part of each iteration, as a counter "paints" (a mean).
struct Paints {
    Plan& plan;
    benchmark::State& state;
    std::uint64_t painted = 0;
    template <class Action>
    void Timed(Action action) {
        const std::uint64_t before = plan.counter.paints;
        action();
        painted += plan.counter.paints - before;
    }
    ~Paints() {
        if (state.iterations() > 0) state.counters["paints"] = double(painted) / double(state.iterations());
    }
};

void PageDown(benchmark::State& state, std::uint32_t entries) {
    Plan& p = PlanOf(entries);
    p.ExpandAll();
    const int middle = p.Grid().GetRowCount() / 2;
    Paints paints{p, state};
    for (auto _ : state) {
        state.PauseTiming();
        p.SelectOnly(middle);
        state.ResumeTiming();
        paints.Timed([&] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(&p.Grid(), &key);
            Plan::Settle();
        });
    }
    state.counters["rows moved"] = p.Grid().GetFocusCell().row - middle;
}

void ExpandAll(benchmark::State& state, std::uint32_t entries) {
    Plan& p = PlanOf(entries);
    Paints paints{p, state};
    for (auto _ : state) {
        state.PauseTiming();
        p.Command(ID_COLLAPSE_ALL);
        state.ResumeTiming();
        paints.Timed([&] { p.Command(ID_EXPAND_ALL); });
    }
}

void HideHarmless(benchmark::State& state, std::uint32_t entries) {
    Plan& p = PlanOf(entries);
    Paints paints{p, state};
    for (auto _ : state) {
        state.PauseTiming();
        p.ExpandAll();
        state.ResumeTiming();
        paints.Timed([&] { p.Command(ID_HIDE_HARMLESS); });
    }
    int shown = 0;
    for (int r = 1; r < p.Grid().GetRowCount(); ++r) shown += p.Grid().GetRowHeight(r) > 0;
    state.counters["rows shown"] = shown;
    p.ExpandAll();
}

void SelectAll(benchmark::State& state, std::uint32_t entries) {
    Plan& p = PlanOf(entries);
    p.ExpandAll();
    Paints paints{p, state};
    for (auto _ : state) {
        state.PauseTiming();
        p.SelectOnly(1);
        state.ResumeTiming();
        paints.Timed([&] { p.Command(ID_SELECT_ALL); });
    }
}

// Skip on one selected CP_M file timed; its Undo outside the timing.
void ChangeAction(benchmark::State& state, std::uint32_t entries) {
    Plan& p = PlanOf(entries);
    p.ExpandAll();
    Paints paints{p, state};
    ProxyEntry& entry = p.MiddleCopy();
    std::int64_t skipped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.SelectOnly(entry.gridRow);
        state.ResumeTiming();
        paints.Timed([&] { p.Command(ID_SKIP); });
        state.PauseTiming();
        skipped += entry.node->record.AC == SKIP;
        p.Command(ID_EDIT_UNDO);
        state.ResumeTiming();
    }
    state.counters["skipped"] = double(skipped) / double(state.iterations());
}

// Undo of a Skip on one selected CP_M file timed; the Skip outside the timing.
void UndoChangeAction(benchmark::State& state, std::uint32_t entries) {
    Plan& p = PlanOf(entries);
    p.ExpandAll();
    Paints paints{p, state};
    ProxyEntry& entry = p.MiddleCopy();
    std::int64_t restored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.SelectOnly(entry.gridRow);
        p.Command(ID_SKIP);
        state.ResumeTiming();
        paints.Timed([&] { p.Command(ID_EDIT_UNDO); });
        state.PauseTiming();
        restored += entry.node->record.AC == CP_M;
        state.ResumeTiming();
    }
    state.counters["restored"] = double(restored) / double(state.iterations());
}

// What the toolbars ask while the program idles: every plan command's state.
void IdleUpdate(benchmark::State& state, std::uint32_t entries, bool everyRow) {
    static constexpr int kIds[] = {
        ID_SELECT_ALL,         ID_EXPAND_ALL,     ID_COLLAPSE_ALL, ID_HIDE_HARMLESS, ID_HIDE_UNSELECTED,
        ID_GLOBAL_BEST_CHOICE, ID_SELECT_SUBTREE, ID_BEST_CHOICE,  ID_SKIP,          ID_COPY_LEFT_TO_RIGHT,
        ID_COPY_RIGHT_TO_LEFT, ID_NEXT_SELECTION, ID_EDIT_UNDO};
    Plan& p = PlanOf(entries);
    p.ExpandAll();
    p.SelectOnly(p.Grid().GetRowCount() - 1);
    if (everyRow) p.Command(ID_SELECT_ALL);
    int enabled = 0;
    for (auto _ : state) {
        enabled = 0;
        for (int id : kIds) {
            gui::CmdUI ui;
            ui.id = id;
            p.view->UpdateCommand(ui);
            enabled += ui.enabled;
        }
    }
    state.counters["enabled"] = enabled;
}

void Register(std::uint32_t entries) {
    const std::string n = std::to_string(entries);
    auto add = [&](const char* name, auto fn) {
        benchmark::RegisterBenchmark((std::string(name) + "/" + n).c_str(), fn, entries)->Unit(benchmark::kMillisecond);
    };
    add("PageDown", PageDown);
    add("ExpandAll", ExpandAll);
    add("HideHarmless", HideHarmless);
    add("SelectAll", SelectAll);
    add("ChangeActionOfOneEntry", ChangeAction);
    add("UndoChangeActionOfOneEntry", UndoChangeAction);
    benchmark::RegisterBenchmark(("IdleCommandUpdateOneRowSelected/" + n).c_str(), IdleUpdate, entries, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("IdleCommandUpdateEveryRowSelected/" + n).c_str(), IdleUpdate, entries, true)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (std::uint32_t entries : {100000u, 1000000u}) Register(entries);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
