#pragma once
// CDocView: the part of a profile window's view that its document and the main window know:
// the window the document's updates reach (OnUpdate with a hint and the document's
// selection) and the four calls that read or set what the view shows (the selection into a
// CProxy, the counts for the status panes, the column widths out of and into a CGridOutline).
// The profile view (CAppView) is one; tests put a recording view in its place.
//
// A view is attached to one document for its life (the document keeps the list of its views,
// in the order they were attached) and lives in a frame (CAppMDIChild), which owns it.
// User-interface thread only.
#include <cstdint>

#include "platform/gui/window.h"

class CAppDoc;
class CGridOutline;
class CProxy;

// The document's update hints (the hint word of UpdateAllViews) besides those of the engine's
// commands (UpdateHint, engine/commands/command.h: 2 action codes, 4 protection, 7 sides
// switched, 9 selection filters, which the selection commands send too).
enum DocumentUpdateHint : std::int32_t {
    HINT_SCAN_DONE = 1,          // the plan was rebuilt: rebuild the rows
    HINT_EXECUTION = 3,          // redraw the marked entries' Execution cells
    HINT_CLEAR = 5,              // empty the grid
    HINT_SHOW_MARKED = 6,        // show only the marked entries' rows
    HINT_PROTECTION_STATES = 8,  // as 4
    HINT_PREFERENCES = 10,       // read the display preferences again
};

// The counts a view gives the main window's status panes (CDocView::GetCounts).
struct ViewCounts {
    std::uint32_t leftFolders = 0, leftFiles = 0, rightFolders = 0, rightFiles = 0;
    std::uint32_t selected = 0;       // selected rows
    std::uint8_t executionShown = 0;  // the Execution column shows
};

class CDocView : public gui::Window {
public:
    explicit CDocView(QWidget* parent = nullptr) : gui::Window(parent) {}
    ~CDocView() override;

    // Null before the view is attached and after its document went.
    CAppDoc* GetDocument() const { return document_; }

    // A change of the document: hint as above, hintObject the document's selection (null when
    // the sender has none, and then a view does nothing).
    virtual void OnUpdate(CDocView* sender, std::int32_t hint, CProxy* hintObject) = 0;
    // Once the view is in its frame, before the frame is shown.
    virtual void OnInitialUpdate() {}

    // What the view shows, for its document and the main window. A view that shows no plan
    // keeps the defaults below (nothing read, nothing set, no counts).
    // Sets the marked byte of the entries the view has selected; clears none.
    virtual void GetSelection(CProxy& /*proxy*/) const {}
    // Fills the counts; false when the view has none to give.
    virtual bool GetCounts(ViewCounts& /*counts*/) const { return false; }
    // The widths of the columns the outline holds, as shown.
    virtual void GetColumnWidths(CGridOutline& /*outline*/) const {}
    // Shows the outline's widths.
    virtual void SetColumnWidths(const CGridOutline& /*outline*/) {}

private:
    friend class CAppDoc;
    CAppDoc* document_ = nullptr;
};
