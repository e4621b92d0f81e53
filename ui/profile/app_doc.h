#pragma once
// CAppDoc: the document of one synchronisation profile. It owns the profile's engine state
// (the database), the selection index the views and commands work on, the stored column
// widths of the plan grid, the profile's own preferences and the adaptor that hands them to
// the engine. It loads and saves the profile file with an abort/retry/ignore question on
// every failure, runs the after-open scan, the scan and the synchronisation through their
// modal progress dialogs, writes the profile's lines to the application log and tells its
// views what changed (update hints, doc_view.h).
//
// In use: a profile is used by one running program at a time. From the moment it is opened
// (or first saved under its name) until it is closed the document holds the profile's lock
// (platform/core/in_use_lock.h); a profile another running program holds is not opened, and
// not saved over, but refused with the error "in use" through the usual error question.
//
// Saving is atomic: the file is written to a temporary file beside it and renamed over it
// only when complete (SignedOFStream), so a failure at any step before the rename leaves the
// old file byte for byte; a save that did not put the new file in place returns false and the
// document stays modified, whatever the answer to the error question (Ignore included).
//
// Answers of the error questions: Retry runs the whole load (save) again from its first step;
// every other answer (Abort, Ignore, no answer) ends it: a load then leaves an empty document
// and returns false, a save returns false.
//
// Its commands reach it from its views (CAppView::OnCmdMsg), as the next target of the main
// window's command chain after the active profile window's view; its command table holds those
// whose enabling is the document's own.
//
// Files are reached through the database's file system (tests put the fault injector there).
// Ownership: a document with a template belongs to it (CAppDocTemplate) and is deleted by
// OnCloseDocument; its views belong to their frames. User-interface thread only; nothing
// throws but std::bad_alloc.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/core_adaptors.h"
#include "app/preferences.h"
#include "engine/error_info.h"
#include "engine/run_result.h"
#include "engine/sync_database.h"
#include "platform/core/cstring.h"
#include "platform/gui/command_target.h"
#include "ui/profile/doc_view.h"
#include "ui/profile/grid_outline.h"

class CAppDocTemplate;
class CLogger;
class CProjDoc;

namespace plat {
class InUseLock;
}

namespace gui {
class Window;
}

class CAppDoc : public gui::CommandRows<CAppDoc> {
public:
    // The blob records the document keeps in the profile file besides the database.
    static constexpr std::int32_t kOutlineBlob = 2;
    static constexpr std::int32_t kPreferencesBlob = 3;
    // The kept scan result while no after-open scan result stands (see ClearLastScanResult).
    static constexpr int kNoScanResult = -1;

    // The database reports to the application log and reads its settings through the
    // adaptor over the application's and this profile's preferences.
    CAppDoc();
    ~CAppDoc() override;
    CAppDoc(const CAppDoc&) = delete;
    CAppDoc& operator=(const CAppDoc&) = delete;

    // --- The document's name and state (app_doc.cpp) ---

    const CString& GetTitle() const { return title_; }
    // Also the frames' titles.
    void SetTitle(const CString& title);
    const CString& GetPathName() const { return pathName_; }
    // The path made absolute and normalised (as given when that fails); the title becomes its
    // file name. addToMru is the recent-file list's, which the application keeps.
    virtual void SetPathName(const CString& path, bool addToMru = true);
    // The modified flag, else whether the profile's preferences changed.
    virtual bool IsModified() const;
    virtual void SetModifiedFlag(bool modified = true);
    // An empty profile: database, selection, the default column widths; hint 5 to the views.
    virtual void DeleteContents();

    // --- Files (app_doc_file.cpp) ---

    // The new-profile dialog (through the prompt runner), then the database over its two
    // directories. False when cancelled or the directories cannot be used (shown).
    virtual bool OnNewDocument();
    // Loads the profile file (see above). True when a profile was loaded.
    virtual bool OnOpenDocument(const CString& path);
    // Saves the profile file (see above). True when the new file is in place.
    virtual bool OnSaveDocument(const CString& path);
    // Logs the close (and a warning when changes are dropped), closes the views' frames and,
    // with a template, deletes the document: nothing may use it afterwards.
    virtual void OnCloseDocument();
    // Asks whether to save a modified document (saves without asking during an unattended
    // run). False when the document must stay open: Cancel, or a save that failed.
    virtual bool SaveModified();
    // Saves under path; an empty path asks for a file (a name proposed from the title).
    // replace: the document takes the new name. False when cancelled or the save failed.
    virtual bool DoSave(const CString& path, bool replace = true);
    // Saves under the document's path name (asks for one when it has none).
    bool DoFileSave();

    // --- Views (app_doc.cpp) ---

    void AddView(CDocView* view);
    void RemoveView(CDocView* view);
    const std::vector<CDocView*>& Views() const { return views_; }
    CDocView* GetFirstView() const { return views_.empty() ? nullptr : views_.front(); }
    // OnUpdate of every view but the sender.
    void UpdateAllViews(CDocView* sender, std::int32_t hint, CProxy* hintObject);
    // Hint 10: the views read the display preferences again.
    void RefreshViews();
    // Stores the width of a column 0 to 12 and marks the document modified; other indexes are
    // ignored.
    void SetColumnWidth(int index, int width);
    // The stored widths to the first view (CDocView::SetColumnWidths); false without a view.
    bool SendColumnWidths();
    // True while a column the view sizes from its contents (2-12) still has width -1.
    bool HasUnmeasuredColumnWidths() const;
    // Brings the first view's frame to the top, with restore a frame that is not maximised
    // restored; false without a view or frame.
    bool ActivateView(bool restore);

    // --- Runs (app_doc_run.cpp) ---

    // The after-open step the template calls: the paths logged, then an opened profile (path
    // given) gets its column widths and a scan, a new one a scan (binary when chosen), its
    // column widths and an empty command history. The scan's result is kept. True.
    virtual bool Rescan(const CString& path, bool visible);
    // The scan through its progress dialog, then the after-scan options; the dialog's result.
    RunResult RunScan(bool binary);
    // The plan carried out through the synchronisation dialog when anything is pending.
    RunResult RunSynchronization();
    // The profile's part of an unattended run: a scan first when the kept result was cleared,
    // ambiguous entries settled by "AutoSyncOnAmbiguous", then the synchronisation.
    RunResult RunAutoSyncProfile();
    // After a scan that found a daylight-saving shift: asks (or, where the application
    // answers unattended, CApp::AnswersErrorsUnattended, takes Yes) and moves the database
    // times.
    void CompensateDst();
    // Logs the record and asks abort/retry/ignore (Ignore without a box where the application
    // answers unattended, CApp::AnswersErrorsUnattended); the standard id answered.
    int AskOnError(const ErrorInfo& record, std::uint32_t captionId);

    // The document's commands as its views hand them on (OnCmdMsg, UpdateCommand): Change
    // Directories, enabled while the database is loaded (a profile with its roots).

    // Commands this document's runs need.
    // Scan (binary: the binary scan): a finished scan takes the main window back from the
    // notification area, any other result is shown.
    void OnScan(bool binary);
    // Marks every entry that has something to do (a deletion, a copy, with the application's
    // "AmbiguousIsNotHarmless" an ambiguous entry) with all its ancestors (app/plan_walks.h);
    // hint 6.
    void OnHideHarmless();
    // Every entry takes its best choice (keepUnrecorded: the unattended form); the command's
    // hint to the views.
    void OnGlobalBestChoice(bool keepUnrecorded = false);
    // Change Directories: the dialog with the current roots, the question, the new roots;
    // after a failure nothing else changes, after success the profile is modified and scanned.
    void OnChangeDirectories();

    // --- Log lines (app_doc_run.cpp) ---

    void LogPaths();
    void LogScanStatistics();
    void LogSyncStatistics();

    // --- Members ---

    CSyncDataBase& Database() { return database_; }
    CProxy& Selection() { return selection_; }
    CGridOutline& Outline() { return outline_; }
    CProfilePreferences& ProfilePreferences() { return profilePreferences_; }
    CCorePreferences& EnginePreferences() { return enginePreferences_; }
    CLogger* Logger() const { return logger_; }
    // The path text of the log lines.
    const CString& GetProfilePath() const { return pathName_; }
    bool IsBinary() const { return binary_ != 0; }
    // The after-open scan's result (0 finished, 1 cancelled, 2 with errors) or kNoScanResult.
    int LastScanResult() const { return lastScanResult_; }
    // The unattended run of a profile that stayed open clears it: its plan may be stale, and
    // RunAutoSyncProfile then scans first.
    void ClearLastScanResult() { lastScanResult_ = kNoScanResult; }
    // The open project the profile belongs to (not owned), null when independent.
    CProjDoc* GetProject() const { return project_; }
    void SetProject(CProjDoc* project) { project_ = project; }
    // Null for a document made without a template.
    CAppDocTemplate* GetDocTemplate() const { return template_; }

    // The directories typed in the new-profile dialog.
    CString m_newLeft;
    CString m_newRight;

protected:
    std::span<const Row> CommandTable() const override;
    // The window the document's dialogs and boxes are parented to: the first view (its
    // window is the main window), null without one.
    gui::Window* DialogParent() const;
    // The frames' titles again.
    void UpdateFrameTitles();

private:
    friend class CAppDocTemplate;
    // Load step 3's own part: the column widths and the preferences by format version.
    void ReadDocumentBlobs(std::uint32_t version);
    // Save step 1's own part; false when a record cannot be stored.
    bool WriteDocumentBlobs();
    // The profile's lock for path (app_doc_in_use.cpp): true when this document holds it
    // (taken now or held already); false with error set (in use, the path) when another
    // running program holds it. The lock taken for a save under another name is kept apart
    // until the document takes that name (SetPathName).
    bool HoldInUseLock(const CString& path, ErrorInfo& error, bool forSave = false);
    // The document is named path now: it keeps the lock of that file (the one its save took,
    // else a new one where it can be had) and lets go of any other.
    void KeepInUseLockFor(const CString& path);

    CString title_;
    CString pathName_;
    bool modified_ = false;
    std::vector<CDocView*> views_;
    CAppDocTemplate* template_ = nullptr;

    CSyncDataBase database_;
    CProxy selection_;
    CProjDoc* project_ = nullptr;
    CGridOutline outline_;
    CProfilePreferences profilePreferences_;
    CCorePreferences enginePreferences_;
    CLogger* logger_;
    std::uint8_t binary_ = 0;
    int lastScanResult_ = kNoScanResult;
    std::unique_ptr<plat::InUseLock> inUse_;       // the lock of the profile's file
    std::unique_ptr<plat::InUseLock> savedUnder_;  // the lock a save under another name took
};
