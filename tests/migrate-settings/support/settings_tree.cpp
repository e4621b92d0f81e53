/*
 * Turns keys of the settings store into plain TreeKey values and back. The builders fill a
 * TreeKey; WriteTree creates it below a parent in one transaction; ReadTree rebuilds one by
 * enumerating values, then subkeys; FirstDifference walks two trees in step and reports the first
 * mismatch. Comparison is by position, so an expected tree lists values in creation order and
 * needs SortLikeTheStore to order its subkeys as enumeration returns them. OpenFile opens a store
 * file strictly for these helpers.
 */
#include "tests/migrate-settings/support/settings_tree.h"

#include <algorithm>

#include "platform/core/win_error.h"

namespace migrate_test {
namespace {

// Writes the first 16 bytes as two lowercase hex digits each and adds "..." when there are more:
// {0, 0xFF} gives "00ff".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < 16; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    if (bytes.size() > 16) out += "...";
    return out;
}

// Names longer than 40 UTF-8 bytes are cut and get their length in code units. The 2000-character
// name shows as its first 40 'n's followed by "...(2000)".
std::string Show(const CString& name) {
    const std::string text = name.ToUtf8();
    return "\"" + (text.size() > 40 ? text.substr(0, 40) + "...(" + std::to_string(name.GetLength()) + ")" : text) +
           "\"";
}

// The store's enumeration key of a subkey name.
std::u16string Folded(const CString& name) {
    // Only a to z are folded; ä, Ü and every other unit stay, and the u16string comparison then
    // orders by code unit value. "MiXeD cAsE" becomes "MIXED CASE".
    std::u16string out = name.str();
    for (char16_t& c : out) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return out;
}

// Creates the key, then its values in vector order, then each subkey recursively. It stops at the
// first failure, and WriteTree then does not commit.
bool Write(plat::SettingsStore& store, const plat::SettingsKey& parent, const TreeKey& key) {
    plat::SettingsKey made;
    if (!store.CreateKey(parent, key.name, made)) return false;
    for (const TreeValue& v : key.values) {
        if (!store.SetValue(made, v.name, v.value)) return false;
    }
    for (const TreeKey& sub : key.subkeys) {
        if (!Write(store, made, sub)) return false;
    }
    return true;
}

// Appends to out, so ReadTree clears it first. Each enumeration loop must end with
// ERROR_NO_MORE_ITEMS; any other error means a read failed and is reported instead of being taken
// as the end.
bool Read(plat::SettingsStore& store, const plat::SettingsKey& key, TreeKey& out) {
    CString name;
    plat::SettingsValue value;
    for (std::uint32_t i = 0; store.EnumValue(key, i, name, &value); ++i) out.values.push_back({name, value});
    if (GetLastError() != win32::ERROR_NO_MORE_ITEMS) return false;
    for (std::uint32_t i = 0; store.EnumKey(key, i, name); ++i) {
        plat::SettingsKey sub;
        TreeKey child;
        child.name = name;
        if (!store.OpenKey(key, name, sub) || !Read(store, sub, child)) return false;
        out.subkeys.push_back(std::move(child));
    }
    return GetLastError() == win32::ERROR_NO_MORE_ITEMS;
}

// Compares values before subkeys. For each index it checks presence on both sides, then name, type
// and bytes. A subkey's path adds "\\" and its name, so a missing Kept reads as V8.00\Settings:
// value "Kept" missing.
std::string Difference(const TreeKey& expected, const TreeKey& actual, const std::string& path) {
    const std::size_t values = std::max(expected.values.size(), actual.values.size());
    for (std::size_t i = 0; i < values; ++i) {
        if (i >= actual.values.size()) return path + ": value " + Show(expected.values[i].name) + " missing";
        if (i >= expected.values.size()) return path + ": value " + Show(actual.values[i].name) + " too many";
        const TreeValue& e = expected.values[i];
        const TreeValue& a = actual.values[i];
        if (e.name != a.name)
            return path + ": value " + std::to_string(i) + " is " + Show(a.name) + ", not " + Show(e.name);
        if (e.value.type != a.value.type) {
            return path + ": value " + Show(e.name) + " has type " + std::to_string(a.value.type) + ", not " +
                   std::to_string(e.value.type);
        }
        if (e.value.data != a.value.data) {
            return path + ": value " + Show(e.name) + " holds " + std::to_string(a.value.data.size()) + " bytes " +
                   Hex(a.value.data) + ", not " + std::to_string(e.value.data.size()) + " bytes " + Hex(e.value.data);
        }
    }
    const std::size_t keys = std::max(expected.subkeys.size(), actual.subkeys.size());
    for (std::size_t i = 0; i < keys; ++i) {
        if (i >= actual.subkeys.size()) return path + ": subkey " + Show(expected.subkeys[i].name) + " missing";
        if (i >= expected.subkeys.size()) return path + ": subkey " + Show(actual.subkeys[i].name) + " too many";
        if (expected.subkeys[i].name != actual.subkeys[i].name) {
            return path + ": subkey " + std::to_string(i) + " is " + Show(actual.subkeys[i].name) + ", not " +
                   Show(expected.subkeys[i].name);
        }
        const std::string d =
            Difference(expected.subkeys[i], actual.subkeys[i], path + "\\" + expected.subkeys[i].name.ToUtf8());
        if (!d.empty()) return d;
    }
    return {};
}

}  // namespace

// Returns *this so that calls can be chained. A repeated name becomes a second entry, with no
// replacing.
TreeKey& TreeKey::Value(std::u16string_view valueName, plat::SettingsValue value) {
    values.push_back({CString(valueName), std::move(value)});
    return *this;
}

TreeKey& TreeKey::String(std::u16string_view valueName, std::u16string_view text) {
    return Value(valueName, plat::MakeStringValue(text));
}

TreeKey& TreeKey::Dword(std::u16string_view valueName, std::uint32_t number) {
    return Value(valueName, plat::MakeDwordValue(number));
}

// The binary type code comes from the platform; String and Dword take their values from the
// platform's makers.
TreeKey& TreeKey::Binary(std::u16string_view valueName, std::vector<std::uint8_t> bytes) {
    return Value(valueName, plat::SettingsValue{plat::kSettingsBinary, std::move(bytes)});
}

TreeKey& TreeKey::Subkey(TreeKey key) {
    subkeys.push_back(std::move(key));
    return *this;
}

// Only subkeys are reordered. Values already stand in creation order, which is the order the store
// returns them.
void TreeKey::SortLikeTheStore() {
    std::sort(subkeys.begin(), subkeys.end(),
              [](const TreeKey& a, const TreeKey& b) { return Folded(a.name) < Folded(b.name); });
    for (TreeKey& sub : subkeys) sub.SortLikeTheStore();
}

TreeKey Key(std::u16string_view name) {
    TreeKey key;
    key.name = CString(name);
    return key;
}

// False when the transaction cannot begin, when any write fails or when the commit fails.
bool WriteTree(plat::SettingsStore& store, const plat::SettingsKey& parent, const TreeKey& key) {
    plat::SettingsStore::Transaction transaction(store);
    return transaction.IsActive() && Write(store, parent, key) && transaction.Commit();
}

bool ReadTree(plat::SettingsStore& store, std::u16string_view path, TreeKey& out) {
    // Read in one transaction (never committed: nothing is written), where walking through
    // a key's entries costs the same per step whatever the index.
    plat::SettingsStore::Transaction reading(store);
    // Clears out, because Read only appends.
    out = TreeKey();
    const std::size_t slash = path.rfind(u'\\');
    // A path ending in "\V8.00" gives "V8.00"; a path with no backslash is the name as it stands.
    out.name = CString(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
    plat::SettingsKey key;
    // When OpenKey fails, its error is left for the caller, which MigrationStore::Version checks
    // against ERROR_FILE_NOT_FOUND.
    return store.OpenKey(store.Root(), path, key) && Read(store, key, out);
}

std::string FirstDifference(const TreeKey& expected, const TreeKey& actual) {
    // The starting path is actual's name, so every reported path begins with the key that was
    // read.
    return Difference(expected, actual, actual.name.ToUtf8());
}

std::size_t CountValues(const TreeKey& key) {
    std::size_t n = key.values.size();
    for (const TreeKey& sub : key.subkeys) n += CountValues(sub);
    return n;
}

// The busy timeout defaults to 5000 ms in the header. makeFolders creates the missing folders of a
// new file.
std::unique_ptr<plat::SettingsStore> OpenFile(const std::filesystem::path& file, plat::SettingsOpenStatus& status,
                                              int busyTimeoutMs) {
    plat::SettingsOpenOptions options;
    options.busyTimeoutMs = busyTimeoutMs;
    options.mode = plat::SettingsOpenMode::Strict;
    options.makeFolders = true;
    return plat::SettingsStore::Open(CString::FromUtf8(file.string()), status, options);
}

}  // namespace migrate_test
