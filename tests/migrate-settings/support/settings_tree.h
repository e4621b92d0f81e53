#pragma once
// A key of the settings store as a value, for the migration's tests: written into a store,
// read back, compared with its first difference named.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/settings_store.h"

namespace migrate_test {

struct TreeValue {
    CString name;
    plat::SettingsValue value;
};

// A key: its name's spelling, its values in the store's order (creation order) and its
// subkeys in the store's order (names with ASCII letters upper-cased, code unit by code unit).
struct TreeKey {
    CString name;
    std::vector<TreeValue> values;
    std::vector<TreeKey> subkeys;

    TreeKey& Value(std::u16string_view valueName, plat::SettingsValue value);
    TreeKey& String(std::u16string_view valueName, std::u16string_view text);
    TreeKey& Dword(std::u16string_view valueName, std::uint32_t number);
    TreeKey& Binary(std::u16string_view valueName, std::vector<std::uint8_t> bytes);
    TreeKey& Subkey(TreeKey key);
    // Puts the subkeys into the store's enumeration order, at every level.
    void SortLikeTheStore();
};

TreeKey Key(std::u16string_view name);

// Writes key (with everything below it) below parent, inside one transaction.
bool WriteTree(plat::SettingsStore& store, const plat::SettingsKey& parent, const TreeKey& key);
// Reads the key at path below the store's root (its name is the path's last part); false
// when it is missing or a read fails.
bool ReadTree(plat::SettingsStore& store, std::u16string_view path, TreeKey& out);
// The first difference of two trees, their top names aside ("" when equal): a path and
// what differs there.
std::string FirstDifference(const TreeKey& expected, const TreeKey& actual);
// The number of values at every level.
std::size_t CountValues(const TreeKey& key);

// The store on file, opened strictly (nothing repaired, no store in memory), so that a file
// a test damaged shows as a store that does not open instead of a fresh one.
std::unique_ptr<plat::SettingsStore> OpenFile(const std::filesystem::path& file, plat::SettingsOpenStatus& status,
                                              int busyTimeoutMs = 5000);

}  // namespace migrate_test
