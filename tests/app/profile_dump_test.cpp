// The export of a profile's content: the exact text of a small plan (header, legend, one block
// an entry with the rules that match it) against a checked-in file, a profile never scanned,
// the text handed over entry by entry, and a writer that refuses a piece stopping the dump.
#include "app/profile_dump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/filters/protection_filters.h"
#include "tests/engine/support/command_fixture.h"

namespace {

using namespace kit;

constexpr std::uint32_t A = ProtectionRule::ACTIVE;
constexpr std::uint32_t X = ProtectionRule::EXCLUSION;

std::string ReadData(const std::string& name) {
    const char* root = std::getenv("WK_TEST_DATA");
    std::ifstream in(std::string(root ? root : "") + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ProfileDumpHeader Header() {
    ProfileDumpHeader h;
    h.date = u"Saturday, June 18, 2022 6:26:40";
    h.systemVersion = u"MajorVersion: 6\nMinorVersion: 1\nBuildNumber: 0\nPlatformId: 0\nCSDVersion: Linux 6.1.0\n";
    h.programVersion = u"Wendelkast 8.0.0";
    h.applicationSettings = u"UserLevel:1\nViewer:\"\"\n";
    h.newProfileSettings = u"CopyBufferSize:262144\n";
    h.title = u"Fixture";
    h.documentPath = u"/profiles/Fixture.kem";
    h.profileSettings = u"CopyBufferSize:65536\n";
    return h;
}

// A plan of fixed stamps: DOCS with A.TXT (protected by the first rule) and B.TXT (taken out of
// it by the exclusion listed third), NEW.TXT matched by an inactive rule, OLD.TXT deleted on
// the right.
class ProfileDumpTest : public testing::Test {
protected:
    ProfileDumpTest() {
        const FileStamp base = File(kT0, 100), changed = File(T(5), 120), dir = Dir();
        p.db.leftRoot = u"/data/left/";
        p.db.rightRoot = u"/data/right/";
        p.Add("DOCS", dir, dir, InDb(dir));
        p.Add("DOCS\\A.TXT", changed, base, InDb(base));
        p.Add("DOCS\\B.TXT", changed, base, InDb(base));
        p.Add("NEW.TXT", File(T(60), 7), kAbsent);
        p.Add("OLD.TXT", base, kAbsent, InDb(base));
        p.db.protectionFilters.AddRule(u"DOCS*", A);
        p.db.protectionFilters.AddRule(u"NEW*", 0);
        p.db.protectionFilters.AddRule(u"DOCS\\B.TXT", A | X);
        p.db.selectionFilters.emplace_back(u"*.TXT", A);
        p.Decide();
    }

    std::string Dump(std::vector<std::size_t>* pieces = nullptr) {
        std::string out;
        EXPECT_TRUE(WriteProfileDump(Header(), p.db, p.proxy, [&](std::string_view bytes) {
            if (pieces) pieces->push_back(bytes.size());
            out += bytes;
            return true;
        }));
        return out;
    }

    CommandFixture p;
};

TEST_F(ProfileDumpTest, TheTextOfASmallPlanIsTheCheckedInOne) {
    std::vector<std::size_t> pieces;
    const std::string text = Dump(&pieces);
    const std::string expected = ReadData("profile-export/fixture-export.txt");
    ASSERT_FALSE(expected.empty()) << "the expected file is missing";
    EXPECT_EQ(text, expected);
    // The header with the legend, then one piece an entry: never the whole text at once.
    EXPECT_EQ(pieces.size(), 1 + p.proxy.GetCount());
    // UTF-8 with its byte-order mark, every line ended by CR LF.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r') << "a line feed without its carriage return at " << at;
    // The exclusion listed third shows in the entry it takes out of protection.
    EXPECT_NE(text.find("FI: -,N000+,E002+\r\n"), std::string::npos);
}

TEST_F(ProfileDumpTest, AProfileNeverScannedGivesTheHeaderAndTheLegendOnly) {
    Proxy empty;
    std::string text;
    int calls = 0;
    EXPECT_TRUE(WriteProfileDump(Header(), p.db, empty, [&](std::string_view bytes) {
        ++calls;
        text += bytes;
        return true;
    }));
    EXPECT_EQ(calls, 1);
    const std::string full = Dump();
    EXPECT_EQ(text, full.substr(0, full.find("Records:\r\n--------\r\n\r\n") + 22));
    EXPECT_TRUE(text.ends_with("Records:\r\n--------\r\n\r\n"));
}

TEST_F(ProfileDumpTest, AWriterThatRefusesAPieceStopsTheDump) {
    int calls = 0;
    EXPECT_FALSE(WriteProfileDump(Header(), p.db, p.proxy, [&](std::string_view) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
}

TEST(DumpTextTest, LineFeedsBecomeCarriageReturnLineFeedAndTextUtf8) {
    std::string out;
    AppendDumpText(out, u"a\nb\u00e9\n\n");
    EXPECT_EQ(out, "a\r\nb\xC3\xA9\r\n\r\n");
    out.clear();
    AppendDumpText(out, u"lone \xDC80 surrogate");
    EXPECT_EQ(out, "lone \xEF\xBF\xBD surrogate");
}

}  // namespace
