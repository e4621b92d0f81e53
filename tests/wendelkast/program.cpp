/*
 * Starts the program as a child of bash in a temporary sandbox and collects how it ended. Sandbox
 * makes home and config folders and writes settings through the settings store. Running builds one
 * bash command line that wraps the program in an optional file size limit, virtual display,
 * taskset and env, with standard output and error going to files. Finish polls until the program
 * ends or the time-out passes, kills it if needed, then reads both files. Signal and
 * DisplayEnvironment depend on the info file the virtual display's shell writes before it execs
 * onward.
 */
#include "tests/wendelkast/program.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/registry_profile.h"
#include "platform/core/settings_store.h"

namespace e2e {

std::string ProgramPath() { return HelperPath("WK_WENDELKAST", WK_WENDELKAST); }

std::string HelperPath(const char* name, const char* built) {
    // A set, non-empty variable wins; an empty one falls back to the built path, and a null built
    // path gives "", which callers of ProgramPath take as not built.
    if (const char* env = std::getenv(name); env && *env) return env;
    return built ? built : "";
}

// An unopened file leaves nothing to copy, so a missing file gives "".
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Sandbox::Sandbox() {
    dir.MakeDirectory("home");
    dir.MakeDirectory("config");
    home = dir.Path("home").string();
    config = dir.Path("config").string();
    registry = dir.Path("config/registry.db").string();
    // Every sandbox starts with runs allowed; tests change these keys later through WriteSettings.
    WriteSettings({{u"UserLevel", 1}, {u"AutoSyncEnable", 1}});
}

void Sandbox::WriteSettings(std::initializer_list<std::pair<const char16_t*, int>> values) {
    plat::SettingsOpenStatus status;
    auto store = plat::SettingsStore::Open(CString::FromUtf8(registry), status);
    ASSERT_TRUE(status.IsKept()) << registry;
    RegistryProfile settings(*store);
    // A failed ASSERT returns from this function, so the values after the failing one stay
    // unwritten.
    for (const auto& [name, value] : values) ASSERT_TRUE(settings.WriteProfileInt(u"Settings", name, value));
}

void Sandbox::WriteSetting(const char16_t* name, const std::u16string& text) {
    plat::SettingsOpenStatus status;
    auto store = plat::SettingsStore::Open(CString::FromUtf8(registry), status);
    ASSERT_TRUE(status.IsKept()) << registry;
    ASSERT_TRUE(RegistryProfile(*store).WriteProfileString(u"Settings", name, text));
}

std::vector<std::string> Sandbox::Environment() const {
    return {"HOME=" + home, "XDG_CONFIG_HOME=" + config, "WENDELKAST_REGISTRY=" + registry};
}

// With fileSizeBlocks 64 and no other options the argv reads "-c script wendelkast-run 64
// /usr/bin/env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY HOME=… … program args". Here $0 is
// wendelkast-run, $1 is 64, and after shift the script execs the rest.
Running::Running(const Sandbox& sandbox, const std::vector<std::string>& args, const RunOptions& options)
    : start_(std::chrono::steady_clock::now()), timeout_(options.timeout) {
    outPath_ = files_.Path("stdout").string();
    errPath_ = files_.Path("stderr").string();
    // A file size limit with its signal ignored is set by the shell, whose settings the
    // program inherits through exec; env takes the variables away and sets the sandbox's.
    std::vector<std::string> argv = {"-c",
                                     "if [ \"$1\" != 0 ]; then trap '' XFSZ; ulimit -f \"$1\"; fi; shift; exec \"$@\"",
                                     "wendelkast-run", std::to_string(options.fileSizeBlocks)};
    // $$ in the inner shell stays the program's pid because that shell, taskset and env each exec
    // in place. Writing to ".part" and then renaming means a reader never sees a half-written
    // file.
    if (options.virtualDisplay) {
        // The server's shell tells the test the program's pid and how to reach the server.
        infoPath_ = files_.Path("display").string();
        // The server picks its own free display (scripts/on-virtual-display.sh).
        argv.insert(argv.end(), {"/bin/bash", WK_VIRTUAL_DISPLAY, "/bin/bash", "-c",
                                 "printf '%s\\n%s\\n%s\\n' \"$$\" \"$DISPLAY\" \"$XAUTHORITY\" > \"$1.part\"; "
                                 "mv \"$1.part\" \"$1\"; shift; exec \"$@\"",
                                 "display-info", infoPath_});
    }
    if (options.oneProcessor) {
        // The first processor the test itself may run on.
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        // If the affinity query fails, processor 0 is used. The loop stops at CPU_SETSIZE - 1 so
        // the index stays in range.
        int first = 0;
        if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
            while (first < CPU_SETSIZE - 1 && !CPU_ISSET(first, &allowed)) ++first;
        argv.insert(argv.end(), {"taskset", "-c", std::to_string(first)});
    }
    argv.push_back("/usr/bin/env");
    std::vector<std::string> unset = {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    // Under a virtual display DISPLAY is kept, since the server's script sets it.
    if (!options.virtualDisplay) unset.push_back("DISPLAY");
    unset.insert(unset.end(), options.unset.begin(), options.unset.end());
    for (const std::string& name : unset) {
        argv.push_back("-u");
        argv.push_back(name);
    }
    // A sandbox variable named in options.unset is dropped, so unsetting "HOME" really leaves HOME
    // unset rather than env setting it again.
    for (const std::string& value : sandbox.Environment()) {
        const std::string name = value.substr(0, value.find('='));
        bool dropped = false;
        for (const std::string& u : options.unset) dropped |= u == name;
        if (!dropped) argv.push_back(value);
    }
    // These come after the sandbox's assignments, and env applies them in order, so a later value
    // replaces the sandbox's.
    argv.insert(argv.end(), options.set.begin(), options.set.end());
    argv.push_back(ProgramPath());
    argv.insert(argv.end(), args.begin(), args.end());
    child_ = plat::ChildProcess::Start("/bin/bash", argv, outPath_, errPath_);
}

Running::~Running() = default;

bool Running::Signal(int signal) {
    // A child that has already ended is not signalled.
    if (!child_ || HasEnded()) return false;
    if (infoPath_.empty()) return child_->Signal(signal);
    const std::string info = ReadBytes(infoPath_);
    // An info file not yet written gives atoi 0, so the signal is refused rather than sent to pid
    // 0.
    const int pid = std::atoi(info.c_str());
    return pid > 0 && ::kill(pid, signal) == 0;
}

std::vector<std::string> Running::DisplayEnvironment() const {
    if (infoPath_.empty()) return {};
    std::istringstream info(ReadBytes(infoPath_));
    std::string pid, display, authority;
    // Until the server's shell has written the file, the display line is missing and the result is
    // empty.
    if (!std::getline(info, pid) || !std::getline(info, display) || display.empty()) return {};
    std::getline(info, authority);
    return {"DISPLAY=" + display, "XAUTHORITY=" + authority};
}

bool Running::HasEnded() {
    if (!child_) return true;
    // ended_ is cached, so once the child reports its end it is not asked again and exit_ keeps
    // its values.
    if (!ended_) ended_ = child_->HasEnded(exit_);
    return ended_;
}

std::string Running::ErrSoFar() const { return ReadBytes(errPath_); }

bool Running::WaitForErr(const std::string& text, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (ErrSoFar().find(text) != std::string::npos) return true;
        // Standard error is read once more after the end, since text written just before exit may
        // have arrived after the first read.
        if (HasEnded()) return ErrSoFar().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

Outcome Running::Finish() {
    Outcome outcome;
    if (!child_) {
        outcome.err = "the program could not be started";
        return outcome;
    }
    // The time-out counts from construction, not from the call to Finish.
    while (!HasEnded() && std::chrono::steady_clock::now() - start_ < timeout_)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    outcome.ended = ended_;
    if (!ended_) {
        child_->Signal(plat::ChildProcess::kKill);
        // Waiting after the kill reaps the child and fills exit_.
        child_->Wait(exit_);
        ended_ = true;
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    outcome.exited = exit_.exited;
    // A run ended by a signal reports code -1.
    outcome.code = exit_.exited ? exit_.code : -1;
    outcome.signal = exit_.signal;
    outcome.out = ReadBytes(outPath_);
    outcome.err = ReadBytes(errPath_);
    return outcome;
}

Outcome Run(const Sandbox& sandbox, const std::vector<std::string>& args, const RunOptions& options) {
    Running run(sandbox, args, options);
    return run.Finish();
}

bool RunTool(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& set,
             std::string* out) {
    TempDir files;
    std::vector<std::string> argv = {"-u", "QT_QPA_PLATFORM"};
    argv.insert(argv.end(), set.begin(), set.end());
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    // Only standard output is captured; the tool inherits the test's environment apart from
    // QT_QPA_PLATFORM and the given variables.
    auto child = plat::ChildProcess::Start("/usr/bin/env", argv, files.Path("out").string(), {});
    plat::ChildExit end;
    if (!child || !child->Wait(end)) return false;
    if (out) *out = ReadBytes(files.Path("out").string());
    return end.exited && end.code == 0;
}

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // Without PATH, "/usr/bin:/bin" is searched.
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

std::string Describe(const Outcome& outcome) {
    std::ostringstream s;
    // A hung run is reported by its seconds until the kill; otherwise by exit code or signal.
    if (!outcome.ended)
        s << "HUNG (killed after " << outcome.seconds << " s)";
    else if (outcome.exited)
        s << "exit code " << outcome.code;
    else
        s << "ended by signal " << outcome.signal;
    s << "\n--- standard output:\n" << outcome.out << "--- standard error:\n" << outcome.err;
    return s.str();
}

}  // namespace e2e
