// settings-write STORE NAME=NUMBER... [--text NAME=TEXT...]: writes each number (after
// --text: each text) as the value NAME of the section "Settings" in the settings store file
// STORE, the way the program reads its preferences ("UserLevel=1 AutoSyncEnable=1" for an
// unattended run, "--text LogFilePath=/tmp/wk.log"). The store is opened strictly: a damaged,
// newer or locked file is left as it is. Exit codes: 0 written, 1 bad usage, 2 the store could
// not be opened or written.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/registry_profile.h"
#include "platform/core/settings_store.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr, "settings-write: %s\nusage: settings-write STORE NAME=NUMBER... [--text NAME=TEXT...]\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage("a store and at least one NAME=NUMBER are needed");
    struct Value {
        CString name;
        int number;
        std::optional<CString> text;
    };
    std::vector<Value> values;
    bool texts = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--text") {
            texts = true;
            continue;
        }
        const std::size_t eq = arg.find('=');
        if (eq == 0 || eq == std::string::npos) return Usage(("not NAME=VALUE: " + arg).c_str());
        if (texts) {
            values.push_back({CString::FromUtf8(arg.substr(0, eq)), 0, CString::FromUtf8(arg.substr(eq + 1))});
            continue;
        }
        const std::string digits = arg.substr(eq + 1);
        char* end = nullptr;
        errno = 0;
        const long number = std::strtol(digits.c_str(), &end, 10);
        if (digits.empty() || *end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX)
            return Usage(("not a 32-bit number: " + arg).c_str());
        values.push_back({CString::FromUtf8(arg.substr(0, eq)), static_cast<int>(number), std::nullopt});
    }
    plat::SettingsOpenStatus status;
    plat::SettingsOpenOptions options;
    options.mode = plat::SettingsOpenMode::Strict;
    options.makeFolders = true;
    auto store = plat::SettingsStore::Open(CString::FromUtf8(argv[1]), status, options);
    if (!store || !status.IsKept()) {
        std::fprintf(stderr, "settings-write: the store %s cannot be opened for writing\n", argv[1]);
        return 2;
    }
    RegistryProfile settings(*store);
    for (const Value& value : values) {
        const bool written = value.text
                                 ? settings.WriteProfileString(u"Settings", value.name.view(), value.text->view())
                                 : settings.WriteProfileInt(u"Settings", value.name.view(), value.number);
        if (!written) {
            std::fprintf(stderr, "settings-write: %s could not be written to %s\n", value.name.ToUtf8().c_str(),
                         argv[1]);
            return 2;
        }
    }
    return 0;
}
