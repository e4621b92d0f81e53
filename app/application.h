#pragma once
// The application object's state, what runs without windows: the application settings
// ("Settings") and the defaults for new profiles ("NewProfileDefaults"), the application
// log (a CFileLogger), both recent lists (profiles: "Recent File List", "File%d";
// projects: "Recent Project List", "Project%d"; 12 entries each), the user level, the
// AutoSync-running flag, the help-in-progress flag, the maintenance key sequence, and the
// notification-area functions, which reach the main frame through a CTrayHost that the
// main frame (tests: a stand-in) installs. The windows' part of the application object
// (start, commands, end) is ui/app_instance.h.
//
// Tray tips are keyed: a window sets its line under its own key and removes it (an empty
// text) when it goes; the main frame joins the lines into the icon's tooltip.
//
// Threads: user-interface thread only (the log itself takes entries from any thread).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/file_logger.h"
#include "app/preferences.h"
#include "app/recent_file_list.h"
#include "platform/core/cstring.h"

class RegistryProfile;

class CTrayHost {
public:
    virtual ~CTrayHost() = default;
    // Hides the main window to the notification area.
    virtual void HideToTray() = 0;
    virtual bool IsInTray() const = 0;
    // Shows the main window again.
    virtual void RestoreFromTray() = 0;
    // The active child window's title made again (nothing without one).
    virtual void UpdateActiveFrameTitle() {}
    // Replaces the line of key or appends it; the tooltip is built again.
    virtual bool SetTrayTipText(std::uintptr_t key, const CString& text) = 0;
    // False when no line has the key.
    virtual bool RemoveTrayTipText(std::uintptr_t key) = 0;
    // A balloon with the text while in the tray; with wait, returns after the balloon's time.
    virtual void NotifyFromTray(const CString& text, bool wait) = 0;
};

class CApp {
public:
    CApp();
    ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    bool IsAutoSyncRunning() const { return autoSyncRunning_; }
    void SetAutoSyncRunning(bool running) { autoSyncRunning_ = running; }
    // The "AutoSyncOnError" preference: 1 ignores every error of an unattended run.
    std::int32_t AutoSyncOnError() const;
    void SetAutoSyncOnError(std::int32_t value);
    // True while an unattended run is active with "AutoSyncOnError" 1. Then no question of
    // the run shows a box: every error question (loading and saving a profile, the scan, the
    // synchronisation) is answered Ignore, and the daylight-saving question Yes. Every such
    // question asks this, so the rule lives here alone.
    bool AnswersErrorsUnattended() const;

    // The program runs where nobody can see a window (the offscreen platform): no box, balloon
    // or tray, and every question answered by the unattended policy (ui/main).
    bool IsHeadless() const { return headless_; }
    void SetHeadless(bool headless) { headless_ = headless; }
    // Set once the program was told to end (a termination signal): a running scan or
    // synchronisation is cancelled without a question, nothing more is asked, and the program
    // ends as soon as the runs have stopped.
    bool IsEnding() const { return ending_; }
    void SetEnding(bool ending) { ending_ = ending; }

    // The application's settings; null while none is open. Not owned.
    RegistryProfile* Settings() const { return settings_; }
    void SetSettings(RegistryProfile* settings) { settings_ = settings; }

    CAppPreferences& Preferences() { return preferences_; }
    CProfilePreferences& NewProfileDefaults() { return newProfileDefaults_; }
    CFileLogger& Logger() { return log_; }
    RecentFileList& RecentFiles() { return recentFiles_; }
    RecentFileList& RecentProjects() { return recentProjects_; }

    // Both preference stores and both recent lists from the settings (nothing without settings).
    void LoadSettings();
    // The modified preferences and both recent lists to the settings, in one transaction of
    // the store (all or nothing, one wait for a store another program keeps busy). False
    // with the store's Win32 code as the last error when they could not be saved; true
    // without settings and for a store that keeps no changes (read-only or newer: the start
    // told the user so).
    bool SaveSettings();

    // "UserLevel": 0 normal, 1 expert.
    std::int32_t UserLevel() const;
    bool IsExpertLevel() const { return UserLevel() > 0; }
    // A change of level is stored (marked modified), logged ("User level: %i") and file
    // logging configured again; false when the level was that already.
    bool SetUserLevel(std::int32_t level);
    // "User level: %i" with the level, as a log line.
    void LogUserLevel();

    // Applies the log-file preferences to the application log: off, or for unattended runs
    // only while none runs, or at the normal user level (logged) the file is closed;
    // otherwise it is opened, or, open with the same pattern, only its limit changes.
    void ConfigureFileLogging();

    // The report of a crash goes to the application log's file (platform/core/crash_handler.h).
    void InstallCrashHandler();

    // The process's exit code: the worst severity logged (0, 1 warning, 2 error).
    int ExitCode() const;

    // Set while a help file is being looked for; cleared on every way out.
    bool IsHelpInProgress() const { return helpInProgress_; }
    void SetHelpInProgress(bool on) { helpInProgress_ = on; }
    // The help file in use: "HelpFile" at start-up; help asked while it names no file looks
    // for one (the windows' WinHelp) and sets it and "HelpFile".
    const CString& HelpPath() const { return helpPath_; }
    void SetHelpPath(const CString& path) { helpPath_ = path; }

    // The maintenance key sequence "BRIMOX": Arm (Ctrl+X) starts it; each key down then
    // advances it while it matches. Returns true for the key that completes it (the menu is
    // shown, the key consumed); a wrong key, any system key (Alt) disarms.
    void ArmMaintenanceKeys() { maintenanceKeyIndex_ = 0; }
    bool MaintenanceKeyDown(std::uint32_t virtualKey, bool systemKey, std::uint32_t repeatBits);
    int MaintenanceKeyIndex() const { return maintenanceKeyIndex_; }

    // Not owned; null removes it. Without a host the tray functions do nothing (IsInTray: false).
    void SetTrayHost(CTrayHost* host) { tray_ = host; }
    CTrayHost* TrayHost() const { return tray_; }
    void HideToTray();
    bool IsInTray() const;
    // Shows the main window again and lets its active child window make its title again.
    void RestoreFromTray();
    // Sets (empty: removes) the line of key.
    void SetTrayTipText(std::uintptr_t key, const CString& text);
    void NotifyFromTray(const CString& text, bool wait);

private:
    bool autoSyncRunning_ = false;
    bool headless_ = false;
    bool ending_ = false;
    bool helpInProgress_ = false;
    CString helpPath_;
    int maintenanceKeyIndex_ = -1;
    RegistryProfile* settings_ = nullptr;
    CTrayHost* tray_ = nullptr;
    CAppPreferences preferences_;
    CProfilePreferences newProfileDefaults_;
    CFileLogger log_;
    RecentFileList recentFiles_;
    RecentFileList recentProjects_;
};

// The one application object.
CApp& GetApp();
