#include "app/message_inserts.h"

#include <gtest/gtest.h>

#include "resources/resource_set.h"
#include "resources/string_ids.h"

namespace {

// The status panes' texts come from the language where its inserts are the built-in
// text's; a text whose inserts differ is never used.
TEST(MessageInserts, ATranslatedTextIsUsedOnlyWithTheBuiltInInserts) {
    const struct {
        const char* language;
        const char16_t* expected;
    } cases[] = {
        {"34000\t\" Ordner: %1!u!, Dateien: %2!u! \"", u" Ordner: 3, Dateien: 7 "},
        {"34000\t\" Dateien: %2!u!, Ordner: %1!u! \"", u" Dateien: 7, Ordner: 3 "},
        {"34000\t\" Ordner: %1!s!, Dateien: %2!u! \"", u" Folders: 3, Files: 7 "},
        {"34000\t\" Ordner: %2!u! \"", u" Folders: 3, Files: 7 "},
    };
    for (const auto& c : cases) {
        auto set = std::make_shared<ResourceSet>();
        std::string error;
        ASSERT_TRUE(set->Parse(c.language, "", nullptr, error)) << error;
        SetLanguageResources(set);
        EXPECT_EQ(FormatMessageFromResource(IDS_PANE_LEFT_COUNTS, {3, 7}), CString(c.expected)) << c.language;
    }
    SetLanguageResources(nullptr);
    EXPECT_EQ(FormatMessageFromResource(IDS_PANE_SELECTED, {12}), u" Sel.: 12 ");
}

}  // namespace
