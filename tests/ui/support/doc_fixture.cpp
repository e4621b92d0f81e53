/*
 * Sets up and tears down what the profile document tests share. The constructor prepares dialog
 * support, makes the two root folders and attaches the log collector to the application logger.
 * The destructor undoes that and puts the application's auto-sync state and preferences back.
 * MakeDoc puts a new document's database on the fault-injecting file system, and MakeProfile also
 * creates a database over the two roots. TakeLog renders log entries as text and keeps in logTaken
 * how many it has returned, so each call yields only newer ones.
 */
#include "tests/ui/support/doc_fixture.h"

#include <algorithm>

#include "engine/watcher.h"

namespace doc_test {

void RecordingView::OnUpdate(CDocView*, std::int32_t hint, CProxy*) {
    events.push_back("hint " + std::to_string(hint));
}

void RecordingView::SetColumnWidths(const CGridOutline&) { events.push_back("widths"); }

DocFixture::DocFixture() {
    progress_test::PrepareDialogs();
    dir.MakeDirectory("left");
    dir.MakeDirectory("right");
    // The destructor removes this view first, so the application logger does not keep the
    // collector past the fixture's life.
    GetApp().Logger().AddView(&log);
}

DocFixture::~DocFixture() {
    GetApp().Logger().RemoveView(&log);
    CApp& app = GetApp();
    app.SetAutoSyncRunning(false);
    app.SetAutoSyncOnError(0);
    app.Preferences().ResetToDefaults();
    app.Preferences().ClearModified();
}

std::unique_ptr<CAppDoc> DocFixture::MakeDoc() {
    auto doc = std::make_unique<CAppDoc>();
    doc->Database().SetFileSystem(&fs);
    return doc;
}

std::unique_ptr<CAppDoc> DocFixture::MakeProfile() {
    auto doc = MakeDoc();
    ErrorInfo error;
    // A nonzero result from Create is recorded as a failure, but the document is still returned.
    EXPECT_EQ(doc->Database().Create(dir.Root() + u"left/", dir.Root() + u"right/", error), 0);
    return doc;
}

// A failing ASSERT here returns only from ScanNow, not from the calling test.
void DocFixture::ScanNow(CAppDoc& doc) { ASSERT_EQ(doc.Database().Scan(&doc.Selection(), nullptr, false), 0u); }

void DocFixture::SyncNow(CAppDoc& doc) {
    Watcher watcher;
    ASSERT_EQ(doc.Database().Execute(doc.Selection(), watcher), RUN_FINISHED);
}

void DocFixture::ExpectProgressDialog(std::uint32_t dialogId) {
    prompts.Inspect([dialogId](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, dialogId);
        if (!progress_test::WaitUntil([&] { return !host.IsModalRunning(); })) {
            ADD_FAILURE() << "the progress dialog did not end by itself";
            host.EndModal(gui::IDCANCEL);
        }
    });
}

std::vector<std::string> DocFixture::TakeLog() {
    const std::vector<ErrorInfo> entries = log.Entries();
    std::vector<std::string> lines;
    // Starting at logTaken skips entries an earlier call returned: with 5 entries and logTaken 3,
    // only entries 3 and 4 become lines.
    for (std::size_t i = logTaken; i < entries.size(); ++i) {
        const ErrorInfo& e = entries[i];
        const std::string text = e.GetText() ? CString(e.GetText()).ToUtf8() : std::string();
        if (e.category != 0)
            lines.push_back("error " + std::to_string(e.category) + "/" + std::to_string(e.code) + " " + text);
        else
            lines.push_back(std::to_string(e.code) + " " + std::to_string(std::int32_t(e.extra)) + " " + text);
    }
    logTaken = entries.size();
    return lines;
}

std::vector<std::string> DocFixture::TakeLog(const std::vector<std::uint32_t>& codes) {
    std::vector<std::string> lines;
    for (const std::string& line : TakeLog()) {
        const bool wanted = std::any_of(codes.begin(), codes.end(), [&](std::uint32_t code) {
            // rfind at position 0 is a prefix test, and the space after the code keeps it exact:
            // code 7 matches "7 0 text" but not "71 0 text". Error lines start with "error", so
            // they never match.
            return line.rfind(std::to_string(code) + " ", 0) == 0;
        });
        if (wanted) lines.push_back(line);
    }
    return lines;
}

}  // namespace doc_test
