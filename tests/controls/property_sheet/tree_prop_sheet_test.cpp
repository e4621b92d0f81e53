// The tree property sheet: pages as a tree of their titles' levels, each page reachable, a
// node without a page with its message, a page that refuses to be left, Ctrl+Tab, OK and
// Cancel, the form fixed once shown, and the page frame's caption.
#include "controls/property_sheet/tree_prop_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "platform/gui/help_hook.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/system_metrics.h"
#include "platform/gui/testing/recording_canvas.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "tests/support/gui/screenshot.h"

namespace TreePropSheet {
namespace {

// A page of the one-static template (198), counting the sheet's calls.
class CountingPage : public CPropertyPage {
public:
    explicit CountingPage(const CString& title, std::uint32_t helpId = 0) : CPropertyPage(198, title) {
        SetHelpID(helpId);
    }
    bool OnSetActive() override {
        ++activated;
        return true;
    }
    bool OnKillActive() override {
        ++killed;
        return !refuse;
    }
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
    bool OnQueryCancel() override { return allowCancel; }

    bool refuse = false;
    bool allowCancel = true;
    int activated = 0, killed = 0, oks = 0, cancels = 0;

protected:
    bool OnInitDialog() override {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(1006))) label->setText(gui::ToQString(GetTitle()));
        return true;
    }
};

class TreePropSheetTest : public testing::Test {
protected:
    // A sheet of pages with these titles, made and shown (not modal).
    CTreePropSheet& Make(const std::vector<const char16_t*>& titles, int first = 0) {
        sheet = std::make_unique<CTreePropSheet>(u"Preferences", nullptr, first);
        for (const char16_t* title : titles)
            pages.push_back(static_cast<CountingPage*>(sheet->AddPage(std::make_unique<CountingPage>(title))));
        return *sheet;
    }
    void Show(bool caption = true) {
        sheet->SetTreeViewMode(true, caption, false);
        sheet->SetEmptyPageText(u"Select a page below \"%s\".");
        ASSERT_TRUE(sheet->CreateDialogWindow());
        sheet->show();
        QApplication::processEvents();
    }
    // The tree's texts in tree order, each indented by its depth.
    std::vector<std::string> TreeTexts() const {
        std::vector<std::string> texts;
        auto walk = [&texts](QTreeWidgetItem* item, int depth, auto& self) -> void {
            texts.push_back(std::string(std::size_t(depth) * 2, ' ') + item->text(0).toStdString());
            for (int i = 0; i < item->childCount(); ++i) self(item->child(i), depth + 1, self);
        };
        QTreeWidget* tree = sheet->GetPageTreeControl();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0, walk);
        return texts;
    }
    QTreeWidgetItem* Item(const QString& text) const {
        const auto found = sheet->GetPageTreeControl()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    std::unique_ptr<CTreePropSheet> sheet;
    std::vector<CountingPage*> pages;
};

TEST_F(TreePropSheetTest, LevelsShareTheirNodesAndEveryPageHasItsOwnItem) {
    Make({u"Application::General", u"Application::Language", u"Backup \\:: daily::Pre", u"Profiles::Same",
          u"Profiles::Same", u"Deep::er::Page", u"Deep"});
    Show();
    EXPECT_EQ(TreeTexts(),
              (std::vector<std::string>{"Application", "  General", "  Language", "Backup :: daily", "  Pre",
                                        "Profiles", "  Same", "  Same", "Deep", "  er", "    Page"}));
    // "Deep" was made as a node first; the page of that title takes it instead of a second one.
    EXPECT_EQ(sheet->FindPageItem(6), Item("Deep"));
    // Two pages of one title: both reachable, each its own.
    QTreeWidgetItem* profiles = Item("Profiles");
    ASSERT_NE(profiles, nullptr);
    for (int child = 0; child < 2; ++child) {
        sheet->GetPageTreeControl()->setCurrentItem(profiles->child(child));
        EXPECT_EQ(sheet->GetActivePage(), pages[std::size_t(3 + child)]);
        EXPECT_TRUE(pages[std::size_t(3 + child)]->isVisible());
    }
}

TEST_F(TreePropSheetTest, ANodeWithoutAPageHidesThePageAndShowsTheEmptyPageMessage) {
    Make({u"Application::General", u"Profiles::a.kem"});
    Show();
    CPropPageFrame* frame = sheet->GetFrameControl();
    EXPECT_EQ(frame->GetMsgText(), u"");
    EXPECT_EQ(frame->GetCaptionText(), u"General");
    sheet->GetPageTreeControl()->setCurrentItem(Item("Profiles"));
    EXPECT_EQ(sheet->GetActivePage(), nullptr);
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_EQ(pages[0]->killed, 1);
    EXPECT_EQ(frame->GetMsgText(), u"Select a page below \"Profiles\".");
    EXPECT_EQ(frame->GetCaptionText(), u"Profiles");
    EXPECT_TRUE(SaveScreenshot(*sheet, "tree_sheet_node_without_page"));
    // OK now asks no hidden page to be left, and still gives every made page its OK.
    sheet->SendMessage(gui::WM_COMMAND, gui::MAKEWPARAM(gui::IDOK, gui::BN_CLICKED));
    EXPECT_EQ(pages[0]->killed, 1);
    EXPECT_EQ(pages[0]->oks, 1);
    EXPECT_EQ(pages[1]->oks, 0);  // never shown, never made
}

TEST_F(TreePropSheetTest, APageThatRefusesToBeLeftKeepsTheSelectionAndTheFocusInTheTree) {
    Make({u"A::One", u"A::Two", u"B"});
    Show();
    QTreeWidget* tree = sheet->GetPageTreeControl();
    tree->setFocus();
    pages[0]->refuse = true;
    for (const char* target : {"Two", "A", "B"}) {
        tree->setCurrentItem(Item(target));
        EXPECT_EQ(tree->currentItem(), Item("One")) << target;
        EXPECT_EQ(sheet->GetActivePage(), pages[0]) << target;
        EXPECT_TRUE(pages[0]->isVisible()) << target;
        EXPECT_TRUE(tree->hasFocus()) << target;
    }
    EXPECT_FALSE(pages[1]->IsCreated());
    // OK is refused too: the sheet stays.
    sheet->SendMessage(gui::WM_COMMAND, gui::MAKEWPARAM(gui::IDOK, gui::BN_CLICKED));
    EXPECT_EQ(pages[0]->oks, 0);
    pages[0]->refuse = false;
    tree->setCurrentItem(Item("Two"));
    EXPECT_EQ(sheet->GetActivePage(), pages[1]);
}

TEST_F(TreePropSheetTest, CtrlTabSelectsTheNextItemInTreeOrderAndWrapsBothWays) {
    Make({u"A::One", u"A::Two", u"B"});
    Show();
    QTreeWidget* tree = sheet->GetPageTreeControl();
    auto current = [&] { return tree->currentItem() ? tree->currentItem()->text(0).toStdString() : std::string(); };
    EXPECT_EQ(current(), "One");
    std::vector<std::string> forward;
    for (int i = 0; i < 4; ++i) {
        // From wherever the focus is: the tree, or a control of the page.
        QWidget* target = tree;
        if (i % 2 == 0 && sheet->GetActivePage()) target = sheet->GetActivePage()->GetDlgItem(1006);
        QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
        forward.push_back(current());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"Two", "B", "A", "One"}));
    QTest::keyClick(tree, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(current(), "A");
    QTest::keyClick(tree, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(current(), "B");
    EXPECT_EQ(sheet->GetActivePage(), pages[2]);
}

// With tree images: a page shows its own image, a page without one the second default image,
// a node made only as a parent the first; the caption takes the selected item's image.
TEST_F(TreePropSheetTest, TreeImagesArePagesOwnOrTheDefaultImagesAndTheCaptionTakesThem) {
    auto image = [](Qt::GlobalColor color) {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(color);
        return picture;
    };
    Make({u"Application::General", u"Application::Language"});
    pages[1]->SetIcon(image(Qt::red));
    sheet->SetTreeDefaultImages(image(Qt::blue), image(Qt::green));
    sheet->SetTreeViewMode(true, true, true);
    ASSERT_TRUE(sheet->CreateDialogWindow());
    auto pixel = [](const QTreeWidgetItem* item) { return item->icon(0).pixmap(16, 16).toImage().pixel(8, 8); };
    EXPECT_EQ(pixel(Item("Application")), QColor(Qt::blue).rgb());
    EXPECT_EQ(pixel(Item("General")), QColor(Qt::green).rgb());
    EXPECT_EQ(pixel(Item("Language")), QColor(Qt::red).rgb());
    sheet->GetPageTreeControl()->setCurrentItem(Item("Language"));
    EXPECT_EQ(sheet->GetFrameControl()->GetCaptionIcon().pixel(8, 8), QColor(Qt::red).rgb());
    sheet->GetPageTreeControl()->setCurrentItem(Item("Application"));
    EXPECT_EQ(sheet->GetFrameControl()->GetCaptionIcon().pixel(8, 8), QColor(Qt::blue).rgb());
    // A page added once the sheet shows gets its item at once.
    sheet->AddPage(std::make_unique<CountingPage>(u"Later::Page"));
    EXPECT_NE(Item("Later"), nullptr);
    EXPECT_EQ(pixel(Item("Page")), QColor(Qt::green).rgb());
    // A page removed takes its item and the levels only it had; the others keep their pages.
    sheet->RemovePage(0);
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"Application", "  Language", "Later", "  Page"}));
    EXPECT_EQ(sheet->FindPageItem(0), Item("Language"));
    EXPECT_EQ(sheet->GetPage(0), pages[1]);
}

TEST_F(TreePropSheetTest, WithoutTheTreeCtrlTabGoesThroughTheTabs) {
    Make({u"One", u"Two", u"Three"}, 2);
    sheet->SetTreeViewMode(false);
    ASSERT_TRUE(sheet->CreateDialogWindow());
    sheet->show();
    EXPECT_EQ(sheet->GetPageTreeControl(), nullptr);
    ASSERT_TRUE(sheet->GetTabControl()->isVisible());
    EXPECT_EQ(sheet->GetActivePage(), pages[2]);
    QTest::keyClick(sheet.get(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActivePage(), pages[0]);
    QTest::keyClick(sheet.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet->GetActivePage(), pages[2]);
}

TEST_F(TreePropSheetTest, TheFormIsSetBeforeTheSheetShowsAndFixedAfterwards) {
    Make({u"A::One"});
    EXPECT_TRUE(sheet->SetTreeWidth(220));
    EXPECT_TRUE(sheet->SetTreeViewMode(false, true, true));  // caption and images only with the tree
    EXPECT_TRUE(sheet->SetTreeViewMode(true, true, false));
    gui::ScriptedPromptRunner prompts;
    bool widthRefused = false, modeRefused = false;
    int treeWidth = 0;
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.title, u"Preferences");
        widthRefused = !sheet->SetTreeWidth(100);
        modeRefused = !sheet->SetTreeViewMode(false);
        treeWidth = sheet->GetPageTreeControl()->geometry().right() + 1;
        // The program's captions on the standard buttons.
        EXPECT_EQ(qobject_cast<QPushButton*>(sheet->GetDlgItem(gui::IDOK))->text(), "&OK");
        EXPECT_EQ(qobject_cast<QPushButton*>(sheet->GetDlgItem(gui::IDCANCEL))->text(), "&Cancel");
        host.EndModal(gui::IDCANCEL);
    });
    sheet->DoModal();
    EXPECT_TRUE(widthRefused);
    EXPECT_TRUE(modeRefused);
    EXPECT_TRUE(sheet->IsTreeViewMode());
    EXPECT_EQ(treeWidth, 220);
    EXPECT_EQ(sheet->GetTreeWidth(), 220);
}

TEST_F(TreePropSheetTest, CancelAsksTheShownPageAndF1AsksItsHelp) {
    sheet = std::make_unique<CTreePropSheet>(u"Preferences");
    auto* first = static_cast<CountingPage*>(sheet->AddPage(std::make_unique<CountingPage>(u"A::One", 1016)));
    Show();
    std::vector<std::uint32_t> asked;
    gui::SetHelpHook([&asked](std::uint32_t context) { asked.push_back(context); });
    QTest::keyClick(sheet->GetPageTreeControl(), Qt::Key_F1);
    gui::SetHelpHook(nullptr);
    EXPECT_EQ(asked, std::vector<std::uint32_t>{1016});
    first->allowCancel = false;
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(first->cancels, 0);
    first->allowCancel = true;
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(first->cancels, 1);
    EXPECT_EQ(first->oks, 0);
}

// The caption: one line a column from the active caption colour at the left to the frame's
// background at the right, the icon at the left, the text 3 + 2 pixels after it; the message
// below the caption and one pixel more.
TEST(PropPageFrame, TheCaptionIsAGradientWithIconAndTextAndTheMessageLiesBelowIt) {
    QWidget parent;
    CPropPageFrameDefault frame;
    ASSERT_TRUE(frame.Create(gui::Rect(0, 0, 200, 100), &parent, CTreePropSheet::kPageFrameId));
    EXPECT_EQ(frame.GetDlgCtrlID(), 0xFFFF);
    frame.ShowCaption(true);
    frame.SetCaptionHeight(20);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    frame.SetCaption(u"General", icon);
    frame.SetMsgText(u"Nothing here");
    gui::RecordingCanvas canvas(gui::Rect(0, 0, 200, 100));
    frame.Draw(canvas);
    std::vector<gui::CanvasCall> lines;
    const gui::CanvasCall* image = nullptr;
    std::vector<const gui::CanvasCall*> texts;
    for (const gui::CanvasCall& call : canvas.Calls()) {
        if (call.op == gui::CanvasOp::Line) lines.push_back(call);
        if (call.op == gui::CanvasOp::DrawImage) image = &call;
        if (call.op == gui::CanvasOp::DrawText) texts.push_back(&call);
    }
    ASSERT_EQ(lines.size(), 200u);
    const gui::COLORREF from = gui::GetSysColor(gui::COLOR_ACTIVECAPTION);
    const gui::COLORREF to = gui::GetSysColor(gui::COLOR_BTNFACE);
    EXPECT_EQ(lines.front().pen.color, from);
    EXPECT_EQ(lines.back().pen.color, to);
    EXPECT_EQ(lines.front().points, (std::vector<gui::Point>{{0, 0}, {0, 20}}));
    EXPECT_EQ(lines.back().points, (std::vector<gui::Point>{{199, 0}, {199, 20}}));
    // Each channel halfway at the middle column (of 0..199), in double precision.
    EXPECT_EQ(CPropPageFrameDefault::GradientColor(gui::RGB(0, 100, 255), gui::RGB(200, 0, 55), 99, 0, 199),
              gui::RGB(100, 50, 155));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->points, (std::vector<gui::Point>{{0, 2}}));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, u"General");
    EXPECT_EQ(texts[0]->rect, gui::Rect(21, 0, 200, 20));
    EXPECT_EQ(texts[0]->textColor, gui::GetSysColor(gui::COLOR_CAPTIONTEXT));
    EXPECT_EQ(texts[1]->text, u"Nothing here");
    EXPECT_EQ(texts[1]->rect, gui::Rect(0, 21, 200, 100));
    EXPECT_EQ(texts[1]->flags, CPropPageFrame::kDefaultMsgFormat);
    // Without a caption the message has the whole frame.
    frame.ShowCaption(false);
    EXPECT_EQ(frame.CalcMsgArea(), gui::Rect(0, 0, 200, 100));
    EXPECT_TRUE(frame.CalcCaptionArea().IsEmpty());
}

// A setter repaints the area it concerns once the window exists.
TEST(PropPageFrame, ASetterRepaintsItsOwnArea) {
    class PaintSpy : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) painted = painted.united(static_cast<QPaintEvent*>(event)->rect());
            return false;
        }
        QRect painted;
    };
    QWidget parent;
    parent.resize(200, 100);
    CPropPageFrameDefault frame;
    frame.SetCaption(u"before the window");  // nothing to repaint yet
    ASSERT_TRUE(frame.Create(gui::Rect(0, 0, 200, 100), &parent, CTreePropSheet::kPageFrameId));
    frame.ShowCaption(true);
    frame.SetCaptionHeight(20);
    parent.show();
    QApplication::processEvents();
    PaintSpy spy;
    frame.installEventFilter(&spy);
    frame.SetCaption(u"General");
    QApplication::processEvents();
    EXPECT_EQ(spy.painted, QRect(0, 0, 200, 20));
    spy.painted = QRect();
    frame.SetMsgText(u"Nothing here");
    QApplication::processEvents();
    EXPECT_EQ(spy.painted, QRect(0, 21, 200, 79));
}

}  // namespace
}  // namespace TreePropSheet
