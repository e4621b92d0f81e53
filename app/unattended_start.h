#pragma once
// What the program decides about its start before any window exists: whether the command
// line asks for help or for an unattended run, which windowing platform to start on, and the
// texts it prints on standard output or standard error for those starts.
//
// The platform: a platform the user chose (QT_QPA_PLATFORM) is used as it is. Otherwise the
// displays the session names are tried in order (X11 when DISPLAY is set, then Wayland when
// WAYLAND_DISPLAY is), and the offscreen platform last, so that a display that cannot be
// reached never ends the program with the windowing library's abort: an unattended run then
// goes on without a display (headless), an interactive start says it cannot open the display
// and ends. Without any display an unattended run starts headless at once, and an
// interactive start ends with the message that it needs a display.
//
// Pure functions; thread-safe.
#include <string>
#include <vector>

#include "platform/core/cstring.h"

// Exit codes of the program (the worst severity logged, and the start's refusals).
inline constexpr int kExitNothingWorse = 0;  // information only: nothing needed doing
inline constexpr int kExitWarning = 1;       // a warning: entries to synchronise, skipped or left ambiguous
inline constexpr int kExitError = 2;         // an error, a cancelled or failed run, or a refused start

// Whether the arguments (after the program's name) ask for the usage text: "--help", "-h"
// or "-?".
bool AsksForHelp(const std::vector<CString>& args);
// Whether they name the AutoSync switch ("/AutoSync" or "-AutoSync", any case), with or
// without a file.
bool AsksForUnattendedRun(const std::vector<CString>& args);

struct PlatformChoice {
    // The value for QT_QPA_PLATFORM ("xcb;offscreen", ...); empty: leave it as it is.
    std::string platforms;
    // The start cannot go on (exit code 2 with message on standard error).
    bool refuse = false;
    std::string message;
};

// The environment's DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM (null or empty: unset).
PlatformChoice ChoosePlatform(const char* display, const char* waylandDisplay, const char* userPlatform,
                              bool unattended);

// The line an interactive start prints when the platform it came up on is the offscreen one
// although a display was named: "cannot open display :1" (X11 first, else Wayland's name).
std::string CannotOpenDisplayMessage(const char* display, const char* waylandDisplay);

// The usage text "--help" prints on standard output: the command line, the switches, where
// the settings are, the exit codes.
std::string UsageText();
// The line an unattended start without a file prints (the usage's first line).
std::string UsageLine();
