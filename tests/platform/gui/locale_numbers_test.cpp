// The thousands separator comes from the locale and reaches every grouped number.
#include "platform/gui/locale_numbers.h"

#include <gtest/gtest.h>

#include "platform/core/digit_groups.h"

using namespace gui;

TEST(LocaleNumbersTest, TheLocalesSeparatorGroupsTheProgramsNumbers) {
    struct Restore {
        ~Restore() { SetThousandsSeparator(u"."); }
    } restore;
    struct Case {
        QLocale locale;
        const char* grouped;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "1.234.567"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,234,567"},
        {QLocale(QLocale::French, QLocale::France), "1\u202f234\u202f567"},
    };
    for (const Case& c : cases) {
        SetThousandsSeparator(LocaleThousandsSeparator(c.locale));
        EXPECT_EQ(GroupedNumber(1234567).ToUtf8(), c.grouped) << c.locale.name().toStdString();
    }
    // At start the system locale's separator is taken, whatever was set before.
    SetThousandsSeparator(u"#");
    UseLocaleThousandsSeparator();
    EXPECT_EQ(ThousandsSeparator(), LocaleThousandsSeparator(QLocale::system()));
    EXPECT_FALSE(ThousandsSeparator().IsEmpty());
}
