// The profile view's commands and their enabling, its keys and grid notifications, the
// context menu and the commands on an entry's files.
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPrinter>
#include <QScreen>

#include "app/application.h"
#include "app/command_args.h"
#include "app/file_paths.h"
#include "app/text_helpers.h"
#include "engine/error_info.h"
#include "engine/execute/sync_executor.h"
#include "engine/tree/file_stamp.h"
#include "engine/tree/fs_tree.h"
#include "platform/gui/launcher.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/system_metrics.h"
#include "resources/menu_resource.h"
#include "resources/message_type.h"
#include "resources/resource_set.h"
#include "ui/dialogs/message_box.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_view.h"
#include "ui/profile/wait_cursor.h"

namespace {

enum ViewCommand : std::uint32_t {
    ID_VIEW_ATTRIBUTES = 32773,
    ID_VIEW_TIME = 32774,
    ID_VIEW_DATE = 32775,
    ID_VIEW_RESTORE_ALL = 32776,
    ID_PREVIOUS_SELECTION = 32777,
    ID_NEXT_SELECTION = 32778,
    ID_ADDITIVE_SELECTION = 32820,
    ID_SELECT_ALL = 32821,
    ID_SELECT_SUBTREE = 32822,
    ID_TOGGLE_SELECTION = 32823,
    ID_SELECT_LAST = 32835,
    ID_PROTECTION_FILTERS = 32843,
    ID_GLOBAL_BEST_CHOICE = 32844,
    ID_BEST_CHOICE = 32845,
    ID_SELECTION_FILTERS = 32856,
    ID_COLLAPSE_ALL = 32910,
    ID_EXPAND_ALL = 32911,
    ID_HIDE_HARMLESS = 32917,
    ID_VIEW_SIZE = 32928,
    ID_VIEW_LEFT = 32935,
    ID_OPEN_LEFT = 32936,
    ID_VIEW_RIGHT = 32937,
    ID_OPEN_RIGHT = 32938,
    ID_COMPARE = 32939,
    ID_PROPERTIES_RIGHT = 32940,
    ID_PROPERTIES_LEFT = 32941,
    ID_REPORT = 33152,
    ID_HIDE_UNSELECTED = 33160,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
};

constexpr std::uint32_t kEntryMenu = 171;
constexpr std::uint32_t kProfileMenu = 129;
// The items the context menu repeats from the profile window's menu; 0 a separator.
constexpr std::uint32_t kCopiedItems[] = {32845, 0,     32846, 32847, 32848, 32849, 32850, 32851,
                                          0,     32841, 32842, 0,     32852, 32853, 32855};

bool IsSeparator(const ContextMenuItem& item) { return item.id == 0 && item.items.empty(); }

bool IsFolder(const FileStamp* stamp) { return stamp && stamp->IsDirectory(); }

// One side's popup of the entry menu, its items with their texts.
ContextMenuItem EntryPopup(bool left, const CString& path) {
    ContextMenuItem popup;
    popup.text = path;
    const auto menu = FindResource<Menu>(kEntryMenu);
    if (!menu) return popup;
    const std::size_t index = left ? 0 : 1;
    if (index >= menu->items.size()) return popup;
    for (const MenuItem& item : menu->items[index].items)
        if (item.kind == MenuItem::Kind::Command) popup.items.push_back({item.command, item.text.Resolve(), {}});
    return popup;
}

}  // namespace

bool CAppView::FocusRowVisible() const {
    const GridCellId focus = grid_.GetFocusCell();
    return focus.row >= 1 && focus.row < grid_.GetRowCount() && grid_.GetRowHeight(focus.row) > 0 &&
           grid_.IsCellVisible(focus.row, focus.col < 0 ? 0 : focus.col);
}

const FSTreeNode* CAppView::FocusNode() const {
    CAppDoc* doc = GetDocument();
    const int entry = grid_.GetEntryIndex(grid_.GetFocusCell().row);
    if (!doc || entry < 0 || std::uint32_t(entry) >= doc->Selection().GetCount()) return nullptr;
    return doc->Selection()[std::uint32_t(entry)].node;
}

CString CAppView::EntryPath(bool left) const {
    const FSTreeNode* node = FocusNode();
    CAppDoc* doc = GetDocument();
    if (!node || !doc) return {};
    if (!(left ? node->record.left : node->record.right)) return {};
    const CString* root = left ? doc->Selection().GetLeftRoot() : doc->Selection().GetRightRoot();
    if (!root) return {};
    return SyncExecutor::SidePath(*root, *node, left ? SyncExecutor::LEFT : SyncExecutor::RIGHT);
}

bool CAppView::GetCommandState(std::uint32_t id, CommandState& state) const {
    const bool rows = grid_.GetRowCount() >= 2;
    const bool selected = HasSelection();
    CAppDoc* doc = GetDocument();
    const bool planEditable = !executionShown_;
    state = CommandState{};
    auto pairShown = [&](int a, int b) { return grid_.GetColumnWidth(a) > 0 || grid_.GetColumnWidth(b) > 0; };
    switch (id) {
        case ID_VIEW_DATE:
            state = {true, pairShown(PGC_LEFT_DATE, PGC_RIGHT_DATE)};
            return true;
        case ID_VIEW_TIME:
            state = {true, pairShown(PGC_LEFT_TIME, PGC_RIGHT_TIME)};
            return true;
        case ID_VIEW_SIZE:
            state = {true, pairShown(PGC_LEFT_SIZE, PGC_RIGHT_SIZE)};
            return true;
        case ID_VIEW_ATTRIBUTES:
            state = {true, pairShown(PGC_LEFT_ATTR, PGC_RIGHT_ATTR)};
            return true;
        case ID_VIEW_RESTORE_ALL:
        case ID_OPEN_LEFT:
        case ID_OPEN_RIGHT:
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT:
            state.enabled = true;
            return true;
        case ID_FILE_PRINT_PREVIEW:
            // No preview: Qt's preview window would start its own print dialog outside the
            // prompt runner; printing to a PDF file serves instead.
            return true;
        case ID_ADDITIVE_SELECTION:
            state = {true, additiveSelection_};
            return true;
        case ID_SELECT_ALL:
        case ID_TOGGLE_SELECTION:
        case ID_EXPAND_ALL:
        case ID_COLLAPSE_ALL:
        case ID_HIDE_HARMLESS:
            state.enabled = rows;
            return true;
        case ID_PREVIOUS_SELECTION:
        case ID_NEXT_SELECTION:
        case ID_SELECT_SUBTREE:
            state.enabled = selected;
            return true;
        case ID_VIEW_LEFT:
        case ID_VIEW_RIGHT:
            state.enabled = !GetApp().Preferences().GetText(PREF_VIEWER).IsEmpty();
            return true;
        case ID_COMPARE:
            state.enabled = !GetApp().Preferences().GetText(PREF_DIFF_VIEWER).IsEmpty();
            return true;
        case ID_PROPERTIES_LEFT:
        case ID_PROPERTIES_RIGHT:
            // Only where a file manager answers.
            state.enabled = gui::CurrentLauncher().CanShowProperties();
            return true;
        case ID_HIDE_UNSELECTED:
            state.enabled = rows && selected;
            return true;
        case ID_GLOBAL_BEST_CHOICE:
            state.enabled = planEditable && rows;
            return true;
        case ID_PROTECTION_FILTERS:
        case ID_SELECTION_FILTERS:
            state.enabled = planEditable && doc && doc->Database().rootsValid;
            return true;
        default:
            break;
    }
    if (id >= ID_SELECT_ALL && id <= ID_SELECT_LAST) {  // the document's selection commands
        state.enabled = rows;
        return true;
    }
    const bool planCommand = id == ID_BEST_CHOICE || (id >= 32841 && id <= 32842) || (id >= 32846 && id <= 32851) ||
                             (id >= 32852 && id <= 32855);
    if (planCommand) {
        state.enabled = planEditable && selected;
        return true;
    }
    return false;
}

void CAppView::UpdateCommand(gui::CmdUI& ui) {
    CommandState state;
    if (!GetCommandState(std::uint32_t(ui.id), state)) {
        if (CAppDoc* doc = GetDocument()) doc->UpdateCommand(ui);
        return;
    }
    ui.Enable(state.enabled);
    ui.SetCheck(state.checked);
}

bool CAppView::OnCmdMsg(int id) {
    if (RunCommand(std::uint32_t(id))) return true;
    CAppDoc* doc = GetDocument();
    return doc && doc->OnCmdMsg(id);
}

bool CAppView::RunCommand(std::uint32_t id) {
    auto underWaitCursor = [&](auto&& action) {
        CWaitCursor wait;
        action();
        grid_.update();
    };
    switch (id) {
        case ID_VIEW_DATE:
            ToggleColumnPair(PGC_LEFT_DATE, PGC_RIGHT_DATE);
            return true;
        case ID_VIEW_TIME:
            ToggleColumnPair(PGC_LEFT_TIME, PGC_RIGHT_TIME);
            return true;
        case ID_VIEW_SIZE:
            ToggleColumnPair(PGC_LEFT_SIZE, PGC_RIGHT_SIZE);
            return true;
        case ID_VIEW_ATTRIBUTES:
            ToggleColumnPair(PGC_LEFT_ATTR, PGC_RIGHT_ATTR);
            return true;
        case ID_VIEW_RESTORE_ALL:
            RestoreAllColumns();
            return true;
        case ID_ADDITIVE_SELECTION:
            additiveSelection_ = !additiveSelection_;
            return true;
        case ID_SELECT_ALL:
            if (grid_.GetRowCount() >= 2) underWaitCursor([&] { grid_.SelectAll(); });
            return true;
        case ID_TOGGLE_SELECTION:
            if (grid_.GetRowCount() >= 2) underWaitCursor([&] { grid_.ToggleAllSelection(); });
            return true;
        case ID_EXPAND_ALL:
            if (grid_.GetRowCount() >= 2) underWaitCursor([&] { grid_.ExpandAll(); });
            return true;
        case ID_COLLAPSE_ALL:
            if (grid_.GetRowCount() >= 2) underWaitCursor([&] { grid_.CollapseAll(); });
            return true;
        case ID_PREVIOUS_SELECTION:
            PreviousSelection();
            return true;
        case ID_NEXT_SELECTION:
            NextSelection();
            return true;
        case ID_OPEN_LEFT:
        case ID_OPEN_RIGHT:
            OpenEntry(id == ID_OPEN_LEFT);
            return true;
        case ID_VIEW_LEFT:
        case ID_VIEW_RIGHT:
            ViewEntry(id == ID_VIEW_LEFT);
            return true;
        case ID_PROPERTIES_LEFT:
        case ID_PROPERTIES_RIGHT:
            EntryProperties(id == ID_PROPERTIES_LEFT);
            return true;
        case ID_COMPARE:
            CompareEntry();
            return true;
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT: {
            QPrinter printer(QPrinter::HighResolution);
            Print(printer, id == ID_FILE_PRINT);
            return true;
        }
        case ID_FILE_PRINT_PREVIEW:
            return true;
        default:
            return false;
    }
}

bool CAppView::OnCommand(int id, int code, gui::HWND from) {
    if (from == 0 && OnCmdMsg(id)) return true;
    return CDocView::OnCommand(id, code, from);
}

void CAppView::ShowLaunchFailure(int result) {
    ErrorInfo error;
    error.Set(ERROR_CATEGORY_SYSTEM, result == gui::kLaunchNotFound ? 2u : 1155u, 0, CString());
    ShowErrorMessage(this, error, MB_OK | MB_ICONEXCLAMATION);
}

void CAppView::StartProgram(const CString& program, const std::vector<CString>& arguments) {
    // Fire and forget; a program that cannot start is said so, never logged (a missing viewer
    // must not raise the run's exit code).
    const std::uint32_t code = gui::CurrentLauncher().StartProgram(program, arguments);
    if (code == 0) return;
    ErrorInfo error;
    error.Set(ERROR_CATEGORY_SYSTEM, code, 0, program);
    ShowErrorMessage(this, error, MB_OK | MB_ICONEXCLAMATION);
}

void CAppView::OpenEntry(bool left) {
    const CString path = EntryPath(left);
    if (path.IsEmpty()) return;
    const int result = gui::CurrentLauncher().OpenWithDesktop(path);
    if (!gui::LaunchSucceeded(result)) ShowLaunchFailure(result);
}

void CAppView::ViewEntry(bool left) {
    const CString viewer = GetApp().Preferences().GetText(PREF_VIEWER);
    const CString path = EntryPath(left);
    const FSTreeNode* node = FocusNode();
    if (viewer.IsEmpty() || path.IsEmpty() || !node) return;
    if (IsFolder(left ? node->record.left.get() : node->record.right.get())) {
        const int result = gui::CurrentLauncher().OpenWithDesktop(path);
        if (!gui::LaunchSucceeded(result)) ShowLaunchFailure(result);
        return;
    }
    StartProgram(viewer, {path});
}

void CAppView::EntryProperties(bool left) {
    const CString path = EntryPath(left);
    if (path.IsEmpty()) return;
    const int result = gui::CurrentLauncher().ShowProperties(path);
    if (!gui::LaunchSucceeded(result)) ShowLaunchFailure(result);
}

void CAppView::CompareEntry() {
    const FSTreeNode* node = FocusNode();
    if (!node) return;
    const CString tool = GetApp().Preferences().GetText(PREF_DIFF_VIEWER);
    const CString parameters = GetApp().Preferences().GetText(PREF_DIFF_VIEWER_PARM_TEMPLATE);
    const CString left = node->record.left && !IsFolder(node->record.left.get()) ? EntryPath(true) : CString();
    const CString right = node->record.right && !IsFolder(node->record.right.get()) ? EntryPath(false) : CString();
    if (tool.IsEmpty() || parameters.IsEmpty() || left.IsEmpty() || right.IsEmpty()) return;
    StartProgram(tool, CompareToolArguments(parameters.view(), left, right));
}

bool CAppView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const GridCellId focus = grid_.GetFocusCell();
        if (!(key->modifiers() & Qt::ControlModifier) && focus.row >= 1 &&
            (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
            if (key->key() == Qt::Key_Left)
                grid_.Collapse(focus.row);
            else
                grid_.Expand(focus.row, (key->modifiers() & Qt::ShiftModifier) != 0);
            grid_.Refresh();
            return true;
        }
    }
    return CDocView::eventFilter(watched, event);
}

bool CAppView::OnNotify(int id, gui::NMHDR& header, gui::LRESULT& result) {
    if (id == kGridId) {
        const auto& notify = static_cast<const GridNotify&>(header);
        if (header.code == GVN_COLUMNRESIZED) {
            if (CAppDoc* doc = GetDocument()) doc->SetColumnWidth(notify.col, grid_.GetColumnWidth(notify.col));
        } else if (header.code == GVN_RCLICK) {
            const QPoint at = QCursor::pos();
            ShowContextMenu(at.x(), at.y());
        }
    }
    return CDocView::OnNotify(id, header, result);
}

void CAppView::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse's menu comes from the grid's right click; only the keyboard's is placed here.
    if (event->reason() != QContextMenuEvent::Keyboard) return;
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 800, 600);
    int x = 0, y = 0;
    bool bottomAlign = false;
    gui::Rect cell;
    const GridCellId focus = grid_.GetFocusCell();
    if (FocusRowVisible() && grid_.GetCellRect(focus.row, 0, &cell)) {
        const QPoint topLeft = grid_.viewport()->mapToGlobal(QPoint(cell.left, cell.top));
        const QPoint bottom = grid_.viewport()->mapToGlobal(QPoint(cell.left, cell.bottom));
        x = topLeft.x();
        y = bottom.y();
        if (bottom.y() > mapToGlobal(QPoint(0, height())).y()) {
            y = topLeft.y() - 1;
            bottomAlign = true;
        }
    } else {
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        x = origin.x();
        y = origin.y();
    }
    x = std::clamp(x, 0, screen.width());
    y = std::min(std::max(y, 0), screen.height());
    ShowContextMenu(x, y, bottomAlign);
}

std::vector<ContextMenuItem> CAppView::BuildContextMenu() {
    std::vector<ContextMenuItem> items;
    CAppDoc* doc = GetDocument();
    if (FocusRowVisible()) {
        if (const FSTreeNode* node = FocusNode()) {
            for (bool left : {true, false}) {
                const CString path = EntryPath(left);
                if (path.IsEmpty()) continue;
                char16_t normalised[4096];
                const std::size_t length = NormalizePathByShell(path, normalised, std::size(normalised));
                items.push_back(EntryPopup(left, length ? CString(std::u16string_view(normalised, length)) : path));
            }
            const CSyncRecord& r = node->record;
            if (r.left && r.right && !IsFolder(r.left.get()) && !IsFolder(r.right.get()))
                items.push_back({ID_COMPARE, u"Compare", {}});
        }
    }
    const auto profileMenu = FindResource<Menu>(kProfileMenu);
    auto copy = [&](std::uint32_t id) {
        if (id == 0) {
            if (!items.empty() && !IsSeparator(items.back())) items.push_back({});
            return;
        }
        const MenuItem* item = profileMenu ? profileMenu->FindCommand(id) : nullptr;
        if (item) items.push_back({id, PlainMenuText(item->text.Resolve().view()), {}});
    };
    if (HasSelection()) {
        copy(0);
        for (std::uint32_t id : kCopiedItems) copy(id);
        if (doc) doc->Selection().MarkAll(false);
    }
    copy(0);
    copy(ID_REPORT);
    while (!items.empty() && IsSeparator(items.back())) items.pop_back();
    return items;
}

QMenu* CAppView::ShowContextMenu(int x, int y, bool bottomAlign) {
    const std::vector<ContextMenuItem> items = BuildContextMenu();
    if (items.empty()) return nullptr;
    if (menu_) delete menu_.data();
    menu_ = new QMenu(this);
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [this](QMenu* into, const ContextMenuItem& item, auto& self) -> void {
        if (!item.items.empty()) {
            QMenu* sub = into->addMenu(gui::ToQString(item.text.view()));
            for (const ContextMenuItem& inner : item.items) self(sub, inner, self);
        } else if (IsSeparator(item)) {
            into->addSeparator();
        } else {
            const std::uint32_t id = item.id;
            QAction* action = into->addAction(gui::ToQString(item.text.view()));
            connect(action, &QAction::triggered, this, [this, id] {
                if (OnCmdMsg(int(id))) return;
                // The others go the way every menu command goes: to the main window.
                if (auto* main = dynamic_cast<gui::Window*>(window()); main && main != this)
                    main->SendMessage(gui::WM_COMMAND, id);
            });
        }
    };
    for (const ContextMenuItem& item : items) add(menu_, item, add);
    QPoint at(x, y);
    if (bottomAlign) at.ry() -= menu_->sizeHint().height();
    menu_->popup(at);
    return menu_;
}
