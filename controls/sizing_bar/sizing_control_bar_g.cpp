/*
 * Supplies the bar's title bar: a narrow gripper band with two raised lines and a small close
 * button. The bar creates it and passes whether it is docked horizontally, which makes the band
 * vertical. The mouse handlers keep a pressed-on-button flag and hand pushed and hover states to
 * SetStates, which repaints only when they change. Presses away from the button are ignored so the
 * dock widget can drag the bar. A left release over the button, after a press that started on it,
 * hides the bar.
 */
#include "controls/sizing_bar/sizing_control_bar_g.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/gui/qpainter_canvas.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/system_metrics.h"

namespace sizing_bar {

// A bar docked horizontally gets a vertical gripper band, so IsHorzDocked is passed as the
// vertical flag.
QWidget* CSizingControlBarG::MakeTitleBar() { return new GripperTitleBar(*this, IsHorzDocked()); }

GripperTitleBar::GripperTitleBar(CSizingControlBarG& bar, bool vertical) : bar_(bar), vertical_(vertical) {
    // Without tracking, move events arrive only while a button is held, and the hover highlight
    // would never show.
    setMouseTracking(true);
}

QSize GripperTitleBar::sizeHint() const {
    // QDockWidget takes the width of a vertical title bar and the height of a horizontal one.
    return {CSizingControlBarG::kGripperSize, CSizingControlBarG::kGripperSize};
}

gui::Rect GripperTitleBar::CloseButtonRect() const {
    constexpr int size = CSizingControlBarG::kCloseButtonSize;
    // Vertical band (docked at top or bottom): the button at its top; horizontal band: at its
    // right end.
    if (vertical_) return gui::Rect(gui::Point(0, 1), gui::Size(size, size));
    // The button's right edge sits one pixel inside the band's right end, whatever the band's
    // width.
    return gui::Rect(gui::Point(width() - size - 1, 0), gui::Size(size, size));
}

void GripperTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    gui::QPainterCanvas canvas(painter);
    const gui::COLORREF face = gui::GetSysColor(gui::COLOR_BTNFACE);
    const gui::COLORREF light = gui::GetSysColor(gui::COLOR_BTNHIGHLIGHT);
    const gui::COLORREF shadow = gui::GetSysColor(gui::COLOR_BTNSHADOW);
    gui::Rect client(0, 0, width(), height());
    canvas.FillRect(client, face);
    // The deflated rectangle is used only for the far ends of the lines, leaving a one-pixel
    // margin there.
    client.Deflate(1, 1);
    gui::Rect button = CloseButtonRect();

    // Two raised lines, 3 pixels thick and 3 apart, from 3 pixels after the button to the end.
    constexpr int thickness = 3, gap = 3;
    for (int i = 0; i < 2; ++i) {
        // This gives offsets 1 and 7 across the band, so the lines cover pixels 1–3 and 7–9.
        int at = 1 + i * (thickness + gap);
        // A vertical line starts 3 pixels below the button and runs to the deflated bottom; a
        // horizontal one ends 3 pixels before the button.
        gui::Rect line = vertical_ ? gui::Rect(at, button.bottom + 3, at + thickness, client.bottom)
                                   : gui::Rect(client.left, at, button.left - 3, at + thickness);
        // In a band too short to reach past the button, the line is empty and is not drawn.
        if (!line.IsEmpty()) canvas.Draw3dRect(line, light, shadow);
    }

    // Swapping light and shadow makes the button look sunk while pushed and raised while hovered;
    // otherwise it gets no frame.
    if (pushed_) {
        canvas.Draw3dRect(button, shadow, light);
    } else if (hover_) {
        canvas.Draw3dRect(button, light, shadow);
    }
    // The close glyph: a cross of two 2-pixel diagonals, 7 x 7, at the button's origin + (2, 2).
    const gui::COLORREF ink = gui::GetSysColor(gui::COLOR_BTNTEXT);
    gui::Point origin = button.TopLeft() + gui::Point(2, 2);
    // The glyph moves one pixel down and right while pushed, so it follows the sunken frame.
    if (pushed_) origin = origin + gui::Point(1, 1);
    for (int i = 0; i < 7; ++i) {
        // Row i of one diagonal spans x from i to min(i+2, 7): row 0 is 0–1 and row 6 is only 6.
        // The other spans max(5-i, 0) to 7-i: row 0 is 5–6 and row 6 is only 0.
        canvas.FillRect(gui::Rect(origin.x + i, origin.y + i, origin.x + std::min(i + 2, 7), origin.y + i + 1), ink);
        canvas.FillRect(gui::Rect(origin.x + std::max(5 - i, 0), origin.y + i, origin.x + 7 - i, origin.y + i + 1),
                        ink);
    }
}

void GripperTitleBar::SetStates(bool pushed, bool hover) {
    // Every mouse move calls this, so the early return keeps unchanged states from repainting.
    if (pushed == pushed_ && hover == hover_) return;
    pushed_ = pushed;
    hover_ = hover;
    update();
}

void GripperTitleBar::mousePressEvent(QMouseEvent* event) {
    bool onButton = CloseButtonRect().Contains(gui::FromQPoint(event->position().toPoint()));
    if (event->button() == Qt::LeftButton && onButton) {
        // This flag keeps the later moves and the release away from the dock widget, even once the
        // pointer leaves the button.
        pressedOnButton_ = true;
        SetStates(true, false);
        event->accept();
        return;
    }
    // Elsewhere the dock widget moves or floats the bar.
    event->ignore();
}

void GripperTitleBar::mouseMoveEvent(QMouseEvent* event) {
    bool onButton = CloseButtonRect().Contains(gui::FromQPoint(event->position().toPoint()));
    bool down = (event->buttons() & Qt::LeftButton) != 0;
    // Pushed holds only while the left button is down over the button after a press on it.
    // Dragging off shows it raised-free, and dragging back pushes it again. Hover applies only
    // with no button held.
    SetStates(onButton && down && pressedOnButton_, onButton && !down);
    if (pressedOnButton_) {
        event->accept();
    } else {
        event->ignore();
    }
}

void GripperTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    bool onButton = CloseButtonRect().Contains(gui::FromQPoint(event->position().toPoint()));
    bool wasPressed = pressedOnButton_;
    // The flag is cleared before anything else, so every release ends the press, whether or not it
    // closes the bar.
    pressedOnButton_ = false;
    SetStates(false, onButton);
    if (!wasPressed) {
        // A release that ends a drag started elsewhere belongs to the dock widget.
        event->ignore();
        return;
    }
    event->accept();
    // Releasing away from the button, or with another button, cancels the close.
    if (onButton && event->button() == Qt::LeftButton) bar_.hide();
}

void GripperTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click on the button is accepted, so it never reaches the dock widget's own
    // double-click handling.
    if (CloseButtonRect().Contains(gui::FromQPoint(event->position().toPoint()))) {
        event->accept();
        return;
    }
    event->ignore();
}

// Clearing both states on leave keeps a highlight from staying after the pointer exits.
void GripperTitleBar::leaveEvent(QEvent*) { SetStates(false, false); }

}  // namespace sizing_bar
