/*
 * Generates a pseudo-random tree in place of a file system walk. Start draws every entry's depth
 * up front from a seeded generator, and Next then steps index_ through that depth list. counters_
 * numbers each entry among its siblings and is kept current by Advance. Generate draws the current
 * entry's attributes, times, size and name into data_, which Name and FindData return; entries
 * passed over by SkipChildren consume no draws, so later entries differ from an unskipped walk.
 */
#include "engine/scan/path_crawler_dummy.h"

#include <algorithm>

namespace {

// A new depth is drawn with this percentage of the draws staying at the same level.
constexpr int kSameLevelPercent = 30;

}  // namespace

// index_ starts at count_, so IsValid is false until Start. maxDepth_ is clamped to 1..255, so
// every depth fits the uint8_t in depths_.
PathCrawlerDummy::PathCrawlerDummy(std::uint32_t count, int maxDepth)
    : count_(std::min(count, kMaxCount)), maxDepth_(std::clamp(maxDepth, 1, 255)), index_(count_) {}

bool PathCrawlerDummy::Start(const CString& root, ErrorInfo* /*error*/) {
    root_ = root;
    if (!root_.EndsWith(u'/')) root_ += u'/';
    data_ = plat::FindData();
    skipChildren_ = false;
    // An even count seeds with 1. An odd count seeds with the XOR of the given root's UTF-16
    // units: root "ab" gives 0x61 ^ 0x62 = 3.
    std::uint32_t seed = 1;
    if (count_ % 2 == 1) {
        seed = 0;
        for (char16_t c : root.view()) seed ^= c;
    }
    random_.Seed(seed);

    depths_.assign(count_, 0);
    // threshold is 3. A draw of 0 to 3 keeps the previous depth; 4 to 9 takes min(r, previous + 1,
    // maxDepth_ - 1). So previous 0, r 7 gives 1, and previous 6, r 4 gives 4.
    const int threshold = 10 * kSameLevelPercent / 100;
    for (std::uint32_t i = 1; i < count_; ++i) {
        const int previous = depths_[i - 1];
        const int r = random_.Draw() % 10;
        int depth = previous;
        if (r > threshold) depth = std::min({r, previous + 1, maxDepth_ - 1});
        depths_[i] = static_cast<std::uint8_t>(depth);
    }
    counters_.assign(static_cast<std::size_t>(maxDepth_), 0);
    index_ = 0;
    if (count_ == 0) return false;
    counters_[depths_[0]] += 1;
    Generate();
    return true;
}

bool PathCrawlerDummy::Advance() {
    const int previous = depths_[index_];
    if (++index_ >= count_) return false;
    const int depth = depths_[index_];
    counters_[depth] += 1;
    // Levels below the new depth are cleared down to the previous depth, so a later directory
    // numbers its children from 1 again. Depths 0, 1, 1, 0 number the entries 1, 1, 2, 2 and clear
    // level 1.
    for (int level = depth + 1; level <= previous; ++level) counters_[level] = 0;
    return true;
}

bool PathCrawlerDummy::Next(bool* skipped, ErrorInfo* /*error*/) {
    if (skipped) *skipped = false;
    if (!IsValid()) return false;
    const int depth = depths_[index_];
    const bool skip = skipChildren_;
    skipChildren_ = false;
    if (!Advance()) return false;
    // Every following deeper entry is passed over without a Generate.
    while (skip && depths_[index_] > depth) {
        if (!Advance()) return false;
    }
    Generate();
    return true;
}

void PathCrawlerDummy::Generate() {
    // The last entry never qualifies as a directory, so it is always a file.
    const bool directory = index_ + 1 < count_ && depths_[index_ + 1] > depths_[index_];
    std::uint32_t attributes = static_cast<std::uint32_t>(random_.Draw());
    attributes =
        directory ? (attributes | plat::FILE_ATTRIBUTE_DIRECTORY) : (attributes & ~plat::FILE_ATTRIBUTE_DIRECTORY);
    data_.attributes = attributes;
    data_.kind = directory ? plat::EntryKind::Directory : plat::EntryKind::File;
    data_.mode = directory ? 0755 : 0644;
    data_.creationTime = static_cast<FileTime>(random_.Draw());
    data_.lastAccessTime = static_cast<FileTime>(random_.Draw());
    data_.lastWriteTime = static_cast<FileTime>(random_.Draw());
    if (directory) {
        data_.sizeHigh = 0;
        data_.sizeLow = 0;
    } else {
        data_.sizeHigh = static_cast<std::uint32_t>(random_.Draw() % 15);
        data_.sizeLow = static_cast<std::uint32_t>(random_.Draw());
    }
    const CString xs(static_cast<CString::size_type>(random_.Draw() % 10), u'x');
    data_.name = CString::Format(u"%s_%03i ex%stra long", directory ? u"Dir" : u"File", counters_[depths_[index_]], xs);
}

// Rebuilds the path from each level's sibling number up to the current depth. The last component
// is Dir or File by the entry's own kind.
void PathCrawlerDummy::FullPath(CString& out) const {
    out = root_;
    if (!IsValid()) return;
    const int depth = depths_[index_];
    for (int level = 0; level <= depth; ++level) {
        const bool dir = level < depth || data_.IsDirectory();
        out.AppendFormat(u"%s_%03i", dir ? u"Dir" : u"File", counters_[level]);
        if (level < depth) out += u'/';
    }
}
