/*
 * Parses the program's arguments into the AutoSync and Background switches and a file name.
 * DecideStartup then weighs these against the user level and the AutoSync preference to choose the
 * show command and whether an unattended run follows.
 */
#include "app/command_line.h"

namespace {

// Folds only ASCII a to z, which is enough for the two switch names.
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

bool IsMinimised(int show) {
    return show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE || show == SW_MINIMIZE || show == SW_FORCEMINIMIZE;
}

}  // namespace

void CAppCmdLineInfo::ParseParam(std::u16string_view param, bool isSwitch, bool isLast) {
    if (isSwitch && EqualsNoCase(param, u"AutoSync")) {
        autoSync = true;
    } else if (isSwitch && EqualsNoCase(param, u"Background")) {
        background = true;
    } else if (!isSwitch && fileName.IsEmpty()) {
        // The first file named is the one to open; later ones change nothing.
        fileName = CString(param);
    }
    // This runs after every parameter, but only at the last one is the file name final, so a
    // switch given before the file is not undone.
    if (isLast && fileName.IsEmpty()) autoSync = false;
}

void CAppCmdLineInfo::ParseCommandLine(const std::vector<CString>& args) {
    if (args.empty()) {
        autoSync = false;
        return;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string_view arg = args[i].view();
        const bool last = i + 1 == args.size();
        if (!arg.empty() && (arg[0] == u'/' || arg[0] == u'-')) {
            const std::u16string_view rest = arg.substr(1);
            if (EqualsNoCase(rest, u"AutoSync") || EqualsNoCase(rest, u"Background")) {
                ParseParam(rest, true, last);
                continue;
            }
        }
        ParseParam(arg, false, last);
    }
}

StartupPlan DecideStartup(const CAppCmdLineInfo& line, int userLevel, bool autoSyncEnabled, int showCommand) {
    StartupPlan plan;
    plan.showCommand = showCommand;
    if (line.background) plan.showCommand = SW_SHOWMINNOACTIVE;
    bool autoSync = line.autoSync;
    if (autoSync) {
        // The level is checked first, so at level 0 the refusal is Level even when AutoSync is
        // disabled.
        if (userLevel == 0) {
            plan.refusal = AutoSyncRefusal::Level;
            autoSync = false;
        } else if (!autoSyncEnabled) {
            plan.refusal = AutoSyncRefusal::Disabled;
            autoSync = false;
        }
    }
    // Trace: /Background alone gives 7 and no file, so the window shows normally and
    // backgroundIgnored is set; with a file and an allowed AutoSync, the 7 survives and becomes
    // SW_HIDE below.
    if ((line.fileName.IsEmpty() || !autoSync) && IsMinimised(plan.showCommand)) {
        plan.showCommand = SW_SHOWNORMAL;
        plan.backgroundIgnored = line.background;
    }
    if (plan.showCommand == SW_SHOWMINNOACTIVE) plan.showCommand = SW_HIDE;
    plan.autoSync = autoSync && !line.fileName.IsEmpty();
    return plan;
}
