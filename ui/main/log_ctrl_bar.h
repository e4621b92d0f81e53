#pragma once
// CLogCtrlBar: the log window, a sizing control bar with a gripper that holds a coloured tree
// (control 187) with one root line per log entry, below three lines of its own: the title
// "Log", the time notice (UTC or local time) and an empty line. It is a sink of the
// application log from its creation until it is destroyed (closing or hiding it keeps it a
// sink, so no line is lost while it is hidden).
//
// Lines: an entry is formatted by the logger that sends it (FormatEntry, in the window's UTC
// setting) and shown with the image, colour and font of its kind (LineAppearance). After
// every append the oldest root lines go until the tree holds no more than "LogWindowLimit"
// lines (read when the lines are appended; 0 or less: no limit), the window's own lines
// included, and the newest line is scrolled into view.
//
// Commands (its command table; the context menu IDR_LOG_MENU sends them): ID_LOG_DOCKED docks
// a floating bar or floats a docked one (checked while docked), ID_LOG_HIDE hands
// ID_VIEW_LOG_WINDOW to the main frame (which toggles the bar off), ID_LOG_SAVE saves the lines
// as UTF-8 text, ID_LOG_CLEAR deletes every line, ID_LOG_COPY puts the selected lines on the
// clipboard (enabled with a selection). F1 anywhere in the window asks help (help_hook.h) for
// its help context, the tree's id + 0x50000.
//
// Threads: Receive and SetUTC may be called on any thread, also while the user-interface
// thread runs a modal box or removes the window; they never wait for the user-interface
// thread. A line is formatted on the calling thread and queued under a mutex; the first line
// of a batch posts one wake-up to the tree, and the user-interface thread appends the whole
// batch in the order queued (so each thread's lines keep their order). Called on the
// user-interface thread itself they append at once. Everything else is for the
// user-interface thread.
//
// Ownership: the logger, the preferences and the file system are not owned and must outlive
// the bar; the bar removes itself from the logger's sinks when it is destroyed.
#include <QMenu>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "controls/sizing_bar/sizing_control_bar_g.h"
#include "controls/tree/tree_ctrl_color_ex.h"
#include "engine/log/logger.h"
#include "platform/core/file_system.h"
#include "platform/gui/command_target.h"
#include "resources/command_ids.h"

class CPreferences;

// The lines of the log window and how each kind looks.
enum class LogLineKind : std::uint8_t {
    Header,   // "Log"
    Notice,   // the time notice and the empty line after it
    Error,    // IsErrorEntry
    Warning,  // IsWarningEntry
    Entry,    // every other entry
};

struct LogLineAppearance {
    int image;            // index into bitmap 183
    gui::COLORREF color;  // CTreeCtrlColorEx::kNoColor: the tree's own
    bool boldUnderlined;  // the tree's font with weight 700 and underline
};
LogLineAppearance LineAppearance(LogLineKind kind);
LogLineKind LineKindOf(const ErrorInfo& entry);

class CLogCtrlBar : public sizing_bar::CSizingControlBarG, public CLogView, public gui::CommandRows<CLogCtrlBar> {
    Q_OBJECT

public:
    static constexpr int kTreeId = 187;
    static constexpr std::uint32_t kImagesId = 183;
    static constexpr std::uint32_t kHelpContext = 187 + 0x50000;

    // appPreferences: "LogWindowLimit" and "LogShowUTC"; fs: where saved logs are written.
    CLogCtrlBar(CLogger& log, const CPreferences& appPreferences, plat::FileSystem& fs = plat::PosixFs());
    // Leaves the logger's sinks (waiting for calls still running on other threads; they never
    // wait for this thread), then drops the lines still queued.
    ~CLogCtrlBar() override;

    // The bar (without its edge styles, the tree sized to its client area), the tree with its
    // images and font, the UTC setting from "LogShowUTC", the title, notice and empty line,
    // then the bar becomes a sink of the logger. The main frame docks it afterwards. False
    // when the bar cannot be created (it was created already, or no main window).
    bool Create(const CString& title, QMainWindow* parent, int id, std::uint32_t style) override;

    // CLogView; any thread.
    void Receive(CLogger* sender, const ErrorInfo& entry) override;
    // A changed setting is kept and its notice appended; the lines shown keep their times.
    void SetUTC(bool utc) override;
    bool IsUTC() const { return utc_.load(); }

    // The frame's command handler for ID_LOG_HIDE (the frame toggles its log window off);
    // without one the bar hides itself.
    void SetFrameCommandHandler(std::function<void(int command)> handler) { frameCommand_ = std::move(handler); }

    // The context menu as it shows now (owned by the caller): the first popup of menu
    // IDR_LOG_MENU with its items enabled and checked as the command table says, the hide item
    // named "&Hide"; its items send their commands to this bar. Null without the menu resource.
    QMenu* CreateContextMenu();

    tree::CTreeCtrlColorEx& Tree() const;
    // Every root line's text in order (for the frame's tests and the program's own checks).
    std::vector<CString> LineTexts() const;
    std::uint32_t HelpContext() const { return kHelpContext; }

    // Appends what other threads have queued so far (the tree's wake-up does the same).
    void AppendQueuedLines();

protected:
    std::span<const Row> CommandTable() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct QueuedLine {
        LogLineKind kind;
        CString text;
    };
    class LogTree;

    void Queue(LogLineKind kind, CString text);
    void AppendLine(LogLineKind kind, const CString& text);
    void TrimToLimit();
    CString NoticeText() const;
    void SaveLines();
    void CopySelection() const;
    void ToggleDocked();
    void Hide();

    CLogger& log_;
    const CPreferences& preferences_;
    plat::FileSystem& fs_;
    LogTree* tree_ = nullptr;
    gui::LogFont font_;
    std::atomic<bool> utc_{false};
    std::atomic<gui::HWND> treeHandle_{0};
    const std::thread::id uiThread_;
    bool registered_ = false;
    bool appending_ = false;  // user-interface thread only
    std::function<void(int)> frameCommand_;

    std::mutex queueMutex_;
    std::vector<QueuedLine> queue_;  // guarded by queueMutex_
    bool wakeUpPosted_ = false;      // guarded by queueMutex_
};
