#include <algorithm>

#include "engine/execute/sync_executor.h"
#include "engine/execute/sync_executor_internal.h"
#include "engine/tree/fs_tree.h"
#include "engine/watcher.h"

// The small files of one directory copied on several threads at once. The plan's order of
// everything else stays as it is: its caller hands over a run of consecutive jobs that copy
// files of one directory (each onto nothing or onto a file of its own name), which no other
// job of the run depends on, and the run goes on only once every one of them has ended.
// Each copy is the one Run makes, with every check and safety step, on an executor of its
// own (its own buffer, retries and transfer clock), so the lanes share nothing but the file
// system, the Watcher (whose lock puts questions one at a time) and the directories noted
// for the end of the run. What the kernel does for a small file (create, copy, rename,
// stamp) is most of its time, and on several threads that work overlaps.

using executor::SideStamp;

namespace {

ExecutionCounts& operator+=(ExecutionCounts& a, const ExecutionCounts& b) {
    a.copies += b.copies;
    a.deletions += b.deletions;
    a.directoryCreations += b.directoryCreations;
    a.renames += b.renames;
    a.timeSets += b.timeSets;
    a.modeSets += b.modeSets;
    return a;
}

}  // namespace

bool SyncExecutor::IsSmallFileCopy(const FSTreeNode& node) {
    const CSyncRecord& r = node.record;
    if (r.ST == DONE || r.ST == SKIPPED) return false;
    if (r.AC != CP_M && r.AC != CP_S) return false;
    const FileStamp* source = SideStamp(r, r.AC == CP_M ? LEFT : RIGHT);
    const FileStamp* target = SideStamp(r, r.AC == CP_M ? RIGHT : LEFT);
    return source && !source->IsDirectory() && source->GetSize() <= kParallelCopyMax &&
           (!target || !target->IsDirectory());
}

unsigned SyncExecutor::FileLanes() const {
    if (!fs_->RunsInParallel()) return 1;
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

bool SyncExecutor::RunFiles(std::span<const Job> jobs, std::vector<ErrorInfo>& errors) {
    errors.assign(jobs.size(), ErrorInfo());
    const unsigned lanes = FileLanes();
    if (lanes <= 1 || jobs.size() <= 1) {
        for (std::size_t i = 0; i < jobs.size(); ++i)
            if (!Run(*jobs[i].node, jobs[i].itemValue, errors[i])) return false;
        return true;
    }
    if (!lanes_) lanes_ = std::make_unique<Lanes>(*this, lanes);
    return lanes_->Run(jobs, errors);
}

SyncExecutor::Lanes::Lanes(SyncExecutor& owner, unsigned count) : owner_(owner) {
    for (unsigned i = 0; i < count; ++i) {
        auto lane = std::make_unique<SyncExecutor>(owner.fs_);
        lane->Init(owner.leftRoot_, owner.rightRoot_, owner.watcher_, owner.bufferSize_, owner.retryDelay_,
                   owner.ownCopy_);
        lane->progress_ = nullptr;  // its items reach the Watcher through Report
        lane->notes_ = owner.notes_;
        lane->clock_ = owner.clock_;
        executors_.push_back(std::move(lane));
    }
    for (unsigned i = 1; i < count; ++i) threads_.emplace_back([this, lane = executors_[i].get()] { Wait(*lane); });
}

SyncExecutor::Lanes::~Lanes() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool SyncExecutor::Lanes::Run(std::span<const Job> jobs, std::vector<ErrorInfo>& errors) {
    {
        const std::lock_guard lock(mutex_);
        jobs_ = jobs;
        errors_ = &errors;
        next_.store(0);
        stop_.store(false);
        ++batch_;
        busy_ = static_cast<unsigned>(threads_.size());
    }
    wake_.notify_all();
    Take(*executors_[0]);
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return busy_ == 0; });
    for (const std::unique_ptr<SyncExecutor>& lane : executors_) {
        owner_.counts_ += lane->counts_;
        lane->counts_ = ExecutionCounts();
    }
    jobs_ = {};
    errors_ = nullptr;
    return !stop_.load();
}

void SyncExecutor::Lanes::Wait(SyncExecutor& lane) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || batch_ != seen; });
        if (quit_) return;
        seen = batch_;
        lock.unlock();
        Take(lane);
        lock.lock();
        if (--busy_ == 0) idle_.notify_one();
    }
}

void SyncExecutor::Lanes::Take(SyncExecutor& lane) {
    for (;;) {
        if (stop_.load()) return;
        const std::size_t i = next_.fetch_add(1);
        if (i >= jobs_.size()) return;
        const Job& job = jobs_[i];
        ErrorInfo& error = (*errors_)[i];
        const SyncStatus before = job.node->record.ST;
        const bool go = lane.Run(*job.node, job.itemValue, error);
        // A job that a cancel kept from starting is no item, as in a run of one job after
        // the other.
        if (error.category != ERROR_CATEGORY_CANCELLED || job.node->record.ST != before) Report(job);
        if (!go) stop_.store(true);
    }
}

void SyncExecutor::Lanes::Report(const Job& job) {
    Watcher* watcher = owner_.progress_;
    if (!watcher) return;
    const CSyncRecord& r = job.node->record;
    const Side from = r.AC == CP_M ? LEFT : RIGHT;
    const CString source = owner_.SidePath(*job.node, from);
    const CString target = owner_.SidePath(*job.node, from == LEFT ? RIGHT : LEFT);
    const FileStamp* stamp = SideStamp(r, from);
    const std::lock_guard lock(reportMutex_);
    watcher->ItemStart(job.itemValue, WATCHER_ITEM_COPY, target.c_str(), source.c_str(), stamp ? stamp->GetSize() : 0);
    watcher->ItemDone();
}
