/*
 * Tests CSyncDataBase::Save and Load against the profile layout, built byte by byte with
 * ByteBuilder. FillSample fills a database with roots, a small tree with database stamps,
 * protection and selection rules and two blobs. SampleBytes is the same profile as bytes, and
 * Describe renders any database as text for comparison. Saves must match the layout exactly and
 * repeat after a load. Hand-built version one and two files must load into the same model. Bad,
 * cut or failing input must give its error code, one log entry and a cleared database. A save
 * through SignedOFStream that is interrupted at any point must leave a valid file.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "engine/error_info.h"
#include "engine/format/binary_stream.h"
#include "engine/format/signed_stream.h"
#include "engine/log/logger.h"
#include "engine/sync_database.h"
#include "platform/core/cstring_stream.h"
#include "platform/core/testing/fault_file_system.h"
#include "platform/core/testing/memory_file_system.h"
#include "platform/core/win_error.h"
#include "resources/string_ids.h"
#include "tests/engine/support/byte_builder.h"
#include "tests/engine/support/kit.h"
#include "tests/engine/support/profile_load_check.h"

namespace {

using kit::ByteBuilder;
using kit::StampFields;

// Derives every stamp field from one write time, so a name and t fix a whole stamp: creation is
// t+1, access t+2, sizeHigh 1, and sizeLow is t*7 cut to 32 bits. For t = 1000, sizeLow is 7000.
StampFields Fields(std::u16string name, std::uint32_t attributes, std::uint64_t write) {
    StampFields f;
    f.attributes = attributes;
    f.creation = write + 1;
    f.access = write + 2;
    f.write = write;
    f.sizeHigh = 1;
    f.sizeLow = std::uint32_t(write * 7);
    f.name = std::move(name);
    return f;
}

// Builds the FileStamp the database holds from the same fields ByteBuilder writes, so the
// expectations and the byte layouts come from one source.
FileStamp ToStamp(const StampFields& f) {
    FileStamp s;
    s.attributes = f.attributes;
    s.creationTime = f.creation;
    s.lastAccessTime = f.access;
    s.lastWriteTime = f.write;
    s.sizeHigh = f.sizeHigh;
    s.sizeLow = f.sizeLow;
    s.SetName(f.name);
    return s;
}

// A database entry: the left stamp written at t, the right one at t + 100.
FSTreeNode* Add(FSTreeNode* parent, const std::u16string& name, std::uint32_t attributes, std::uint64_t t) {
    FSTreeNode* n = FSTree::FindOrInsertChild(parent, name);
    // A t of 0 leaves the node without database stamps; Node writes such a node with empty stamps.
    if (t != 0)
        n->record.SetDatabaseStamps(ToStamp(Fields(name, attributes, t)), ToStamp(Fields(name, attributes, t + 100)));
    return n;
}

// The node record Add makes, as bytes (right stamp first).
void Node(ByteBuilder& b, std::u16string_view upper, const std::u16string& name, std::uint32_t depth,
          std::uint32_t attributes, std::uint64_t t, std::uint32_t children) {
    // upper is the node's upper-case name and depth counts from 0 below the root.
    b.Wide(upper).U32(depth);
    if (t != 0) {
        // The right stamp, at t+100, comes before the left stamp, at t. This mirrors the left and
        // right order Add passes to SetDatabaseStamps.
        b.Stamp(Fields(name, attributes, t + 100)).Stamp(Fields(name, attributes, t));
    } else {
        b.Stamp({}).Stamp({});
    }
    // The child count; the children's records follow right after, depth first.
    b.U32(children);
}

void FillSample(CSyncDataBase& db) {
    db.leftRoot = u"/home/user/left/";
    db.rightRoot = u"/srv/\u00e9t\u00e9/right/";
    FSTreeNode* root = db.GetRoot();
    FSTreeNode* docs = Add(root, u"Docs", 0x10, 1000);
    Add(docs, u"Readme.txt", 0x20, 2000);
    // This node has only a scan stamp. SampleBytes has no record for it, so Save leaves such nodes
    // out.
    FSTreeNode* scanOnly = Add(root, u"scan-only", 0, 0);
    scanOnly->record.SetLeftStamp(ToStamp(Fields(u"scan-only", 0x20, 5)));
    // Tmp has no stamps of its own but a child with stamps, so it is written with empty stamps and
    // an empty name.
    FSTreeNode* tmp = Add(root, u"Tmp", 0x10, 0);
    Add(tmp, u"keep.txt", 0x20, 3000);
    db.protectionFilters.AddRule(u"*.TMP", ProtectionRule::ACTIVE);
    db.protectionFilters.AddRule(u"^DOCS\\\\X",
                                 ProtectionRule::MATCH_REGEX | ProtectionRule::EXCLUSION | ProtectionRule::ACTIVE);
    ProtectionRule sel(u"A*", ProtectionRule::ACTIVE);
    // MATCH_FILE is added through SetFlagsRaw on top of the constructor's flags.
    sel.SetFlagsRaw(sel.GetFlags() | ProtectionRule::MATCH_FILE);
    db.selectionFilters.push_back(sel);
    // The blobs are set as id 7 then id 1, but SampleBytes writes them in ascending id order.
    const std::uint8_t word[4] = {4, 3, 2, 1};
    db.blobStore.Set(7, "xyz", 3);
    db.blobStore.Set(1, word, 4);
}

// FillSample's profile, field by field from the layout tables.
ByteBuilder SampleBytes() {
    ByteBuilder b;
    // Words 11, 22 and 33 match what SaveToMemory passes; word 0 is the format version 3.
    b.Header("obn database", 3, 11, 22, 33);
    b.Wide(u"/home/user/left/").Wide(u"/srv/\u00e9t\u00e9/right/");
    // Two top-level records, Docs and Tmp; scan-only is absent.
    b.U32(2);
    Node(b, u"DOCS", u"Docs", 0, 0x10, 1000, 1);
    Node(b, u"README.TXT", u"Readme.txt", 1, 0x20, 2000, 0);
    Node(b, u"TMP", u"", 0, 0, 0, 1);
    Node(b, u"KEEP.TXT", u"keep.txt", 1, 0x20, 3000, 0);
    // A rule count, then each rule's pattern and its flag word, for the protection rules and then
    // the selection rules.
    b.U32(2).Wide(u"*.TMP").U32(0x0C).Wide(u"^DOCS\\\\X").U32(0x1D);
    b.U32(1).Wide(u"A*").U32(0x0E);
    // A blob count of 2, then the id, size and bytes of each blob.
    b.U32(2).U32(1).U32(4).Raw("\x04\x03\x02\x01").U32(7).U32(3).Raw("xyz");
    return b;
}

// Everything a profile holds, one line per item, for comparisons.
std::string Describe(const CSyncDataBase& db) {
    std::string out = "L " + db.leftRoot.ToUtf8() + "\nR " + db.rightRoot.ToUtf8() + "\n";
    for (FSTreeNode* n : FSTree::Subtree(db.GetRoot())) {
        // Each node gets its path and depth, and both database stamps with their names when it has
        // them.
        out += "N " + FSTree::GetNodePath(n).ToUtf8() + " d" + std::to_string(n->depth);
        if (const auto& p = n->record.db) {
            out += " L:" + p->left.DumpText().ToUtf8() + " " + CString(p->left.GetName()).ToUtf8();
            out += " R:" + p->right.DumpText().ToUtf8() + " " + CString(p->right.GetName()).ToUtf8();
        }
        out += "\n";
    }
    for (const auto& e : db.protectionFilters.Entries()) out += "P " + e->Format().ToUtf8() + "\n";
    for (const auto& r : db.selectionFilters) out += "S " + r.Format().ToUtf8() + "\n";
    for (const auto& [id, blob] : db.blobStore.Blobs())
        out += "B " + std::to_string(id) + " " + std::string(blob.data.begin(), blob.data.end()) + "\n";
    return out;
}

class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        logger.AddView(&log);
        ASSERT_TRUE(fs.AddDirectory(u"/p"));
    }
    void TearDown() override { logger.RemoveView(&log); }

    std::string SaveToMemory(CSyncDataBase& db) {
        MemoryWriter w;
        ErrorInfo err;
        // Passes the same words as SampleBytes, so the output can be compared with its bytes.
        EXPECT_TRUE(db.Save(w, 3, 11, 22, 33, err));
        return w.Bytes();
    }
    // Loads bytes; the error code on failure, 0 on success.
    std::uint32_t Load(CSyncDataBase& db, const std::string& bytes, std::uint32_t* words = nullptr) {
        MemoryReader r(bytes);
        ErrorInfo err;
        std::uint32_t w[4] = {};
        // Returns all four words even when Load fails, so tests can see the header of a rejected
        // file.
        const bool ok = db.Load(r, &w[0], &w[1], &w[2], &w[3], err);
        if (words) std::copy(w, w + 4, words);
        // Load's result must agree with whether the error was set.
        EXPECT_EQ(ok, !err.IsSet());
        if (ok) return 0;
        // This helper expects program errors only; system errors are tested by calling Load
        // directly.
        EXPECT_EQ(err.category, ERROR_CATEGORY_PROGRAM);
        return err.code;
    }

    CLogger logger;
    kit::LogCollector log;
    plat::MemoryFileSystem fs;
};

TEST_F(ProfileFileTest, SavedFileIsByteIdenticalToTheLayout) {
    CSyncDataBase db(&logger);
    db.SetFileSystem(&fs);
    FillSample(db);
    {
        // The file written through SignedOFStream must equal the signed layout.
        SignedOFStream out(fs, u"/p/sample.kem");
        ErrorInfo err;
        ASSERT_TRUE(db.Save(out, 3, 11, 22, 33, err));
        ASSERT_TRUE(out.close());
    }
    const std::string expected = SampleBytes().Sign().str();
    const auto written = fs.ReadAll(u"/p/sample.kem");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, expected);
    // Word 1 is the format, whatever the caller passes.
    MemoryWriter w;
    ErrorInfo err;
    ASSERT_TRUE(db.Save(w, 9, 11, 22, 33, err));
    EXPECT_EQ(w.Bytes(), SampleBytes().str());
}

TEST_F(ProfileFileTest, SaveLoadSaveIsIdentical) {
    CSyncDataBase db(&logger);
    FillSample(db);
    const std::string first = SaveToMemory(db);
    CSyncDataBase back(&logger);
    std::uint32_t words[4];
    ASSERT_EQ(Load(back, first, words), 0u);
    // A successful load marks the roots valid.
    EXPECT_EQ(back.rootsValid, 1);
    EXPECT_EQ(words[0], 3u);
    EXPECT_EQ(words[1], 11u);
    EXPECT_EQ(words[3], 33u);
    // Saving the loaded copy gives the first bytes exactly, so the round trip neither loses nor
    // reorders anything.
    EXPECT_EQ(SaveToMemory(back), first);
    // A clean load logs nothing.
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(ProfileFileTest, NeverSynchronisedProfileStoresRootsFiltersAndAnEmptyTree) {
    CSyncDataBase db(&logger);
    db.leftRoot = u"/a/";
    db.rightRoot = u"/b/";
    FSTreeNode* dir = FSTree::FindOrInsertChild(db.GetRoot(), u"dir");
    FSTree::FindOrInsertChild(dir, u"file")->record.SetLeftStamp(ToStamp(Fields(u"file", 0x20, 9)));
    db.protectionFilters.AddRule(u"X", ProtectionRule::ACTIVE);
    ByteBuilder expected;
    // An entry count of 0: the file under dir has only a scan stamp, so no record is written,
    // while the roots and the rule are kept.
    expected.Header("obn database", 3, 11, 22, 33).Wide(u"/a/").Wide(u"/b/").U32(0);
    // One protection rule, no selection rules, no blobs.
    expected.U32(1).Wide(u"X").U32(0x0C).U32(0).U32(0);
    EXPECT_EQ(SaveToMemory(db), expected.str());
}

TEST_F(ProfileFileTest, LoadsHandBuiltVersionOne) {
    ByteBuilder b;
    b.Header("obn database", 1, 5, 6, 7);
    // Version 1 stores the roots as fixed 260-byte narrow fields. Their narrow bytes load as the
    // wide text Describe shows, such as é.
    b.Fixed("C:\\Links\\", 260)
        .Fixed(
            "D:\\R\xe9"
            "chts\\",
            260);
    b.U32(1);
    // A version 1 entry has a narrow name, a depth, a single stamp and a child count. Describe
    // shows that single stamp loaded as both the left and the right database stamp.
    b.Narrow("Caf\xe9").U32(0).Stamp(Fields(u"Caf\u00e9", 0x10, 100), false).U32(1);
    b.Narrow("na\xefve.txt").U32(1).Stamp(Fields(u"na\u00efve.txt", 0x20, 200), false).U32(0);
    // Both rule lists load with MATCH_ICASE set, as the expected text below shows.
    b.U32(1).Narrow("*.B\xc4K").U32(0x0C);
    b.U32(1).Narrow("\x80*").U32(0x0E);
    b.U32(1).U32(9).U32(2).Raw("hi");
    b.Sign();  // the trailer is not read by Load

    CSyncDataBase db(&logger);
    std::uint32_t words[4];
    // Version 1 files load through the same Load call, and their version words are returned
    // unchanged.
    ASSERT_EQ(Load(db, b.str(), words), 0u);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 5u);
    EXPECT_EQ(words[2], 6u);
    EXPECT_EQ(words[3], 7u);
    EXPECT_EQ(db.rootsValid, 1);
    const FileStamp cafe = ToStamp(Fields(u"Caf\u00e9", 0x10, 100));
    const FileStamp naive = ToStamp(Fields(u"na\u00efve.txt", 0x20, 200));
    // Node paths are upper-cased from the loaded names, including the converted É and Ï.
    EXPECT_EQ(Describe(db),
              "L C:\\Links\\\nR D:\\R\u00e9chts\\\n"
              "N CAF\u00c9 d0 L:" +
                  cafe.DumpText().ToUtf8() + " Caf\u00e9 R:" + cafe.DumpText().ToUtf8() +
                  " Caf\u00e9\n"
                  "N CAF\u00c9\\NA\u00cfVE.TXT d1 L:" +
                  naive.DumpText().ToUtf8() + " na\u00efve.txt R:" + naive.DumpText().ToUtf8() +
                  " na\u00efve.txt\n"
                  "P EXCLUSION:0,ACTIVE:1,MATCH_ICASE:1,MATCH_FILE:0,MATCH_REGEX:0 \"*.B\u00c4K\"\n"
                  "S EXCLUSION:0,ACTIVE:1,MATCH_ICASE:1,MATCH_FILE:1,MATCH_REGEX:0 \"\u20ac*\"\n"
                  "B 9 hi\n");
}

ByteBuilder VersionTwo(std::uint32_t rootCount) {
    ByteBuilder b;
    // Version 2 stores a root count after the header, then fixed 260-byte narrow fields.
    b.Header("obn database", 2, 0, 0, 0).U32(rootCount);
    b.Fixed("/l/", 260).Fixed("/r/", 260);
    // Writes rootCount - 1 extra fields, at most 9, so for 0xFFFFFFFF the input ends long before
    // the count is met.
    for (std::uint32_t i = 1; i < rootCount && i < 10; ++i) b.Fixed("/skipped/\xff", 260);
    b.U32(1).Narrow("\xc9T\xc9").U32(0);
    // As in version 3, the right stamp comes first: ÉTÉ at 600 is the right stamp, and été at 500
    // is the left.
    b.Stamp(Fields(u"\u00c9T\u00c9", 0x20, 600), false).Stamp(Fields(u"\u00e9t\u00e9", 0x20, 500), false).U32(0);
    // No protection rules, one selection rule, no blobs.
    b.U32(0).U32(1).Narrow("S").U32(0x08).U32(0);
    return b;
}

TEST_F(ProfileFileTest, LoadsHandBuiltVersionTwoSkippingExtraRoots) {
    for (std::uint32_t n : {1u, 3u}) {
        CSyncDataBase db(&logger);
        // Load reads the first two root fields and steps over the extra ones, so one root and
        // three roots give the same result.
        ASSERT_EQ(Load(db, VersionTwo(n).str()), 0u) << n;
        const FileStamp left = ToStamp(Fields(u"\u00e9t\u00e9", 0x20, 500));
        const FileStamp right = ToStamp(Fields(u"\u00c9T\u00c9", 0x20, 600));
        EXPECT_EQ(Describe(db),
                  "L /l/\nR /r/\n"
                  "N \u00c9T\u00c9 d0 L:" +
                      left.DumpText().ToUtf8() + " \u00e9t\u00e9 R:" + right.DumpText().ToUtf8() +
                      " \u00c9T\u00c9\n"
                      "S EXCLUSION:0,ACTIVE:1,MATCH_ICASE:1,MATCH_FILE:0,MATCH_REGEX:0 \"S\"\n")
            << n;
    }
}

// A profile of one chain of nested entries, each name length characters long.
std::string DeepChain(std::uint32_t levels, std::size_t length) {
    ByteBuilder b;
    b.Header("obn database", 3, 0, 0, 0).Wide(u"/l/").Wide(u"/r/").U32(1);
    const std::u16string name(length, u'N');
    // Every level has one child except the last, and its depth grows by one, so 4,000 levels make
    // paths of more than 400,000 characters.
    for (std::uint32_t i = 0; i < levels; ++i) Node(b, name, name, i, 0x10, 1000, i + 1 < levels ? 1 : 0);
    b.U32(0).U32(0).U32(0);
    return b.str();
}

TEST_F(ProfileFileTest, BadInputGivesItsErrorAndLeavesTheDatabaseCleared) {
    const std::string valid = SampleBytes().str();
    std::string foreign = valid;
    foreign.replace(0, 16, std::string("obn project\0\0\0\0\0", 16));
    std::string padded = valid;
    // Byte 15 is the last padding byte of the 16-byte magic.
    padded[15] = 'x';
    std::string version4 = valid;
    // Byte 16 is the low byte of version word 0.
    version4[16] = 4;
    std::string version0 = valid;
    version0[16] = 0;
    struct Case {
        const char* what;
        std::string bytes;
        std::uint32_t code;
    } cases[] = {
        {"empty", "", ERRCODE_READ_WRITE},
        {"higher version", version4, ERRCODE_UNSUPPORTED_VERSION},
        {"version 0", version0, ERRCODE_UNSUPPORTED_VERSION},
        {"foreign magic", foreign, ERRCODE_BAD_FORMAT},
        {"magic with a non-zero pad byte", padded, ERRCODE_BAD_FORMAT},
        {"version 2 without roots", VersionTwo(0).str(), ERRCODE_READ_WRITE},
        {"version 2 with a huge root count", VersionTwo(0xFFFFFFFFu).str(), ERRCODE_READ_WRITE},
        // Paths of up to 400,000 characters: a scan of it took 810 MB for their texts.
        {"4,000 levels of 100-character names", DeepChain(4000, 100), ERRCODE_READ_WRITE},
    };
    for (const auto& c : cases) {
        CSyncDataBase db(&logger);
        FillSample(db);
        // Marks the roots valid so the check below shows the failed load cleared them.
        db.rootsValid = 1;
        log.Clear();
        EXPECT_EQ(Load(db, c.bytes), c.code) << c.what;
        EXPECT_TRUE(kit::IsProfileCleared(db)) << c.what;
        // Each failure logs exactly one entry, with the same code as the error.
        ASSERT_EQ(log.entries.size(), 1u) << c.what;
        EXPECT_EQ(log.entries[0].code, c.code) << c.what;
    }
    // The version words of a higher version still reach the caller.
    CSyncDataBase db(&logger);
    std::uint32_t words[4];
    EXPECT_EQ(Load(db, version4, words), std::uint32_t(ERRCODE_UNSUPPORTED_VERSION));
    EXPECT_EQ(words[0], 4u);
    EXPECT_EQ(words[1], 11u);
}

TEST_F(ProfileFileTest, EveryCutBeforeTheTrailerGivesReadError) {
    const std::string valid = SampleBytes().str();
    // Every prefix of the layout, from empty up to one byte short, must fail with the read error
    // rather than a format error.
    for (std::size_t n = 0; n < valid.size(); ++n) {
        CSyncDataBase db(&logger);
        // FillSample before each cut shows that a failed load clears whatever the database held.
        FillSample(db);
        EXPECT_EQ(Load(db, valid.substr(0, n)), std::uint32_t(ERRCODE_READ_WRITE)) << "cut to " << n;
        EXPECT_TRUE(kit::IsProfileCleared(db)) << "cut to " << n;
    }
    CSyncDataBase db(&logger);
    // The full layout loads, so the cut cases fail only because of the cut.
    EXPECT_EQ(Load(db, valid), 0u);
}

// A stream that the system failed gives the system's reason (category 1 with the code the
// errno table gives); any other failed stream the read/write error.
TEST_F(ProfileFileTest, FailedStreamsGiveTheSystemsReasonOrTheReadWriteError) {
    CSyncDataBase db(&logger);
    FillSample(db);
    struct SaveCase {
        const char* what;
        std::uint32_t injected;  // on a write after 10 bytes; 0: the caller fails the stream
        std::uint32_t category, code;
    } const saves[] = {
        {"a full disk or a quota (ENOSPC, EDQUOT)", win32::ERROR_DISK_FULL, 1, win32::ERROR_DISK_FULL},
        {"a read-only file system (EROFS)", win32::ERROR_WRITE_PROTECT, 1, win32::ERROR_WRITE_PROTECT},
        {"an input/output error (EIO)", win32::ERROR_IO_DEVICE, 1, win32::ERROR_IO_DEVICE},
        {"failed by the caller", 0, 2, ERRCODE_READ_WRITE},
    };
    for (const SaveCase& c : saves) {
        SCOPED_TRACE(c.what);
        plat::FaultFileSystem faulty(fs);
        // Writes to this file fail with the injected system code once 10 bytes have been written.
        if (c.injected) faulty.FailWriteAfter(u"/p/full.kem", 10, c.injected);
        SignedOFStream out(faulty, u"/p/full.kem");
        // A failure set on the stream itself, not by the file system, becomes the program
        // read/write error.
        if (!c.injected) out.SetFail(win32::ERROR_INVALID_DATA);
        ErrorInfo err;
        EXPECT_FALSE(db.Save(out, 3, 0, 0, 0, err));
        EXPECT_EQ(err.category, c.category);
        EXPECT_EQ(err.code, c.code);
        EXPECT_FALSE(out.close());
        // systemError holds the injected code, or 0 when the failure was set on the stream.
        EXPECT_EQ(out.systemError(), c.injected);
        // No file is left at the path after a failed save; there was none before.
        EXPECT_FALSE(fs.Exists(u"/p/full.kem"));
    }

    const std::string valid = SampleBytes().str();
    ASSERT_TRUE(fs.AddFile(u"/p/valid.kem", valid));
    struct LoadCase {
        const char* what;
        std::uint32_t injected;  // on the first read; 0: the caller fails the stream
        std::uint32_t category, code;
    } const loads[] = {
        {"an input/output error (EIO)", win32::ERROR_IO_DEVICE, 1, win32::ERROR_IO_DEVICE},
        {"failed by the caller", 0, 2, ERRCODE_READ_WRITE},
    };
    for (const LoadCase& c : loads) {
        SCOPED_TRACE(c.what);
        plat::FaultFileSystem faulty(fs);
        if (c.injected) faulty.FailOn(plat::FsOp::FileRead, u"/p/valid.kem", c.injected);
        FileReader r(faulty, u"/p/valid.kem");
        // A failure set on the reader rather than by the file system gives the program read/write
        // error.
        if (!c.injected) r.SetFail(5);
        ErrorInfo err;
        EXPECT_FALSE(db.Load(r, nullptr, nullptr, nullptr, nullptr, err));
        EXPECT_EQ(err.category, c.category);
        EXPECT_EQ(err.code, c.code);
        EXPECT_TRUE(kit::IsProfileCleared(db));
        // Refills the database, which the failed load cleared, before the next case.
        FillSample(db);
    }
}

TEST_F(ProfileFileTest, TheLongestPathsAProfileCanHoldLoadAndScan) {
    // 40 levels of 100 characters: 4,039 bytes, within the bound below any root.
    CSyncDataBase db(&logger);
    ASSERT_EQ(Load(db, DeepChain(40, 100)), 0u);
    CSyncDataBase again(&logger);
    // Saving the deep chain and loading it again gives the same description.
    EXPECT_EQ(Load(again, SaveToMemory(db)), 0u);
    EXPECT_EQ(Describe(again), Describe(db));
}

TEST_F(ProfileFileTest, AnExceptionInsideASaveLeavesThePreviousFile) {
    const CString path = u"/p/profile.kem";
    const std::string previous = ByteBuilder().Raw("previous").Sign().str();
    ASSERT_TRUE(fs.AddFile(path, previous, 0640));
    CSyncDataBase db(&logger);
    FillSample(db);
    // The first write to the file throws, as an allocation that fails inside it would.
    plat::FaultFileSystem faulty(fs);
    bool thrown = false;
    // Throws only on the first FileWrite; later calls made while unwinding go through.
    faulty.SetCallHook([&](plat::FsOp op, const CString&) {
        if (op != plat::FsOp::FileWrite || thrown) return;
        thrown = true;
        throw std::bad_alloc();
    });
    EXPECT_THROW(
        {
            SignedOFStream out(faulty, path);
            ErrorInfo err;
            db.Save(out, 3, 0, 0, 0, err);
            out.close();
        },
        std::bad_alloc);
    EXPECT_EQ(fs.ReadAll(path), previous);
    // Only the old file remains, with mode 0640 and 24 bytes; no temporary file is left beside it.
    EXPECT_EQ(fs.Dump(u"/p"), "d 0755 /p\nf 0640 24 /p/profile.kem\n");
}

TEST_F(ProfileFileTest, DuplicateNameKeepsTheFirstAndWarns) {
    ByteBuilder b;
    b.Header("obn database", 3, 0, 0, 0).Wide(u"/l/").Wide(u"/r/").U32(2);
    Node(b, u"a", u"a", 0, 0x20, 10, 0);
    // A second record whose name differs from the first only in case.
    Node(b, u"A", u"A", 0, 0x20, 20, 0);
    b.U32(0).U32(0).U32(0);
    CSyncDataBase db(&logger);
    ASSERT_EQ(Load(db, b.str()), 0u);
    // Only one child is kept, and its left stamp's name shows it is the first record.
    ASSERT_EQ(db.GetRoot()->children.size(), 1u);
    const FSTreeNode* a = db.GetRoot()->children.front();
    EXPECT_EQ(CString(a->record.db->left.GetName()), CString(u"a"));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(IsWarningEntry(log.entries[0]));
    EXPECT_EQ(log.entries[0].code, std::uint32_t(IDS_PROFILE_DUPLICATE_ENTRY));
    // The warning's text names the record that was dropped.
    EXPECT_EQ(CString(log.entries[0].GetText()), CString(u"A"));
}

TEST_F(ProfileFileTest, InterruptedSaveLeavesThePreviousFileIntact) {
    const CString path = u"/p/profile.kem";
    CSyncDataBase old(&logger);
    old.leftRoot = u"/old/";
    old.rightRoot = u"/older/";
    MemoryWriter oldBytes;
    ErrorInfo err;
    ASSERT_TRUE(old.Save(oldBytes, 3, 0, 0, 0, err));
    const std::string previous = ByteBuilder().Raw(oldBytes.Bytes()).Sign().str();

    CSyncDataBase db(&logger);
    FillSample(db);
    const std::string next = SampleBytes().Sign().str();
    // A save counts as successful only when both Save and close succeed.
    auto save = [&](plat::FileSystem& via) {
        SignedOFStream out(via, path);
        ErrorInfo e;
        const bool saved = db.Save(out, 3, 11, 22, 33, e);
        return out.close() && saved;
    };
    // Restores the previous signed file with mode 0640 before each attempt.
    auto reset = [&] {
        fs.DeleteFile(path);
        ASSERT_TRUE(fs.AddFile(path, previous, 0640));
    };
    reset();
    plat::FaultFileSystem counting(fs);
    ASSERT_TRUE(save(counting));
    // The number of file-system calls in a full save, so that each call can be failed in turn.
    const std::uint64_t calls = counting.CallCount();
    for (std::uint64_t n = 1; n <= calls; ++n) {
        reset();
        plat::FaultFileSystem faulty(fs);
        // Makes only the n-th call of this save fail.
        faulty.FailNthCall(n, 112);
        const bool ok = save(faulty);
        const auto now = fs.ReadAll(path);
        ASSERT_TRUE(now.has_value()) << "call " << n;
        // Only the directory flush after the rename can fail with the new file in place.
        EXPECT_TRUE(ok ? *now == next : (*now == previous || *now == next)) << "call " << n;
        // No temporary file may remain after any failure.
        EXPECT_EQ(fs.Dump(u"/p").find(".wk~"), std::string::npos) << "call " << n << "\n" << fs.Dump(u"/p");
        FileReader in(fs, path);
        ErrorInfo check;
        // Whatever the outcome, the file at the path must carry a valid signature and load.
        ASSERT_TRUE(CheckSignature(in, &check)) << "call " << n;
        CSyncDataBase loaded(&logger);
        EXPECT_TRUE(loaded.Load(in, nullptr, nullptr, nullptr, nullptr, check)) << "call " << n;
        plat::FindData fd;
        ASSERT_TRUE(fs.GetFindData(path, fd));
        // The permission bits stay 0640 whether the old file remains or the new one has replaced
        // it.
        EXPECT_EQ(fd.mode & 07777, 0640u) << "call " << n;
    }
}

}  // namespace
