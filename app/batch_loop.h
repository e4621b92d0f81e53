#pragma once
// The loop of a project's batch: one operation per chosen member, in order, counting errors,
// asking after too many errors or after a cancelled member, and reporting the outcome. The
// project document (ui/project/proj_doc.h, ForEachMember) runs it over its members with the
// questions and reports shown in its batch message box; tests run it over stand-ins.
//
// RunMemberBatch(count, options, errorRate, callbacks):
// 1. No member: 0 at once, nothing asked or reported.
// 2. For each member in order:
//    a. With kBatchAskErrorRate, a rate of at least 1 and as many errors since the last
//       question as the rate: ask 1106 "There are too many errors occured..." (Yes/No/Cancel
//       with the question icon). Anything but Yes stops the loop; Yes starts the count again.
//    b. The operation runs on the member (index from 0).
//    c. A result other than 0 marks a failure. A result other than 1 (an error) counts one
//       error and makes the result 2. A cancel (1) of the last member makes the result 1; of
//       an earlier member it asks 1107 "Would you like to continue processing remaining
//       profiles?" (Yes/No/Cancel), and anything but Yes stops the loop.
// 3. A loop stopped before the end makes the result 1.
// 4. When at least one member ran and there is a report: with a failure, 1214 (OK with the
//    exclamation icon: "Not all profiles have been processed successful..."); without one, a
//    loop that did not reach every member reports 1215 (OK, exclamation), a complete one 1201
//    "Successful finished." (OK with the program's notice icon) only with kBatchShowSuccess.
// 5. The result.
//
// Pure; the callbacks run on the caller's thread. Nothing throws but what they throw.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/run_result.h"

// The options of a batch.
inline constexpr std::uint32_t kBatchShowSuccess = 1;   // report a complete run without failure
inline constexpr std::uint32_t kBatchAskErrorRate = 2;  // ask after "BatchErrorRepRate" errors

// The message types of the batch's boxes (resources/message_type.h): the questions, a
// warning, the success notice.
inline constexpr std::uint32_t kBatchQuestionType = 35;  // Yes/No/Cancel, question icon
inline constexpr std::uint32_t kBatchWarningType = 48;   // OK, exclamation icon
inline constexpr std::uint32_t kBatchSuccessType = 80;   // OK, the program's notice icon

struct MemberBatchCallbacks {
    // The member's operation: 0 done, 1 cancelled, anything else an error.
    std::function<int(std::size_t index)> operation;
    // A question (message id, type); the id of the button answered.
    std::function<int(std::uint32_t messageId, std::uint32_t type)> ask;
    // The report at the end (message id, type); empty: none is shown.
    std::function<void(std::uint32_t messageId, std::uint32_t type)> report;
};

RunResult RunMemberBatch(std::size_t count, std::uint32_t options, std::int32_t errorRate,
                         const MemberBatchCallbacks& callbacks);
