#pragma once
// Runs the real migrate-settings executable for the tests of its exit codes, its error
// lines and what a killed or concurrent run leaves. CMake hands its path in
// (WK_MIGRATE_SETTINGS); the environment variable of the same name overrides it; without
// either the tests that need it are skipped.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/child_process.h"
#include "tests/support/temp_dir.h"

namespace migrate_test {

std::string ToolPath();
// The settings store's second program (its "lock" mode holds a store locked).
std::string SettingsChildPath();

struct ToolRun {
    plat::ChildExit exit;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Starts the tool with args; its standard output and error go to files in logs named after
// name. The store is the file WENDELKAST_REGISTRY names in this process's environment.
std::unique_ptr<plat::ChildProcess> StartTool(const std::vector<std::string>& args, const TempDir& logs,
                                              const std::string& name = "run");
// Reads what a started tool wrote once it has ended.
ToolRun Collect(plat::ChildProcess& child, const TempDir& logs, const std::string& name = "run");
// Runs the tool to its end.
ToolRun RunTool(const std::vector<std::string>& args, const TempDir& logs);

}  // namespace migrate_test
