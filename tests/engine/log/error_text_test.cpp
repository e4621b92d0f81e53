/*
 * Checks that FormatErrorText turns an error record's category, code and optional text into the
 * user message and its string id. It also checks that FormatSystemErrorDetails appends the
 * operating system's own message. One table covers success, system errors, program errors,
 * cancellation and an unknown category, and each row's text and id are checked together.
 */
#include "engine/log/error_text.h"

#include <gtest/gtest.h>

#include "platform/core/cstring_stream.h"

namespace {

// Builds a record with the given category and code, a zero extra value, and an optional text that
// the formatter puts in front of the message.
ErrorInfo Record(std::uint32_t category, std::uint32_t code, const char16_t* text = nullptr) {
    ErrorInfo e;
    e.Set(category, code, 0, text);
    return e;
}

TEST(ErrorText, EveryCategoryAndCode) {
    // A given text goes in front of the message with a blank line between (text "/r/" gives
    // "/r/\n\nCan't find directory."). An empty text counts as none. A code without its own
    // message, or a category like 4, falls back to the unknown-error text and its id.
    const struct {
        std::uint32_t category, code;
        const char16_t* text;
        const char16_t* expected;
        std::uint32_t id;
    } cases[] = {
        {0, 0, nullptr, u"Successful finished.", 1201},
        {0, 1052, u"p", u"p\n\nSuccessful finished.", 1201},
        {1, 2, nullptr, u"The system cannot find the file specified.", 0},
        {1, 5, u"/a/f", u"/a/f\n\nAccess is denied.", 0},
        {1, 99999, nullptr, u"Unknown system error 99999.", 0},
        {2, 1, u"/r/", u"/r/\n\nCan't find directory.", 1400},
        {2, 2, nullptr, u"Directory is not empty.", 1401},
        {2, 3, nullptr, u"Path name contains to many characters.", 1402},
        {2, 4, nullptr,
         u"Try to extract data failed, the document seems to be corrupted.\nPossibly it is not an Wendelkast document.",
         1403},
        {2, 5, nullptr, u"The document has a data format of an unsupported, higher program version.", 1404},
        {2, 6, nullptr, u"Failure on read/write operation.", 1406},
        {2, 7, nullptr, u"The document has a bad format.", 1405},
        {2, 8, nullptr, u"Pre-/post- processing routine finished with a bad exit code.", 1414},
        {2, 9, nullptr, u"The base directories must not be the same or lie inside each other.", 1415},
        {2, 0, nullptr, u"Unknown error (category 2, code 0).", 1416},
        {2, 10, u"/r/f", u"/r/f\n\nThe entry was changed after the scan and was left as it is. Please scan again.",
         1417},
        {2, 11, u"/p.kem",
         u"/p.kem\n\nThe profile is in use by another running program (a window or an unattended run) and was not "
         u"opened.",
         1419},
        {2, 12, u"x", u"x\n\nUnknown error (category 2, code 12).", 1416},
        {3, 0, nullptr, u"Procedure was cancelled bei user request.", 1200},
        {3, 0, u"", u"Procedure was cancelled bei user request.", 1200},  // an empty text is none
        {4, 1, nullptr, u"Unknown error (category 4, code 1).", 1416},
    };
    for (const auto& c : cases) {
        // Starts at a value no row expects, so each row proves the id is written, even when a
        // system error writes 0.
        std::uint32_t id = 12345;
        EXPECT_EQ(FormatErrorText(Record(c.category, c.code, c.text), &id), CString(c.expected))
            << c.category << "/" << c.code;
        EXPECT_EQ(id, c.id) << c.category << "/" << c.code;
    }
    EXPECT_EQ(FormatErrorText(Record(2, 2)), u"Directory is not empty.");  // no id wanted
}

// The details carry the record's whole text (its path and message), not the path alone.
TEST(ErrorText, SystemErrorDetails) {
    // The details are the formatted text, a blank line, the header with the code in parentheses,
    // and the system message again. Without a text, as for code 112, they start at the message.
    EXPECT_EQ(FormatSystemErrorDetails(Record(1, 5, u"/a/f")),
              u"/a/f\n\nAccess is denied.\n\nOperating System Message (5):\nAccess is denied.");
    EXPECT_EQ(FormatSystemErrorDetails(Record(1, 112)),
              u"There is not enough space on the disk.\n\nOperating System Message (112):\n"
              u"There is not enough space on the disk.");
}

}  // namespace
