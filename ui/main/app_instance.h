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
// refused at the normal level, when it is off, or when the settings store cannot be used),
// the placement, the window shown; then what opening the settings store found (a box, or
// for an unattended run a line on standard error), the refusal's message, the file named on
// the command line opened, and without a file the Quickstart command. An unattended start
// (AutoSync accepted) runs RunAutoSync (app_instance_autosync.cpp) and ends the program
// when the run says so. ExitInstance saves the settings (a failure is logged and, where
// someone can see it, shown) and returns the worst severity logged.
//
// Headless (CApp::IsHeadless, set by main() when the program runs on the offscreen platform):
// every log entry is also a line on standard error, every question is answered by the
// unattended policy (gui::UnattendedPromptRunner: refused, and logged with its text), and a
// start that is not an accepted unattended run ends at once with exit code 2 and one error
// line, changing nothing on disk.
//
// The end without questions (app_instance_end.cpp): a termination signal (SIGINT, SIGTERM,
// SIGHUP, once WatchTerminationSignals was called) or the end of a headless run. A running
// scan or synchronisation is cancelled (its confirmation answered without a box), every
// open question ends with its refusing answer and later ones get it at once, and once the
// program is back in its event loop the layout is saved, the documents are closed without
// saving (each unsaved one logged as a warning) and the program ends with its worst severity.
//
// It installs the help hook (F1 in any window: WinHelp) and the message box's hook that
// brings the main window back from the notification area; both go with it.
//
// Commands in its table (asked after the active window and the frame): Save all (every
// profile, then the open project with its members), the user levels, the maintenance key
// sequence, New and Open profile (Open takes several files, opened in the dialog's order until
// one fails), New, Open and Close project and the recent projects (app_instance_project.cpp),
// About, the recent files, the help page and the help on the shortcuts (through the help
// hook), the preferences (at the user level's mode), the maintenance settings and Quickstart;
// New and Open profile, Open project, a recent file or project and Quickstart bring the window
// back from the notification area (not during an unattended run). Commands it does not take
// go to the open project (CProjDoc's table).
//
// Projects: at most one is open (CProjDoc, owned here). Opening another, or a new one, first
// closes the open one (its save question; a refusal keeps it and opens nothing). A project
// closes once every question agreed and its post-processing command agreed too. Closing the
// program asks the project first, then the profiles, then runs the project's post-processing;
// the profiles close, then the project.
//
// User-interface thread only. Not copyable; lives for the whole run.
#include <QObject>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "platform/core/cstring.h"
#include "platform/core/settings_store.h"
#include "platform/gui/command_target.h"
#include "ui/main/main_frame.h"
#include "ui/main/tray_icon.h"

class CAppDoc;
class CAppDocManager;
class CAppDocTemplate;
class CDocView;
class CProjDoc;
class QTimer;
class RegistryProfile;
class StreamLogView;
namespace gui {
class ScopedPromptRunner;
class TerminationNotifier;
class UnattendedPromptRunner;
}  // namespace gui

class CAppInstance : public QObject, public gui::CommandRows<CAppInstance>, public MainFrameOwner {
    Q_OBJECT

public:
    CAppInstance();
    ~CAppInstance() override;

    // The settings store to use instead of the per-user one (tests; path: its file, for the
    // messages), and the tray icon the frame gets (null: the system's). Before InitInstance.
    void UseSettingsStore(plat::SettingsStore* store, const CString& path = {}) {
        externalStore_ = store;
        storeStatus_.path = path;
    }
    void UseTrayIcon(std::unique_ptr<TrayIcon> tray) { tray_ = std::move(tray); }
    // The folder of the language and help files (GetProgramDataFolder unless a test gives
    // another, with its trailing '/'). Before InitInstance.
    void UseDataFolder(const CString& folder) { dataFolder_ = folder; }
    const CString& DataFolder() const { return dataFolder_; }
    // The view each profile window gets (the profile view unless a test gives another).
    void UseViewFactory(std::function<CDocView*()> makeView) { makeView_ = std::move(makeView); }
    // The stream a headless program writes its log lines to (standard error unless a test
    // gives another). Before InitInstance.
    void UseLogStream(std::FILE* stream) { logStream_ = stream; }
    // SIGINT, SIGTERM and SIGHUP end the program without questions from now on (main();
    // tests call OnTerminationSignal instead).
    void WatchTerminationSignals();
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
    // path. A member profile of the open project opens as that member. False when it failed.
    bool OpenDocumentFile(const CString& path);
    // The same, with the profile's document (null when it failed or was a project).
    CAppDoc* OpenDocument(const CString& path);
    // The open project, null when none.
    CProjDoc* Project() const { return project_.get(); }
    // Opens the project at path (a new one without a path), closing the open one first (see
    // the header); the open project itself when path names its file. Null when nothing is
    // open afterwards (the open failed, or the open project refused to close).
    CProjDoc* OpenProject(const CString& path);
    // The open project's save question, post-processing and close; false when it stays open.
    bool CloseProject();
    // Whether the name ends in the project file's extension (".rvo", any case).
    static bool IsProjectFileName(const CString& name);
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
    // The unattended run of a profile file: the AutoSync-running flag set, file logging
    // configured, every open document's kept result cleared, the start entry (1048), the
    // " AutoSync " pane, the tray line and the balloon; then open (which scans a profile that
    // was not open), the unattended synchronisation and, with closeAfter, save and close, a
    // step with errors ending the steps unless "AutoSyncOnError" is 1 and a document is open,
    // a cancelled step ending them; the outcome logged (0 finished, 1 cancelled, 2 with
    // errors), pane, line and flag taken back; then the report: a box or a balloon by the
    // outcome, the tray and closeAfter. True when the program stays, false when the caller
    // ends it. Headless, or once the program is ending, the report is a log line and the
    // result is always false (a box would wait for ever).
    bool RunAutoSync(const CString& path, bool closeAfter);
    // A termination signal arrived (its number): the end without questions begins.
    void OnTerminationSignal(int signal);
    // Begins the end without questions (see above); it completes once the program is back in
    // its event loop. A second call does nothing more.
    void EndWithoutQuestions();
    // The end without questions has completed: the window is closed and the event loop told
    // to quit.
    bool HasEnded() const { return ended_; }
    // What opening the settings store found.
    const plat::SettingsOpenStatus& SettingsStatus() const { return storeStatus_; }

    // A key down for the maintenance key sequence (virtual key, Alt held); true when it
    // completed the sequence (the maintenance menu shows).
    bool PreTranslateKeyDown(std::uint32_t virtualKey, bool systemKey);

    // The program runs headless from now on (InitInstance calls it when CApp::IsHeadless is
    // set at its start): every log entry also a line on the log stream, every question
    // answered by the unattended policy.
    void BeginHeadless();

protected:
    std::span<const Row> CommandTable() const override;
    // The open project takes the commands the application does not.
    gui::CommandTarget* NextCommandTarget() const override;

private:
    // The Quickstart dialog over the recent lists, then its choice: a new or opened project or
    // profile through its command, a recent file opened, or run unattended (AutoSync; the
    // project that is open already only after the user agreed to run it as it is, 1227).
    void OnQuickstart();
    void RestoreAfterOpening();
    void OnProjectOpen();
    void OnRecentProject(int id);
    void OnSaveAll();
    // The unattended policy as the prompt runner from now on (a no-op when installed).
    void InstallUnattendedPolicy();
    // A refused unattended request without a display (autoSyncAsked: the switch was given):
    // one error line, nothing changed.
    void RefuseHeadlessStart(bool autoSyncAsked);
    // What opening the settings store found: a warning (an error when it refuses the
    // unattended run), and where someone can see a window, a box over the main window.
    void TellSettingsStatus(bool showBox);
    // The settings and the layout saved at the end; a failure logged and, where someone can
    // see it, shown.
    void SaveSettingsAtEnd();
    // Ends the program once no question, dialog or run is on the stack any more.
    void TryToEnd();
    void OnUserLevelNormal();
    void OnUserLevelExpert();
    void OnFileOpen();
    // Opens the file of that name as it stands (a path chosen in a dialog, or a name already
    // normalised).
    bool OpenNamedFile(const CString& name);
    // The same, with the profile's document (null when it failed or was a project).
    CAppDoc* OpenNamedDocument(const CString& name);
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
    std::unique_ptr<CProjDoc> project_;
    int untitledProjects_ = 0;  // the number of the last new project
    CAppCmdLineInfo commandLine_;
    StartupPlan plan_;
    bool hooksInstalled_ = false;
    plat::SettingsOpenStatus storeStatus_;
    std::FILE* logStream_ = stderr;
    std::unique_ptr<StreamLogView> logStreamView_;
    std::unique_ptr<gui::UnattendedPromptRunner> policy_;
    std::unique_ptr<gui::ScopedPromptRunner> policyScope_;
    std::unique_ptr<gui::TerminationNotifier> signals_;
    QTimer* endTimer_ = nullptr;
    bool started_ = false;       // InitInstance has returned and its event loop runs
    bool refusedStart_ = false;  // a headless start refused: nothing is saved at the end
    bool ended_ = false;
};
