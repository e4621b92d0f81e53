// The project file: its bytes against a file built by hand from the layout, the older
// 8-bit form read and written again in the newer one, and damaged, foreign, truncated and
// too new files refused with their error codes.
#include "app/project_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/preferences.h"
#include "app/version_texts.h"
#include "engine/error_info.h"
#include "engine/format/binary_stream.h"
#include "engine/format/blob_store.h"
#include "platform/core/posix_file_system.h"
#include "tests/engine/support/byte_builder.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Utf16(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

std::string U32(std::uint32_t v) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(char(v >> (8 * i)));
    return bytes;
}

// A record set built record by record: count, then id, size, bytes.
struct Records {
    std::vector<std::pair<std::uint32_t, std::string>> records;
    Records& Add(std::uint32_t id, std::string bytes) {
        records.emplace_back(id, std::move(bytes));
        return *this;
    }
    void AppendTo(kit::ByteBuilder& b) const {
        b.U32(std::uint32_t(records.size()));
        for (const auto& [id, bytes] : records) b.U32(id).U32(std::uint32_t(bytes.size())).Raw(bytes);
    }
};

std::string PreferencesBlob(const CProjectPreferences& preferences) {
    BlobStore blobs;
    EXPECT_TRUE(preferences.SaveToBlob(blobs, 4));
    const Blob* blob = blobs.Find(4);
    return std::string(blob->data.begin(), blob->data.end());
}

class ProjectFileTest : public testing::Test {
protected:
    ProjectFileTest() { dir.MakeDirectory("projects"); }
    CString ProjectPath() const { return dir.CPath("projects/backup.rvo"); }
    std::string Cut(const std::string& bytes, std::size_t length) const { return bytes.substr(0, length); }
    // Writes the bytes as the project file and reads it.
    bool Load(const std::string& bytes, ProjectFileContent& content, CProjectPreferences& preferences,
              ErrorInfo& error) const {
        dir.WriteFile("projects/backup.rvo", bytes);
        return LoadProjectFile(plat::PosixFs(), ProjectPath(), content, preferences, error);
    }

    TempDir dir;
};

// A project of an open member (placement and z-order kept), a closed one and one never
// saved, which the file leaves out: the bytes are those of the layout, relative paths
// included, and they read back as the members that have a path.
TEST_F(ProjectFileTest, TheBytesFollowTheLayoutAndReadBackEqual) {
    CProjectPreferences preferences;
    preferences.SetText(PREF_PRE_PROC_TITLE, u"Mount the backup disk");
    preferences.SetNumber(PREF_PRE_PROC_ENABLE, 1);
    ProjectFileContent content;
    content.members = {
        {u"Work", dir.CPath("projects/work.kem"), 0, true, u"0,1,-1,-1,-1,-1,10,20,410,320", 0},
        {u"Photos", dir.CPath("photos/photos.kem"), 7, false, u"", -1},
        {u"Profile3", u"", 0, true, u"0,1,-1,-1,-1,-1,0,0,100,100", 1},
    };
    const WriterVersion writer{8, 3 * 65536 + 2, 1};
    ErrorInfo error;
    ASSERT_TRUE(SaveProjectFile(plat::PosixFs(), ProjectPath(), content, preferences, writer, error));

    kit::ByteBuilder expected;
    expected.Header("Wendelkast Prj7", 2, 8, 3 * 65536 + 2, 1);
    Records().Add(1, U32(2)).Add(2, U32(1)).Add(4, PreferencesBlob(preferences)).AppendTo(expected);
    Records()
        .Add(1, Utf16(u"Work"))
        .Add(2, Utf16(u"./work.kem"))
        .Add(3, U32(0))
        .Add(4, Utf16(u"0,1,-1,-1,-1,-1,10,20,410,320"))
        .Add(5, U32(0))
        .AppendTo(expected);
    Records().Add(1, Utf16(u"Photos")).Add(2, Utf16(u"../photos/photos.kem")).Add(3, U32(7)).AppendTo(expected);
    expected.Sign();
    EXPECT_EQ(dir.ReadFile("projects/backup.rvo"), expected.str());

    ProjectFileContent read;
    CProjectPreferences loaded;
    ASSERT_TRUE(LoadProjectFile(plat::PosixFs(), ProjectPath(), read, loaded, error));
    content.members.pop_back();
    EXPECT_TRUE(read.relativePaths);
    EXPECT_EQ(read.members, content.members);
    EXPECT_EQ(loaded.GetText(PREF_PRE_PROC_TITLE), u"Mount the backup disk");
    EXPECT_TRUE(loaded.GetBool(PREF_PRE_PROC_ENABLE));
    EXPECT_FALSE(loaded.IsModified());

    // Without relative paths each path is stored whole.
    content.relativePaths = false;
    ASSERT_TRUE(SaveProjectFile(plat::PosixFs(), ProjectPath(), content, preferences, writer, error));
    ASSERT_TRUE(LoadProjectFile(plat::PosixFs(), ProjectPath(), read, loaded, error));
    EXPECT_FALSE(read.relativePaths);
    EXPECT_EQ(read.members, content.members);
    EXPECT_NE(dir.ReadFile("projects/backup.rvo").find(Utf16(dir.CPath("photos/photos.kem").view())),
              std::string::npos);
}

// The older form: its magic, format version 1 and 8-bit texts (an "é" as the byte 0xE9) in
// the records and in the preferences. It reads as the same texts and saves as version 2 with
// the newer magic and UTF-16 texts.
TEST_F(ProjectFileTest, AVersionOneFileReadsItsEightBitTextsAndSavesAsVersionTwo) {
    kit::ByteBuilder v1;
    v1.Header("Wendelkast Proj", 1, 7, 0, 0);
    Records().Add(1, U32(1)).Add(2, U32(1)).Add(4, std::string("PreProcTitle\0Caf\xE9\0\0", 19)).AppendTo(v1);
    Records()
        .Add(1, std::string("R\xE9sum\xE9\0", 8))
        .Add(2, std::string(".\\r\xE9sum\xE9.kem\0", 14))
        .Add(3, U32(0))
        .AppendTo(v1);
    v1.Sign();

    ProjectFileContent content;
    CProjectPreferences preferences;
    ErrorInfo error;
    ASSERT_TRUE(Load(v1.str(), content, preferences, error)) << error.code;
    EXPECT_EQ(content.version, 1u);
    ASSERT_EQ(content.members.size(), 1u);
    EXPECT_EQ(content.members[0].title, u"R\u00E9sum\u00E9");
    EXPECT_EQ(content.members[0].path, dir.CPath("projects") + u"/r\u00E9sum\u00E9.kem");
    EXPECT_FALSE(content.members[0].open);
    EXPECT_EQ(preferences.GetText(PREF_PRE_PROC_TITLE), u"Caf\u00E9");

    ASSERT_TRUE(SaveProjectFile(plat::PosixFs(), ProjectPath(), content, preferences, {8, 0, 0}, error));
    const std::string saved = dir.ReadFile("projects/backup.rvo");
    EXPECT_EQ(saved.substr(0, 20), std::string("Wendelkast Prj7\0", 16) + U32(2));
    EXPECT_NE(saved.find(Utf16(u"R\u00E9sum\u00E9")), std::string::npos);
    ProjectFileContent again;
    CProjectPreferences reloaded;
    ASSERT_TRUE(LoadProjectFile(plat::PosixFs(), ProjectPath(), again, reloaded, error));
    EXPECT_EQ(again.version, 2u);
    EXPECT_EQ(again.members, content.members);
    EXPECT_EQ(reloaded.GetText(PREF_PRE_PROC_TITLE), u"Caf\u00E9");
}

// Every damaged file is refused with its code, leaves nothing read and the file as it was:
// a changed byte anywhere, a too new version, a foreign magic, a file
// cut inside each of its record sets, and a member count far beyond what the file holds.
TEST_F(ProjectFileTest, DamagedForeignTruncatedAndTooNewFilesAreRefusedWithTheirCodes) {
    const auto build = [](const char* magic, std::uint32_t version, std::uint32_t count, std::size_t cut) {
        kit::ByteBuilder b;
        b.Header(magic, version, 8, 0, 0);
        Records().Add(1, U32(count)).Add(2, U32(1)).AppendTo(b);
        Records().Add(1, Utf16(u"One")).Add(2, Utf16(u"./one.kem")).AppendTo(b);
        Records().Add(1, Utf16(u"Two")).Add(2, Utf16(u"./two.kem")).AppendTo(b);
        std::string bytes = b.str();
        if (cut) bytes.resize(cut);
        return kit::ByteBuilder().Raw(bytes).Sign().str();
    };
    const std::string good = build("Wendelkast Prj7", 2, 2, 0);
    {
        ProjectFileContent content;
        CProjectPreferences preferences;
        ErrorInfo error;
        ASSERT_TRUE(Load(good, content, preferences, error));
        ASSERT_EQ(content.members.size(), 2u);
    }
    struct Case {
        const char* what;
        std::string bytes;
        std::uint32_t category, code;
    };
    std::vector<Case> cases = {
        {"version 3", build("Wendelkast Prj7", 3, 2, 0), 2, 5},
        {"version 0", build("Wendelkast Prj7", 0, 2, 0), 2, 5},
        {"a foreign magic", build("obn database", 2, 2, 0), 2, 7},
        {"a magic with its padding changed", build("Wendelkast Prj7x", 2, 2, 0), 2, 7},
        {"a member count beyond the file", build("Wendelkast Prj7", 2, 0xFFFFFFFF, 0), 2, 6},
        {"one member more than stored", build("Wendelkast Prj7", 2, 3, 0), 2, 6},
        {"shorter than a signature", "0123456789", 2, 4},
    };
    // A byte changed at the header, the project records, each member and the trailer.
    for (std::size_t at : {std::size_t(3), std::size_t(40), std::size_t(90), good.size() - 30, good.size() - 1}) {
        std::string bytes = good;
        bytes[at] = char(bytes[at] ^ 0x20);
        cases.push_back({"a changed byte", bytes, 2, 4});
    }
    // Cut inside the header, the project records and each member's records, signed anew.
    const std::size_t unsigned_size = good.size() - 16;
    for (std::size_t cut :
         {std::size_t(20), std::size_t(34), std::size_t(50), std::size_t(70), unsigned_size - 40, unsigned_size - 1})
        cases.push_back({"a cut file", build("Wendelkast Prj7", 2, 2, cut), 2, 6});
    for (const Case& c : cases) {
        ProjectFileContent content;
        content.members.resize(1);
        CProjectPreferences preferences;
        ErrorInfo error;
        EXPECT_FALSE(Load(c.bytes, content, preferences, error)) << c.what;
        EXPECT_EQ(error.category, c.category) << c.what;
        EXPECT_EQ(error.code, c.code) << c.what;
        EXPECT_EQ(CString(error.GetText()), ProjectPath()) << c.what;
        EXPECT_TRUE(content.members.empty()) << c.what;
        EXPECT_EQ(dir.ReadFile("projects/backup.rvo"), c.bytes) << c.what;
    }
    // A file that is not there.
    ProjectFileContent content;
    CProjectPreferences preferences;
    ErrorInfo error;
    EXPECT_FALSE(LoadProjectFile(plat::PosixFs(), dir.CPath("none.rvo"), content, preferences, error));
    EXPECT_EQ(error.category, 1u);
    EXPECT_EQ(error.code, 2u);
}

// Missing records take their defaults; a placement that does not read is none.
TEST_F(ProjectFileTest, MissingRecordsTakeTheirDefaults) {
    kit::ByteBuilder b;
    b.Header("Wendelkast Prj7", 2);
    Records().Add(1, U32(2)).AppendTo(b);
    Records().AppendTo(b);
    Records().Add(1, Utf16(u"T")).Add(2, Utf16(u"./x.kem")).Add(4, Utf16(u"not a placement")).AppendTo(b);
    b.Sign();
    ProjectFileContent content;
    CProjectPreferences preferences;
    ErrorInfo error;
    ASSERT_TRUE(Load(b.str(), content, preferences, error));
    EXPECT_FALSE(content.relativePaths);
    ASSERT_EQ(content.members.size(), 2u);
    EXPECT_EQ(content.members[0], ProjectFileMember{});
    // Without the relative-paths flag the stored path is taken as it stands.
    EXPECT_EQ(content.members[1].path, u"./x.kem");
    EXPECT_TRUE(content.members[1].open);
    EXPECT_TRUE(content.members[1].placement.IsEmpty());
    EXPECT_EQ(content.members[1].zOrder, -1);
}

}  // namespace
