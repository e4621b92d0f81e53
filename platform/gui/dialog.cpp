/*
 * Runs the dialog base on Qt: each dialog makes its window once (template controls through an
 * installed builder, then OnInitDialog), and RunModal spins its own QEventLoop until EndDialog
 * sets the result. A file-wide stack of running dialogs lets a new modal loop find the dialog
 * whose loop runs below it and disable it along with its owner, so only the innermost dialog takes
 * input. Keys, the close button and button clicks are all turned into WM_COMMAND messages, which
 * OnCommand sends to OnOK or OnCancel, and those end the loop.
 */
#include "platform/gui/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/gui/help_hook.h"
#include "platform/gui/qt_convert.h"

namespace gui {

namespace {

// Function-local static, so it exists before any dialog is built; while it is empty,
// CreateDialogWindow fails for every dialog with a template id.
Dialog::TemplateBuilder& Builder() {
    static Dialog::TemplateBuilder builder;
    return builder;
}

// The dialogs whose modal loops run, innermost last (loops nest, so they end in reverse).
std::vector<QPointer<Dialog>>& RunningDialogs() {
    // QPointer entries turn null when their dialog is deleted inside a nested loop, so readers
    // skip nulls rather than touch freed dialogs.
    static std::vector<QPointer<Dialog>> running;
    return running;
}

// The innermost running dialog that is still there, null when none is.
Dialog* InnermostRunning() {
    // Walks from the newest entry back, skipping deleted dialogs and those already ending, so a
    // dialog whose EndDialog has been called but whose loop has not yet returned is not treated as
    // below.
    for (auto it = RunningDialogs().rbegin(); it != RunningDialogs().rend(); ++it)
        if (*it && (*it)->IsModalRunning()) return *it;
    return nullptr;
}

}  // namespace

void Dialog::SetTemplateBuilder(TemplateBuilder builder) { Builder() = std::move(builder); }

Dialog::Dialog(Window* owner, std::uint32_t templateId)
    : Window(nullptr, Qt::Dialog), templateId_(templateId), owner_(owner), font_(QApplication::font()) {
    // Closing must never delete the dialog: RunModal still reads result_ and its fields after the
    // loop returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(font_);
}

Dialog::~Dialog() = default;

void Dialog::SetDialogFont(const QFont& font) {
    font_ = font;
    setFont(font);
}

void Dialog::MapDialogRect(Rect& r) const { MapDialogUnits(font_, r); }

void MapDialogUnits(const QFont& font, Rect& r) {
    QFontMetrics metrics(font);
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The advance of the 52 letters divided by 26 is twice the average letter width; adding one
    // before halving rounds to the nearest pixel. E.g. 364 px gives 364/26 = 14, (14+1)/2 = 7, so
    // left = 8 units becomes 8*7/4 = 14 px; a line height of 16 turns top = 8 into 8*16/8 = 16 px.
    const int baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    const int baseY = metrics.height();
    r.left = MulDiv(r.left, baseX, 4);
    r.right = MulDiv(r.right, baseX, 4);
    r.top = MulDiv(r.top, baseY, 8);
    r.bottom = MulDiv(r.bottom, baseY, 8);
}

void Dialog::SetDefID(int id) {
    defId_ = id;
    // Every push button is visited, so the old default loses the flag and at most the buttons
    // carrying this id get it.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setDefault(ControlId(b) == id);
}

void Dialog::BindControl(QWidget* control, int id) {
    SetControlId(control, id);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            // Auto-default is turned off so that only SetDefID and the id it stores decide which
            // button is the default.
            push->setAutoDefault(false);
            push->setDefault(id == defId_);
        }
        // A click becomes the same WM_COMMAND (id, BN_CLICKED) that the Enter key sends, so both
        // reach OnCommand by one path.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(ControlId(button)), BN_CLICKED), 0);
        });
    }
}

void Dialog::CenterWindow() {
    QRect frame = frameGeometry();
    QRect area;
    // An owner that is hidden gives no useful area, so the primary screen's free area is used
    // instead.
    if (QWidget* ownerWindow = OwnerWindow(); ownerWindow && ownerWindow->isVisible()) {
        area = ownerWindow->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (!area.isEmpty()) {
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    // Set even when no area was found, so RunModal does not try to centre again.
    placed_ = true;
}

QWidget* Dialog::OwnerWindow() const {
    if (owner_) return owner_->window();
    return ownerWidget_ ? ownerWidget_->window() : nullptr;
}

void Dialog::PlaceWindow(Point topLeft) {
    move(ToQPoint(topLeft));
    placed_ = true;
}

bool Dialog::CreateDialogWindow() {
    // created_ is set before OnInitDialog runs, so a nested call from OnInitDialog returns true
    // without building the template twice.
    if (created_) return true;
    if (templateId_ != 0) {
        if (!Builder() || !Builder()(*this, templateId_)) return false;
    }
    created_ = true;
    bool defaultFocus = OnInitDialog();
    if (defaultFocus) focusNextChild();
    if (!placed_) {
        adjustSize();
        CenterWindow();
    }
    if (QWidget* ownerWindow = OwnerWindow()) {
        // Stays above its owner without being its child (a disabled parent would disable it).
        create();
        if (QWindow* mine = windowHandle(); mine && ownerWindow->windowHandle())
            mine->setTransientParent(ownerWindow->windowHandle());
    }
    return true;
}

int Dialog::RunModal() {
    // Reset on each run, so a dialog run a second time is not taken as already ended; EndDialog
    // called during OnInitDialog sets ending_ again and the loop is skipped below.
    ending_ = false;
    result_ = -1;
    if (!CreateDialogWindow()) return -1;
    // The dialog below this one (its loop runs further down the stack) takes no input while
    // this one runs, also when it is not this one's owner: a question that a dialog's button
    // raised over the main window would otherwise leave that dialog's buttons clickable, and
    // their handlers would run inside the question's loop.
    QPointer<Dialog> below = InnermostRunning();
    running_ = true;
    RunningDialogs().emplace_back(this);
    QPointer<QWidget> ownerWindow = OwnerWindow();
    const bool disableOwner = ownerWindow && ownerWindow->isEnabled();
    if (disableOwner) ownerWindow->setEnabled(false);
    // The owner has already been disabled above, and disabling it again as the dialog below would
    // enable it twice on the way out.
    if (below.data() == ownerWindow.data() || below.data() == this) below = nullptr;
    const bool disableBelow = below && below->isEnabled();
    // The transient parent held before is kept so that the link to the owner is restored after the
    // run.
    QPointer<QWindow> transientBefore;
    if (disableBelow) {
        below->setEnabled(false);
        // Kept above the dialog it blocks while it runs.
        create();
        if (QWindow* mine = windowHandle(); mine && below->windowHandle()) {
            transientBefore = mine->transientParent();
            mine->setTransientParent(below->windowHandle());
        }
    }
    if (!ending_) {
        show();
        raise();
        activateWindow();
        QEventLoop loop;
        loop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
        loop_ = nullptr;
    }
    running_ = false;
    auto& stack = RunningDialogs();
    // Removes this entry together with any null ones; loops nest, so it is usually the last entry.
    stack.erase(
        std::remove_if(stack.begin(), stack.end(), [this](const QPointer<Dialog>& d) { return !d || d == this; }),
        stack.end());
    hide();
    // Restores the previous transient parent before anything is enabled again.
    if (disableBelow) {
        if (QWindow* mine = windowHandle()) mine->setTransientParent(transientBefore);
    }
    if (disableOwner && ownerWindow) {
        ownerWindow->setEnabled(true);
        ownerWindow->activateWindow();
    }
    // Enabled after the owner, so the dialog below ends up active when both were disabled;
    // QPointer checks cover windows deleted during the loop.
    if (disableBelow && below) {
        below->setEnabled(true);
        below->activateWindow();
    }
    return result_;
}

int Dialog::DoModal() { return RunPrompt(DescribePrompt(), *this).id; }

void Dialog::EndDialog(int result) {
    // Only the first call sets result_; later calls, and calls after the loop has exited, leave it
    // alone until the next RunModal resets ending_.
    if (ending_) return;
    ending_ = true;
    result_ = result;
    // Null while the dialog is still being set up, in which case ending_ alone stops RunModal from
    // entering the loop.
    if (loop_) loop_->exit();
}

PromptRequest Dialog::DescribePrompt() {
    PromptRequest request;
    request.kind = PromptKind::Dialog;
    request.title = FromQString(windowTitle()).str();
    request.dialogId = templateId_;
    request.defaultId = defId_;
    request.escapeId = IDCANCEL;
    request.helpId = helpId_;
    return request;
}

bool Dialog::OnCommand(int id, int, HWND) {
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    // Ids other than IDOK and IDCANCEL are not handled here.
    return false;
}

LRESULT Dialog::WindowProc(UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_CLOSE) {
        OnClose();
        return 0;
    }
    return Window::WindowProc(msg, w, l);
}

void Dialog::OnClose() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

void Dialog::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is ignored so that keypad Enter counts as plain, while Shift, Ctrl or
    // Alt let the key through to the base window.
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier)) == Qt::NoModifier;
    switch (event->key()) {
        case Qt::Key_Escape:
            if (!plain) break;
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (!plain) break;
            auto* focused = qobject_cast<QPushButton*>(focusWidget());
            // A focused push button outside this dialog (in a child dialog, say) does not count,
            // and the default id is used instead.
            int id = (focused && isAncestorOf(focused)) ? ControlId(focused) : defId_;
            // Enter on a disabled button is swallowed instead of passed on, as a click on it would
            // be.
            if (QWidget* control = GetDlgItem(id); control && !control->isEnabled()) return;
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED), 0);
            return;
        }
        case Qt::Key_F1:
            // F1 is consumed even without a help id, so it never reaches the base window.
            if (helpId_ != 0) AskHelp(helpId_);
            return;
        default:
            break;
    }
    Window::keyPressEvent(event);
}

void Dialog::closeEvent(QCloseEvent* event) {
    // The window stays; what closing means is the dialog's decision.
    event->ignore();
    // Goes through WindowProc, so a subclass that handles WM_CLOSE there sees the close before
    // OnClose turns it into IDCANCEL.
    SendMessage(WM_CLOSE);
}

}  // namespace gui
