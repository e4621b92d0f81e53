#pragma once
// The settings migration: when a new major version of the program has no key in the
// settings store yet, the settings of the newest older version (down to version 3) are
// copied into it, completely or not at all.
//
//   migrate-settings N
//
// Exit codes: 0 the copy ran, the key of version N existed already, or no older version
// exists; 1 the argument is missing, more than one, or not a version number (nothing is
// read or written, the store's file is not even made); 2 the store could not be opened,
// created or written (nothing was changed). Success prints nothing; codes 1 and 2 give one
// line naming the reason for standard error.
//
// Error contract: failures are results, never exceptions (except std::bad_alloc).
// Threads: one run at a time per store object; runs in several programs at once on one
// file are safe (one write transaction each: exactly one of them copies).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/settings_store.h"

namespace migrate {

constexpr int kExitDone = 0;
constexpr int kExitBadArgument = 1;
constexpr int kExitStoreFailed = 2;

// The usage line: how the tool is called and what its exit codes mean.
extern const char kUsage[];

// What one migration into a version's key did.
struct Migration {
    enum Outcome {
        Copied,          // the key was made and the settings of sourceVersion copied into it
        KeyExisted,      // the key was there already: nothing was copied
        NoOlderVersion,  // the key was made empty: no version from 3 to N-1 has a key
        Failed,          // nothing was changed; failure says what could not be done, error why
    };
    Outcome outcome = Failed;
    int sourceVersion = 0;    // Copied: the version whose settings were copied
    CString failure;          // Failed: e.g. "cannot create the key Software\...\V9.00"
    std::uint32_t error = 0;  // Failed: the store's Win32 code
};

// The newest version m with 3 <= m < newVersion whose key exists below kProgramKey, by one
// listing of that key's subkeys (the same answer as trying newVersion-1 down to 3); 0 when
// there is none. False when the listing fails (last error set).
bool FindNewestOlderVersion(plat::SettingsStore& store, int newVersion, int& found);

// Makes the key of newVersion and, when this run made it, copies the newest older
// version's tree into it. The whole run (looking for the key, making it, the search and
// the copy) is one write transaction of the store: it is all or nothing, also when the
// process is killed meanwhile, and of two runs at once only one can make the key.
Migration MigrateVersion(plat::SettingsStore& store, int newVersion);

// The whole program: args without the program's name. Reads the argument, opens the
// per-user store (SettingsStore::DefaultPath) strictly (a damaged, busy or unusable file is
// left as it is; missing folders are made) and runs MigrateVersion. Returns the exit code;
// errorLine gets the line for standard error (without its line end), empty on success.
// busyTimeoutMs: how long the store waits for another program's write.
int MigrateSettings(const std::vector<std::string>& args, std::string& errorLine,
                    int busyTimeoutMs = plat::SettingsOpenOptions().busyTimeoutMs);

}  // namespace migrate
