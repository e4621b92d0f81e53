// The dialog base's own modal loop: the owner is disabled meanwhile, a hidden dialog stays
// modal and keeps its result, keys and closing end it as the dialog manager does, templates
// are built through the builder hook, and dialog units follow the dialog font.
#include "platform/gui/dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "platform/gui/help_hook.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "tests/support/gui/screenshot.h"

using namespace gui;

namespace {

// The id bound to the second button. OnCommand ends the dialog with this same id, so a result of
// 1234 means "Other" was chosen, not OK and not a cancel.
constexpr int kOther = 1234;

class Sample : public Dialog {
public:
    using Dialog::Dialog;
    // When set, OnInitDialog calls EndDialog(55) before it returns. The set-up test uses this to
    // see a dialog that ends before its loop starts.
    bool endInInit = false;
    // Counts runs of OnInitDialog. The set-up test expects 1 after two modal runs.
    int initCalls = 0;

protected:
    // Builds both buttons by hand and binds them to IDOK and kOther, so GetDlgItem and the command
    // path can reach them by id. The fixed geometry keeps the screenshot stable from run to run.
    bool OnInitDialog() override {
        ++initCalls;
        setWindowTitle("Sample");
        auto* ok = new QPushButton("OK", this);
        auto* other = new QPushButton("&Other", this);
        ok->setGeometry(10, 10, 80, 25);
        other->setGeometry(100, 10, 80, 25);
        BindControl(ok, IDOK);
        BindControl(other, kOther);
        resize(190, 45);
        if (endInInit) EndDialog(55);
        return true;
    }
    // Only kOther is handled here. Every other id, IDOK and IDCANCEL included, goes to the base
    // class, and that base handling is what the key and closing cases check.
    bool OnCommand(int id, int code, HWND from) override {
        if (id == kOther) {
            EndDialog(kOther);
            return true;
        }
        return Dialog::OnCommand(id, code, from);
    }
};

// Runs `dialog` with a callback that acts on it inside its loop.
int RunWith(Dialog& dialog, std::function<void(Dialog&)> act) {
    // The runner is current only for this call. Inspect hands the shown window to `act` while
    // DoModal's loop runs. The cast relies on the host's widget being the dialog run here.
    ScriptedPromptRunner prompts;
    prompts.Inspect([&](const PromptRequest&, PromptHost& host) { act(*static_cast<Dialog*>(host.Widget())); });
    return dialog.DoModal();
}

}  // namespace

TEST(DialogTest, TheOwnerIsDisabledWhileTheDialogRuns) {
    Window owner;
    owner.show();
    Sample dialog(&owner);
    // Starts true, so a callback that never ran leaves the first expectation below failing.
    bool ownerEnabledInside = true;
    EXPECT_EQ(RunWith(dialog,
                      [&](Dialog& d) {
                          ownerEnabledInside = owner.isEnabled();
                          EXPECT_TRUE(d.isVisible());
                          EXPECT_TRUE(SaveScreenshot(d, "dialog_sample"));
                          d.EndDialog(IDOK);
                      }),
              IDOK);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(owner.isEnabled());
    // An owner that was disabled before stays disabled.
    owner.setEnabled(false);
    Sample again(&owner);
    RunWith(again, [](Dialog& d) { d.EndDialog(IDCANCEL); });
    EXPECT_FALSE(owner.isEnabled());
}

// A Qt dialog as owner: the dialog stays above it (a Qt modal dialog lets only windows above
// it take input) and disables it meanwhile, as it does with an owner Window.
TEST(DialogTest, AQtDialogAsOwnerKeepsTheDialogAboveItAndIsDisabledMeanwhile) {
    QDialog owner;
    owner.resize(300, 200);
    owner.show();
    // Made without an owner. SetOwnerWidget then supplies a plain QDialog in place of a Window.
    Sample dialog;
    dialog.SetOwnerWidget(&owner);
    bool ownerEnabledInside = true;
    QWindow* transientParent = nullptr;
    RunWith(dialog, [&](Dialog& d) {
        ownerEnabledInside = owner.isEnabled();
        // windowHandle can be null until the widget has a native window. A null here makes the
        // final comparison fail.
        transientParent = d.windowHandle() ? d.windowHandle()->transientParent() : nullptr;
        d.EndDialog(IDOK);
    });
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(owner.isEnabled());
    ASSERT_NE(owner.windowHandle(), nullptr);
    EXPECT_EQ(transientParent, owner.windowHandle());
}

TEST(DialogTest, AHiddenModalDialogKeepsItsLoopAndResult) {
    Sample dialog;
    bool stillRunning = false;
    int result = RunWith(dialog, [&](Dialog& d) {
        // processEvents lets the hide be handled before the loop is asked about. The show/hide
        // pair after it shows that changing visibility does not end the loop. 4242 is set while
        // the dialog is hidden and is still what DoModal returns.
        d.hide();
        QApplication::processEvents();
        stillRunning = d.IsModalRunning();
        d.show();
        d.hide();
        d.EndDialog(4242);
    });
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(result, 4242);
}

TEST(DialogTest, KeysAndClosingEndTheDialog) {
    struct Case {
        const char* what;
        std::function<void(Dialog&)> act;
        int result;
    } cases[] = {
        {"Escape", [](Dialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
        {"Enter goes to the default button", [](Dialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, IDOK},
        {"Enter on a focused button",
         [](Dialog& d) {
             // Focus moves to "Other" first, so Return presses the focused button rather than the
             // default OK.
             d.GetDlgItem(kOther)->setFocus();
             QTest::keyClick(d.GetDlgItem(kOther), Qt::Key_Return);
         },
         kOther},
        {"closing the window", [](Dialog& d) { d.close(); }, IDCANCEL},
        {"a click", [](Dialog& d) { QTest::mouseClick(d.GetDlgItem(kOther), Qt::LeftButton); }, kOther},
    };
    for (const Case& c : cases) {
        // A new Sample for each case, so no case sees state that an earlier one left behind.
        Sample dialog;
        EXPECT_EQ(RunWith(dialog, c.act), c.result) << c.what;
    }
}

TEST(DialogTest, EndingInItsSetUpSkipsTheLoop) {
    Sample dialog;
    dialog.endInInit = true;
    // RunModal is called with no scripted runner in scope. The dialog ends during its set-up, so
    // it returns 55 and is never shown.
    EXPECT_EQ(dialog.RunModal(), 55);
    EXPECT_FALSE(dialog.isVisible());
    // Run once more: the window exists already and is not made again.
    dialog.endInInit = false;
    EXPECT_EQ(RunWith(dialog, [](Dialog& d) { d.EndDialog(IDCANCEL); }), IDCANCEL);
    EXPECT_EQ(dialog.initCalls, 1);
}

TEST(DialogTest, TemplatesAreBuiltThroughTheBuilderHook) {
    std::vector<std::uint32_t> asked;
    // The builder is a static hook, so it is cleared further down. It records every id asked for,
    // builds only 300, and refuses any other id.
    Dialog::SetTemplateBuilder([&](Dialog& d, std::uint32_t id) {
        asked.push_back(id);
        if (id != 300) return false;
        auto* ok = new QPushButton("OK", &d);
        d.BindControl(ok, IDOK);
        return true;
    });
    {
        // The block ends the runner's scope before the hook is cleared and `asked` is checked.
        ScriptedPromptRunner prompts;
        prompts.Inspect([](const PromptRequest& request, PromptHost& host) {
            EXPECT_EQ(request.dialogId, 300u);
            // OK gets focus first, so the Return key presses it and the result is IDOK.
            static_cast<Dialog*>(host.Widget())->GetDlgItem(IDOK)->setFocus();
            QTest::keyClick(host.Widget(), Qt::Key_Return);
        });
        Dialog built(nullptr, 300);
        EXPECT_EQ(built.DoModal(), IDOK);
        // A template that cannot be built gives -1 and shows nothing.
        Dialog missing(nullptr, 301);
        EXPECT_EQ(missing.RunModal(), -1);
        EXPECT_FALSE(missing.isVisible());
    }
    Dialog::SetTemplateBuilder(nullptr);
    // Both ids, in order, show the builder was asked exactly once for each dialog.
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{300, 301}));
}

TEST(DialogTest, DialogUnitsFollowTheDialogFont) {
    Dialog dialog;
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    dialog.SetDialogFont(font);
    QFontMetrics m(font);
    // Average letter width, rounded: 52 letters divided by 26 give twice the average, and +1 then
    // /2 rounds half up. For example, an advance of 338 gives 13, then (13+1)/2 = 7. One
    // horizontal unit is baseX/4 pixels and one vertical unit is height/8.
    int baseX = (m.horizontalAdvance("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") / 26 + 1) / 2;
    Rect r(0, 0, 1000, 1000);
    dialog.MapDialogRect(r);
    EXPECT_EQ(r.right, MulDiv(1000, baseX, 4));
    EXPECT_EQ(r.bottom, MulDiv(1000, m.height(), 8));
    font.setPixelSize(26);
    dialog.SetDialogFont(font);
    Rect big(0, 0, 1000, 1000);
    dialog.MapDialogRect(big);
    // Doubling the pixel size must widen the rectangle by more than half. The bound is looser than
    // twice because metrics and integer rounding do not scale exactly.
    EXPECT_GT(big.right, r.right * 3 / 2);
}

TEST(DialogTest, HelpKeyCallsTheHookWithTheHelpId) {
    std::vector<std::uint32_t> help;
    SetHelpHook([&](std::uint32_t id) { help.push_back(id); });
    Sample dialog;
    dialog.SetHelpID(0x10123);
    RunWith(dialog, [](Dialog& d) {
        QTest::keyClick(&d, Qt::Key_F1);
        d.EndDialog(IDOK);
    });
    // This dialog never gets a help id. Its F1 adds nothing to `help`, so the single entry comes
    // from the first dialog.
    Sample none;
    RunWith(none, [](Dialog& d) {
        QTest::keyClick(&d, Qt::Key_F1);
        d.EndDialog(IDOK);
    });
    SetHelpHook(nullptr);
    EXPECT_EQ(help, (std::vector<std::uint32_t>{0x10123}));
}
