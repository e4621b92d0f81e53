/*
 * Gives Qt widgets a Win32-like window model. Each Window registers with the message queue for a
 * handle number. WindowProc splits the messages it receives into the OnCommand, OnNotify, OnTimer
 * and OnMessage overrides, whose defaults do nothing. Control ids live in a dynamic Qt property,
 * so any widget can carry one. The mouse capture is a single file-wide pointer, kept in step with
 * Qt's mouse grab. SendMessage delivers at once on the user-interface thread and goes through the
 * queue from any other thread.
 */
#include "platform/gui/window.h"

#include <QApplication>
#include <QThread>
#include <QTimerEvent>
#include <QVariant>

#include "platform/gui/message_queue.h"

namespace gui {

namespace {

constexpr char kControlIdProperty[] = "wkControlId";

// The window holding the mouse capture; user-interface thread only.
QPointer<Window> g_capture;

// This is also false before the application object exists, so a send made then goes through the
// queue's worker path.
bool OnUserInterfaceThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

void SetControlId(QWidget* widget, int id) {
    if (widget) widget->setProperty(kControlIdProperty, id);
}

int ControlId(const QWidget* widget) {
    if (!widget) return 0;
    QVariant v = widget->property(kControlIdProperty);
    // A widget that was never given an id answers 0.
    return v.isValid() ? v.toInt() : 0;
}

Window::Window(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    // The handle is taken in the constructor, so FromHandle can find the window from its
    // construction on.
    hwnd_ = MessageQueue::Instance().Register(this);
}

Window::~Window() {
    // The grab is released so a window being destroyed cannot keep the mouse; OnCaptureChanged is
    // not called here.
    if (g_capture == this) {
        g_capture = nullptr;
        releaseMouse();
    }
    // From here on the number is dead: sends waiting for it answer 0, posts are dropped.
    MessageQueue::Instance().Unregister(hwnd_);
}

Window* Window::FromHandle(HWND hwnd) { return hwnd ? MessageQueue::Instance().Find(hwnd) : nullptr; }

int Window::GetDlgCtrlID() const { return ControlId(this); }

void Window::SetDlgCtrlID(int id) { SetControlId(this, id); }

QWidget* Window::GetDlgItem(int id) const {
    // Direct children are searched first, so the window's own control wins over a deeper widget
    // with the same id. Only then is the whole subtree searched.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (ControlId(w) == id) return w;
    for (QWidget* w : findChildren<QWidget*>())
        if (ControlId(w) == id) return w;
    return nullptr;
}

Window* Window::GetOwner() const {
    // An explicit owner wins. Otherwise the nearest Window among the ancestors is used, skipping
    // plain widgets in between.
    if (owner_) return owner_;
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (Window* w = qobject_cast<Window*>(p)) return w;
    return nullptr;
}

bool Window::PostMessage(UINT msg, WPARAM w, LPARAM l) { return MessageQueue::Instance().Post(hwnd_, msg, w, l); }

LRESULT Window::SendCommandToOwner(int code) {
    Window* owner = GetOwner();
    // The control id goes in the low word and the code in the high word; lParam carries this
    // window's handle. Without an owner the result is 0.
    return owner ? owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID()), code),
                                      static_cast<LPARAM>(hwnd_))
                 : 0;
}

bool Window::PostCommandToOwner(int code) {
    Window* owner = GetOwner();
    return owner && owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID()), code),
                                       static_cast<LPARAM>(hwnd_));
}

LRESULT Window::SendNotifyToOwner(NMHDR& header) {
    header.hwndFrom = hwnd_;
    // Sender fields are filled in here, so callers set only the rest of the header.
    header.idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID());
    Window* owner = GetOwner();
    return owner ? owner->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

void Window::SetTimer(std::uintptr_t id, int milliseconds) {
    // Setting an id that is already running restarts it with the new period; a negative period
    // counts as 0.
    KillTimer(id);
    timers_[id] = startTimer(std::max(milliseconds, 0));
}

bool Window::KillTimer(std::uintptr_t id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    killTimer(it->second);
    timers_.erase(it);
    return true;
}

void Window::timerEvent(QTimerEvent* event) {
    // Qt's timer id is mapped back to the caller's id. A timer that was not set through SetTimer
    // goes on to QWidget.
    for (const auto& [id, qtId] : timers_) {
        if (qtId == event->timerId()) {
            DeliverMessage(WM_TIMER, id, 0);
            return;
        }
    }
    QWidget::timerEvent(event);
}

void Window::SetCapture() {
    if (g_capture == this) return;
    // The previous holder loses Qt's grab and is told of it before this window grabs, so only one
    // Window holds the capture at a time.
    QPointer<Window> previous = g_capture;
    g_capture = this;
    if (previous) {
        previous->releaseMouse();
        previous->OnCaptureChanged();
    }
    grabMouse();
}

void Window::ReleaseCapture() {
    QPointer<Window> previous = g_capture;
    g_capture = nullptr;
    if (previous) {
        previous->releaseMouse();
        previous->OnCaptureChanged();
    }
}

Window* Window::GetCapture() { return g_capture; }

void Window::hideEvent(QHideEvent* event) {
    // A hidden window gives up the capture, and OnCaptureChanged tells it so.
    if (g_capture == this) ReleaseCapture();
    QWidget::hideEvent(event);
}

QWidget* Window::GetFocus() { return QApplication::focusWidget(); }

bool Window::EnableWindow(bool enable) {
    // Returns whether the window was disabled before the call, not the new state.
    bool wasDisabled = !isEnabled();
    setEnabled(enable);
    return wasDisabled;
}

LRESULT Window::WindowProc(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_COMMAND:
            // The notification code is read as a signed 16-bit value, so a high word of 0xFFFF
            // reaches OnCommand as -1.
            OnCommand(static_cast<int>(LOWORD(w)), static_cast<int>(static_cast<std::int16_t>(HIWORD(w))),
                      static_cast<HWND>(l));
            return 0;
        case WM_NOTIFY: {
            NMHDR* header = reinterpret_cast<NMHDR*>(l);
            LRESULT result = 0;
            // A null header answers 0 without calling OnNotify; OnNotify sets the answer through
            // the result reference.
            if (header) OnNotify(static_cast<int>(header->idFrom), *header, result);
            return result;
        }
        case WM_TIMER:
            OnTimer(w);
            return 0;
        default:
            return OnMessage(msg, w, l);
    }
}

bool Window::OnCommand(int, int, HWND) { return false; }

bool Window::OnNotify(int, NMHDR&, LRESULT&) { return false; }

void Window::OnTimer(std::uintptr_t) {}

LRESULT Window::OnMessage(UINT, WPARAM, LPARAM) { return 0; }

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // A null or unknown handle answers 0 without delivering anything.
    if (OnUserInterfaceThread()) {
        Window* window = Window::FromHandle(hwnd);
        return window ? window->DeliverMessage(msg, w, l) : 0;
    }
    return MessageQueue::Instance().SendFromWorker(hwnd, msg, w, l);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return MessageQueue::Instance().Post(hwnd, msg, w, l); }

// A null handle is never a window; a registered number stops being one once its window's
// destructor unregisters it.
bool IsWindow(HWND hwnd) { return hwnd && MessageQueue::Instance().IsAlive(hwnd); }

}  // namespace gui
