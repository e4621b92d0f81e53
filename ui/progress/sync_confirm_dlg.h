#pragma once
// The confirmation before a synchronisation (template 182): one block of rows per profile in
// a grid, under a project row for a project's batch. A block shows the profile's title with
// its image, its two base directories and a row per pending kind of action of its statistics
// (copies either way, deletes on either side with their bytes grouped by the program's
// thousands separator, the ambiguous entries with a red warning, the database-only updates);
// a profile that was never scanned, has no entries or has nothing to do says so instead.
//
// A click on a profile's row (or Space on it) switches the profile off: its texts turn grey,
// its detail rows hide and its image says nothing will be done; another click switches it on
// again. OK is the default button while a switched-on profile has a pending action;
// otherwise Cancel is and OK is disabled.
//
// Resizable down to 300 x 150 pixels: the grid grows with the dialog, the buttons and the
// size grip keep their place at the lower-right corner. The placement is kept as "WindowPos"
// in "Appearance\SyncConfirmDlg" of the application's settings: restored at start, written
// when the dialog ends.
//
// Use: fill the project name and the summaries, DoModal, and after IDOK run the summaries
// whose switchedOn flag is still set. User-interface thread only.
#include <cstdint>
#include <vector>

#include "controls/grid/grid_image_list.h"
#include "controls/resizable_dialog.h"
#include "engine/execute/sync_statistics.h"
#include "platform/core/cstring.h"

class CAppDoc;
class CGridCtrl;

// One profile's block, built by the caller.
struct SyncSummary {
    CString title;
    CString documentPath;
    CString leftRoot;
    CString rightRoot;
    CAppDoc* document = nullptr;  // not owned
    SyncStatistics statistics;
    bool switchedOn = true;
};

// The images of strip 139 that the confirmation shows.
enum SyncConfirmImage : int {
    SCI_PENDING = 4,     // a profile with something to do
    SCI_AMBIGUOUS = 5,   // the ambiguous entries' row
    SCI_COPY_RIGHT = 7,  // copies left to right
    SCI_COPY_LEFT = 8,   // copies right to left
    SCI_DATABASE = 9,    // database-only updates
    SCI_NOTHING = 10,    // a profile with nothing to do, or switched off
    SCI_DELETE_LEFT = 22,
    SCI_DELETE_RIGHT = 23,
    SCI_AMBIGUOUS_PROFILE = 26,  // a profile with ambiguous entries
};

// The image of a summary's profile row: nothing to do (no pending action and no ambiguous
// entry) or switched off, ambiguous entries, or something to do.
int SummaryImage(const SyncSummary& summary);

class CSyncConfirmDlg : public CResizableDialog {
    Q_OBJECT

public:
    static constexpr std::uint32_t IDD = 182;
    static constexpr int kGridId = 1000;

    explicit CSyncConfirmDlg(gui::Window* parent);
    ~CSyncConfirmDlg() override;

    // Empty for a single profile.
    void SetProjectName(const CString& name) { projectName_ = name; }
    const CString& ProjectName() const { return projectName_; }
    std::vector<SyncSummary>& Summaries() { return summaries_; }
    const std::vector<SyncSummary>& Summaries() const { return summaries_; }

    // Brings the application back from the notification area, then runs the dialog.
    int DoModal();

    // While the dialog exists: the grid, and the grid row of each summary's profile row.
    CGridCtrl* Grid() const { return grid_; }
    int ProfileRow(std::size_t summary) const;

protected:
    bool OnInitDialog() override;
    bool OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) override;
    void hideEvent(QHideEvent* event) override;

private:
    // One summary's rows: [profileRow, endRow).
    struct Block {
        std::size_t summary = 0;
        int profileRow = 0;
        int endRow = 0;
    };

    void FillGrid();
    int AddRow();
    void AddBlock(std::size_t index);
    void AddCountRow(int image, const CString& label, std::uint32_t count);
    void SizeColumns();
    void ShowSwitchedState(const Block& block);
    void ChooseDefaultButton();
    void SavePlacement();

    CGridCtrl* grid_ = nullptr;
    GridImageList images_;
    CString projectName_;
    std::vector<SyncSummary> summaries_;
    std::vector<CString> texts_;  // the fifteen parts of string 156
    std::vector<Block> blocks_;
    std::vector<int> rowHeights_;  // each row's height when shown
};
