// The command line: which parameters are switches, which the file, and what the start makes
// of them with the user level and the AutoSync setting.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct LineCase {
    std::vector<const char16_t*> args;
    const char16_t* file;
    bool autoSync;
    bool background;
};

TEST(CommandLine, SwitchesAreOnlyAutoSyncAndBackgroundAfterASlashOrDashInAnyCase) {
    const LineCase cases[] = {
        {{}, u"", false, false},
        {{u"/AutoSync"}, u"", false, false},  // no file: no unattended run
        {{u"/AutoSync", u"a.kem"}, u"a.kem", true, false},
        {{u"-autosync", u"a.kem", u"/BACKGROUND"}, u"a.kem", true, true},
        {{u"/Background"}, u"", false, true},
        // Absolute paths are files, also those whose name is a switch's.
        {{u"/home/me/sync.kem"}, u"/home/me/sync.kem", false, false},
        {{u"/AutoSync", u"/home/me/p.rvo"}, u"/home/me/p.rvo", true, false},
        {{u"/AutoSync", u"/Background/x.kem"}, u"/Background/x.kem", true, false},
        {{u"-file.kem"}, u"-file.kem", false, false},
        // A name with blanks is one parameter; the first name counts.
        {{u"/tmp/my profile.kem"}, u"/tmp/my profile.kem", false, false},
        // A quoted name stays whole, quotes and all; opening the file takes them off.
        {{u"\"/tmp/my profile.kem\""}, u"\"/tmp/my profile.kem\"", false, false},
        {{u"/AutoSync", u"\"/tmp/my profile.kem\""}, u"\"/tmp/my profile.kem\"", true, false},
        {{u"\"/AutoSync\"", u"a.kem"}, u"\"/AutoSync\"", false, false},  // quoted: a name
        // Absolute paths that start like a switch are files.
        {{u"/autosync.kem"}, u"/autosync.kem", false, false},
        {{u"/AutoSync", u"/Background.kem"}, u"/Background.kem", true, false},
        {{u"a.kem", u"b.kem"}, u"a.kem", false, false},
        {{u"a.kem", u"/AutoSync", u"b.kem", u"c.kem"}, u"a.kem", true, false},
        {{u"/AutoSyncs", u"a.kem"}, u"/AutoSyncs", false, false},  // no switch of ours: a path, the first
    };
    for (const LineCase& c : cases) {
        std::vector<CString> args;
        for (const char16_t* a : c.args) args.emplace_back(a);
        CAppCmdLineInfo line;
        line.ParseCommandLine(args);
        std::string shown;
        for (const CString& a : args) shown += a.ToUtf8() + " ";
        EXPECT_EQ(line.fileName, CString(c.file)) << shown;
        EXPECT_EQ(line.autoSync, c.autoSync) << shown;
        EXPECT_EQ(line.background, c.background) << shown;
    }
}

TEST(CommandLine, AutoSyncIsDroppedWhenTheLastParameterLeavesNoFile) {
    CAppCmdLineInfo line;
    line.ParseParam(u"AutoSync", true, false);
    EXPECT_TRUE(line.autoSync);
    line.ParseParam(u"Background", true, true);
    EXPECT_FALSE(line.autoSync);
    EXPECT_TRUE(line.background);
}

struct StartCase {
    bool autoSync, background, file;
    int level;
    bool enabled;
    int show;
    bool unattended;
    AutoSyncRefusal refusal;
    bool backgroundIgnored;
};

TEST(Startup, TheShowCommandAndTheUnattendedRunFollowFlagsLevelAndSetting) {
    using R = AutoSyncRefusal;
    const StartCase cases[] = {
        {false, false, false, 0, false, SW_SHOWNORMAL, false, R::None, false},
        {false, false, true, 1, true, SW_SHOWNORMAL, false, R::None, false},
        // Background without AutoSync: a normal window, the flag logged as ignored.
        {false, true, true, 1, true, SW_SHOWNORMAL, false, R::None, true},
        {false, true, false, 0, false, SW_SHOWNORMAL, false, R::None, true},
        // AutoSync with a file at the expert level, enabled: unattended, Background hides.
        {true, false, true, 1, true, SW_SHOWNORMAL, true, R::None, false},
        {true, true, true, 1, true, SW_HIDE, true, R::None, false},
        // Refused by the level or the setting: a normal start with the reason.
        {true, true, true, 0, true, SW_SHOWNORMAL, false, R::Level, true},
        {true, false, true, 1, false, SW_SHOWNORMAL, false, R::Disabled, false},
        {true, true, true, 1, false, SW_SHOWNORMAL, false, R::Disabled, true},
    };
    for (const StartCase& c : cases) {
        CAppCmdLineInfo line;
        line.autoSync = c.autoSync;
        line.background = c.background;
        if (c.file) line.fileName = u"/p/a.kem";
        const StartupPlan plan = DecideStartup(line, c.level, c.enabled);
        const std::string shown = "autoSync " + std::to_string(c.autoSync) + " background " +
                                  std::to_string(c.background) + " file " + std::to_string(c.file) + " level " +
                                  std::to_string(c.level) + " enabled " + std::to_string(c.enabled);
        EXPECT_EQ(plan.showCommand, c.show) << shown;
        EXPECT_EQ(plan.autoSync, c.unattended) << shown;
        EXPECT_EQ(plan.refusal, c.refusal) << shown;
        EXPECT_EQ(plan.backgroundIgnored, c.backgroundIgnored) << shown;
    }
}

}  // namespace
