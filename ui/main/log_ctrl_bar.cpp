#include "ui/main/log_ctrl_bar.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTreeWidget>

#include "app/application.h"
#include "app/preference_bounds.h"
#include "app/preferences.h"
#include "app/xml_indent.h"
#include "engine/log/log_format.h"
#include "platform/core/replace_file.h"
#include "platform/core/text_convert.h"
#include "platform/core/win_error.h"
#include "platform/core/win_time.h"
#include "platform/gui/help_hook.h"
#include "platform/gui/menu_builder.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "resources/message_type.h"
#include "resources/resource_set.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/prompt_file_name.h"

namespace {

// The tree's wake-up: lines are queued for it.
constexpr gui::UINT WM_LOG_LINES_QUEUED = gui::WM_APP + 1;

constexpr std::uint32_t kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
constexpr gui::COLORREF kBlue = 0xFF0000;
constexpr gui::COLORREF kRed = 0x0000FF;

}  // namespace

LogLineAppearance LineAppearance(LogLineKind kind) {
    constexpr gui::COLORREF none = tree::CTreeCtrlColorEx::kNoColor;
    switch (kind) {
        case LogLineKind::Header:
            return {8, kBlue, true};
        case LogLineKind::Notice:
            return {8, none, false};
        case LogLineKind::Error:
            return {10, kRed, false};
        case LogLineKind::Warning:
            return {9, kBlue, false};
        case LogLineKind::Entry:
            break;
    }
    return {9, none, false};
}

LogLineKind LineKindOf(const ErrorInfo& entry) {
    if (IsErrorEntry(entry)) return LogLineKind::Error;
    if (IsWarningEntry(entry)) return LogLineKind::Warning;
    return LogLineKind::Entry;
}

// The tree, which also takes the wake-up of queued lines: lines reach the tree through its own
// message, carried out on the user-interface thread.
class CLogCtrlBar::LogTree final : public tree::CTreeCtrlColorEx {
public:
    LogTree(CLogCtrlBar& bar, std::uint32_t style) : CTreeCtrlColorEx(nullptr, style), bar_(&bar) {}
    void Detach() { bar_ = nullptr; }

protected:
    gui::LRESULT OnMessage(gui::UINT msg, gui::WPARAM w, gui::LPARAM l) override {
        if (msg != WM_LOG_LINES_QUEUED) return CTreeCtrlColorEx::OnMessage(msg, w, l);
        if (bar_) bar_->AppendQueuedLines();
        return 0;
    }

private:
    CLogCtrlBar* bar_;
};

tree::CTreeCtrlColorEx& CLogCtrlBar::Tree() const { return *tree_; }

CLogCtrlBar::CLogCtrlBar(CLogger& log, const CPreferences& appPreferences, plat::FileSystem& fs)
    : log_(log), preferences_(appPreferences), fs_(fs), uiThread_(std::this_thread::get_id()) {}

// Calls into Receive on other threads only format and queue, so waiting for them here ends at
// once; afterwards no thread can queue a line, and what is queued goes with the bar.
CLogCtrlBar::~CLogCtrlBar() {
    if (registered_) log_.RemoveView(this);
    treeHandle_.store(0);
    if (tree_) tree_->Detach();
}

bool CLogCtrlBar::Create(const CString& title, QMainWindow* parent, int id, std::uint32_t style) {
    // 1. The bar, without edges, its one child sized to the client area.
    if (tree_ || !CSizingControlBarG::Create(title, parent, id, style)) return false;
    using namespace sizing_bar;
    SetSCBStyle((GetSCBStyle() & ~(SCBS_EDGELEFT | SCBS_EDGERIGHT | SCBS_EDGETOP | SCBS_EDGEBOTTOM)) | SCBS_SIZECHILD);
    // 2. The tree.
    tree_ = new LogTree(*this, tree::TVS_HASBUTTONS | tree::TVS_LINESATROOT | tree::TVS_DISABLEDRAGDROP);
    tree_->SetDlgCtrlID(kTreeId);
    SetChild(tree_);
    setFocusProxy(tree_);
    // 3. Images and font.
    tree_->SetImageList(gui::LoadResourceBitmapImages(kImagesId, gui::RGB(0, 255, 0)));
    font_ = gui::FromQFont(tree_->View()->font());
    // 4. The time setting.
    utc_.store(preferences_.GetBool(PREF_LOG_SHOW_UTC));
    // 5. The window's own lines.
    AppendLine(LogLineKind::Header, LoadString(IDS_LOG));
    AppendLine(LogLineKind::Notice, NoticeText());
    AppendLine(LogLineKind::Notice, CString());
    // 6. A sink from now on.
    treeHandle_.store(tree_->Handle());
    log_.AddView(this);
    registered_ = true;
    return true;
}

CString CLogCtrlBar::NoticeText() const { return LoadString(utc_.load() ? IDS_TIME_IN_UTC : IDS_TIME_IN_LOCAL); }

void CLogCtrlBar::Receive(CLogger* sender, const ErrorInfo& entry) {
    const bool utc = utc_.load();
    CString text = sender ? sender->FormatEntry(entry, utc) : FormatLogEntry(entry, utc);
    Queue(LineKindOf(entry), std::move(text));
}

void CLogCtrlBar::SetUTC(bool utc) {
    // One notice per change, whichever threads change it at once.
    if (utc_.exchange(utc) == utc) return;
    Queue(LogLineKind::Notice, LoadString(utc ? IDS_TIME_IN_UTC : IDS_TIME_IN_LOCAL));
}

// The line joins the queue; the user-interface thread appends the queue at once, another
// thread wakes it once per batch. A wake-up that cannot be posted (the queue of messages is
// full) is posted again with the next line, so nothing queued is lost.
void CLogCtrlBar::Queue(LogLineKind kind, CString text) {
    bool post = false;
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back({kind, std::move(text)});
        if (!wakeUpPosted_) wakeUpPosted_ = post = true;
    }
    // (A line logged while the window appends, by a handler of its own, waits for the wake-up.)
    if (std::this_thread::get_id() == uiThread_ && !appending_) {
        AppendQueuedLines();
        return;
    }
    if (post && !gui::PostMessage(treeHandle_.load(), WM_LOG_LINES_QUEUED)) {
        std::lock_guard lock(queueMutex_);
        wakeUpPosted_ = false;
    }
}

void CLogCtrlBar::AppendQueuedLines() {
    if (!tree_) return;
    std::vector<QueuedLine> lines;
    {
        std::lock_guard lock(queueMutex_);
        lines.swap(queue_);
        wakeUpPosted_ = false;
    }
    if (lines.empty()) return;
    appending_ = true;
    // Lines the limit would delete again at once are never made.
    std::size_t first = 0;
    if (const std::size_t limit = LogWindowLineLimit(preferences_.GetNumber(PREF_LOG_WINDOW_LIMIT)); limit > 0) {
        if (lines.size() > limit) first = lines.size() - limit;
    }
    for (std::size_t i = first; i < lines.size(); ++i) AppendLine(lines[i].kind, lines[i].text);
    TrimToLimit();
    QTreeWidget* view = tree_->View();
    if (view->topLevelItemCount() > 0) view->scrollToItem(view->topLevelItem(view->topLevelItemCount() - 1));
    appending_ = false;
}

void CLogCtrlBar::AppendLine(LogLineKind kind, const CString& text) {
    tree::HTREEITEM item = tree_->InsertItem(text);
    const LogLineAppearance look = LineAppearance(kind);
    tree_->SetItemImage(item, look.image);
    if (look.color != tree::CTreeCtrlColorEx::kNoColor) tree_->SetItemColor(item, look.color);
    if (look.boldUnderlined) {
        gui::LogFont font = font_;
        font.weight = gui::FW_BOLD;
        font.underline = true;
        tree_->SetItemFont(item, font);
    }
}

// Down to the limit at once, however far above it the tree is (a lowered limit takes effect
// with the next line), the window's own lines included once they are the oldest.
void CLogCtrlBar::TrimToLimit() {
    const std::size_t limit = LogWindowLineLimit(preferences_.GetNumber(PREF_LOG_WINDOW_LIMIT));
    if (limit == 0) return;
    QTreeWidget* view = tree_->View();
    const auto count = static_cast<std::size_t>(view->topLevelItemCount());
    if (count <= limit) return;
    for (std::size_t excess = count - limit; excess > 0; --excess) tree_->DeleteItem(view->topLevelItem(0));
}

std::vector<CString> CLogCtrlBar::LineTexts() const {
    std::vector<CString> texts;
    if (!tree_) return texts;
    QTreeWidget* view = tree_->View();
    for (int i = 0; i < view->topLevelItemCount(); ++i) texts.push_back(tree_->GetItemText(view->topLevelItem(i)));
    return texts;
}

// ---- Commands ----------------------------------------------------------------------------

std::span<const CLogCtrlBar::Row> CLogCtrlBar::CommandTable() const {
    using B = CLogCtrlBar;
    using UI = gui::CmdUI;
    static constexpr auto made = [](B& b, UI& ui) { ui.Enable(b.tree_ != nullptr); };
    static constexpr Row table[] = {
        {ID_LOG_DOCKED, [](B& b, int) { b.ToggleDocked(); },
         [](B& b, UI& ui) {
             made(b, ui);
             ui.SetCheck(!b.IsFloating());
         }},
        {ID_LOG_HIDE, [](B& b, int) { b.Hide(); }, made},
        {ID_LOG_SAVE, [](B& b, int) { b.SaveLines(); }, made},
        {ID_LOG_CLEAR, [](B& b, int) { b.tree_->DeleteAllItems(); }, made},
        {ID_LOG_COPY, [](B& b, int) { b.CopySelection(); },
         [](B& b, UI& ui) { ui.Enable(b.tree_ && b.tree_->GetSelectedCount() > 0); }},
    };
    return table;
}

void CLogCtrlBar::ToggleDocked() {
    // Docking again puts the bar back where the main window's layout kept its place.
    setFloating(!IsFloating());
}

void CLogCtrlBar::Hide() {
    if (!isVisible()) return;
    if (frameCommand_) {
        frameCommand_(ID_VIEW_LOG_WINDOW);
    } else {
        hide();
    }
}

// The text as it is written: each line after the indent of its depth, depth first.
void CLogCtrlBar::SaveLines() {
    const SystemTime now = UtcToLocal(GetSystemTimeUtc());
    const CString proposed =
        CString::Format(LoadString(IDS_LOG_FILE_NAME), static_cast<int>(now.year), static_cast<int>(now.month),
                        static_cast<int>(now.day), static_cast<int>(now.hour), static_cast<int>(now.minute));
    CString path;
    if (!PromptFileName(path, false, IDS_SAVE_LOG, u"", proposed, kSaveFlags, u"", tree_, GetApp().Settings(),
                        u"InitialSaveSyncLog")) {
        return;
    }
    CString text;
    XmlIndent indent(2, 0);
    tree::HTREEITEM item = tree_->GetNextItem(nullptr, tree::TVGN_ROOT);
    while (item) {
        text += indent.Text();
        text += tree_->GetItemText(item);
        text += u"\n";
        if (tree::HTREEITEM child = tree_->GetNextItem(item, tree::TVGN_CHILD)) {
            ++indent;
            item = child;
            continue;
        }
        tree::HTREEITEM next = tree_->GetNextItem(item, tree::TVGN_NEXT);
        while (!next && (item = tree_->GetNextItem(item, tree::TVGN_PARENT)) != nullptr) {
            --indent;
            next = tree_->GetNextItem(item, tree::TVGN_NEXT);
        }
        item = next;
    }
    const std::string bytes = EncodeUtf8Strict(text.view());
    if (!plat::WriteFileReplacing(fs_, path, bytes.data(), bytes.size())) {
        ErrorInfo error;
        error.Set(ERROR_CATEGORY_SYSTEM, GetLastError(), 0, path.c_str());
        ShowErrorMessage(tree_, error, MB_OK | MB_ICONEXCLAMATION, IDS_SAVE_LOG);
    }
}

void CLogCtrlBar::CopySelection() const {
    CString text;
    for (tree::HTREEITEM item = tree_->GetFirstSelectedItem(); item; item = tree_->GetNextSelectedItem(item)) {
        text += tree_->GetItemText(item);
        text += u"\n";
    }
    if (!text.IsEmpty()) QGuiApplication::clipboard()->setText(gui::ToQString(text));
}

// ---- Context menu ------------------------------------------------------------------------

QMenu* CLogCtrlBar::CreateContextMenu() {
    std::shared_ptr<const Menu> resource = FindResource<Menu>(IDR_LOG_MENU);
    if (!resource || resource->items.empty() || resource->items.front().kind != MenuItem::Kind::Popup) return nullptr;
    QMenu* menu = gui::BuildPopupMenu(resource->items.front(), nullptr);
    if (QAction* docked = gui::FindMenuCommand(*menu, ID_LOG_DOCKED)) docked->setCheckable(true);
    if (QAction* hide = gui::FindMenuCommand(*menu, ID_LOG_HIDE)) hide->setText(gui::ToQString(LoadString(IDS_HIDE)));
    for (QAction* action : menu->actions()) {
        if (const std::uint32_t command = gui::MenuCommand(action)) {
            const gui::CmdUI ui = gui::QueryCommand(*this, static_cast<int>(command));
            action->setEnabled(ui.enabled);
            if (action->isCheckable()) action->setChecked(ui.checked);
        }
    }
    QPointer<CLogCtrlBar> self(this);
    connect(menu, &QMenu::triggered, this, [self](QAction* action) {
        if (self) self->OnCmdMsg(static_cast<int>(gui::MenuCommand(action)));
    });
    return menu;
}

void CLogCtrlBar::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (!isVisible() || !tree_) return;
    QPoint at = event->globalPos();
    // A keyboard request opens the menu at the tree's client origin.
    if (event->reason() == QContextMenuEvent::Keyboard) at = tree_->View()->viewport()->mapToGlobal(QPoint(0, 0));
    QMenu* menu = CreateContextMenu();
    if (!menu) return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Shown without a modal loop of its own: the commands arrive through triggered.
    menu->popup(at);
}

void CLogCtrlBar::keyPressEvent(QKeyEvent* event) {
    // The tree leaves F1 to its parents: help on the log window itself.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        gui::AskHelp(kHelpContext);
        return;
    }
    CSizingControlBarG::keyPressEvent(event);
}
