// The plan grid's stored column widths: the text form both ways with its bad inputs, the
// bounds of stored widths, and the defaults from the settings.
#include "ui/profile/grid_outline.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/application.h"
#include "app/registry_profile.h"
#include "platform/core/settings_store.h"

namespace {

std::u16string Text(const CGridOutline& outline) { return std::u16string(outline.ToString().c_str()); }

TEST(GridOutline, AFreshOutlineStoresNoWidthAndFormatsWithoutBlanks) {
    CGridOutline outline;
    EXPECT_EQ(Text(outline), u"-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1");
    CString out(u"old");
    outline.widths[4] = 120;
    outline.ToString(out);
    EXPECT_EQ(std::u16string(out.c_str()), u"-1,-1,-1,-1,120,-1,-1,-1,-1,-1,-1,-1,-1");
}

TEST(GridOutline, ThirteenWidthsAreReadBackAsWritten) {
    CGridOutline outline;
    ASSERT_TRUE(outline.FromString(u"20,0,75,90,60,40,200,24,210,40,60,90,75"));
    EXPECT_EQ(outline.widths[0], 20);
    EXPECT_EQ(outline.widths[1], 0);
    EXPECT_EQ(outline.widths[12], 75);
    EXPECT_EQ(Text(outline), u"20,0,75,90,60,40,200,24,210,40,60,90,75");
    CGridOutline copy;
    ASSERT_TRUE(copy.FromString(Text(outline)));
    EXPECT_EQ(copy.widths, outline.widths);
}

TEST(GridOutline, AnythingButThirteenPlainIntegersIsRefusedAndChangesNothing) {
    const char16_t* const bad[] = {
        u"",
        u"1,2,3",                                   // too few
        u"1,2,3,4,5,6,7,8,9,10,11,12",              // twelve
        u"1,2,3,4,5,6,7,8,9,10,11,12,13,14",        // fourteen
        u"1,2,3,4,5,6,7,8,9,10,11,12,13,",          // a trailing comma
        u"1,2,3,4,5,6,7,8,9,10,11,12,13x",          // trailing text
        u"1,2,3,4,5,6,7,8,9,10,11,12,13 ",          // a trailing blank
        u" 1,2,3,4,5,6,7,8,9,10,11,12,13",          // a leading blank
        u"1, 2,3,4,5,6,7,8,9,10,11,12,13",          // a blank after a comma
        u"1,,2,3,4,5,6,7,8,9,10,11,12,13",          // an empty field
        u"1;2;3;4;5;6;7;8;9;10;11;12;13",           // another separator
        u"1,2,3,4,5,6,7,8,9,10,11,12,2147483648",   // beyond int
        u"1,2,3,4,5,6,7,8,9,10,11,12,-2147483649",  // below int
        u"1,2,3,4,5,6,7,8,9,10,11,12,99999999999999999999",
        u"1,2,3,4,5,6,7,8,9,10,11,12,-",  // a sign without digits
        u"1,2,3,4,5,6,7,8,9,10,11,12,1.5",
        u"0x1,2,3,4,5,6,7,8,9,10,11,12,13",
    };
    CGridOutline outline;
    ASSERT_TRUE(outline.FromString(u"5,6,7,8,9,10,11,12,13,14,15,16,17"));
    const auto before = outline.widths;
    for (const char16_t* text : bad) {
        SCOPED_TRACE(testing::Message() << std::string(text, text + std::char_traits<char16_t>::length(text)));
        EXPECT_FALSE(outline.FromString(text));
        EXPECT_EQ(outline.widths, before);
    }
}

TEST(GridOutline, StoredWidthsOutsideTheLayoutsRangeAreBounded) {
    CGridOutline outline;
    ASSERT_TRUE(outline.FromString(u"-5,-1,0,32767,32768,2147483647,-2147483648,1,1,1,1,1,1"));
    EXPECT_EQ(Text(outline), u"-1,-1,0,32767,32767,32767,-1,1,1,1,1,1,1");
}

struct GridOutlineDefaults : testing::Test {
    std::unique_ptr<plat::SettingsStore> store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings{*store};
};

TEST_F(GridOutlineDefaults, WithoutValuesEveryWidthIsNone) {
    CGridOutline outline;
    outline.widths.fill(50);
    outline.LoadDefaults(settings);
    EXPECT_EQ(Text(outline), u"-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1");
    // Without the application's settings the same.
    outline.widths.fill(50);
    ASSERT_EQ(GetApp().Settings(), nullptr);
    outline.LoadDefaults();
    EXPECT_EQ(Text(outline), u"-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1");
}

TEST_F(GridOutlineDefaults, EachValueSetsItsOwnColumnAndTheFirstTwoColumnsHaveNone) {
    ASSERT_TRUE(settings.WriteProfileInt(kProfileViewSection, u"CT_ACTION", 30));
    CGridOutline outline;
    outline.LoadDefaults(settings);
    EXPECT_EQ(Text(outline), u"-1,-1,-1,-1,-1,-1,-1,30,-1,-1,-1,-1,-1");

    // Every name of the table, in its column; names compared without regard to case.
    int width = 100;
    for (const ProfileGridColumnKeyEntry* key = ProfileGridColumnKey; key->name[0]; ++key)
        ASSERT_TRUE(settings.WriteProfileInt(kProfileViewSection, key->name, width + key->column));
    ASSERT_TRUE(settings.WriteProfileInt(kProfileViewSection, u"ct_mdate", 7));
    outline.LoadDefaults(settings);
    EXPECT_EQ(Text(outline), u"-1,-1,7,103,104,105,106,107,108,109,110,111,112");
    // Out-of-range values are bounded like those of a file.
    ASSERT_TRUE(settings.WriteProfileInt(kProfileViewSection, u"CT_SDATE", -30));
    ASSERT_TRUE(settings.WriteProfileInt(kProfileViewSection, u"CT_MPATH", 100000));
    outline.LoadDefaults(settings);
    EXPECT_EQ(outline.widths[12], -1);
    EXPECT_EQ(outline.widths[6], 32767);
    // Through the application's settings.
    GetApp().SetSettings(&settings);
    CGridOutline viaApp;
    viaApp.LoadDefaults();
    GetApp().SetSettings(nullptr);
    EXPECT_EQ(viaApp.widths, outline.widths);
}

}  // namespace
