#pragma once
// CAppInstance: the application object's start, commands and end, the part that needs the
// windows (its state is CApp's, app/application.h). main() makes one after the
// QApplication, calls InitInstance, runs the event loop and returns ExitInstance's code.
//
// InitInstance: the command line (CAppCmdLineInfo), the settings store, both preference
// stores and both recent lists, the language ("Language", before any window is made; what
// it could not use is logged once the log is set up) and the help file in use ("HelpFile"),
// the dialog builder, the main frame (a failure ends the
// start), file logging, the start's log lines, the show command (Background, AutoSync
// refused at the normal level or when it is off), the placement, the window shown; then
// the refusal's message, the file named on the command line opened, and without a file
// the Quickstart command. An unattended start (AutoSync accepted) shows no window and runs
// RunAutoSync, which is not built yet: it logs an error and the program ends by itself
// with that error's exit code. ExitInstance saves the settings and returns the worst
// severity logged.
//
// It installs the help hook (F1 in any window: WinHelp) and the message box's hook that
// brings the main window back from the notification area; both go with it.
//
// Commands in its table (asked after the active window and the frame): Save all, the user
// levels, the maintenance key sequence, New and Open profile (Open takes several files,
// opened in the dialog's order until one fails), About, the recent files, the help page and
// the help on the shortcuts (through the help hook), the preferences (at the user level's
// mode) and the maintenance settings; New, Open and a recent file bring the window back from
// the notification area (not during an unattended run). The project commands and Quickstart
// come with their own windows: until then their rows have no handler, so they show disabled
// and do nothing.
//
// User-interface thread only. Not copyable; lives for the whole run.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "platform/core/cstring.h"
#include "platform/gui/command_target.h"
#include "ui/main/main_frame.h"
#include "ui/main/tray_icon.h"

class CAppDocManager;
class CAppDocTemplate;
class CDocView;
class RegistryProfile;
namespace plat {
class SettingsStore;
}

class CAppInstance : public QObject, public gui::CommandRows<CAppInstance>, public MainFrameOwner {
    Q_OBJECT

public:
    CAppInstance();
    ~CAppInstance() override;

    // The settings store to use instead of the per-user one (tests), and the tray icon the
    // frame gets (null: the system's). Before InitInstance.
    void UseSettingsStore(plat::SettingsStore* store) { externalStore_ = store; }
    void UseTrayIcon(std::unique_ptr<TrayIcon> tray) { tray_ = std::move(tray); }
    // The folder of the language and help files (GetProgramDataFolder unless a test gives
    // another, with its trailing '/'). Before InitInstance.
    void UseDataFolder(const CString& folder) { dataFolder_ = folder; }
    const CString& DataFolder() const { return dataFolder_; }
    // The view each profile window gets (the profile view unless a test gives another).
    void UseViewFactory(std::function<CDocView*()> makeView) { makeView_ = std::move(makeView); }
    CAppDocTemplate* ProfileTemplate() const { return profiles_.get(); }

    // args: the command line after the program's name. False when the start failed.
    bool InitInstance(const std::vector<CString>& args);
    // Saves the settings; the process's exit code.
    int ExitInstance();

    CMainFrame* MainFrame() const { return frame_.get(); }
    const CAppCmdLineInfo& CommandLine() const { return commandLine_; }
    const StartupPlan& Plan() const { return plan_; }

    // Opens a profile (or, by its extension, a project) named on the command line, in the
    // recent list or by the Quickstart: quotes that wrap the whole name taken off, made a full
    // path. False when it failed.
    bool OpenDocumentFile(const CString& path);
    bool SaveAllModified() override;
    bool HasModifiedDocuments() const override;
    bool HasBusyDocuments() const override;
    std::size_t DocumentCount() const;
    void CloseAllDocuments() override;
    // The open or save file dialog of a profile (profile true) or project; true with the
    // chosen path in fileName.
    bool DoPromptFileName(CString& fileName, bool open, bool profile, std::uint32_t flags);
    // Opens the help for a help context (0: its entry page). Nothing while a help search runs.
    // When the help file in use (CApp::HelpPath) names no file, "HelpFile" is taken if it
    // names one; else, with the help-in-progress flag set, the data folder's help file of the
    // language ("Language") is taken, and without one question 1103 asks: Yes chooses a file
    // (ChooseHelpFile; cancelled: nothing), No goes on without one, Cancel ends. A file found
    // becomes the help file in use and "HelpFile" (marked modified). The flag is cleared on
    // every way out. The context's topic (FindHelpTopic: its page and anchor, or the entry
    // page) is opened by the launcher as a file URL; without a help file nothing opens.
    void WinHelp(std::uint32_t context = 0);
    // The preferences sheet (ui/prefs/show_preferences.h) over the application's stores and
    // every open profile: mode 0 normal, 1 expert, 2 maintenance. IDOK or IDCANCEL.
    int ShowPreferencesSheet(int mode);
    // The unattended run of a file (see above): true when the program stays, false when the
    // caller ends it.
    bool RunAutoSync(const CString& path, bool closeAfter);
    // A key down for the maintenance key sequence (virtual key, Alt held); true when it
    // completed the sequence (the maintenance menu shows).
    bool PreTranslateKeyDown(std::uint32_t virtualKey, bool systemKey);

protected:
    std::span<const Row> CommandTable() const override;

private:
    void RestoreAfterOpening();
    void OnUserLevelNormal();
    void OnUserLevelExpert();
    void OnFileOpen();
    // Opens the file of that name as it stands (a path chosen in a dialog, or a name already
    // normalised).
    bool OpenNamedFile(const CString& name);
    bool eventFilter(QObject* watched, QEvent* event) override;

    CString dataFolder_;
    plat::SettingsStore* externalStore_ = nullptr;
    std::unique_ptr<plat::SettingsStore> store_;
    std::unique_ptr<RegistryProfile> settings_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<CMainFrame> frame_;
    std::function<CDocView*()> makeView_;
    std::unique_ptr<CAppDocTemplate> profiles_;
    std::unique_ptr<CAppDocManager> documents_;
    CAppCmdLineInfo commandLine_;
    StartupPlan plan_;
    bool hooksInstalled_ = false;
};
