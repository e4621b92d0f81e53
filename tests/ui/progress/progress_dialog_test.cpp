// What both progress dialogs share: the bars' positions, the batch line, fitting a path into
// its line, and the caption as the dialog's own line of the tray tip.
#include "ui/progress/progress_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/preferences.h"
#include "tests/ui/support/progress_fixture.h"
#include "ui/progress/scan_tree_dlg.h"
#include "ui/progress/sync_execute_dlg.h"

namespace {

TEST(ProgressBarPosition, ScalesTo65535In64BitsAndNeverDividesByZero) {
    constexpr std::uint64_t kGiB = 1ull << 30;
    struct Case {
        std::uint64_t done, total;
        int position;
    };
    for (const Case& c : {
             Case{0, 0, 0},                                                                 // nothing to do
             Case{7, 0, 0},                                                                 // a total of 0 stands at 0
             Case{0, 10, 0}, Case{5, 10, 32767}, Case{10, 10, 65535}, Case{11, 10, 65535},  // done beyond the total
             Case{kGiB * 5 / 2, kGiB * 5 + 1, 32767},  // half of a 5 GiB item (size plus one)
             Case{kGiB * 5, kGiB * 5 + 1, 65534},
             Case{UINT64_MAX / 2, UINT64_MAX, 32767},  // done x 65535 beyond 64 bits
         }) {
        SCOPED_TRACE(testing::Message() << c.done << " of " << c.total);
        EXPECT_EQ(BarPosition(c.done, c.total), c.position);
    }
}

TEST(ProgressBatchLine, ShowsThePositionFromOneOnlyWithACount) {
    const BatchPosition second{1, 3};
    const BatchPosition none{0, 0};
    EXPECT_EQ(BatchLineText(&second), u"Batch: 2/3");
    EXPECT_EQ(BatchLineText(&none), u"");
    EXPECT_EQ(BatchLineText(nullptr), u"");
}

// Every character 10 pixels wide.
int FixedWidth(std::u16string_view text) { return static_cast<int>(text.size()) * 10; }

TEST(ProgressPathFitting, KeepsWhatFitsElseTheLastComponentsBehindAnEllipsis) {
    struct Case {
        const char16_t* path;
        int room;
        const char16_t* shown;
    };
    for (const Case& c : {
             Case{u"/a/b.txt", 80, u"/a/b.txt"},  // fits exactly
             Case{u"/home/user/docs/file.txt", 200, u"...docs/file.txt"},
             Case{u"/home/user/docs/file.txt", 110, u"...file.txt"},
             Case{u"/home/user/docs/file.txt", 100, u"...e.txt"},            // the last name cut: 8 x 70 / 80 - 2
             Case{u"averyveryverylongname", 100, u"...gname"},               // no separator: 21 x 70 / 210 - 2
             Case{u"averyveryverylongname", 40, u"..."},                     // nothing of it left
             Case{u"/a/b.txt", 0, u"..."}, Case{u"/a/b.txt", -1, u""},       // room below zero
             Case{u"/evil\nfrom /forged", 400, u"/evil\uFFFDfrom /forged"},  // no line break
         }) {
        SCOPED_TRACE(testing::Message() << CString(c.path).ToUtf8() << " in " << c.room);
        EXPECT_EQ(FitPathToWidth(c.path, c.room, FixedWidth), CString(c.shown));
    }
}

TEST(ProgressPathFitting, NeverCutsASurrogatePairInHalf) {
    // "x" and four emoji (two code units each): 9 units, 90 pixels.
    const CString path(u"x\U0001F600\U0001F600\U0001F600\U0001F600");
    const CString shown = FitPathToWidth(path, 80, FixedWidth);  // keeps 9 x 50 / 90 - 2 = 3 units
    ASSERT_GE(shown.view().size(), 4u);
    EXPECT_EQ(shown.view().substr(0, 3), u"...");
    EXPECT_FALSE(shown.view()[3] >= 0xDC00 && shown.view()[3] <= 0xDFFF);
    EXPECT_EQ(shown, CString(u"...\U0001F600"));
}

// The tray host keeps the lines by their keys: the dialog's caption is its own line while the
// dialog exists, the line of another window stays, and the dialog's line goes with it.
TEST(ProgressDialogTrayTip, TheCaptionIsTheDialogsOwnTipLineUntilTheDialogGoes) {
    using namespace progress_test;
    PrepareDialogs();
    MainWindowTray tray;
    const gui::HWND otherKey = tray.view->Handle();
    GetApp().SetTrayTipText(otherKey, u"Wendelkast");
    CProfilePreferences preferences;
    using Make = std::function<std::unique_ptr<gui::Dialog>(Profile&)>;
    const struct {
        const char* caption;
        Make make;
    } cases[] = {
        {"Scan directories - docs.kem",
         [&](Profile& p) {
             return std::make_unique<CScanTreeDlg>(tray.view, p.db, &p.proxy, false, u"docs.kem", nullptr);
         }},
        {"Synchronize - docs.kem",
         [&](Profile& p) {
             return std::make_unique<SyncExecuteDlg>(tray.view, p.db, p.proxy, preferences, u"docs.kem", nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        Profile profile;
        profile.ScanNow();
        std::unique_ptr<gui::Dialog> dialog = c.make(profile);
        const gui::HWND key = dialog->Handle();
        gui::ScriptedPromptRunner prompts;
        EXPECT_EQ(RunDialog(prompts, *dialog, {},
                            [&](QWidget& window) {
                                EXPECT_EQ(tray.tips.size(), 2u);
                                EXPECT_EQ(tray.tips[key], window.windowTitle().toStdU16String());
                                EXPECT_TRUE(tray.tips[key].ToUtf8().ends_with(c.caption)) << tray.tips[key].ToUtf8();
                            }),
                  gui::IDOK);
        EXPECT_EQ(tray.tips.count(key), 1u);  // the ended dialog still exists
        dialog.reset();
        EXPECT_EQ(tray.tips.count(key), 0u);
        EXPECT_EQ(tray.tips.size(), 1u);
        EXPECT_EQ(tray.tips[otherKey], u"Wendelkast");
    }
}

}  // namespace
