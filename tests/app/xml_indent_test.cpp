// The indentation of nested text lines: blanks by width and level, tabs for width 0, never
// below level 0.
#include "app/xml_indent.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlIndent, HoldsWidthTimesLevelBlanksOrTabsAndNeverGoesBelowLevelZero) {
    XmlIndent blanks(2);
    EXPECT_EQ(blanks.Text(), CString());
    ++ ++blanks;
    EXPECT_EQ(blanks.Text(), CString(u"    "));
    --blanks;
    -- --blanks;  // one below 0 is still 0
    EXPECT_EQ(blanks.Level(), 0);
    ++blanks;
    EXPECT_EQ(blanks.Text(), CString(u"  "));

    XmlIndent tabs(0, 3);
    EXPECT_EQ(tabs.Text(), CString(u"\t\t\t"));
    tabs.SetLevel(-4);
    EXPECT_EQ(tabs.Text(), CString());
}

}  // namespace
