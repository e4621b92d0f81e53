// The export of a profile's content ("Export Profile Content") of a plan of 1,000,000 entries
// (1,000 directories of 1,000 files, each entry with both current stamps and its database
// pair, one protection rule matching every tenth directory): the whole text written through
// the streaming writer to a real file (temporary file, fsync, rename). Time, the file's size,
// and the peak of the resident memory while it is written, above what the plan holds before,
// for a plan of 100,000 and one of 1,000,000 entries: the text is made and written entry by
// entry, so that peak does not grow with the plan.
//
// The peak is the kernel's high-water mark of the resident set (VmHWM of /proc/self/status),
// set back to the present resident set (writing 5 to /proc/self/clear_refs) before each export.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/profile_dump.h"
#include "engine/proxy.h"
#include "engine/sync_database.h"
#include "platform/core/replace_file.h"

namespace {

constexpr int kFilesPerDirectory = 1000;

FileStamp Stamp(const CString& name, std::uint32_t attributes, FileTime t, std::uint64_t size) {
    FileStamp s;
    s.attributes = attributes;
    s.creationTime = t;
    s.lastAccessTime = t + 5;
    s.lastWriteTime = t + 10;
    s.SetSize(size);
    s.SetName(name);
    return s;
}

struct Plan {
    CSyncDataBase database{nullptr};
    Proxy index;
};

// A plan of directories x 1,000 files with its protection rule applied and its index built.
std::unique_ptr<Plan> MakePlan(int directories) {
    auto plan = std::make_unique<Plan>();
    CSyncDataBase& d = plan->database;
    d.leftRoot = u"/home/user/photos/";
    d.rightRoot = u"/media/backup/photos/";
    const FileTime base = 133000000000000000ULL;
    for (int i = 0; i < directories; ++i) {
        const CString dirName = CString::Format(u"Album %04i", i);
        FSTreeNode* dir = FSTree::FindOrInsertChild(d.GetRoot(), dirName);
        const FileStamp ds = Stamp(dirName, 0x10, base + i, 0);
        dir->record.SetDatabaseStamps(ds, ds);
        dir->record.SetLeftStamp(ds);
        dir->record.SetRightStamp(ds);
        for (int j = 0; j < kFilesPerDirectory; ++j) {
            const CString name = CString::Format(u"IMG_%06i.jpg", i * kFilesPerDirectory + j);
            FSTreeNode* file = FSTree::FindOrInsertChild(dir, name);
            const FileStamp fs = Stamp(name, 0x20, base + j * 1000, 2000000 + j);
            file->record.SetDatabaseStamps(fs, fs);
            file->record.SetLeftStamp(fs);
            file->record.SetRightStamp(fs);
        }
    }
    d.protectionFilters.AddRule(u"ALBUM *0\\*", ProtectionRule::ACTIVE);
    d.protectionFilters.Apply(*d.GetRoot());
    plan->index.Build(d, &d.leftRoot, &d.rightRoot, &d.blobStore);
    return plan;
}

Plan& PlanOf(int directories) {
    static std::unique_ptr<Plan> small = MakePlan(100);
    static std::unique_ptr<Plan> large = MakePlan(1000);
    return directories == 100 ? *small : *large;
}

CString ExportPath() {
    static const std::string path = (std::filesystem::temp_directory_path() / "wk-export-bench.txt").string();
    return CString::FromUtf8(path);
}

// A value of /proc/self/status in kB ("VmHWM", "VmRSS").
double StatusKilobytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) != 0) continue;
        std::istringstream fields(line.substr(key.size() + 1));
        double kilobytes = 0;
        fields >> kilobytes;
        return kilobytes;
    }
    return -1;
}

bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear);
}

void BM_ExportToFile(benchmark::State& state) {
    Plan& plan = PlanOf(static_cast<int>(state.range(0)));
    ProfileDumpHeader header;
    header.date = u"Saturday, June 18, 2022 6:26:40";
    header.title = u"photos.kem";
    header.documentPath = u"/home/user/photos.kem";
    double peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool reset = ResetPeak();
        const double before = StatusKilobytes("VmRSS");
        state.ResumeTiming();
        plat::ReplacingFileWriter out(plat::PosixFs());
        if (!out.Open(ExportPath()) ||
            !WriteProfileDump(header, plan.database, plan.index,
                              [&out](std::string_view bytes) { return out.Write(bytes); }) ||
            !out.Commit())
            state.SkipWithError("the export failed");
        state.PauseTiming();
        if (reset) peakGrowth = std::max(peakGrowth, StatusKilobytes("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["entries"] = double(plan.index.GetCount());
    state.counters["file_MB"] = double(std::filesystem::file_size(ExportPath().ToUtf8())) / 1e6;
    state.counters["peak_growth_MB"] = peakGrowth / 1024;
}
BENCHMARK(BM_ExportToFile)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(ExportPath().ToUtf8());
    return 0;
}
