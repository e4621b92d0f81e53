// The log window: its own lines, how each kind of entry looks, the line limit, the time
// setting, saving the lines (text, an empty window, a failed write that keeps the old file),
// copying the selection, the context menu and help.
#include "ui/main/log_ctrl_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/application.h"
#include "app/file_logger.h"
#include "app/preferences.h"
#include "app/registry_profile.h"
#include "engine/log/log_format.h"
#include "platform/core/settings_store.h"
#include "platform/core/testing/fault_file_system.h"
#include "platform/core/win_error.h"
#include "platform/gui/help_hook.h"
#include "platform/gui/menu_builder.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "tests/support/gui/screenshot.h"
#include "tests/support/temp_dir.h"

namespace {

using tree::HTREEITEM;

// Control id handed to Create for the bar itself; the tree inside the bar reports its own id, 187,
// which the first test checks on its own.
constexpr int kBarId = 59420;
// The bar appends one of these two notices after its title when it is created, and again each time
// the time setting changes; tests compare whole lines against them.
constexpr char16_t kLocalNotice[] = u"Time is expressed in Local Time.";
constexpr char16_t kUtcNotice[] = u"Time is expressed in Universal Coordinated Time (UTC).";

// Reads in binary so the saved bytes, UTF-8 and newlines alike, are compared exactly as written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Binary as well, so the planted file holds exactly these bytes; tests use it to set up a file
// that a save must replace or keep.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Owns the logger, the preferences, an in-memory settings store and a main window for each test;
// the bar is built from these by MakeBar.
class LogBarTest : public testing::Test {
protected:
    // The application reads its settings from the in-memory profile for the length of one test,
    // and the destructor detaches it again so no test touches the real store.
    LogBarTest() { GetApp().SetSettings(&settings_); }
    ~LogBarTest() override { GetApp().SetSettings(nullptr); }

    // The bar docked at the bottom of a shown main window.
    CLogCtrlBar& MakeBar(plat::FileSystem& fs = plat::PosixFs()) {
        // The default file system is the POSIX one; the failed-write test passes a FaultFileSystem
        // instead. The window is shown so that focus and popup positions are real.
        main_.resize(640, 320);
        bar_ = std::make_unique<CLogCtrlBar>(log_, preferences_, fs);
        EXPECT_TRUE(bar_->Create(u"Log", &main_, kBarId, sizing_bar::WS_VISIBLE));
        main_.addDockWidget(Qt::BottomDockWidgetArea, bar_.get());
        main_.show();
        return *bar_;
    }

    // Top-level items only: lines a test nests under another line are neither indexed here nor
    // counted by LineCount.
    HTREEITEM Line(int index) const { return bar_->Tree().View()->topLevelItem(index); }
    int LineCount() const { return bar_->Tree().View()->topLevelItemCount(); }
    void SetLimit(int lines) { preferences_.SetNumber(PREF_LOG_WINDOW_LIMIT, lines); }

    // Declared before settings_, which is built from *store_; declaration order decides which is
    // constructed first.
    std::unique_ptr<plat::SettingsStore> store_ = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings_{*store_};
    CFileLogger log_;
    CAppPreferences preferences_;
    QMainWindow main_;
    // Declared last, so the bar is destroyed before the window, preferences and logger it was
    // built from.
    std::unique_ptr<CLogCtrlBar> bar_;
};

TEST_F(LogBarTest, CreationShowsTitleNoticeAndEmptyLineAndMakesTheBarASink) {
    // Each pass builds a fresh bar, which reads PREF_LOG_SHOW_UTC when it is created and picks its
    // notice from it.
    for (bool utc : {false, true}) {
        SCOPED_TRACE(utc);
        preferences_.SetBool(PREF_LOG_SHOW_UTC, utc);
        CLogCtrlBar& bar = MakeBar();
        // Three lines exist before anything is logged: the title, the time notice and an empty
        // line.
        EXPECT_EQ(bar.LineTexts(), (std::vector<CString>{u"Log", utc ? kUtcNotice : kLocalNotice, u""}));
        EXPECT_EQ(bar.IsUTC(), utc);
        EXPECT_EQ(bar.Tree().GetDlgCtrlID(), 187);
        EXPECT_EQ(bar.Tree().GetImageCount(), 11);
        EXPECT_EQ(bar.HelpContext(), 0x500BBu);
        log_.LogText(u"after creation");
        // Proves that the bar joined the logger's sinks when it was created, since the logger is
        // never handed the bar directly.
        EXPECT_NE(bar.LineTexts().back().view().find(u"after creation"), std::u16string_view::npos);
        // Destroying the bar here is what the next logging call checks: the logger must no longer
        // write to it.
        bar_.reset();
        // Gone from the sinks: logging afterwards reaches nothing that was destroyed.
        log_.LogText(u"after the bar");
    }
}

// Each kind of line with its image (bitmap 183), colour and font; the entries come through
// the logger as the program logs them.
TEST_F(LogBarTest, EachKindOfLineHasItsImageColourAndFont) {
    CLogCtrlBar& bar = MakeBar();
    ErrorInfo systemError;
    systemError.Set(ERROR_CATEGORY_SYSTEM, 5, 0, u"/data/a.txt");
    log_.LogError(0, u"an error entry");
    log_.LogWarning(0, u"a warning entry");
    log_.LogWarningText(u"a warning text");
    log_.LogInfo(1001, u"an information entry");
    log_.LogText(u"a plain text");
    log_.Log(1001, LOG_KIND_FINISHED_WITH_ERRORS, u"a run with errors");
    // Seven entries plus the bar's three own lines make the ten rows that expected lists, in the
    // same order.
    log_.LogRecord(systemError);

    struct Expected {
        const char* what;
        int image;
        gui::COLORREF color;
        bool boldUnderlined;
    };
    // Lines without a colour of their own report this value.
    constexpr gui::COLORREF none = tree::CTreeCtrlColorEx::kNoColor;
    const Expected expected[] = {
        {"header", 8, 0xFF0000, true},
        {"time notice", 8, none, false},
        {"empty line", 8, none, false},
        {"error", 10, 0x0000FF, false},
        {"warning", 9, 0xFF0000, false},
        {"warning text", 9, 0xFF0000, false},
        {"information", 9, none, false},
        {"plain text", 9, none, false},
        {"run with errors", 10, 0x0000FF, false},
        {"system error", 10, 0x0000FF, false},
    };
    ASSERT_EQ(LineCount(), static_cast<int>(std::size(expected)));
    const QFont treeFont = bar.Tree().View()->font();
    for (int i = 0; i < LineCount(); ++i) {
        SCOPED_TRACE(expected[i].what);
        HTREEITEM item = Line(i);
        EXPECT_EQ(bar.Tree().GetItemImage(item), expected[i].image);
        EXPECT_EQ(bar.Tree().GetItemColor(item), expected[i].color);
        gui::LogFont font;
        // GetItemFont returns whether the line has its own font; only the header does, and that
        // font keeps the tree's family and pixel size.
        EXPECT_EQ(bar.Tree().GetItemFont(item, &font), expected[i].boldUnderlined);
        if (expected[i].boldUnderlined) {
            EXPECT_EQ(font.weight, gui::FW_BOLD);
            EXPECT_TRUE(font.underline);
            EXPECT_EQ(gui::ToQFont(font).family(), treeFont.family());
            EXPECT_EQ(gui::ToQFont(font).pixelSize(), QFontInfo(treeFont).pixelSize());
        }
    }
    // The text is the logger's own rendering of the entry.
    EXPECT_EQ(bar.Tree().GetItemText(Line(9)), log_.FormatEntry(systemError, false));
    bar.Tree().SetItemState(Line(7), tree::TVIS_SELECTED, tree::TVIS_SELECTED);
    main_.activateWindow();
    bar.setFocus();  // the tree, the bar's focus proxy
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.Tree().View()->hasFocus());
    EXPECT_TRUE(SaveScreenshot(main_, "log_window_docked_with_lines"));
}

// With the limit, the oldest lines go (the window's own lines too); a lowered limit takes
// effect with the next line at once; 0 or less keeps every line.
TEST_F(LogBarTest, TheLineLimitDropsTheOldestLinesDownToTheLimit) {
    CLogCtrlBar& bar = MakeBar();
    // 3 own lines plus 97 entries fill the limit of 100 exactly, so the title is still first.
    SetLimit(100);
    for (int i = 1; i <= 97; ++i) log_.LogText(CString::Format(u"line %i", i));
    EXPECT_EQ(LineCount(), 100);
    EXPECT_EQ(bar.LineTexts().front(), CString(u"Log"));
    // The 98th entry makes 101 lines, and the oldest, the title, is dropped.
    log_.LogText(u"line 98");
    EXPECT_EQ(LineCount(), 100);
    EXPECT_EQ(bar.LineTexts().front(), CString(kLocalNotice));  // the 101st line took the header

    SetLimit(10);
    log_.LogText(u"line 99");
    ASSERT_EQ(LineCount(), 10);
    EXPECT_NE(bar.LineTexts().front().view().find(u"line 90"), std::u16string_view::npos);
    EXPECT_NE(bar.LineTexts().back().view().find(u"line 99"), std::u16string_view::npos);

    // A limit of 0 or less never trims, so each pass ends with exactly 150 more lines.
    for (int limit : {0, -1}) {
        SCOPED_TRACE(limit);
        SetLimit(limit);
        const int before = LineCount();
        for (int i = 0; i < 150; ++i) log_.LogText(u"kept");
        EXPECT_EQ(LineCount(), before + 150);
    }
}

TEST_F(LogBarTest, EachChangeOfTheTimeSettingAppendsOneNoticeAndShownLinesKeepTheirTimes) {
    CLogCtrlBar& bar = MakeBar();
    ErrorInfo entry;
    entry.Set(ERROR_CATEGORY_MESSAGE, 0, static_cast<std::uint32_t>(LOG_KIND_TEXT), u"stamped");
    // A fixed time, so the local and the UTC renderings of the same entry are stable and can be
    // compared line for line.
    entry.time = SystemTime{2025, 8, 6, 23, 21, 5, 9, 120};
    log_.LogRecord(entry);
    const CString shownLocal = bar.LineTexts().back();
    EXPECT_EQ(shownLocal, FormatLogEntry(entry, false));

    // Rows so far: title, notice, empty line, the local entry at 3. This change appends the UTC
    // notice at 4.
    log_.SetUTC(true);  // the logger hands it to every sink
    // The repeated call, and the bar's own call below, change nothing, so neither adds a notice;
    // the entry logged next, at 5, is rendered in UTC and the switch back adds the local notice at
    // 6.
    log_.SetUTC(true);  // no change: no notice
    bar.SetUTC(true);
    log_.LogRecord(entry);
    log_.SetUTC(false);
    std::vector<CString> lines = bar.LineTexts();
    ASSERT_EQ(lines.size(), 7u);
    // A line already shown keeps the time it was rendered with; changing the setting does not
    // redraw old lines.
    EXPECT_EQ(lines[3], shownLocal);
    EXPECT_EQ(lines[4], CString(kUtcNotice));
    EXPECT_EQ(lines[5], FormatLogEntry(entry, true));
    EXPECT_EQ(lines[6], CString(kLocalNotice));
    EXPECT_EQ(bar.Tree().GetItemImage(Line(4)), 8);
}

// ---- Saving --------------------------------------------------------------------------------

class LogSaveTest : public LogBarTest {
protected:
    // Paths inside the temporary folder that each save test gets.
    std::string PathOf(const char* name) const { return dir_.Path(name).string(); }
    CString Path(const char* name) const { return CString::FromUtf8(PathOf(name)); }
    // Every entry in the folder, so a test can prove that a save left no extra file beside the
    // target.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) names.push_back(e.path().filename());
        return names;
    }

    TempDir dir_;
};

TEST_F(LogSaveTest, SaveWritesEveryLineIndentedByDepthAsUtf8AndRemembersTheFolder) {
    CLogCtrlBar& bar = MakeBar();
    // The entry lands at row 3, after the bar's own three lines.
    log_.LogText(u"Grüße \u2192 done");
    // Lines with children: the walk goes depth first, two blanks a level.
    tree::CTreeCtrlColorEx& t = bar.Tree();
    HTREEITEM a = t.InsertItem(u"A");
    HTREEITEM b = t.InsertItem(u"B", a);
    t.InsertItem(u"C", b);
    t.InsertItem(u"D", a);
    t.InsertItem(u"E");
    gui::ScriptedPromptRunner prompts;
    // Answers the save dialog with a full path, so the bar writes there without further questions.
    prompts.Answer(gui::IDOK, Path("saved.txt").str());
    ASSERT_TRUE(bar.OnCmdMsg(ID_LOG_SAVE));

    ASSERT_EQ(prompts.Requests().size(), 1u);
    const gui::PromptRequest& request = prompts.Requests()[0];
    EXPECT_EQ(request.kind, gui::PromptKind::SaveFile);
    EXPECT_EQ(CString(request.title), CString(u"Wendelkast 8.00 - Save log"));
    EXPECT_TRUE(
        QRegularExpression("^Wendelkast_Log_\\d{8}_\\d{4}\\.txt$").match(gui::ToQString(request.text)).hasMatch())
        << gui::ToQString(request.text).toStdString();
    EXPECT_EQ(request.flags, 0x806u);
    EXPECT_TRUE(request.filter.empty());
    EXPECT_TRUE(request.defaultExtension.empty());

    const std::string entry = bar.LineTexts()[3].ToUtf8();
    // Each line ends with a newline, and each level of depth adds two blanks: B under A, C under
    // B, D back under A, then E at the top level.
    EXPECT_EQ(ReadFile(PathOf("saved.txt")),
              "Log\nTime is expressed in Local Time.\n\n" + entry + "\nA\n  B\n    C\n  D\nE\n");
    // After a successful save, the folder of the chosen file is stored under this key.
    EXPECT_EQ(settings_.GetProfileString(u"Settings", u"InitialSaveSyncLog"), CString::FromUtf8(dir_.Path().string()));

    // The next save starts in that folder.
    prompts.Answer(gui::IDCANCEL);
    bar.OnCmdMsg(ID_LOG_SAVE);
    EXPECT_EQ(CString(prompts.Requests()[1].initialFolder), CString::FromUtf8(dir_.Path().string()));
}

TEST_F(LogSaveTest, ACancelledSaveWritesNothingAndAClearedWindowSavesAnEmptyFile) {
    CLogCtrlBar& bar = MakeBar();
    gui::ScriptedPromptRunner prompts;
    prompts.Answer(gui::IDCANCEL);
    bar.OnCmdMsg(ID_LOG_SAVE);
    // The folder is still empty: a cancelled dialog creates no file at all.
    EXPECT_TRUE(FolderNames().empty());

    // Clearing removes every line, the bar's title and notice included.
    bar.OnCmdMsg(ID_LOG_CLEAR);
    EXPECT_EQ(LineCount(), 0);
    WriteFile(PathOf("old.txt"), "old contents");
    // Because the file exists, the save asks whether to replace it; IDYES lets it write the zero
    // lines over the old contents.
    prompts.Answer(gui::IDOK, Path("old.txt").str()).Answer(gui::IDYES);  // replace it
    bar.OnCmdMsg(ID_LOG_SAVE);
    EXPECT_EQ(std::filesystem::file_size(PathOf("old.txt")), 0u);
}

// A write that fails part way (a full disk) or a close that fails: the error box, the old
// file as it was, nothing left beside it.
TEST_F(LogSaveTest, AFailedWriteShowsTheErrorAndKeepsTheOldFile) {
    // One pass fails every write and the other every close, each with a full-disk error.
    for (plat::FsOp op : {plat::FsOp::FileWrite, plat::FsOp::FileClose}) {
        SCOPED_TRACE(static_cast<int>(op));
        plat::FaultFileSystem fs(plat::PosixFs());
        CLogCtrlBar& bar = MakeBar(fs);
        WriteFile(PathOf("log.txt"), "the old log\n");
        // The prefix match on the folder's path makes the fault hit every file in the temporary
        // folder, on every attempt.
        fs.FailOn(op, Path(""), win32::ERROR_DISK_FULL, plat::PathMatch::Prefix, plat::Repeat::Always);
        gui::ScriptedPromptRunner prompts;
        // Three scripted answers: the file name, yes to replacing it, and OK to the error box.
        prompts.Answer(gui::IDOK, Path("log.txt").str()).Answer(gui::IDYES).Answer(gui::IDOK);
        bar.OnCmdMsg(ID_LOG_SAVE);

        ASSERT_EQ(prompts.Requests().size(), 3u);  // the file, replacing it, the error
        const gui::PromptRequest& box = prompts.Requests()[2];
        EXPECT_EQ(box.kind, gui::PromptKind::MessageBox);
        EXPECT_EQ(CString(box.title), CString(u"Wendelkast 8.00 - Save log"));
        EXPECT_NE(CString(box.text).view().find(Path("log.txt").view()), std::u16string_view::npos);
        EXPECT_EQ(ReadFile(PathOf("log.txt")), "the old log\n");
        // Only the old file remains, so no partly written file is left behind.
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"log.txt"});
        // Reset inside the loop, so the bar built on fs is destroyed before fs goes out of scope
        // at the end of the pass.
        bar_.reset();
    }
}

// ---- Copying and the menu ----------------------------------------------------------------

TEST_F(LogBarTest, CopyPutsTheSelectedLinesInVisibleOrderOnTheClipboardAndNothingWithoutASelection) {
    CLogCtrlBar& bar = MakeBar();
    // The three inserted lines take rows 3 to 5, after the bar's title, notice and empty line.
    for (const char16_t* text : {u"first", u"second", u"third"}) bar.Tree().InsertItem(text);
    QGuiApplication::clipboard()->setText("before");
    EXPECT_FALSE(gui::QueryCommand(bar, ID_LOG_COPY).enabled);
    bar.OnCmdMsg(ID_LOG_COPY);
    // With nothing selected the command is disabled, and carrying it out anyway leaves the
    // clipboard as it was.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    // Selected out of order; copied top to bottom.
    bar.Tree().SetItemState(Line(5), tree::TVIS_SELECTED, tree::TVIS_SELECTED);
    bar.Tree().SetItemState(Line(0), tree::TVIS_SELECTED, tree::TVIS_SELECTED);
    bar.Tree().SetItemState(Line(3), tree::TVIS_SELECTED, tree::TVIS_SELECTED);
    EXPECT_TRUE(gui::QueryCommand(bar, ID_LOG_COPY).enabled);
    bar.OnCmdMsg(ID_LOG_COPY);
    // Rows 5, 0 and 3 were selected in that order, but the text runs top to bottom, each line
    // ending in a newline: title, first, third.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Log\nfirst\nthird\n");
}

TEST_F(LogBarTest, TheContextMenuShowsTheDockedStateRenamesHideAndSendsItsCommands) {
    CLogCtrlBar& bar = MakeBar();
    int frameCommand = 0;
    // While a frame handler is set, Hide is passed to the frame as ID_VIEW_LOG_WINDOW instead of
    // hiding the bar.
    bar.SetFrameCommandHandler([&](int command) { frameCommand = command; });
    std::unique_ptr<QMenu> menu(bar.CreateContextMenu());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QString("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"&Copy", "&Save...", "-", "Cl&ear", "-", "&Docked", "&Hide"}));
    QAction* docked = gui::FindMenuCommand(*menu, ID_LOG_DOCKED);
    ASSERT_NE(docked, nullptr);
    EXPECT_TRUE(docked->isChecked());
    EXPECT_FALSE(gui::FindMenuCommand(*menu, ID_LOG_COPY)->isEnabled());

    gui::FindMenuCommand(*menu, ID_LOG_HIDE)->trigger();
    EXPECT_EQ(frameCommand, ID_VIEW_LOG_WINDOW);
    gui::FindMenuCommand(*menu, ID_LOG_CLEAR)->trigger();
    EXPECT_EQ(LineCount(), 0);

    // Docked toggles: floating, then docked again; the menu follows.
    gui::FindMenuCommand(*menu, ID_LOG_DOCKED)->trigger();
    EXPECT_TRUE(bar.IsFloating());
    // The check states are read when a menu is built, so a new menu is needed to see the floating
    // state.
    menu.reset(bar.CreateContextMenu());
    EXPECT_FALSE(gui::FindMenuCommand(*menu, ID_LOG_DOCKED)->isChecked());
    bar.OnCmdMsg(ID_LOG_DOCKED);
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(main_.dockWidgetArea(&bar), Qt::BottomDockWidgetArea);

    // Without the frame's handler, hiding hides the bar itself; hidden, it asks nothing more.
    bar.SetFrameCommandHandler(nullptr);
    bar.OnCmdMsg(ID_LOG_HIDE);
    EXPECT_FALSE(bar.isVisible());
    // Still a sink while hidden.
    log_.LogText(u"while hidden");
    // Exactly one line: the earlier Clear emptied the window, and the hidden bar still received
    // this entry.
    EXPECT_EQ(LineCount(), 1);
}

// A request from the keyboard opens the menu at the tree's client origin; a hidden window
// opens none.
TEST_F(LogBarTest, AKeyboardRequestOpensTheMenuAtTheTreesOriginAndAHiddenWindowOpensNone) {
    CLogCtrlBar& bar = MakeBar();
    // Lets the shown window finish its layout before the tree's position is read.
    QCoreApplication::processEvents();
    // The position (-1, -1) with the keyboard reason marks a request from the keyboard; the menu
    // then opens at the viewport's origin rather than at a mouse position.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint(-1, -1));
    QCoreApplication::sendEvent(&bar, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->pos(), bar.Tree().View()->viewport()->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(SaveScreenshot(*menu, "log_window_context_menu"));
    menu->close();
    QCoreApplication::processEvents();

    bar.hide();
    QContextMenuEvent hidden(QContextMenuEvent::Keyboard, QPoint(), QPoint(-1, -1));
    QCoreApplication::sendEvent(&bar, &hidden);
    // A hidden bar opens no menu, so no popup is active.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// F1 on a line of the log window asks help for the window's context; other keys do not.
TEST_F(LogBarTest, HelpKeyOnTheLinesAsksHelpForTheLogWindowsContext) {
    CLogCtrlBar& bar = MakeBar();
    std::vector<std::uint32_t> help;
    // The hook records each help context asked for, instead of opening help.
    gui::SetHelpHook([&](std::uint32_t context) { help.push_back(context); });
    QWidget* lines = bar.Tree().View();
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_F1);
    QTest::keyClick(lines, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(lines, Qt::Key_F2);
    gui::SetHelpHook(nullptr);
    // Only the unmodified F1 is recorded. Its context, 187 + 0x50000 = 0x500BB, is the tree's id
    // plus 0x50000 and equals the HelpContext checked in the first test.
    EXPECT_EQ(help, (std::vector<std::uint32_t>{187 + 0x50000}));
}

}  // namespace
