// The argument lists of user-configured programs: the split rule, and the comparison tool's
// placeholders replaced inside each argument so that no path can become two arguments.
#include "app/command_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> U8(const std::vector<CString>& args) {
    std::vector<std::string> out;
    for (const CString& a : args) out.push_back(a.ToUtf8());
    return out;
}

using Args = std::vector<std::string>;

TEST(CommandArgs, BlanksSeparateDoubleQuotesGroupAndABackslashMakesAQuoteLiteral) {
    struct Case {
        const char16_t* text;
        Args args;
    };
    const Case cases[] = {
        {u"", {}},
        {u"  \t ", {}},
        {u"a b\tc", {"a", "b", "c"}},
        {u"  a   b  ", {"a", "b"}},
        {u"\"a b\" c", {"a b", "c"}},
        {u"x\"y z\"w", {"xy zw"}},
        {u"\"\" a", {"", "a"}},
        {u"'a b' $HOME;*", {"'a", "b'", "$HOME;*"}},
        {u"\"unclosed group", {"unclosed group"}},
        {u"a \"open to the end\t", {"a", "open to the end\t"}},
        // A literal double quote: a backslash before it, in a group or outside.
        {u"say \\\"hi\\\"", {"say", "\"hi\""}},
        {u"\"a \\\"b\\\" c\" d", {"a \"b\" c", "d"}},
        {u"\\\"", {"\""}},
        // Any other backslash is itself.
        {u"C:\\dir\\file a\\ b", {"C:\\dir\\file", "a\\", "b"}},
        {u"a\\\\\"", {"a\\\""}},
        {u"end\\", {"end\\"}},
    };
    for (const Case& c : cases) EXPECT_EQ(U8(SplitCommandLine(c.text)), c.args) << CString(c.text).ToUtf8();
}

TEST(CommandArgs, PathsReplaceThePlaceholdersInsideOneArgumentEach) {
    const CString left = u"/l/a b \"q\" $x;*.txt";
    const CString right = CString(u"/r/") + char16_t(0xDCFF) + u";rm -rf";  // a byte that is not UTF-8 stays
    struct Case {
        const char16_t* parameterTemplate;
        std::vector<CString> args;
    };
    const Case cases[] = {
        {u"%l %r", {left, right}},
        {u"--left=%l -R \"%r\"", {u"--left=" + left, u"-R", right}},
        {u"only %l", {u"only", left}},
        {u"100%% %l", {u"100%", left}},
        {u"trailing%", {u"trailing%"}},
        {u"%x%l%", {u"%x" + left + u"%"}},
        {u"%%l", {u"%l"}},
        {u"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareToolArguments(c.parameterTemplate, left, right), c.args)
            << CString(c.parameterTemplate).ToUtf8();
}

}  // namespace
