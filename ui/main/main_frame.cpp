/*
 * Builds the frame's inside, a QMainWindow embedded as a plain widget, and routes everything the
 * user can trigger. It holds the MDI area, the five toolbars built from toolbar resources, the
 * project and log bars, the menu bar and the accelerators. Every button, menu item and accelerator
 * hands its command id to RouteCommand. QueryCommand asks the same chain for the enabled and
 * checked state when a menu is about to show, and for visible toolbars on the idle timer. Create
 * runs once after the constructor. Activating a profile window places it the first time and swaps
 * the menu bar between the main and profile menus.
 */
#include "ui/main/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/application.h"
#include "controls/sizing_bar/sizing_control_bar_g.h"
#include "platform/gui/menu_builder.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "resources/captions.h"
#include "resources/command_ids.h"
#include "resources/menu_resource.h"
#include "resources/resource_set.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/window_dlg.h"
#include "ui/main/log_ctrl_bar.h"
#include "ui/main/mdi_client.h"
#include "ui/main/tray_icon.h"
#include "ui/project/proj_ctrl_bar.h"

namespace {

constexpr std::uint32_t kFrameIcon = 128;
constexpr int kIdleMilliseconds = 250;
// Id 2 keeps the idle timer apart from timer 1, which OnTimer takes as the end of a balloon; the
// destructor kills both.
constexpr std::uintptr_t kIdleTimer = 2;

// Callers take 0 as an action with no command and skip it.
int ActionCommand(const QAction* action) { return static_cast<int>(gui::MenuCommand(action)); }

// The menu item's text as the toolbar button's tip: no access keys, no key text.
QString TipFromMenuText(const CString& text) {
    QString tip = gui::ToQString(text);
    const int tab = tip.indexOf(u'\t');
    if (tab >= 0) tip.truncate(tab);
    // "&&" is a literal ampersand, so it is parked as \x01 while the access-key markers go, then
    // put back as one '&'. Example: "Fish && &Chips\tF5" becomes "Fish && &Chips", then "Fish \x01
    // Chips", then "Fish & Chips".
    tip.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    tip.remove(u'&');
    tip.replace(QChar(1), u'&');
    return tip;
}

QKeySequence AcceleratorSequence(const Accelerator& a) {
    int key = 0;
    // Letters, digits and the codes from 0x70 onward map onto consecutive Qt keys. For example
    // 0x74 gives Qt::Key_F1 + 4, which is F5.
    if (a.key >= 'A' && a.key <= 'Z')
        key = Qt::Key_A + (a.key - 'A');
    else if (a.key >= '0' && a.key <= '9')
        key = Qt::Key_0 + (a.key - '0');
    else if (a.key >= 0x70 && a.key < 0x70 + 24)
        key = Qt::Key_F1 + (a.key - 0x70);
    else {
        static const std::pair<std::uint16_t, int> named[] = {
            {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},    {0x0D, Qt::Key_Return},   {0x1B, Qt::Key_Escape},
            {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
            {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},   {0x26, Qt::Key_Up},       {0x27, Qt::Key_Right},
            {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete}};
        // A code not listed leaves key at 0.
        for (const auto& [vk, qt] : named)
            if (vk == a.key) key = qt;
    }
    // InstallAccelerators skips an entry whose key has no Qt equivalent, because the sequence
    // comes back empty.
    if (key == 0) return {};
    int modifiers = 0;
    if (a.modifiers & kAccelCtrl) modifiers |= Qt::ControlModifier;
    if (a.modifiers & kAccelAlt) modifiers |= Qt::AltModifier;
    if (a.modifiers & kAccelShift) modifiers |= Qt::ShiftModifier;
    // The key and the modifier flags are or-ed into the single int that QKeySequence takes.
    return QKeySequence(key | modifiers);
}

// A command's state on its menu item or button: enabled only when a target knows it.
void ApplyCommandState(QAction* action, const gui::CmdUI& ui) {
    // A command no target handled shows disabled, whatever its enabled flag says.
    action->setEnabled(ui.handled && ui.enabled);
    // setChecked does nothing on an action that is not checkable, so a checked state makes the
    // action checkable first. Once checkable, an action stays checkable, so a later unchecked
    // state clears the mark.
    action->setCheckable(ui.checked || action->isCheckable());
    action->setChecked(ui.checked);
}

bool InRange(int id, std::uint32_t first, std::uint32_t last) {
    // Both ends are inclusive.
    return id >= static_cast<int>(first) && id <= static_cast<int>(last);
}

}  // namespace

CMainFrame::CMainFrame(RegistryProfile* settings, std::unique_ptr<TrayIcon> tray)
    : settings_(settings), tray_(std::move(tray)) {
    if (!tray_) tray_ = std::make_unique<SystemTrayIcon>();
    // A double-click becomes WM_TRAY_CALLBACK with l set to WM_LBUTTONDBLCLK, which OnMessage
    // turns into RestoreFromTray.
    tray_->SetDoubleClickHandler([this] { SendMessage(WM_TRAY_CALLBACK, 0, WM_LBUTTONDBLCLK); });
    // A main window is always made a window of its own; here it is the frame's inside.
    main_ = new QMainWindow(this);
    main_->setWindowFlags(Qt::Widget);
    main_->setObjectName(QStringLiteral("MainWindow"));
    // A zero-margin layout lets the main window fill the whole frame.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(main_);
}

CMainFrame::~CMainFrame() {
    // Taking the widgets down activates and closes MDI children; nothing of that may reach
    // this frame any more, whose own part is gone by then.
    if (mdi_) disconnect(mdi_, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    KillTimer(kIdleTimer);
    KillTimer(1);
    if (tray_) tray_->Hide();
    // The bars are children of the main window; they go before it.
    logBar_.reset();
    projectBar_.reset();
}

bool CMainFrame::Create() {
    if (created_) return false;
    // The MDI area and the frame's icon; the framework title is the base title.
    mdi_ = new CMDIClient(main_);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    mdi_->setBackground(palette().brush(QPalette::Dark));
    main_->setCentralWidget(mdi_);
    setWindowIcon(gui::LoadResourceIcon(kFrameIcon));
    baseTitle_ = ApplicationTitle();
    setWindowTitle(gui::ToQString(baseTitle_));

    // A missing toolbar resource ends Create here with created_ still false, so the later steps do
    // not run.
    if (!CreateToolbars()) return false;
    CreateStatusBar();
    CreateDockingBars();
    BuildMenuBar(IDR_MAIN_MENU);
    InstallAccelerators();
    // The stored state is loaded only after every toolbar and sizing bar exists, because it is
    // matched against the bars there are.
    LoadBarState();

    // The notification area: balloons and the tooltip's form where it shows messages.
    shellVersion_ = tray_->SupportsMessages() ? 6 : 4;
    // The tooltip is built after shellVersion_ is set, since its form depends on whether the area
    // shows messages.
    RebuildToolTip();

    connect(qApp, &QGuiApplication::commitDataRequest, this, &CMainFrame::OnCommitData);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
        // The signal carries null when no window is active, for instance after the last one
        // closes. The child is then skipped, but UpdateMenuBar still switches back to the main
        // menu.
        if (child) PlaceNewChild(*child);
        UpdateMenuBar();
        UpdateStatusPanes();
    });
    SetTimer(kIdleTimer, kIdleMilliseconds);
    created_ = true;
    return true;
}

void CMainFrame::SetProjectTitle(const char16_t* text) {
    projectTitle_ = text ? CString(text) : CString();
    // Example: text "Alpha" with base title "App" gives "Alpha - App".
    const CString title = text ? CString::Format(u"%s - %s", text, baseTitle_.c_str()) : baseTitle_;
    setWindowTitle(gui::ToQString(title));
}

bool CMainFrame::CreateToolbars() {
    struct Row {
        std::uint32_t resource;
        Qt::ToolBarArea side;
        std::uint32_t caption;
    };
    static constexpr Row rows[5] = {{IDR_TOOLBAR_GENERAL, Qt::TopToolBarArea, IDS_TOOLBAR_MAIN},
                                    {IDR_TOOLBAR_PROJECT, Qt::TopToolBarArea, IDS_TOOLBAR_MAIN + 4},
                                    {IDR_TOOLBAR_SELECT, Qt::LeftToolBarArea, IDS_TOOLBAR_MAIN + 1},
                                    {IDR_TOOLBAR_EDIT, Qt::RightToolBarArea, IDS_TOOLBAR_MAIN + 2},
                                    {IDR_TOOLBAR_VIEW, Qt::BottomToolBarArea, IDS_TOOLBAR_MAIN + 3}};
    // Tooltips come from the profile menu's item texts; without that menu the buttons get no tips.
    const auto tipMenu = FindResource<Menu>(IDR_PROFILE_MENU);
    for (std::size_t row = 0; row < 5; ++row) {
        const auto resource = FindResource<::Toolbar>(rows[row].resource);
        if (!resource) return false;
        const std::vector<QImage> images = gui::ToolbarImages(*resource);
        auto* bar = new QToolBar(gui::ToQString(LoadString(rows[row].caption)), main_);
        // QMainWindow's saved state finds toolbars by object name, so each name must be unique and
        // stable; the resource id provides both.
        bar->setObjectName(QStringLiteral("Toolbar%1").arg(rows[row].resource));
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->setIconSize(QSize(resource->buttonWidth, resource->strip.height));
        // Separators take no image, so images are counted per button. With commands {A, separator,
        // B}, A gets images[0] and B gets images[1]; a button past the end of the strip gets an
        // empty icon.
        std::size_t image = 0;
        for (std::uint32_t command : resource->commands) {
            if (command == ::Toolbar::kSeparator) {
                bar->addSeparator();
                continue;
            }
            QAction* action =
                bar->addAction(image < images.size() ? QIcon(QPixmap::fromImage(images[image])) : QIcon(), QString());
            ++image;
            gui::SetMenuCommand(action, command);
            if (tipMenu) {
                if (const MenuItem* item = tipMenu->FindCommand(command))
                    action->setToolTip(TipFromMenuText(item->text.Resolve()));
            }
            connect(action, &QAction::triggered, this, [this, command] { RouteCommand(static_cast<int>(command)); });
        }
        main_->addToolBar(rows[row].side, bar);
        // toolbars_ follows the order of rows; ToolbarOf maps View commands onto these indexes.
        toolbars_[row] = bar;
    }
    return true;
}

void CMainFrame::CreateDockingBars() {
    projectBar_ = std::make_unique<CProjCtrlBar>();
    projectBar_->Create(LoadString(IDS_PROJECT_WINDOW), main_, frame_id::kProjectBar,
                        sizing_bar::CBRS_ALIGN_ANY | sizing_bar::WS_VISIBLE);
    projectBar_->setObjectName(QStringLiteral("ProjectBar"));
    // The window's Hide is the frame's Project Window command; its context menu's other items
    // are the main window's.
    projectBar_->SetFrameCommandHandler([this](int id) { RouteCommand(id); });
    projectBar_->SetFrameCommandState([this](int id) { return QueryCommand(id); });
    // The log bar uses the application's logger and preferences, with the default file system for
    // saved logs.
    auto log = std::make_unique<CLogCtrlBar>(GetApp().Logger(), GetApp().Preferences());
    log->Create(LoadString(IDS_LOG), main_, frame_id::kLogBar, sizing_bar::CBRS_ALIGN_ANY | sizing_bar::WS_VISIBLE);
    // The bar's "Hide" is the frame's Log Window command.
    log->SetFrameCommandHandler([this](int id) { RouteCommand(id); });
    // The object name lets the main window's saved state restore this dock's place.
    log->setObjectName(QStringLiteral("LogBar"));
    main_->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    main_->addDockWidget(Qt::BottomDockWidgetArea, log.get());
    main_->addDockWidget(Qt::LeftDockWidgetArea, projectBar_.get());
    // Ownership moves into logBar_ only after the bar is docked; the destructor's reset then
    // deletes it before main_.
    logBar_ = std::move(log);
}

void CMainFrame::BuildMenuBar(std::uint32_t menuId) {
    const auto menu = FindResource<Menu>(menuId);
    // A missing menu leaves the current bar and menuId_ as they were, so UpdateMenuBar tries again
    // on the next activation.
    if (!menu) return;
    QMenuBar* bar = main_->menuBar();
    bar->clear();
    gui::FillMenuBar(*bar, *menu);
    QMenu* windowMenu = nullptr;
    // findChildren searches recursively, so every nested submenu gets its own handlers.
    for (QMenu* sub : bar->findChildren<QMenu*>()) {
        ConnectMenu(sub);
        // The Window menu is the first submenu that holds ID_NEXT_WINDOW; when none does, the MDI
        // area is given null.
        if (!windowMenu && gui::FindMenuCommand(*sub, ID_NEXT_WINDOW)) windowMenu = sub;
    }
    // The MDI area keeps the Window menu's list of windows.
    mdi_->SetWindowMenu(windowMenu);
    // menuId_ is recorded only after a successful build.
    menuId_ = menuId;
}

void CMainFrame::ConnectMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenuStates(menu); });
    connect(menu, &QMenu::triggered, this, [this, menu](QAction* action) {
        // A submenu's action reaches its parents too: only the menu that holds it acts.
        if (!menu->actions().contains(action)) return;
        const int id = ActionCommand(action);
        if (id >= ID_FIRST_MDI_CHILD) return;  // the MDI area's own entries
        if (id != 0) RouteCommand(id);
    });
}

void CMainFrame::UpdateMenuStates(QMenu* menu) {
    // The recent lists take the place of their first item.
    auto refresh = [&](std::uint32_t first, std::uint32_t last, const RecentFileList& list, const QString& empty) {
        QList<QAction*> entries;
        for (QAction* a : menu->actions())
            if (InRange(ActionCommand(a), first, last)) entries.append(a);
        if (entries.isEmpty()) return;
        QAction* anchor = entries.front();
        for (int i = 1; i < entries.size(); ++i) {
            menu->removeAction(entries[i]);
            // deleteLater is used because this runs from the menu's aboutToShow signal, while the
            // menu is still handling its actions.
            entries[i]->deleteLater();
        }
        if (list.GetCount() == 0) {
            anchor->setText(empty);
            gui::SetMenuCommand(anchor, first);
            anchor->setEnabled(false);
            return;
        }
        const CString folder = gui::FromQString(QDir::currentPath());
        anchor->setText(gui::ToQString(list.MenuText(0, folder)));
        QAction* before = nullptr;
        const QList<QAction*> all = menu->actions();
        const int at = static_cast<int>(all.indexOf(anchor));
        // When the anchor is the last item, before stays null and insertAction appends.
        if (at + 1 < all.size()) before = all[at + 1];
        for (std::size_t i = 1; i < list.GetCount() && first + i <= last; ++i) {
            auto* action = new QAction(gui::ToQString(list.MenuText(i, folder)), menu);
            gui::SetMenuCommand(action, static_cast<std::uint32_t>(first + i));
            menu->insertAction(before, action);
        }
    };
    refresh(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, GetApp().RecentFiles(), tr("Recent File"));
    refresh(ID_PROJECT_MRU_FIRST, ID_PROJECT_MRU_LAST, GetApp().RecentProjects(), tr("Recent Project"));
    for (QAction* action : menu->actions()) {
        const int id = ActionCommand(action);
        // Separators, submenu headers and the MDI area's window entries get no state.
        if (id == 0 || action->menu() || id >= ID_FIRST_MDI_CHILD) continue;
        ApplyCommandState(action, QueryCommand(id));
    }
}

void CMainFrame::InstallAccelerators() {
    const auto table = FindResource<AcceleratorTable>(IDR_MAIN_ACCELERATORS);
    if (!table) return;
    for (const Accelerator& entry : table->entries) {
        const QKeySequence keys = AcceleratorSequence(entry);
        if (keys.isEmpty()) continue;
        auto* action = new QAction(this);
        action->setShortcut(keys);
        // The shortcut fires while the frame's window is active and does not require focus on a
        // particular widget.
        action->setShortcutContext(Qt::WindowShortcut);
        const int id = static_cast<int>(entry.command);
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
        addAction(action);
    }
}

void CMainFrame::PlaceNewChild(QMdiSubWindow& child) {
    // A new profile window takes most of the area, each one a step further down and right,
    // instead of the small size its view asks for.
    if (CMDIClient::IsPlaced(child) || child.isMaximized()) return;
    CMDIClient::MarkPlaced(child);
    const QRect area = mdi_->viewport()->rect();
    // The step cycles in fives. The third window gets (3-1)%5*24 = 48 px, and the sixth gets 0,
    // back at the corner.
    const int step = 24 * static_cast<int>((mdi_->subWindowList().size() - 1) % 5);
    // Example: a 1000x600 area with a 48 px step gives 852x492; the size never drops below
    // 200x150.
    const QSize size(std::max(area.width() * 9 / 10 - step, 200), std::max(area.height() * 9 / 10 - step, 150));
    child.setGeometry(QRect(QPoint(step, step), size));
}

QMdiSubWindow* CMainFrame::ActiveChild() const { return mdi_ ? mdi_->activeSubWindow() : nullptr; }

gui::CommandTarget* CMainFrame::ActiveTarget() const {
    QMdiSubWindow* child = ActiveChild();
    if (!child) return nullptr;
    // The child itself is tried first, then the widget it holds.
    if (auto* target = dynamic_cast<gui::CommandTarget*>(child)) return target;
    return dynamic_cast<gui::CommandTarget*>(child->widget());
}

bool CMainFrame::RouteCommand(int id) { return gui::RouteChain({ActiveTarget(), this, appTarget_}, id); }

gui::CmdUI CMainFrame::QueryCommand(int id) { return gui::QueryChain({ActiveTarget(), this, appTarget_}, id); }

void CMainFrame::UpdateMenuBar() {
    const std::uint32_t wanted = ActiveChild() ? IDR_PROFILE_MENU : IDR_MAIN_MENU;
    // The bar is rebuilt only when the wanted menu changes, so activations between profile windows
    // keep the menus and their connections.
    if (wanted != menuId_) BuildMenuBar(wanted);
}

void CMainFrame::UpdateCommandStates() {
    for (QToolBar* bar : toolbars_) {
        // Only visible toolbars are refreshed on the idle tick; menus get their states when they
        // are about to show.
        if (!bar || !bar->isVisible()) continue;
        for (QAction* action : bar->actions()) {
            const int id = ActionCommand(action);
            if (id == 0) continue;
            ApplyCommandState(action, QueryCommand(id));
        }
    }
}

bool CMainFrame::OnCommand(int id, int code, gui::HWND from) {
    // Only notifications with code 0 go through the command chain; other codes, and ids no target
    // handles, go to the base window.
    if (code == 0 && RouteCommand(id)) return true;
    return gui::Window::OnCommand(id, code, from);
}

QToolBar* CMainFrame::ToolbarOf(int command) const {
    // The index is the command's offset from ID_VIEW_TOOLBAR_GENERAL, so offset 1 picks row 3 (the
    // edit toolbar) and offset 4 picks row 1 (the project toolbar). The command must lie within
    // those five ids, because the table has no bounds check.
    static constexpr std::size_t rowOfCommand[5] = {0, 3, 4, 2, 1};
    return toolbars_[rowOfCommand[command - ID_VIEW_TOOLBAR_GENERAL]];
}

void CMainFrame::ToggleBar(QWidget* bar) { bar->setVisible(!bar->isVisible()); }

gui::CommandTarget* CMainFrame::NextCommandTarget() const { return mdi_; }

std::span<const CMainFrame::Row> CMainFrame::CommandTable() const {
    using F = CMainFrame;
    using UI = gui::CmdUI;
    // Commands that arrange or step through profile windows are enabled only while one exists.
    static constexpr auto withChild = [](F& f, UI& ui) { ui.Enable(f.ActiveChild() != nullptr); };
    static constexpr Row table[] = {
        // The bars.
        {ID_VIEW_TOOLBAR_GENERAL, ID_VIEW_TOOLBAR_PROJECT, [](F& f, int id) { f.ToggleBar(f.ToolbarOf(id)); },
         [](F& f, UI& ui) { ui.SetCheck(f.ToolbarOf(ui.id)->isVisible()); }},
        {ID_VIEW_PROJECT_WINDOW, [](F& f, int) { f.ToggleBar(f.projectBar_.get()); },
         [](F& f, UI& ui) { ui.SetCheck(f.projectBar_->isVisible()); }},
        {ID_VIEW_LOG_WINDOW, [](F& f, int) { f.ToggleBar(f.logBar_.get()); },
         [](F& f, UI& ui) { ui.SetCheck(f.logBar_->isVisible()); }},
        {ID_VIEW_STATUS_BAR, [](F& f, int) { f.ToggleBar(f.statusBar_); },
         [](F& f, UI& ui) { ui.SetCheck(f.statusBar_->isVisible()); }},
        {ID_SHOW_PROJECT_WINDOW,
         [](F& f, int) {
             // The bar is shown only if hidden; the tree is then redrawn whether it was hidden or
             // not.
             if (f.projectBar_->isHidden()) f.projectBar_->show();
             f.projectBar_->RefreshProjectTree(PTH_REDRAW, {});
         }},
        {ID_SHOW_LOG_WINDOW,
         [](F& f, int) {
             if (f.logBar_->isHidden()) f.logBar_->show();
             // Focus goes to the dock's inner widget, so the keyboard reaches the log lines at
             // once.
             if (QWidget* inner = f.logBar_->widget()) inner->setFocus(Qt::ShortcutFocusReason);
         }},
        // The profile windows.
        {ID_NEXT_WINDOW, [](F& f, int) { f.mdi_->activateNextSubWindow(); }, withChild},
        {ID_PREVIOUS_WINDOW, [](F& f, int) { f.mdi_->activatePreviousSubWindow(); }, withChild},
        {ID_WINDOW_CASCADE, [](F& f, int) { f.mdi_->CascadeChildren(); }, withChild},
        {ID_WINDOW_TILE_HORZ, [](F& f, int) { f.mdi_->TileChildren(MdiTile::Horizontal); }, withChild},
        {ID_WINDOW_TILE_VERT, [](F& f, int) { f.mdi_->TileChildren(MdiTile::Vertical); }, withChild},
        {ID_WINDOW_LIST, [](F& f, int) { f.ShowWindowList(); }, withChild},
        // Closing runs once the command's own handling has returned.
        {ID_APP_EXIT, [](F& f, int) { QTimer::singleShot(0, &f, [frame = &f] { frame->CloseFrame(); }); }},
    };
    return table;
}

void CMainFrame::ShowWindowList() {
    CWindowDlg dialog(*mdi_, this);
    dialog.DoModal();
}

void CMainFrame::OnTimer(std::uintptr_t id) {
    if (id == 1) {
        EndBalloon();
        return;
    }
    if (id == kIdleTimer) {
        // Nothing is refreshed while the frame is hidden, for instance while it sits in the
        // notification area.
        if (!isVisible()) return;
        UpdateCommandStates();
        UpdateStatusPanes();
        return;
    }
    gui::Window::OnTimer(id);
}

gui::LRESULT CMainFrame::OnMessage(gui::UINT msg, gui::WPARAM w, gui::LPARAM l) {
    if (msg == WM_AUTOSYNC_STATE) {
        // A nonzero w shows the AutoSync pane and 0 clears it; the message is answered with 1.
        SetAutoSyncPane(w != 0);
        return 1;
    }
    if (msg == WM_TRAY_CALLBACK) {
        // Other l values are ignored, but the message is still answered with 0.
        if (l == WM_LBUTTONDBLCLK) RestoreFromTray();
        return 0;
    }
    return gui::Window::OnMessage(msg, w, l);
}
