#pragma once
// CTreePropSheet: a property sheet that shows its pages through a tree on the left instead
// of tabs. Page titles are paths (tree_page_path.h), so pages group under nodes; a page
// frame (prop_page_frame.h) takes the tab control's place and shows above the page a caption
// with the node's text and icon, or, while a node without a page is selected, a message
// (GenerateEmptyPageMessage of the empty page text and the node's text).
//
// The sheet is a modal dialog with OK and Cancel (captions from string 159, like every
// standard button it has). It owns its pages; their windows are made when first shown.
// Before it is shown, SetTreeViewMode (tree on or off, page caption, tree images) and
// SetTreeWidth (150 pixels by default) set its form; both fail once its window exists. With
// the tree off it is a sheet with a tab bar.
//
// The tree: one item a page in page order, made from its title's levels; a level's node is
// shared by the pages below it (a node made only as a parent has no page: item data -1),
// but every page gets an item of its own, so two pages of one title are both reachable.
// Selecting an item shows its page; a node without a page hides the shown page. Leaving a
// page asks its OnKillActive first: a page that refuses keeps the selection where it was.
// Ctrl+Tab and Ctrl+Shift+Tab select the next and previous item in tree order (depth first,
// wrapping; without the tree the next and previous tab). F1 asks help for the shown page's
// help id. OK asks the shown page's OnKillActive, then calls every made page's OnOK;
// Cancel asks the shown page's OnQueryCancel, then calls OnCancel.
//
// Overridables: GenerateEmptyPageMessage, CreatePageTreeObject (the tree control),
// CreatePageFrame (the frame). User-interface thread only.
#include <QImage>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "controls/property_sheet/prop_page_frame.h"
#include "controls/property_sheet/property_page.h"
#include "controls/property_sheet/tree_page_path.h"
#include "platform/gui/dialog.h"

class QTabBar;

namespace TreePropSheet {

class CTreePropSheet : public gui::Dialog {
    Q_OBJECT

public:
    static constexpr int kPageTreeId = 32494;
    static constexpr int kPageFrameId = 0xFFFF;
    static constexpr int kDefaultTreeWidth = 150;

    // caption: the sheet's title; selectPage: the page shown first.
    explicit CTreePropSheet(const CString& caption, gui::Window* parent = nullptr, int selectPage = 0);
    ~CTreePropSheet() override;

    // Takes the page; returns it. After the window exists the tree is filled again.
    CPropertyPage* AddPage(std::unique_ptr<CPropertyPage> page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    // The page shown (null while a node without a page is selected, or before the window).
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return active_; }
    // Shows the page, its item selected; false when the shown page refused to be left or the
    // page could not be made.
    bool SetActivePage(int index);

    bool SetTreeViewMode(bool treeView, bool pageCaption = false, bool treeImages = false);
    bool SetTreeWidth(int width);
    bool IsTreeViewMode() const { return treeViewMode_; }
    int GetTreeWidth() const { return treeWidth_; }
    // The message's format for a node without a page: one "%s" for the node's text.
    void SetEmptyPageText(const CString& text) { emptyPageText_ = text; }
    const CString& GetEmptyPageText() const { return emptyPageText_; }
    // The two default tree images: a node without a page, a page without an image.
    void SetTreeDefaultImages(const QImage& node, const QImage& pageWithoutImage);

    QTreeWidget* GetPageTreeControl() const { return tree_; }
    CPropPageFrame* GetFrameControl() const { return frame_; }
    QTabBar* GetTabControl() const { return tabs_; }
    // The tree's item of a page (its data is the page's index); null without one.
    QTreeWidgetItem* FindPageItem(int index) const;

protected:
    virtual CString GenerateEmptyPageMessage(const CString& format, const CString& caption);
    // The tree control and the frame; the sheet owns what they return.
    virtual QTreeWidget* CreatePageTreeObject();
    virtual CPropPageFrame* CreatePageFrame();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Activate(int index);
    bool Deactivate();
    void RefillTree();
    QTreeWidgetItem* CreatePageTreeItem(const CString& path, QTreeWidgetItem* parent);
    void SelectPageItem();
    void UpdateCaption();
    void OnTreeCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnTabChanged(int index);
    void SelectNeighbour(bool next);
    bool PageShown() const;
    std::vector<QTreeWidgetItem*> ItemsInTreeOrder() const;

    std::vector<std::unique_ptr<CPropertyPage>> pages_;
    int active_ = 0;
    bool treeViewMode_ = true;
    bool pageCaption_ = false;
    bool treeImages_ = false;
    int treeWidth_ = kDefaultTreeWidth;
    CString emptyPageText_;
    std::vector<QImage> defaultImages_;
    std::vector<QImage> pageImages_;
    QTreeWidget* tree_ = nullptr;
    CPropPageFrame* frame_ = nullptr;
    QTabBar* tabs_ = nullptr;
    gui::Rect pageRect_;
    bool created_ = false;
    bool busy_ = false;
};

}  // namespace TreePropSheet
