/*
 * Decides a start from the arguments and the environment before any window exists. The argument
 * scans find the help and AutoSync switches, ChoosePlatform turns DISPLAY, WAYLAND_DISPLAY and a
 * user's platform into a platform list or a refusal, and the message and usage functions supply
 * the texts printed for those starts. An environment value counts as set only when it is non-null
 * and non-empty.
 */
#include "app/unattended_start.h"

namespace {

// Folds only ASCII a–z to upper case; every other code unit, accented letters included, must match
// exactly, and strings of different lengths never match.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - u'a' + u'A');
        if (x != y) return false;
    }
    return true;
}

bool IsSet(const char* value) { return value && *value; }

}  // namespace

bool AsksForHelp(const std::vector<CString>& args) {
    // Matching is exact and case-sensitive, so "--HELP" or "/?" is not a help request.
    for (const CString& arg : args)
        if (arg == u"--help" || arg == u"-h" || arg == u"-?") return true;
    return false;
}

bool AsksForUnattendedRun(const std::vector<CString>& args) {
    for (const CString& arg : args) {
        const std::u16string_view text = arg.view();
        // One leading '/' or '-' is dropped and the rest compared without case: "-autosync"
        // matches, "--AutoSync" does not, since its rest starts with '-'.
        if (!text.empty() && (text[0] == u'/' || text[0] == u'-') && EqualsNoCase(text.substr(1), u"AutoSync"))
            return true;
    }
    return false;
}

PlatformChoice ChoosePlatform(const char* display, const char* waylandDisplay, const char* userPlatform,
                              bool unattended) {
    PlatformChoice choice;
    // A platform the user set wins: the empty choice leaves QT_QPA_PLATFORM untouched and refuses
    // nothing.
    if (IsSet(userPlatform)) return choice;
    if (!IsSet(display) && !IsSet(waylandDisplay)) {
        if (unattended) {
            choice.platforms = "offscreen";
        } else {
            choice.refuse = true;
            choice.message = "wendelkast: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)";
        }
        return choice;
    }
    // Each named display is tried before offscreen: both set gives "xcb;wayland;offscreen", only
    // WAYLAND_DISPLAY gives "wayland;offscreen".
    if (IsSet(display)) choice.platforms += "xcb;";
    if (IsSet(waylandDisplay)) choice.platforms += "wayland;";
    choice.platforms += "offscreen";
    return choice;
}

std::string CannotOpenDisplayMessage(const char* display, const char* waylandDisplay) {
    // DISPLAY when set; otherwise WAYLAND_DISPLAY whenever it is non-null, even empty; with both
    // null the line ends after "display ".
    return std::string("wendelkast: cannot open display ") + (IsSet(display)   ? display
                                                              : waylandDisplay ? waylandDisplay
                                                                               : "");
}

std::string UsageLine() { return "Usage: wendelkast [FILE] [/AutoSync [/Background]]"; }

std::string UsageText() {
    // The raw string opens with a line break, so the help line and everything after it follow on
    // lines below the usage line.
    return UsageLine() + R"(
       wendelkast --help

Keeps pairs of directory trees equal in both directions. Without arguments the main
window opens; with FILE, a profile (.kem), the profile is opened and scanned.

  /AutoSync     Runs FILE unattended: the profile is scanned, its ambiguous entries and
                its errors are settled as the AutoSync preferences say, it is
                synchronised, saved and closed, and the program ends. Needs the expert
                user level and the preference "AutoSyncEnable". Without a display (cron,
                systemd timers, ssh) the run goes on without windows, nothing is asked,
                and every log line is also written to standard error.
  /Background   With /AutoSync: the program starts hidden, with its icon in the
                notification area.
  --help, -h    Prints this text.
Switches begin with '/' or '-' and may be written in any case.

A profile is used by one running program at a time: a profile another window or
unattended run has open is refused.

Settings: the file $WENDELKAST_REGISTRY, else $XDG_CONFIG_HOME/Quillon/registry.db,
else ~/.config/Quillon/registry.db.

SIGINT, SIGTERM and SIGHUP end the program in order: a running scan or
synchronisation is cancelled, the settings and the window layout are saved, a profile
with unsaved changes is left as it is on disk (a warning names it), and the program
exits with the code below.

Exit status (the worst severity logged):
  0  only information was logged: nothing needed doing
  1  a warning was logged: entries found to synchronise, entries skipped or left
     ambiguous
  2  an error was logged: a failed or cancelled run, or a start that was refused (no
     display for the window, AutoSync not allowed or not enabled, a profile that is
     missing, damaged or in use by another program, settings that cannot be opened)
)";
}
