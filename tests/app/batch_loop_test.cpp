// The batch loop over a project's members, as a table: the members' results, the answers to
// its questions, the options and the error rate against the members that ran, the questions
// asked, the report and the result.
#include "app/batch_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/string_ids.h"

namespace {

// The three answers the cases return from the ask callback.
constexpr int kYes = 6, kNo = 7, kCancel = 2;

struct Case {
    const char* what;
    // 0 is a member that succeeded, 1 a member that was cancelled, and any other value an error.
    std::vector<int> results;  // each member's operation result
    std::vector<int> answers;  // the questions' answers, in order
    // Flags: kBatchShowSuccess reports a run without errors, and kBatchAskErrorRate asks once the
    // number of errors reaches rate.
    std::uint32_t options;
    // The number of errors after which the question comes. 0 never asks.
    std::int32_t rate;
    // What happened: "run N" for a member's operation, "ask ID" for a question, "report ID/TYPE".
    std::vector<std::string> events;
    RunResult result;
};

std::string Ask(std::uint32_t id) { return "ask " + std::to_string(id); }
std::string Report(std::uint32_t id, std::uint32_t type) {
    return "report " + std::to_string(id) + "/" + std::to_string(type);
}

TEST(MemberBatch, RunsEachMemberAndAsksAndReportsAsItsResultsSay) {
    const std::uint32_t both = kBatchShowSuccess | kBatchAskErrorRate;
    const std::string tooMany = Ask(IDS_TOO_MANY_ERRORS), goOn = Ask(IDS_CONTINUE_REMAINING);
    // Both the report's id and its type are compared, so a change in either makes a case fail.
    const std::string failed = Report(IDS_NOT_ALL_SUCCESSFUL, 48), success = Report(IDS_SUCCESSFUL_FINISHED, 80);
    // Worked example, "five errors, rate 3": members 0, 1 and 2 fail, which makes three errors, so
    // the question comes before member 3. Yes runs members 3 and 4 with no second question, and
    // the errors make the result finished-with-errors. A cancel asks whether to go on only when
    // members remain, and it never counts as an error. That is why rate 1 asks no error question
    // while three cancels come first.
    const Case cases[] = {
        {"no member", {}, {}, both, 3, {}, RUN_FINISHED},
        {"all done, success shown", {0, 0}, {}, both, 3, {"run 0", "run 1", success}, RUN_FINISHED},
        {"all done, success not asked for", {0, 0}, {}, kBatchAskErrorRate, 3, {"run 0", "run 1"}, RUN_FINISHED},
        {"five errors, rate 3: asked before the fourth, Yes runs the rest without asking again",
         {2, 2, 2, 2, 2},
         {kYes},
         both,
         3,
         {"run 0", "run 1", "run 2", tooMany, "run 3", "run 4", failed},
         RUN_FINISHED_WITH_ERRORS},
        {"rate 3 answered No: the rest is not run",
         {2, 2, 2, 2, 2},
         {kNo},
         both,
         3,
         {"run 0", "run 1", "run 2", tooMany, failed},
         RUN_CANCELLED},
        {"rate 3 answered Cancel",
         {2, 2, 2, 0},
         {kCancel},
         both,
         3,
         {"run 0", "run 1", "run 2", tooMany, failed},
         RUN_CANCELLED},
        {"rate 0 never asks",
         {2, 2, 2, 2, 2},
         {},
         both,
         0,
         {"run 0", "run 1", "run 2", "run 3", "run 4", failed},
         RUN_FINISHED_WITH_ERRORS},
        {"without option 2 never asks",
         {2, 2, 2, 2},
         {},
         kBatchShowSuccess,
         1,
         {"run 0", "run 1", "run 2", "run 3", failed},
         RUN_FINISHED_WITH_ERRORS},
        {"the last member cancelled: no question", {0, 1}, {}, both, 3, {"run 0", "run 1", failed}, RUN_CANCELLED},
        {"the second of three cancelled, No",
         {0, 1, 0},
         {kNo},
         both,
         3,
         {"run 0", "run 1", goOn, failed},
         RUN_CANCELLED},
        {"the second of three cancelled, Yes goes on",
         {0, 1, 0},
         {kYes},
         both,
         3,
         {"run 0", "run 1", goOn, "run 2", failed},
         RUN_FINISHED},
        {"a cancel counts no error",
         {1, 1, 1, 2},
         {kYes, kYes, kYes},
         both,
         1,
         {"run 0", goOn, "run 1", goOn, "run 2", goOn, "run 3", failed},
         RUN_FINISHED_WITH_ERRORS},
        {"an error, then a cancel of the last", {2, 1}, {}, both, 3, {"run 0", "run 1", failed}, RUN_CANCELLED},
        {"any result but 0 and 1 is an error",
         {7, 0},
         {},
         both,
         3,
         {"run 0", "run 1", failed},
         RUN_FINISHED_WITH_ERRORS},
    };
    // Each case gets new events and answers, so no state carries over between cases.
    for (const Case& c : cases) {
        std::vector<std::string> events;
        std::size_t answer = 0;
        MemberBatchCallbacks callbacks;
        callbacks.operation = [&](std::size_t index) {
            events.push_back("run " + std::to_string(index));
            return c.results[index];
        };
        callbacks.ask = [&](std::uint32_t id, std::uint32_t type) {
            // Both kinds of question come with type 35.
            EXPECT_EQ(type, 35u) << c.what;
            events.push_back(Ask(id));
            // A question beyond the answers the case gives is answered Cancel, and the question
            // itself still shows in events, so an extra question makes the case fail.
            return answer < c.answers.size() ? c.answers[answer++] : kCancel;
        };
        callbacks.report = [&](std::uint32_t id, std::uint32_t type) { events.push_back(Report(id, type)); };
        // The number of members is the number of results, so the operation's index always falls
        // within results.
        EXPECT_EQ(RunMemberBatch(c.results.size(), c.options, c.rate, callbacks), c.result) << c.what;
        EXPECT_EQ(events, c.events) << c.what;
        // An answer left unused means a question the case expected never came.
        EXPECT_EQ(answer, c.answers.size()) << c.what << ": every answer taken";
    }
}

// Without a report nothing is shown at the end; the questions of a cancel still come.
TEST(MemberBatch, WithoutAReportOnlyTheQuestionsShow) {
    std::vector<std::string> events;
    MemberBatchCallbacks callbacks;
    // Member 0 cancels and member 1 fails. With options 0 the error rate is never asked, even
    // though rate is 1.
    callbacks.operation = [&](std::size_t index) { return index == 0 ? 1 : 2; };
    callbacks.ask = [&](std::uint32_t id, std::uint32_t) {
        events.push_back(Ask(id));
        return kYes;
    };
    // No report callback is set, yet the batch still runs to the end. The cancel answered Yes
    // followed by an error gives finished-with-errors.
    EXPECT_EQ(RunMemberBatch(2, 0, 1, callbacks), RUN_FINISHED_WITH_ERRORS);
    EXPECT_EQ(events, std::vector<std::string>{Ask(IDS_CONTINUE_REMAINING)});
}

}  // namespace
