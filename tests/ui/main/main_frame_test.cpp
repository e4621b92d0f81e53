// The main window: its toolbars, menus and status panes, the bars' layout and placement kept
// in the settings, closing, the end of a desktop session and the AutoSync pane.
#include "ui/main/main_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <ctime>

#include "app/application.h"
#include "app/command_line.h"
#include "app/registry_profile.h"
#include "platform/core/settings_store.h"
#include "platform/gui/dialog.h"
#include "platform/gui/menu_builder.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "resources/captions.h"
#include "resources/command_ids.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/main/log_ctrl_bar.h"
#include "ui/main/mdi_client.h"
#include "ui/project/proj_ctrl_bar.h"

namespace {

// Fixture for the frame tests. Each test gets a new in-memory settings store with a
// RegistryProfile over it, so a frame made later in a test reads what an earlier frame in that
// test wrote, but nothing carries over from one test to the next.
class MainFrameTest : public testing::Test {
protected:
    // The store is opened first because the profile is built over it. Each test starts with an
    // empty store.
    void SetUp() override {
        store_ = plat::SettingsStore::OpenInMemory();
        settings_ = std::make_unique<RegistryProfile>(*store_);
    }

    // Builds a frame over the fixture's profile with a new StandInTray that reports into tray_. A
    // failed Create is recorded as a non-fatal failure, and the frame is still returned so the
    // test runs on.
    std::unique_ptr<CMainFrame> MakeFrame() {
        auto frame = std::make_unique<CMainFrame>(settings_.get(), std::make_unique<StandInTray>(tray_));
        EXPECT_TRUE(frame->Create());
        return frame;
    }

    // Declared before settings_, so it is destroyed after the profile that was built over it.
    std::unique_ptr<plat::SettingsStore> store_;
    std::unique_ptr<RegistryProfile> settings_;
    // Settings the tray reads (available, messages) and what it reports (shown, toolTip,
    // balloons). Tests set these before MakeFrame and read them after the frame acts.
    StandInTray::State tray_;
};

// With no document window open, a fresh frame shows five toolbars (row, caption and side checked
// per row), menu 128, the base title, the project bar docked left and the log bar docked at the
// bottom.
TEST_F(MainFrameTest, HasTheFiveToolbarsAtTheirSidesTheMenuAndTheBars) {
    auto frame = MakeFrame();
    frame->resize(900, 600);
    frame->show();
    // Runs the pending show and layout events so the isVisible checks below see the bars shown.
    QApplication::processEvents();
    // Sets the enabled and checked state of the toolbar actions, which stateOf reads below.
    frame->UpdateCommandStates();
    struct Row {
        int row;
        QString caption;
        Qt::ToolBarArea side;
    };
    // The row is both the ToolbarAt index and the value streamed on a failed side check, so a
    // failure names the toolbar.
    for (const Row& r : {Row{0, "Main", Qt::TopToolBarArea}, Row{1, "Project", Qt::TopToolBarArea},
                         Row{2, "Select", Qt::LeftToolBarArea}, Row{3, "Edit", Qt::RightToolBarArea},
                         Row{4, "View", Qt::BottomToolBarArea}}) {
        QToolBar* bar = frame->ToolbarAt(r.row);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->windowTitle(), r.caption);
        EXPECT_EQ(frame->MainWindow()->toolBarArea(bar), r.side) << r.row;
        EXPECT_TRUE(bar->isVisible());
    }
    EXPECT_EQ(frame->CurrentMenuId(), 128u);
    EXPECT_EQ(frame->windowTitle(), "Wendelkast 8.00");
    EXPECT_EQ(frame->MainWindow()->dockWidgetArea(frame->ProjectBar()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame->MainWindow()->dockWidgetArea(frame->LogBar()), Qt::BottomDockWidgetArea);
    // Commands nobody handles yet show disabled; the frame's own are enabled and checked.
    auto stateOf = [&](QToolBar* bar, int id) {
        // Finds the action whose data holds the command id and returns its (enabled, checked)
        // pair.
        for (QAction* a : bar->actions())
            if (a->data().toInt() == id) return std::pair{a->isEnabled(), a->isChecked()};
        // Needed because the fallback pair equals the Save expectation below, so a missing Save
        // action would otherwise pass.
        ADD_FAILURE() << id;
        return std::pair{false, false};
    };
    EXPECT_EQ(stateOf(frame->ToolbarAt(0), 57603), std::pair(false, false));  // Save
    EXPECT_EQ(stateOf(frame->ToolbarAt(4), 33170), std::pair(true, true));    // the log window, shown
    // A failed capture fails the test, because the return value is checked.
    EXPECT_TRUE(SaveScreenshot(*frame, "main_frame_empty"));
}

// Each toggle command starts checked while its bar is shown. Routing it once hides that bar and
// clears the check.
TEST_F(MainFrameTest, ToolbarAndBarCommandsToggleAndTheirChecksFollow) {
    auto frame = MakeFrame();
    frame->show();
    struct Case {
        int command;
        QWidget* bar;
    };
    // Each case pairs a command id with the bar it must hide: the five toolbars in row order, then
    // the project bar and the log bar.
    for (const Case& c :
         {Case{32912, frame->ToolbarAt(0)}, Case{32916, frame->ToolbarAt(1)}, Case{32915, frame->ToolbarAt(2)},
          Case{32913, frame->ToolbarAt(3)}, Case{32914, frame->ToolbarAt(4)}, Case{33148, frame->ProjectBar()},
          Case{33170, frame->LogBar()}}) {
        // The check is read before routing, so each case also confirms that the fresh frame starts
        // with that bar shown.
        EXPECT_TRUE(frame->QueryCommand(c.command).checked) << c.command;
        // RouteCommand returns true when the frame handles the id.
        EXPECT_TRUE(frame->RouteCommand(c.command));
        EXPECT_FALSE(c.bar->isVisible()) << c.command;
        EXPECT_FALSE(frame->QueryCommand(c.command).checked) << c.command;
    }
    // Alt+0 and Alt+1 only show.
    EXPECT_TRUE(frame->RouteCommand(59397));
    // The project bar is hidden by the loop. The first 59397 shows it, and this second one must
    // leave it shown. Command 33148 in the loop, by contrast, toggles.
    EXPECT_TRUE(frame->RouteCommand(59397));
    EXPECT_TRUE(frame->ProjectBar()->isVisible());
    // The log bar, hidden by the loop's last case, comes back with 59398.
    EXPECT_TRUE(frame->RouteCommand(59398));
    EXPECT_TRUE(frame->LogBar()->isVisible());
}

// Command 33040 is disabled with no document window. Once a window is active it is enabled, it is
// the last entry of the MDI area's Window menu, and routing it opens prompt 188, which the runner
// cancels.
TEST_F(MainFrameTest, TheWindowMenuListsTheWindowsAndItsLastEntryOpensTheWindowList) {
    auto frame = MakeFrame();
    frame->show();
    EXPECT_FALSE(frame->QueryCommand(33040).enabled);
    // The view goes into the sub-window that addSubWindow creates, and that sub-window is a child
    // of the MDI area.
    auto* view = new gui::Window;
    QMdiSubWindow* child = frame->MdiArea()->addSubWindow(view);
    child->setWindowTitle("sample.kem");
    child->show();
    frame->MdiArea()->setActiveSubWindow(child);
    // An active document window switches the menu from 128 to 129.
    ASSERT_EQ(frame->CurrentMenuId(), 129u);
    QMenu* window = frame->MdiArea()->WindowMenu();
    ASSERT_NE(window, nullptr);
    // Rebuilds the menu's entries, so the action list below is read after a refresh.
    frame->MdiArea()->RefreshWindowMenu();
    ASSERT_FALSE(window->actions().isEmpty());
    EXPECT_EQ(gui::MenuCommand(window->actions().back()), 33040u);
    EXPECT_TRUE(frame->QueryCommand(33040).enabled);
    // Records every prompt request. The one queued answer, IDCANCEL, goes to the dialog the
    // command opens.
    gui::ScriptedPromptRunner prompts;
    prompts.Answer(gui::IDCANCEL);
    EXPECT_TRUE(frame->RouteCommand(33040));
    // Exactly one prompt, so the command opened its dialog once and nothing else.
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_EQ(prompts.Requests()[0].dialogId, 188u);
    // The log window's own Hide goes through the frame's Log Window command.
    EXPECT_TRUE(frame->LogBar()->OnCmdMsg(ID_LOG_HIDE));
    EXPECT_FALSE(frame->LogBar()->isVisible());
    EXPECT_FALSE(frame->QueryCommand(33170).checked);
}

// SetProjectTitle puts the name and " - " in front of the base title. A null name brings back the
// base title alone.
TEST_F(MainFrameTest, TheTitleNamesTheProjectInFrontOfTheBaseTitle) {
    auto frame = MakeFrame();
    frame->SetProjectTitle(u"Backup.rvo");
    EXPECT_EQ(frame->windowTitle(), "Backup.rvo - Wendelkast 8.00");
    frame->SetProjectTitle(nullptr);
    EXPECT_EQ(frame->windowTitle(), "Wendelkast 8.00");
}

// A profile window's view as the panes ask it: counts, or none.
class CountingView : public CDocView {
public:
    // When false, GetCounts returns false and leaves the caller's counts untouched.
    bool answers = true;
    // Filled in the order left folders, left files, right folders, right files, selected, as the
    // pane texts checked below show.
    ViewCounts counts;

    // Empty: the status panes only read counts.
    void OnUpdate(CDocView*, std::int32_t, CProxy*) override {}
    // Copies counts only when answering, so a refusal leaves out exactly as the caller passed it.
    bool GetCounts(ViewCounts& out) const override {
        if (answers) out = counts;
        return answers;
    }
};

// The count panes show the active view's counts and take no room when no view or a non-answering
// view is active. The AutoSync pane follows WM_AUTOSYNC_STATE.
TEST_F(MainFrameTest, CountPanesShowTheActiveViewsCountsAndTakeNoRoomWithout) {
    auto frame = MakeFrame();
    frame->resize(900, 500);
    frame->show();
    // The panes change only when UpdateStatusPanes runs, so the test calls it after each change it
    // wants to see.
    frame->UpdateStatusPanes();
    // A width of 0 is how an empty pane takes no room. The pane index is streamed on failure.
    for (auto pane :
         {CMainFrame::kPaneAutoSync, CMainFrame::kPaneLeft, CMainFrame::kPaneRight, CMainFrame::kPaneSelected})
        EXPECT_EQ(frame->StatusPane(pane)->width(), 0) << pane;

    auto* view = new CountingView;
    // Traced: 12 and 3400 give " Folders: 12, Files: 3400 " in the left pane, 11 and 3398 give the
    // right pane, and 7 gives " Sel.: 7 ". Each text has a space at both ends.
    view->counts = {12, 3400, 11, 3398, 7};
    QMdiSubWindow* child = frame->MdiArea()->addSubWindow(view);
    child->setWindowTitle("sample.kem");
    child->resize(420, 160);
    child->show();
    frame->MdiArea()->setActiveSubWindow(child);
    frame->UpdateStatusPanes();
    EXPECT_EQ(frame->StatusPane(CMainFrame::kPaneLeft)->text(), " Folders: 12, Files: 3400 ");
    EXPECT_EQ(frame->StatusPane(CMainFrame::kPaneRight)->text(), " Folders: 11, Files: 3398 ");
    EXPECT_EQ(frame->StatusPane(CMainFrame::kPaneSelected)->text(), " Sel.: 7 ");
    // The pane must be wider than its text in the status bar's font but under 20 pixels wider. For
    // a text measuring 170 pixels, that means 171 to 189.
    const QFontMetrics metrics(frame->StatusBar()->font());
    const int left = frame->StatusPane(CMainFrame::kPaneLeft)->width();
    EXPECT_GT(left, metrics.horizontalAdvance(" Folders: 12, Files: 3400 "));
    EXPECT_LT(left, metrics.horizontalAdvance(" Folders: 12, Files: 3400 ") + 20);
    // The AutoSync pane comes and goes with the message.
    EXPECT_EQ(frame->SendMessage(WM_AUTOSYNC_STATE, 1), 1);
    EXPECT_EQ(frame->StatusPane(CMainFrame::kPaneAutoSync)->text(), " AutoSync ");
    EXPECT_GT(frame->StatusPane(CMainFrame::kPaneAutoSync)->width(), 0);
    // A profile window brings the profile menu.
    EXPECT_EQ(frame->CurrentMenuId(), 129u);
    frame->UpdateCommandStates();
    EXPECT_TRUE(SaveScreenshot(*frame, "main_frame_counts_and_autosync"));
    EXPECT_EQ(frame->SendMessage(WM_AUTOSYNC_STATE, 0), 1);
    EXPECT_EQ(frame->StatusPane(CMainFrame::kPaneAutoSync)->width(), 0);

    // The view stays active but stops answering, so the next refresh must give the count panes
    // zero width again.
    view->answers = false;
    frame->UpdateStatusPanes();
    EXPECT_EQ(frame->StatusPane(CMainFrame::kPaneLeft)->width(), 0);
    EXPECT_EQ(frame->StatusPane(CMainFrame::kPaneSelected)->width(), 0);
    // Deleting the sub-window takes it out of the MDI area. Processing events lets that take
    // effect before the menu is checked.
    delete child;
    QApplication::processEvents();
    EXPECT_EQ(frame->CurrentMenuId(), 128u);
}

// What the frame asks the application when it closes.
class StandInOwner : public MainFrameOwner {
public:
    // The result SaveAllModified returns. False makes the frame cancel the close or refuse the end
    // of the session.
    bool agree = true;
    // Reported as is by HasModifiedDocuments. Only the no-interaction test sets it.
    bool modified = false;
    // When true, the frame refuses to close or to end the session without calling SaveAllModified.
    bool busy = false;
    // Counts SaveAllModified calls. closed counts CloseAllDocuments calls.
    int asked = 0;
    int closed = 0;
    // Runs inside SaveAllModified before agree is returned, so it can open a dialog and set agree
    // from that dialog's answer.
    std::function<void()> onAsk;
    bool HasModifiedDocuments() const override { return modified; }
    bool HasBusyDocuments() const override { return busy; }
    bool SaveAllModified() override {
        ++asked;
        if (onAsk) onAsk();
        return agree;
    }
    void CloseAllDocuments() override { ++closed; }
};

// CloseFrame stores placement and bar state before asking the owner, so they are written even when
// the owner refuses. A refused close keeps the window open with no document closed. An agreed
// close through the close button closes the documents once and emits FrameClosed.
TEST_F(MainFrameTest, ClosingSavesLayoutAndPlacementFirstAndACancelKeepsTheWindow) {
    auto frame = MakeFrame();
    StandInOwner owner;
    frame->SetFrameOwner(&owner);
    frame->setGeometry(40, 50, 700, 450);
    frame->show();
    owner.agree = false;
    EXPECT_FALSE(frame->CloseFrame());
    EXPECT_EQ(owner.asked, 1);
    EXPECT_EQ(owner.closed, 0);
    EXPECT_TRUE(frame->isVisible());
    // Saved although the close was cancelled.
    EXPECT_FALSE(settings_->GetProfileString(u"Appearance\\MainWnd", u"WindowPos").IsEmpty());
    std::vector<std::uint8_t> state;
    EXPECT_TRUE(settings_->GetProfileBinary(u"BarState", u"State", state));
    EXPECT_NE(settings_->GetProfileInt(u"BarState-SCBar-59421", u"sizeHorzCY", -1), -1);

    owner.agree = true;
    bool closedSignal = false;
    QObject::connect(frame.get(), &CMainFrame::FrameClosed, [&] { closedSignal = true; });
    frame->close();  // the close button: closing follows once the close event is handled
    // Runs what the close event left queued, so the counts below are read after closing is done.
    QApplication::processEvents();
    // Two asks in all: the cancelled CloseFrame above made the first, this close the second.
    EXPECT_EQ(owner.asked, 2);
    EXPECT_EQ(owner.closed, 1);
    EXPECT_TRUE(closedSignal);
    EXPECT_FALSE(frame->isVisible());
}

// The ways a close request reaches the main window: the window manager's request (the close
// box, Alt+F4), File > Exit, and closing as the frame's callers do it.
enum class CloseRequest { WindowManager, FileExit, CloseFrame };

// Sends one kind of close request, then processes events so anything the frame queued in reply
// runs before the caller checks.
void RequestClose(CMainFrame& frame, CloseRequest request) {
    switch (request) {
        case CloseRequest::WindowManager: {
            // Sent to the frame's QWindow rather than through close() on the widget, as a
            // window-system request arrives. Every caller shows the frame first, so the handle
            // exists.
            QCloseEvent event;
            QApplication::sendEvent(frame.windowHandle(), &event);
            break;
        }
        case CloseRequest::FileExit:
            // Routed as the File > Exit menu entry would route it.
            frame.RouteCommand(ID_APP_EXIT);
            break;
        case CloseRequest::CloseFrame:
            // The result is ignored here. Callers check its effects on the owner and on
            // FrameClosed instead.
            frame.CloseFrame();
            break;
    }
    QApplication::processEvents();
}

// Another window takes the focus (the dialog then is no longer the active window).
void ActivateAnotherWindow(QWidget& other) {
    // Shows and activates another window, so the frame's dialog is no longer the active window.
    other.show();
    other.activateWindow();
    // Activation is reported asynchronously, so qWaitFor runs the event loop for up to 1000 ms
    // until it happens.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, 1000));
}

// While a dialog of the program runs nothing closes: the dialog's caller is still on the
// stack. The request only brings the dialog back to the front.
TEST_F(MainFrameTest, EveryCloseRequestWhileADialogRunsIsRefusedAndBringsTheDialogToTheFront) {
    // Runs the same steps for each request kind with a new frame, owner and runner. SCOPED_TRACE
    // tags failures with the kind's number.
    for (CloseRequest request : {CloseRequest::WindowManager, CloseRequest::FileExit, CloseRequest::CloseFrame}) {
        SCOPED_TRACE(static_cast<int>(request));
        auto frame = MakeFrame();
        StandInOwner owner;
        frame->SetFrameOwner(&owner);
        frame->show();
        bool closedSignal = false;
        QObject::connect(frame.get(), &CMainFrame::FrameClosed, [&] { closedSignal = true; });
        gui::ScriptedPromptRunner prompts;
        // Runs inside the dialog's modal loop. It moves the focus away, sends the close request,
        // and checks that the dialog is still modal, the frame still shown and the dialog active
        // again. Then it ends the dialog with IDCANCEL.
        prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
            QWidget other;
            ActivateAnotherWindow(other);
            RequestClose(*frame, request);
            // Still true here means the request did not end the dialog's loop.
            EXPECT_TRUE(host.IsModalRunning());
            EXPECT_TRUE(frame->isVisible());
            // On failure, the title of whatever window holds the focus tells which window took it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == host.Widget(); }, 1000))
                << "active: "
                << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                                 : std::string("none"));
            host.EndModal(gui::IDCANCEL);
        });
        gui::Dialog preferences(frame.get());
        preferences.setWindowTitle("Preferences");
        preferences.resize(320, 180);
        // Returns only after the inspector ends the dialog. The request sent meanwhile must not
        // have reached the owner or emitted FrameClosed.
        preferences.DoModal();
        EXPECT_EQ(owner.asked, 0);
        EXPECT_EQ(owner.closed, 0);
        EXPECT_FALSE(closedSignal);
        // Once the dialog is gone the same request closes.
        RequestClose(*frame, request);
        EXPECT_EQ(owner.asked, 1);
        EXPECT_EQ(owner.closed, 1);
        EXPECT_TRUE(closedSignal);
    }
}

// A second close request while the close's own question is open only brings the question to
// the front: the question stays, and its answer decides.
TEST_F(MainFrameTest, ASecondCloseRequestWhileTheSaveQuestionIsOpenOnlyBringsItToTheFront) {
    // All four pairings of the window-manager close and File > Exit, as the first request and as
    // the second one sent while the first one's question is open.
    for (CloseRequest first : {CloseRequest::WindowManager, CloseRequest::FileExit}) {
        for (CloseRequest second : {CloseRequest::WindowManager, CloseRequest::FileExit}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(first)) + " then " + std::to_string(static_cast<int>(second)));
            auto frame = MakeFrame();
            StandInOwner owner;
            frame->SetFrameOwner(&owner);
            frame->show();
            bool closedSignal = false;
            QObject::connect(frame.get(), &CMainFrame::FrameClosed, [&] { closedSignal = true; });
            gui::ScriptedPromptRunner prompts;
            // Handles the owner's question. While it is open, the second request arrives. It must
            // neither close the frame nor emit FrameClosed, and the question must become active
            // again. The question is then answered IDNO.
            prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
                QWidget other;
                ActivateAnotherWindow(other);
                RequestClose(*frame, second);
                EXPECT_TRUE(host.IsModalRunning());
                EXPECT_TRUE(frame->isVisible());
                EXPECT_FALSE(closedSignal);
                EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == host.Widget(); }, 1000));
                host.EndModal(gui::IDNO);
            });
            // The owner's question: a dialog over the frame, as the documents' question is.
            owner.onAsk = [&] {
                // A dialog parented to the frame. The IDNO the inspector gives sets agree to true,
                // so the first close goes ahead.
                gui::Dialog question(frame.get());
                question.setWindowTitle("Save profile changes?");
                owner.agree = question.DoModal() == gui::IDNO;
            };
            // The first request calls SaveAllModified, which runs onAsk, whose DoModal runs the
            // inspector. By the time this returns, the whole nested sequence is done.
            RequestClose(*frame, first);
            // Asked once: the second request did not start a question of its own.
            EXPECT_EQ(owner.asked, 1);
            EXPECT_EQ(owner.closed, 1);
            EXPECT_TRUE(closedSignal);
            EXPECT_FALSE(frame->isVisible());
        }
    }
}

// A document whose own operation is on the stack is not closed, with or without a dialog, and
// the session does not end meanwhile.
TEST_F(MainFrameTest, ADocumentOperationOnTheStackRefusesTheCloseAndTheSessionsEnd) {
    // While busy is true, CloseFrame and both QueryEndSession forms refuse without asking the
    // owner or closing any document. Once busy is cleared, CloseFrame goes through.
    auto frame = MakeFrame();
    StandInOwner owner;
    owner.busy = true;
    frame->SetFrameOwner(&owner);
    frame->show();
    EXPECT_FALSE(frame->CloseFrame());
    EXPECT_FALSE(frame->QueryEndSession());
    // The false form is the one used when the session manager gives no leave to interact, as the
    // later test shows.
    EXPECT_FALSE(frame->QueryEndSession(false));
    EXPECT_EQ(owner.asked, 0);
    EXPECT_EQ(owner.closed, 0);
    EXPECT_TRUE(frame->isVisible());
    owner.busy = false;
    EXPECT_TRUE(frame->CloseFrame());
    EXPECT_EQ(owner.closed, 1);
}

// One frame saves bar state and placement, and the next frame over the same store restores them. A
// bar list naming other bars, a placement off every screen, or a State value that cannot be read
// each leave the defaults instead.
TEST_F(MainFrameTest, ANewWindowTakesTheStoredLayoutAndPlacementOnlyWhenTheyFit) {
    {
        auto frame = MakeFrame();
        frame->setGeometry(60, 70, 640, 420);
        frame->show();
        // Hiding the Edit toolbar (row 3) makes the saved layout differ from the default, so the
        // restore can be seen.
        frame->RouteCommand(32913);  // the Edit toolbar hidden
        // Both are saved explicitly, with no close involved.
        frame->SaveBarState();
        frame->SavePlacement();
    }
    {
        auto frame = MakeFrame();
        // Reads the stored placement and bar state before showing the frame.
        frame->ShowWithPlacement(SW_SHOWNORMAL);
        EXPECT_FALSE(frame->ToolbarAt(3)->isVisible());
        EXPECT_TRUE(frame->ToolbarAt(0)->isVisible());
        // The exact rectangle comes back, not just the position.
        EXPECT_EQ(frame->geometry(), QRect(60, 70, 640, 420));
    }
    // A layout of other bars (or garbage), and a placement off every screen: the defaults.
    settings_->WriteProfileString(u"BarState", u"Bars", u"Toolbar128,Toolbar999");
    // The stored rectangle lies at 5000,5000, and the frame must not be placed there.
    settings_->WriteProfileString(u"Appearance\\MainWnd", u"WindowPos", u"0,1,-1,-1,-1,-1,5000,5000,5600,5400");
    {
        auto frame = MakeFrame();
        frame->ShowWithPlacement(SW_SHOWNORMAL);
        EXPECT_TRUE(frame->ToolbarAt(3)->isVisible());
        EXPECT_NE(frame->geometry().topLeft(), QPoint(5000, 5000));
    }
    // Clears the bar list so the next case tests only the unreadable State value.
    settings_->WriteProfileString(u"BarState", u"Bars", u"");
    {
        // Five bytes that make no usable state. Restoring from them must keep the default, with
        // row 3 shown.
        const std::uint8_t garbage[] = {1, 2, 3, 4, 5};
        settings_->WriteProfileBinary(u"BarState", u"State", garbage, sizeof garbage);
        auto frame = MakeFrame();
        frame->ShowWithPlacement(SW_SHOWNORMAL);
        EXPECT_TRUE(frame->ToolbarAt(3)->isVisible());
    }
}

// While a dialog is modal, QueryEndSession returns false and shows the busy message over it,
// without asking the documents. With no dialog open, the owner's SaveAllModified answer decides.
TEST_F(MainFrameTest, TheEndOfASessionIsRefusedWhileADialogIsOpenWithTheMessageOverIt) {
    auto frame = MakeFrame();
    StandInOwner owner;
    frame->SetFrameOwner(&owner);
    frame->show();
    gui::ScriptedPromptRunner prompts;
    bool refused = false;
    // The first prompt is the Preferences dialog. From inside its loop the end of the session is
    // queried, which shows a second prompt, answered by the queued IDOK.
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        refused = !frame->QueryEndSession();
        host.EndModal(gui::IDCANCEL);
    });
    prompts.Answer(gui::IDOK);  // the busy message
    gui::Dialog preferences(frame.get());
    preferences.setWindowTitle("Preferences");
    preferences.DoModal();
    EXPECT_TRUE(refused);
    // Request 0 is the Preferences dialog, and request 1 is the busy message whose text and icon
    // are checked next.
    ASSERT_EQ(prompts.Requests().size(), 2u);
    EXPECT_EQ(prompts.Requests()[1].text,
              u"Wendelkast is busy and cannot be closed automatically.\n Switch to Wendelkast and close application "
              u"manually.");
    EXPECT_EQ(prompts.Requests()[1].icon, 32516);
    EXPECT_EQ(owner.asked, 0);
    // Without a dialog the documents decide.
    EXPECT_TRUE(frame->QueryEndSession());
    EXPECT_EQ(owner.asked, 1);
    owner.agree = false;
    // The same call refused, because the owner now answers false.
    EXPECT_FALSE(frame->QueryEndSession());
}

// Qt's own dialogs (file, folder, print) are open dialogs of the program too: while one runs
// the session must not end, and the message goes over it, the one window that takes input.
TEST_F(MainFrameTest, TheEndOfASessionIsRefusedWhileAFileDialogRunsWithTheMessageOverIt) {
    // The same refusal while PromptFileName's open-file dialog runs. The busy message's native
    // window must be transient for the file dialog's window.
    auto frame = MakeFrame();
    StandInOwner owner;
    frame->SetFrameOwner(&owner);
    frame->show();
    gui::ScriptedPromptRunner prompts;
    bool refused = false;
    // Captured while the file dialog runs and compared after it has ended.
    QWindow* fileDialog = nullptr;  // the dialog's window while it runs
    QWindow* messageAbove = nullptr;
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        // The first inspector sees the file dialog itself, and queries the end of the session from
        // inside it.
        fileDialog = host.Widget()->windowHandle();
        refused = !frame->QueryEndSession();
        host.EndModal(gui::IDCANCEL);
    });
    // The second inspector sees the busy message. If the box or its handle is missing,
    // messageAbove stays null and the comparison below fails.
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        QWidget* box = host.Widget();
        messageAbove = box && box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        host.EndModal(gui::IDOK);
    });
    CString name;
    // Returns false because the first inspector cancelled the file dialog.
    EXPECT_FALSE(PromptFileName(name, true, 1020, u"kem", u"", 0, u"", frame.get(), nullptr, u""));
    EXPECT_TRUE(refused);
    ASSERT_EQ(prompts.Requests().size(), 2u);
    // An open-file request at index 0 shows the first inspector saw the file dialog and no other
    // prompt.
    EXPECT_EQ(prompts.Requests()[0].kind, gui::PromptKind::OpenFile);
    EXPECT_EQ(prompts.Requests()[1].text,
              u"Wendelkast is busy and cannot be closed automatically.\n Switch to Wendelkast and close application "
              u"manually.");
    ASSERT_NE(fileDialog, nullptr);
    // Equal means the message was placed over the file dialog, not over the frame.
    EXPECT_EQ(messageAbove, fileDialog);
    EXPECT_EQ(owner.asked, 0);
}

// When the session manager gives no leave to interact, nothing is shown or asked: an open
// dialog or an unsaved document refuses the end, and no document is saved or dropped.
TEST_F(MainFrameTest, WithoutLeaveToInteractAnOpenDialogOrUnsavedChangesRefuseTheEndSilently) {
    // Whether a dialog is open during the query, whether the owner reports modified documents, and
    // the expected result. Only the case with neither lets the session end.
    struct Case {
        bool dialogOpen, modified, ends;
    };
    for (const Case& c :
         {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}, Case{true, true, false}}) {
        auto frame = MakeFrame();
        StandInOwner owner;
        owner.modified = c.modified;
        frame->SetFrameOwner(&owner);
        frame->show();
        // Each case starts in the tray. The last check shows the query brings the frame out even
        // when it refuses.
        frame->HideToTray();
        gui::ScriptedPromptRunner prompts;  // any prompt but the dialog itself fails the test
        // Starts opposite to the expected value, so a path that never sets it fails.
        bool ends = !c.ends;
        if (c.dialogOpen) {
            prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
                // The no-interaction query, made from inside the dialog's loop.
                ends = frame->QueryEndSession(false);
                host.EndModal(gui::IDCANCEL);
            });
            gui::Dialog preferences(frame.get());
            preferences.setWindowTitle("Preferences");
            preferences.DoModal();
        } else {
            ends = frame->QueryEndSession(false);
        }
        EXPECT_EQ(ends, c.ends) << c.dialogOpen << c.modified;
        // With a dialog open, the only request is that dialog, so the refusal showed no message.
        // Without one, there are no prompts at all.
        EXPECT_EQ(prompts.Requests().size(), c.dialogOpen ? 1u : 0u);
        // Modified documents refuse the end without SaveAllModified being called, unlike the
        // interactive form.
        EXPECT_EQ(owner.asked, 0);
        EXPECT_EQ(owner.closed, 0);
        EXPECT_FALSE(frame->IsInTray());  // it leaves the tray first, as with leave to ask
    }
}

// With no owner set, QueryEndSession from the tray restores the window, removes the icon and
// returns true.
TEST_F(MainFrameTest, TheSessionsEndBringsTheWindowBackFromTheTray) {
    auto frame = MakeFrame();
    frame->show();
    frame->HideToTray();
    EXPECT_TRUE(frame->QueryEndSession());
    EXPECT_FALSE(frame->IsInTray());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(tray_.shown);
}

// Shares the frame fixture. It only groups the tray tests under their own name.
class TrayTest : public MainFrameTest {};

TEST_F(TrayTest, HidingShowsTheIconWithItsTipAndADoubleClickBringsTheWindowBack) {
    // The frame is built directly rather than through MakeFrame, so the test keeps a pointer to
    // the tray it hands over, to send it a double click.
    StandInTray* icon = nullptr;
    auto owned = std::make_unique<StandInTray>(tray_);
    icon = owned.get();
    CMainFrame frame(settings_.get(), std::move(owned));
    ASSERT_TRUE(frame.Create());
    frame.show();
    // Each keyed entry adds a line under the base title in the tip, as the expected tool tips
    // show.
    frame.SetTrayTipText(7, u"Scanning sample.kem");
    frame.HideToTray();
    EXPECT_TRUE(frame.IsInTray());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(tray_.shown);
    EXPECT_EQ(tray_.toolTip, "Wendelkast 8.00\nScanning sample.kem");
    frame.SetTrayTipText(8, u"second");
    EXPECT_EQ(tray_.toolTip, "Wendelkast 8.00\nScanning sample.kem\nsecond");
    // True only when the key was present, so a second removal of 7 returns false.
    EXPECT_TRUE(frame.RemoveTrayTipText(7));
    EXPECT_FALSE(frame.RemoveTrayTipText(7));
    EXPECT_EQ(tray_.toolTip, "Wendelkast 8.00\nsecond");
    icon->DoubleClick();
    EXPECT_FALSE(frame.IsInTray());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(tray_.shown);
}

// No balloon is shown outside the tray. In the tray, a 256-character text is cut to 252 characters
// plus "..." (255 in all), shown for one second, and ended by an empty balloon when its timer
// fires.
TEST_F(TrayTest, ABalloonIsCutShownForItsTimeAndEndedByTimerOne) {
    tray_.balloons.clear();
    auto frame = MakeFrame();
    frame->show();
    frame->ShowTrayBalloon(5, u"not in the tray");
    EXPECT_TRUE(tray_.balloons.empty());
    frame->HideToTray();
    // The first argument is seconds: 1 becomes 1000 ms in the recorded balloon.
    frame->ShowTrayBalloon(1, CString(256, u'b'));
    // balloons[0] ends any earlier balloon before the new one is sent.
    ASSERT_EQ(tray_.balloons.size(), 2u);  // any balloon ended first, then the new one
    EXPECT_EQ(tray_.balloons[1].text, QString(252, u'b') + "...");
    EXPECT_EQ(tray_.balloons[1].milliseconds, 1000);
    EXPECT_EQ(frame->TrayBalloonText().GetLength(), 255u);
    // Waits 1300 ms, past the balloon's 1000 ms, so the timer sends the empty balloon that ends it
    // and the frame clears its stored text.
    QTest::qWait(1300);
    ASSERT_EQ(tray_.balloons.size(), 3u);
    EXPECT_TRUE(tray_.balloons[2].text.isEmpty());
    EXPECT_TRUE(frame->TrayBalloonText().IsEmpty());
}

// When the tray takes no messages, neither ShowTrayBalloon nor NotifyFromTray sends a balloon, and
// tip entries join the title on one line with " · " instead of newlines.
TEST_F(TrayTest, AnAreaWithoutMessagesShowsNoBalloonAndJoinsTipsOnOneLine) {
    tray_.messages = false;
    auto frame = MakeFrame();
    frame->show();
    frame->HideToTray();
    frame->SetTrayTipText(1, u"a");
    frame->ShowTrayBalloon(5, u"balloon");
    frame->NotifyFromTray(u"balloon", false);
    EXPECT_TRUE(tray_.balloons.empty());
    EXPECT_EQ(tray_.toolTip, QString::fromUtf16(u"Wendelkast 8.00 \u00B7 a"));
}

// With a timeout of 0, NotifyFromTray on a hidden frame waits at least one second of wall time
// while using under 50 ms of CPU, so it waits in an event loop rather than spinning. A visible
// frame returns at once.
TEST_F(TrayTest, NotifyWaitsInAnEventLoopForMoreWholeSecondsThanTheTimeout) {
    CApp& app = GetApp();
    // The preference is application-wide, so the old value is put back at the end of the test.
    const std::int32_t saved = app.Preferences().GetNumber(PREF_BALLOON_TRAY_TIPS_TIMEOUT);
    app.Preferences().SetNumber(PREF_BALLOON_TRAY_TIPS_TIMEOUT, 0);
    auto frame = MakeFrame();
    frame->show();
    // A visible frame ignores it, also the wait.
    QElapsedTimer visible;
    visible.start();
    frame->NotifyFromTray(u"done", true);
    // Under 500 ms means a visible frame skipped the wait.
    EXPECT_LT(visible.elapsed(), 500);

    frame->HideToTray();
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpu = std::clock();
    frame->NotifyFromTray(u"done", true);
    // std::clock measures the process's CPU time, converted here to milliseconds.
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    EXPECT_GE(wall.elapsed(), 1000);
    EXPECT_LT(cpuMs, 50.0);
    EXPECT_TRUE(tray_.balloons.empty());  // timeout 0: no balloon

    // Leaving the tray ends the wait early.
    app.Preferences().SetNumber(PREF_BALLOON_TRAY_TIPS_TIMEOUT, 30);
    // Fires after 200 ms, during the wait. Leaving the tray must end the wait long before the 30
    // seconds.
    QTimer::singleShot(200, frame.get(), [&] { frame->RestoreFromTray(); });
    wall.restart();
    frame->NotifyFromTray(u"done", true);
    EXPECT_LT(wall.elapsed(), 5000);
    ASSERT_FALSE(tray_.balloons.empty());
    // A timeout of 30 gives a balloon of 30000 ms, so the preference is in seconds.
    EXPECT_EQ(tray_.balloons.back().milliseconds, 30000);
    app.Preferences().SetNumber(PREF_BALLOON_TRAY_TIPS_TIMEOUT, saved);
}

// With no tray available, HideToTray still reports the frame in the tray but shows no icon. What
// happens to the window depends on the platform.
TEST_F(TrayTest, WithoutATrayTheWindowIsMinimisedOrOffscreenOnlyHidden) {
    tray_.available = false;
    auto frame = MakeFrame();
    frame->show();
    frame->HideToTray();
    EXPECT_TRUE(frame->IsInTray());
    EXPECT_FALSE(tray_.shown);
    // The offscreen platform has no task bar, so the window is only hidden and has to be restored
    // by a call.
    if (QGuiApplication::platformName() == "offscreen") {
        EXPECT_FALSE(frame->isVisible());
        frame->RestoreFromTray();
    } else {
        // The task bar keeps it: un-minimising it is coming back from the tray.
        EXPECT_TRUE(frame->isMinimized());
        // Un-minimising from the task bar, once events are processed, must end the tray state too.
        frame->showNormal();
        QApplication::processEvents();
        EXPECT_FALSE(frame->IsInTray());
    }
    // On both paths the frame ends up visible and not minimised.
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMinimized());
}

}  // namespace
