/*
 * Runs a project's batch over its members and turns their results, the error counts and the
 * answers into one RunResult and a final report.
 */
#include "app/batch_loop.h"

#include "resources/string_ids.h"

namespace {

constexpr int kYes = 6;

}  // namespace

RunResult RunMemberBatch(std::size_t count, std::uint32_t options, std::int32_t errorRate,
                         const MemberBatchCallbacks& callbacks) {
    if (count == 0) return RUN_FINISHED;
    std::size_t processed = 0;
    std::int32_t errors = 0;
    bool failure = false;
    bool stopped = false;
    RunResult result = RUN_FINISHED;
    for (std::size_t index = 0; index < count; ++index) {
        // This is checked before each member. With a rate of 3, the question comes before the
        // fourth member once three errors have been counted, and never after an error of the last
        // member.
        if (errorRate >= 1 && (options & kBatchAskErrorRate) && errors == errorRate) {
            if (callbacks.ask(IDS_TOO_MANY_ERRORS, kBatchQuestionType) != kYes) {
                stopped = true;
                break;
            }
            errors = 0;
        }
        const int answer = callbacks.operation(index);
        ++processed;
        if (answer == RUN_FINISHED) continue;
        failure = true;
        if (answer != RUN_CANCELLED) {
            ++errors;
            result = RUN_FINISHED_WITH_ERRORS;
        } else if (index + 1 == count) {
            result = RUN_CANCELLED;
        } else if (callbacks.ask(IDS_CONTINUE_REMAINING, kBatchQuestionType) != kYes) {
            stopped = true;
            break;
        }
    }
    // A stop through either question turns an earlier result of 2 into 1.
    if (stopped) result = RUN_CANCELLED;
    // The report looks at failure first, so a stopped loop that had any failed member reports 1214
    // rather than 1215.
    if (processed > 0 && callbacks.report) {
        if (failure)
            callbacks.report(IDS_NOT_ALL_SUCCESSFUL, kBatchWarningType);
        else if (processed < count)
            callbacks.report(IDS_NOT_ALL_PROCESSED, kBatchWarningType);
        else if (options & kBatchShowSuccess)
            callbacks.report(IDS_SUCCESSFUL_FINISHED, kBatchSuccessType);
    }
    return result;
}
