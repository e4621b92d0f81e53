// A profile file loaded and saved whole (LoadProfileFile, SaveProfileFile): the caller's steps
// in their places, the errors of each step with the file's path, the database empty after a
// failed load, and the previous file untouched by a failed save.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/error_info.h"
#include "engine/format/blob_store.h"
#include "engine/format/profile_file.h"
#include "engine/log/logger.h"
#include "engine/sync_database.h"
#include "engine/tree/fs_tree.h"
#include "platform/core/testing/fault_file_system.h"
#include "platform/core/testing/memory_file_system.h"
#include "platform/core/win_error.h"
#include "tests/engine/support/byte_builder.h"
#include "tests/engine/support/kit.h"
#include "tests/engine/support/profile_load_check.h"

namespace {

using kit::ByteBuilder;

// The profile path. A save's temporary file is made beside it, named .work.kem.wk~ plus a suffix,
// which the tests look for in the directory listing.
constexpr char16_t kPath[] = u"/p/work.kem";
// The log message code expected when a load removes a leftover temporary file.
constexpr std::uint32_t kLeftoverRemoved = 1447;

// A profile's bytes up to its trailer: roots, no entries, no filters, one blob.
ByteBuilder SmallProfile(std::string_view magic = "obn database") {
    ByteBuilder b;
    // Both roots, then an entry count of 0.
    b.Header(magic, 3, 1, 2, 3).Wide(u"/l/").Wide(u"/r/").U32(0);
    // No protection rules, no selection rules, then one blob: id 9 with the 3 bytes abc.
    b.U32(0).U32(0).U32(1).U32(9).U32(3).Raw("abc");
    return b;
}

class ProfileFileLoadSave : public testing::Test {
protected:
    // Sends the database's file access through the fault layer over the in-memory file system, so
    // each test can make chosen operations fail. The collector gathers log messages for counting.
    ProfileFileLoadSave() {
        logger.AddView(&log);
        mem.AddDirectory(u"/p");
        db.SetFileSystem(&faults);
    }
    // Detaches the collector in the destructor body, while both members still exist.
    ~ProfileFileLoadSave() override { logger.RemoveView(&log); }

    // Something a load must not leave behind.
    void FillWithOtherProfile() {
        db.leftRoot = u"/old-left/";
        db.rightRoot = u"/old-right/";
        db.rootsValid = 1;
        // A stale node that a load must remove together with the old roots.
        FSTree::FindOrInsertChild(db.GetRoot(), u"stale");
    }
    // Listing of /p, used to find temporary files and to compare the directory before and after a
    // save.
    std::string Dir() const { return mem.Dump(u"/p"); }

    CLogger logger;
    kit::LogCollector log;
    plat::MemoryFileSystem mem;
    plat::FaultFileSystem faults{mem};
    CSyncDataBase db{&logger};
};

TEST_F(ProfileFileLoadSave, TheCallersStepsRunInTheirPlacesAndTheFileRoundTrips) {
    db.leftRoot = u"/l/";
    db.rightRoot = u"/r/";
    ErrorInfo error;
    // A previously set error, which a successful save must clear, as checked below.
    error.Set(ERROR_CATEGORY_PROGRAM, ERRCODE_READ_WRITE, 0, u"an earlier failure");
    int stores = 0;
    // The three words passed here become version words 1 to 3 of the header. Word 0 is the format
    // version 3, as the header check below shows.
    ASSERT_TRUE(SaveProfileFile(kPath, db, {8, 0x10002, 7}, error, [&] {
        ++stores;
        EXPECT_NE(Dir().find("/p/.work.kem.wk~"), std::string::npos) << "the file is open before";
        EXPECT_FALSE(mem.Exists(kPath)) << "and put in place after the caller's records";
        // The record stored by the callback is written into the file, so blob 2 comes back after
        // the load below.
        return db.blobStore.Set(2, "mine", 4);
    }));
    EXPECT_FALSE(error.IsSet());
    EXPECT_EQ(stores, 1);
    const std::optional<std::string> bytes = mem.ReadAll(kPath);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->substr(16, 16), ByteBuilder().U32(3).U32(8).U32(0x10002).U32(7).str()) << "the version words";

    // A save that was cut short left its temporary file; the next load removes it.
    const CString leftover = u"/p/.work.kem.wk~0000abcd";
    mem.AddFile(leftover, "part of a profile");
    FillWithOtherProfile();
    std::optional<std::uint32_t> applied;
    // The callback receives the file's format version and runs only after the whole profile,
    // including roots and blobs, is in the database.
    ASSERT_TRUE(LoadProfileFile(kPath, db, error, [&](std::uint32_t version) {
        applied = version;
        EXPECT_TRUE(db.rootsValid) << "the caller's part sees the whole profile";
        EXPECT_NE(db.blobStore.Find(2), nullptr);
    }));
    EXPECT_FALSE(error.IsSet());
    EXPECT_EQ(applied, std::optional<std::uint32_t>(3));
    EXPECT_EQ(db.leftRoot, CString(u"/l/"));
    EXPECT_TRUE(db.GetRoot()->children.empty()) << "the old profile's entries are gone";
    const Blob* mine = db.blobStore.Find(2);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(std::string(mine->data.begin(), mine->data.end()), "mine");
    // The successful load removed the leftover temporary file and logged this once.
    EXPECT_FALSE(mem.Exists(leftover));
    EXPECT_EQ(log.CountMessages(kLeftoverRemoved), 1);
}

TEST_F(ProfileFileLoadSave, AFailedLoadNamesTheFileAndLeavesTheDatabaseEmpty) {
    // Unsigned bytes: the profile without the trailer that Sign adds.
    const std::string profile = SmallProfile().str();
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file
        bool unreadable;
        std::uint32_t category, code;
        std::int64_t extra;  // -1: a position inside the file
    };
    const Case cases[] = {
        {"no file", std::nullopt, false, ERROR_CATEGORY_SYSTEM, win32::ERROR_FILE_NOT_FOUND, 0},
        {"cannot be opened", SmallProfile().Sign().str(), true, ERROR_CATEGORY_SYSTEM, win32::ERROR_ACCESS_DENIED, 0},
        {"unsigned", profile, false, ERROR_CATEGORY_PROGRAM, ERRCODE_BAD_SIGNATURE, 0},
        // The reader's errors carry where in the file it stopped: after the header ...
        {"foreign", SmallProfile("obn project").Sign().str(), false, ERROR_CATEGORY_PROGRAM, ERRCODE_BAD_FORMAT, 32},
        // ... or where the file ended too early.
        {"cut", ByteBuilder().Raw(profile.substr(0, 40)).Sign().str(), false, ERROR_CATEGORY_PROGRAM,
         ERRCODE_READ_WRITE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case resets the file, the leftover, the faults and the database, since one fixture
        // serves all cases.
        mem.DeleteFile(kPath);
        if (c.file) mem.AddFile(kPath, *c.file);
        const CString leftover = u"/p/.work.kem.wk~1111efgh";
        mem.AddFile(leftover, "part of a profile");
        faults.ClearFaults();
        // Opening the file fails with access denied even though the file exists.
        if (c.unreadable) faults.FailOn(plat::FsOp::OpenRead, kPath, win32::ERROR_ACCESS_DENIED);
        FillWithOtherProfile();
        bool applied = false;
        ErrorInfo error;
        EXPECT_FALSE(LoadProfileFile(kPath, db, error, [&](std::uint32_t) { applied = true; }));
        EXPECT_EQ(error.category, c.category);
        EXPECT_EQ(error.code, c.code);
        // The cut file ends at byte 40, so only a range is checked: after the 32-byte header and
        // within the file.
        if (c.extra >= 0)
            EXPECT_EQ(error.extra, std::uint32_t(c.extra));
        else
            EXPECT_TRUE(error.extra > 32 && error.extra <= c.file->size()) << error.extra;
        // Each error carries the profile path as its text.
        EXPECT_EQ(CString(error.GetText()), CString(kPath));
        EXPECT_FALSE(applied);
        // The stale roots and node from FillWithOtherProfile must be gone even though the load
        // failed.
        EXPECT_TRUE(kit::IsProfileCleared(db));
        EXPECT_TRUE(mem.Exists(leftover)) << "only a load that succeeded clears up after saves";
    }
}

TEST_F(ProfileFileLoadSave, AFailedSaveNamesTheFileAndLeavesThePreviousOne) {
    const std::string previous = SmallProfile().Sign().str();
    struct Case {
        const char* name;
        std::function<void()> fault;
        bool storeRefuses;
        std::uint32_t category, code;
        bool storeAsked;  // the caller's records are asked for only once the file is open
    };
    const Case cases[] = {
        {"no temporary file",
         [&] { faults.FailOn(plat::FsOp::CreateTemporaryBeside, kPath, win32::ERROR_ACCESS_DENIED); }, false,
         ERROR_CATEGORY_SYSTEM, win32::ERROR_ACCESS_DENIED, false},
        {"the caller's records refused", [] {}, true, ERROR_CATEGORY_PROGRAM, ERRCODE_READ_WRITE, true},
        {"a full disk", [&] { faults.FailWriteAfter(kPath, 10, win32::ERROR_DISK_FULL); }, false, ERROR_CATEGORY_SYSTEM,
         win32::ERROR_DISK_FULL, true},
        {"the file not put in place", [&] { faults.FailOn(plat::FsOp::MoveFile, kPath, win32::ERROR_ACCESS_DENIED); },
         false, ERROR_CATEGORY_SYSTEM, win32::ERROR_ACCESS_DENIED, true},
    };
    db.leftRoot = u"/l/";
    db.rightRoot = u"/r/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mem.DeleteFile(kPath);
        // The previous signed file has mode 0640; a failed save must leave its bytes and its
        // directory entry as they were.
        mem.AddFile(kPath, previous, 0640);
        const std::string before = Dir();
        faults.ClearFaults();
        // Injects this case's fault after ClearFaults removed the previous case's faults.
        c.fault();
        ErrorInfo error;
        bool asked = false;
        EXPECT_FALSE(SaveProfileFile(kPath, db, {}, error, [&] {
            asked = true;
            // Returning false makes the save fail with the program read/write error, as the second
            // case expects.
            return !c.storeRefuses;
        }));
        EXPECT_EQ(asked, c.storeAsked);
        EXPECT_EQ(error.category, c.category);
        EXPECT_EQ(error.code, c.code);
        // Save errors carry no position, unlike the read errors of a load.
        EXPECT_EQ(error.extra, 0u);
        EXPECT_EQ(CString(error.GetText()), CString(kPath));
        EXPECT_EQ(mem.ReadAll(kPath), std::optional<std::string>(previous));
        // An unchanged listing shows that no temporary file is left behind on any of these
        // failures.
        EXPECT_EQ(Dir(), before) << "no temporary file stays";
    }
}

}  // namespace
