// Window captions joined with the application title, and the for-all buttons and the
// remembering key of a message box's type word.
#include "resources/captions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/cstring_stream.h"
#include "resources/message_type.h"

namespace {

// An empty part is dropped: with both parts empty the application title stands alone, with one
// empty the other stands alone, and two parts are joined with " - ".
TEST(Captions, JoinedWithTheApplicationTitle) {
    const struct {
        CString got;
        // The expected strings are compared through CString, so the cases compare by content and
        // not by pointer.
        const char16_t* expected;
    } cases[] = {
        {JoinCaption(u"", u""), u"Wendelkast 8.00"},
        {JoinCaption(u"A", u""), u"A"},
        {JoinCaption(u"", u"B"), u"B"},
        {JoinCaption(u"A", u"B"), u"A - B"},
        {JoinCaptionIds(1001, 1042), u"Synchronize - Log"},
        {JoinCaptionIds(57344, 12345), u"Wendelkast 8.00"},  // unknown id: empty
        {JoinCaptionIdText(1000, u"p.kem"), u"Scan directories - p.kem"},
        {CaptionFromId(0), u"Wendelkast 8.00"},
        {CaptionFromId(1042), u"Wendelkast 8.00 - Log"},
        {CaptionFromText(nullptr), u"Wendelkast 8.00"},
        {CaptionFromText(u"Doc"), u"Wendelkast 8.00 - Doc"},
    };
    // Ids with no string load as empty, so the last JoinCaptionIds case falls back to the title
    // just like two empty texts do.
    for (const auto& c : cases) EXPECT_EQ(c.got, CString(c.expected));
}

// ForAllButtons is read from the type word alone; each expected pair is a control id and the
// string id of its text.
TEST(MessageType, ForAllButtonsByTypeWord) {
    auto ids = [](std::uint32_t type) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> r;
        // Copying id and textId into pairs lets whole lists be compared with ==, so both the order
        // and the count of the buttons are checked.
        for (const ForAllButton& b : ForAllButtons(type)) r.emplace_back(b.id, b.textId);
        return r;
    };
    using V = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(ids(0x00000004), V{});
    EXPECT_EQ(ids(0x01000000), (V{{4097, 1508}}));
    EXPECT_EQ(ids(0x02000004), (V{{4102, 1502}}));
    EXPECT_EQ(ids(0x03C00004), (V{{4102, 1502}, {4103, 1503}}));
    EXPECT_EQ(ids(0x04000003), (V{{4102, 1500}, {4103, 1501}}));
    EXPECT_EQ(ids(0x05000002), (V{{4101, 1507}}));
    EXPECT_EQ(ids(0x06000000), V{});
    // The same key 1109 passes through for one type word and becomes 0 for the other, so the
    // result depends on the type word's bits, not only on the key.
    EXPECT_EQ(RememberKey(0x00400004, 1109), 1109u);
    EXPECT_EQ(RememberKey(0x00800004, 1109), 0u);
}

}  // namespace
