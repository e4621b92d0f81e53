/*
 * Holds the windowless application state and saves it through the RegistryProfile installed with
 * SetSettings; loading and saving do nothing until one is set. SetUserLevel and the log-file
 * preferences meet in ConfigureFileLogging, which decides whether the application log keeps,
 * reopens or closes its file. Tray calls pass to the installed CTrayHost and do nothing without
 * one.
 */
#include "app/application.h"

#include "app/exception_texts.h"
#include "app/preference_bounds.h"
#include "app/registry_profile.h"
#include "platform/core/crash_handler.h"
#include "platform/core/settings_store.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

constexpr char16_t kSettingsSection[] = u"Settings";
constexpr char16_t kNewProfileSection[] = u"NewProfileDefaults";
// "BRIMOX" as virtual-key codes (the letters' upper-case codes).
constexpr char kMaintenanceKeys[] = "BRIMOX";

}  // namespace

CApp::CApp()
    : recentFiles_(u"Recent File List", u"File%d", 12), recentProjects_(u"Recent Project List", u"Project%d", 12) {}

CApp::~CApp() = default;

std::int32_t CApp::AutoSyncOnError() const { return preferences_.GetNumber(PREF_AUTO_SYNC_ON_ERROR); }

void CApp::SetAutoSyncOnError(std::int32_t value) { preferences_.SetNumber(PREF_AUTO_SYNC_ON_ERROR, value); }

// Both must hold: an AutoSyncOnError of 1 changes nothing during an interactive session.
bool CApp::AnswersErrorsUnattended() const { return autoSyncRunning_ && AutoSyncOnError() == 1; }

void CApp::LoadSettings() {
    if (!settings_) return;
    preferences_.LoadFromRegistry(*settings_, kSettingsSection);
    newProfileDefaults_.LoadFromRegistry(*settings_, kNewProfileSection);
    recentFiles_.ReadList(*settings_);
    recentProjects_.ReadList(*settings_);
}

bool CApp::SaveSettings() {
    // A read-only store counts as success: nothing is written, and callers see no failure.
    if (!settings_ || settings_->Store().IsReadOnly()) return true;
    // One change: a store another program keeps busy is waited for once, not once a value.
    plat::SettingsStore::Transaction transaction(settings_->Store());
    if (!transaction.IsActive()) return false;
    bool ok = preferences_.SaveToRegistry(*settings_, kSettingsSection);
    // Each save stands left of && so it still runs after an earlier one failed; ok only gathers
    // the results, and Commit is reached only when all four succeeded.
    ok = newProfileDefaults_.SaveToRegistry(*settings_, kNewProfileSection) && ok;
    ok = recentFiles_.WriteList(*settings_) && ok;
    ok = recentProjects_.WriteList(*settings_) && ok;
    return ok && transaction.Commit();
}

std::int32_t CApp::UserLevel() const { return preferences_.GetNumber(PREF_USER_LEVEL); }

bool CApp::SetUserLevel(std::int32_t level) {
    if (UserLevel() == level) return false;
    preferences_.SetNumber(PREF_USER_LEVEL, level);
    LogUserLevel();
    ConfigureFileLogging();
    return true;
}

void CApp::LogUserLevel() { log_.LogText(CString::Format(LoadString(IDS_USER_LEVEL).view(), UserLevel())); }

void CApp::ConfigureFileLogging() {
    // The checks go from the broadest down: logging off, then AutoSync-only logging outside a run,
    // then the normal level; each closes any open file.
    if (!preferences_.GetBool(PREF_LOG_FILE_ENABLE)) {
        log_.Close();
        return;
    }
    if (preferences_.GetBool(PREF_LOG_FILE_AUTO_SYNC) && !autoSyncRunning_) {
        log_.Close();
        return;
    }
    if (UserLevel() == 0) {
        log_.LogInfo(IDS_FILE_LOGGING_LEVEL_0);
        log_.Close();
        return;
    }
    const CString pattern = preferences_.GetText(PREF_LOG_FILE_PATH);
    const std::uint32_t limit = LogFileLimitBytes(preferences_.GetNumber(PREF_LOG_FILE_LIMIT));
    // With an unchanged pattern the open file is kept and only its size limit follows the
    // preference; a new pattern closes it and opens the new name.
    if (log_.IsOpen()) {
        if (log_.GetPattern() == pattern) {
            log_.SetLimit(limit);
            return;
        }
        log_.Close();
    }
    log_.Open(pattern, preferences_.GetBool(PREF_LOG_SHOW_UTC), limit, preferences_.GetBool(PREF_LOG_FILE_TRUNCATE));
}

void CApp::InstallCrashHandler() {
    // The signals' texts are those of the matching exception codes; an abort has none.
    struct Row {
        plat::CrashSignal signal;
        std::uint32_t code;
    };
    static constexpr Row rows[] = {{plat::CrashSignal::Segv, 0xC0000005},
                                   {plat::CrashSignal::Bus, 0xC0000006},
                                   {plat::CrashSignal::Ill, 0xC000001D},
                                   {plat::CrashSignal::Fpe, 0xC0000094}};
    std::vector<plat::CrashSignalText> texts;
    for (const Row& row : rows)
        texts.push_back(
            {row.signal, ExceptionCodeName(row.code).ToUtf8(), ExceptionCodeDescription(row.code).ToUtf8()});
    texts.push_back({plat::CrashSignal::Abrt, "Abort", "The program stopped itself after an internal error."});
    plat::InstallCrashHandler(texts.data(), texts.size());
    // Publishes the open log file, if any, as the place a crash report is written; closing the
    // file and each successful write publish it again.
    log_.SetCrashReportTarget(true);
}

int CApp::ExitCode() const { return WorstSeverity(); }

// A disarmed sequence (-1) ignores every key. Armed at 0, the keys B, R, I, M and O each move the
// index on by one; X moves it to 6, where the text ends, so the sequence disarms and true is
// returned.
bool CApp::MaintenanceKeyDown(std::uint32_t virtualKey, bool systemKey, std::uint32_t repeatBits) {
    if (maintenanceKeyIndex_ < 0) return false;
    // A repeated key (non-zero repeatBits) or a system key disarms just as a wrong key does, so
    // holding a letter down cannot count it twice.
    if (systemKey || repeatBits != 0 ||
        virtualKey != static_cast<std::uint32_t>(kMaintenanceKeys[maintenanceKeyIndex_])) {
        maintenanceKeyIndex_ = -1;
        return false;
    }
    ++maintenanceKeyIndex_;
    if (kMaintenanceKeys[maintenanceKeyIndex_] != '\0') return false;
    maintenanceKeyIndex_ = -1;
    return true;
}

void CApp::HideToTray() {
    if (tray_) tray_->HideToTray();
}

bool CApp::IsInTray() const { return tray_ && tray_->IsInTray(); }

void CApp::RestoreFromTray() {
    if (!tray_) return;
    tray_->RestoreFromTray();
    tray_->UpdateActiveFrameTitle();
}

void CApp::SetTrayTipText(std::uintptr_t key, const CString& text) {
    if (!tray_) return;
    if (text.IsEmpty())
        tray_->RemoveTrayTipText(key);
    else
        tray_->SetTrayTipText(key, text);
}

void CApp::NotifyFromTray(const CString& text, bool wait) {
    if (tray_) tray_->NotifyFromTray(text, wait);
}

CApp& GetApp() {
    static CApp app;
    return app;
}
