#include "ui/project/pre_post_execute_dlg.h"

#include <QEvent>
#include <QLineEdit>

#include "app/application.h"
#include "app/command_args.h"
#include "platform/core/child_process.h"
#include "platform/core/text_convert.h"
#include "platform/core/win_error.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "resources/captions.h"
#include "resources/string_ids.h"

namespace {

constexpr std::uint32_t kProgramIcon = 178;
constexpr std::uintptr_t kPollTimer = 1;
constexpr int kPollMilliseconds = 100;
constexpr int kBackgroundButton = 3;
constexpr int kTitleText = 1088;
constexpr int kCommandText = 1089;
constexpr int kDirectoryText = 1090;

}  // namespace

CPrePostExecuteDlg::CPrePostExecuteDlg(gui::Window* parent, const PrePostCommand& command, const CString& captionText,
                                       const CString& workDirectory)
    : gui::Dialog(parent, IDD), command_(command), captionText_(captionText), workDirectory_(workDirectory) {
    setWindowTitle(Caption());
}

// With a caption text "Pre-/Post- Processing - text", without one the program's title first.
QString CPrePostExecuteDlg::Caption() const {
    return gui::ToQString(captionText_.IsEmpty() ? JoinCaptionIds(IDS_APP_TITLE, IDS_PREF_PRE_POST)
                                                 : JoinCaptionIdText(IDS_PREF_PRE_POST, captionText_));
}

// A program still running is released by the process layer: it runs on and is reaped when it
// ends.
CPrePostExecuteDlg::~CPrePostExecuteDlg() {
    if (ownerWindow_) ownerWindow_->removeEventFilter(this);
}

bool CPrePostExecuteDlg::OnInitDialog() {
    setWindowIcon(gui::LoadResourceIcon(kProgramIcon));
    setWindowTitle(Caption());  // the template's empty one replaced
    if (captionText_.IsEmpty()) {
        if (QWidget* background = GetDlgItem(kBackgroundButton)) background->hide();
    }
    const struct {
        int id;
        const CString& text;
    } texts[] = {{kTitleText, command_.title}, {kCommandText, command_.command}, {kDirectoryText, command_.directory}};
    for (const auto& t : texts) {
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(t.id))) {
            edit->setText(gui::ToQString(t.text));
            edit->setCursorPosition(0);
        }
    }
    // The main window coming back from the notification area shows the dialog again.
    if (gui::Window* owner = DialogOwner()) {
        ownerWindow_ = owner->window();
        ownerWindow_->installEventFilter(this);
    }
    if (!StartProcess()) {
        EndDialog(kResultFailed);
        return true;
    }
    if (command_.noWait) {
        process_.reset();
        EndDialog(kResultOk);
        return true;
    }
    SetTimer(kPollTimer, kPollMilliseconds);
    return true;
}

// The Windows design made the work directory current for the whole process while it created
// the program, which every other thread's relative path would have followed meanwhile; here
// the directory is the child's alone, and the command is an argument list, never a text a
// shell would read.
bool CPrePostExecuteDlg::StartProcess() {
    error.Reset();
    exitCode = 0;
    finished = false;
    std::vector<std::string> argv;
    for (const CString& word : SplitCommandLine(command_.command.view()))
        argv.push_back(EncodeUtf8Lossless(word.view()));
    process_ = plat::ChildProcess::StartCommand(argv, EncodeUtf8Lossless(command_.directory.view()),
                                                EncodeUtf8Lossless(workDirectory_.view()));
    if (process_) {
        pid_ = process_->Pid();
        return true;
    }
    error.Set(ERROR_CATEGORY_SYSTEM, GetLastError(), 0, command_.command);
    return false;
}

void CPrePostExecuteDlg::OnTimer(std::uintptr_t id) {
    if (id != kPollTimer || !process_) return gui::Dialog::OnTimer(id);
    plat::ChildExit end;
    switch (process_->Poll(end)) {
        case plat::ChildState::Running:
            // A program told to end waits for nobody's program: the waiting stops as Cancel
            // stops it.
            if (GetApp().IsEnding()) return OnCancel();
            ShowAgainIfBack();
            return;
        case plat::ChildState::Failed:
            KillTimer(kPollTimer);
            error.Set(ERROR_CATEGORY_SYSTEM, GetLastError(), 0, command_.command);
            EndDialog(kResultFailed);
            return;
        case plat::ChildState::Ended:
            break;
    }
    KillTimer(kPollTimer);
    exitCode = static_cast<std::uint32_t>(end.ShellCode());
    finished = true;
    if (!IsBadExitCode(command_, exitCode)) {
        EndDialog(kResultOk);
        return;
    }
    error.Set(ERROR_CATEGORY_PROGRAM, ERRCODE_BAD_EXIT_CODE, exitCode, command_.command);
    EndDialog(kResultFailed);
}

void CPrePostExecuteDlg::OnCancel() {
    KillTimer(kPollTimer);
    if (!command_.noWait) error.Set(ERROR_CATEGORY_CANCELLED, 0, 0, nullptr);
    process_.reset();
    EndDialog(kResultCancelled);
}

bool CPrePostExecuteDlg::OnCommand(int id, int code, gui::HWND from) {
    if (id == kBackgroundButton) {
        GetApp().HideToTray();
        setVisible(false);
        return true;
    }
    return gui::Dialog::OnCommand(id, code, from);
}

gui::PromptRequest CPrePostExecuteDlg::DescribePrompt() {
    gui::PromptRequest request = gui::Dialog::DescribePrompt();
    request.text = command_.command.str();
    // The program's end ends it: a run nobody answers still runs it.
    request.endsByItself = true;
    return request;
}

void CPrePostExecuteDlg::setVisible(bool visible) {
    if (visible && GetApp().IsInTray()) visible = false;
    shown_ = visible;
    gui::Dialog::setVisible(visible);
}

void CPrePostExecuteDlg::ShowAgainIfBack() {
    if (shown_ || !IsModalRunning() || GetApp().IsInTray()) return;
    setVisible(true);
    raise();
    activateWindow();
    SetFocus();
}

bool CPrePostExecuteDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ownerWindow_ && event->type() == QEvent::Show) ShowAgainIfBack();
    return gui::Dialog::eventFilter(watched, event);
}
