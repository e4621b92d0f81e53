#include "controls/grid/title_tip.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>

#include "platform/gui/canvas.h"
#include "platform/gui/qpainter_canvas.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/system_metrics.h"

CTitleTip::CTitleTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    doubleClickTime_ = QApplication::doubleClickInterval();
}

CTitleTip::~CTitleTip() = default;

bool CTitleTip::Create(QWidget* parent) {
    if (created_ && parent == parent_) return true;
    parent_ = parent;
    setParent(parent, Qt::ToolTip | Qt::FramelessWindowHint);
    created_ = true;
    return true;
}

void CTitleTip::Show(gui::Rect titleRect, const CString& text, int xOffset, const gui::Rect* hoverRect,
                     const gui::LogFont* font, gui::COLORREF textColour, gui::COLORREF backColour) {
    if (!created_ || !parent_) return;
    if (titleRect.IsEmpty() || isVisible()) return;
    // Only while this program has the keyboard focus.
    if (!QApplication::focusWidget() && !QApplication::activeWindow()) return;

    const QPoint corner = parent_->mapToGlobal(QPoint(titleRect.left, titleRect.top));
    gui::Rect hover = hoverRect ? *hoverRect : titleRect;
    const QPoint hoverCorner = parent_->mapToGlobal(QPoint(hover.left, hover.top));
    const int left = corner.x() + xOffset, top = corner.y();
    // The hover rectangle in the tip's coordinates, one pixel larger to the right and bottom.
    hoverRect_ = gui::Rect(hoverCorner.x() - left, hoverCorner.y() - top, hoverCorner.x() - left + hover.Width() + 1,
                           hoverCorner.y() - top + hover.Height() + 1);
    textRect_ = gui::Rect(-xOffset - 1, -1, titleRect.Width() - xOffset, titleRect.Height() + 1);

    text_ = CString(u" ") + text + CString(u" ");
    ownFont_ = font != nullptr;
    font_ = font ? *font : gui::FromQFont(parent_->font());
    textColour_ = textColour;
    backColour_ = backColour;
    QFont qfont = gui::ToQFont(font_);
    QFontMetrics metrics(qfont);
    const int width = metrics.horizontalAdvance(gui::ToQString(text_)) + xOffset;
    // Shown only when the text does not fit in the cell.
    if (left + width - 1 <= corner.x() + titleRect.Width() - xOffset) return;
    setFont(qfont);
    setGeometry(left, top, width, titleRect.Height());
    pressTarget_ = nullptr;
    show();
    raise();
    if (QWindow* window = windowHandle()) window->installEventFilter(this);
    grabMouse();
}

void CTitleTip::Hide() {
    if (!created_) return;
    if (QWidget::mouseGrabber() == this) releaseMouse();
    hide();
}

void CTitleTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    gui::QPainterCanvas dc(painter);
    const gui::COLORREF back = backColour_ != gui::CLR_DEFAULT ? backColour_ : gui::GetSysColor(gui::COLOR_INFOBK);
    const gui::COLORREF textColour =
        textColour_ != gui::CLR_DEFAULT ? textColour_ : gui::GetSysColor(gui::COLOR_INFOTEXT);
    dc.FillRect(gui::Rect(0, 0, width(), height()), back);
    painter.setPen(QColor(0, 0, 0));
    painter.drawRect(0, 0, width() - 1, height() - 1);
    dc.SetTextColor(textColour);
    dc.SetBkMode(gui::TRANSPARENT);
    dc.SetFont(font_);
    gui::Rect r(0, 0, width(), height());
    dc.DrawText(text_, r, 0x24 | 0x800);  // one line, centred vertically, no prefixes
}

QWidget* CTitleTip::TargetAt(QPoint global) const {
    QWidget* w = QApplication::widgetAt(global);
    if (w && w != this) return w;
    if (!parent_) return nullptr;
    // The pop-up is a window of its own, so childAt never finds it: the grid's viewport.
    QWidget* child = parent_->childAt(parent_->mapFromGlobal(global));
    return child ? child : parent_;
}

void CTitleTip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (hoverRect_.Contains(gui::Point(p.x(), p.y()))) return;
    Hide();
    const QPoint global = event->globalPosition().toPoint();
    if (QWidget* target = TargetAt(global)) {
        const QPoint local = target->mapFromGlobal(global);
        QApplication::postEvent(target, new QMouseEvent(QEvent::MouseMove, local, global, Qt::NoButton,
                                                        event->buttons(), event->modifiers()));
    }
}

void CTitleTip::PassPress(QMouseEvent* event, bool doubleClick) {
    Hide();
    const QPoint global = event->globalPosition().toPoint();
    QWidget* target = TargetAt(global);
    if (!target) return;
    const QPoint local = target->mapFromGlobal(global);
    pressTarget_ = target;
    if (doubleClick) {
        QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonDblClick, local, global, event->button(),
                                                        event->buttons(), event->modifiers()));
    } else {
        QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, global, event->button(),
                                                        event->buttons(), event->modifiers()));
    }
}

void CTitleTip::mousePressEvent(QMouseEvent* event) {
    bool doubleClick = false;
    if (event->button() == Qt::LeftButton) {
        doubleClick = lastClick_.isValid() && lastClick_.elapsed() <= doubleClickTime_;
        lastClick_.start();
    }
    PassPress(event, doubleClick);
}

void CTitleTip::mouseDoubleClickEvent(QMouseEvent* event) { PassPress(event, true); }

// The release of a press the tip passed on goes, after that press, to the widget the press
// went to, which took the mouse with it: it must see the button go up wherever the pointer
// is, or it keeps the mouse and its auto-scroll.
bool CTitleTip::PassRelease(QMouseEvent* event) {
    QWidget* target = pressTarget_.data();
    pressTarget_ = nullptr;
    if (!target) return false;
    const QPoint global = event->globalPosition().toPoint();
    QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global,
                                                    event->button(), event->buttons(), event->modifiers()));
    return true;
}

void CTitleTip::mouseReleaseEvent(QMouseEvent* event) {
    Hide();
    if (PassRelease(event)) return;
    // No press of ours to end: swallowed unless this program has the focus.
    if (!QApplication::focusWidget()) return;
    const QPoint global = event->globalPosition().toPoint();
    if (QWidget* target = TargetAt(global))
        QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, target->mapFromGlobal(global),
                                                        global, event->button(), event->buttons(), event->modifiers()));
}

// Qt hands the release of a press to the window that took the press, the tip's, also after
// the tip hid; with nobody holding the mouse there (a quick click: the grid has not yet seen
// the press passed on) it drops it, and the grid, once it sees the press, holds the mouse
// for good. The tip's window gives such a release to the tip first.
bool CTitleTip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == windowHandle() && !isVisible())
        return PassRelease(static_cast<QMouseEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// The wheel turns the grid under the tip; the tip goes first, as the cell under it moves.
void CTitleTip::wheelEvent(QWheelEvent* event) {
    Hide();
    if (!QApplication::focusWidget()) return;
    const QPoint global = event->globalPosition().toPoint();
    QWidget* target = TargetAt(global);
    if (!target) return;
    QApplication::postEvent(target, new QWheelEvent(target->mapFromGlobal(global), global, event->pixelDelta(),
                                                    event->angleDelta(), event->buttons(), event->modifiers(),
                                                    event->phase(), event->inverted(), event->source()));
}

void CTitleTip::keyPressEvent(QKeyEvent* event) {
    Hide();
    if (parent_)
        QApplication::postEvent(parent_, new QKeyEvent(event->type(), event->key(), event->modifiers(), event->text(),
                                                       event->isAutoRepeat(), static_cast<quint16>(event->count())));
}
