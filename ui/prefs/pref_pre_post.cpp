/*
 * Implements the project's pre- and post-processing page, where each group is a PrePostGroup of
 * control ids and ReadGroup and ShowGroup are the only bridge between those controls and a
 * PrePostCommand. LoadControls, LoadDefaults and the base Default button fill both groups through
 * ShowGroup, and StoreControls reads them back through ReadGroup. OnOK first runs the base OnOK,
 * which calls the overridden StoreControls, and only then reads the stored commands back to
 * confirm the enabled ones. Test works from the controls' current state, never from the store.
 */
#include "ui/prefs/pref_pre_post.h"

#include <QCheckBox>
#include <QLineEdit>

#include "app/application.h"
#include "app/file_paths.h"
#include "app/pre_post_command.h"
#include "app/pre_post_confirm.h"
#include "platform/gui/qt_convert.h"
#include "resources/checked_format.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/message_box.h"
#include "ui/prefs/binding_tables.h"
#include "ui/project/pre_post_execute_dlg.h"

namespace {

// A formatted outcome line in a box captioned "Pre-/Post- Processing"; the string id stays
// the box's key and help id.
void ShowOutcome(gui::Window* parent, std::uint32_t textId, const CString& text, std::uint32_t type) {
    // The caption comes from the string table on every call and only has to live until
    // ShowMessageBox returns.
    const CString caption = LoadString(IDS_PREF_PRE_POST);
    // The callback puts the already formatted text in the box and returns DoModal's result, while
    // textId goes on as the box's key.
    ShowMessageBox(
        [&text](CEcxMsgBox& box, void*) {
            box.SetMsgText(text.c_str());
            return box.DoModal();
        },
        nullptr, parent, textId, type, caption.c_str());
}

}  // namespace

CPrefPrePost::CPrefPrePost(CProjectPreferences* store, const CString& title, const CString& projectPath)
    : CPreferencePage(kDialogId, IDS_PREF_PRE_POST, store, kNoBindings), project_(store), projectPath_(projectPath) {
    SetTitle(title);
}

// Both check boxes of each group are connected before the base OnInitDialog runs LoadControls, so
// states set while loading already drive the enabling rule. Each lambda captures a pointer to the
// static kPre or kPost, which outlive the page.
bool CPrefPrePost::OnInitDialog() {
    for (const Group* group : {&kPre, &kPost}) {
        // Only these two boxes take part in the enabling rule, so the texts need no signal.
        for (int id : {group->enable, group->noWait})
            if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(id)))
                connect(check, &QCheckBox::toggled, this, [this, group] { UpdateEnabling(*group); });
    }
    return CPreferencePage::OnInitDialog();
}

bool CPrefPrePost::OnCommand(int id, int code, gui::HWND from) {
    // Any other command, including the base Default button, goes to the base class, whose
    // LoadDefaults call reaches the override here.
    if (code == gui::BN_CLICKED && (id == kPre.test || id == kPost.test)) {
        Test(id == kPre.test ? kPre : kPost);
        return true;
    }
    return CPreferencePage::OnCommand(id, code, from);
}

// Because the command is read from the controls, unsaved edits are what runs.
void CPrefPrePost::Test(const Group& group) {
    const PrePostCommand command = ReadGroup(group);
    // The project's folder as the run at the open and close has it, so that a relative
    // program or target path is tried where it will run.
    CPrePostExecuteDlg dialog(this, command, CString(), ExtractFolder(projectPath_));
    const int result = dialog.DoModal();
    if (result == CPrePostExecuteDlg::kResultOk) {
        // Started without waiting: the end, and so the exit code, is not known; saying
        // "finished successfully" would claim what nobody saw.
        if (dialog.finished)
            ShowOutcome(this, IDS_PRE_POST_SUCCESS, FormatStringId(IDS_PRE_POST_SUCCESS, dialog.exitCode),
                        MB_OK | MB_ICONASTERISK);
        return;
    }
    // A dialog that could not be shown has no record and nothing to say.
    if (!dialog.error.IsSet()) return;
    // The message gives the observed exit code and the accepted one from the same command the
    // dialog ran, cast to unsigned for the format.
    if (dialog.error.category == ERROR_CATEGORY_PROGRAM && dialog.error.code == ERRCODE_BAD_EXIT_CODE) {
        ShowOutcome(this, IDS_PRE_POST_BAD_EXIT,
                    FormatStringId(IDS_PRE_POST_BAD_EXIT, dialog.exitCode,
                                   static_cast<std::uint32_t>(GetAcceptedExitCode(command))),
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Any other recorded error, such as a failed start or Cancel, goes to the general error box
    // keyed by the page's string id.
    ShowErrorMessage(this, dialog.error, MB_OK | MB_ICONEXCLAMATION, IDS_PREF_PRE_POST);
}

// The base OnOK stores through the overridden StoreControls, so the Get calls below see the values
// just stored.
void CPrefPrePost::OnOK() {
    CPreferencePage::OnOK();
    RegistryProfile* settings = GetApp().Settings();
    // With no settings or no project path, storing has still happened and only the confirmation is
    // skipped.
    if (!settings || projectPath_.IsEmpty()) return;
    // What the store now holds is what the run reads. A disabled command never runs; it is
    // confirmed once it is stored enabled.
    PrePostCommand command;
    project_->GetPreProcessing(command);
    if (command.enable) ConfirmPrePostCommand(*settings, projectPath_, PrePostStage::Pre, command);
    project_->GetPostProcessing(command);
    if (command.enable) ConfirmPrePostCommand(*settings, projectPath_, PrePostStage::Post, command);
}

// Starting from InitPrePostCommand gives fields the page does not show their initial values. A
// missing control reads as unchecked or empty text.
PrePostCommand CPrefPrePost::ReadGroup(const Group& group) const {
    PrePostCommand command;
    InitPrePostCommand(command);
    auto checked = [this](int id) {
        auto* check = qobject_cast<QCheckBox*>(GetDlgItem(id));
        return check && check->isChecked();
    };
    auto text = [this](int id) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
        return edit ? gui::FromQString(edit->text()) : CString();
    };
    command.enable = checked(group.enable);
    command.noWait = checked(group.noWait);
    command.title = text(group.title);
    command.command = text(group.command);
    command.directory = text(group.directory);
    // The RC-OK text is kept exactly as typed and is not parsed here.
    command.acceptedExitCode = text(group.rcOk);
    return command;
}

// QCheckBox emits toggled only when its state changes, so the explicit UpdateEnabling at the end
// is needed when a loaded value equals what the box already showed.
void CPrefPrePost::ShowGroup(const Group& group, const PrePostCommand& command) {
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(group.enable))) check->setChecked(command.enable);
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(group.noWait))) check->setChecked(command.noWait);
    // The pointers point into command and are used only within this call.
    const std::pair<int, const CString*> texts[] = {{group.title, &command.title},
                                                    {group.command, &command.command},
                                                    {group.directory, &command.directory},
                                                    {group.rcOk, &command.acceptedExitCode}};
    for (const auto& [id, value] : texts)
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) edit->setText(gui::ToQString(*value));
    UpdateEnabling(group);
}

// With enable and noWait both checked, title, command, directory, noWait and Test are enabled and
// RC-OK is disabled. With enable unchecked, all of them are disabled and only the enable box stays
// usable.
void CPrefPrePost::UpdateEnabling(const Group& group) {
    const PrePostCommand command = ReadGroup(group);
    for (int id : {group.title, group.command, group.directory, group.noWait})
        if (QWidget* control = GetDlgItem(id)) control->setEnabled(command.enable);
    if (QWidget* rcOk = GetDlgItem(group.rcOk)) rcOk->setEnabled(command.enable && !command.noWait);
    if (QWidget* test = GetDlgItem(group.test)) test->setEnabled(command.enable);
}

void CPrefPrePost::LoadControls() {
    PrePostCommand command;
    project_->GetPreProcessing(command);
    ShowGroup(kPre, command);
    project_->GetPostProcessing(command);
    ShowGroup(kPost, command);
}

void CPrefPrePost::LoadDefaults() {
    PrePostCommand command;
    InitPrePostCommand(command);
    ShowGroup(kPre, command);
    ShowGroup(kPost, command);
}

// A change is found by comparing the whole store's Dump before and after, so writing back
// identical commands returns false.
bool CPrefPrePost::StoreControls() {
    CString before;
    project_->Dump(before);
    project_->SetPreProcessing(ReadGroup(kPre));
    project_->SetPostProcessing(ReadGroup(kPost));
    CString after;
    project_->Dump(after);
    return before != after;
}
