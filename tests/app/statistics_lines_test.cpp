// The statistics lines of a scan and of a synchronisation, made from counts chosen so that
// every number of a line differs: each argument in its place and the one verdict a plan
// calls for.
#include "app/statistics_lines.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Quoted in every scan and sync count line, but bare in the sync's ambiguity warning.
const CString kPath = u"/p/work.kem";

// Counts of every kind, no two alike.
SyncStatistics Distinct() {
    SyncStatistics s;
    s.loaded = 1;
    s.leftDirectories = 3;
    s.rightDirectories = 4;
    s.leftFiles = 50;
    s.rightFiles = 60;
    // All counts are 100 + code and finished ones 10 + code, so a pair such as ambiguous:12/102
    // joins one code's finished and overall counts, and the scan's (53-64) reads as 3 + 50 and 4 +
    // 60.
    for (int code = 0; code < ACTION_CODE_COUNT; ++code) {
        s.all.byCode[code] = 100 + std::uint32_t(code);
        s.finished.byCode[code] = 10 + std::uint32_t(code);
    }
    return s;
}

// Every action code's count of all entries 0 but these.
SyncStatistics Only(std::initializer_list<std::pair<ActionCode, std::uint32_t>> counts) {
    SyncStatistics s;
    // A code listed twice keeps its later count, and the finished counts stay as the
    // SyncStatistics was constructed.
    for (const auto& [code, count] : counts) s.all.byCode[code] = count;
    return s;
}

// One text line per entry (id, kind, text), so a vector compares as one string and a failure shows
// the differing line.
std::string Show(const std::vector<StatisticsLine>& lines) {
    std::string out;
    for (const StatisticsLine& line : lines)
        out += std::to_string(line.id) + " " + std::to_string(line.kind) + " " + line.text.ToUtf8() + "\n";
    return out;
}

TEST(StatisticsLines, AScanLineHoldsEachCountInItsPlace) {
    // Distinct's 102 ambiguous entries decide the verdict line here.
    EXPECT_EQ(Show(ScanStatisticsLines(kPath, true, Distinct(), 77)),
              "0 -5 \"/p/work.kem\", Scan: folders:3-4 files:50-60 entries:77 (53-64)\n"
              "0 -5 \"/p/work.kem\", Scan: equal:101, ambiguous:102, skip:103, delL:105, delR:106, cp>:108, cp<:109 "
              "delDB:104, setDB:107\n"
              "0 -6 \"/p/work.kem\", 102 ambiguous file constellation(s). Intervention required.\n");
    // Without a valid scan the counts mean nothing: one warning naming the profile.
    EXPECT_EQ(ScanStatisticsLines(kPath, false, Distinct(), 77),
              (std::vector<StatisticsLine>{{1413, LOG_KIND_WARNING, kPath}}));
}

TEST(StatisticsLines, AScanEndsWithTheOneVerdictThePlanCallsFor) {
    struct Case {
        const char* name;
        SyncStatistics statistics;
        std::string last;
    };
    // Worked sum: the 1 + 2 + 4 + 8 deletions and copies give 15, while UPDATE_D's 3 is left out.
    // Ambiguity outranks copies, and UPDATE_D or DEL_D alone ask only for a database update.
    const Case cases[] = {
        {"ambiguous before anything to copy", Only({{AMBIGUOUS, 2}, {CP_M, 5}, {DEL_D, 1}}),
         "0 -6 \"/p/work.kem\", 2 ambiguous file constellation(s). Intervention required.\n"},
        {"copies and deletions on both sides", Only({{DEL_M, 1}, {DEL_S, 2}, {CP_M, 4}, {CP_S, 8}, {UPDATE_D, 3}}),
         "0 -6 \"/p/work.kem\", Need to sync entries: 15.\n"},
        {"only the database", Only({{UPDATE_D, 1}, {EQUAL, 9}}),
         "0 -6 \"/p/work.kem\", Need to sync for timestamp database update.\n"},
        {"entries gone from both sides", Only({{DEL_D, 1}}),
         "0 -6 \"/p/work.kem\", Need to sync for timestamp database update.\n"},
        {"skipped and equal", Only({{SKIP, 2}, {EQUAL, 9}, {INVALID, 1}}),
         "0 -5 \"/p/work.kem\", No need to sync, nothing to process.\n"},
        {"an empty plan", Only({}), "0 -5 \"/p/work.kem\", No need to sync, nothing to process.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid scan gives two count lines and then the verdict, and only the verdict is
        // compared.
        const std::vector<StatisticsLine> lines = ScanStatisticsLines(kPath, true, c.statistics, 0);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(Show({lines[2]}), c.last);
    }
}

TEST(StatisticsLines, ASyncLinePairsFinishedWithAllAndWarnsOfAmbiguityLeft) {
    // Equal shows only its overall 101, and the second line warns of the ambiguity left.
    EXPECT_EQ(Show(SyncStatisticsLines(kPath, Distinct())),
              "0 -5 \"/p/work.kem\", Sync: equal:101, ambiguous:12/102, skip:13/103, delL:15/105, delR:16/106, "
              "cp>:18/108, cp<:19/109 delDB:14/104, setDB:17/107\n"
              "1314 -3 /p/work.kem\n");
    SyncStatistics settled = Distinct();
    // The warning follows the overall ambiguous count: zeroing it drops the line even though
    // finished still holds 12.
    settled.all.byCode[AMBIGUOUS] = 0;
    EXPECT_EQ(SyncStatisticsLines(kPath, settled).size(), 1u);
}

}  // namespace
