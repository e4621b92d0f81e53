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
#include "app/plan_walks.h"
#include "app/text_helpers.h"
#include "engine/commands/cmd_prot_filters.h"
#include "engine/error_info.h"
#include "engine/execute/sync_executor.h"
#include "engine/tree/file_stamp.h"
#include "engine/tree/fs_tree.h"
#include "platform/gui/launcher.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/system_metrics.h"
#include "resources/command_ids.h"
#include "resources/menu_resource.h"
#include "resources/message_type.h"
#include "resources/resource_set.h"
#include "ui/dialogs/message_box.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_view.h"
#include "ui/profile/wait_cursor.h"

namespace {

// The items the context menu repeats from the profile window's menu; 0 a separator.
constexpr std::uint32_t kCopiedItems[] = {ID_BEST_CHOICE,
                                          0,
                                          ID_SKIP,
                                          ID_INVERSE_SKIP,
                                          ID_DELETE_LEFT,
                                          ID_DELETE_RIGHT,
                                          ID_COPY_LEFT_TO_RIGHT,
                                          ID_COPY_RIGHT_TO_LEFT,
                                          0,
                                          ID_DOMINATE_LEFT,
                                          ID_DOMINATE_RIGHT,
                                          0,
                                          ID_ACTIVATE_PROTECTION,
                                          ID_EXCLUDE_PROTECTION,
                                          ID_REMOVE_PROTECTION};

// Sub-items tell a popup apart from a separator: only an item with id 0 and none of them is drawn
// as a line and skipped when enabling.
bool IsSeparator(const ContextMenuItem& item) { return item.id == 0 && item.items.empty(); }

// The code of a Change Action Code command other than Inverse Skip.
ActionCode CodeOf(int command) {
    // ID_COPY_RIGHT_TO_LEFT falls to the default and gives CP_S, as would any id outside this
    // range; Inverse Skip therefore needs its own earlier row in the command table.
    switch (command) {
        case ID_SKIP:
            return SKIP;
        case ID_DELETE_LEFT:
            return DEL_M;
        case ID_DELETE_RIGHT:
            return DEL_S;
        case ID_COPY_LEFT_TO_RIGHT:
            return CP_M;
        default:
            return CP_S;
    }
}

// A row's handler that hands the command to the view's document (nothing once it is gone).
template <class Run>
constexpr gui::CommandRow<CAppView>::Run onDocument(Run) {
    // The returned lambda captures nothing, so it can serve as the table's handler type. It builds
    // the handler afresh from its type on each call, which works because the handlers passed here
    // are captureless lambdas and so default-constructible. A view whose document is gone ignores
    // the command.
    return [](CAppView& view, int id) {
        if (CAppDoc* doc = view.GetDocument()) Run{}(*doc, id);
    };
}

// A null stamp, meaning the side has no entry, counts as not a folder.
bool IsFolder(const FileStamp* stamp) { return stamp && stamp->IsDirectory(); }

// The pair of columns a column command shows or hides.
struct ColumnPair {
    int first;
    int second;
};
// ID_VIEW_ATTRIBUTES reaches the default, as would any other id, and gets the attribute pair.
ColumnPair PairOf(int command) {
    switch (command) {
        case ID_VIEW_DATE:
            return {PGC_LEFT_DATE, PGC_RIGHT_DATE};
        case ID_VIEW_TIME:
            return {PGC_LEFT_TIME, PGC_RIGHT_TIME};
        case ID_VIEW_SIZE:
            return {PGC_LEFT_SIZE, PGC_RIGHT_SIZE};
        default:
            return {PGC_LEFT_ATTR, PGC_RIGHT_ATTR};
    }
}

// One side's popup of the entry menu, its items with their texts.
ContextMenuItem EntryPopup(bool left, const CString& path) {
    // The popup is titled with the path whatever happens below. Without the entry menu, or without
    // the side's submenu, it comes back with no items.
    ContextMenuItem popup;
    popup.text = path;
    const auto menu = FindResource<Menu>(IDR_ENTRY_MENU);
    if (!menu) return popup;
    // The entry menu's first submenu serves the left side and its second the right.
    const std::size_t index = left ? 0 : 1;
    if (index >= menu->items.size()) return popup;
    // Only command items are copied, with their texts resolved; separators and other kinds in the
    // submenu are left out.
    for (const MenuItem& item : menu->items[index].items)
        if (item.kind == MenuItem::Kind::Command) popup.items.push_back({item.command, item.text.Resolve(), {}});
    return popup;
}

}  // namespace

// True only for a focus row from 1 up that exists, has a height above 0 and has its cell on
// screen. With no focused column (a negative one), column 0 is tested.
bool CAppView::FocusRowVisible() const {
    const GridCellId focus = grid_.GetFocusCell();
    return focus.row >= 1 && focus.row < grid_.GetRowCount() && grid_.GetRowHeight(focus.row) > 0 &&
           grid_.IsCellVisible(focus.row, focus.col < 0 ? 0 : focus.col);
}

const FSTreeNode* CAppView::FocusNode() const {
    CAppDoc* doc = GetDocument();
    // The grid row is mapped to an index into the document's selection. A negative index (a row
    // with no entry), one past the selection's count, or a detached view gives null.
    const int entry = grid_.GetEntryIndex(grid_.GetFocusCell().row);
    if (!doc || entry < 0 || std::uint32_t(entry) >= doc->Selection().GetCount()) return nullptr;
    return doc->Selection()[std::uint32_t(entry)].node;
}

// Empty when there is no focused entry, no document, no record on that side or no root for that
// side. Otherwise SyncExecutor::SidePath joins the side's root with the node. Callers treat the
// empty string as nothing to do.
CString CAppView::EntryPath(bool left) const {
    const FSTreeNode* node = FocusNode();
    CAppDoc* doc = GetDocument();
    if (!node || !doc) return {};
    if (!(left ? node->record.left : node->record.right)) return {};
    const CString* root = left ? doc->Selection().GetLeftRoot() : doc->Selection().GetRightRoot();
    if (!root) return {};
    return SyncExecutor::SidePath(*root, *node, left ? SyncExecutor::LEFT : SyncExecutor::RIGHT);
}

bool CAppView::ColumnPairShown(int first, int second) const {
    // A pair counts as shown, and its command is checked, when either of its columns has a width
    // above 0.
    return grid_.GetColumnWidth(first) > 0 || grid_.GetColumnWidth(second) > 0;
}

// Commands the view's table leaves unhandled go on to the document. None go further while the view
// is detached, as GetDocument is then null.
gui::CommandTarget* CAppView::NextCommandTarget() const { return GetDocument(); }

std::span<const CAppView::Row> CAppView::CommandTable() const {
    using V = CAppView;
    using UI = gui::CmdUI;
    // What enables the commands: data rows, a selection, plan edits (no synchronisation shows
    // in the Execution column), the document's database loaded.
    static constexpr auto rows = [](V& v, UI& ui) { ui.Enable(v.HasRows()); };
    static constexpr auto selected = [](V& v, UI& ui) { ui.Enable(v.HasSelection()); };
    static constexpr auto planRows = [](V& v, UI& ui) {
        ui.Enable(v.GetDocument() && !v.executionShown_ && v.HasRows());
    };
    static constexpr auto planSelection = [](V& v, UI& ui) { ui.Enable(!v.executionShown_ && v.HasSelection()); };
    static constexpr auto planLoaded = [](V& v, UI& ui) {
        CAppDoc* doc = v.GetDocument();
        // Stays disabled without a document, with the Execution column shown, or until the
        // document's database has valid roots.
        ui.Enable(!v.executionShown_ && doc && doc->Database().rootsValid);
    };
    static constexpr auto viewer = [](V&, UI& ui) {
        // Enabled only while a viewer program is set; ViewEntry reads the preference again and
        // returns early if it is empty.
        ui.Enable(!GetApp().Preferences().GetText(PREF_VIEWER).IsEmpty());
    };
    // Only where a file manager answers.
    static constexpr auto fileManager = [](V&, UI& ui) { ui.Enable(gui::CurrentLauncher().CanShowProperties()); };
    // One handler serves all four column commands, the id picking the pair: ID_VIEW_SIZE, for
    // example, toggles PGC_LEFT_SIZE and PGC_RIGHT_SIZE together.
    static constexpr auto togglePair = [](V& v, int id) { v.ToggleColumnPair(PairOf(id).first, PairOf(id).second); };
    static constexpr auto pairShown = [](V& v, UI& ui) {
        ui.SetCheck(v.ColumnPairShown(PairOf(ui.id).first, PairOf(ui.id).second));
    };
    // Under a wait cursor, the grid drawn again afterwards.
    static constexpr auto onGrid = [](V& v, auto action) {
        // The wait cursor lasts until the lambda returns, so it covers both the grid action and
        // the redraw that follows.
        CWaitCursor wait;
        action(v.grid_);
        v.grid_.update();
    };
    // A row holds one id or a first and last id, then the handler, then an optional enabler. The
    // table is static, so the span returned below stays valid for the program's life.
    static constexpr Row table[] = {
        // The columns.
        {ID_VIEW_ATTRIBUTES, ID_VIEW_DATE, togglePair, pairShown},
        {ID_VIEW_SIZE, togglePair, pairShown},
        {ID_VIEW_RESTORE_ALL, [](V& v, int) { v.RestoreAllColumns(); }},
        // The selection and the rows.
        {ID_ADDITIVE_SELECTION, [](V& v, int) { v.additiveSelection_ = !v.additiveSelection_; },
         [](V& v, UI& ui) { ui.SetCheck(v.additiveSelection_); }},
        {ID_SELECT_ALL, [](V& v, int) { onGrid(v, [](CProfileGrid& g) { g.SelectAll(); }); }, rows},
        {ID_TOGGLE_SELECTION, [](V& v, int) { onGrid(v, [](CProfileGrid& g) { g.ToggleAllSelection(); }); }, rows},
        {ID_EXPAND_ALL, [](V& v, int) { onGrid(v, [](CProfileGrid& g) { g.ExpandAll(); }); }, rows},
        {ID_COLLAPSE_ALL, [](V& v, int) { onGrid(v, [](CProfileGrid& g) { g.CollapseAll(); }); }, rows},
        {ID_PREVIOUS_SELECTION, [](V& v, int) { v.PreviousSelection(); }, selected},
        {ID_NEXT_SELECTION, [](V& v, int) { v.NextSelection(); }, selected},
        // An entry's files.
        {ID_OPEN_LEFT, [](V& v, int) { v.OpenEntry(true); }},
        {ID_OPEN_RIGHT, [](V& v, int) { v.OpenEntry(false); }},
        {ID_VIEW_LEFT, [](V& v, int) { v.ViewEntry(true); }, viewer},
        {ID_VIEW_RIGHT, [](V& v, int) { v.ViewEntry(false); }, viewer},
        {ID_COMPARE, [](V& v, int) { v.CompareEntry(); },
         [](V&, UI& ui) { ui.Enable(!GetApp().Preferences().GetText(PREF_DIFF_VIEWER).IsEmpty()); }},
        {ID_PROPERTIES_LEFT, [](V& v, int) { v.EntryProperties(true); }, fileManager},
        {ID_PROPERTIES_RIGHT, [](V& v, int) { v.EntryProperties(false); }, fileManager},
        // Printing on the default printer, after the print dialog or straight away. No
        // preview: Qt's preview window would start its own print dialog outside the prompt
        // runner; printing to a PDF file serves instead.
        {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT,
         [](V& v, int id) {
             // ID_FILE_PRINT shows the print dialog first, while ID_FILE_PRINT_DIRECT prints at
             // once; Print's result is not used here.
             QPrinter printer(QPrinter::HighResolution);
             v.Print(printer, id == ID_FILE_PRINT);
         }},
        {ID_FILE_PRINT_PREVIEW, nullptr},
        // The document's plan commands, enabled by what the grid shows and carried out by the
        // document (its view's selection read when the command runs).
        {ID_HIDE_HARMLESS, onDocument([](CAppDoc& d, int) { d.OnHideHarmless(); }),
         [](V& v, UI& ui) { ui.Enable(v.GetDocument() && v.HasRows()); }},
        {ID_HIDE_UNSELECTED, onDocument([](CAppDoc& d, int) { d.OnHideUnselected(); }),
         [](V& v, UI& ui) { ui.Enable(v.HasRows() && v.HasSelection()); }},
        {ID_GLOBAL_BEST_CHOICE, onDocument([](CAppDoc& d, int) { d.OnGlobalBestChoice(); }), planRows},
        {ID_SELECT_SUBTREE, onDocument([](CAppDoc& d, int) { d.OnSelectSubtree(); }), selected},
        // Select Action Code, Affected, Protection: the criteria in the order of the ids.
        {ID_SELECT_AMBIGUOUS, ID_SELECT_PROTECTED,
         onDocument([](CAppDoc& d, int id) { d.OnSelectEntries(EntrySelection(id - ID_SELECT_AMBIGUOUS)); }), rows},
        {ID_SELECT_BY_FILTER, onDocument([](CAppDoc& d, int) { d.OnSelectByFilter(); }), rows},
        {ID_BEST_CHOICE, onDocument([](CAppDoc& d, int) { d.OnBestChoice(); }), planSelection},
        {ID_DOMINATE_LEFT, ID_DOMINATE_RIGHT,
         onDocument([](CAppDoc& d, int id) { d.OnDominate(id == ID_DOMINATE_LEFT ? CP_M : CP_S); }), planSelection},
        // Inverse Skip before the range it lies in: the first row that holds an id decides.
        {ID_INVERSE_SKIP, onDocument([](CAppDoc& d, int) { d.OnSkipInverse(); }), planSelection},
        {ID_SKIP, ID_COPY_RIGHT_TO_LEFT, onDocument([](CAppDoc& d, int id) { d.OnChangeActionCode(CodeOf(id)); }),
         planSelection},
        // Activate 1, Exclude 2, Alter 3, Remove 4: the operations in the order of the ids.
        {ID_ACTIVATE_PROTECTION, ID_REMOVE_PROTECTION, onDocument([](CAppDoc& d, int id) {
             // Worked through: ID_REMOVE_PROTECTION lies three ids above ID_ACTIVATE_PROTECTION
             // and so gives PROTECTION_ACTIVATE + 3. The ids and the operations must keep the same
             // order and spacing.
             d.OnChangeProtection(ProtectionOperation(id - ID_ACTIVATE_PROTECTION + PROTECTION_ACTIVATE));
         }),
         planSelection},
        // The filter rules' dialogs.
        {ID_PROTECTION_SETTINGS, onDocument([](CAppDoc& d, int) { d.OnProtectionFilterSettings(); }), planLoaded},
        {ID_SELECTION_SETTINGS, onDocument([](CAppDoc& d, int) { d.OnSelectionFilterSettings(); }), planLoaded},
    };
    return table;
}

bool CAppView::OnCommand(int id, int code, gui::HWND from) {
    // Only a command with no sending control (from 0) is tried through OnCmdMsg against the
    // command tables. A handled one stops there, and anything else reaches CDocView::OnCommand.
    if (from == 0 && OnCmdMsg(id)) return true;
    return CDocView::OnCommand(id, code, from);
}

void CAppView::ShowLaunchFailure(int result) {
    ErrorInfo error;
    // The launcher's not-found result gets one system error code and every other failure shares a
    // second. The message therefore tells only these two cases apart and names no path.
    error.Set(ERROR_CATEGORY_SYSTEM, result == gui::kLaunchNotFound ? 2u : 1155u, 0, CString());
    ShowErrorMessage(this, error, MB_OK | MB_ICONEXCLAMATION);
}

void CAppView::StartProgram(const CString& program, const std::vector<CString>& arguments) {
    // Fire and forget; a program that cannot start is said so, never logged (a missing viewer
    // must not raise the run's exit code).
    const std::uint32_t code = gui::CurrentLauncher().StartProgram(program, arguments);
    // A code of 0 means the program started; any other code is shown together with the program's
    // name.
    if (code == 0) return;
    ErrorInfo error;
    error.Set(ERROR_CATEGORY_SYSTEM, code, 0, program);
    ShowErrorMessage(this, error, MB_OK | MB_ICONEXCLAMATION);
}

void CAppView::OpenEntry(bool left) {
    const CString path = EntryPath(left);
    // An empty path (no entry on that side) ends the command without a message.
    if (path.IsEmpty()) return;
    const int result = gui::CurrentLauncher().OpenWithDesktop(path);
    if (!gui::LaunchSucceeded(result)) ShowLaunchFailure(result);
}

void CAppView::ViewEntry(bool left) {
    const CString viewer = GetApp().Preferences().GetText(PREF_VIEWER);
    const CString path = EntryPath(left);
    const FSTreeNode* node = FocusNode();
    // The command needs the viewer preference, the side's path and the focused node; if any is
    // missing, it does nothing.
    if (viewer.IsEmpty() || path.IsEmpty() || !node) return;
    // A folder goes to the desktop's opener instead of the viewer, though the viewer must still be
    // set for the command to get this far.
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
    // Both sides must be files: a missing side or a folder leaves its path empty and the command
    // ends silently. It also ends silently when the tool or its parameter template is unset,
    // although the command's enabler checks only the tool.
    if (tool.IsEmpty() || parameters.IsEmpty() || left.IsEmpty() || right.IsEmpty()) return;
    // CompareToolArguments builds the argument list from the template and the two paths.
    StartProgram(tool, CompareToolArguments(parameters.view(), left, right));
}

bool CAppView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const GridCellId focus = grid_.GetFocusCell();
        // Left and Right without Ctrl, on a row from 1 up, collapse or expand that row and are
        // consumed after a refresh; Shift makes Expand's second argument true. With Ctrl, on row
        // 0, or for any other key, the event goes on to CDocView.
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
            // The document is told the column's new width; a detached view drops the change.
            if (CAppDoc* doc = GetDocument()) doc->SetColumnWidth(notify.col, grid_.GetColumnWidth(notify.col));
        } else if (header.code == GVN_RCLICK) {
            // The menu opens at the mouse cursor's global position, not at the clicked cell.
            const QPoint at = QCursor::pos();
            ShowContextMenu(at.x(), at.y());
        }
    }
    // Every notification, handled or not, still goes on to CDocView.
    return CDocView::OnNotify(id, header, result);
}

void CAppView::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse's menu comes from the grid's right click; only the keyboard's is placed here.
    if (event->reason() != QContextMenuEvent::Keyboard) return;
    // Without a screen, an 800 by 600 area bounds the position.
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 800, 600);
    int x = 0, y = 0;
    bool bottomAlign = false;
    gui::Rect cell;
    const GridCellId focus = grid_.GetFocusCell();
    // With the focus row on screen, the menu opens at the left edge of its first cell, just below
    // it; otherwise it opens at the view's top-left corner.
    if (FocusRowVisible() && grid_.GetCellRect(focus.row, 0, &cell)) {
        const QPoint topLeft = grid_.viewport()->mapToGlobal(QPoint(cell.left, cell.top));
        const QPoint bottom = grid_.viewport()->mapToGlobal(QPoint(cell.left, cell.bottom));
        x = topLeft.x();
        y = bottom.y();
        // If the cell's bottom lies below the view's bottom, the menu goes above the cell instead.
        // For example, with the view ending at global y 700 and the cell spanning 690 to 710, y
        // becomes 689 and the menu is bottom-aligned there.
        if (bottom.y() > mapToGlobal(QPoint(0, height())).y()) {
            y = topLeft.y() - 1;
            bottomAlign = true;
        }
    } else {
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        x = origin.x();
        y = origin.y();
    }
    // Each coordinate is kept between 0 and the screen's width or height.
    x = std::clamp(x, 0, screen.width());
    y = std::min(std::max(y, 0), screen.height());
    ShowContextMenu(x, y, bottomAlign);
}

// The menu, in order: one popup per side that has a path; Compare when both sides are files; with
// a selection, the items copied from the profile menu; and last, Report. Separators go only after
// a non-separator item, and trailing ones are dropped.
std::vector<ContextMenuItem> CAppView::BuildContextMenu() {
    std::vector<ContextMenuItem> items;
    CAppDoc* doc = GetDocument();
    if (FocusRowVisible()) {
        if (const FSTreeNode* node = FocusNode()) {
            for (bool left : {true, false}) {
                const CString path = EntryPath(left);
                if (path.IsEmpty()) continue;
                // The shell-normalised path titles the popup. A length of 0 from
                // NormalizePathByShell means no result, and the path as resolved is used instead.
                char16_t normalised[4096];
                const std::size_t length = NormalizePathByShell(path, normalised, std::size(normalised));
                items.push_back(EntryPopup(left, length ? CString(std::u16string_view(normalised, length)) : path));
            }
            const CSyncRecord& r = node->record;
            // Mirrors the sides CompareEntry accepts, so Compare is offered only for two files.
            if (r.left && r.right && !IsFolder(r.left.get()) && !IsFolder(r.right.get()))
                items.push_back({ID_COMPARE, u"Compare", {}});
        }
    }
    const auto profileMenu = FindResource<Menu>(IDR_PROFILE_MENU);
    // copy(0) asks for a separator. Any other id is copied from the profile window's menu with its
    // text made plain; an id that menu lacks, or a missing menu, adds nothing.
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
    // Every item is a command of the profile window (the view's or its document's): enabled as
    // their tables say, so an item nothing carries out shows disabled.
    auto enable = [this](std::vector<ContextMenuItem>& list, auto& self) -> void {
        // Popups are walked into and separators keep their state. Every other item asks the
        // command tables through QueryCommand whether it is enabled now.
        for (ContextMenuItem& item : list) {
            if (!item.items.empty())
                self(item.items, self);
            else if (!IsSeparator(item))
                item.enabled = gui::QueryCommand(*this, int(item.id)).enabled;
        }
    };
    // The lambda is passed itself so it can recurse into nested popups.
    enable(items, enable);
    return items;
}

QMenu* CAppView::ShowContextMenu(int x, int y, bool bottomAlign) {
    const std::vector<ContextMenuItem> items = BuildContextMenu();
    // With no items nothing is shown, and null is returned.
    if (items.empty()) return nullptr;
    // Only one context menu exists at a time: one still held is deleted before the next is built,
    // and WA_DeleteOnClose makes each delete itself once closed.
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
            const int id = int(item.id);
            QAction* action = into->addAction(gui::ToQString(item.text.view()));
            action->setEnabled(item.enabled);
            // A chosen item runs through OnCmdMsg, with the id copied into the connection. This is
            // the same route as the view's other commands, so the document still receives its own.
            connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id); });
        }
    };
    for (const ContextMenuItem& item : items) add(menu_, item, add);
    QPoint at(x, y);
    // Bottom alignment lifts the menu by its own height, so that its bottom edge, not its top,
    // sits at y.
    if (bottomAlign) at.ry() -= menu_->sizeHint().height();
    menu_->popup(at);
    return menu_;
}
