#include "ui/dialogs/file_dialog_host.h"

#include <QStringList>

#include "platform/gui/qt_convert.h"
#include "platform/gui/window_messages.h"

int FileDialogHost::RunModal() {
    result_.clear();
    dialog_ = MakeDialog();
    // Always Qt's own dialog: the desktop's would run its own loop outside the prompt runner.
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    running_ = true;
    OnShown(*dialog_);
    const int code = dialog_->exec();
    if (code == QDialog::Accepted) result_ = ChosenPath(*dialog_);
    running_ = false;
    dialog_.reset();
    return code == QDialog::Accepted && !result_.empty() ? gui::IDOK : gui::IDCANCEL;
}

void FileDialogHost::EndModal(int id) {
    if (!IsModalRunning()) return;
    if (id == gui::IDOK) {
        // Through the dialog's own accept, which refuses (the dialog stays open) a name it
        // does not take.
        static_cast<QDialog*>(dialog_.get())->accept();
    } else {
        dialog_->reject();
    }
}

bool FileDialogHost::IsModalRunning() const { return running_ && dialog_ && dialog_->isVisible(); }

QWidget* FileDialogHost::Widget() { return Dialog(); }

std::u16string FileDialogHost::ChosenPath(QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::u16string() : std::u16string(gui::FromQString(files.front()).view());
}
