/*
 * Builds a property sheet dialog that shows one owned page at a time, chosen either from a tree of
 * page titles or from a tab bar. Pages are added before or after the window exists. OnInitDialog
 * lays out the tab row or the tree and frame, the buttons and the fixed dialog size, then
 * activates the start page. Every page change goes through Activate, which asks the shown page's
 * OnKillActive, makes the new page's window on first use and places it in pageRect_. The busy_
 * flag marks selection changes the sheet makes itself, so the tree and tab handlers ignore them
 * and do not activate a page a second time.
 */
#include "controls/property_sheet/tree_prop_sheet.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

#include "platform/gui/qt_convert.h"
#include "resources/checked_format.h"
#include "resources/string_ids.h"

namespace TreePropSheet {

namespace {

// Stored on column 0 of each tree item; FindPageItem and the selection handlers read it back
// through ItemPage.
constexpr int kItemPageRole = Qt::UserRole;       // the page's index, -1 for a node without a page
constexpr int kItemImageRole = Qt::UserRole + 1;  // the item's image in the page image list, -1 for none

// The standard buttons in the order of the pieces of their captions' string.
constexpr int kStandardButtons[] = {gui::IDOK,   gui::IDCANCEL,     0x3021 /* Apply */,
                                    gui::IDHELP, 0x3023 /* Back */, 0x3024 /* Next */,
                                    0x3025 /* Finish */};

// A null item counts as a node without a page, so a cleared selection deactivates rather than
// activating page 0.
int ItemPage(const QTreeWidgetItem* item) { return item ? item->data(0, kItemPageRole).toInt() : -1; }

}  // namespace

CTreePropSheet::CTreePropSheet(const CString& caption, gui::Window* parent, int selectPage)
    : gui::Dialog(parent), active_(selectPage) {
    setWindowTitle(gui::ToQString(caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Ctrl+Tab reaches the sheet from whichever of its controls has the focus.
    qApp->installEventFilter(this);
}

CTreePropSheet::~CTreePropSheet() {
    // qApp can already be gone when the sheet outlives the application object, so the filter is
    // removed only while it exists.
    if (qApp) qApp->removeEventFilter(this);
    // The pages go before the window they lie in.
    pages_.clear();
}

CPropertyPage* CTreePropSheet::AddPage(std::unique_ptr<CPropertyPage> page) {
    CPropertyPage* added = page.get();
    // The page becomes a child of the sheet so that its window lies inside the dialog; it stays
    // hidden until Activate shows it.
    added->setParent(this);
    added->hide();
    pages_.push_back(std::move(page));
    if (created_) {
        // The tab is appended like the page, so a tab's index stays equal to its page's index in
        // pages_.
        if (tabs_) tabs_->addTab(gui::ToQString(added->GetTitle()));
        RefillTree();
    }
    return added;
}

void CTreePropSheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    // Taken before the erase, because the erase shifts every later page down one index.
    const bool wasShown = index == active_ && PageShown();
    pages_.erase(pages_.begin() + index);
    if (tabs_) tabs_->removeTab(index);
    // Keeps active_ on the same page or its nearest neighbour: with 4 pages and active_ 2,
    // removing page 1 gives 1; removing page 3 while it is active (count now 3) gives 2; removing
    // page 2 while active leaves 2, the page that slid into its place.
    if (active_ > index || active_ >= GetPageCount()) active_ = std::max(0, active_ - 1);
    if (!created_) return;
    // The removed page was the one shown, so its successor at active_ is shown instead; with no
    // pages left nothing is shown.
    if (wasShown && GetPageCount() > 0) Activate(active_);
    RefillTree();
}

CPropertyPage* CTreePropSheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[std::size_t(index)].get() : nullptr;
}

int CTreePropSheet::GetPageIndex(const CPropertyPage* page) const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].get() == page) return static_cast<int>(i);
    return -1;
}

CPropertyPage* CTreePropSheet::GetActivePage() const { return PageShown() ? GetPage(active_) : nullptr; }

bool CTreePropSheet::PageShown() const {
    const CPropertyPage* page = GetPage(active_);
    return created_ && page && page->IsCreated() && !page->isHidden();
}

bool CTreePropSheet::SetTreeViewMode(bool treeView, bool pageCaption, bool treeImages) {
    // The form is read only by OnInitDialog, so changing it afterwards would not match the built
    // layout.
    if (created_) return false;
    treeViewMode_ = treeView;
    if (treeView) {
        pageCaption_ = pageCaption;
        treeImages_ = treeImages;
    }
    return true;
}

bool CTreePropSheet::SetTreeWidth(int width) {
    if (created_) return false;
    treeWidth_ = width;
    return true;
}

void CTreePropSheet::SetTreeDefaultImages(const QImage& node, const QImage& pageWithoutImage) {
    defaultImages_ = {node, pageWithoutImage};
}

CString CTreePropSheet::GenerateEmptyPageMessage(const CString& format, const CString& caption) {
    // An empty format gives an empty message, which leaves the frame without text.
    return format.IsEmpty() ? CString() : CString::Format(format.view(), caption);
}

QTreeWidget* CTreePropSheet::CreatePageTreeObject() { return new QTreeWidget; }

CPropPageFrame* CTreePropSheet::CreatePageFrame() { return new CPropPageFrameDefault; }

bool CTreePropSheet::OnInitDialog() {
    created_ = true;
    const QFont font = DialogFont();
    // Converts dialog units to pixels for the dialog font through MapDialogRect.
    auto units = [this](int x, int y) {
        gui::Rect r(0, 0, x, y);
        MapDialogRect(r);
        return r.GetSize();
    };
    const gui::Size margin = units(7, 7);
    gui::Size pageSize;
    // The page area is the largest template width and the largest template height over all pages,
    // so every page fits in the same rectangle.
    for (const auto& page : pages_) {
        const gui::Size size = page->TemplateSize(font);
        pageSize.cx = std::max(pageSize.cx, size.cx);
        pageSize.cy = std::max(pageSize.cy, size.cy);
    }

    // The tab control: its row above the page area.
    tabs_ = new QTabBar(this);
    tabs_->setDrawBase(false);
    for (const auto& page : pages_) tabs_->addTab(gui::ToQString(page->GetTitle()));
    const int tabHeight = tabs_->sizeHint().height();
    // The tab row and the page area below it; tabRect.bottom is margin + tab height + page height.
    gui::Rect tabRect(margin.cx, margin.cy, margin.cx + pageSize.cx, margin.cy + tabHeight + pageSize.cy);
    tabs_->setGeometry(tabRect.left, tabRect.top, pageSize.cx, tabHeight);
    pageRect_ = gui::Rect(tabRect.left, tabRect.top + tabHeight, tabRect.right, tabRect.bottom);

    // The standard buttons under it, at the right, with the program's captions.
    const gui::Size button = units(50, 14);
    const gui::Size gap = units(4, 7);
    auto* ok = new QPushButton(this);
    auto* cancel = new QPushButton(this);
    BindControl(ok, gui::IDOK);
    BindControl(cancel, gui::IDCANCEL);
    ok->setDefault(true);
    const std::vector<CString> captions = LoadTemplateLines(IDS_SHEET_BUTTONS);
    // Caption i belongs to kStandardButtons[i]; a button the dialog lacks is skipped, and a button
    // past the end of the loaded captions keeps no text.
    for (std::size_t i = 0; i < std::size(kStandardButtons); ++i) {
        if (auto* b = qobject_cast<QPushButton*>(GetDlgItem(kStandardButtons[i])); b && i < captions.size())
            b->setText(gui::ToQString(captions[i]));
    }
    // Dialog width is the page area's right edge plus the right margin; tree mode adds the tree's
    // width below.
    int width = tabRect.right + margin.cx;
    int frameBottom = tabRect.bottom;

    if (treeViewMode_) {
        tabs_->hide();
        tabs_->setEnabled(false);
        // The frame in the tab control's place; without a page caption the page moves up into
        // the caption's place and the frame is the page area alone.
        gui::Rect frameRect = tabRect;
        // Example: with tabHeight 20, the page's top moves from tabRect.top + 20 up to
        // tabRect.top, and the frame ends where the page ends instead of at tabRect.bottom.
        if (!pageCaption_) {
            pageRect_.top = tabRect.top;
            pageRect_.bottom = pageRect_.top + pageSize.cy;
            frameRect.bottom = pageRect_.bottom;
        }
        // Frame and page shift right by the tree width, leaving the left strip for the tree.
        frameRect.left += treeWidth_;
        frameRect.right += treeWidth_;
        pageRect_.left += treeWidth_;
        pageRect_.right += treeWidth_;
        frame_ = CreatePageFrame();
        frame_->Create(frameRect, this, kPageFrameId);
        frame_->ShowCaption(pageCaption_);
        frame_->SetCaptionHeight(tabHeight);
        // Lowered so that the pages, which are raised when shown, lie in front of the frame.
        if (QWidget* frameWindow = frame_->GetWnd()) frameWindow->lower();
        tree_ = CreatePageTreeObject();
        tree_->setParent(this);
        tree_->setHeaderHidden(true);
        tree_->setRootIsDecorated(true);
        tree_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        tree_->setFocusPolicy(Qt::StrongFocus);
        gui::SetControlId(tree_, kPageTreeId);
        // The tree spans from the left margin to the frame: with treeWidth_ 150 and a margin of 10
        // pixels it is 140 wide; max keeps the width at least 1 for a tree narrower than the
        // margin.
        tree_->setGeometry(margin.cx, frameRect.top, std::max(1, treeWidth_ - margin.cx), frameRect.Height());
        if (treeImages_) {
            const QImage& first = defaultImages_.empty() ? QImage() : defaultImages_.front();
            // Icons take the size of the first default image, or 16 by 16 when there is none.
            tree_->setIconSize(first.isNull() ? QSize(16, 16) : first.size());
        }
        tree_->show();
        connect(tree_, &QTreeWidget::currentItemChanged, this, &CTreePropSheet::OnTreeCurrentChanged);
        width += treeWidth_;
        frameBottom = frameRect.bottom;
    } else {
        connect(tabs_, &QTabBar::currentChanged, this, &CTreePropSheet::OnTabChanged);
    }
    const int buttonTop = frameBottom + gap.cy;
    // Cancel sits at the right margin, and OK sits one button width plus a gap to its left.
    cancel->setGeometry(width - margin.cx - button.cx, buttonTop, button.cx, button.cy);
    ok->setGeometry(width - margin.cx - 2 * button.cx - gap.cx, buttonTop, button.cx, button.cy);
    setFixedSize(width, buttonTop + button.cy + margin.cy);

    // An out-of-range start page, from the constructor or after removals, falls back to the first
    // page.
    if (active_ < 0 || active_ >= GetPageCount()) active_ = 0;
    if (GetPageCount() > 0) Activate(active_);
    RefillTree();
    // busy_ keeps OnTabChanged from reacting, since the page has already been activated.
    if (tabs_ && !treeViewMode_) {
        busy_ = true;
        tabs_->setCurrentIndex(active_);
        busy_ = false;
    }
    UpdateCaption();
    // With a tree the dialog hands the focus to it and returns false; without one it returns true.
    if (tree_) {
        tree_->setFocus();
        return false;
    }
    return true;
}

bool CTreePropSheet::Activate(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page) return false;
    // The page is already shown, so OnKillActive is not asked.
    if (PageShown() && active_ == index) return true;
    // The shown page may refuse to be left; then nothing changes and the caller restores its
    // selection.
    if (CPropertyPage* shown = GetActivePage(); shown && !shown->OnKillActive()) return false;
    if (!page->IsCreated()) {
        std::string error;
        if (!page->Create(DialogFont(), error)) {
            qWarning("%s", error.c_str());
            return false;
        }
    }
    // active_ still names the old page here, so this hides the outgoing page; if making the new
    // page failed above, the old page stays shown.
    if (CPropertyPage* shown = GetActivePage()) shown->hide();
    page->setGeometry(gui::ToQRect(pageRect_));
    page->show();
    page->raise();
    // Set only after the page is shown, so PageShown and GetActivePage now report the new page.
    active_ = index;
    SetHelpID(page->GetHelpID());
    page->OnSetActive();
    return true;
}

// Used when a node without a page is selected: the shown page is hidden and active_ keeps its
// index.
bool CTreePropSheet::Deactivate() {
    CPropertyPage* shown = GetActivePage();
    if (!shown) return true;
    if (!shown->OnKillActive()) return false;
    shown->hide();
    SetHelpID(0);
    return true;
}

bool CTreePropSheet::SetActivePage(int index) {
    // Before the window exists only the start index is stored, and OnInitDialog activates it.
    if (!created_) {
        if (index < 0 || index >= GetPageCount()) return false;
        active_ = index;
        return true;
    }
    if (!Activate(index)) return false;
    // The tree and tab bar are moved to the new page only after Activate has succeeded.
    SelectPageItem();
    if (tabs_ && !treeViewMode_) {
        busy_ = true;
        tabs_->setCurrentIndex(index);
        busy_ = false;
    }
    UpdateCaption();
    return true;
}

QTreeWidgetItem* CTreePropSheet::FindPageItem(int index) const {
    if (!tree_) return nullptr;
    // Returns the first item in depth-first order whose stored page index matches.
    for (QTreeWidgetItem* item : ItemsInTreeOrder())
        if (ItemPage(item) == index) return item;
    return nullptr;
}

std::vector<QTreeWidgetItem*> CTreePropSheet::ItemsInTreeOrder() const {
    std::vector<QTreeWidgetItem*> items;
    if (!tree_) return items;
    // A recursive lambda that takes itself as a parameter, giving a pre-order walk: each parent
    // comes before its children.
    auto walk = [&items](QTreeWidgetItem* item, auto& self) -> void {
        items.push_back(item);
        for (int i = 0; i < item->childCount(); ++i) self(item->child(i), self);
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) walk(tree_->topLevelItem(i), walk);
    return items;
}

// Descends one title level per call, finding or making the item for split.element under parent, or
// at the top level when parent is null.
QTreeWidgetItem* CTreePropSheet::CreatePageTreeItem(const CString& path, QTreeWidgetItem* parent) {
    const PagePathSplit split = SplitPagePath(path.view());
    const QString text = gui::ToQString(split.element);
    const int count = parent ? parent->childCount() : tree_->topLevelItemCount();
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < count && !found; ++i) {
        QTreeWidgetItem* child = parent ? parent->child(i) : tree_->topLevelItem(i);
        if (child->text(0) != text) continue;
        // A level above the page is shared by every page below it; the page's own level is
        // shared only with a node that has no page yet, so no page hides another.
        if (!split.last || ItemPage(child) < 0) found = child;
    }
    if (!found) {
        found = new QTreeWidgetItem(QStringList{text});
        found->setData(0, kItemPageRole, -1);
        found->setData(0, kItemImageRole, -1);
        if (parent) {
            parent->addChild(found);
            parent->setExpanded(true);
        } else {
            tree_->addTopLevelItem(found);
        }
        if (treeImages_ && !defaultImages_.empty()) {
            // RefillTree appends the two default images last, so this index is the first default
            // image, the one for a node without a page.
            const int image = static_cast<int>(pageImages_.size() - defaultImages_.size());
            found->setData(0, kItemImageRole, image);
            found->setIcon(0, QIcon(QPixmap::fromImage(pageImages_[std::size_t(image)])));
        }
    }
    // On the last level the item is returned for the caller to mark with its page index; otherwise
    // the rest of the path goes below it.
    return split.last ? found : CreatePageTreeItem(split.rest, found);
}

void CTreePropSheet::RefillTree() {
    if (!tree_) return;
    // Clearing and refilling change the current item; busy_ keeps OnTreeCurrentChanged from
    // switching pages meanwhile.
    busy_ = true;
    tree_->clear();
    // The page image list: the pages' own images (the tab images), then the default images.
    std::vector<int> tabImage(pages_.size(), -1);
    pageImages_.clear();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i]->GetIcon().isNull()) continue;
        tabImage[i] = static_cast<int>(pageImages_.size());
        pageImages_.push_back(pages_[i]->GetIcon());
    }
    if (treeImages_) pageImages_.insert(pageImages_.end(), defaultImages_.begin(), defaultImages_.end());
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        QTreeWidgetItem* item = CreatePageTreeItem(pages_[i]->GetTitle(), nullptr);
        // Overwrites the -1 that CreatePageTreeItem gave the new item; the item may also have
        // received the node image, which the page image below replaces.
        item->setData(0, kItemPageRole, static_cast<int>(i));
        if (!treeImages_) continue;
        int image = tabImage[i];
        // A page without its own icon takes the last image, the default for a page without an
        // image.
        if (image < 0 && !defaultImages_.empty()) image = static_cast<int>(pageImages_.size()) - 1;
        item->setData(0, kItemImageRole, image);
        item->setIcon(0, image >= 0 ? QIcon(QPixmap::fromImage(pageImages_[std::size_t(image)])) : QIcon());
    }
    busy_ = false;
    // The rebuilt tree has no current item, so the active page's item is selected again.
    SelectPageItem();
}

void CTreePropSheet::SelectPageItem() {
    if (!tree_) return;
    QTreeWidgetItem* item = FindPageItem(active_);
    // No item or already current: setting it again would change nothing.
    if (!item || tree_->currentItem() == item) return;
    busy_ = true;
    tree_->setCurrentItem(item);
    busy_ = false;
}

void CTreePropSheet::UpdateCaption() {
    if (!frame_) return;
    QTreeWidgetItem* item = tree_ ? tree_->currentItem() : nullptr;
    // The caption and the empty-page message both use the current item's text, so a node without a
    // page names itself.
    const CString text = item ? gui::FromQString(item->text(0)) : CString();
    // The message shows only while no page is shown.
    frame_->SetMsgText(PageShown() ? CString() : GenerateEmptyPageMessage(emptyPageText_, text));
    if (!frame_->GetShowCaption()) return;
    QImage icon;
    if (treeImages_) {
        // The stored index is checked against the image list, which RefillTree may have rebuilt
        // shorter.
        const int image = item ? item->data(0, kItemImageRole).toInt() : -1;
        if (image >= 0 && image < static_cast<int>(pageImages_.size())) icon = pageImages_[std::size_t(image)];
    } else if (CPropertyPage* shown = GetActivePage()) {
        icon = shown->GetIcon();
    }
    frame_->SetCaption(text, icon);
}

void CTreePropSheet::OnTreeCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // Ignores the selection changes the sheet makes itself.
    if (busy_) return;
    const int index = ItemPage(current);
    // A page item activates its page; a node without a page, or an index that no longer exists,
    // hides the shown page.
    const bool done = index >= 0 && index < GetPageCount() ? Activate(index) : Deactivate();
    if (!done) {
        // The page stays: so does the selection, and the focus stays in the tree.
        busy_ = true;
        // busy_ keeps the restoring selection from calling this handler again.
        tree_->setCurrentItem(previous);
        busy_ = false;
        tree_->setFocus();
        return;
    }
    UpdateCaption();
}

void CTreePropSheet::OnTabChanged(int index) {
    if (busy_) return;
    // If the page refused to be left or could not be made, the tab bar is moved back to active_
    // without reacting to it.
    if (Activate(index)) return;
    busy_ = true;
    tabs_->setCurrentIndex(active_);
    busy_ = false;
}

// Selecting the neighbour fires the tree or tab bar's change signal, so its handler does the
// activation and may refuse it.
void CTreePropSheet::SelectNeighbour(bool next) {
    if (tree_) {
        const std::vector<QTreeWidgetItem*> items = ItemsInTreeOrder();
        if (items.empty()) return;
        const auto at = std::find(items.begin(), items.end(), tree_->currentItem());
        const int n = static_cast<int>(items.size());
        const int i = at == items.end() ? (next ? -1 : 0) : static_cast<int>(at - items.begin());
        // Wraps both ways: with n 5, previous from index 0 gives ((0 - 1) % 5 + 5) % 5 = 4. With
        // no current item, next starts from -1 and gives 0, and previous gives the last item.
        tree_->setCurrentItem(items[std::size_t(((i + (next ? 1 : -1)) % n + n) % n)]);
        return;
    }
    const int n = GetPageCount();
    if (n == 0 || !tabs_) return;
    // Same wrap over tabs, starting from active_.
    tabs_->setCurrentIndex(((active_ + (next ? 1 : -1)) % n + n) % n);
}

bool CTreePropSheet::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees key presses for the whole application, so it acts only while the sheet
    // exists and is visible.
    if (event->type() == QEvent::KeyPress && created_ && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Only keys aimed at the sheet or a widget inside it are taken; Ctrl+Tab in other windows
        // passes through.
        if (tab && (key->modifiers() & Qt::ControlModifier) && widget && (widget == this || isAncestorOf(widget))) {
            // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier; either
            // one means the previous page.
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            SelectNeighbour(!back);
            // Returning true consumes the key, so the focused control never sees it.
            return true;
        }
    }
    return gui::Dialog::eventFilter(watched, event);
}

void CTreePropSheet::OnOK() {
    // The shown page can veto closing; pages never made are not asked and get no OnOK.
    if (CPropertyPage* shown = GetActivePage(); shown && !shown->OnKillActive()) return;
    for (const auto& page : pages_)
        if (page->IsCreated()) page->OnOK();
    EndDialog(gui::IDOK);
}

void CTreePropSheet::OnCancel() {
    // The shown page can veto cancelling through OnQueryCancel.
    if (CPropertyPage* shown = GetActivePage(); shown && !shown->OnQueryCancel()) return;
    for (const auto& page : pages_)
        if (page->IsCreated()) page->OnCancel();
    EndDialog(gui::IDCANCEL);
}

}  // namespace TreePropSheet
