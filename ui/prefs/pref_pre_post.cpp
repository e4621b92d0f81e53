#include "ui/prefs/pref_pre_post.h"

#include <QCheckBox>
#include <QLineEdit>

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

// A finished text in a box under the page's caption (1058).
int ShowText(gui::Window* parent, const CString& text, std::uint32_t type) {
    const CString caption = LoadString(IDS_PREF_PRE_POST);
    return ShowMessageBox(
        [&text](CEcxMsgBox& box, void*) {
            box.SetMsgText(text.c_str());
            return box.DoModal();
        },
        nullptr, parent, 0, type, caption.c_str());
}

}  // namespace

CPrefPrePost::CPrefPrePost(CProjectPreferences* store, const CString& title, const CString& projectPath,
                           RegistryProfile* settings)
    : CPreferencePage(kDialogId, IDS_PREF_PRE_POST, store, kNoBindings),
      project_(store),
      projectPath_(projectPath),
      settings_(settings) {
    SetTitle(title);
}

bool CPrefPrePost::OnInitDialog() {
    for (const Group* group : {&kPre, &kPost}) {
        for (int id : {group->enable, group->noWait})
            if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(id)))
                connect(check, &QCheckBox::toggled, this, [this, group] { UpdateEnabling(*group); });
    }
    return CPreferencePage::OnInitDialog();
}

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
    command.acceptedExitCode = text(group.rcOk);
    return command;
}

void CPrefPrePost::ShowGroup(const Group& group, const PrePostCommand& command) {
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(group.enable))) check->setChecked(command.enable);
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(group.noWait))) check->setChecked(command.noWait);
    const std::pair<int, const CString*> texts[] = {{group.title, &command.title},
                                                    {group.command, &command.command},
                                                    {group.directory, &command.directory},
                                                    {group.rcOk, &command.acceptedExitCode}};
    for (const auto& [id, value] : texts)
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) edit->setText(gui::ToQString(*value));
    UpdateEnabling(group);
}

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

bool CPrefPrePost::StoreControls() {
    CString before;
    project_->Dump(before);
    PrePostCommand storedPre, storedPost;
    project_->GetPreProcessing(storedPre);
    project_->GetPostProcessing(storedPost);
    const PrePostCommand pre = ReadGroup(kPre), post = ReadGroup(kPost);
    project_->SetPreProcessing(pre);
    project_->SetPostProcessing(post);
    // What the store keeps (clamped) is what runs: that is what gets confirmed.
    const std::pair<PrePostStage, const PrePostCommand*> groups[] = {{PrePostStage::Pre, &storedPre},
                                                                     {PrePostStage::Post, &storedPost}};
    for (const auto& [stage, stored] : groups) {
        PrePostCommand kept;
        if (stage == PrePostStage::Pre)
            project_->GetPreProcessing(kept);
        else
            project_->GetPostProcessing(kept);
        const bool typed = kept.command != stored->command || kept.directory != stored->directory ||
                           kept.noWait != stored->noWait || kept.acceptedExitCode != stored->acceptedExitCode;
        if (kept.enable && typed && settings_ && !projectPath_.IsEmpty())
            ConfirmPrePostCommand(*settings_, projectPath_, stage, kept);
    }
    CString after;
    project_->Dump(after);
    return before != after;
}

bool CPrefPrePost::OnCommand(int id, int code, gui::HWND from) {
    for (const Group* group : {&kPre, &kPost}) {
        if (id == group->test && code == gui::BN_CLICKED) {
            RunTest(*group);
            return true;
        }
    }
    return CPreferencePage::OnCommand(id, code, from);
}

int CPrefPrePost::RunTest(const Group& group) {
    const PrePostCommand command = ReadGroup(group);
    CPrePostExecuteDlg dialog(this, command, CString(),
                              projectPath_.IsEmpty() ? CString() : ExtractFolder(projectPath_));
    const int result = dialog.DoModal();
    if (result == CPrePostExecuteDlg::kResultOk)
        return ShowText(this, FormatStringId(IDS_PRE_POST_SUCCESS, dialog.exitCode), MB_OK | MB_ICONASTERISK);
    if (dialog.error.category == ERROR_CATEGORY_PROGRAM && dialog.error.code == ERRCODE_BAD_EXIT_CODE)
        return ShowText(this,
                        FormatStringId(IDS_PRE_POST_BAD_EXIT, dialog.exitCode,
                                       static_cast<std::uint32_t>(GetAcceptedExitCode(command))),
                        MB_OK | MB_ICONEXCLAMATION);
    // A dialog that never ran (no error kept) has nothing to tell.
    if (!dialog.error.IsSet()) return result;
    return ShowErrorMessage(this, dialog.error, MB_OK, IDS_PREF_PRE_POST);
}
