#pragma once
// FileDialogHost: the prompt runner's host for the program's file and folder pickers. It makes
// Qt's own file dialog when the runner shows it (never the desktop's, which would run outside
// this layer and cannot be driven by tests), runs its modal loop and keeps the chosen path.
// The open/save prompt and the folder dialog differ only in how they make and set up the
// dialog and in which path an accepted dialog chose.
//
// User-interface thread only. The dialog lives only while RunModal runs.
#include <QFileDialog>
#include <memory>
#include <string>

#include "platform/gui/prompt_runner.h"

class FileDialogHost : public gui::PromptHost {
public:
    // Makes the dialog (MakeDialog), lets the subclass prepare it (OnShown), runs it and, when
    // it is accepted with a path (ChosenPath), returns IDOK with ResultText that path; else
    // IDCANCEL with ResultText empty.
    int RunModal() override;
    // IDOK presses OK (the dialog may refuse and stay open); any other id cancels.
    void EndModal(int id) override;
    bool IsModalRunning() const override;
    QWidget* Widget() override;
    std::u16string ResultText() override { return result_; }

protected:
    virtual std::unique_ptr<QFileDialog> MakeDialog() = 0;
    // Called once the dialog exists, before its loop runs.
    virtual void OnShown(QFileDialog&) {}
    // The path an accepted dialog chose; by default its first selected file.
    virtual std::u16string ChosenPath(QFileDialog& dialog);

    // The dialog while RunModal runs, else null.
    QFileDialog* Dialog() const { return running_ ? dialog_.get() : nullptr; }

private:
    std::unique_ptr<QFileDialog> dialog_;
    bool running_ = false;
    std::u16string result_;
};
