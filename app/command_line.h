#pragma once
// The program's command line and what the start makes of it.
//
// CAppCmdLineInfo reads the arguments one by one (ParseParam): a parameter is a switch
// only when after its leading '/' or '-' it says "AutoSync" or "Background" (in any
// case), which sets that flag; everything else, an absolute path beginning with '/'
// included, is the file to open (the first one given counts; later ones are ignored). At the last parameter an
// empty file name clears the AutoSync flag: an unattended run needs a file.
//
// DecideStartup turns the parsed line, the user level and "AutoSyncEnable" into the start's
// show command, whether the run is unattended, the refusal to report and whether the
// Background flag is logged as ignored.
//
// Pure values and functions; thread-safe.
#include <string_view>
#include <vector>

#include "platform/core/cstring.h"

// Show commands of a window, by the numbers of the Windows design.
enum ShowCommand : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10,
    SW_FORCEMINIMIZE = 11,
};

class CAppCmdLineInfo {
public:
    // One parameter: isSwitch when it began with '/' or '-' (param is the text behind it).
    // A switch other than the two is not ours and changes nothing; ParseCommandLine hands
    // every other parameter over as a file name, its leading character included.
    void ParseParam(std::u16string_view param, bool isSwitch, bool isLast);
    // Every argument after the program's name, in order.
    void ParseCommandLine(const std::vector<CString>& args);

    bool autoSync = false;
    bool background = false;
    CString fileName;
};

// Why an unattended run was refused: the normal user level, "AutoSyncEnable" off, or (decided
// by the application once it knows) a settings store that is busy or cannot be had.
enum class AutoSyncRefusal { None, Level, Disabled, Settings };

struct StartupPlan {
    int showCommand = SW_SHOWNORMAL;
    bool autoSync = false;  // an unattended run of fileName follows
    AutoSyncRefusal refusal = AutoSyncRefusal::None;
    bool backgroundIgnored = false;  // log string 1303
};

// showCommand: the command the program was started with (SW_SHOWNORMAL on Linux).
StartupPlan DecideStartup(const CAppCmdLineInfo& line, int userLevel, bool autoSyncEnabled,
                          int showCommand = SW_SHOWNORMAL);
