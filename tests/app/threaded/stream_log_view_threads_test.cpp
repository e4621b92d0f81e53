// The log on a stream (standard error of a run without a display): every entry one whole
// line, with the log file's marker, also when threads log at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "app/file_logger.h"
#include "app/stream_log_view.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(StreamLogView, EveryEntryIsOneWholeLineWithItsMarkerAlsoFromManyThreads) {
    TempDir dir;
    std::FILE* stream = std::fopen(dir.Path("stderr").c_str(), "w");
    ASSERT_NE(stream, nullptr);
    StreamLogView view(stream);
    CFileLogger logger;
    logger.AddView(&view);
    logger.LogError(1400, u"/left/a\nb");  // a line feed in a name stays on its line
    logger.LogWarningText(u"warned");
    logger.LogText(u"told");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < 200; ++i) logger.LogText(CString::Format(u"thread %i line %i", t, i));
        });
    for (std::thread& t : threads) t.join();
    logger.RemoveView(&view);
    std::fclose(stream);

    std::istringstream lines(dir.ReadFile("stderr"));
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_EQ(all.size(), 3u + 800u);
    EXPECT_EQ(all[0].rfind("E ", 0), 0u);
    EXPECT_NE(all[0].find("\"/left/a\xE2\x90\x8A"
                          "b\", Can't find directory."),
              std::string::npos)
        << all[0];
    EXPECT_EQ(all[1].rfind("! ", 0), 0u);
    EXPECT_NE(all[1].find("warned"), std::string::npos);
    EXPECT_EQ(all[2].rfind("  ", 0), 0u);
    std::set<std::string> seen;
    for (std::size_t i = 3; i < all.size(); ++i) {
        const std::size_t at = all[i].find("thread ");
        ASSERT_NE(at, std::string::npos) << all[i];
        seen.insert(all[i].substr(at));
    }
    EXPECT_EQ(seen.size(), 800u);
}

}  // namespace
