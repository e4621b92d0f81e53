#pragma once
// The document manager and the profile document template.
//
// CAppDocTemplate makes profile documents with their frames (CAppMDIChild, put into the main
// window's MDI area) and views, owns the documents until they close, and runs each document's
// after-open step (CAppDoc::Rescan) once document, frame and view exist. All templates share
// one counter of untitled documents, so new profiles are numbered in one sequence ("Profile1",
// "Profile2", ...) whichever template makes them. The application keeps one template; a
// project keeps a second one for its member profiles.
//
// CAppDocManager opens files by name: quotes that wrap the whole name taken off (a quote
// inside a name is one of its characters), made a full path, a document that is already open
// activated (the same file: device and inode, whatever link or
// spelling names it), else the best matching template opens it.
//
// Using it (the application or a test):
//
//     CAppDocTemplate profiles(&mdiArea, [] { return new CAppView; });
//     CAppDocManager manager;
//     manager.AddDocTemplate(&profiles);
//     CAppDoc* doc = manager.OpenDocumentFile(u"/home/me/work.kem");  // null: not opened
//     CAppDoc* fresh = profiles.OpenDocumentFile(CString());           // a new profile
//
// Neither owns the other; a template must outlive the manager's use of it. User-interface
// thread only.
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/cstring.h"

class CAppDoc;
class CAppMDIChild;
class CDocView;
class QMdiArea;

class CAppDocTemplate {
public:
    // How well a template takes a file, worst first.
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,  // another extension: it may still be a profile
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,  // a ".kem" file
        yesAlreadyOpen,    // one of its documents is that file
    };
    using ViewFactory = std::function<CDocView*()>;

    // area: the MDI area the frames go into (null: they stay top-level windows). makeView makes
    // the view of each new frame.
    CAppDocTemplate(QMdiArea* area, ViewFactory makeView);
    virtual ~CAppDocTemplate();
    CAppDocTemplate(const CAppDocTemplate&) = delete;
    CAppDocTemplate& operator=(const CAppDocTemplate&) = delete;

    // Opens the profile at path (a full path), or with an empty path makes a new one (the
    // new-profile dialog), with its frame and view; then the after-open step. Null when the
    // document could not be made (nothing is left open then).
    virtual CAppDoc* OpenDocumentFile(const CString& path, bool makeVisible = true);
    // The confidence for path; with yesAlreadyOpen, match is the open document.
    Confidence MatchDocType(const CString& path, CAppDoc*& match) const;
    // The open document of that file, null when none.
    CAppDoc* FindOpenDocument(const CString& path) const;

    // A further window (frame and view) on the document, shown.
    CAppMDIChild* NewWindow(CAppDoc& document);

    std::vector<CAppDoc*> Documents() const;
    // Deletes the document (CAppDoc::OnCloseDocument calls it).
    void RemoveDocument(CAppDoc* document);
    // Hands the document, with its frames, over to another template (a profile joining or
    // leaving a project): it leaves this template's list and becomes the other's. False when
    // it is not one of this template's documents (nothing changes then).
    bool MoveDocumentTo(CAppDoc* document, CAppDocTemplate& other);
    // SaveModified of every document; false as soon as one must stay open.
    bool SaveAllModified();
    // OnCloseDocument of every document.
    void CloseAllDocuments();

    // The shared counter of untitled documents.
    static int SharedUntitledCount();

protected:
    // A new, empty document of this template (not yet opened).
    virtual std::unique_ptr<CAppDoc> CreateDocument();

private:
    CAppMDIChild* CreateNewFrame(CAppDoc& document);
    void InitialUpdateFrame(CAppMDIChild& frame, CAppDoc& document, bool makeVisible);
    // Takes the document back out of the list and deletes it with its frames.
    void DiscardDocument(CAppDoc* document);

    QPointer<QMdiArea> area_;
    ViewFactory makeView_;
    std::vector<std::unique_ptr<CAppDoc>> documents_;
    int untitledCount_ = 0;  // taken from the shared counter at every open
};

class CAppDocManager {
public:
    // Not owned.
    void AddDocTemplate(CAppDocTemplate* docTemplate);
    void RemoveDocTemplate(CAppDocTemplate* docTemplate);
    const std::vector<CAppDocTemplate*>& Templates() const { return templates_; }

    // Opens the file the name says (see above); null when it was not opened (a message says
    // so when no template takes the file). unquote false: the name is taken as it stands (a
    // path chosen in a dialog, or one its caller has taken the quotes off already).
    CAppDoc* OpenDocumentFile(const CString& name, bool unquote = true);
    // SaveModified of every document of every template; false as soon as one must stay open.
    bool SaveAllModified();
    void CloseAllDocuments();

private:
    std::vector<CAppDocTemplate*> templates_;
};
