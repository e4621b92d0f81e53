/*
 * Passes the arguments after the program name to engine_run::Run. std::_Exit then skips static
 * destructors and stream flushing, which is why both streams are flushed first.
 */
#include <cstdio>
#include <cstdlib>

#include "tools/engine-run/engine_run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const int rc = engine_run::Run(args, stdout, stderr, /*endOfProcess=*/true);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(rc);
}
