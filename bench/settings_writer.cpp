// Writes numbers into section "Settings" of a settings file, as the program reads them, for
// the benchmark scripts that run the program unattended:
//   bench-settings FILE NAME=NUMBER...
// Exit code 0 when every value was written, 1 otherwise (the reason on standard error).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/registry_profile.h"
#include "platform/core/settings_store.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench-settings FILE NAME=NUMBER...\n");
        return 1;
    }
    plat::SettingsOpenStatus status;
    auto store = plat::SettingsStore::Open(CString::FromUtf8(argv[1]), status);
    if (!status.IsKept()) {
        std::fprintf(stderr, "bench-settings: %s cannot be used\n", argv[1]);
        return 1;
    }
    RegistryProfile settings(*store);
    for (int i = 2; i < argc; ++i) {
        const std::string pair = argv[i];
        const std::size_t eq = pair.find('=');
        if (eq == std::string::npos ||
            !settings.WriteProfileInt(u"Settings", CString::FromUtf8(pair.substr(0, eq)).view(),
                                      std::atoi(pair.c_str() + eq + 1))) {
            std::fprintf(stderr, "bench-settings: cannot write %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
