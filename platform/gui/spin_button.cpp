/*
 * Builds the up-down control from two auto-repeating arrow buttons that call Step with +1 or -1,
 * stacked in halves of the control's height. Step reads the buddy's number, clamps it and writes
 * it back; with no buddy set, an arrow does nothing.
 */
#include "platform/gui/spin_button.h"

#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace gui {

SpinButton::SpinButton(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    // Neither arrow takes focus, so the caret stays in the buddy while the user clicks. A held
    // arrow keeps stepping.
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    setFocusPolicy(Qt::NoFocus);
}

void SpinButton::SetRange(std::int64_t lower, std::int64_t upper) {
    lower_ = std::min(lower, upper);
    upper_ = std::max(lower, upper);
}

void SpinButton::Step(int delta) {
    if (!buddy_) return;
    bool ok = false;
    const qulonglong typed = buddy_->text().trimmed().toULongLong(&ok);
    // The number is brought into the range before it moves, so nothing wraps.
    std::int64_t value = lower_;
    // A typed number above upper becomes upper. When upper is negative, any positive number
    // becomes upper. This also keeps a huge unsigned value from turning negative in the cast.
    // Example: range [0,100] and text "250" give 100, so up stays at 100 and down gives 99.
    if (ok) value = typed > qulonglong(std::max<std::int64_t>(upper_, 0)) ? upper_ : static_cast<std::int64_t>(typed);
    value = std::clamp<std::int64_t>(value + delta, lower_, upper_);
    buddy_->setText(QString::number(value));
}

void SpinButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower arrow takes the odd pixel: a height of 21 gives 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace gui
