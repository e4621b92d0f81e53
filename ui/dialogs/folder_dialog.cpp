/*
 * Runs a folder picker through the prompt runner: DoModal fills a folder request and passes itself
 * to RunPrompt as host. When a window is really shown, MakeDialog creates a FolderBrowser over
 * this object, OnShown calls OnInitialized to apply caption, label and start folder, and the
 * browser's OK stores its choice in shownResult_, which ChosenPath hands back as the answer text.
 * DoModal then accepts only an absolute path from that answer. shownResult_ is cleared in both
 * DoModal and MakeDialog, so a choice from an earlier showing never becomes the answer.
 */
#include "ui/dialogs/folder_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "controls/msgbox/ecx_msg_box.h"
#include "platform/gui/qt_convert.h"
#include "resources/message_type.h"

// The shown dialog: a directory picker whose OK refuses a folder that does not exist through
// the owner's OnValidateFailed (the stock dialog would show a message box of its own).
class FolderBrowser final : public QFileDialog {
public:
    // ShowDirsOnly together with Directory mode lists and accepts folders only; currentChanged
    // forwards every folder the user moves onto to the owner's OnSelChanged as a CString.
    FolderBrowser(CFolderDialog& owner, QWidget* parent) : QFileDialog(parent), owner_(owner) {
        setOption(QFileDialog::ShowDirsOnly);
        setFileMode(QFileDialog::Directory);
        // ReadOnly makes the dialog's file model read-only, which is how the no-new-folder flag
        // takes effect.
        if (owner.GetFlags() & BIF_NONEWFOLDERBUTTON) setOption(QFileDialog::ReadOnly);
        connect(this, &QFileDialog::currentChanged, this,
                [this](const QString& path) { owner_.OnSelChanged(gui::FromQString(path)); });
    }

    // The folder OK would choose: the typed text (relative to the shown folder), else the
    // shown folder.
    QString ChosenFolder() const {
        // Without a line edit in the dialog the typed text counts as empty and the shown folder is
        // chosen.
        auto* edit = findChild<QLineEdit*>();
        QString typed = edit ? edit->text().trimmed() : QString();
        if (typed.isEmpty()) return directory().absolutePath();
        QFileInfo info(typed);
        // Example: shown folder /home/a with "b" typed gives /home/a/b; "/tmp" typed stays /tmp.
        return info.isAbsolute() ? info.absoluteFilePath() : directory().absoluteFilePath(typed);
    }

    void accept() override {
        QString chosen = ChosenFolder();
        // Only a path that is not an existing directory reaches OnValidateFailed; non-zero keeps
        // the dialog open, zero lets that path through as the choice.
        if (!QFileInfo(chosen).isDir()) {
            if (owner_.OnValidateFailed(gui::FromQString(chosen)) != 0) return;
        }
        // Set before done() so that ChosenPath already sees the choice when the host ends the
        // dialog.
        owner_.shownResult_ = gui::FromQString(chosen);
        done(QDialog::Accepted);
    }

private:
    CFolderDialog& owner_;
};

CFolderDialog::CFolderDialog(const CString& caption, const CString& title, const CString& initialFolder,
                             gui::Window* owner, std::uint32_t flags)
    : caption_(caption), title_(title), initialFolder_(initialFolder), owner_(owner), flags_(flags) {}

CFolderDialog::~CFolderDialog() = default;

int CFolderDialog::DoModal() {
    // Both results start empty, so a cancel or a refused answer leaves GetFolderPath empty.
    result_ = CString();
    shownResult_ = CString();
    gui::PromptRequest request;
    request.kind = gui::PromptKind::Folder;
    request.title = std::u16string(caption_.view());
    request.text = std::u16string(title_.view());
    request.initialFolder = std::u16string(initialFolder_.view());
    request.flags = flags_;
    request.buttons = {{gui::IDOK, u"OK"}, {gui::IDCANCEL, u"Cancel"}};
    request.defaultId = gui::IDOK;
    request.escapeId = gui::IDCANCEL;
    gui::PromptAnswer answer = gui::RunPrompt(request, *this);
    // Any answer but OK, including an unknown button id, is reported as IDCANCEL.
    if (answer.id != gui::IDOK) return gui::IDCANCEL;
    QString path = gui::ToQString(answer.text);
    // An empty or relative answer, such as one a test gives, returns -1 with result_ still empty.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) return -1;
    result_ = gui::FromQString(QFileInfo(path).absoluteFilePath());
    return gui::IDOK;
}

std::unique_ptr<QFileDialog> CFolderDialog::MakeDialog() {
    shownResult_ = CString();
    // owner_ is a QPointer, so a destroyed owner yields a dialog without a parent.
    return std::make_unique<FolderBrowser>(*this, owner_ ? owner_->window() : nullptr);
}

void CFolderDialog::OnInitialized() {
    QFileDialog* browser = Browser();
    if (!browser) return;
    if (!caption_.IsEmpty()) browser->setWindowTitle(gui::ToQString(caption_));
    // The title stands where the dialog names the folder it shows.
    if (!title_.IsEmpty()) browser->setLabelText(QFileDialog::LookIn, gui::ToQString(title_));
    QFileInfo initial(gui::ToQString(initialFolder_));
    // A relative, missing or empty initial folder leaves the dialog's own start folder.
    if (!initialFolder_.IsEmpty() && initial.isAbsolute() && initial.isDir()) {
        browser->setDirectory(initial.absoluteFilePath());
    }
}

// Default does nothing; subclasses override it to follow the selection.
void CFolderDialog::OnSelChanged(const CString&) {}

int CFolderDialog::OnValidateFailed(const CString&) {
    // Returning 1 keeps the dialog open after the beep.
    CEcxMsgBox::MessageBeep(MB_ICONHAND);
    return 1;
}
