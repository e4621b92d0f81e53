// migrate-settings: takes the settings of the newest older major version over into a new
// version's key. Everything it does lives in the library (migrate_settings.h).
#include <cstdio>
#include <string>
#include <vector>

#include "migrate-settings/migrate_settings.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string errorLine;
    const int code = migrate::MigrateSettings(args, errorLine);
    if (!errorLine.empty()) std::fprintf(stderr, "%s\n", errorLine.c_str());
    return code;
}
