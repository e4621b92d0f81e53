// A program for the tests of the user's commands: it writes down how it was started and ends
// as it is told, so that a test sees exactly what reached it.
//
//   WK_PROBE_OUT       the file to write (written under another name, then renamed into
//                      place, so a test never reads half of it)
//   WK_PROBE_SLEEP_MS  milliseconds to wait first (a program that runs for a while)
//   WK_PROBE_END       "exit N" (the default is exit 0) or "signal N" (ends by that signal)
//
// The file holds fields each ended by a NUL byte: the working directory, where standard
// input comes from, the open descriptors (their numbers, comma-separated) and then every
// argument after the program's name, byte for byte (tests/support/command_probe_record.h).
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string OpenDescriptors() {
    std::string list;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return list;
    const int own = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        if (std::atoi(entry->d_name) == own) continue;
        if (!list.empty()) list += ',';
        list += entry->d_name;
    }
    ::closedir(dir);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = Env("WK_PROBE_OUT");
    const std::string sleep = Env("WK_PROBE_SLEEP_MS");
    if (!sleep.empty()) ::usleep(static_cast<useconds_t>(std::atoi(sleep.c_str())) * 1000);
    std::string record;
    char* cwd = ::getcwd(nullptr, 0);
    record += cwd ? cwd : "";
    std::free(cwd);
    record += '\0';
    char input[4096] = {};
    const ssize_t n = ::readlink("/proc/self/fd/0", input, sizeof input - 1);
    record += n > 0 ? std::string(input, static_cast<std::size_t>(n)) : std::string();
    record += '\0';
    record += OpenDescriptors();
    record += '\0';
    for (int i = 1; i < argc; ++i) {
        record += argv[i];
        record += '\0';
    }
    if (!out.empty()) {
        const std::string part = out + ".part";
        if (FILE* f = std::fopen(part.c_str(), "wb")) {
            std::fwrite(record.data(), 1, record.size(), f);
            std::fclose(f);
            std::rename(part.c_str(), out.c_str());
        }
    }
    const std::string end = Env("WK_PROBE_END");
    if (end.rfind("signal ", 0) == 0) {
        const int sig = std::atoi(end.c_str() + 7);
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
    return end.rfind("exit ", 0) == 0 ? std::atoi(end.c_str() + 5) : 0;
}
