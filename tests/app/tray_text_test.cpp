// The notification icon's texts: the tooltip's lines and cuts, the balloon's cut.
#include "app/tray_text.h"

#include <gtest/gtest.h>

namespace {

CString Repeat(char16_t c, std::size_t n) { return CString(n, c); }

TEST(TrayText, TipLinesKeepTheirFirstPlaceAndGoByKey) {
    std::vector<TrayTipLine> lines;
    SetTrayTipLine(lines, 1, u"scan a");
    SetTrayTipLine(lines, 2, u"sync b");
    SetTrayTipLine(lines, 1, u"scan a again");
    EXPECT_EQ(BuildTrayToolTip(u"T", lines, true), CString(u"T\nscan a again\nsync b"));
    EXPECT_EQ(BuildTrayToolTip(u"T", lines, false), CString(u"T \u00B7 scan a again \u00B7 sync b"));
    EXPECT_TRUE(RemoveTrayTipLine(lines, 1));
    EXPECT_FALSE(RemoveTrayTipLine(lines, 1));
    EXPECT_EQ(BuildTrayToolTip(u"T", lines, true), CString(u"T\nsync b"));
}

TEST(TrayText, TheTooltipIsCutAtItsLimitAndTheBalloonBeyond255) {
    struct Case {
        bool messages;
        std::size_t length;  // of the joined text
        std::size_t shown;   // its length once cut
        bool cut;
    };
    for (const Case& c : {Case{true, 127, 127, false}, Case{true, 128, 127, true}, Case{true, 400, 127, true},
                          Case{false, 63, 63, false}, Case{false, 64, 63, true}}) {
        // "T" + separator + the line make the joined text.
        const std::size_t separator = c.messages ? 1 : 3;
        std::vector<TrayTipLine> lines{{1, Repeat(u'x', c.length - 1 - separator)}};
        const CString tip = BuildTrayToolTip(u"T", lines, c.messages);
        EXPECT_EQ(tip.GetLength(), c.shown) << c.length;
        EXPECT_EQ(tip.EndsWith(u"..."), c.cut) << c.length;
    }
    EXPECT_EQ(CutBalloonText(Repeat(u'b', 255)), Repeat(u'b', 255));
    EXPECT_EQ(CutBalloonText(Repeat(u'b', 256)), Repeat(u'b', 252) + u"...");
}

TEST(TrayText, ACutNeverSplitsASurrogatePair) {
    // The pair would straddle the cut at 252: both halves go.
    const CString text = Repeat(u'b', 251) + u"\U0001F600" + Repeat(u'b', 10);
    EXPECT_EQ(CutBalloonText(text), Repeat(u'b', 251) + u"...");
}

}  // namespace
