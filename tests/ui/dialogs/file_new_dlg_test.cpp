/*
 * Tests the dialog that takes a left and a right base directory: it checks what OK refuses and in
 * which order, which values OK hands back, the caption and check box for each mode, and how the
 * browse buttons fill the edits. The fixture builds a temporary tree for each test. Each test
 * scripts the fixture's ScriptedPromptRunner before calling DoModal. An Inspect callback acts on
 * the dialog while it runs, and a queued Answer closes the next prompt raised, such as an error
 * box. Every request the runner sees is recorded in order, so the tests read the dialog and its
 * error boxes back by index.
 */
#include "ui/dialogs/file_new_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "platform/gui/dialog_builder.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "tests/support/gui/screenshot.h"
#include "tests/support/temp_dir.h"

namespace {

// left/ with left/inner/, right/, a file, and a link to right/.
class FileNewDlgTest : public testing::Test {
protected:
    void SetUp() override {
        gui::InstallDialogTemplateBuilder();
        std::filesystem::create_directories(dir.Path("left/inner"));
        std::filesystem::create_directories(dir.Path("right"));
        std::ofstream(dir.Path("file.txt")) << "x";
        std::filesystem::create_directory_symlink(dir.Path("right"), dir.Path("link"));
    }

    // Gives the absolute path of a name inside the temporary tree as UTF-16, the form the
    // constructor and the edits take; the tests can append to it, for example a trailing "/".
    std::u16string P(const char* name) const {
        return std::u16string(CString::FromUtf8(dir.Path(name).string()).view());
    }

    static QLineEdit* Edit(QWidget* box, int id) { return box->findChildren<QLineEdit*>().value(id == 1002 ? 0 : 1); }

    // Runs the dialog with the two texts typed and OK pressed, answering the error box OK;
    // returns which edit had the focus afterwards while the dialog stayed open (0 when it
    // closed).
    int TypeAndPressOk(FileNewDlg& dialog, const std::u16string& left, const std::u16string& right) {
        // This stays 0 if the OK click closed the dialog, because the callback returns before
        // reading the focus.
        int focused = 0;
        prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
            auto* box = qobject_cast<FileNewDlg*>(host.Widget());
            ASSERT_NE(box, nullptr);
            qobject_cast<QLineEdit*>(box->GetDlgItem(FileNewDlg::kLeftEdit))->setText(gui::ToQString(left));
            qobject_cast<QLineEdit*>(box->GetDlgItem(FileNewDlg::kRightEdit))->setText(gui::ToQString(right));
            // The click runs the dialog's checks synchronously, so any error box has already been
            // raised and answered from the queue by the time the click returns.
            qobject_cast<QPushButton*>(box->GetDlgItem(gui::IDOK))->click();
            if (!host.IsModalRunning()) return;
            QWidget* at = box->focusWidget();
            focused = at == box->GetDlgItem(FileNewDlg::kLeftEdit)    ? FileNewDlg::kLeftEdit
                      : at == box->GetDlgItem(FileNewDlg::kRightEdit) ? FileNewDlg::kRightEdit
                                                                      : -1;
            // A refused OK leaves the dialog modal, so it is closed with Cancel here; otherwise
            // DoModal would not return.
            host.EndModal(gui::IDCANCEL);
        });
        // The Inspect above is used by the first prompt, the dialog itself, and this Answer by the
        // second, the error box; queuing both before DoModal keeps that order.
        prompts.Answer(gui::IDOK);  // the error box, asked for while the dialog runs
        dialog.DoModal();
        return focused;
    }

    TempDir dir;
    gui::ScriptedPromptRunner prompts;
};

TEST_F(FileNewDlgTest, OkRefusesBadDirectoriesLeftFirstAndOverlappingRoots) {
    // This is the exact message the dialog shows for every overlap case below; the tests search
    // for it within the box text.
    const std::u16string overlap = u"The base directories must not be the same or lie inside each other.";
    struct Case {
        const char* what;
        std::u16string left, right;
        int focus;
        std::u16string textPart;
    };
    // Each case names the edit that must hold the focus afterwards. The first case shows that the
    // left edit is checked first: both paths are missing, but only "gone" is reported. An empty
    // textPart matches any text, so it only requires that a box appears. The link case fails as an
    // overlap because "link" resolves to right/, and the trailing-slash case fails because "left/"
    // names the same root as "left".
    const Case cases[] = {
        {"a missing left directory, the right one not checked yet", P("gone"), P("also-gone"), FileNewDlg::kLeftEdit,
         P("gone")},
        {"an empty left directory", u"", P("right"), FileNewDlg::kLeftEdit, u""},
        {"a missing right directory", P("left"), P("gone"), FileNewDlg::kRightEdit, P("gone")},
        {"a file for a directory", P("file.txt"), P("right"), FileNewDlg::kLeftEdit, u"Can't find directory."},
        {"a Windows-style path", u"C:\\Data", P("right"), FileNewDlg::kLeftEdit, u""},
        {"identical roots", P("left"), P("left"), FileNewDlg::kRightEdit, overlap},
        {"the right root inside the left", P("left"), P("left/inner"), FileNewDlg::kRightEdit, overlap},
        {"the left root inside the right", P("left/inner"), P("left"), FileNewDlg::kRightEdit, overlap},
        {"a link to the other root", P("link"), P("right"), FileNewDlg::kRightEdit, overlap},
        {"the same root spelt with a trailing slash", P("left"), P("left") + u"/", FileNewDlg::kRightEdit, overlap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog for each case, so m_leftDirectory starts empty and the check on it at the
        // end is meaningful.
        FileNewDlg dialog(nullptr, nullptr, nullptr, nullptr);
        // The fixture's runner keeps its requests across cases, so this case's requests start at
        // this offset.
        std::size_t before = prompts.Requests().size();
        int focus = TypeAndPressOk(dialog, c.left, c.right);
        EXPECT_EQ(focus, c.focus);
        // The dialog itself is request before and the error box is before + 1; a third request
        // would mean a second box.
        ASSERT_EQ(prompts.Requests().size(), before + 2) << "one error box";
        const gui::PromptRequest& box = prompts.Requests()[before + 1];
        EXPECT_EQ(box.kind, gui::PromptKind::MessageBox);
        EXPECT_NE(box.text.find(c.textPart), std::u16string::npos) << CString(box.text).ToUtf8();
        EXPECT_TRUE(dialog.m_leftDirectory.IsEmpty()) << "nothing is taken over";
    }
}

TEST_F(FileNewDlgTest, TwoGoodRootsCloseWithOkAndTheMembers) {
    // The third constructor argument fills the left edit, as the check inside the callback
    // confirms.
    FileNewDlg dialog(nullptr, nullptr, P("left").c_str(), nullptr);
    // The binary check box is shown only at the expert level, and the click on it below only has
    // an effect when it is visible.
    dialog.SetExpertLevel(true);
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        auto* box = qobject_cast<FileNewDlg*>(host.Widget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit*>(box->GetDlgItem(FileNewDlg::kLeftEdit))->text(), gui::ToQString(P("left")));
        qobject_cast<QLineEdit*>(box->GetDlgItem(FileNewDlg::kRightEdit))->setText(gui::ToQString(P("right")));
        qobject_cast<QCheckBox*>(box->GetDlgItem(FileNewDlg::kBinaryCheck))->setChecked(true);
        qobject_cast<QPushButton*>(box->GetDlgItem(gui::IDOK))->click();
    });
    // DoModal returns IDOK only when both roots pass, and only then are the edits and the check
    // box copied into the members.
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(dialog.m_leftDirectory, CString(P("left")));
    EXPECT_EQ(dialog.m_rightDirectory, CString(P("right")));
    EXPECT_TRUE(dialog.m_binaryComparison);
}

TEST_F(FileNewDlgTest, CaptionsByModeAndTheCheckBoxAtTheExpertLevelOnly) {
    struct Case {
        const char16_t* mode;
        bool expert;
        QString caption;
    };
    // Without a mode the caption is the application title plus "New Profile"; with a mode it is
    // "Change Directories - " followed by the mode text.
    const Case cases[] = {
        {nullptr, false, "Wendelkast 8.00 - New Profile"},
        {u"beta.kem", true, "Change Directories - beta.kem"},
    };
    for (const Case& c : cases) {
        FileNewDlg dialog(nullptr, c.mode, nullptr, nullptr);
        // The member is preset and never touched in the callback. With the box hidden, OK must
        // leave it true; with the box shown, it must still read true after OK.
        dialog.m_binaryComparison = true;
        dialog.SetExpertLevel(c.expert);
        prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
            EXPECT_EQ(request.dialogId, 132u);
            auto* box = qobject_cast<FileNewDlg*>(host.Widget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), c.caption);
            EXPECT_EQ(box->GetDlgItem(FileNewDlg::kBinaryCheck)->isVisible(), c.expert);
            qobject_cast<QLineEdit*>(box->GetDlgItem(FileNewDlg::kLeftEdit))->setText(gui::ToQString(P("left")));
            qobject_cast<QLineEdit*>(box->GetDlgItem(FileNewDlg::kRightEdit))->setText(gui::ToQString(P("right")));
            qobject_cast<QPushButton*>(box->GetDlgItem(gui::IDOK))->click();
        });
        EXPECT_EQ(dialog.DoModal(), gui::IDOK);
        EXPECT_TRUE(dialog.m_binaryComparison) << "a hidden check box keeps its initial value";
    }
}

TEST_F(FileNewDlgTest, BrowseButtonsFillTheirEditFromTheFolderDialog) {
    FileNewDlg dialog(nullptr, nullptr, P("left").c_str(), nullptr);
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        auto* box = qobject_cast<FileNewDlg*>(host.Widget());
        ASSERT_NE(box, nullptr);
        // The Answer is queued before the click, so the folder prompt raised by the right browse
        // button takes it and its text becomes the right edit's text.
        prompts.Answer(gui::IDOK, P("right"));
        qobject_cast<QPushButton*>(box->GetDlgItem(FileNewDlg::kRightBrowse))->click();
        EXPECT_EQ(qobject_cast<QLineEdit*>(box->GetDlgItem(FileNewDlg::kRightEdit))->text(),
                  gui::ToQString(P("right")));
        // A cancelled folder prompt leaves the left edit as it was.
        prompts.Answer(gui::IDCANCEL);
        qobject_cast<QPushButton*>(box->GetDlgItem(FileNewDlg::kLeftBrowse))->click();
        EXPECT_EQ(qobject_cast<QLineEdit*>(box->GetDlgItem(FileNewDlg::kLeftEdit))->text(), gui::ToQString(P("left")));
        host.EndModal(gui::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDCANCEL);
    // Request 0 is the dialog, 1 is the right browse and 2 is the left browse, whose starting
    // folder is the current text of the left edit.
    const gui::PromptRequest& browse = prompts.Requests().at(1);
    EXPECT_EQ(browse.kind, gui::PromptKind::Folder);
    EXPECT_EQ(browse.text, u"Select Directory");
    EXPECT_EQ(prompts.Requests().at(2).initialFolder, P("left"));
}

TEST_F(FileNewDlgTest, ScreenshotTheDialogWithAnOverlapError) {
    FileNewDlg dialog(nullptr, nullptr, nullptr, nullptr);
    dialog.SetExpertLevel(true);
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        auto* box = qobject_cast<FileNewDlg*>(host.Widget());
        ASSERT_NE(box, nullptr);
        qobject_cast<QLineEdit*>(box->GetDlgItem(FileNewDlg::kLeftEdit))->setText(gui::ToQString(P("left")));
        qobject_cast<QLineEdit*>(box->GetDlgItem(FileNewDlg::kRightEdit))->setText(gui::ToQString(P("left/inner")));
        EXPECT_TRUE(SaveScreenshot(*box, "new_profile_dialog"));
        // This Inspect is queued while the dialog runs, so it applies to the next prompt, the
        // overlap error box raised by the OK click.
        prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& error) {
            EXPECT_NE(request.text.find(u"The base directories must not be the same or lie inside each other."),
                      std::u16string::npos);
            ASSERT_NE(error.Widget(), nullptr);
            EXPECT_TRUE(SaveScreenshot(*error.Widget(), "new_profile_overlap_error"));
            error.EndModal(gui::IDOK);
        });
        qobject_cast<QPushButton*>(box->GetDlgItem(gui::IDOK))->click();
        // Closing the error box with OK leaves the dialog open, so the test ends it with Cancel.
        EXPECT_TRUE(host.IsModalRunning());
        host.EndModal(gui::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDCANCEL);
}

}  // namespace
