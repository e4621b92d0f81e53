// libFuzzer entry point: arbitrary bytes into the project file's reader (ReadProjectData, no
// signature check), with the checks of tests/app/support/project_load_check.h. See
// docs/ARCHITECTURE.md ("Fuzzing the profile and project readers") for how to build and run it.
#include <cstdio>
#include <cstdlib>

#include "tests/app/support/project_load_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = kit::CheckProjectLoad(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "project load check failed: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
