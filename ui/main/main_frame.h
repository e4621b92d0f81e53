#pragma once
// CMainFrame: the program's main window. A top-level Window around a QMainWindow whose
// central widget is the MDI area (CMDIClient: the profile windows and the Window menu);
// around it the five toolbars, the status bar with its panes, the project window at the left
// and the log window at the bottom (both sizing bars), and the icon in the notification area.
//
// Menus and commands: the menu bar is menu 128, or 129 while a profile window is active;
// accelerator table 128. The command chain is the active profile window (a CommandTarget),
// then the frame's own command table, then the application's target: the first that knows a
// command decides what it shows and carries it out (gui::RouteChain); a command no target
// knows shows disabled (states are asked before a menu opens and, for the toolbars, on a
// 250 ms idle timer). An accelerator carries its command out only while it is enabled, as a
// menu item does.
//
// Notification area (a TrayIcon: the system's, or a test's stand-in): HideToTray hides the
// frame and shows the icon; RestoreFromTray shows the frame and takes the icon away. Where
// the desktop has no notification area, HideToTray minimises a shown frame (the in-tray flag
// is kept) and un-minimising it is RestoreFromTray; a frame not shown yet (a start in the
// background) and any frame on the offscreen platform only hide.
// Balloons only where the area shows messages; timer 1 ends one.
//
// Settings: "BarState" holds the bars' names ("Bars"), the main window's state bytes
// ("State") and each sizing bar's six values ("BarState-SCBar-<id>"); they are restored
// only when the stored names are exactly the bars there are. "Appearance\MainWnd"
// "WindowPos" holds the placement, fitted onto a screen there is now.
//
// Closing (the close button, Alt+F4, a window manager's close request, File > Exit): refused
// while a dialog of the program runs, the layer's or a Qt dialog alike (that dialog is
// brought to the front instead, also out of the notification area), while the close itself
// asks its questions (a second request only brings the question to the front), and while a
// document's operation is on the stack. Otherwise bar state and placement are saved first,
// then the owner is asked to save every document; only when it agrees are the documents
// closed and the window goes. A close event only posts the close, which runs once the event
// has been handled. The end of a desktop session is refused while a dialog of the program is
// open, the layer's or a Qt dialog (file, folder, print) alike, with message 1231 over the
// one that takes input, and while a document's operation is on the stack; then the documents
// are asked to save. When the session manager gives no leave to interact,
// nothing is shown or asked: the end is refused while a dialog is open or a document holds
// unsaved changes, so no change is saved or dropped unasked.
//
// User-interface thread only. The frame owns its bars, its tray icon and its menus; the
// owner and the application target are not owned.
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/tray_text.h"
#include "platform/gui/command_target.h"
#include "platform/gui/window.h"
#include "ui/profile/doc_view.h"

class QLabel;
class QMainWindow;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QSessionManager;
class QStatusBar;
class QToolBar;
class CLogCtrlBar;
class CMDIClient;
class CProjCtrlBar;
class RegistryProfile;
class TrayIcon;

// Private messages of the main frame.
inline constexpr gui::UINT WM_AUTOSYNC_STATE = gui::WM_USER + 107;  // w: 1 shows the AutoSync pane, 0 clears it
inline constexpr gui::UINT WM_TRAY_CALLBACK = gui::WM_APP + 1000;   // l: WM_LBUTTONDBLCLK restores
inline constexpr gui::LPARAM WM_LBUTTONDBLCLK = 0x203;
// The status panes ask the active profile window's view for its counts (CDocView::GetCounts,
// ui/doc_view.h).

// What the frame asks of the application when it closes (ui/app_instance.h; tests: a stand-in).
class MainFrameOwner {
public:
    virtual ~MainFrameOwner() = default;
    // Asks every document to save; false when the user cancelled.
    virtual bool SaveAllModified() = 0;
    virtual void CloseAllDocuments() = 0;
    // Whether a document holds changes not saved yet (asks nothing).
    virtual bool HasModifiedDocuments() const = 0;
    // Whether an operation of a document is on the stack (a scan, a save, a question): such a
    // document must not be closed now.
    virtual bool HasBusyDocuments() const = 0;
};

namespace frame_id {
// The sizing bars' ids.
inline constexpr int kProjectBar = 59420;
inline constexpr int kLogBar = 59421;
}  // namespace frame_id

class CMainFrame : public gui::Window, public gui::CommandRows<CMainFrame>, public CTrayHost {
    Q_OBJECT

public:
    // Pane indexes of the status bar.
    enum Pane { kPaneMessage = 0, kPaneAutoSync, kPaneLeft, kPaneRight, kPaneSelected, kPaneCount };

    // settings may be null (nothing read or written); tray null: the system's icon.
    explicit CMainFrame(RegistryProfile* settings, std::unique_ptr<TrayIcon> tray = nullptr);
    ~CMainFrame() override;

    // The creation steps: bars, menus, status panes, docking, the stored bar state, the tray
    // data. False when a resource is missing (the frame is then unusable).
    bool Create();

    void SetFrameOwner(MainFrameOwner* owner) { owner_ = owner; }
    // The application's commands, asked after the active window's and the frame's.
    void SetAppTarget(gui::CommandTarget* target) { appTarget_ = target; }

    // The title: "<text> - <base title>", or the base title for a null text.
    void SetProjectTitle(const char16_t* text);
    CString BaseTitle() const { return baseTitle_; }

    QMainWindow* MainWindow() const { return main_; }
    CMDIClient* MdiArea() const { return mdi_; }
    CProjCtrlBar* ProjectBar() const { return projectBar_.get(); }
    CLogCtrlBar* LogBar() const { return logBar_.get(); }
    QToolBar* ToolbarAt(int row) const { return toolbars_[static_cast<std::size_t>(row)]; }
    QStatusBar* StatusBar() const { return statusBar_; }
    QLabel* StatusPane(Pane pane) const { return panes_[static_cast<std::size_t>(pane)]; }
    // The menu bar's resource: 128, or 129 while a profile window is active.
    std::uint32_t CurrentMenuId() const { return menuId_; }

    // Commands: the whole chain (active window, frame, application). The frame's own are its
    // command table's (OnCmdMsg, UpdateCommand): the toolbars, bars and status bar shown or
    // hidden, the MDI children arranged, stepped through and listed, Exit.
    bool RouteCommand(int id);
    gui::CmdUI QueryCommand(int id);
    // The state of every toolbar button and menu item again.
    void UpdateCommandStates();
    // The menu bar again from the active window (128 or 129).
    void UpdateMenuBar();

    // The status panes from the active view's counts (width 0 without counts).
    void UpdateStatusPanes();

    // The notification area (see the header).
    void HideToTray() override;
    void RestoreFromTray() override;
    void UpdateActiveFrameTitle() override;
    bool IsInTray() const override { return inTray_; }
    bool SetTrayTipText(std::uintptr_t key, const CString& text) override;
    bool RemoveTrayTipText(std::uintptr_t key) override;
    void ShowTrayBalloon(std::uint32_t seconds, const CString& text);
    // Without the tray, nothing; with wait, where the area shows balloons, an event loop runs
    // until more whole seconds than the balloon's time have passed, the frame leaves the
    // tray, the application quits or EndTrayWait is called.
    void NotifyFromTray(const CString& text, bool wait) override;
    // The tooltip as built last, and the balloon text shown (empty: none).
    CString TrayToolTip() const { return toolTip_; }
    CString TrayBalloonText() const { return balloon_; }
    // The area shows messages (balloons, tooltip lines on lines of their own).
    bool TrayShowsMessages() const { return shellVersion_ >= 5; }

    // Closing as the close button does it (see the header): true when the window went.
    bool CloseFrame();
    // Closing without a question (main_frame_end.cpp): the layout saved, every document
    // closed as it stands (one with unsaved changes logs a warning as it goes), the window
    // gone. For the end of a program nobody can answer. True when the window went.
    bool CloseWithoutQuestions();
    // Saves the bar state and the placement (the first steps of closing), each in one
    // transaction of the settings store; false (its Win32 code kept for LayoutSaveError)
    // when they could not be written.
    bool SaveBarState();
    bool SavePlacement();
    // The Win32 code of the last layout save that failed; 0 when the last one succeeded.
    std::uint32_t LayoutSaveError() const { return layoutSaveError_; }
    // Ends a NotifyFromTray wait now (the program is ending).
    void EndTrayWait();
    // Applies "WindowPos" with the show command (a SW_ number) and shows the window.
    void ShowWithPlacement(int showCommand);
    // The end of a desktop session: false when it must not end now. interactive false: the
    // session manager gave no leave to interact, so nothing is shown or asked.
    bool QueryEndSession(bool interactive = true);

signals:
    // The window was closed (the documents agreed); the application ends its loop.
    void FrameClosed();

protected:
    std::span<const Row> CommandTable() const override;
    // The MDI area's Window menu entries.
    gui::CommandTarget* NextCommandTarget() const override;
    gui::LRESULT OnMessage(gui::UINT msg, gui::WPARAM w, gui::LPARAM l) override;
    bool OnCommand(int id, int code, gui::HWND from) override;
    void OnTimer(std::uintptr_t id) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool CreateToolbars();
    void CreateStatusBar();
    void CreateDockingBars();
    void LoadBarState();
    std::vector<CString> BarNames() const;
    void BuildMenuBar(std::uint32_t menuId);
    void InstallAccelerators();
    void ConnectMenu(QMenu* menu);
    void ShowWindowList();
    void UpdateMenuStates(QMenu* menu);
    // The toolbar a View > Toolbars command shows or hides (the command's place in that menu
    // is not the toolbar's row).
    QToolBar* ToolbarOf(int command) const;
    void ToggleBar(QWidget* bar);
    void SetPane(Pane pane, const CString& text);
    void ClearPane(Pane pane);
    void SetAutoSyncPane(bool on);
    void RebuildToolTip();
    void EndBalloon();
    gui::CommandTarget* ActiveTarget() const;
    QMdiSubWindow* ActiveChild() const;
    void PlaceNewChild(QMdiSubWindow& child);
    void OnCommitData(QSessionManager& manager);
    // The first open dialog that takes input (null when none does); busy: any dialog is open.
    QWidget* FindOpenDialog(bool& busy) const;
    // When a dialog of the program is open: the window back from the notification area, the
    // dialog that takes input raised and activated, and true.
    bool BringOpenDialogToFront();

    RegistryProfile* settings_;
    MainFrameOwner* owner_ = nullptr;
    gui::CommandTarget* appTarget_ = nullptr;
    QMainWindow* main_ = nullptr;
    CMDIClient* mdi_ = nullptr;
    CString baseTitle_;
    CString projectTitle_;
    QStatusBar* statusBar_ = nullptr;
    std::array<QLabel*, kPaneCount> panes_{};
    std::array<QToolBar*, 5> toolbars_{};
    std::unique_ptr<CProjCtrlBar> projectBar_;
    std::unique_ptr<CLogCtrlBar> logBar_;
    std::uint32_t menuId_ = 0;
    bool created_ = false;
    bool closing_ = false;
    bool inClose_ = false;  // CloseFrame is on the stack (asking its questions)

    std::unique_ptr<TrayIcon> tray_;
    bool inTray_ = false;
    bool hiddenOnly_ = false;  // in the tray without an icon (offscreen) or minimised (no tray)
    int shellVersion_ = 0;
    std::vector<TrayTipLine> tips_;
    CString toolTip_;
    CString balloon_;
    std::function<void()> endWait_;  // ends a NotifyFromTray wait
    std::uint32_t layoutSaveError_ = 0;
};
