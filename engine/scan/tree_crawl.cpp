#include "engine/scan/tree_crawl.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/error_info.h"
#include "engine/log/logger.h"
#include "engine/path_helpers.h"
#include "engine/scan/directory_reader.h"
#include "engine/tree/fs_tree.h"
#include "engine/watcher.h"
#include "platform/core/text_convert.h"
#include "resources/string_ids.h"

std::uint32_t NotSynchronisableReason(const plat::FindData& data, bool twin, bool pathTooLong) {
    if (data.kind == plat::EntryKind::Symlink) return IDS_SCAN_SKIP_SYMLINK;
    if (data.kind == plat::EntryKind::Special) return IDS_SCAN_SKIP_SPECIAL;
    if (twin) return IDS_SCAN_SKIP_CASE_TWIN;
    if (data.name.Find(u'\\') != CString::npos) return IDS_SCAN_SKIP_BACKSLASH;
    if (data.name.GetLength() > kStampNameMax) return IDS_SCAN_SKIP_NAME_TOO_LONG;
    if (pathTooLong) return IDS_SCAN_SKIP_PATH_TOO_LONG;
    return 0;
}

namespace {

constexpr std::uint8_t kInaccessible[2] = {FG_LEFT_INACCESSIBLE, FG_RIGHT_INACCESSIBLE};

// One directory of the tree to crawl: its node and record path and, per side, its path
// there (ending in '/'; empty where it is no directory to list on that side) and the bytes
// of its relative path as the disk and as the tree hold it (both within the root's bound).
struct Piece {
    FSTreeNode* node = nullptr;
    std::u16string treePath;  // the node's record path: upper-cased names joined by '\\'
    CString path[2];
    std::size_t diskBytes[2] = {0, 0};
    std::size_t treeBytes = 0;
};

// What one crawling thread keeps from one piece to the next, so that it allocates per size
// of the largest directory, not per directory.
struct Scratch {
    std::vector<plat::FindData> entries[2];
    std::size_t count[2] = {0, 0};
    std::u16string upper[2];                 // the upper-cased names, one after the other
    std::vector<std::uint32_t> upperEnd[2];  // per entry: where its name ends in upper
    std::vector<std::uint32_t> order[2];     // the entries' indexes in name order
    std::vector<std::uint64_t> keys[2];      // per entry: its sort key (see Merge)
    std::vector<Piece> found;                // the subdirectories to crawl
    std::u16string path;                     // a record path being built
    std::vector<std::size_t> ends;           // per level below a node: its path's length
    std::u16string_view Upper(int side, std::uint32_t i) const {
        const std::uint32_t begin = i == 0 ? 0 : upperEnd[side][i - 1];
        return std::u16string_view(upper[side]).substr(begin, upperEnd[side][i] - begin);
    }
};

// The record path of child, whose parent's path is parentPath, into out; stored unless the
// record holds it already (a rescan in the same session).
void StorePath(FSTreeNode& child, std::u16string_view parentPath, std::u16string& out) {
    out.assign(parentPath);
    if (!out.empty()) out += u'\\';
    out += child.GetName();
    if (!child.record.path.Equals(out)) child.record.SetPath(out);
}

// The record paths of everything below node, whose own path s.path holds: a part of the
// tree no listing reaches (a database entry's contents, or those of an entry not walked on
// any side); each of those nodes is complete then.
void StoreSubtreePaths(FSTreeNode& node, Scratch& s, const TreeCrawl::Completed& completed) {
    const std::size_t top = std::size_t(node.depth) + 1;  // the level of node's children
    std::u16string& out = s.path;
    s.ends.assign(1, out.size());
    for (FSTreeNode* n : FSTree::Subtree(&node)) {
        const std::size_t level = n->depth - top;
        if (s.ends.size() <= level + 1) s.ends.resize(level + 2);
        out.resize(s.ends[level]);
        if (!out.empty()) out += u'\\';
        out += n->GetName();
        s.ends[level + 1] = out.size();
        if (!n->record.path.Equals(out)) n->record.SetPath(out);
        if (completed) completed(*n);
    }
}

class Walk {
public:
    Walk(plat::FileSystem& fs, Watcher* watcher, CLogger* logger, bool ignoreAccessDenied, const CString roots[2],
         const TreeCrawl::Completed& completed)
        : reader_(fs, watcher, logger, ignoreAccessDenied), watcher_(watcher), logger_(logger), completed_(completed) {
        for (int side = 0; side < 2; ++side) maxPathBytes_[side] = MaxRelativePathBytes(roots[side]);
    }

    // Reads both roots on the calling thread (a root's failure ends the walk before the
    // other root is read), then crawls everything below on threads threads.
    void Run(FSTreeNode& root, const CString roots[2], unsigned threads);

    TreeCrawl::Outcome Result() const;

private:
    // Lists the piece's directory on each side and merges the listings into its node.
    void Process(Piece& piece, Scratch& s);
    void Merge(const Piece& piece, Scratch& s);
    // A child no listing of this piece names (only in the database): its path, and those of
    // everything below it.
    void PassOver(FSTreeNode& child, const Piece& piece, Scratch& s);
    // One entry of a side into child (its node). sub collects what is to be crawled below it.
    void Enter(FSTreeNode& child, int side, const plat::FindData& data, bool twin, const Piece& piece, Piece& sub);
    void Report(const ErrorInfo& error);
    // The walk ends: side ended it by an answer (-1: a cancel).
    void End(int side);
    bool Ended() const { return ended_.load(std::memory_order_relaxed); }
    // Takes pieces from the stack until none is left or the walk ended.
    void Work();

    DirectoryReader reader_;
    Watcher* watcher_;
    CLogger* logger_;
    const TreeCrawl::Completed& completed_;
    std::size_t maxPathBytes_[2] = {0, 0};

    std::atomic<bool> ended_{false};
    std::atomic<bool> errors_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> sawEntry_[2] = {false, false};
    std::atomic<int> endedSide_{-1};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Piece> stack_;  // last in, first out: depth first
    unsigned busy_ = 0;         // threads with a piece in hand
};

void Walk::Report(const ErrorInfo& error) {
    if (!error.IsSet()) return;
    if (logger_) logger_->LogRecord(error);
    errors_.store(true, std::memory_order_relaxed);
}

void Walk::End(int side) {
    int none = -1;
    if (side >= 0) endedSide_.compare_exchange_strong(none, side);
    if (side < 0) cancelled_.store(true);
    ended_.store(true);
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

TreeCrawl::Outcome Walk::Result() const {
    TreeCrawl::Outcome out;
    out.endedSide = endedSide_.load();
    for (int s = 0; s < 2; ++s) out.sawEntry[s] = sawEntry_[s].load();
    out.cancelled = cancelled_.load();
    out.result = Ended() ? 1 : errors_.load() ? 2 : 0;
    return out;
}

void Walk::Enter(FSTreeNode& child, int side, const plat::FindData& data, bool twin, const Piece& piece, Piece& sub) {
    const std::size_t disk = RelativePathBytes(piece.diskBytes[side], data.name.view());
    const std::size_t tree = RelativePathBytes(piece.treeBytes, child.GetName());
    CSyncRecord& record = child.record;
    if (const std::uint32_t reason = NotSynchronisableReason(data, twin, std::max(disk, tree) > maxPathBytes_[side])) {
        // Kept and marked, never left out: a missing entry would look deleted.
        record.FG |= FG_NOT_SYNCHRONISABLE;
        if (logger_) logger_->LogWarning(reason, piece.path[side] + data.name);
    } else if (data.kind == plat::EntryKind::Directory) {
        sub.path[side] = piece.path[side] + data.name;
        sub.path[side] += u'/';
        sub.diskBytes[side] = disk;
        sub.treeBytes = tree;
    }
    if (!twin) {
        if (side == 0)
            record.SetLeftStamp(data);
        else
            record.SetRightStamp(data);
    }
    sawEntry_[side].store(true, std::memory_order_relaxed);
}

void Walk::Merge(const Piece& piece, Scratch& s) {
    // Each listing in the tree's order: by upper-cased name, names equal in that form in
    // the order the file system gave them (the first of case twins keeps the stamp).
    for (int side = 0; side < 2; ++side) {
        const std::size_t n = s.count[side];
        s.upper[side].clear();
        s.upperEnd[side].resize(n);
        s.order[side].resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            UpperCaseAppend(s.entries[side][i].name.view(), s.upper[side]);
            s.upperEnd[side][i] = static_cast<std::uint32_t>(s.upper[side].size());
            s.order[side][i] = static_cast<std::uint32_t>(i);
        }
        // Names of one directory often begin alike: each gets a key of the four units after
        // the start they all share, which orders them wherever those units differ.
        std::size_t shared = n ? s.Upper(side, 0).size() : 0;
        for (std::size_t i = 1; i < n && shared > 0; ++i) {
            const std::u16string_view a = s.Upper(side, 0), b = s.Upper(side, static_cast<std::uint32_t>(i));
            std::size_t k = 0;
            while (k < shared && k < b.size() && a[k] == b[k]) ++k;
            shared = k;
        }
        s.keys[side].resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::u16string_view name = s.Upper(side, static_cast<std::uint32_t>(i));
            std::uint64_t key = 0;
            for (std::size_t k = shared; k < shared + 4; ++k) key = (key << 16) | (k < name.size() ? name[k] : 0u);
            s.keys[side][i] = key;
        }
        std::sort(s.order[side].begin(), s.order[side].end(), [&](std::uint32_t a, std::uint32_t b) {
            if (s.keys[side][a] != s.keys[side][b]) return s.keys[side][a] < s.keys[side][b];
            const int c = s.Upper(side, a).compare(s.Upper(side, b));
            return c < 0 || (c == 0 && a < b);
        });
    }
    // One pass over both sorted listings and the sorted children together.
    FSTreeChildren& children = piece.node->children;
    FSTreeChildren::iterator at = children.begin();
    std::size_t next[2] = {0, 0};
    for (;;) {
        std::u16string_view name;
        bool any = false;
        for (int side = 0; side < 2; ++side) {
            if (next[side] == s.count[side]) continue;
            const std::u16string_view candidate = s.Upper(side, s.order[side][next[side]]);
            if (!any || candidate < name) name = candidate;
            any = true;
        }
        if (!any) break;
        for (; at != children.end() && (*at)->GetName() < name; ++at) PassOver(**at, piece, s);
        FSTreeNode* child;
        if (at != children.end() && (*at)->GetName() == name) {
            child = *at;
        } else {
            std::unique_ptr<FSTreeNode> made = FSTreeNode::Create(piece.node, name);
            at = children.insert(at, made.get());
            child = made.release();
        }
        Piece sub;
        for (int side = 0; side < 2; ++side) {
            bool twin = false;
            while (next[side] < s.count[side] && s.Upper(side, s.order[side][next[side]]) == name) {
                Enter(*child, side, s.entries[side][s.order[side][next[side]]], twin, piece, sub);
                twin = true;
                ++next[side];
            }
        }
        StorePath(*child, piece.treePath, s.path);
        if (!sub.path[0].IsEmpty() || !sub.path[1].IsEmpty()) {
            // Complete once its own listings were read (they mark it when they fail).
            sub.node = child;
            sub.treePath = s.path;
            s.found.push_back(std::move(sub));
        } else {
            if (completed_) completed_(*child);
            if (!child->children.empty()) StoreSubtreePaths(*child, s, completed_);
        }
        ++at;  // past the child just entered
    }
    for (; at != children.end(); ++at) PassOver(**at, piece, s);
}

void Walk::PassOver(FSTreeNode& child, const Piece& piece, Scratch& s) {
    StorePath(child, piece.treePath, s.path);
    if (completed_) completed_(child);
    if (!child.children.empty()) StoreSubtreePaths(child, s, completed_);
}

void Walk::Process(Piece& piece, Scratch& s) {
    CSyncRecord& record = piece.node->record;
    for (int side = 0; side < 2; ++side) {
        s.count[side] = 0;
        if (piece.path[side].IsEmpty()) continue;
        // The cancel is polled before every listing.
        if (watcher_ && watcher_->IsCancelled()) return End(-1);
        ErrorInfo error;
        const DirectoryReader::Outcome outcome =
            reader_.Read(piece.path[side], false, s.entries[side], s.count[side], &error, &ended_);
        if (Ended()) return;  // a question answered after the walk ended changes nothing
        Report(error);
        switch (outcome) {
            case DirectoryReader::Outcome::Listed:
                break;
            case DirectoryReader::Outcome::CutShort:
                record.FG |= kInaccessible[side];
                break;
            case DirectoryReader::Outcome::Skipped:
            case DirectoryReader::Outcome::Missing:
                // A directory that vanished or was replaced since its parent was listed is
                // reported like one that could not be listed: its contents were not seen,
                // so nothing below it may be taken as deleted.
                record.FG |= kInaccessible[side];
                s.count[side] = 0;
                break;
            case DirectoryReader::Outcome::EndWalk:
                End(side);
                return;
        }
    }
    if (completed_) completed_(*piece.node);
    Merge(piece, s);
}

void Walk::Work() {
    Scratch s;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return Ended() || !stack_.empty() || busy_ == 0; });
        if (Ended() || stack_.empty()) {
            // Nothing left and nobody to make more: every thread ends.
            wake_.notify_all();
            return;
        }
        Piece piece = std::move(stack_.back());
        stack_.pop_back();
        ++busy_;
        lock.unlock();
        Process(piece, s);
        lock.lock();
        --busy_;
        // Pushed last first, so the first subdirectory in name order is taken next: one
        // thread walks depth first in name order.
        for (auto it = s.found.rbegin(); it != s.found.rend(); ++it) stack_.push_back(std::move(*it));
        const std::size_t pushed = s.found.size();
        s.found.clear();
        if (pushed > 1 || busy_ == 0)
            wake_.notify_all();
        else if (pushed == 1)
            wake_.notify_one();
    }
}

void Walk::Run(FSTreeNode& root, const CString roots[2], unsigned threads) {
    Scratch s;
    Piece top;
    top.node = &root;
    for (int side = 0; side < 2; ++side) {
        top.path[side] = roots[side];
        if (!top.path[side].EndsWith(u'/')) top.path[side] += u'/';
    }
    // The roots: each read whole before anything is entered, the left one first. A root
    // whose listing was skipped or cut short cannot be flagged like a directory below it:
    // the walk of that side is then not complete.
    for (int side = 0; side < 2; ++side) {
        if (watcher_ && watcher_->IsCancelled()) return End(-1);
        ErrorInfo error;
        const DirectoryReader::Outcome outcome =
            reader_.Read(top.path[side], true, s.entries[side], s.count[side], &error);
        Report(error);
        if (outcome != DirectoryReader::Outcome::Listed) return End(side);
    }
    Merge(top, s);
    for (auto it = s.found.rbegin(); it != s.found.rend(); ++it) stack_.push_back(std::move(*it));
    s.found.clear();
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i) helpers.emplace_back([this] { Work(); });
    Work();
    for (std::thread& t : helpers) t.join();
}

}  // namespace

TreeCrawl::TreeCrawl(plat::FileSystem& fs, Watcher* watcher, CLogger* logger, bool ignoreAccessDenied, unsigned threads)
    : fs_(fs),
      watcher_(watcher),
      logger_(logger),
      ignoreAccessDenied_(ignoreAccessDenied),
      threads_(fs.RunsInParallel() ? std::max(threads, 1u) : 1u) {}

unsigned TreeCrawl::DefaultThreads(const plat::FileSystem& fs) {
    if (!fs.RunsInParallel()) return 1;
    // The kernel's work per entry (statx) is most of a crawl, and a listing of a directory
    // that is not in the cache waits for the disk: two threads a core, the calling one
    // included, up to sixteen.
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(2 * cores, 2u, 16u);
}

TreeCrawl::Outcome TreeCrawl::Run(FSTreeNode& root, const CString& leftRoot, const CString& rightRoot,
                                  const Completed& completed) {
    const CString roots[2] = {leftRoot, rightRoot};
    // Nothing below a root is listed through a link while the walk runs.
    const plat::RootHold leftHold(fs_, leftRoot), rightHold(fs_, rightRoot);
    Walk walk(fs_, watcher_, logger_, ignoreAccessDenied_, roots, completed);
    walk.Run(root, roots, threads_);
    return walk.Result();
}
