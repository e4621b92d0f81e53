// The migration's run: the argument, the store, and the one transaction around the key's
// creation, the search for the older version and the copy.
//
// The transaction is what makes the result trustworthy. The key of the new version is the
// mark that the migration happened: a key left half-copied by a killed or failing run would
// make every later run find it "existing" and never copy the rest. Inside one write
// transaction a killed run leaves no key at all, a failure undoes everything, and a second
// run at the same time waits for the first (or gives up after the busy timeout) and then
// finds the key complete.
#include "migrate-settings/migrate_settings.h"

#include "migrate-settings/copy_registry_tree.h"
#include "migrate-settings/version_keys.h"
#include "platform/core/win_error.h"

namespace migrate {

const char kUsage[] =
    "usage: migrate-settings N (copies the settings of the newest older version, 3 to N-1, into the new key of "
    "version N; exit code 0 done or nothing to copy, 1 bad argument, 2 settings store not changed)";

namespace {

Migration Failure(const CString& step) {
    Migration result;
    result.error = GetLastError();
    result.failure = step;
    return result;
}

std::string BadArgument(const std::string& reason) { return "migrate-settings: " + reason + "; " + kUsage; }

// "migrate-settings: <file>: <what could not be done>: <why> Nothing was changed."
std::string StoreFailure(const CString& path, const CString& what, const CString& why) {
    return "migrate-settings: " + PrintableName(path).ToUtf8() + ": " + what.ToUtf8() + ": " + why.ToUtf8() +
           " Nothing was changed.";
}

// Why a strict open gave no store that can be written.
CString OpenFailure(const plat::SettingsOpenStatus& status) {
    switch (status.kind) {
        case plat::SettingsOpenStatus::Damaged:
            return u"the file is damaged (" + status.reason + u") and was left as it is.";
        case plat::SettingsOpenStatus::Busy:
            return u"another program kept it locked beyond the wait.";
        case plat::SettingsOpenStatus::NewerSchema:
            return u"it was written by a newer version of the program.";
        case plat::SettingsOpenStatus::ReadOnly:
            return u"it cannot be written.";
        default:
            return Win32ErrorText(status.error);
    }
}

}  // namespace

bool FindNewestOlderVersion(plat::SettingsStore& store, int newVersion, int& found) {
    found = 0;
    plat::SettingsKey program;
    if (!store.OpenKey(store.Root(), kProgramKey, program)) return GetLastError() == win32::ERROR_FILE_NOT_FOUND;
    CString name;
    for (std::uint32_t index = 0;; ++index) {
        if (!store.EnumKey(program, index, name)) return GetLastError() == win32::ERROR_NO_MORE_ITEMS;
        int version = 0;
        if (ParseVersionKeyName(name, version) && version >= kOldestSourceVersion && version < newVersion &&
            version > found) {
            found = version;
        }
    }
}

Migration MigrateVersion(plat::SettingsStore& store, int newVersion) {
    plat::SettingsStore::Transaction transaction(store);
    if (!transaction.IsActive()) return Failure(u"cannot begin a change");
    const CString targetPath = VersionKeyPath(newVersion);
    plat::SettingsKey target;
    bool created = false;
    if (!store.CreateKey(store.Root(), targetPath, target, &created)) {
        return Failure(u"cannot create the key " + targetPath);
    }
    Migration result;
    if (!created) {
        // Settings are taken over only into a new key: the existing one may already hold
        // the new version's own settings. Nothing was written, nothing to keep.
        result.outcome = Migration::KeyExisted;
        return result;
    }
    int sourceVersion = 0;
    if (!FindNewestOlderVersion(store, newVersion, sourceVersion)) {
        return Failure(u"cannot list the versions below " + CString(kProgramKey));
    }
    result.outcome = Migration::NoOlderVersion;
    if (sourceVersion != 0) {
        const CString sourcePath = VersionKeyPath(sourceVersion);
        plat::SettingsKey source;
        if (!store.OpenKey(store.Root(), sourcePath, source)) return Failure(u"cannot open the key " + sourcePath);
        CString step;
        if (!CopyRegistryTree(store, source, target, sourceVersion, step)) {
            return Failure(u"cannot copy " + sourcePath + u" into " + VersionKeyName(newVersion) + u", " + step);
        }
        result.outcome = Migration::Copied;
        result.sourceVersion = sourceVersion;
    }
    if (!transaction.Commit()) return Failure(u"cannot commit the key " + targetPath);
    return result;
}

int MigrateSettings(const std::vector<std::string>& args, std::string& errorLine, int busyTimeoutMs) {
    errorLine.clear();
    if (args.empty()) {
        errorLine = BadArgument("the new major version number is missing");
        return kExitBadArgument;
    }
    if (args.size() > 1) {
        errorLine = BadArgument(std::to_string(args.size()) + " arguments given, one expected");
        return kExitBadArgument;
    }
    int newVersion = 0;
    if (!ParseVersionArgument(args[0], newVersion)) {
        errorLine = BadArgument("\"" + PrintableName(CString::FromUtf8(args[0])).ToUtf8() +
                                "\" is not a version number from 1 to 2147483647");
        return kExitBadArgument;
    }

    const CString path = plat::SettingsStore::DefaultPath();
    if (path.IsEmpty()) {
        errorLine =
            "migrate-settings: cannot find the settings store: no home directory is known. Nothing was changed.";
        return kExitStoreFailed;
    }
    plat::SettingsOpenStatus status;
    plat::SettingsOpenOptions options;
    options.busyTimeoutMs = busyTimeoutMs;
    options.mode = plat::SettingsOpenMode::Strict;
    // The store is the program's per-user file: on a machine where no version ran yet its
    // folders are made as the program makes them.
    options.makeFolders = true;
    const auto store = plat::SettingsStore::Open(path, status, options);
    if (!store) {
        errorLine = StoreFailure(path, u"cannot open the settings store", OpenFailure(status));
        return kExitStoreFailed;
    }
    const Migration result = MigrateVersion(*store, newVersion);
    if (result.outcome == Migration::Failed) {
        errorLine = StoreFailure(path, result.failure, Win32ErrorText(result.error));
        return kExitStoreFailed;
    }
    return kExitDone;
}

}  // namespace migrate
