/*
 * Implements the Windows dialog that lists the MDI client's child windows and acts on the selected
 * ones. FillList rebuilds the list and windows_ together from the client's z-order, so a list row
 * indexes windows_ directly; SelectedRows reads the selection and every enabler and action builds
 * on it. Refresh rebuilds the list, selects the active child and then sets the buttons, in that
 * order; saving, closing and minimizing end with it, while Activate ends the dialog. OnCommand
 * passes an id to OnCmdMsg only when gui::QueryCommand reports it handled, else to the base
 * dialog.
 */
#include "ui/dialogs/window_dlg.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/application.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/system_metrics.h"
#include "resources/captions.h"

namespace {

// The section under which the dialog's placement is saved and restored.
constexpr char16_t kPlacementSection[] = u"Appearance\\WindowDlg";
// A window text is read into 256 characters at most.
constexpr CString::size_type kMaxTitle = 256;

QString ListText(const QString& title) {
    CString text = gui::FromQString(title);
    // Example: a 300-unit title is cut to 256 UTF-16 units, or to 255 when unit 256 is a high
    // surrogate.
    if (text.GetLength() > kMaxTitle) {
        CString::size_type cut = kMaxTitle;
        // Never half of a surrogate pair.
        if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
        text = text.Left(cut);
    }
    return gui::ToQString(text);
}

// An owner-drawn item: the highlight or window colours, the child's icon square at the item's
// height 2 pixels from the left edge, the text 4 pixels after it on one line, vertically
// centred and without access-key prefixes, and a focus rectangle on the focused item.
class WindowListDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Example with a row at x 0 and 18 pixels high: icon square x 2 to 19, text from x 24; the
    // text width never goes below 0. The focus rectangle is shrunk by one pixel to stay inside the
    // row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, gui::ToQColor(gui::GetSysColor(selected ? gui::COLOR_HIGHLIGHT : gui::COLOR_WINDOW)));
        const int side = r.height();
        const QRect iconRect(r.left() + 2, r.top(), side, side);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) icon.paint(painter, iconRect);
        const QRect textRect(iconRect.right() + 1 + 4, r.top(), std::max(r.right() - iconRect.right() - 4, 0), side);
        painter->setPen(gui::ToQColor(gui::GetSysColor(selected ? gui::COLOR_HIGHLIGHTTEXT : gui::COLOR_WINDOWTEXT)));
        painter->setFont(option.font);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QPen dotted(gui::ToQColor(gui::GetSysColor(selected ? gui::COLOR_HIGHLIGHTTEXT : gui::COLOR_WINDOWTEXT)));
            dotted.setStyle(Qt::DotLine);
            painter->setPen(dotted);
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // At least 16 pixels high; width is the icon square plus its 2 and 4 pixel gaps plus the
        // text, so a 14-pixel font gives height 16 and width 22 plus the text.
        const int height = std::max(option.fontMetrics.height() + 2, 16);
        const int width = height + 2 + 4 + option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        return {width, height};
    }
};

}  // namespace

CWindowDlg::CWindowDlg(CMDIClient& client, gui::Window* owner)
    : CResizableDialog(owner, kTemplateId), client_(client) {}

CWindowDlg::~CWindowDlg() = default;

bool CWindowDlg::OnInitDialog() {
    // 1. The resizable dialog, its caption from its own title.
    CResizableDialog::OnInitDialog();
    // The dialog's own title goes through CaptionFromText.
    setWindowTitle(gui::ToQString(CaptionFromText(gui::FromQString(windowTitle()).c_str())));
    // Null when the control is missing or no QListWidget; every method that uses the list checks
    // for it.
    list_ = qobject_cast<QListWidget*>(GetDlgItem(kIdList));
    if (list_) {
        // The delegate is parented to the list, which owns it.
        list_->setItemDelegate(new WindowListDelegate(list_));
        // Selection changes re-evaluate the buttons; a double-click runs the Activate command as
        // its button would.
        connect(list_, &QListWidget::itemSelectionChanged, this, [this] { EnableButtons(); });
        connect(list_, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem*) { OnCmdMsg(ID_WINDOWS_ACTIVATE); });
    }
    // 2. The list with the active child selected, and the buttons.
    Refresh();
    // 3. Anchored first, restored last: a stored size lays the controls out as a resize does.
    if (QWidget* ok = GetDlgItem(gui::IDOK)) AddAnchor(ok, {100, 0}, {100, 0});
    for (const Row& row : CommandTable()) {
        if (QWidget* control = GetDlgItem(row.first)) AddAnchor(control, {100, 0}, {100, 0});
    }
    if (list_) AddAnchor(list_, {0, 0}, {100, 100});
    // 4. The placement.
    if (RegistryProfile* settings = GetApp().Settings()) EnableSaveRestore(*settings, kPlacementSection);
    return true;
}

void CWindowDlg::FillList() {
    if (!list_) return;
    list_->setUpdatesEnabled(false);
    // Blocks itemSelectionChanged so EnableButtons does not run per item during the rebuild;
    // Refresh calls it afterwards.
    const QSignalBlocker quiet(list_);
    list_->clear();
    // Cleared together with the list so rows and windows_ stay in step.
    windows_.clear();
    for (QMdiSubWindow* child : client_.ChildrenInZOrder()) {
        auto* item = new QListWidgetItem(child->windowIcon(), ListText(child->windowTitle()));
        list_->addItem(item);
        // Held as QPointer, so a child destroyed after the fill reads as null instead of dangling.
        windows_.emplace_back(child);
    }
    list_->setUpdatesEnabled(true);
}

void CWindowDlg::SelectActive() {
    if (!list_) return;
    const QSignalBlocker quiet(list_);
    // With no active child, or one not listed, nothing ends up selected; NoUpdate moves the
    // current row without touching the selection.
    list_->clearSelection();
    QMdiSubWindow* active = client_.activeSubWindow();
    for (std::size_t row = 0; row < windows_.size(); ++row) {
        if (active && windows_[row] == active) {
            list_->item(static_cast<int>(row))->setSelected(true);
            list_->setCurrentRow(static_cast<int>(row), QItemSelectionModel::NoUpdate);
        }
    }
}

std::span<const CWindowDlg::Row> CWindowDlg::CommandTable() const {
    using D = CWindowDlg;
    using UI = gui::CmdUI;
    // one: exactly one row; some: at least one; several: at least two.
    static constexpr auto one = [](D& d, UI& ui) { ui.Enable(d.SelectedRows().size() == 1); };
    static constexpr auto some = [](D& d, UI& ui) { ui.Enable(!d.SelectedRows().empty()); };
    static constexpr auto several = [](D& d, UI& ui) { ui.Enable(d.SelectedRows().size() >= 2); };
    // Each row pairs a command id with its action and its enabler; the arrange actions receive the
    // id to choose the layout.
    static constexpr Row table[] = {
        {ID_WINDOWS_ACTIVATE, [](D& d, int) { d.Activate(); }, one},
        {ID_WINDOWS_SAVE, [](D& d, int) { d.SaveSelected(); }, some},
        {ID_WINDOWS_CLOSE, [](D& d, int) { d.CloseSelected(); }, some},
        {ID_WINDOWS_MINIMIZE, [](D& d, int) { d.MinimizeSelected(); }, some},
        {ID_WINDOWS_CASCADE, [](D& d, int id) { d.Arrange(id); }, several},
        {ID_WINDOWS_TILE_HORZ, [](D& d, int id) { d.Arrange(id); }, several},
        {ID_WINDOWS_TILE_VERT, [](D& d, int id) { d.Arrange(id); }, several},
    };
    return table;
}

void CWindowDlg::EnableButtons() {
    // OK stays enabled whatever is selected.
    if (QWidget* ok = GetDlgItem(gui::IDOK)) ok->setEnabled(true);
    for (const Row& row : CommandTable()) {
        if (QWidget* button = GetDlgItem(row.first)) button->setEnabled(gui::QueryCommand(*this, row.first).enabled);
    }
}

void CWindowDlg::Refresh() {
    FillList();
    SelectActive();
    EnableButtons();
}

std::vector<QMdiSubWindow*> CWindowDlg::ListedWindows() const {
    std::vector<QMdiSubWindow*> windows;
    // Entries may be null for children destroyed since the last fill.
    for (const QPointer<QMdiSubWindow>& w : windows_) windows.push_back(w.data());
    return windows;
}

std::vector<int> CWindowDlg::SelectedRows() const {
    std::vector<int> rows;
    if (!list_) return rows;
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->isSelected()) rows.push_back(row);
    }
    return rows;
}

std::vector<QMdiSubWindow*> CWindowDlg::SelectedWindows() const {
    std::vector<QMdiSubWindow*> windows;
    for (int row : SelectedRows()) {
        // Rows whose window has gone are skipped, so this can be shorter than SelectedRows.
        if (QMdiSubWindow* w = windows_[static_cast<std::size_t>(row)]) windows.push_back(w);
    }
    return windows;
}

bool CWindowDlg::OnCommand(int id, int code, gui::HWND from) {
    // A button of the table is the dialog's own, and does nothing while it is disabled.
    if (!gui::QueryCommand(*this, id).handled) return CResizableDialog::OnCommand(id, code, from);
    OnCmdMsg(id);
    return true;
}

void CWindowDlg::Activate() {
    const std::vector<QMdiSubWindow*> selected = SelectedWindows();
    // Needs exactly one selected row whose window still exists.
    if (selected.size() != 1 || SelectedRows().size() != 1) return;
    client_.ActivateChild(selected.front());
    EndDialog(gui::IDOK);
}

void CWindowDlg::SaveSelected() {
    for (QMdiSubWindow* w : SelectedWindows()) {
        // Only document frames are saved; other children are skipped.
        if (auto* frame = dynamic_cast<MDIDocumentFrame*>(w)) frame->SaveModifiedDocument();
    }
    Refresh();
}

// From the last selected to the first; a child still there after its close refused it (a
// document that asked to save and was cancelled), and the rest stay open.
void CWindowDlg::CloseSelected() {
    std::vector<QPointer<QMdiSubWindow>> selected;
    // Kept as QPointer because closing a child may destroy it, which a raw pointer would not show.
    for (QMdiSubWindow* w : SelectedWindows()) selected.emplace_back(w);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        QPointer<QMdiSubWindow> w = *it;
        if (!w) continue;
        w->close();
        // A child still existing, shown and in the client's list refused to close; the loop stops
        // there.
        if (w && !w->isHidden() && client_.subWindowList().contains(w.data())) break;
    }
    Refresh();
}

void CWindowDlg::MinimizeSelected() {
    // Minimizing keeps each child alive, so raw pointers are enough here.
    for (QMdiSubWindow* w : SelectedWindows()) w->showMinimized();
    Refresh();
}

void CWindowDlg::Arrange(int command) {
    // Selected rows are shown normally and the others minimized, walking from the last row to the
    // first, before the chosen layout is applied.
    const std::vector<int> rows = SelectedRows();
    QWidget* viewport = client_.viewport();
    // The client's viewport is not repainted between the show steps and the layout.
    viewport->setUpdatesEnabled(false);
    for (int row = static_cast<int>(windows_.size()) - 1; row >= 0; --row) {
        QMdiSubWindow* w = windows_[static_cast<std::size_t>(row)];
        if (!w) continue;
        if (std::find(rows.begin(), rows.end(), row) != rows.end()) {
            w->showNormal();
        } else {
            w->showMinimized();
        }
    }
    switch (command) {
        case ID_WINDOWS_CASCADE:
            client_.CascadeChildren();
            break;
        case ID_WINDOWS_TILE_HORZ:
            client_.TileChildren(MdiTile::Horizontal);
            break;
        // Any other command id tiles vertically.
        default:
            client_.TileChildren(MdiTile::Vertical);
            break;
    }
    viewport->setUpdatesEnabled(true);
}
