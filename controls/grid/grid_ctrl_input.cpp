// The grid widget's side of its input: Qt's mouse, wheel, key, timer and focus events mapped
// onto the GridController, and the controller's effects carried out on the widget.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/in_place_edit.h"

namespace {
gui::Point ClientPoint(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}
}  // namespace

void CGridCtrl::WidgetEffects::SetCursor(GridCursor cursor) {
    switch (cursor) {
        case GridCursor::SizeWE:
            grid_.viewport()->setCursor(Qt::SizeHorCursor);
            break;
        case GridCursor::SizeNS:
            grid_.viewport()->setCursor(Qt::SizeVerCursor);
            break;
        case GridCursor::Arrow:
            grid_.viewport()->setCursor(Qt::ArrowCursor);
            break;
    }
}

// Qt already sends every move to the pressed widget until the release (its implicit grab);
// the explicit grab keeps that while the mouse is outside the window and only a shown grid
// that no pop-up holds takes it.
void CGridCtrl::WidgetEffects::SetCapture(bool on) {
    QWidget* port = grid_.viewport();
    if (on) {
        if (port->isVisible() && !QWidget::mouseGrabber()) port->grabMouse();
    } else if (QWidget::mouseGrabber() == port) {
        port->releaseMouse();
    }
}

void CGridCtrl::WidgetEffects::SetAutoScrollTimer(bool on) {
    if (on)
        grid_.autoScrollTimer_.start(kGridAutoScrollInterval, &grid_);
    else
        grid_.autoScrollTimer_.stop();
}

void CGridCtrl::WidgetEffects::SetSizingLine(GridSizingLine line) {
    line_ = line;
    grid_.viewport()->update();
}

void CGridCtrl::WidgetEffects::Invalidate(const gui::Rect* area) {
    if (area)
        grid_.viewport()->update(area->left, area->top, area->Width() + 1, area->Height() + 1);
    else
        grid_.viewport()->update();
}

void CGridCtrl::WidgetEffects::TakeFocus() { grid_.setFocus(); }

void CGridCtrl::SetEffects(GridEffects* effects) { controller_.SetEffects(effects ? *effects : widgetEffects_); }

gui::Size CGridCtrl::GetClientSize() const {
    const QSize size = viewport()->size();
    return {size.width(), size.height()};
}

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const Qt::KeyboardModifiers m = event->modifiers();
        controller_.OnLButtonDown(ClientPoint(event), m & Qt::ControlModifier, m & Qt::ShiftModifier);
    }
    event->accept();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event) {
    controller_.OnMouseMove(ClientPoint(event), event->buttons() & Qt::LeftButton);
    event->accept();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && controller_.IsButtonDown())
        controller_.OnLButtonUp(ClientPoint(event));
    else if (event->button() == Qt::RightButton)
        controller_.OnRButtonUp(ClientPoint(event));
    event->accept();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) controller_.OnLButtonDblClk(ClientPoint(event));
    event->accept();
}

void CGridCtrl::wheelEvent(QWheelEvent* event) {
    controller_.OnMouseWheel(event->angleDelta().y());
    event->accept();
}

void CGridCtrl::timerEvent(QTimerEvent* event) {
    if (event->timerId() == autoScrollTimer_.timerId())
        controller_.OnAutoScrollTimer();
    else
        QAbstractScrollArea::timerEvent(event);
}

// A pop-up or another window taking the focus takes the mouse too; a hidden grid has none.
void CGridCtrl::focusOutEvent(QFocusEvent* event) {
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        controller_.OnCaptureChanged();
    QAbstractScrollArea::focusOutEvent(event);
}

void CGridCtrl::hideEvent(QHideEvent* event) {
    controller_.OnCaptureChanged();
    QAbstractScrollArea::hideEvent(event);
}

// A key press is the key (OnKeyDown) and then, for a key that types one, the character
// (OnChar): Space both clicks and starts editing with a blank, as the key and the character it
// types. Keys the grid does not take go on to the parent.
void CGridCtrl::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab;
    const std::uint32_t vk = VirtualKeyOf(event->key());
    const std::weak_ptr<int> alive = alive_;
    bool handled = vk != 0 && controller_.OnKeyDown(vk, ctrl, shift);
    if (alive.expired()) return;
    const QString text = event->text();
    if (!text.isEmpty() && !(event->modifiers() & Qt::AltModifier) && text.at(0) != QChar(0x7F)) {
        if (controller_.OnChar(text.at(0).unicode(), ctrl)) handled = true;
    }
    if (alive.expired()) return;
    if (handled)
        event->accept();
    else
        event->ignore();
}

bool CGridCtrl::focusNextPrevChild(bool next) {
    // Tab moves between cells while the grid wants it.
    if (wantsTab_) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}
