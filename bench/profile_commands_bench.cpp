// The profile window's plan commands carried out by the document over a generated plan of
// 1,000,000 entries (folders up to 8 levels deep, 16 files and 6 folders to a folder; every
// fifth file changed on the left, CP_M; one file in a hundred a conflict, AMBIGUOUS with the
// right side as its best choice): Select Subtree of a folder holding half the plan, Select
// Action Code (the copies to the right), Global Best Choice (also with a protection rule in
// the profile) and Hide Harmless, each with its
// hint to a view that only takes it (the grid's own work on a hint is profile_grid_bench's).
// Then Undo of a Change Action Code that skipped 100,000 marked entries, with its redraw
// marks.
//
// Each iteration starts from the same state: the marks cleared, a command undone, outside the
// timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/plan_walks.h"
#include "bench/plan_generator.h"
#include "engine/tree/fs_tree.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/doc_view.h"

namespace {

constexpr std::uint32_t kEntries = 1000000;
constexpr std::uint32_t kHalf = 500000;  // "a" and its descendants
constexpr std::uint32_t kUndoMarked = 100000;

// Takes the hints; gives the selection the benchmark chose.
class TakingView : public CDocView {
public:
    void OnUpdate(CDocView*, std::int32_t, CProxy*) override { ++hints; }
    void GetSelection(CProxy& proxy) const override {
        for (std::uint32_t i : selected) proxy[i].marked = 1;
    }
    std::vector<std::uint32_t> selected;
    std::uint64_t hints = 0;
};

struct Bench {
    CAppDoc doc;
    TakingView view;

    Bench() {
        CSyncDataBase& db = doc.Database();
        ErrorInfo error;
        db.Create(u"/data/left/", u"/data/right/", error);
        Generator gen;
        std::uint32_t budget = kHalf - 1;
        gen.Grow(gen.Add(db.GetRoot(), "a", true), 1, budget);
        budget = kEntries - kHalf - 1;
        gen.Grow(gen.Add(db.GetRoot(), "b", true), 1, budget);
        doc.Selection().Build(db, &db.leftRoot, &db.rightRoot, &db.blobStore);
        doc.AddView(&view);
        std::printf("plan: %u entries, %u files\n", doc.Selection().GetCount(), gen.files);
    }
    void ClearMarks() {
        doc.Selection().MarkAll(false);
        doc.Selection().SetSelectionMark(false);
    }
};

Bench& B() {
    static Bench* bench = new Bench;
    return *bench;
}

void BM_SelectSubtree(benchmark::State& state) {
    Bench& b = B();
    b.view.selected = {0};  // "a": half the plan
    for (auto _ : state) {
        b.doc.OnSelectSubtree();
        state.PauseTiming();
        b.ClearMarks();
        state.ResumeTiming();
    }
    b.view.selected.clear();
}
BENCHMARK(BM_SelectSubtree)->Unit(benchmark::kMillisecond);

void BM_SelectActionCode(benchmark::State& state) {
    Bench& b = B();
    for (auto _ : state) {
        b.doc.OnSelectEntries(EntrySelection::CopyLeftToRight);
        state.PauseTiming();
        b.ClearMarks();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectActionCode)->Unit(benchmark::kMillisecond);

void BM_GlobalBestChoice(benchmark::State& state) {
    Bench& b = B();
    for (auto _ : state) {
        b.doc.OnGlobalBestChoice();
        state.PauseTiming();
        b.doc.Database().commandHistory.Undo();
        b.ClearMarks();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GlobalBestChoice)->Unit(benchmark::kMillisecond);

// The same with one protection rule in the profile (one file protected): the pass that keeps
// protected entries skipped then walks the whole tree.
void BM_GlobalBestChoiceWithARule(benchmark::State& state) {
    Bench& b = B();
    b.doc.Database().protectionFilters.AddRule(u"A\\FILE-0000001.DAT", ProtectionRule::ACTIVE);
    for (auto _ : state) {
        b.doc.OnGlobalBestChoice();
        state.PauseTiming();
        b.doc.Database().commandHistory.Undo();
        b.ClearMarks();
        state.ResumeTiming();
    }
    b.doc.Database().protectionFilters.Clear();
}
BENCHMARK(BM_GlobalBestChoiceWithARule)->Unit(benchmark::kMillisecond);

void BM_HideHarmless(benchmark::State& state) {
    Bench& b = B();
    for (auto _ : state) {
        b.doc.OnHideHarmless();
        state.PauseTiming();
        b.ClearMarks();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HideHarmless)->Unit(benchmark::kMillisecond);

// Skip on 100,000 marked copies, then its Undo timed; Redo (outside the timing) sets the next
// iteration up again.
void BM_UndoChangeActionCode(benchmark::State& state) {
    Bench& b = B();
    CProxy& proxy = b.doc.Selection();
    b.view.selected.clear();
    for (std::uint32_t i = 0; i < proxy.GetCount() && b.view.selected.size() < kUndoMarked; ++i)
        if (proxy[i].node->record.AC == CP_M) b.view.selected.push_back(i);
    b.doc.OnChangeActionCode(SKIP);
    b.ClearMarks();
    std::uint32_t skipped = 0;
    for (std::uint32_t i : b.view.selected) skipped += proxy[i].node->record.AC == SKIP;
    for (auto _ : state) {
        b.doc.OnUndo();
        state.PauseTiming();
        b.ClearMarks();
        b.doc.OnRedo();
        b.ClearMarks();
        state.ResumeTiming();
    }
    state.counters["skipped"] = skipped;
    b.doc.OnUndo();
    b.ClearMarks();
    b.view.selected.clear();
}
BENCHMARK(BM_UndoChangeActionCode)->Unit(benchmark::kMillisecond);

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
