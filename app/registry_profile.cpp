/*
 * Reads and writes named values through the settings store. Each access turns a section into a key
 * path below kApplicationKey with SectionPath, opens that key (or makes it, for a write), and
 * reads or sets one value with the plat conversion helpers. StatusMessage maps what opening the
 * store found to a string id and a path. SettingsStatusText and LogSettingsStatus both use it, so
 * the user's message and the log line name the same file.
 */
#include "app/registry_profile.h"

#include "engine/log/logger.h"
#include "platform/core/win_error.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

CString SectionPath(std::u16string_view section) {
    CString path(kApplicationKey);
    // An empty section gives the program's key itself, with no trailing separator.
    if (!section.empty()) {
        path += u'\\';
        path += section;
    }
    return path;
}

// The string id of the status's message and the path it names; 0 for a normal opening.
std::uint32_t StatusMessage(const plat::SettingsOpenStatus& status, CString& path) {
    using Kind = plat::SettingsOpenStatus;
    path = status.path;
    switch (status.kind) {
        case Kind::Opened:
        case Kind::Created:
            return 0;
        case Kind::Damaged:
            // For a damaged file the message names where the file was moved, not its old path.
            path = status.movedTo;
            return IDS_SETTINGS_DAMAGED;
        case Kind::NewerSchema:
            return IDS_SETTINGS_NEWER;
        case Kind::ReadOnly:
            return IDS_SETTINGS_READ_ONLY;
        case Kind::Busy:
            return IDS_SETTINGS_BUSY;
        case Kind::NotKept:
            return IDS_SETTINGS_NOT_KEPT;
    }
    // Reached only for a kind outside the listed cases, which is then reported like a file that
    // was not kept.
    return IDS_SETTINGS_NOT_KEPT;
}

}  // namespace

bool RegistryProfile::Query(std::u16string_view section, std::u16string_view entry, plat::SettingsValue& value) const {
    plat::SettingsKey key;
    // Query opens the key without making it, so a read never creates a missing section.
    return store_.OpenKey(store_.Root(), SectionPath(section), key) && store_.QueryValue(key, entry, value);
}

bool RegistryProfile::Write(std::u16string_view section, std::u16string_view entry, const plat::SettingsValue& value) {
    plat::SettingsKey key;
    return store_.CreateKey(store_.Root(), SectionPath(section), key) && store_.SetValue(key, entry, value);
}

int RegistryProfile::GetProfileInt(std::u16string_view section, std::u16string_view entry, int def) const {
    plat::SettingsValue value;
    std::uint32_t number = 0;
    if (!Query(section, entry, value) || !plat::ReadDwordValue(value, number)) return def;
    // The 32-bit value is cast to int, so 0xFFFFFFFF reads back as -1, the reverse of
    // WriteProfileInt's cast.
    return static_cast<int>(number);
}

CString RegistryProfile::GetProfileString(std::u16string_view section, std::u16string_view entry,
                                          std::u16string_view def) const {
    plat::SettingsValue value;
    CString text;
    if (!Query(section, entry, value) || !plat::ReadStringValue(value, text)) return CString(def);
    return text;
}

bool RegistryProfile::GetProfileBinary(std::u16string_view section, std::u16string_view entry,
                                       std::vector<std::uint8_t>& data) const {
    plat::SettingsValue value;
    // data is emptied first, so it is empty on every false return.
    data.clear();
    if (!Query(section, entry, value) || value.type != plat::kSettingsBinary) return false;
    data = std::move(value.data);
    return true;
}

bool RegistryProfile::WriteProfileInt(std::u16string_view section, std::u16string_view entry, int value) {
    return Write(section, entry, plat::MakeDwordValue(static_cast<std::uint32_t>(value)));
}

bool RegistryProfile::WriteProfileString(std::u16string_view section, std::u16string_view entry,
                                         std::u16string_view value) {
    return Write(section, entry, plat::MakeStringValue(value));
}

bool RegistryProfile::WriteProfileBinary(std::u16string_view section, std::u16string_view entry, const void* data,
                                         std::size_t size) {
    plat::SettingsValue value;
    value.type = plat::kSettingsBinary;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // With size 0 the value is an empty binary value and data is not read.
    if (size > 0) value.data.assign(bytes, bytes + size);
    return Write(section, entry, value);
}

std::unique_ptr<plat::SettingsStore> OpenApplicationSettings(CLogger* logger, plat::SettingsOpenStatus& status) {
    auto store = plat::SettingsStore::Open(plat::SettingsStore::DefaultPath(), status);
    if (logger) LogSettingsStatus(*logger, status, false);
    return store;
}

CString SettingsStatusText(const plat::SettingsOpenStatus& status) {
    CString path;
    const std::uint32_t id = StatusMessage(status, path);
    if (id == 0) return {};
    CString text = LoadString(id) + u"\n\n" + path;
    // The system's reason is added only for NotKept with a nonzero error code.
    if (status.kind == plat::SettingsOpenStatus::NotKept && status.error != 0)
        text += u"\n" + Win32ErrorText(status.error);
    return text;
}

void LogSettingsStatus(CLogger& logger, const plat::SettingsOpenStatus& status, bool asError) {
    CString path;
    const std::uint32_t id = StatusMessage(status, path);
    if (id == 0) return;
    if (status.kind == plat::SettingsOpenStatus::NotKept && status.error != 0)
        path += u" - " + Win32ErrorText(status.error);
    if (asError)
        logger.LogError(id, path);
    else
        logger.LogWarning(id, path);
}
