/*
 * Keeps and checks the settings value that marks a pre- or post-processing command as confirmed,
 * and builds the question shown before an unconfirmed command runs. IsPrePostCommandConfirmed and
 * ConfirmPrePostCommand build the value's name and text the same way (ValueName, ConfirmedText),
 * so a value written by one compares equal in the other only while the path and the command's kept
 * fields are unchanged.
 */
#include "app/pre_post_confirm.h"

#include "app/registry_profile.h"
#include "engine/log/log_format.h"
#include "resources/checked_format.h"
#include "resources/string_ids.h"

namespace {

constexpr char16_t kSection[] = u"ConfirmedCommands";

CString ValueName(const CString& projectPath, PrePostStage stage) {
    return CString(stage == PrePostStage::Pre ? u"Pre:" : u"Post:") + projectPath;
}

// Each field as its length, ':' and its text, so no text can pass for another's end. The
// value's name folds ASCII case (the settings store's names do), the path kept here does not.
CString ConfirmedText(const CString& projectPath, const PrePostCommand& command) {
    CString text;
    // For example, path "/p", command "ls", an empty directory, exit code "0" and noWait false
    // give "2:/p2:ls0:1:00".
    for (const CString* field : {&projectPath, &command.command, &command.directory, &command.acceptedExitCode}) {
        text += CString::Format(u"%u:", static_cast<unsigned>(field->GetLength()));
        text += *field;
    }
    text += command.noWait ? u"1" : u"0";
    return text;
}

}  // namespace

bool IsPrePostCommandConfirmed(const RegistryProfile& settings, const CString& projectPath, PrePostStage stage,
                               const PrePostCommand& command) {
    const CString kept = settings.GetProfileString(kSection, ValueName(projectPath, stage).view());
    // An empty stored value never counts as a confirmation.
    return !kept.IsEmpty() && kept == ConfirmedText(projectPath, command);
}

bool ConfirmPrePostCommand(RegistryProfile& settings, const CString& projectPath, PrePostStage stage,
                           const PrePostCommand& command) {
    return settings.WriteProfileString(kSection, ValueName(projectPath, stage).view(),
                                       ConfirmedText(projectPath, command).view());
}

CString PrePostQuestionText(PrePostStage stage, const CString& projectPath, const std::vector<CString>& arguments,
                            const CString& folder) {
    CString lines;
    for (const CString& argument : arguments) {
        // The newline goes only between arguments, so the list has no trailing line.
        if (!lines.IsEmpty()) lines += u"\n";
        // An empty argument would otherwise leave a blank line that cannot be told from a missing
        // one.
        lines += argument.IsEmpty() ? CString(u"\"\"") : MakeLogSafe(argument.view());
    }
    return FormatStringId(stage == PrePostStage::Pre ? IDS_PREPOST_CONFIRM_PRE : IDS_PREPOST_CONFIRM_POST,
                          MakeLogSafe(projectPath.view()), lines, MakeLogSafe(folder.view()));
}
