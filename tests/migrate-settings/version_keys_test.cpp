// The version numbers the tool reads: its argument and the names of the version keys.
#include "migrate-settings/version_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionArgument, OnlyAWholeNumberFromOneUpIsAVersion) {
    struct Case {
        const char* text;
        int version;  // 0: refused
    };
    const Case cases[] = {
        {"8", 8},
        {"+8", 8},
        {" \t\n\v\f\r8", 8},  // blanks before the number, as a C number reader skips them
        {"0008", 8},
        {"1", 1},
        {"2147483647", 2147483647},
        {"", 0},
        {" ", 0},
        {"+", 0},
        {"abc", 0},
        {"8x", 0},
        {"8 ", 0},  // nothing after the digits
        {"8.00", 0},
        {"0", 0},
        {"-3", 0},
        {"-0", 0},
        {"+-8", 0},
        {"0x8", 0},
        {"2147483648", 0},  // one past the largest: refused, not wrapped or clamped
        {"99999999999", 0},
        {"\xEF\xBC\x98", 0},  // a full-width eight
    };
    for (const Case& c : cases) {
        int version = -1;
        const bool accepted = migrate::ParseVersionArgument(c.text, version);
        EXPECT_EQ(accepted, c.version != 0) << '"' << c.text << '"';
        if (accepted) {
            EXPECT_EQ(version, c.version) << '"' << c.text << '"';
        }
    }
}

TEST(VersionKeyName, NamesAndReadsExactlyTheKeysOfVersions) {
    EXPECT_EQ(migrate::VersionKeyPath(8), CString(u"Software\\Quillon\\Wendelkast\\V8.00"));
    EXPECT_EQ(migrate::VersionKeyName(2147483647), CString(u"V2147483647.00"));
    struct Case {
        const char16_t* name;
        int version;  // -1: not a version's key
    };
    const Case cases[] = {
        {u"V8.00", 8},     {u"v8.00", 8},  {u"V0.00", 0},   {u"V2147483647.00", 2147483647},
        {u"V08.00", -1},   {u"V8.0", -1},  {u"V8.000", -1}, {u"V8.01", -1},
        {u"V8", -1},       {u"V.00", -1},  {u"V+8.00", -1}, {u"V-8.00", -1},
        {u"V 8.00", -1},   {u"W8.00", -1}, {u"V8.00x", -1}, {u"V2147483648.00", -1},
        {u"Settings", -1}, {u"", -1},
    };
    for (const Case& c : cases) {
        int version = -1;
        const bool accepted = migrate::ParseVersionKeyName(c.name, version);
        EXPECT_EQ(accepted, c.version >= 0) << CString(c.name).ToUtf8();
        if (accepted) {
            EXPECT_EQ(version, c.version) << CString(c.name).ToUtf8();
        }
    }
}

}  // namespace
