// The generated test tree: reproducible, shaped as the generator promises, bounded, and
// walked with its subtrees passed over on request.
#include "engine/scan/path_crawler_dummy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// One line per entry handed out: "<depth> <name>", and "!" after the name when the
// listing of that directory was reported as skipped.
struct WalkResult {
    std::vector<std::string> lines;
    bool complete = false;
};

WalkResult Walk(PathCrawlerBase& crawler, const CString& root) {
    WalkResult r;
    ErrorInfo error;
    crawler.Start(root, &error);
    while (crawler.IsValid()) {
        std::string line = std::to_string(crawler.Depth()) + " " + crawler.Name().ToUtf8();
        bool skipped = false;
        crawler.Next(&skipped, &error);
        if (skipped) line += " !";
        r.lines.push_back(line);
    }
    r.complete = crawler.IsComplete();
    return r;
}

// The generated tree: the same for an even count on every run, dependent on the root
// for an odd one, and shaped as the generator promises.
TEST(DummyCrawl, TreeIsReproducibleAndWellFormed) {
    auto walk = [](std::uint32_t count, const char16_t* root) {
        PathCrawlerDummy crawler(count);
        return Walk(crawler, root);
    };
    const WalkResult even1 = walk(500, u"/one/");
    const WalkResult even2 = walk(500, u"/another/root/");
    EXPECT_EQ(even1.lines, even2.lines);
    EXPECT_EQ(even1.lines.size(), 500u);
    EXPECT_TRUE(even1.complete);

    const WalkResult odd1 = walk(501, u"/one/");
    const WalkResult odd2 = walk(501, u"/one/");
    const WalkResult odd3 = walk(501, u"/another/root/");
    EXPECT_EQ(odd1.lines, odd2.lines);
    EXPECT_NE(odd1.lines, odd3.lines);

    PathCrawlerDummy crawler(2000);
    EXPECT_FALSE(crawler.GetIgnoreAccessDenied());
    crawler.SetIgnoreAccessDenied(true);
    EXPECT_FALSE(crawler.GetIgnoreAccessDenied());
    ErrorInfo error;
    int previous = -1;
    bool previousWasDirectory = true;
    std::set<std::string> seen;
    CString path;
    for (crawler.Start(u"/x/", &error); crawler.IsValid(); crawler.Next(nullptr, &error)) {
        const int depth = crawler.Depth();
        EXPECT_LE(depth, previous + 1);
        EXPECT_LT(depth, 10);
        // A directory exactly when the next entry is deeper.
        EXPECT_EQ(previousWasDirectory, depth == previous + 1);
        previousWasDirectory = crawler.FindData().IsDirectory();
        EXPECT_EQ(crawler.FindData().kind == plat::EntryKind::Directory, previousWasDirectory);
        const std::string name = crawler.Name().ToUtf8();
        EXPECT_TRUE(name.starts_with(previousWasDirectory ? "Dir_" : "File_")) << name;
        EXPECT_TRUE(name.ends_with("tra long")) << name;
        crawler.FullPath(path);
        EXPECT_TRUE(path.StartsWith(u"/x/Dir_") || path.StartsWith(u"/x/File_")) << path.ToUtf8();
        EXPECT_TRUE(seen.insert(path.ToUtf8()).second) << "duplicate " << path.ToUtf8();
        previous = depth;
    }
    EXPECT_FALSE(previousWasDirectory);
    EXPECT_EQ(seen.size(), 2000u);
    EXPECT_TRUE(crawler.IsComplete());
    EXPECT_FALSE(error.IsSet());
}

TEST(DummyCrawl, GeneratorIsTheDocumentedCongruence) {
    TestPatternRandom random;
    random.Seed(1);
    // state 1 -> 1 * 214013 + 2531011 = 2745024, bits 16-30: 41.
    EXPECT_EQ(random.Draw(), 41);
    EXPECT_EQ(random.Draw(), 18467);
    EXPECT_EQ(random.Draw(), 6334);
}

TEST(DummyCrawl, AHugeCountGivesAtMostAMillionEntries) {
    for (const std::uint32_t count : {std::uint32_t(INT32_MAX), UINT32_MAX}) {
        PathCrawlerDummy crawler(count);
        ErrorInfo error;
        std::uint32_t entries = 0;
        for (crawler.Start(u"/x/", &error); crawler.IsValid(); crawler.Next(nullptr, &error)) ++entries;
        EXPECT_EQ(entries, PathCrawlerDummy::kMaxCount);
        EXPECT_TRUE(crawler.IsComplete());
    }
}

TEST(DummyCrawl, SkipChildrenPassesOverTheGeneratedSubtree) {
    PathCrawlerDummy crawler(300);
    ErrorInfo error;
    int skipDepth = -1;
    int skipped = 0;
    for (crawler.Start(u"/x/", &error); crawler.IsValid(); crawler.Next(nullptr, &error)) {
        if (skipDepth >= 0) {
            EXPECT_LE(crawler.Depth(), skipDepth);
        }
        skipDepth = -1;
        if (crawler.FindData().IsDirectory()) {
            skipDepth = crawler.Depth();
            crawler.SkipChildren();
            ++skipped;
        }
    }
    EXPECT_GT(skipped, 0);
}

}  // namespace
