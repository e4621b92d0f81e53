// Digits in groups of three, by a given separator and by the one set last.
#include "platform/core/digit_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace {

std::string U8(const CString& s) { return s.ToUtf8(); }

TEST(DigitGroups, GroupsOfThreeWithAnySeparator) {
    const std::pair<const char16_t*, const char*> groups[] = {
        {u"100", "100"},      {u"1000", "1.000"}, {u"1234567", "1.234.567"}, {u"123456", "123.456"},
        {u"-1234", "-1.234"}, {u"", ""},          {u"12a4567", "12a4567"},   {u"4294967295", "4.294.967.295"},
    };
    for (const auto& [in, out] : groups) {
        CString text = in;
        GroupDigits(text);
        EXPECT_EQ(U8(text), out) << U8(in);
    }
    // Another separator, several characters long (a locale may give one), goes between the same groups.
    const std::tuple<const char16_t*, const char16_t*, const char*> separated[] = {
        {u"1234567", u",", "1,234,567"},
        {u"-1000", u"\u202f", "-1\u202f000"},
        {u"18446744073709551615", u"''", "18''446''744''073''709''551''615"},
        {u"999", u",", "999"},
    };
    for (const auto& [in, separator, out] : separated) {
        CString text = in;
        GroupDigits(text, separator);
        EXPECT_EQ(U8(text), out) << U8(in);
    }
}

TEST(DigitGroups, GroupedNumbersUseTheSeparatorSetLast) {
    // Restores the separator every other test expects, also when a check below fails.
    struct Restore {
        ~Restore() { SetThousandsSeparator(u"."); }
    } restore;
    EXPECT_EQ(U8(ThousandsSeparator()), ".");
    EXPECT_EQ(U8(GroupedNumber(5368709120ull)), "5.368.709.120");  // above 32 bits
    SetThousandsSeparator(u",");
    EXPECT_EQ(U8(GroupedNumber(5368709120ull)), "5,368,709,120");
    CString text = u"1234";
    GroupDigits(text);
    EXPECT_EQ(U8(text), "1,234");
    EXPECT_EQ(U8(GroupedNumber(0)), "0");
    SetThousandsSeparator(u"");  // none given: the dot again
    EXPECT_EQ(U8(GroupedNumber(18446744073709551615ull)), "18.446.744.073.709.551.615");
}

}  // namespace
