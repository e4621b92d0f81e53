/*
 * Finds and runs the migrate-settings executable for the tests. Its path is the non-empty
 * environment variable if set, else the build-time macro, else empty. StartTool sends the tool's
 * standard output and error to files named after name in logs. Collect waits for the end and reads
 * both files, and RunTool does both under the default name "run".
 */
#include "tests/migrate-settings/support/run_tool.h"

#include <cstdlib>

namespace migrate_test {

std::string ToolPath() {
    if (const char* env = std::getenv("WK_MIGRATE_SETTINGS"); env && *env) return env;
#ifdef WK_MIGRATE_SETTINGS
    return WK_MIGRATE_SETTINGS;
#else
    return {};
#endif
}

std::string SettingsChildPath() {
#ifdef WK_SETTINGS_CHILD
    return WK_SETTINGS_CHILD;
#else
    return {};
#endif
}

std::unique_ptr<plat::ChildProcess> StartTool(const std::vector<std::string>& args, const TempDir& logs,
                                              const std::string& name) {
    return plat::ChildProcess::Start(ToolPath(), args, logs.Path(name + ".out").string(),
                                     logs.Path(name + ".err").string());
}

ToolRun Collect(plat::ChildProcess& child, const TempDir& logs, const std::string& name) {
    ToolRun run;
    child.Wait(run.exit);
    run.out = logs.ReadFile(name + ".out");
    run.err = logs.ReadFile(name + ".err");
    return run;
}

ToolRun RunTool(const std::vector<std::string>& args, const TempDir& logs) {
    auto child = StartTool(args, logs);
    if (!child) {
        ToolRun failed;
        // An exit code of -1 with this text marks a tool that never started. When no path is
        // known, the text ends in nothing.
        failed.exit.code = -1;
        failed.err = "cannot start " + ToolPath();
        return failed;
    }
    return Collect(*child, logs);
}

}  // namespace migrate_test
