// The settings migration's copy: one run of MigrateVersion over a version key of many
// values, spread over many keys (100 values each) and all in one key (where walking
// through a key's values by index must not cost more the further it goes).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "migrate-settings/migrate_settings.h"
#include "migrate-settings/version_keys.h"
#include "platform/core/settings_store.h"

namespace {

void BM_MigrateVersion(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const int values = static_cast<int>(state.range(1));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("wk-migrate-bench-" + std::to_string(keys) + ".db");
    std::filesystem::remove(file);
    plat::SettingsOpenStatus status;
    auto store = plat::SettingsStore::Open(CString::FromUtf8(file.string()), status);
    {
        plat::SettingsStore::Transaction writing(*store);
        plat::SettingsKey source;
        store->CreateKey(store->Root(), migrate::VersionKeyPath(7), source);
        for (int k = 0; k < keys; ++k) {
            plat::SettingsKey key;
            store->CreateKey(source, CString::Format(u"Group%03i\\Key%02i", k / 20, k % 20), key);
            for (int v = 0; v < values; ++v) {
                store->SetValue(key, CString::Format(u"Value%05i", v),
                                plat::MakeDwordValue(static_cast<std::uint32_t>(v)));
            }
        }
        if (!writing.Commit()) state.SkipWithError("cannot write the source");
    }
    for (auto _ : state) {
        if (migrate::MigrateVersion(*store, 8).outcome != migrate::Migration::Copied) {
            state.SkipWithError("the copy failed");
            break;
        }
        state.PauseTiming();
        store->DeleteKeyTree(store->Root(), migrate::VersionKeyPath(8));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * keys * values);
    store.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}
BENCHMARK(BM_MigrateVersion)->Args({2000, 100})->Args({1, 20000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
