/*
 * Builds Qt widgets from dialog templates written in the resource text format and checks them.
 * ReadDialog parses a template with ResourceSet, and BuildDialogControls turns each control into a
 * widget under a parent, placing it through the given unit-mapping function. The tests check
 * classes, places, texts, flags, radio groups, focus order, custom factories, spin buddies and
 * missing strings. TemplateDialogs installs a language resource set and the template builder, so a
 * Dialog made from an id gets its window from a template; TearDown removes both, since they are
 * set through free or static functions and outlive the test.
 */
#include "platform/gui/dialog_builder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "platform/gui/animation_control.h"
#include "platform/gui/dialog.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/spin_button.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "resources/resource_set.h"
#include "tests/support/gui/screenshot.h"

using namespace gui;

namespace {

// Parses one template text and returns a copy of its first dialog, since the ResourceSet is local.
// A parse error is reported through EXPECT, and an empty DialogTemplate is then returned, so
// callers always get a value.
DialogTemplate ReadDialog(const char* text) {
    ResourceSet set;
    std::string error;
    EXPECT_TRUE(set.Parse(text, "test.txt", nullptr, error)) << error;
    const DialogTemplate* dialog = set.Dialogs().empty() ? nullptr : &set.Dialogs().begin()->second;
    return dialog ? *dialog : DialogTemplate();
}

// Dialog units as a 6 x 13 pixel dialog font would give them (x * 6 / 4, y * 13 / 8).
Rect MapUnits(const Rect& du) { return Rect(du.left * 6 / 4, du.top * 13 / 8, du.right * 6 / 4, du.bottom * 13 / 8); }
// Maps a QRect in dialog units through MapUnits. For example, x 50 becomes 50 * 6 / 4 = 75, and y
// 7 becomes 7 * 13 / 8 = 11 with integer division.
QRect Map(const QRect& du) { return ToQRect(MapUnits(FromQRect(du))); }

// Returns the first built widget with the id, or nullptr. Statics and the group box share id -1,
// so the tests reach them by index instead.
QWidget* Control(const std::vector<BuiltControl>& controls, std::int32_t id) {
    for (const BuiltControl& c : controls) {
        if (c.id == id) return c.widget;
    }
    return nullptr;
}

// The next of the built controls in the focus chain (scroll areas put their own parts
// between).
QWidget* NextControl(const std::vector<BuiltControl>& controls, QWidget* from) {
    // Walks Qt's focus chain from the widget, skipping any widget not built from the template, and
    // gives nullptr after coming all the way back to from.
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
        for (const BuiltControl& c : controls) {
            if (c.widget == w) return w;
        }
    }
    return nullptr;
}

// Each control line gives kind, id, text, then x, y, width and height in dialog units, then flags;
// "@" followed by a number takes the text from the string table.
const char kOptions[] = R"txt(dialog 300 "Options" 220 140
    static -1 "&Name:" 7 9 40 8
    edit 1001 "first" 50 7 100 12 tabstop
    edit 1002 "" 50 22 100 12 tabstop password
    edit 1003 "123" 50 37 40 12 tabstop number readonly
    group -1 "Mode" 160 4 55 50
    radio 1010 "&Fast" 166 16 45 10 group tabstop
    radio 1011 "&Safe" 166 28 45 10
    radio 1012 "&Other" 166 40 45 10 group tabstop
    check 1020 "&Keep" 7 55 60 10 tabstop threestate
    check 1021 "&Hidden" 7 67 60 10 hidden
    listbox 1030 "" 7 80 60 40 tabstop vscroll extended
    combobox 1031 "" 75 80 60 60 tabstop dropdown
    combobox 1032 "" 75 96 60 60 tabstop droplist
    progress 1040 "" 140 80 75 8 smooth
    tree 1050 "" 140 92 75 28 tabstop hasbuttons linesatroot
    edit 1060 "a\nb" 7 122 60 14 multiline vscroll
    button 1 "&OK" 110 122 50 14 default tabstop
    button 2 @1001 165 122 50 14 tabstop disabled
end
)txt";

TEST(DialogBuilder, EachControlIsItsClassAtItsMappedPlaceWithItsIdAndText) {
    const DialogTemplate dialog = ReadDialog(kOptions);
    QWidget parent;
    std::vector<BuiltControl> controls;
    std::string error;
    ASSERT_TRUE(BuildDialogControls(dialog, &parent, MapUnits, controls, error)) << error;
    // One widget per template control, in the same order, so index i pairs a widget with its
    // template line.
    ASSERT_EQ(controls.size(), dialog.controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DialogControl& c = dialog.controls[i];
        QWidget* w = controls[i].widget;
        EXPECT_EQ(controls[i].id, c.id);
        EXPECT_EQ(w->parentWidget(), &parent);
        EXPECT_EQ(ControlId(w), c.id);
        // The expected place is the template rectangle mapped the same way the builder was told to
        // map it.
        const QRect want = Map(QRect(c.x, c.y, c.width, c.height));
        if (c.kind == ControlClass::ComboBox) {
            // The template's height holds the drop-down list; the field keeps its own.
            EXPECT_EQ(w->geometry().topLeft(), want.topLeft()) << c.id;
            EXPECT_EQ(w->width(), want.width()) << c.id;
            EXPECT_EQ(w->height(), w->sizeHint().height()) << c.id;
        } else {
            EXPECT_EQ(w->geometry(), want) << c.id;
        }
    }
    EXPECT_EQ(qobject_cast<QLabel*>(controls[0].widget)->text(), "&Name:");
    // The static written just before edit 1001 becomes its buddy, so its mnemonic moves focus to
    // the edit.
    EXPECT_EQ(qobject_cast<QLabel*>(controls[0].widget)->buddy(), Control(controls, 1001));
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(controls, 1001))->text(), "first");
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(controls, 1002))->echoMode(), QLineEdit::Password);
    auto* number = qobject_cast<QLineEdit*>(Control(controls, 1003));
    EXPECT_TRUE(number->isReadOnly());
    // The number flag lets "123" pass and rejects "12a"; readonly does not stop setText from the
    // program.
    EXPECT_TRUE(number->hasAcceptableInput());
    number->setText("12a");
    EXPECT_FALSE(number->hasAcceptableInput());
    // Index 4 is the group box, which has id -1 and so cannot be found by Control.
    EXPECT_EQ(qobject_cast<QGroupBox*>(controls[4].widget)->title(), "Mode");
    EXPECT_EQ(qobject_cast<QRadioButton*>(Control(controls, 1010))->text(), "&Fast");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(Control(controls, 1020))->isTristate());
    EXPECT_TRUE(Control(controls, 1021)->isHidden());
    auto* list = qobject_cast<QListWidget*>(Control(controls, 1030));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    // vscroll gives a scroll bar shown only as needed.
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // dropdown makes an editable combo box, droplist a fixed one.
    EXPECT_TRUE(qobject_cast<QComboBox*>(Control(controls, 1031))->isEditable());
    EXPECT_FALSE(qobject_cast<QComboBox*>(Control(controls, 1032))->isEditable());
    EXPECT_FALSE(qobject_cast<QProgressBar*>(Control(controls, 1040))->isTextVisible());
    EXPECT_NE(qobject_cast<QTreeWidget*>(Control(controls, 1050)), nullptr);
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(Control(controls, 1060))->toPlainText(), "a\nb");
    auto* ok = qobject_cast<QPushButton*>(Control(controls, 1));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(ok->isEnabled());
    auto* second = qobject_cast<QPushButton*>(Control(controls, 2));
    EXPECT_EQ(second->text(), "Synchronize");  // @1001 from the string table
    EXPECT_FALSE(second->isEnabled());
}

TEST(DialogBuilder, RadioButtonsExcludeEachOtherWithinTheirGroupOnly) {
    const DialogTemplate dialog = ReadDialog(kOptions);
    QWidget parent;
    std::vector<BuiltControl> controls;
    std::string error;
    ASSERT_TRUE(BuildDialogControls(dialog, &parent, MapUnits, controls, error)) << error;
    auto* fast = qobject_cast<QRadioButton*>(Control(controls, 1010));
    auto* safe = qobject_cast<QRadioButton*>(Control(controls, 1011));
    auto* other = qobject_cast<QRadioButton*>(Control(controls, 1012));
    // Fast and Safe form one group: Safe carries no group flag, so it joins the group Fast opened,
    // while Other's group flag starts a new one. Checking Other therefore leaves Fast checked, and
    // checking Safe clears only Fast.
    fast->click();
    other->click();
    EXPECT_TRUE(fast->isChecked());  // another group
    safe->click();
    EXPECT_FALSE(fast->isChecked());
    EXPECT_TRUE(safe->isChecked());
    EXPECT_TRUE(other->isChecked());
}

TEST(DialogBuilder, TabGoesThroughTheTabStopsInTemplateOrder) {
    const DialogTemplate dialog = ReadDialog(kOptions);
    QWidget parent;
    std::vector<BuiltControl> controls;
    std::string error;
    ASSERT_TRUE(BuildDialogControls(dialog, &parent, MapUnits, controls, error)) << error;
    // Without the tab-stop flag a control can be clicked into, not tabbed into.
    EXPECT_FALSE(Control(controls, 1011)->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(Control(controls, 1011)->focusPolicy() & Qt::ClickFocus);
    // With tabstop the policy is StrongFocus, taking both tab and click.
    EXPECT_EQ(Control(controls, 1001)->focusPolicy(), Qt::StrongFocus);
    // The focus chain follows template order for every built control, tab stop or not.
    for (std::size_t i = 0; i + 1 < controls.size(); ++i) {
        EXPECT_EQ(NextControl(controls, controls[i].widget), controls[i + 1].widget) << controls[i].id;
    }
}

TEST(DialogBuilder, CustomClassesAreMadeByTheirRegisteredFactory) {
    const DialogTemplate dialog = ReadDialog(
        "dialog 5 \"Grid\" 100 60\n  static -1 \"Rows:\" 2 2 40 8\n  grid 1000 \"\" 4 12 90 40 tabstop border\nend");
    {
        QWidget parent;
        std::vector<BuiltControl> controls;
        std::string error;
        // An unregistered class fails the build with a message naming the dialog and the class.
        EXPECT_FALSE(BuildDialogControls(dialog, &parent, MapUnits, controls, error));
        EXPECT_EQ(error, "dialog 5: no factory for control class 'grid'");
        // A failed build must remove the widgets it already made, here the static before the grid.
        EXPECT_TRUE(parent.findChildren<QWidget*>().isEmpty());  // nothing is left behind
    }
    std::vector<std::int32_t> made;
    // The registration is global: the factory stays for later builds until it is replaced or
    // cleared.
    RegisterControlClass("grid", [&](const DialogControl& c, QWidget* parent) {
        made.push_back(c.id);
        return new QTreeWidget(parent);
    });
    QWidget parent;
    std::vector<BuiltControl> controls;
    std::string error;
    ASSERT_TRUE(BuildDialogControls(dialog, &parent, MapUnits, controls, error)) << error;
    EXPECT_EQ(made, std::vector<std::int32_t>{1000});
    QWidget* grid = Control(controls, 1000);
    ASSERT_NE(grid, nullptr);
    // The builder places and tags a factory's widget itself, just as it does for built-in classes.
    EXPECT_EQ(grid->geometry(), Map(QRect(4, 12, 90, 40)));
    EXPECT_EQ(ControlId(grid), 1000);

    // A factory that returns nullptr is a failure, reported with the control id.
    RegisterControlClass("grid", [](const DialogControl&, QWidget*) { return nullptr; });
    EXPECT_FALSE(BuildDialogControls(dialog, &parent, MapUnits, controls, error));
    EXPECT_EQ(error, "dialog 5: the factory of control class 'grid' made no control 1000");
    // Clearing the registration leaves no grid factory for later builds, as the dialog 402 case
    // below expects.
    RegisterControlClass("grid", nullptr);
}

// A spin steps the number of the edit written just before it, within its range; a text that
// is not a number counts as the range's bottom.
TEST(DialogBuilder, ASpinStepsTheNumberOfTheEditBeforeItWithinItsRange) {
    const DialogTemplate dialog = ReadDialog(R"txt(dialog 301 "" 100 40
    edit 1002 "19" 7 7 40 12
    spin 1052 "" 47 7 10 12
    static -1 "x" 60 7 10 12
    spin 1053 "" 70 7 10 12
end
)txt");
    QWidget parent;
    std::vector<BuiltControl> controls;
    std::string error;
    ASSERT_TRUE(BuildDialogControls(dialog, &parent, MapUnits, controls, error)) << error;
    auto* edit = qobject_cast<QLineEdit*>(Control(controls, 1002));
    auto* spin = qobject_cast<SpinButton*>(Control(controls, 1052));
    ASSERT_NE(spin, nullptr);
    // The spin's buddy is the edit written just before it; 1053 follows a static and gets none.
    EXPECT_EQ(spin->Buddy(), edit);
    EXPECT_EQ(qobject_cast<SpinButton*>(Control(controls, 1053))->Buddy(), nullptr);  // a static is no buddy
    spin->SetRange(0, 20);
    // With the range 0 to 20: 19 + 1 gives 20, 20 + 1 stays 20, and 0 - 1 stays 0. "abc" counts as
    // 0, so + 1 gives 1, and an empty text gives 0. A number too large for the range comes out as
    // 19, as from 20 - 1, and spaces around 7 are accepted.
    const struct {
        const char* text;
        int delta;
        const char* after;
    } steps[] = {{"19", 1, "20"}, {"20", 1, "20"},           {"0", -1, "0"}, {"abc", 1, "1"},
                 {"", -1, "0"},   {"99999999999", -1, "19"}, {" 7 ", 1, "8"}};
    for (const auto& step : steps) {
        edit->setText(step.text);
        spin->Step(step.delta);
        EXPECT_EQ(edit->text().toStdString(), step.after) << step.text << " " << step.delta;
    }
}

TEST(DialogBuilder, AMissingStringGivesAnEmptyText) {
    // String ids missing from the table give empty texts rather than a failed build.
    const DialogTemplate dialog = ReadDialog("dialog 5 @64999 100 60\n  button 1 @64998 2 2 50 14\nend");
    QWidget parent;
    std::vector<BuiltControl> controls;
    std::string error;
    ASSERT_TRUE(BuildDialogControls(dialog, &parent, MapUnits, controls, error)) << error;
    EXPECT_EQ(qobject_cast<QPushButton*>(controls.at(0).widget)->text(), "");
    EXPECT_TRUE(dialog.caption.Resolve().IsEmpty());
}

TEST(DialogBuilder, ScreenshotOfADialogFromATemplate) {
    const DialogTemplate dialog = ReadDialog(kOptions);
    QWidget window;
    window.setWindowTitle(ToQString(dialog.caption.Resolve()));
    // The window is sized to the template's 220 x 140 units mapped, so the controls fit as laid
    // out.
    window.resize(Map(QRect(0, 0, dialog.width, dialog.height)).size());
    std::vector<BuiltControl> controls;
    std::string error;
    ASSERT_TRUE(BuildDialogControls(dialog, &window, MapUnits, controls, error)) << error;
    // Items and values are filled in only so the screenshot shows content.
    qobject_cast<QListWidget*>(Control(controls, 1030))->addItems({"left", "right", "both"});
    qobject_cast<QComboBox*>(Control(controls, 1032))->addItem("Binary");
    qobject_cast<QProgressBar*>(Control(controls, 1040))->setValue(60);
    auto* tree = qobject_cast<QTreeWidget*>(Control(controls, 1050));
    auto* root = new QTreeWidgetItem(tree, QStringList{"Profiles"});
    new QTreeWidgetItem(root, QStringList{"Photos"});
    root->setExpanded(true);
    qobject_cast<QRadioButton*>(Control(controls, 1010))->setChecked(true);
    // Both can stay checked because 1010 and 1012 lie in different groups.
    qobject_cast<QRadioButton*>(Control(controls, 1012))->setChecked(true);
    EXPECT_TRUE(SaveScreenshot(window, "dialog_from_template"));
}

// Dialogs of a template id, through the builder the application installs: the template
// comes from the installed language's resources here (the built-in set has no dialogs yet).
class TemplateDialogs : public ::testing::Test {
protected:
    // String 1001 in this set is the caption of dialog 400; dialog 401 carries a font and styles,
    // and dialog 402 uses the grid class.
    void SetUp() override {
        auto language = std::make_shared<ResourceSet>();
        std::string error;
        ASSERT_TRUE(language->Parse(R"txt(1001	"Synchronize"
dialog 400 @1001 180 70
    style sysmenu
    static -1 "Copy ..." 7 7 166 8
    static 1012 "From:" 7 19 166 8
    progress 1008 "" 7 31 166 8
    button 3 "&Background" 68 49 50 14 tabstop
    button 2 "&Cancel" 123 49 50 14 default tabstop
end
dialog 401 "Sizes" 100 40
    font "DejaVu Sans" 12 bold
    style resizable minimizebox
    button 1 "OK" 4 4 40 14
end
dialog 402 "Grid" 100 40
    grid 1000 "" 0 0 100 40
end
)txt",
                                    "language.txt", nullptr, error))
            << error;
        SetLanguageResources(language);
        // After this, a Dialog made with a template id builds its window from that id's template
        // in the installed set.
        InstallDialogTemplateBuilder();
    }
    // Both settings are global, so they are reset for tests outside this fixture.
    void TearDown() override {
        Dialog::SetTemplateBuilder(nullptr);
        SetLanguageResources(nullptr);
    }
};

TEST_F(TemplateDialogs, ADialogIsBuiltFromItsTemplateWithControlsAtTheirMappedPlaces) {
    ScriptedPromptRunner prompts;
    // The inspector runs while the modal dialog is showing; host.Widget() is the Dialog itself.
    prompts.Inspect([](const PromptRequest& request, PromptHost& host) {
        auto& dialog = *static_cast<Dialog*>(host.Widget());
        EXPECT_EQ(request.dialogId, 400u);
        EXPECT_EQ(dialog.windowTitle(), "Synchronize");
        // The sysmenu style gives a close button.
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        auto mapped = [&](Rect r) {
            dialog.MapDialogRect(r);
            return ToQRect(r);
        };
        EXPECT_EQ(dialog.size(), mapped(Rect(0, 0, 180, 70)).size());
        // Without resizable, the minimum and maximum sizes are equal.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());  // not resizable
        const struct {
            int id;
            Rect units;
        } placed[] = {
            {1012, {7, 19, 173, 27}}, {1008, {7, 31, 173, 39}}, {3, {68, 49, 118, 63}}, {2, {123, 49, 173, 63}}};
        for (const auto& p : placed) {
            QWidget* control = dialog.GetDlgItem(p.id);
            ASSERT_NE(control, nullptr) << p.id;
            EXPECT_EQ(control->geometry(), mapped(p.units)) << p.id;
        }
        EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetDlgItem(1012))->text(), "From:");
        EXPECT_EQ(dialog.GetDefID(), IDCANCEL);  // the button with the default flag
        qobject_cast<QProgressBar*>(dialog.GetDlgItem(1008))->setValue(40);
        EXPECT_TRUE(SaveScreenshot(dialog, "template_dialog"));
        // Enter with no button focused presses the default button, which ends the dialog.
        if (QWidget* focused = dialog.focusWidget()) focused->clearFocus();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    Dialog dialog(nullptr, 400);
    // DoModal returns the id of the button that ended the dialog.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(TemplateDialogs, TheTemplatesFontSizesTheDialogUnitsAndResizableKeepsItResizable) {
    Dialog dialog(nullptr, 401);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    EXPECT_EQ(dialog.DialogFont().family(), "DejaVu Sans");
    EXPECT_EQ(dialog.DialogFont().pointSize(), 12);
    EXPECT_TRUE(dialog.DialogFont().bold());
    // The mapped 100 x 40 units must equal the window size, with the units taken from the
    // template's font.
    Rect r(0, 0, 100, 40);
    dialog.MapDialogRect(r);
    EXPECT_EQ(dialog.size(), ToQSize(r.GetSize()));
    EXPECT_NE(dialog.maximumSize(), dialog.minimumSize());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);  // no sysmenu style
    // Larger than with the program's 9-point font.
    Dialog plain;
    Rect small(0, 0, 100, 40);
    plain.MapDialogRect(small);
    EXPECT_GT(r.Width(), small.Width());
}

TEST_F(TemplateDialogs, AMissingTemplateOrAnUnknownCustomClassFailsTheDialog) {
    // 499 has no template, and 402's class has no factory; both must make RunModal return -1
    // without showing the dialog or leaving child widgets.
    for (std::uint32_t id : {499u, 402u}) {
        Dialog dialog(nullptr, id);
        EXPECT_EQ(dialog.RunModal(), -1) << id;
        EXPECT_FALSE(dialog.isVisible()) << id;
        EXPECT_TRUE(dialog.findChildren<QWidget*>().isEmpty()) << id;
    }
}

}  // namespace
