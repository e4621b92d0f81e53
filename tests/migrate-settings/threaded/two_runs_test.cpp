// Two runs of the migration at the same moment on one store file, each over its own
// connection: exactly one copies, the other finds the key the first made complete.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "migrate-settings/migrate_settings.h"
#include "migrate-settings/version_keys.h"
#include "tests/migrate-settings/support/settings_tree.h"
#include "tests/support/temp_dir.h"

namespace {

using migrate::Migration;
using migrate_test::Key;
using migrate_test::TreeKey;

TEST(MigrateVersionRuns, TwoRunsAtOnceCopyExactlyOnce) {
    // Twenty subkeys with 500 values each, 10000 values in all, turn a copy into a long series of
    // writes. The names Key00 to Key19, zero-padded with an upper-case K, already stand in the
    // store's order, so no sort is needed.
    TreeKey source = Key(u"V7.00");
    for (int k = 0; k < 20; ++k) {
        TreeKey key = Key(CString::Format(u"Key%02i", k));
        for (int i = 0; i < 500; ++i) key.Dword(CString::Format(u"Value%03i", i), static_cast<std::uint32_t>(i + k));
        source.Subkey(std::move(key));
    }
    TempDir dir;
    const auto file = dir.Path("registry.db");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        plat::SettingsOpenStatus status;
        // Two connections to one file. With a 30 s busy timeout, the run that meets the other's
        // lock waits for it instead of failing as busy.
        auto first = migrate_test::OpenFile(file, status, 30000);
        auto second = migrate_test::OpenFile(file, status, 30000);
        ASSERT_TRUE(first && second);
        plat::SettingsKey program;
        // Round 0 writes the source once. Later rounds delete the version 8 key the previous round
        // made, so every round starts with version 7 alone.
        if (round == 0) {
            ASSERT_TRUE(first->CreateKey(first->Root(), migrate::kProgramKey, program));
            ASSERT_TRUE(migrate_test::WriteTree(*first, program, source));
        } else {
            ASSERT_TRUE(first->DeleteKeyTree(first->Root(), migrate::VersionKeyPath(8)));
        }
        // Each thread counts itself in and spins until both have arrived, so both call
        // MigrateVersion at nearly the same moment.
        std::atomic<int> ready{0};
        Migration results[2];
        auto run = [&](plat::SettingsStore& store, Migration& result) {
            ++ready;
            while (ready < 2) std::this_thread::yield();
            result = migrate::MigrateVersion(store, 8);
        };
        std::thread a(run, std::ref(*first), std::ref(results[0]));
        std::thread b(run, std::ref(*second), std::ref(results[1]));
        a.join();
        b.join();
        int copied = 0, existed = 0;
        for (const Migration& result : results) {
            copied += result.outcome == Migration::Copied;
            existed += result.outcome == Migration::KeyExisted;
        }
        // Any Failed or NoOlderVersion result breaks these counts.
        EXPECT_EQ(copied, 1);
        EXPECT_EQ(existed, 1);
        TreeKey target;
        // Read back over the first connection, the key must hold the complete source, not a
        // partial copy.
        ASSERT_TRUE(migrate_test::ReadTree(*first, migrate::VersionKeyPath(8), target));
        EXPECT_EQ(migrate_test::FirstDifference(source, target), "");
    }
}

}  // namespace
