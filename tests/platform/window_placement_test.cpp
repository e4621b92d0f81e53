// A window's placement as the settings keep it: exactly ten numbers in their ranges, and the
// text made again from a placement.
#include "platform/core/window_placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

std::string U8(const CString& s) { return s.ToUtf8(); }

TEST(WindowPlacementText, ParsesExactlyTenNumbersInRange) {
    struct Case {
        const char16_t* text;
        bool ok;
    };
    const Case cases[] = {
        {u"0,1,-1,-1,-8,-8,10,20,810,620", true},
        {u" 2 , 3,0,0,0,0,0,0,0,0 ", true},  // blanks around numbers
        {u"4294967295,0,-2147483648,2147483647,0,0,0,0,0,0", true},
        {u"", false},
        {u"0,1,2", false},                   // three numbers
        {u"0,1,2,3,4,5,6,7,8", false},       // nine
        {u"0,1,2,3,4,5,6,7,8,9,10", false},  // eleven
        {u"0,1,2,3,4,5,6,7,8,9x", false},    // trailing text
        {u"0,1,2,3,4,5,6,7,8,9,", false},
        {u"4294967296,0,0,0,0,0,0,0,0,0", false},  // above unsigned 32-bit
        {u"-1,0,0,0,0,0,0,0,0,0", false},          // a negative flags word
        {u"0,0,2147483648,0,0,0,0,0,0,0", false},  // above signed 32-bit
        {u"0,0,0,0,0,0,0,0,0,-2147483649", false},
        {u"0,0,,0,0,0,0,0,0,0", false},
        {u"0,0,99999999999999999999,0,0,0,0,0,0,0", false},
    };
    for (const Case& c : cases) {
        WindowPlacement p;
        p.flags = 77;
        EXPECT_EQ(ParseWindowPlacement(c.text, p), c.ok) << U8(c.text);
        if (!c.ok) {
            EXPECT_EQ(p.flags, 77u) << U8(c.text);  // left alone
        }
    }
    WindowPlacement p;
    ASSERT_TRUE(ParseWindowPlacement(u"2,3,-1,-2,-8,-9,10,20,810,620", p));
    EXPECT_EQ(p.length, sizeof(WindowPlacement));
    EXPECT_EQ(p.flags, 2u);
    EXPECT_EQ(p.showCommand, 3u);
    EXPECT_EQ(p.minX, -1);
    EXPECT_EQ(p.maxY, -9);
    EXPECT_EQ(p.bottom, 620);
    EXPECT_EQ(U8(FormatWindowPlacement(p)), "2,3,-1,-2,-8,-9,10,20,810,620");
    p.flags = 4294967295u;
    p.left = INT_MIN;
    WindowPlacement back;
    ASSERT_TRUE(ParseWindowPlacement(FormatWindowPlacement(p), back));
    EXPECT_EQ(back.flags, p.flags);
    EXPECT_EQ(back.left, INT_MIN);
}

}  // namespace
