#include "ui/prefs/pref_pre_post.h"

#include <QCheckBox>
#include <QLineEdit>

#include "app/pre_post_command.h"
#include "platform/gui/qt_convert.h"
#include "resources/string_ids.h"
#include "ui/prefs/binding_tables.h"

CPrefPrePost::CPrefPrePost(CProjectPreferences* store, const CString& title)
    : CPreferencePage(kDialogId, IDS_PREF_PRE_POST, store, kNoBindings), project_(store) {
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
    // No run of a command can be shown yet: Test has nothing behind it.
    if (QWidget* test = GetDlgItem(group.test)) test->setEnabled(false);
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
    project_->SetPreProcessing(ReadGroup(kPre));
    project_->SetPostProcessing(ReadGroup(kPost));
    CString after;
    project_->Dump(after);
    return before != after;
}
