#pragma once
// PrintDialogHost: the prompt runner's host for the print dialog. It makes Qt's own print
// dialog over the caller's printer when the runner shows it, runs its modal loop and leaves
// what the user chose (printer, file, pages, colour mode) in that printer.
//
// User-interface thread only. The printer must outlive the host; the dialog lives only while
// RunModal runs.
#include <QPrintDialog>
#include <memory>

#include "platform/gui/prompt_runner.h"

class QPrinter;

class PrintDialogHost : public gui::PromptHost {
public:
    PrintDialogHost(QPrinter& printer, QWidget* parent) : printer_(printer), parent_(parent) {}

    // IDOK when the dialog is accepted, else IDCANCEL.
    int RunModal() override;
    // IDOK presses Print; any other id cancels.
    void EndModal(int id) override;
    bool IsModalRunning() const override;
    QWidget* Widget() override;

    // The request the view runs the dialog with.
    static gui::PromptRequest Request();

private:
    QPrinter& printer_;
    QWidget* parent_;
    std::unique_ptr<QPrintDialog> dialog_;
    bool running_ = false;
};
