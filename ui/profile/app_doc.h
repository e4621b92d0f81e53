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
// document stays modified, whatever the answer to the error question (Ignore included). A
// profile whose file the user may not write (read-only, or another user's) is never
// replaced: its save fails as access denied (the error question says so) and it stays
// modified; Save goes to Save As for it. Every save dialog asks before it replaces an
// existing file.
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
// OnCloseDocument; its views belong to their frames. While one of its operations that may run
// a dialog or a message box is on the stack (opening, saving, the save question, a scan, a
// synchronisation, a command that asks, ...) the document is busy: OnCloseDocument then does
// nothing, so no close request that arrives while the dialog runs deletes the document under
// the caller. User-interface thread only; nothing throws but std::bad_alloc.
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
class QMdiSubWindow;
class CProjDoc;
class SyncStatistics;
enum class EntrySelection;                 // app/plan_walks.h
enum ProtectionOperation : std::uint32_t;  // engine/commands/cmd_prot_filters.h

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
    // file name. addToMru: the path joins the application's recent files. A member of a
    // project tells its project (CProjDoc::OnMemberPathChanged).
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
    // Logs the close (and a warning when changes are dropped), closes the views' frames, tells
    // its project (CProjDoc::OnMemberClosed) and, with a template, deletes the document:
    // nothing may use it afterwards. Does nothing while the document is busy (IsBusy).
    virtual void OnCloseDocument();
    // Asks whether to save a modified document (saves without asking during an unattended
    // run). False when the document must stay open: Cancel, or a save that failed.
    virtual bool SaveModified();
    // Saves under path; an empty path asks for a file (a name proposed from the title).
    // replace: the document takes the new name. False when cancelled or the save failed.
    virtual bool DoSave(const CString& path, bool replace = true);
    // Saves under the document's path name (asks for one when it has none).
    bool DoFileSave();

    // Whether one of the document's operations is on the stack (see the header), or one of
    // its project's (a batch holds every member busy).
    bool IsBusy() const;
    // Marks the document busy for the scope's life; scopes nest.
    class OperationScope {
    public:
        explicit OperationScope(CAppDoc& document) : document_(document) { ++document_.operations_; }
        ~OperationScope() { --document_.operations_; }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

    private:
        CAppDoc& document_;
    };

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
    // The frame of the first view; null without one.
    QMdiSubWindow* GetFirstFrame() const;

    // --- Runs (app_doc_run.cpp) ---

    // The after-open step the template calls: the paths logged, then an opened profile (path
    // given) gets its column widths and a scan, a new one a scan (binary when chosen), its
    // column widths and an empty command history. The scan's result is kept. True.
    virtual bool Rescan(const CString& path, bool visible);
    // The scan through its progress dialog, then the after-scan options; the dialog's result.
    RunResult RunScan(bool binary);
    // The plan carried out through the synchronisation dialog when anything is pending.
    RunResult RunSynchronization();
    // The kept scan result; when it was cleared (ClearLastScanResult), a scan runs first and
    // its result is kept.
    RunResult ScanIfCleared();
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

    // --- Commands (app_doc_commands.cpp) ---
    //
    // The profile window's commands that the document carries out. Its own command table
    // (OnCmdMsg, UpdateCommand, as its views hand them on) holds those it enables itself:
    // Scan, Synchronize, Switch Sides, Change Directories, Clear Database, Save and Save As
    // while the database is loaded (a profile with its roots), Binary Scan besides only at
    // the expert level, Undo and Redo while the history can, Close, Report and Export Profile
    // Content always. The plan commands the view enables (by what its grid shows), the filter
    // settings among them, call the operations below from the view's table.
    //
    // The selection: "collecting" it means clearing every marked byte of the selection index
    // and letting the first view mark the entries it shows selected (CDocView::GetSelection);
    // a command that collects does nothing without a view. The engine's commands act on the
    // marked entries and run through the command history; their non-zero hint goes to the
    // views. Marking commands only add marks (the record's FG_MARKED and its filter state's
    // mark) and always send hint 9, so the view selects what they marked. Every command that
    // changes the plan runs under a wait cursor. The modified flag: the selection commands,
    // Best Choice, Change Action Code and Dominate leave it; a protection change that changed
    // something, Switch Sides that did, Clear Database, Change Directories and a
    // synchronisation set it; Undo and Redo set it when what they take back or do again is
    // stored in the profile file (protection rules, sides, selection rules).

    // Scan (binary: the binary scan): a finished scan takes the main window back from the
    // notification area, any other result is shown.
    void OnScan(bool binary);
    // The confirmation with this profile's summary; after OK the synchronisation and its
    // result shown (success too). Cancel, or the profile switched off, does nothing.
    void OnSynchronize();
    // Every collected entry is marked with its whole subtree; hint 9.
    void OnSelectSubtree();
    // Every entry that matches is marked (app/plan_walks.h); hint 9. Nothing without a view.
    void OnSelectEntries(EntrySelection by);
    // The selection rules mark what they select; hint 9. Nothing without a view.
    void OnSelectByFilter();
    // Every entry takes its best choice (keepUnrecorded: the unattended form, which also runs
    // without a view); logged; the command's hint to the views.
    void OnGlobalBestChoice(bool keepUnrecorded = false);
    // The collected entries take their best choice.
    void OnBestChoice();
    // The collected entries that allow the code take it. When the code is not allowed by
    // every collected entry (or none is collected), the question 1205 comes first: any answer
    // but OK unmarks every entry and changes nothing.
    void OnChangeActionCode(ActionCode code);
    // Everything but the collected entries is skipped.
    void OnSkipInverse();
    // side CP_M (left dominates) or CP_S: when the domination cannot reach every collected
    // entry (or none is collected), the question 1206 first, as above.
    void OnDominate(ActionCode side);
    // One protection operation on the collected entries.
    void OnChangeProtection(ProtectionOperation operation);
    // Left and right exchanged; hint 7.
    void OnSwitchSides();
    // The history's step back or forward; its hint (none for 0).
    void OnUndo();
    void OnRedo();
    // Marks every entry that has something to do (a deletion, a copy, with the application's
    // "AmbiguousIsNotHarmless" an ambiguous entry) with all its ancestors (app/plan_walks.h);
    // hint 6.
    void OnHideHarmless();
    // Marks every collected entry with all its ancestors; hint 6.
    void OnHideUnselected();
    // After the question 1110: the database's entries dropped, logged, the profile modified
    // and scanned.
    void OnClearDatabase();
    // Change Directories: the dialog with the current roots, the question, the new roots;
    // after a failure nothing else changes, after success the profile is modified and scanned.
    void OnChangeDirectories();
    // Protection Filter Settings: the protection rules as working entries in their dialog
    // (ui/filters/prot_filter_dlg.h); after OK, under a wait cursor, the entries applied
    // through the history (their hint to the views) and the profile modified.
    void OnProtectionFilterSettings();
    // Selection Filter Settings: a copy of the selection rules in their dialog
    // (ui/filters/sel_filter_dlg.h); after OK, under a wait cursor, the new list installed and
    // applied (its hint to the views, the profile modified).
    void OnSelectionFilterSettings();
    // Report: this profile's report (ui/reports/report_dlg.h). When a count of the ambiguous,
    // skipped, deleted or copied entries (or the protected ones) was chosen, the profile's
    // window is brought up and the command that selects those entries is sent to the main
    // window, which hands it to this window's view.
    void OnReport();
    // Export Profile Content: the profile's content as a text file the user names
    // (ui/reports/profile_export.h). Changes nothing in the profile.
    void OnExportProfileContent();
    // Save: under the path name, but an untitled profile or one whose file the user may not
    // write (read-only, or another user's) asks for a name first (DoSave with no path).
    void OnFileSave();
    // Close: asks to save (SaveModified); unless that refuses, closes the document, which
    // deletes it: nothing may use it afterwards.
    void OnFileClose();

    // --- Log lines (app_doc_run.cpp) ---

    void LogPaths();
    // counted: the statistics of the plan as it stands (null: counted here).
    void LogScanStatistics(const SyncStatistics* counted = nullptr);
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
    // True from a synchronisation that carried out entries until the profile is saved: the
    // database in memory then records copies and deletions the file does not know yet.
    bool HasUnsavedExecution() const { return unsavedExecution_; }
    // The open project the profile belongs to (not owned), null when independent.
    CProjDoc* GetProject() const { return project_; }
    void SetProject(CProjDoc* project) { project_ = project; }
    // Null for a document made without a template.
    CAppDocTemplate* GetDocTemplate() const { return template_; }

    // The directories typed in the new-profile dialog.
    CString m_newLeft;
    CString m_newRight;

    // The frames' titles again.
    void UpdateFrameTitles();

protected:
    std::span<const Row> CommandTable() const override;
    // The window the document's dialogs and boxes are parented to: the first view (its
    // window is the main window), null without one.
    gui::Window* DialogParent() const;
    // The collected selection (see the commands above); false without a view.
    bool CollectSelection();
    // The codes every marked entry allows (AllowedActions), 0 when none is marked.
    std::uint32_t AllowedForMarked() const;
    // A command's hint to the views when it is not 0.
    void SendCommandHint(std::uint32_t hint);
    // A file at path that the user may not write (plat::FileSystem::MayWriteFile).
    bool IsReadOnlyFile(const CString& path) const;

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
    bool unsavedExecution_ = false;
    int operations_ = 0;                           // OperationScopes open
    std::unique_ptr<plat::InUseLock> inUse_;       // the lock of the profile's file
    std::unique_ptr<plat::InUseLock> savedUnder_;  // the lock a save under another name took
};
