// The progress dialogs' cost over the engine alone: a first scan and a first synchronisation
// of 100,000 small files (1,000 directories of 100 on the left side, the right side empty),
// once by the engine with a Watcher of its own and once behind CScanTreeDlg / SyncExecuteDlg
// run modally on the offscreen platform. Each run starts from a fresh profile (the
// synchronisation from a fresh scan of fresh trees); only the run itself is timed. The
// counter end_ms is the time from the worker's return to the end of the dialog's modal run.
//
//   progress_dialogs_bench [--benchmark_...]      WK_BENCH_FS=disk: the trees on the disk
//                                                 below $TMPDIR instead of in memory
// Targets: the dialog's run at most 1.3 x the engine's; end_ms at most 100.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/preferences.h"
#include "controls/text_progress_ctrl.h"
#include "engine/log/logger.h"
#include "engine/proxy.h"
#include "engine/sync_database.h"
#include "engine/watcher.h"
#include "platform/core/posix_file_system.h"
#include "platform/core/testing/memory_file_system.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/window.h"
#include "ui/progress/scan_tree_dlg.h"
#include "ui/progress/sync_execute_dlg.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDirectories = 1000;
constexpr int kFilesPerDirectory = 100;

bool OnDisk() {
    const char* fs = std::getenv("WK_BENCH_FS");
    return fs && std::string(fs) == "disk";
}

// One pair of trees and a profile over them, made afresh for each run.
class Pair {
public:
    Pair() {
        if (OnDisk()) {
            base_ = std::filesystem::temp_directory_path() /
                    ("wk-progress-bench-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
            std::filesystem::remove_all(base_);
            MakeDisk(base_ / "L");
            std::filesystem::create_directories(base_ / "R");
            root_ = CString::FromUtf8(base_.string()) + u"/";
        } else {
            memory_ = std::make_unique<plat::MemoryFileSystem>();
            MakeMemory(*memory_, u"/L");
            memory_->AddDirectory(u"/R");
            root_ = u"/";
            db.SetFileSystem(memory_.get());
        }
        ErrorInfo error;
        if (db.Create(root_ + u"L/", root_ + u"R/", error) != 0) std::abort();
    }
    ~Pair() {
        if (!base_.empty()) std::filesystem::remove_all(base_);
    }

    CLogger logger;
    CSyncDataBase db{&logger};
    Proxy proxy;

private:
    static std::string Name(int d, int f) { return "file" + std::to_string(d * kFilesPerDirectory + f) + ".dat"; }
    static std::string Content(int d, int f) { return std::string(static_cast<std::size_t>(16 + (d + f) % 200), 'x'); }

    static void MakeMemory(plat::MemoryFileSystem& fs, const CString& side) {
        fs.AddDirectory(side);
        for (int d = 0; d < kDirectories; ++d) {
            const CString dir = side + CString::FromUtf8("/d" + std::to_string(d));
            fs.AddDirectory(dir);
            for (int f = 0; f < kFilesPerDirectory; ++f)
                fs.AddFile(dir + u"/" + CString::FromUtf8(Name(d, f)), Content(d, f), 0644, 130000000000000000LL);
        }
    }
    static void MakeDisk(const std::filesystem::path& side) {
        for (int d = 0; d < kDirectories; ++d) {
            const auto dir = side / ("d" + std::to_string(d));
            std::filesystem::create_directories(dir);
            for (int f = 0; f < kFilesPerDirectory; ++f) std::ofstream(dir / Name(d, f)) << Content(d, f);
        }
    }

    std::unique_ptr<plat::MemoryFileSystem> memory_;
    std::filesystem::path base_;
    CString root_;
};

// The dialogs with the moment their worker returned from the engine.
std::atomic<Clock::rep> g_workerEnd{0};

class TimedScanDlg : public CScanTreeDlg {
public:
    using CScanTreeDlg::CScanTreeDlg;

protected:
    RunResult RunWorker() override {
        const RunResult result = CScanTreeDlg::RunWorker();
        g_workerEnd = Clock::now().time_since_epoch().count();
        return result;
    }
};

class TimedSyncDlg : public SyncExecuteDlg {
public:
    using SyncExecuteDlg::SyncExecuteDlg;

protected:
    RunResult RunWorker() override {
        const RunResult result = SyncExecuteDlg::RunWorker();
        g_workerEnd = Clock::now().time_since_epoch().count();
        return result;
    }
};

// The view the synchronisation dialog hands its events to: takes them and does nothing.
class QuietView : public gui::Window {};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double EndMilliseconds(Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - Clock::time_point(Clock::duration(g_workerEnd.load())))
        .count();
}

void BM_ScanEngineAlone(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto pair = std::make_unique<Pair>();
        state.ResumeTiming();
        const auto start = Clock::now();
        Watcher watcher;
        const auto result = pair->db.Scan(&pair->proxy, &watcher, false);
        state.SetIterationTime(Seconds(start));
        if (result != 0) state.SkipWithError("scan failed");
        state.PauseTiming();
        pair.reset();
        state.ResumeTiming();
    }
}

void BM_ScanThroughDialog(benchmark::State& state) {
    double end = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pair = std::make_unique<Pair>();
        state.ResumeTiming();
        const auto start = Clock::now();
        {
            TimedScanDlg dialog(nullptr, pair->db, &pair->proxy, false, u"bench.kem", nullptr);
            dialog.DoModal();
            const auto ended = Clock::now();
            state.SetIterationTime(std::chrono::duration<double>(ended - start).count());
            end += EndMilliseconds(ended);
            if (dialog.GetRunResult() != 0) state.SkipWithError("scan failed");
        }
        state.PauseTiming();
        pair.reset();
        state.ResumeTiming();
    }
    state.counters["end_ms"] = benchmark::Counter(end, benchmark::Counter::kAvgIterations);
}

// A fresh pair scanned by the engine: the plan copies every left file to the right.
std::unique_ptr<Pair> ScannedPair() {
    auto pair = std::make_unique<Pair>();
    Watcher watcher;
    if (pair->db.Scan(&pair->proxy, &watcher, false) != 0) std::abort();
    return pair;
}

void BM_SyncEngineAlone(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto pair = ScannedPair();
        state.ResumeTiming();
        const auto start = Clock::now();
        Watcher watcher;
        const RunResult result = pair->db.Execute(pair->proxy, watcher);
        state.SetIterationTime(Seconds(start));
        if (result != RUN_FINISHED) state.SkipWithError("synchronisation failed");
        state.PauseTiming();
        pair.reset();
        state.ResumeTiming();
    }
}

void BM_SyncThroughDialog(benchmark::State& state) {
    double end = 0;
    CProfilePreferences preferences;
    QuietView view;
    for (auto _ : state) {
        state.PauseTiming();
        auto pair = ScannedPair();
        state.ResumeTiming();
        const auto start = Clock::now();
        {
            TimedSyncDlg dialog(&view, pair->db, pair->proxy, preferences, u"bench.kem", nullptr);
            dialog.DoModal();
            const auto ended = Clock::now();
            state.SetIterationTime(std::chrono::duration<double>(ended - start).count());
            end += EndMilliseconds(ended);
            if (dialog.GetRunResult() != RUN_FINISHED) state.SkipWithError("synchronisation failed");
        }
        state.PauseTiming();
        pair.reset();
        state.ResumeTiming();
    }
    state.counters["end_ms"] = benchmark::Counter(end, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_ScanEngineAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScanThroughDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SyncEngineAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SyncThroughDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    gui::InstallDialogTemplateBuilder();
    RegisterTextProgressControlClass();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
