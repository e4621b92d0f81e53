// Copying a key's tree key by key from an explicit list of pending keys instead of recursion,
// so that no depth of keys can exhaust the stack.
//
// Every failure stops the copy: a subkey or value left out would be a setting lost without
// a word, and the caller undoes the whole copy rather than keeping part of it.
#include "migrate-settings/copy_registry_tree.h"

#include <vector>

#include "platform/core/win_error.h"

namespace migrate {
namespace {

// One key still to copy: where it is read from, where it is written to, and its path below
// the copied key (for failure texts).
struct PendingKey {
    plat::SettingsKey source;
    plat::SettingsKey target;
    CString path;
};

CString KeyText(const CString& path) {
    return path.IsEmpty() ? CString(u"the key itself") : u"the key " + PrintableName(path);
}

CString ChildPath(const CString& parent, const CString& name) {
    return parent.IsEmpty() ? name : parent + u"\\" + name;
}

// Copies the values of one key.
bool CopyValues(plat::SettingsStore& store, const PendingKey& key, int sourceVersion, CString& failure) {
    CString name;
    plat::SettingsValue value;
    for (std::uint32_t index = 0;; ++index) {
        if (!store.EnumValue(key.source, index, name, &value)) {
            if (GetLastError() == win32::ERROR_NO_MORE_ITEMS) return true;
            failure = u"reading the values of " + KeyText(key.path);
            return false;
        }
        if (!IsCopiedValue(name, sourceVersion)) continue;
        if (!store.SetValue(key.target, name, value)) {
            failure = u"writing the value \"" + PrintableName(name) + u"\" in " + KeyText(key.path);
            return false;
        }
    }
}

// Creates the target of every subkey of one key and adds them to the pending keys.
bool CopySubkeys(plat::SettingsStore& store, const PendingKey& key, std::vector<PendingKey>& pending,
                 CString& failure) {
    CString name;
    for (std::uint32_t index = 0;; ++index) {
        if (!store.EnumKey(key.source, index, name)) {
            if (GetLastError() == win32::ERROR_NO_MORE_ITEMS) return true;
            failure = u"reading the subkeys of " + KeyText(key.path);
            return false;
        }
        PendingKey child;
        child.path = ChildPath(key.path, name);
        if (!store.OpenKey(key.source, name, child.source)) {
            failure = u"opening " + KeyText(child.path);
            return false;
        }
        if (!store.CreateKey(key.target, name, child.target)) {
            failure = u"creating " + KeyText(child.path);
            return false;
        }
        pending.push_back(std::move(child));
    }
}

}  // namespace

bool IsCopiedValue(std::u16string_view name, int sourceVersion) {
    if (plat::SameSettingsName(name, u"HelpFile")) return false;
    if (plat::SameSettingsName(name, u"DiffViewerParmTemplate")) return sourceVersion >= 5;
    return true;
}

bool CopyRegistryTree(plat::SettingsStore& store, const plat::SettingsKey& source, const plat::SettingsKey& target,
                      int sourceVersion, CString& failure) {
    std::vector<PendingKey> pending;
    pending.push_back({source, target, {}});
    while (!pending.empty()) {
        const PendingKey key = std::move(pending.back());
        pending.pop_back();
        if (!CopySubkeys(store, key, pending, failure) || !CopyValues(store, key, sourceVersion, failure)) {
            return false;
        }
    }
    return true;
}

CString PrintableName(std::u16string_view name) {
    constexpr std::size_t kLongest = 100;
    CString text(name.substr(0, kLongest));
    for (char16_t& c : text.str()) {
        if (c < 0x20 || c == 0x7F) c = u'?';
    }
    if (name.size() > kLongest) text += u"...";
    return text;
}

}  // namespace migrate
