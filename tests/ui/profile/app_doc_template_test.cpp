// The document manager, the profile template and the profile window's frame over real
// profile files: names with quotes, a file already open under another name, one untitled counter
// for all templates, a failed open, the frame's icon and titles, closing the last window.
#include "ui/profile/app_doc_template.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <filesystem>

#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "ui/dialogs/file_new_dlg.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_mdi_child.h"
#include "ui/project/proj_doc.h"

using namespace doc_test;

namespace {

// The progress dialog id that a profile's scan is expected under. Every open that succeeds scans
// the profile, so each such open is preceded by ExpectProgressDialog with this id.
constexpr std::uint32_t kScanDialog = 135;

// Each test starts with this template registered with the manager and a saved profile file,
// work.kem, in the fixture's directory, so every open has a real file to load.
class AppDocTemplateTest : public DocFixture {
public:
    AppDocTemplateTest() {
        area.resize(640, 400);
        // Registered before any test runs, so the manager's OpenDocumentFile can reach this
        // template.
        manager.AddDocTemplate(&profiles);
        // A profile file over the two roots.
        auto doc = MakeProfile();
        // Writes work.kem over the two roots. The document that wrote it is a local of this
        // constructor and is not opened through the template, so profiles.Documents() starts
        // empty.
        EXPECT_TRUE(doc->OnSaveDocument(Path("work.kem")));
    }

    // The next prompt is the new-profile dialog: the two roots are typed and OK pressed.
    void ExpectNewProfileDialog() {
        // Inspect runs against the dialog itself rather than answering with a code, so the
        // dialog's own OK path is taken, as a user's would be.
        prompts.Inspect([this](const gui::PromptRequest& request, gui::PromptHost& host) {
            EXPECT_EQ(request.dialogId, FileNewDlg::kDialogId);
            auto* dialog = qobject_cast<FileNewDlg*>(host.Widget());
            ASSERT_NE(dialog, nullptr);
            // Both roots are typed as full paths under the fixture's directory. The new profile's
            // leftRoot later reads as that directory plus "left/", with a trailing slash.
            qobject_cast<QLineEdit*>(dialog->GetDlgItem(FileNewDlg::kLeftEdit))
                ->setText(gui::ToQString(Path("left").view()));
            qobject_cast<QLineEdit*>(dialog->GetDlgItem(FileNewDlg::kRightEdit))
                ->setText(gui::ToQString(Path("right").view()));
            // Clicking OK leaves it to the dialog to take the typed roots and close itself.
            qobject_cast<QPushButton*>(dialog->GetDlgItem(gui::IDOK))->click();
        });
    }

    // The view factory each new frame uses; RecordingView is created with new for every window.
    static CDocView* MakeView() { return new RecordingView; }

    // Declared before the template, which keeps its address. Members are destroyed in reverse
    // order (manager, then profiles, then area), so the area outlives the template.
    QMdiArea area;
    CAppDocTemplate profiles{&area, &MakeView};
    CAppDocManager manager;
};

// Quotes come off a name only where they wrap it whole; any other quote is one of the name's
// characters, so the name opens the file it names and never the one its part before a quote
// names. Every opened profile is scanned.
TEST_F(AppDocTemplateTest, QuotesComeOffOnlyWhereTheyWrapTheWholeName) {
    // Two copies of work.kem: one whose name holds a quote, and one named after the part before
    // that quote. A name cut at its quote would then open a different real file instead of failing
    // unnoticed.
    for (const char* name : {"it\"s.kem", "it"}) std::filesystem::copy_file(dir.Path("work.kem"), dir.Path(name));
    struct Case {
        CString name;
        const char* opened;  // null: nothing opens (the load's error is answered Abort)
    };
    // For example, "work.kem" wrapped in quotes opens work.kem, and it"s.kem opens with or without
    // wrapping quotes. A lone leading quote, or a quoted name followed by /AutoSync, is not
    // wrapped whole, so that text is one name and nothing opens.
    const Case cases[] = {
        {u"\"" + Path("work.kem") + u"\"", "work.kem"},        {Path("it\"s.kem"), "it\"s.kem"},
        {u"\"" + Path("it\"s.kem") + u"\"", "it\"s.kem"},      {u"\"" + Path("it\"s.kem"), nullptr},
        {u"\"" + Path("work.kem") + u"\" /AutoSync", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.ToUtf8());
        // A successful open shows the scan's progress dialog. A failed one shows the load error
        // instead, so each case queues exactly one of the two.
        if (c.opened) {
            ExpectProgressDialog(kScanDialog);
        } else {
            prompts.Answer(gui::IDABORT);
        }
        CAppDoc* doc = manager.OpenDocumentFile(c.name);
        if (!c.opened) {
            EXPECT_EQ(doc, nullptr);
            EXPECT_TRUE(profiles.Documents().empty());
            continue;
        }
        ASSERT_NE(doc, nullptr);
        // The path and the title both keep the quote; the title is the bare file name, without the
        // directory.
        EXPECT_EQ(doc->GetPathName(), Path(c.opened));
        EXPECT_EQ(doc->GetTitle(), CString::FromUtf8(c.opened));
        EXPECT_EQ(doc->LastScanResult(), RUN_FINISHED);
        ASSERT_EQ(area.subWindowList().size(), 1);
        EXPECT_EQ(area.subWindowList().front()->windowTitle().toStdString(), c.opened);
        // Closing the document and delivering events empties the area, which the next case's
        // single-window assertion needs.
        doc->OnCloseDocument();
        QCoreApplication::processEvents();
    }
}

TEST_F(AppDocTemplateTest, TheSameFileUnderAnotherNameActivatesTheOpenDocumentWithoutAScan) {
    // link.kem points at work.kem, and sub lets sub/../work.kem lead back to it, giving three
    // other spellings of one file.
    dir.MakeSymlink(dir.Path("work.kem").string(), "link.kem");
    dir.MakeDirectory("sub");
    ExpectProgressDialog(kScanDialog);
    CAppDoc* doc = manager.OpenDocumentFile(Path("work.kem"));
    ASSERT_NE(doc, nullptr);
    // The number of requests so far, including the first scan's dialog; any second scan would add
    // to it.
    const std::size_t prompted = prompts.Requests().size();
    for (const char* name : {"link.kem", "sub/../work.kem", "./work.kem"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(manager.OpenDocumentFile(dir.CPath(name)), doc);
    }
    EXPECT_EQ(prompts.Requests().size(), prompted) << "no second scan";
    EXPECT_EQ(profiles.Documents().size(), 1u);
    EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST_F(AppDocTemplateTest, NewProfilesOfDifferentTemplatesAreNumberedInOneSequence) {
    // A second template on the same area that is never added to the manager. It shows that the
    // untitled counter is shared between template objects.
    CAppDocTemplate members(&area, &MakeView);
    ExpectNewProfileDialog();
    ExpectProgressDialog(kScanDialog);
    // An empty name asks for a new profile: the new-profile dialog takes the roots, and then the
    // profile is scanned.
    CAppDoc* first = profiles.OpenDocumentFile(CString());
    ASSERT_NE(first, nullptr);
    ExpectNewProfileDialog();
    ExpectProgressDialog(kScanDialog);
    CAppDoc* second = members.OpenDocumentFile(CString());
    ASSERT_NE(second, nullptr);
    // Read after both opens, the counter holds the last number handed out. If n is 5, the first
    // profile is Profile4 and the second Profile5.
    const int n = CAppDocTemplate::SharedUntitledCount();
    EXPECT_EQ(first->GetTitle(), CString::Format(u"Profile%d", n - 1));
    EXPECT_EQ(second->GetTitle(), CString::Format(u"Profile%d", n));
    // A new profile is unsaved: it is modified and has no path yet.
    EXPECT_TRUE(first->IsModified());
    EXPECT_TRUE(first->GetPathName().IsEmpty());
    EXPECT_EQ(first->Database().leftRoot, dir.Root() + u"left/");
    // A cancelled new profile uses no number and leaves nothing open.
    prompts.Answer(gui::IDCANCEL);
    EXPECT_EQ(profiles.OpenDocumentFile(CString()), nullptr);
    EXPECT_EQ(CAppDocTemplate::SharedUntitledCount(), n);
    EXPECT_EQ(profiles.Documents().size(), 1u);
    // members is a local of this test, so its document is closed before the template goes out of
    // scope.
    members.CloseAllDocuments();
}

TEST_F(AppDocTemplateTest, AFileThatCannotBeOpenedLeavesNoDocumentAndNoWindow) {
    // Overwrites the profile with text the load cannot read, so the open fails after the document
    // is created.
    dir.WriteFile("work.kem", "not a profile at all");
    prompts.Answer(gui::IDABORT);
    EXPECT_EQ(manager.OpenDocumentFile(Path("work.kem")), nullptr);
    EXPECT_TRUE(profiles.Documents().empty());
    // A failed document's frame is deleted later, so posted deletions are delivered before the
    // window list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.subWindowList().empty());
    // A manager with no template added to it. Its open fails with the manager's own message, which
    // is answered OK.
    CAppDocManager empty;
    prompts.Answer(gui::IDOK);
    EXPECT_EQ(empty.OpenDocumentFile(Path("work.kem")), nullptr);
    EXPECT_EQ(prompts.Requests().back().text, u"Failed to open document.");
}

TEST_F(AppDocTemplateTest, TheFrameShowsTheProfileIconTheProjectBracketsAndTheWindowNumber) {
    area.show();
    ExpectProgressDialog(kScanDialog);
    CAppDoc* doc = manager.OpenDocumentFile(Path("work.kem"));
    ASSERT_NE(doc, nullptr);
    auto* first = static_cast<CAppMDIChild*>(area.subWindowList().front());
    EXPECT_FALSE(first->windowIcon().isNull());
    // QIcon has no equality operator, so both icons are compared as 16-pixel images converted to
    // one pixel format.
    EXPECT_EQ(first->windowIcon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32),
              gui::LoadResourceIcon(CAppMDIChild::kIconId).pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32));
    CProjDoc project(nullptr, nullptr, {});  // an empty project: only its presence counts
    // With a project set, the frame's title wraps the file name in angle brackets.
    doc->SetProject(&project);
    // A second window on the same document. With two windows, each title gains ":" and the
    // window's number.
    CAppMDIChild* second = profiles.NewWindow(*doc);
    EXPECT_EQ(first->windowTitle(), "<work.kem>:1");
    EXPECT_EQ(second->windowTitle(), "<work.kem>:2");
    area.tileSubWindows();
    // Posted events are delivered so the tiled layout is painted before the screenshot.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(area, "profile_windows_numbered"));
    // The first window closes alone; the last one asks to save and closes the document.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // With one window left, the number is dropped from the title.
    EXPECT_EQ(second->windowTitle(), "<work.kem>");
    // The project is removed and the document marked modified, so closing the last window asks
    // whether to save.
    doc->SetProject(nullptr);
    doc->SetModifiedFlag(true);
    // Cancel on the save prompt stops the close, so the window and the document both stay.
    prompts.Answer(gui::IDCANCEL);
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(profiles.Documents().size(), 1u) << "Cancel keeps it open";
    // No closes without saving; the document and its last window both go.
    prompts.Answer(gui::IDNO);
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(profiles.Documents().empty());
    EXPECT_TRUE(area.subWindowList().empty());
}

}  // namespace

TEST_F(AppDocTemplateTest, TheWindowListsSaveAsksOnlyAModifiedProfileAndSavesIt) {
    ExpectProgressDialog(kScanDialog);
    CAppDoc* doc = manager.OpenDocumentFile(Path("work.kem"));
    ASSERT_NE(doc, nullptr);
    // The window list reaches profile windows through MDIDocumentFrame, so the cast must succeed.
    auto* frame = dynamic_cast<MDIDocumentFrame*>(area.subWindowList().front());
    ASSERT_NE(frame, nullptr) << "a profile window is a document frame for the window list";
    // Unmodified: SaveModifiedDocument returns true without asking anything.
    doc->SetModifiedFlag(false);
    const std::size_t asked = prompts.Requests().size();
    EXPECT_TRUE(frame->SaveModifiedDocument());
    EXPECT_EQ(prompts.Requests().size(), asked) << "an unchanged profile asks nothing";
    doc->SetModifiedFlag(true);
    // Yes saves to work.kem, which clears the modified flag checked below.
    prompts.Answer(gui::IDYES);
    EXPECT_TRUE(frame->SaveModifiedDocument());
    ASSERT_EQ(prompts.Requests().size(), asked + 1);
    EXPECT_EQ(CString(prompts.Requests().back().text), CString(u"Save profile changes to work.kem?"));
    EXPECT_FALSE(doc->IsModified());
}
