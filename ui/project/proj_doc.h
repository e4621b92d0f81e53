#pragma once
// CProjDoc: the project document. A project groups profiles into an ordered list of members
// (ProjectMember) and keeps the project preferences (the pre- and post-processing commands).
// It is stored in a ".rvo" file (app/project_file.h). At most one project is open; the
// application owns it (CAppInstance) and deletes it when it closes (the close handler).
//
// Members' profiles are ordinary profile documents that live in the project's own document
// template (the member template, frames in the main window's MDI area), so that closing the
// project closes them; a profile that leaves the project moves to the application's template
// (the independent template) and stays open. A member profile points back to its project
// (CAppDoc::GetProject) and tells it when it closes (OnMemberClosed) or gets another path or
// title (OnMemberPathChanged).
//
// The project window (ProjectTreeView, the main frame's CProjCtrlBar) mirrors the member list
// through the hints of ProjectTreeHint; the project sends each change as it happens.
//
// Files: OnOpenDocument reads the file (Abort/Retry/Ignore on every failure; Retry reads
// again from the start), runs the pre-processing command, chooses the members to load (all,
// those that were open at the last save, or the user's choice in the selection dialog) and
// loads them, the frame that was active last. OnSaveDocument writes the file atomically
// (the old file stays byte for byte on any failure) with each open member's frame placement
// and its rank among the open member frames (z-order); a save that did not put the new file
// in place returns false and leaves the project modified, whatever the answer to the error
// question. SaveModified saves the members' and the project's changes (asking); the
// post-processing command is not part of it: the closers run RunPostProcessing once the
// close is certain (every question answered), just before the members close.
//
// Batches (proj_doc_batch.cpp): ForEachMember runs one operation per chosen member in order
// (app/batch_loop.h) while the project, and with it every member, is busy: no member or the
// project closes while a batch or any other operation of the project is on the stack
// (IsBusy; CAppDoc::IsBusy asks its project).
//
// Commands (its command table; the application hands it the commands it does not take
// itself): Add active profile, Remove active profile, Add new profile, Add profile file, Batch
// Scan, Batch Binary Scan (expert level), Batch Sync, Load member profiles, Remove member
// profiles and Project Report.
//
// User-interface thread only. Members are owned by the project (their addresses stay valid
// until they leave it); documents, the templates, the frame and the tree view are not.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/preferences.h"
#include "engine/error_info.h"
#include "engine/run_result.h"
#include "platform/core/cstring.h"
#include "platform/core/file_system.h"
#include "platform/gui/command_target.h"
#include "ui/profile/app_doc_template.h"

class CAppDoc;
class CLogger;
class CMainFrame;
class CProjDoc;
class CMDIClient;
class QMdiSubWindow;
struct PrePostCommand;
struct SyncSummary;
namespace gui {
class Window;
}

// One member of a project.
struct ProjectMember {
    CString title;                // the profile's title
    CString path;                 // the profile file's full path; empty for one never saved
    CAppDoc* document = nullptr;  // the open profile, not owned; null while not loaded
    std::uint32_t flags = 0;      // kept as read; 0 for a new member
    // Its frame's placement as last saved (the ten-number text of
    // platform/core/window_placement.h); empty: none.
    CString placement;
    // The frame's rank among the open member frames at the last save (0 the active one), -1: none.
    std::int32_t zOrder = -1;
    // The file held its frame's records: it was open at the last save.
    bool wasOpen = false;
};

// What the project tells its window.
enum ProjectTreeHint : int {
    PTH_OPEN = 0,    // text: make or rename the root, show the tree
    PTH_BUILD = 1,   // the members' items from the list, expanded, shown
    PTH_NEW = 2,     // an empty root, shown
    PTH_HIDE = 3,    // hide the tree
    PTH_CLEAR = 4,   // delete every item
    PTH_TITLE = 5,   // text: the root's text
    PTH_ADD = 6,     // member: its item as the root's last child
    PTH_REMOVE = 7,  // member: its item deleted
    PTH_COLOUR = 8,  // member: its item in the normal colour when loaded, grey when not
    PTH_TEXT = 9,    // member: its item's text from its title
    PTH_REDRAW = 10  // redraw the tree (not while a drag runs)
};

struct ProjectTreeData {
    CProjDoc* project = nullptr;
    const ProjectMember* member = nullptr;
    CString text;
};

class ProjectTreeView {
public:
    virtual ~ProjectTreeView() = default;
    virtual void RefreshProjectTree(int hint, const ProjectTreeData& data) = 0;
};

class CProjDoc : public gui::CommandRows<CProjDoc> {
public:
    // The answer of the batch message's "&Report..." button.
    static constexpr int kReportButton = 1000;

    using MemberList = std::vector<ProjectMember*>;
    // A batch's operation on one member (its index in the list): 0 done, 1 cancelled, any
    // other value an error.
    using MemberOperation = std::function<int(CProjDoc& project, ProjectMember& member, std::size_t index)>;
    // A batch's report (message id, title id, type): the answer. Empty: no report.
    using BatchReport = std::function<int(std::uint32_t messageId, std::uint32_t titleId, std::uint32_t type)>;

    // frame: the main window (dialogs' parent, the title's project part, the MDI area and the
    // project window); may be null (tests), and so may independent (profiles then cannot
    // leave the project). makeView makes the view of every member frame.
    CProjDoc(CMainFrame* frame, CAppDocTemplate* independent, CAppDocTemplate::ViewFactory makeView);
    // The main window's title loses the project's part; the members are freed.
    ~CProjDoc() override;
    CProjDoc(const CProjDoc&) = delete;
    CProjDoc& operator=(const CProjDoc&) = delete;

    // The file system the project file is read and written through (tests: the fault injector).
    void SetFileSystem(plat::FileSystem& fs) { fs_ = &fs; }
    // The project window (the frame's when it has one); null: none.
    void SetTreeView(ProjectTreeView* view) { tree_ = view; }
    // Called at the end of OnCloseDocument, the project's last use: its owner deletes it.
    void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

    // --- Name and state (proj_doc.cpp) ---

    const CString& GetTitle() const { return title_; }
    // Also the main window's title ("<title> - <program>") and the tree's root.
    void SetTitle(const CString& title);
    const CString& GetPathName() const { return pathName_; }
    // The path made absolute; the title becomes its file name. addToMru: the path joins the
    // application's recent projects.
    void SetPathName(const CString& path, bool addToMru = true);
    // The modified flag, the preferences' changes, a member frame moved or the member frames'
    // order changed since the last save (or open).
    bool IsModified() const;
    // Clearing also clears the preferences' change marks.
    void SetModifiedFlag(bool modified = true);
    // The tree emptied (hint 4), every member profile closed without asking, every member
    // freed; last result 0.
    void DeleteContents();

    // --- Files (proj_doc_file.cpp) ---

    // A new project: empty, named "SyncProject<counter>", logged (1018).
    void InitNewProject(int counter);
    // The open (see the header). False when nothing was opened (the project is then empty
    // and unmodified; last result 2, or 1 after a cancelled selection).
    bool OnOpenDocument(const CString& path);
    // The save (see the header). True when the new file is in place.
    bool OnSaveDocument(const CString& path);
    // Logs the close (a warning when changes are dropped), hides the tree, closes the members
    // and hands the project to its close handler: nothing may use it afterwards. Does nothing
    // while the project is busy.
    void OnCloseDocument();
    // The members' changes (SaveAllModified of the member template), then the project's:
    // saved without asking during an unattended run, else asked (1105: Yes saves, No goes on,
    // Cancel refuses). False when the project must stay open.
    bool SaveModified();
    // The post-processing command (once per project: a second call only agrees). False when
    // the project must stay open.
    bool RunPostProcessing();
    // Saves under name; an empty name asks for one. replace: the project takes the name and
    // it joins the recent projects. Nothing is deleted after a failed save.
    bool DoSave(const CString& name, bool replace = true);
    bool DoFileSave() { return DoSave(pathName_, true); }
    // Logs the record and asks Abort/Retry/Ignore (Ignore without a box where the application
    // answers unattended); the id answered.
    int AskOnError(const ErrorInfo& record, std::uint32_t captionId);

    // The result of the last open's member loading: 0 done, 1 cancelled selection, 2 errors
    // (a failed open included); 0 after DeleteContents. The unattended run clears it.
    int LastResult() const { return lastResult_; }
    void ClearLastResult() { lastResult_ = RUN_FINISHED; }

    // --- Members (proj_doc_members.cpp) ---

    const std::vector<std::unique_ptr<ProjectMember>>& Members() const { return members_; }
    CAppDocTemplate& MemberTemplate() { return memberTemplate_; }
    CAppDocTemplate* IndependentTemplate() const { return independent_; }
    CProjectPreferences& Preferences() { return preferences_; }
    bool UsesRelativePaths() const { return relativePaths_; }
    CLogger* Logger() const { return log_; }
    CMainFrame* Frame() const { return frame_; }

    // The member profile of path: an open member profile is activated; one the application
    // holds as an independent profile joins the project; otherwise the file is opened (and
    // scanned). The member of that file (the same file: device and inode) gets it, or it
    // becomes a new member. Without a path a new profile is made (its dialog) and becomes a
    // member. Null when nothing was opened.
    CAppDoc* OpenMemberDocument(const CString& path);
    // A new member for the document (logged 1319), which points to the project from now on.
    ProjectMember* AddMemberForDocument(CAppDoc& document);
    // The member leaves the project (logged 1313); its open profile stays open on its own.
    void RemoveMember(ProjectMember* member);
    // The member profile closes: a member never saved leaves the list, another turns grey.
    void OnMemberClosed(CAppDoc* document);
    // The member profile's path or title changed: the member takes them.
    void OnMemberPathChanged(CAppDoc* document);
    // The members in the list's order; members it does not name (or names twice) keep their
    // place after them, so the list stays the same members.
    void SetMemberOrder(const MemberList& order);

    ProjectMember* MemberOf(const CAppDoc* document) const;
    // The open member profile of that file, null when none.
    CAppDoc* OpenDocumentOf(const CString& path) const;
    bool IsMemberOpen(const CString& path) const { return OpenDocumentOf(path) != nullptr; }
    std::size_t OpenMemberCount() const;
    // The open profile's path, or its title without one; the stored path when not open.
    CString DisplayPath(const ProjectMember& member) const;
    // Every member whose profile is open (or, not open), in project order.
    MemberList OpenMembers() const;
    MemberList ClosedMembers() const;
    MemberList AllMembers() const;

    // The member frames' placements and z-orders as the project would store them now.
    void ComputeFramePlacements(std::vector<CString>& placements, std::vector<std::int32_t>& zOrders) const;

    // --- Batches (proj_doc_batch.cpp) ---

    // The batch loop over the list (app/batch_loop.h) with the questions in the batch message
    // box titled by titleId; the project is busy meanwhile.
    RunResult ForEachMember(const MemberList& list, std::uint32_t titleId, const MemberOperation& operation,
                            const BatchReport& report, std::uint32_t options);
    // The batch's message box: caption "Project Processing - <title>", the type's buttons and
    // icon, the layout's button gap 4 and its text beside the icon; message 1214 gets
    // "&Report...", whose answer (kReportButton) posts the project report to the main window.
    int ShowBatchMessage(std::uint32_t messageId, std::uint32_t titleId, std::uint32_t type);
    // The report callback over ShowBatchMessage.
    BatchReport Report();
    // Scan (binary: binary scan) of the members the selection dialog keeps of the open ones.
    RunResult RunBatchScan(bool binary);
    // The members of the switched-on summaries, in their order, through the batch loop with
    // the batch's log entries ("nothing to process" for no rows, the result when not finished).
    RunResult SyncSwitchedOnMembers(const std::vector<SyncSummary>& rows, std::uint32_t titleId,
                                    const MemberOperation& operation, const BatchReport& report, std::uint32_t options);
    // Synchronises the members of the switched-on summaries, in their order.
    RunResult RunBatchSync(const std::vector<SyncSummary>& rows);
    // The unattended run's batch: every open member, ambiguous entries settled by
    // "AutoSyncOnAmbiguous", then RunAutoSyncBatch. A member whose kept scan result was
    // cleared is scanned first; a cancelled or failed scan is its result.
    RunResult RunAutoSyncProject();
    RunResult RunAutoSyncBatch(const std::vector<SyncSummary>& rows);
    // One summary per open member, in project order.
    void FillSyncSummaries(std::vector<SyncSummary>& rows);
    // Every open member saved (stopping at the first that fails), then the project.
    bool SaveAll();
    // The members' operations of the batches.
    static int ScanMember(CProjDoc& project, ProjectMember& member, bool binary);
    static int LoadMember(CProjDoc& project, ProjectMember& member);
    // Load and remove members (the commands and the project window): a chooser with every
    // candidate checked, then the batch over the checked ones. withDialog false: every
    // candidate without asking.
    RunResult LoadMembers(const MemberList& candidates);
    RunResult RemoveMembers(const MemberList& candidates, bool withDialog);
    // The batch synchronisation of the members (the confirmation first).
    RunResult SynchronizeMembers(const MemberList& members);
    // The project report; a chosen count selects its entries in the member's window.
    void OnProjectReport();
    // The report's action on a member for a chosen column (see proj_doc_batch.cpp).
    void ShowReportChoice(ProjectMember& member, int column);

    // --- Busy ---

    bool IsBusy() const { return operations_ > 0; }
    class OperationScope {
    public:
        explicit OperationScope(CProjDoc& project) : project_(project) { ++project_.operations_; }
        ~OperationScope() { --project_.operations_; }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

    private:
        CProjDoc& project_;
    };

    // The window the project's dialogs and boxes are parented to (the main window).
    gui::Window* DialogParent() const;
    // Sends the hint to the project window.
    void Hint(int hint, const ProjectMember* member = nullptr, const CString& text = CString());

protected:
    std::span<const Row> CommandTable() const override;

private:
    // The member (of path, preferring `wanted`) that takes the document, or a new one.
    CAppDoc* OpenMember(const CString& path, ProjectMember* wanted);
    // Takes the document in as the member's, or makes it a new member.
    void AttachDocument(CAppDoc& document, ProjectMember* member);
    // The pre-processing command of an open; false ends the open.
    bool RunPreProcessing();
    // Runs one pre- or post-processing command.
    bool RunPrePostCommand(bool pre, const PrePostCommand& command);
    // Open steps after the file was read: pre-processing, selection, loading.
    bool LoadMembersAfterOpen(const CString& path);
    // An open that ends without a project: cleared, unmodified, the result kept.
    bool FailOpen(int result);
    void OnAddActiveProfile();
    void OnRemoveActiveProfile();
    void OnAddProfileFile();
    CAppDoc* ActiveDocument() const;
    void OnBatchSyncCommand();
    void OnLoadMembersCommand();
    void OnRemoveMembersCommand();

    CProjectPreferences preferences_;
    CAppDocTemplate* independent_;
    CAppDocTemplate memberTemplate_;
    CMainFrame* frame_;
    ProjectTreeView* tree_ = nullptr;
    std::vector<std::unique_ptr<ProjectMember>> members_;
    CString title_;
    CString pathName_;
    bool modified_ = false;
    bool relativePaths_ = true;
    CLogger* log_;
    int lastResult_ = RUN_FINISHED;
    plat::FileSystem* fs_;
    int operations_ = 0;
    bool postProcessingDone_ = false;
    std::function<void()> closeHandler_;
};
