// Two-way scenarios of times: a changed time with and without content comparison, the
// tolerances on sides that keep fine times and on sides that round them, a
// daylight-saving shift on a FAT side, times far from now.
// The runner and what every case checks: tests/engine/support/scenario_runner.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/support/scenario_runner.h"

namespace {

using namespace kit::scenario;

const std::vector<Case> kCases = {
    // Without content comparison a changed time is a change: the file is copied (its
    // time with it), and nothing is done on the next run.
    {"TouchedOnlyIsCopiedByTime",
     {{"a", "1"}},
     {{.change = [](TwoWayPair& p) { p.left.Touch("a", T(30)); },
       .plan = {{"a", CP_M}},
       .left = {{"a", "1"}},
       .counts = ExecutionCounts{.copies = 1}},
      {.plan = {}, .left = {{"a", "1"}}, .counts = ExecutionCounts{}}}},
    // With content comparison a changed time with the same contents copies nothing and
    // sets no time: only the database learns the new time (the sides keep their times).
    {"TouchedOnlyWithContentsOnlyUpdatesTheDatabase",
     {{"a", "1"}},
     {{.change = [](TwoWayPair& p) { p.left.Touch("a", T(30)); },
       .options = {.contents = true},
       .plan = {{"a", UPDATE_D}},
       .left = {{"a", "1"}},
       .counts = ExecutionCounts{},
       .check =
           [](TwoWayPair& p, const SyncResult&) {
               plat::FindData l, r;
               ASSERT_TRUE(p.Base().GetFindData(p.left.Path("a"), l));
               ASSERT_TRUE(p.Base().GetFindData(p.right.Path("a"), r));
               EXPECT_EQ(l.lastWriteTime, T(30));
               EXPECT_EQ(r.lastWriteTime, T(0));
           }},
      {.plan = {}, .left = {{"a", "1"}}}}},
    // A side is compared with its own record at its own time resolution: a file system
    // that keeps fine times shows every change, whatever the tolerance.
    {"SameSizeChangeJustAfterASynchronisationIsSynchronised",
     {{"doc", "A"}},
     {{.change =
           [](TwoWayPair& p) {
               p.settings.timeTolerance = 2000;
               p.left.Write("doc", "B", T(1));
           },
       .plan = {{"doc", CP_M}},
       .left = {{"doc", "B"}}},
      {.plan = {}, .left = {{"doc", "B"}}}}},
    {"TimeWithinTheToleranceIsAChangeOnASideThatKeepsFineTimes",
     {{"a", "1"}, {"b", "1"}},
     {{.change =
           [](TwoWayPair& p) {
               p.settings.timeTolerance = 2000;
               p.left.Touch("a", T(0) + 19000000);  // 1.9 s
               p.left.Touch("b", T(0) + 20000000);  // 2.0 s
           },
       .plan = {{"a", CP_M}, {"b", CP_M}},
       .left = {{"a", "1"}, {"b", "1"}}},
      {.plan = {}, .left = {{"a", "1"}, {"b", "1"}}}}},
    // On a file system that rounds times (exFAT: 10 ms steps) the tolerance holds.
    {.name = "TimeWithinAndBeyondTheToleranceOnASideThatRoundsTimes",
     .initial = {{"a", "1"}, {"b", "1"}},
     .steps = {{.change =
                    [](TwoWayPair& p) {
                        p.settings.timeTolerance = 2000;
                        p.left.Touch("a", T(0) + 19000000);  // 1.9 s
                        p.left.Touch("b", T(0) + 20000000);  // 2.0 s
                    },
                .plan = {{"b", CP_M}},
                .left = {{"a", "1"}, {"b", "1"}}}},
     .memoryOnly = true,
     .setup = [](TwoWayPair& p) { p.Memory()->SetFileSystemName(u"exFAT"); }},
    // A copy from a side with fine times to one in 2-second steps: the target's record is
    // its stamp as read back, so even without a tolerance the next run finds both sides
    // unchanged; a later same-size edit of the fine side is still seen.
    {.name = "CopyToASideThatRoundsTimesMatchesItsRecord",
     .initial = {{"a", "1"}},
     .steps = {{.change = [](TwoWayPair& p) { p.left.Write("n", "x", T(0) + 13000000); },  // 1.3 s
                .plan = {{"n", CP_M}},
                .left = {{"a", "1"}, {"n", "x"}},
                .check =
                    [](TwoWayPair& p, const SyncResult&) {
                        plat::FindData l, r;
                        ASSERT_TRUE(p.Base().GetFindData(p.left.Path("n"), l));
                        ASSERT_TRUE(p.Base().GetFindData(p.right.Path("n"), r));
                        EXPECT_EQ(l.lastWriteTime, T(0) + 13000000);
                        EXPECT_EQ(r.lastWriteTime, T(0));
                    }},
               {.plan = {}, .left = {{"a", "1"}, {"n", "x"}}},
               {.change = [](TwoWayPair& p) { p.left.Write("n", "y", T(0) + 15000000); },
                .plan = {{"n", CP_M}},
                .left = {{"a", "1"}, {"n", "y"}}},
               {.plan = {}, .left = {{"a", "1"}, {"n", "y"}}}},
     .memoryOnly = true,
     .setup = [](TwoWayPair& p) { p.Memory()->SetFileSystemName(p.right.root, u"FAT"); }},
    {.name = "OneHourShiftOnAFatSideIsCompensated",
     .initial = {{"a", "1"}, {"d/b", "2"}},
     .steps = {{.change = [](TwoWayPair& p) { p.left.ShiftAllTimes(kHour); },
                .options = {.compensateDst = true},
                .plan = {},
                .left = {{"a", "1"}, {"d/b", "2"}}},
               {.plan = {}, .left = {{"a", "1"}, {"d/b", "2"}}}},
     .memoryOnly = true,
     .setup = [](TwoWayPair& p) { p.Memory()->SetFileSystemName(u"FAT"); }},
    {.name = "OneHourShiftKeptIsCopied",
     .initial = {{"a", "1"}},
     .steps = {{.change = [](TwoWayPair& p) { p.left.ShiftAllTimes(kHour); },
                .plan = {{"a", CP_M}},
                .left = {{"a", "1"}}}},
     .memoryOnly = true,
     .setup = [](TwoWayPair& p) { p.Memory()->SetFileSystemName(u"FAT"); }},
    // Times far from now survive the copy exactly: the next scan finds both sides equal.
    {"TimesLongAgoAndFarAhead",
     {{"a", "1"}},
     {{.change =
           [](TwoWayPair& p) {
               p.left.Write("1965", "old", T(-1862000000));
               p.left.Write("2100", "new", T(2400000000));
               p.right.Write("1601", "oldest", FileTime(10000000));
           },
       .plan = {{"1965", CP_M}, {"2100", CP_M}, {"1601", CP_S}},
       .left = {{"a", "1"}, {"1965", "old"}, {"2100", "new"}, {"1601", "oldest"}}},
      {.plan = {}, .left = {{"a", "1"}, {"1965", "old"}, {"2100", "new"}, {"1601", "oldest"}}}}},
};

class Times : public ScenarioTest {};

TEST_P(Times, Scenario) { RunScenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, Times, ::testing::ValuesIn(Runs(kCases)), RunName);

}  // namespace
