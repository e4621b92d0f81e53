// The window list and the MDI client: which buttons each selection enables, what each button
// does to the children (activate, save, close with a refusal, minimise, cascade and tile), our
// own tiling's rectangles, and the Window menu the client keeps.
#include "ui/dialogs/window_dlg.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/application.h"
#include "app/registry_profile.h"
#include "platform/core/settings_store.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/menu_builder.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "resources/message_type.h"
#include "tests/support/gui/screenshot.h"
#include "ui/dialogs/message_box.h"

namespace {

// A child whose document asks before it closes (Yes/No/Cancel through the prompt runner);
// Cancel refuses the close. It counts the saves the window list asks for.
class DocumentChild : public QMdiSubWindow, public MDIDocumentFrame {
public:
    // Counts the call and reports success without writing anything, so a test can see which
    // children the list asked to save.
    bool SaveModifiedDocument() override {
        ++saves;
        return true;
    }
    int saves = 0;
    // While false the child closes without a question; the closing tests set it to get the
    // Yes/No/Cancel box.
    bool asks = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        // Message 1104 takes the window title as its argument; the tests expect it to read "Save
        // profile changes to a.kem?". Only Cancel ignores the event; Yes or No let the base class
        // close the child.
        if (asks &&
            ShowMessageWithArgument(nullptr, 1104, gui::FromQString(windowTitle()), MB_YESNOCANCEL) == gui::IDCANCEL) {
            event->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(event);
    }
};

class WindowListTest : public testing::Test {
protected:
    // The template builder must be installed before any CWindowDlg is built, and the settings must
    // be set on the application so the dialog's placement goes to the in-memory store.
    WindowListTest() {
        gui::InstallDialogTemplateBuilder();
        GetApp().SetSettings(&settings_);
        client_ = new CMDIClient;
        main_.setCentralWidget(client_);
        main_.resize(700, 480);
        main_.show();
    }
    // Members are destroyed after this body runs, so the application's pointer to settings_ is
    // cleared before settings_ goes.
    ~WindowListTest() override { GetApp().SetSettings(nullptr); }

    // Children made in the order of the titles; the last one made is active.
    std::vector<DocumentChild*> AddChildren(std::initializer_list<const char*> titles) {
        std::vector<DocumentChild*> children;
        for (const char* title : titles) {
            auto* child = new DocumentChild;
            // A closed child is deleted, so it leaves subWindowList and the list; the closing
            // tests count on that.
            child->setAttribute(Qt::WA_DeleteOnClose);
            child->setWidget(new QWidget);
            child->setWindowTitle(title);
            child->setWindowIcon(gui::LoadResourceIcon(178));
            client_->addSubWindow(child);
            child->resize(220, 160);
            child->show();
            // Each child is activated as it is made, so the last one ends up active and on top.
            client_->setActiveSubWindow(child);
            children.push_back(child);
        }
        return children;
    }

    // Runs the dialog; inside its loop, inspect gets it and ends it (or not: an activation
    // ends it by itself).
    int RunDialog(const std::function<void(CWindowDlg&)>& inspect) {
        gui::ScriptedPromptRunner prompts;
        // Called once the dialog's modal loop is running; 188 is the dialog's template id.
        prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
            EXPECT_EQ(request.dialogId, 188u);
            auto* dialog = dynamic_cast<CWindowDlg*>(host.Widget());
            ASSERT_NE(dialog, nullptr);
            inspect(*dialog);
            // An activation has already ended the loop, so EndModal runs only while it is still
            // running.
            if (host.IsModalRunning()) host.EndModal(gui::IDOK);
        });
        CWindowDlg dialog(*client_);
        return dialog.DoModal();
    }

    static QListWidget& List(CWindowDlg& dialog) {
        return *qobject_cast<QListWidget*>(dialog.GetDlgItem(CWindowDlg::kIdList));
    }
    static void Select(CWindowDlg& dialog, std::initializer_list<int> rows) {
        QListWidget& list = List(dialog);
        // Cleared first so the given rows are the whole selection; the dialog's buttons are
        // expected to follow each change.
        list.clearSelection();
        for (int row : rows) list.item(row)->setSelected(true);
    }
    static int RowOf(CWindowDlg& dialog, QMdiSubWindow* window) {
        const auto listed = dialog.ListedWindows();
        // The window's row in the dialog's listed order; a window not listed gives the list's
        // size.
        return static_cast<int>(std::find(listed.begin(), listed.end(), window) - listed.begin());
    }
    static void Press(CWindowDlg& dialog, int id) {
        auto* button = qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
        ASSERT_NE(button, nullptr);
        // A click on a disabled button would do nothing and hide a wrong button state, so the
        // state is asserted first.
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }
    static std::vector<int> EnabledButtons(CWindowDlg& dialog) {
        std::vector<int> enabled;
        // Checked in this fixed order, so the expected vectors in the tests name the ids in the
        // same order.
        for (int id : std::initializer_list<int>{ID_WINDOWS_ACTIVATE, gui::IDOK, ID_WINDOWS_SAVE, ID_WINDOWS_CLOSE,
                                                 ID_WINDOWS_CASCADE, ID_WINDOWS_TILE_HORZ, ID_WINDOWS_TILE_VERT,
                                                 ID_WINDOWS_MINIMIZE}) {
            if (dialog.GetDlgItem(id)->isEnabled()) enabled.push_back(id);
        }
        return enabled;
    }
    std::vector<QMdiSubWindow*> Listed(std::initializer_list<DocumentChild*> children) {
        // Base-class pointers, so the result compares directly with ListedWindows().
        return std::vector<QMdiSubWindow*>(children.begin(), children.end());
    }

    // Declared before settings_, which holds a reference to it; members are built in declaration
    // order.
    std::unique_ptr<plat::SettingsStore> store_ = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings_{*store_};
    QMainWindow main_;
    // Owned by main_ once it is the central widget.
    CMDIClient* client_;
};

TEST_F(WindowListTest, TheListShowsTheChildrenTopFirstWithTheActiveOneSelected) {
    std::vector<DocumentChild*> c = AddChildren({"a.kem", "b.kem", "c.kem"});
    // With b activated last it is on top: the list is expected as b, c, a, the top window first.
    client_->setActiveSubWindow(c[1]);
    // A 300-character title; the list item is expected to hold only its first 256.
    c[2]->setWindowTitle(QString(300, QLatin1Char('x')));
    RunDialog([&](CWindowDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Wendelkast 8.00 - Windows");
        EXPECT_EQ(dialog.ListedWindows(), Listed({c[1], c[2], c[0]}));
        // Only the active child is selected when the list opens.
        EXPECT_EQ(dialog.SelectedRows(), std::vector<int>{0});
        QListWidget& list = List(dialog);
        EXPECT_EQ(list.item(0)->text(), "b.kem");
        EXPECT_EQ(list.item(1)->text().size(), 256);  // a window text is read into 256 characters
        EXPECT_FALSE(list.item(0)->icon().isNull());
        Select(dialog, {0, 2});
        EXPECT_TRUE(SaveScreenshot(dialog, "window_list_two_selected"));
    });
}

// The buttons by the number of selected items; with one child only, the arrangements never.
TEST_F(WindowListTest, TheButtonsFollowTheNumberOfSelectedItems) {
    const int ok = gui::IDOK, activate = ID_WINDOWS_ACTIVATE, save = ID_WINDOWS_SAVE, close = ID_WINDOWS_CLOSE,
              cascade = ID_WINDOWS_CASCADE, horizontal = ID_WINDOWS_TILE_HORZ, vertical = ID_WINDOWS_TILE_VERT,
              minimize = ID_WINDOWS_MINIMIZE;
    struct Case {
        std::initializer_list<int> rows;
        std::vector<int> enabled;
    };
    // With none selected only OK; with one, Activate joins save, close and minimise; with two or
    // more, Activate goes and the three arrangements come.
    const Case cases[] = {
        {{}, {ok}},
        {{1}, {activate, ok, save, close, minimize}},
        {{0, 2}, {ok, save, close, cascade, horizontal, vertical, minimize}},
        {{0, 1, 2}, {ok, save, close, cascade, horizontal, vertical, minimize}},
    };
    AddChildren({"a.kem", "b.kem", "c.kem"});
    RunDialog([&](CWindowDlg& dialog) {
        for (const Case& c : cases) {
            Select(dialog, c.rows);
            EXPECT_EQ(EnabledButtons(dialog), c.enabled) << c.rows.size() << " selected";
        }
    });
}

TEST_F(WindowListTest, WithOneChildOpenItIsSelectedAndNoArrangementIsOffered) {
    AddChildren({"only.kem"});
    RunDialog([&](CWindowDlg& dialog) {
        EXPECT_EQ(dialog.SelectedRows(), std::vector<int>{0});
        EXPECT_EQ(EnabledButtons(dialog), (std::vector<int>{ID_WINDOWS_ACTIVATE, gui::IDOK, ID_WINDOWS_SAVE,
                                                            ID_WINDOWS_CLOSE, ID_WINDOWS_MINIMIZE}));
    });
}

TEST_F(WindowListTest, ActivateRestoresAMinimisedChildActivatesItAndEndsTheDialog) {
    // The same steps by button and by double-click; each round makes its own two children and
    // closes them all at the end, so rows do not pile up.
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick);
        std::vector<DocumentChild*> c = AddChildren({"a.kem", "b.kem"});
        // Minimised first, so the activation must restore it.
        c[0]->showMinimized();
        const int result = RunDialog([&](CWindowDlg& dialog) {
            const auto listed = dialog.ListedWindows();
            const int row = static_cast<int>(std::find(listed.begin(), listed.end(), c[0]) - listed.begin());
            Select(dialog, {row});
            if (doubleClick) {
                QListWidget& list = List(dialog);
                // The signal is emitted directly, the way a double-click on the item sends it.
                emit list.itemDoubleClicked(list.item(row));
            } else {
                Press(dialog, ID_WINDOWS_ACTIVATE);
            }
            // The activation has already ended the modal loop at this point.
            EXPECT_FALSE(dialog.IsModalRunning());
        });
        EXPECT_EQ(result, gui::IDOK);
        EXPECT_FALSE(c[0]->isMinimized());
        EXPECT_EQ(client_->activeSubWindow(), c[0]);
        client_->closeAllSubWindows();
    }
}

TEST_F(WindowListTest, SaveAsksEverySelectedDocumentAndOnlyThose) {
    std::vector<DocumentChild*> c = AddChildren({"a.kem", "b.kem", "c.kem"});
    // Not a DocumentChild, so it has no MDIDocumentFrame; selected with the others, it must add no
    // save.
    auto* plain = new QMdiSubWindow;  // a child without a document is passed over
    plain->setWidget(new QWidget);
    plain->setWindowTitle("plain");
    client_->addSubWindow(plain);
    plain->show();
    RunDialog([&](CWindowDlg& dialog) {
        const auto listed = dialog.ListedWindows();
        std::vector<int> rows;
        for (QMdiSubWindow* w : {static_cast<QMdiSubWindow*>(c[0]), static_cast<QMdiSubWindow*>(c[2]), plain})
            rows.push_back(static_cast<int>(std::find(listed.begin(), listed.end(), w) - listed.begin()));
        Select(dialog, {rows[0], rows[1], rows[2]});
        Press(dialog, ID_WINDOWS_SAVE);
        // Saving closes nothing: all four children stay listed.
        EXPECT_EQ(dialog.ListedWindows().size(), 4u);
    });
    EXPECT_EQ(c[0]->saves, 1);
    EXPECT_EQ(c[1]->saves, 0);
    EXPECT_EQ(c[2]->saves, 1);
}

// Closing goes from the last item up: the first child asked refuses, so the other one is not
// asked and both stay listed.
TEST_F(WindowListTest, ClosingStopsAtTheFirstChildThatRefusesAndTheListShowsBothAgain) {
    std::vector<DocumentChild*> c = AddChildren({"a.kem", "b.kem"});
    for (DocumentChild* child : c) child->asks = true;
    RunDialog([&](CWindowDlg& dialog) {
        // This runner, set up inside the dialog's loop, takes the boxes raised by the children's
        // closeEvent.
        gui::ScriptedPromptRunner boxes;  // the documents' questions, asked inside the dialog
        boxes.Answer(gui::IDCANCEL);
        Select(dialog, {0, 1});
        Press(dialog, ID_WINDOWS_CLOSE);
        // b is row 0 and a row 1. The close starts at the last row, a; its Cancel stops the close,
        // so b is never asked.
        EXPECT_EQ(dialog.ListedWindows(), Listed({c[1], c[0]}));
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(CString(boxes.Requests()[0].text), CString(u"Save profile changes to a.kem?"));

        // Answered No, both close, the last item's child first.
        boxes.Answer(gui::IDNO).Answer(gui::IDNO);
        Select(dialog, {0, 1});
        Press(dialog, ID_WINDOWS_CLOSE);
        EXPECT_TRUE(dialog.ListedWindows().empty());
        EXPECT_TRUE(client_->subWindowList().isEmpty());
    });
}

// The question a document asks when the list closes its window runs over the main window, yet
// the list takes no input while it runs: its buttons cannot close or save again meanwhile.
// Afterwards the list takes input again.
TEST_F(WindowListTest, TheListTakesNoInputWhileTheQuestionItsCloseRaisedRuns) {
    std::vector<DocumentChild*> c = AddChildren({"a.kem", "b.kem"});
    for (DocumentChild* child : c) child->asks = true;
    RunDialog([&](CWindowDlg& dialog) {
        gui::ScriptedPromptRunner boxes;
        boxes.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
            EXPECT_EQ(CString(request.text), CString(u"Save profile changes to b.kem?"));
            // The dialog is disabled while the question runs.
            EXPECT_FALSE(dialog.isEnabled());
            // A click on the list's Close meanwhile does nothing: no second question.
            QTest::mouseClick(dialog.GetDlgItem(ID_WINDOWS_CLOSE), Qt::LeftButton);
            EXPECT_TRUE(SaveScreenshot(dialog, "window_list_under_its_question"));
            // Cancel refuses the close; b stays.
            host.EndModal(gui::IDCANCEL);
        });
        Select(dialog, {RowOf(dialog, c[1])});
        Press(dialog, ID_WINDOWS_CLOSE);
        EXPECT_EQ(boxes.Requests().size(), 1u);
        // Enabled again once the question is over.
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_EQ(dialog.ListedWindows().size(), 2u);
    });
}

TEST_F(WindowListTest, MinimiseMinimisesTheSelectedChildren) {
    std::vector<DocumentChild*> c = AddChildren({"a.kem", "b.kem", "c.kem"});
    RunDialog([&](CWindowDlg& dialog) {
        // Row 0 is c, the active one on top, and row 2 is a.
        Select(dialog, {0, 2});  // c and a
        Press(dialog, ID_WINDOWS_MINIMIZE);
        EXPECT_EQ(dialog.ListedWindows().size(), 3u);
    });
    EXPECT_TRUE(c[0]->isMinimized());
    EXPECT_FALSE(c[1]->isMinimized());
    EXPECT_TRUE(c[2]->isMinimized());
}

// Two of three selected: the third is minimised, the two tiled in the area above it; the
// dialog stays open.
TEST_F(WindowListTest, TilingTwoOfThreeMinimisesTheThirdAndTilesTheTwo) {
    std::vector<DocumentChild*> c = AddChildren({"a.kem", "b.kem", "c.kem"});
    // Each tiling gets its own dialog run over the same three children.
    for (int command : {ID_WINDOWS_TILE_HORZ, ID_WINDOWS_TILE_VERT}) {
        SCOPED_TRACE(command);
        RunDialog([&](CWindowDlg& dialog) {
            Select(dialog, {RowOf(dialog, c[0]), RowOf(dialog, c[2])});
            Press(dialog, command);
            // Unlike an activation, a tiling leaves the dialog running.
            EXPECT_TRUE(dialog.IsModalRunning());
            if (command == ID_WINDOWS_TILE_VERT) {
                EXPECT_TRUE(SaveScreenshot(main_, "mdi_tiled_vertically"));
            }
        });
        EXPECT_TRUE(c[1]->isMinimized());
        EXPECT_FALSE(c[0]->isMinimized());
        EXPECT_FALSE(c[2]->isMinimized());
        // The two in z-order from the top, in the area above the minimised one.
        const gui::Rect area = client_->TileArea();
        EXPECT_LE(area.bottom, c[1]->geometry().top());
        EXPECT_EQ(area.top, 0);
        EXPECT_GT(area.Height(), client_->viewport()->height() / 2);
        const QList<QMdiSubWindow*> z = client_->ChildrenInZOrder();
        // The child higher in z-order takes the first rectangle, the other the second.
        QMdiSubWindow* upper = z.indexOf(c[0]) < z.indexOf(c[2]) ? c[0] : c[2];
        QMdiSubWindow* lower = upper == c[0] ? c[2] : c[0];
        const MdiTile how = command == ID_WINDOWS_TILE_HORZ ? MdiTile::Horizontal : MdiTile::Vertical;
        // The expected rectangles come from TileRects itself, with the same area and count.
        const std::vector<gui::Rect> rects = TileRects(area, 2, how);
        EXPECT_EQ(gui::FromQRect(upper->geometry()), rects[0]);
        EXPECT_EQ(gui::FromQRect(lower->geometry()), rects[1]);
    }
    // A cascade of all three restores the minimised child and gives the children different
    // top-left corners.
    RunDialog([&](CWindowDlg& dialog) {
        Select(dialog, {0, 1, 2});
        Press(dialog, ID_WINDOWS_CASCADE);
    });
    for (DocumentChild* child : c) EXPECT_FALSE(child->isMinimized());
    EXPECT_NE(c[0]->geometry().topLeft(), c[1]->geometry().topLeft());
}

TEST(TileRects, HorizontalStacksVerticalPutsSideBySideAndTheLastTakesTheRest) {
    // Sizes are cut by integer division and the last piece takes the remainder: two stacked are
    // 101 / 2 = 50 high, so 20..70 and 70..121; seven side by side are 300 / 7 = 42 wide, the last
    // 262..310, 48 wide.
    const gui::Rect area(10, 20, 310, 121);  // 300 x 101
    struct Case {
        int count;
        MdiTile how;
        std::vector<gui::Rect> rects;
    };
    const Case cases[] = {
        {1, MdiTile::Horizontal, {area}},
        {2, MdiTile::Horizontal, {{10, 20, 310, 70}, {10, 70, 310, 121}}},
        {3, MdiTile::Horizontal, {{10, 20, 310, 53}, {10, 53, 310, 86}, {10, 86, 310, 121}}},
        {3, MdiTile::Vertical, {{10, 20, 110, 121}, {110, 20, 210, 121}, {210, 20, 310, 121}}},
        {7,
         MdiTile::Vertical,
         {{10, 20, 52, 121},
          {52, 20, 94, 121},
          {94, 20, 136, 121},
          {136, 20, 178, 121},
          {178, 20, 220, 121},
          {220, 20, 262, 121},
          {262, 20, 310, 121}}},
        {0, MdiTile::Vertical, {}},
    };
    // A count of zero gives no rectangles.
    for (const Case& c : cases) EXPECT_EQ(TileRects(area, c.count, c.how), c.rects) << c.count;
}

TEST_F(WindowListTest, ButtonsKeepToTheTopRightTheListGrowsAndThePlacementIsKept) {
    AddChildren({"a.kem"});
    QSize resized;
    RunDialog([&](CWindowDlg& dialog) {
        // The buttons keep to the top right corner, the list grows with the dialog.
        QWidget* ok = dialog.GetDlgItem(gui::IDOK);
        const QRect list = List(dialog).geometry();
        // The distance from the dialog's right edge, which a resize must keep.
        const int okFromRight = dialog.width() - ok->geometry().left();
        const int okTop = ok->geometry().top();
        dialog.resize(dialog.width() + 60, dialog.height() + 40);
        EXPECT_EQ(dialog.width() - ok->geometry().left(), okFromRight);
        EXPECT_EQ(ok->geometry().top(), okTop);
        // The list grows by exactly the 60 x 40 the dialog grew.
        EXPECT_EQ(List(dialog).geometry(), list.adjusted(0, 0, 60, 40));
        resized = dialog.size();
    });
    // The placement is written under Appearance\WindowDlg once the dialog ends.
    EXPECT_FALSE(settings_.GetProfileString(u"Appearance\\WindowDlg", u"WindowPlacement").IsEmpty());
    // The next window list comes back at that size.
    RunDialog([&](CWindowDlg& dialog) { EXPECT_EQ(dialog.size(), resized); });
}

// ---- The Window menu -----------------------------------------------------------------------

QStringList MenuTexts(const QMenu& menu) {
    QStringList texts;
    // A separator is shown as "-" so the whole menu compares as a list of strings.
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? QString("-") : action->text());
    return texts;
}

TEST_F(WindowListTest, TheWindowMenuListsNineChildrenAndEndsInTheWindowList) {
    QMenu menu("&Window");
    menu.addAction("&Cascade");
    // Even without children the client adds "&Windows..." at the end, with no separator.
    client_->SetWindowMenu(&menu);
    EXPECT_EQ(MenuTexts(menu), (QStringList{"&Cascade", "&Windows..."}));

    std::vector<DocumentChild*> c = AddChildren({"a.kem", "R&D.kem", "c.kem"});
    client_->setActiveSubWindow(c[1]);
    // Called twice: a second refresh must not add the entries again.
    client_->RefreshWindowMenu();
    client_->RefreshWindowMenu();
    // Entries are numbered from &1 in creation order after a separator; an "&" in a title is
    // doubled so it shows instead of marking a mnemonic.
    EXPECT_EQ(MenuTexts(menu), (QStringList{"&Cascade", "-", "&1 a.kem", "&2 R&&D.kem", "&3 c.kem", "&Windows..."}));
    // Command ids run from ID_FIRST_MDI_CHILD in entry order; only the active child's entry is
    // checked.
    EXPECT_TRUE(gui::FindMenuCommand(menu, ID_FIRST_MDI_CHILD + 1)->isChecked());
    EXPECT_FALSE(gui::FindMenuCommand(menu, ID_FIRST_MDI_CHILD)->isChecked());
    EXPECT_EQ(gui::MenuCommand(menu.actions().back()), ID_WINDOW_LIST);

    // Choosing an entry activates its child; closing one renumbers the others.
    gui::FindMenuCommand(menu, ID_FIRST_MDI_CHILD + 2)->trigger();
    EXPECT_EQ(client_->activeSubWindow(), c[2]);
    c[0]->close();
    // Lets pending events run before the menu is refreshed.
    QCoreApplication::processEvents();
    client_->RefreshWindowMenu();
    EXPECT_EQ(MenuTexts(menu), (QStringList{"&Cascade", "-", "&1 R&&D.kem", "&2 c.kem", "&Windows..."}));

    // Eleven children: nine entries, no "More Windows", the window list last.
    AddChildren({"d", "e", "f", "g", "h", "i", "j", "k", "l"});
    // The menu is refreshed as it opens, here through its aboutToShow signal.
    emit menu.aboutToShow();
    const QStringList texts = MenuTexts(menu);
    // Cascade, the separator, nine of the eleven children and the window list.
    EXPECT_EQ(texts.size(), 1 + 1 + 9 + 1);
    // Index 10 is the ninth entry; the children are R&D, c, then d to l, so the ninth is j.
    EXPECT_EQ(texts[10], "&9 j");
    EXPECT_EQ(texts.back(), "&Windows...");
    EXPECT_EQ(texts.filter("&Windows...").size(), 1);
}

}  // namespace
