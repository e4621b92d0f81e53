// A run killed with SIGKILL at any moment of a big copy (about 200,000 values) leaves the
// new version's key either missing or a complete copy, never a part of one, and the next
// run completes it. The moments are random but repeatable: each seed gives its tree's
// values and its moments as fractions of an uninterrupted run's length.
//
// The default is three seeds with three kills each; WK_KILL_SEED runs one seed instead and
// WK_KILL_RUNS sets the kills per seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "migrate-settings/version_keys.h"
#include "platform/core/win_error.h"
#include "tests/migrate-settings/support/run_tool.h"
#include "tests/migrate-settings/support/settings_tree.h"
#include "tests/support/env_var.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using migrate_test::Key;
using migrate_test::TreeKey;

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

// 100 groups of 20 keys of 100 values: strings, numbers and binary values of up to 64 bytes.
TreeKey BigSource(std::mt19937& rng) {
    TreeKey source = Key(u"V7.00");
    for (int g = 0; g < 100; ++g) {
        TreeKey group = Key(CString::Format(u"Group%03i", g));
        for (int k = 0; k < 20; ++k) {
            TreeKey key = Key(CString::Format(u"Key%02i", k));
            for (int v = 0; v < 100; ++v) {
                const CString name = CString::Format(u"Value%03i", v);
                const std::size_t size = rng() % 65;
                switch (rng() % 3) {
                    case 0:
                        key.String(name, CString(size / 2, static_cast<char16_t>(u'a' + rng() % 26)));
                        break;
                    case 1:
                        key.Dword(name, static_cast<std::uint32_t>(rng()));
                        break;
                    default: {
                        std::vector<std::uint8_t> bytes(size);
                        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
                        key.Binary(name, std::move(bytes));
                        break;
                    }
                }
            }
            group.Subkey(std::move(key));
        }
        source.Subkey(std::move(group));
    }
    return source;
}

// What the new key is after a run: "missing", "complete", or what is wrong with it.
std::string TargetState(const std::filesystem::path& file, const TreeKey& source) {
    plat::SettingsOpenStatus status;
    auto store = migrate_test::OpenFile(file, status);
    if (!store) return "the store does not open (status " + std::to_string(status.kind) + ")";
    TreeKey target;
    if (!migrate_test::ReadTree(*store, migrate::VersionKeyPath(8), target)) {
        return GetLastError() == win32::ERROR_FILE_NOT_FOUND ? "missing"
                                                             : "unreadable (" + std::to_string(GetLastError()) + ")";
    }
    const std::string difference = migrate_test::FirstDifference(source, target);
    return difference.empty() ? "complete" : "partial: " + difference;
}

TEST(MigrateSettingsKill, AKilledCopyLeavesNoKeyOrACompleteOne) {
    if (migrate_test::ToolPath().empty()) GTEST_SKIP() << "migrate-settings is not built";
    std::vector<unsigned> seeds = {1, 2, 3};
    if (const char* one = std::getenv("WK_KILL_SEED"); one && *one) seeds = {EnvNumber("WK_KILL_SEED", 1)};
    const unsigned kills = EnvNumber("WK_KILL_RUNS", 3);

    for (const unsigned seed : seeds) {
        SCOPED_TRACE("WK_KILL_SEED=" + std::to_string(seed));
        std::mt19937 rng(seed);
        TempDir dir;
        const std::filesystem::path file = dir.Path("Quillon/registry.db");
        ScopedEnvVar env("WENDELKAST_REGISTRY", file.string());
        TreeKey source = BigSource(rng);
        {
            plat::SettingsOpenStatus status;
            auto store = migrate_test::OpenFile(file, status);
            plat::SettingsKey program;
            ASSERT_TRUE(store && store->CreateKey(store->Root(), migrate::kProgramKey, program));
            ASSERT_TRUE(migrate_test::WriteTree(*store, program, source));
        }
        source.SortLikeTheStore();
        ASSERT_EQ(migrate_test::CountValues(source), 200000u);

        // An uninterrupted run gives the length over which the kills are spread.
        auto timed = Clock::now();
        const migrate_test::ToolRun first = migrate_test::RunTool({"8"}, dir);
        const double length = std::chrono::duration<double>(Clock::now() - timed).count();
        ASSERT_EQ(first.exit.code, 0) << first.err;
        ASSERT_EQ(TargetState(file, source), "complete");

        std::string figures;
        for (unsigned round = 0; round < kills; ++round) {
            SCOPED_TRACE("kill " + std::to_string(round));
            {
                plat::SettingsOpenStatus status;
                auto store = migrate_test::OpenFile(file, status);
                ASSERT_TRUE(store && store->DeleteKeyTree(store->Root(), migrate::VersionKeyPath(8)));
            }
            // A moment anywhere in the run, a little past its usual end included.
            const double at = length * 1.1 * static_cast<double>(rng() % 1000) / 1000.0;
            auto child = migrate_test::StartTool({"8"}, dir);
            ASSERT_TRUE(child);
            const auto start = Clock::now();
            std::this_thread::sleep_until(start + std::chrono::duration<double>(at));
            plat::ChildExit end;
            const bool endedBefore = child->HasEnded(end);
            if (!endedBefore) {
                ASSERT_TRUE(child->Signal(plat::ChildProcess::kKill));
                ASSERT_TRUE(child->Wait(end));
            }
            const std::string after = TargetState(file, source);
            EXPECT_TRUE(after == "missing" || after == "complete") << after;
            char line[160];
            std::snprintf(line, sizeof line, "  kill at %.2f s of %.2f s: %s%s\n", at, length,
                          endedBefore ? "ended before the kill, " : "", after.c_str());
            figures += line;

            const migrate_test::ToolRun next = migrate_test::RunTool({"8"}, dir);
            EXPECT_EQ(next.exit.code, 0) << next.err;
            EXPECT_EQ(TargetState(file, source), "complete");
        }
        std::printf("seed %u, %u kills, an uninterrupted copy of 200000 values took %.2f s:\n%s", seed, kills, length,
                    figures.c_str());
    }
}

}  // namespace
