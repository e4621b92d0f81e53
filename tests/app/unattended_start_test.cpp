// What the start decides before any window exists: help, an unattended request, the platform
// to start on by the display variables, and the texts it prints.
#include "app/unattended_start.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs an argument list with the expected answers. /AutoSync, -autosync and /AUTOSYNC
// all count, whether before or after the file. A path that only ends in AutoSync does not count,
// and neither do --autosync or /Background.
TEST(UnattendedStart, HelpAndTheAutoSyncSwitchAreFoundWhereverTheyStand) {
    struct Case {
        std::vector<CString> args;
        bool help, unattended;
    };
    const Case cases[] = {
        {{}, false, false},
        {{u"--help"}, true, false},
        {{u"/data/a.kem", u"-h"}, true, false},
        {{u"-?"}, true, false},
        {{u"/AutoSync", u"/data/a.kem"}, false, true},
        {{u"/data/a.kem", u"-autosync"}, false, true},
        {{u"/AUTOSYNC"}, false, true},  // without a file: still a request nobody can see answered
        {{u"/data/AutoSync"}, false, false},
        {{u"/Background", u"/data/a.kem"}, false, false},
        {{u"--autosync"}, false, false},
    };
    for (const Case& c : cases) {
        std::string line;
        // The arguments joined by blanks label a failing case in the message.
        for (const CString& a : c.args) line += a.ToUtf8() + " ";
        EXPECT_EQ(AsksForHelp(c.args), c.help) << line;
        EXPECT_EQ(AsksForUnattendedRun(c.args), c.unattended) << line;
    }
}

// display, wayland and user stand in turn for DISPLAY, WAYLAND_DISPLAY and a platform the user
// named. Null and empty values act alike. Without a display, an unattended start gets offscreen
// alone and an attended one is refused.
TEST(UnattendedStart, ThePlatformFollowsTheDisplaysAndNeverLeavesAStartWithoutOne) {
    struct Case {
        const char *display, *wayland, *user;
        bool unattended;
        const char* platforms;  // null: refused
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true, "offscreen"},
        {"", "", "", true, "offscreen"},
        {nullptr, nullptr, nullptr, false, nullptr},
        {":0", nullptr, nullptr, false, "xcb;offscreen"},
        {":0", nullptr, nullptr, true, "xcb;offscreen"},
        {nullptr, "wayland-0", nullptr, false, "wayland;offscreen"},
        {":0", "wayland-0", nullptr, false, "xcb;wayland;offscreen"},
        {":0", nullptr, "offscreen", false, ""},  // the user's choice stands
        {nullptr, nullptr, "xcb", false, ""},
    };
    for (const Case& c : cases) {
        const PlatformChoice choice = ChoosePlatform(c.display, c.wayland, c.user, c.unattended);
        SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-") + " " +
                     (c.user ? c.user : "-") + (c.unattended ? " unattended" : ""));
        EXPECT_EQ(choice.refuse, c.platforms == nullptr);
        if (c.platforms) {
            // The list is separated by semicolons: xcb comes before wayland when both are set, and
            // offscreen comes last. A platform the user named leaves the list empty.
            EXPECT_EQ(choice.platforms, c.platforms);
        } else {
            EXPECT_EQ(choice.message,
                      "wendelkast: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)");
        }
    }
    // The message names DISPLAY when it is non-empty and falls back to WAYLAND_DISPLAY only when
    // DISPLAY is empty.
    EXPECT_EQ(CannotOpenDisplayMessage(":5", "wayland-1"), "wendelkast: cannot open display :5");
    EXPECT_EQ(CannotOpenDisplayMessage("", "wayland-1"), "wendelkast: cannot open display wayland-1");
}

// The exit codes 0, 1 and 2 must each start an indented line; the leading line feed in the
// searched parts checks that.
TEST(UnattendedStart, TheUsageNamesTheSwitchesAndEveryExitCode) {
    const std::string usage = UsageText();
    // rfind with position 0 only matches at the start, so this tests a prefix.
    EXPECT_EQ(usage.rfind(UsageLine(), 0), 0u);
    for (const char* part :
         {"/AutoSync", "/Background", "--help", "WENDELKAST_REGISTRY", "SIGTERM", "\n  0  ", "\n  1  ", "\n  2  "})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

}  // namespace
