/*
 * Holds and draws a property sheet page frame's caption strip and message; CPropPageFrameDefault
 * gives it a window. The base class keeps the values and computes both areas from the client
 * rectangle, with the message area starting one pixel below the caption. Each setter repaints only
 * the area it affects, and only once GetWnd returns a window. CPropPageFrameDefault creates that
 * window in Create. Its paintEvent wraps a QPainter in a canvas, fills the background, then lets
 * the base Draw paint the caption and the message.
 */
#include "controls/property_sheet/prop_page_frame.h"

#include <QPainter>
#include <cmath>

#include "platform/gui/qpainter_canvas.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/system_metrics.h"

namespace TreePropSheet {

void CPropPageFrame::ShowCaption(bool show) {
    showCaption_ = show;
    SafeInvalidate(CalcCaptionArea());
}

void CPropPageFrame::SetCaptionHeight(int height) {
    captionHeight_ = height;
    SafeInvalidate(CalcCaptionArea());
}

void CPropPageFrame::SetCaption(const CString& text, const QImage& icon) {
    captionText_ = text;
    captionIcon_ = icon;
    SafeInvalidate(CalcCaptionArea());
}

void CPropPageFrame::SetMsgText(const CString& text) {
    msgText_ = text;
    SafeInvalidate(CalcMsgArea());
}

void CPropPageFrame::SetMsgFormat(std::uint32_t format) {
    msgFormat_ = format;
    SafeInvalidate(CalcMsgArea());
}

void CPropPageFrame::Draw(gui::Canvas& canvas) {
    if (showCaption_) DrawCaption(canvas, CalcCaptionArea(), captionText_, captionIcon_);
    DrawMsg(canvas, CalcMsgArea(), msgText_, msgFormat_);
}

gui::Rect CPropPageFrame::CalcMsgArea() {
    gui::Rect rect = ClientRect();
    // The extra pixel keeps the message off the caption's last row: a caption 20 high puts the
    // message's top at 21.
    if (showCaption_) rect.top += captionHeight_ + 1;
    return rect;
}

void CPropPageFrame::DrawMsg(gui::Canvas& canvas, const gui::Rect& rect, const CString& text, std::uint32_t format) {
    if (text.IsEmpty()) return;
    // Save and Restore keep this font, colour and background mode from carrying into later
    // drawing.
    canvas.Save();
    canvas.SetFont(gui::FromQFont(QFont()));
    canvas.SetTextColor(gui::GetSysColor(gui::COLOR_BTNTEXT));
    canvas.SetBkMode(gui::TRANSPARENT);
    gui::Rect r = rect;
    canvas.DrawText(text.view(), r, format);
    canvas.Restore();
}

gui::Rect CPropPageFrame::CalcCaptionArea() {
    gui::Rect rect = ClientRect();
    rect.bottom = showCaption_ ? rect.top + captionHeight_ : rect.top;
    return rect;
}

// The base frame draws no caption; a frame class overrides this.
void CPropPageFrame::DrawCaption(gui::Canvas&, const gui::Rect&, const CString&, const QImage&) {}

gui::Rect CPropPageFrame::ClientRect() {
    QWidget* window = GetWnd();
    return window ? gui::Rect(0, 0, window->width(), window->height()) : gui::Rect();
}

void CPropPageFrame::SafeInvalidate(const gui::Rect& area) {
    // Before Create, or with an empty area, the setters only store their value and the next paint
    // draws it.
    if (QWidget* window = GetWnd(); window && !area.IsEmpty()) window->update(gui::ToQRect(area));
}

CPropPageFrameDefault::CPropPageFrameDefault() {
    setWindowTitle(QStringLiteral("Page Frame"));
    setCursor(Qt::ArrowCursor);
    // No automatic fill: Draw fills the whole client area itself before drawing the caption and
    // message.
    setAutoFillBackground(false);
}

bool CPropPageFrameDefault::Create(const gui::Rect& rect, QWidget* parent, int id) {
    setParent(parent);
    setGeometry(gui::ToQRect(rect));
    SetDlgCtrlID(id);
    show();
    // From here GetWnd returns this window, so the setters start to repaint.
    created_ = true;
    return true;
}

void CPropPageFrameDefault::SetCaption(const CString& text, const QImage& icon) {
    // The frame's one image: the icon at its own size, or none when it cannot be kept.
    QImage kept = icon.isNull() ? QImage() : icon.convertToFormat(QImage::Format_ARGB32);
    CPropPageFrame::SetCaption(text, kept);
}

gui::COLORREF CPropPageFrameDefault::GradientColor(gui::COLORREF from, gui::COLORREF to, int x, int left, int right) {
    const int span = right - left - 1;
    // A one-column strip has no span and takes the start colour. With left 0 and right 11 the span
    // is 10: column 5 has t = 0.5, so a channel going from 0 to 255 becomes lround(127.5) = 128,
    // and column 10 gets exactly the end colour.
    const double t = span <= 0 ? 0.0 : double(x - left) / double(span);
    auto channel = [t](int a, int b) { return static_cast<int>(std::lround(double(a) + (double(b) - double(a)) * t)); };
    return gui::RGB(channel(gui::GetRValue(from), gui::GetRValue(to)),
                    channel(gui::GetGValue(from), gui::GetGValue(to)),
                    channel(gui::GetBValue(from), gui::GetBValue(to)));
}

void CPropPageFrameDefault::DrawCaption(gui::Canvas& canvas, const gui::Rect& rect, const CString& text,
                                        const QImage& icon) {
    if (rect.IsEmpty()) return;
    // The gradient ends in the frame's own background, the colour of its top-right pixel.
    const gui::COLORREF from = gui::GetSysColor(gui::COLOR_ACTIVECAPTION);
    const gui::COLORREF to = gui::GetSysColor(gui::COLOR_BTNFACE);
    canvas.Save();
    // One vertical line per column, each drawn with its own pen colour.
    for (int x = rect.left; x < rect.right; ++x) {
        canvas.SetPen(gui::Pen{gui::PS_SOLID, 1, GradientColor(from, to, x, rect.left, rect.right)});
        canvas.MoveTo(gui::Point(x, rect.top));
        canvas.LineTo(gui::Point(x, rect.bottom));
    }
    int textLeft = rect.left;
    if (!icon.isNull()) {
        // The icon is centred vertically: a 16-high icon in a 24-high caption is drawn 4 pixels
        // below the top.
        const int y = rect.top + (rect.Height() - icon.height()) / 2;
        canvas.DrawImage(icon, gui::Rect(0, 0, icon.width(), icon.height()), gui::Point(rect.left, y));
        textLeft += icon.width() + 3;
    }
    // The text starts 2 pixels in from the left, and after a further 3 pixels past the icon when
    // there is one.
    gui::Rect textRect(textLeft + 2, rect.top, rect.right, rect.bottom);
    canvas.SetFont(gui::FromQFont(QFont()));
    canvas.SetTextColor(gui::GetSysColor(gui::COLOR_CAPTIONTEXT));
    canvas.SetBkMode(gui::TRANSPARENT);
    canvas.DrawText(text.view(), textRect,
                    gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_END_ELLIPSIS | gui::DT_NOPREFIX);
    canvas.Restore();
}

void CPropPageFrameDefault::Draw(gui::Canvas& canvas) {
    canvas.FillRect(ClientRect(), gui::GetSysColor(gui::COLOR_BTNFACE));
    CPropPageFrame::Draw(canvas);
}

void CPropPageFrameDefault::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    gui::QPainterCanvas canvas(painter);
    Draw(canvas);
}

}  // namespace TreePropSheet
