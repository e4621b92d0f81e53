#pragma once
// The run of a pre- or post-processing program (template 205): it shows what runs (title,
// command, target path), starts the program when it opens, looks every 100 ms whether the
// program has ended and judges its exit code by the command's accepted code.
//
// The program: the command text split into its arguments by SplitCommandLine (never a
// shell), started by plat::ChildProcess::StartCommand with the command's directory and the
// work directory (the project file's folder: relative names are taken against it, and it is
// the program's directory when the command names none). This process's own directory never
// changes.
//
// DoModal -> 1 the program ended with an accepted exit code (or was started without waiting:
// "don't wait"); 2 the user pressed Cancel (error category 3, unless "don't wait"); 3 a
// failure: the program could not be started (category 1, the system's code, the command line
// as text), its end could not be read (the same), or its exit code was not the accepted one
// (category 2, code 8, the exit code as extra word). `exitCode` (the code, or 128 + the
// number of a signal that ended it, as a shell reports it) and `finished` (the end was read)
// say the rest.
//
// Cancel stops the waiting, never the program: it runs on, and so does a program started
// without waiting; the process layer waits for its end in the background (no zombie, never
// killed). "&Background" puts the main window into the notification area; it is hidden when
// no caption text is given (the preference page's Test buttons). While the main window is in
// the notification area the dialog keeps itself hidden and goes on waiting; once the main
// window is back the dialog shows again and takes the focus.
//
// The dialog ends by itself (the program's end ends it), so a run nobody can answer still runs
// it (PromptRequest::endsByItself); a program told to end (CApp::IsEnding) stops the waiting
// at the next poll as Cancel does.
//
// User-interface thread only; one run a dialog (a retry builds a new one).
#include <QPointer>
#include <cstdint>
#include <memory>

#include "app/pre_post_command.h"
#include "engine/error_info.h"
#include "platform/core/cstring.h"
#include "platform/gui/dialog.h"

namespace plat {
class ChildProcess;
}

class CPrePostExecuteDlg : public gui::Dialog {
    Q_OBJECT

public:
    static constexpr std::uint32_t IDD = 205;
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr int kResultFailed = 3;

    // captionText: the project's title, empty for the Test buttons; workDirectory: empty for
    // none (names are taken against this process's directory).
    CPrePostExecuteDlg(gui::Window* parent, const PrePostCommand& command, const CString& captionText,
                       const CString& workDirectory);
    ~CPrePostExecuteDlg() override;

    ErrorInfo error;
    std::uint32_t exitCode = 0;
    bool finished = false;

    // False while the dialog keeps itself hidden for the notification area.
    bool IsShownFlag() const { return shown_; }
    // The started program's process id, 0 before a start (tests).
    int ProcessId() const { return pid_; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    bool OnCommand(int id, int code, gui::HWND from) override;
    void OnTimer(std::uintptr_t id) override;
    gui::PromptRequest DescribePrompt() override;
    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Caption() const;
    bool StartProcess();
    void ShowAgainIfBack();

    bool shown_ = true;
    PrePostCommand command_;
    CString captionText_;
    CString workDirectory_;
    // Dropped (the process layer waits for its end in the background) once nobody waits for
    // its end here any more: Cancel, "don't wait", the dialog gone.
    std::unique_ptr<plat::ChildProcess> process_;
    int pid_ = 0;
    QPointer<QWidget> ownerWindow_;
};
