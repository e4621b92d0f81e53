#pragma once
// The real program for the end-to-end tests: `wendelkast` started as a child process (its path
// from the build, WK_WENDELKAST, or the environment variable of that name) in a sandbox of its
// own (HOME, XDG_CONFIG_HOME and WENDELKAST_REGISTRY in a temporary directory, the settings
// written there by the test through the settings store), without the display variables and
// without the platform the test mains choose (`env -u DISPLAY -u WAYLAND_DISPLAY -u
// QT_QPA_PLATFORM`), each run under a time-out: a run that hangs is killed and fails the test.
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/child_process.h"
#include "tests/support/temp_dir.h"

namespace e2e {

// The program's path; empty when it is not built (the tests then skip).
std::string ProgramPath();
// A helper program of the build by its define and environment variable (empty: none).
std::string HelperPath(const char* name, const char* built);

class Sandbox {
public:
    Sandbox();
    // Values of section "Settings" (numbers), written through the settings store as the
    // program reads them. Every sandbox starts with the expert level and AutoSync enabled.
    void WriteSettings(std::initializer_list<std::pair<const char16_t*, int>> values);
    void WriteSetting(const char16_t* name, const std::u16string& text);
    // "HOME=...", "XDG_CONFIG_HOME=...", "WENDELKAST_REGISTRY=...".
    std::vector<std::string> Environment() const;

    TempDir dir;
    std::string home, config, registry;
};

struct RunOptions {
    // Set on top of the sandbox's ("NAME=value"); a sandbox variable given here replaces it.
    std::vector<std::string> set;
    // Taken away besides the display variables and QT_QPA_PLATFORM ("LANG", "HOME", ...).
    std::vector<std::string> unset;
    // RLIMIT_FSIZE in 1024-byte blocks, with SIGXFSZ ignored, so that a write beyond it fails
    // (even as root); 0: no limit.
    long fileSizeBlocks = 0;
    // On a virtual X server of its own (scripts/on-virtual-display.sh): DISPLAY and the X authority are that
    // server's.
    bool virtualDisplay = false;
    // The program held to one processor (taskset), so that a synchronisation a test acts on
    // while it runs lasts long enough for that on a machine of many cores: the program copies
    // small files on several threads.
    bool oneProcessor = false;
    std::chrono::milliseconds timeout{60000};
};

struct Outcome {
    bool ended = false;  // false: it hung and was killed at the time-out
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string out, err;
    double seconds = 0;
};

// A started program; Finish waits for it (killing it at the time-out).
class Running {
public:
    Running(const Sandbox& sandbox, const std::vector<std::string>& args, const RunOptions& options);
    ~Running();
    bool Started() const { return child_ != nullptr; }
    // Sends the signal to the program itself (also on the virtual X server).
    bool Signal(int signal);
    // Under a virtual X server: "DISPLAY=..." and "XAUTHORITY=..." of that server once the
    // program runs on it (empty until then).
    std::vector<std::string> DisplayEnvironment() const;
    // Whether it has ended, without waiting.
    bool HasEnded();
    // Standard error so far.
    std::string ErrSoFar() const;
    // Waits until text appears on standard error (false at the time-out or when it ended
    // before).
    bool WaitForErr(const std::string& text, std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));
    Outcome Finish();

private:
    std::unique_ptr<plat::ChildProcess> child_;
    std::string outPath_, errPath_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::milliseconds timeout_;
    TempDir files_;
    std::string infoPath_;  // on the virtual X server: the program's pid, DISPLAY and XAUTHORITY
    plat::ChildExit exit_;
    bool ended_ = false;
};

// Starts and finishes one run.
Outcome Run(const Sandbox& sandbox, const std::vector<std::string>& args, const RunOptions& options = {});

// Runs a tool (xdotool, screen-grab) with the variables set (DISPLAY, ...) and without
// QT_QPA_PLATFORM; its standard output, and whether it exited with 0.
bool RunTool(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& set,
             std::string* out = nullptr);
// Whether a program is on PATH.
bool OnPath(const std::string& name);

// What a failed expectation prints: the exit and both streams.
std::string Describe(const Outcome& outcome);

// The bytes of a file ("" when missing).
std::string ReadBytes(const std::string& path);

}  // namespace e2e
