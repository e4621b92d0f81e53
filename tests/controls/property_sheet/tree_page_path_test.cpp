#include "controls/property_sheet/tree_page_path.h"

#include <gtest/gtest.h>

namespace TreePropSheet {
namespace {

// Every level of a path, as the tree's items show them.
std::vector<CString> Levels(const CString& path) {
    std::vector<CString> levels;
    CString rest = path;
    for (;;) {
        const PagePathSplit split = SplitPagePath(rest.view());
        levels.push_back(split.element);
        if (split.last) return levels;
        rest = split.rest;
    }
}

TEST(TreePagePath, PathsSplitAtTheirFirstUnescapedSeparator) {
    const struct {
        const char16_t* path;
        std::vector<CString> levels;
    } cases[] = {
        {u"Application::General", {u"Application", u"General"}},
        {u"A::B::C", {u"A", u"B", u"C"}},
        {u"Plain", {u"Plain"}},
        {u"", {u""}},
        {u"Backup \\:: daily::Pre", {u"Backup :: daily", u"Pre"}},  // an escaped separator
        {u"C:\\\\::x", {u"C:\\", u"x"}},                            // a title ending in '\' before "::"
        {u"a\\\\\\::b::c", {u"a\\::b", u"c"}},                      // '\' followed by "::" in a title
        {u"odd \\ stays::x", {u"odd \\ stays", u"x"}},              // a lone backslash is kept
        {u"A:::B", {u"A", u":B"}},
        {u"a\\:::b", {u"a:", u"b"}},  // an escaped colon before "::"
    };
    for (const auto& c : cases) EXPECT_EQ(Levels(c.path), c.levels) << CString(c.path).ToUtf8();
}

// Whatever a title holds, escaped it is one level and comes back as it was.
TEST(TreePagePath, AnEscapedTitleIsOneLevelAndComesBackWhole) {
    const char16_t* titles[] = {u"Backup", u"a::b", u"ends with \\",   u"\\::", u"::", u"x\\\\::y", u"C:\\data\\", u":",
                                u"\\",     u"::::", u"a\\::b\\\\::c::"};
    for (const char16_t* title : titles) {
        const CString path = u"Project::" + EscapeTreeTitle(title) + u"::" + EscapeTreeTitle(title);
        EXPECT_EQ(Levels(path), (std::vector<CString>{u"Project", title, title})) << CString(title).ToUtf8();
    }
    EXPECT_EQ(EscapeTreeTitle(u"a::b\\c"), u"a\\:\\:b\\\\c");
}

}  // namespace
}  // namespace TreePropSheet
