// A profile read on one thread while a second thread checks its signature (a large file on a
// file system that runs threads): the outcome is the one of a read after the check. Run under
// the thread sanitizer in CI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/error_info.h"
#include "engine/format/blob_store.h"
#include "engine/format/profile_file.h"
#include "engine/log/logger.h"
#include "engine/sync_database.h"
#include "engine/tree/fs_tree.h"
#include "platform/core/testing/fault_file_system.h"
#include "platform/core/testing/memory_file_system.h"
#include "tests/engine/support/byte_builder.h"
#include "tests/engine/support/kit.h"
#include "tests/engine/support/profile_load_check.h"

namespace {

using kit::ByteBuilder;

constexpr char16_t kPath[] = u"/p/work.kem";

// From a size on, where the file system runs threads, a profile is read while a second thread
// checks its signature: the outcome is the one the load gives one step after the other, the
// error, its position and the log included (a corrupted file reports its signature alone,
// however much of it read well; a failure of the reading is logged once).
TEST(ProfileLoadThreads, ALargeProfileReadWhileItsSignatureIsCheckedEndsAsOneReadAfterTheCheck) {
    CLogger logger;
    kit::LogCollector log;
    logger.AddView(&log);
    plat::MemoryFileSystem mem;
    mem.AddDirectory(u"/p");
    plat::FaultFileSystem faults{mem};
    CSyncDataBase db{&logger};
    db.SetFileSystem(&faults);
    const std::string big((std::size_t(1) << 20) + 4096, 'x');
    auto large = [&](std::string_view magic = "obn database") {
        ByteBuilder b;
        b.Header(magic, 3, 1, 2, 3).Wide(u"/l/").Wide(u"/r/").U32(0);
        b.U32(0).U32(0).U32(1).U32(9).U32(std::uint32_t(big.size())).Raw(big);
        return b;
    };
    std::string flipped = large().Sign().str();
    flipped[flipped.size() / 2] ^= 1;  // in the blob: it reads well, its digest differs
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"whole", large().Sign().str()},
        {"unsigned", large().str()},
        {"a byte changed", flipped},
        {"foreign", large("obn project").Sign().str()},
        {"cut", ByteBuilder().Raw(large().str().substr(0, 40 + (std::size_t(1) << 20))).Sign().str()},
        // The reading fails too, and logs nothing of it.
        {"cut, unsigned", large().str().substr(0, 40 + (std::size_t(1) << 20))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Outcome {
            bool loaded = false;
            std::uint32_t category = 0, code = 0, extra = 0;
            std::vector<std::uint32_t> logged;
            std::string blob;
            bool cleared = false;
        };
        Outcome outcomes[2];
        for (const bool parallel : {false, true}) {
            mem.DeleteFile(kPath);
            mem.AddFile(kPath, c.file);
            faults.SetRunsInParallel(parallel);
            db.leftRoot = u"/old-left/";
            db.rootsValid = 1;
            FSTree::FindOrInsertChild(db.GetRoot(), u"stale");
            log.entries.clear();
            log.senders.clear();
            Outcome& o = outcomes[parallel ? 1 : 0];
            ErrorInfo error;
            o.loaded = LoadProfileFile(kPath, db, error);
            o.category = error.category;
            o.code = error.code;
            o.extra = error.extra;
            o.logged = log.Codes();
            if (const Blob* blob = db.blobStore.Find(9)) o.blob = std::string(blob->data.begin(), blob->data.end());
            o.cleared = kit::IsProfileCleared(db);
            EXPECT_EQ(CString(error.GetText()), CString(o.loaded ? u"" : kPath));
        }
        faults.SetRunsInParallel(false);
        EXPECT_EQ(outcomes[1].loaded, outcomes[0].loaded);
        EXPECT_EQ(outcomes[1].category, outcomes[0].category);
        EXPECT_EQ(outcomes[1].code, outcomes[0].code);
        EXPECT_EQ(outcomes[1].extra, outcomes[0].extra);
        EXPECT_EQ(outcomes[1].logged, outcomes[0].logged);
        EXPECT_EQ(outcomes[1].cleared, outcomes[0].cleared);
        EXPECT_TRUE(outcomes[1].blob == outcomes[0].blob);
        const bool whole = std::string(c.name) == "whole";
        EXPECT_EQ(outcomes[1].loaded, whole);
        EXPECT_EQ(outcomes[1].blob == big, whole);
    }
    logger.RemoveView(&log);
}

}  // namespace
