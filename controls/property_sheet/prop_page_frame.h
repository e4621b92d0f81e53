#pragma once
// The page frame of a tree property sheet (tree_prop_sheet.h): it takes the tab control's
// place beside the tree and shows, above the page, a caption with the selected node's text
// and icon, or, where no page shows (a node without a page), a message.
//
// CPropPageFrame is the frame's state and drawing, without a window of its own; a frame
// class adds the window (CPropPageFrameDefault below). Each setter stores its value and, once
// the window exists, repaints the area it concerns: the caption area for the caption's
// setters, the message area for the message and its format.
//
// CPropPageFrameDefault draws the caption as a gradient from the active caption colour at
// the left to the frame's background at the right (one vertical line a column, each of red,
// green and blue interpolated in double precision), the icon at the left, vertically
// centred, and the text after it in the caption text colour, on one line with an ellipsis at
// its end; the message in the message area with its format.
//
// User-interface thread only.
#include <QImage>
#include <cstdint>

#include "platform/core/cstring.h"
#include "platform/gui/canvas.h"
#include "platform/gui/color.h"
#include "platform/gui/geometry.h"
#include "platform/gui/window.h"

namespace TreePropSheet {

class CPropPageFrame {
public:
    // DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX.
    static constexpr std::uint32_t kDefaultMsgFormat = 0x825;

    virtual ~CPropPageFrame() = default;

    // Makes the frame's window as a child of parent at rect (pixels) with the control id.
    virtual bool Create(const gui::Rect& rect, QWidget* parent, int id) = 0;
    // The frame's window; null before Create.
    virtual QWidget* GetWnd() = 0;

    virtual void ShowCaption(bool show);
    bool GetShowCaption() const { return showCaption_; }
    virtual void SetCaptionHeight(int height);
    int GetCaptionHeight() const { return captionHeight_; }
    // The caption's text and icon (a null image: none).
    virtual void SetCaption(const CString& text, const QImage& icon = QImage());
    const CString& GetCaptionText() const { return captionText_; }
    const QImage& GetCaptionIcon() const { return captionIcon_; }
    virtual void SetMsgText(const CString& text);
    const CString& GetMsgText() const { return msgText_; }
    virtual void SetMsgFormat(std::uint32_t format);
    std::uint32_t GetMsgFormat() const { return msgFormat_; }

    // The caption (when shown) and the message.
    virtual void Draw(gui::Canvas& canvas);
    // The area below the caption and one pixel more (all of the frame without a caption).
    virtual gui::Rect CalcMsgArea();
    virtual void DrawMsg(gui::Canvas& canvas, const gui::Rect& rect, const CString& text, std::uint32_t format);
    // The top of the frame, caption height high (empty without a caption).
    virtual gui::Rect CalcCaptionArea();
    virtual void DrawCaption(gui::Canvas& canvas, const gui::Rect& rect, const CString& text, const QImage& icon);

protected:
    // The frame's client rectangle (empty before the window exists).
    gui::Rect ClientRect();
    // Repaints the area once the window exists.
    void SafeInvalidate(const gui::Rect& area);

private:
    bool showCaption_ = false;
    int captionHeight_ = 0;
    CString captionText_;
    QImage captionIcon_;
    CString msgText_;
    std::uint32_t msgFormat_ = kDefaultMsgFormat;
};

class CPropPageFrameDefault : public gui::Window, public CPropPageFrame {
    Q_OBJECT

public:
    CPropPageFrameDefault();

    bool Create(const gui::Rect& rect, QWidget* parent, int id) override;
    QWidget* GetWnd() override { return created_ ? this : nullptr; }
    // The icon is kept as the frame's one image, at its own size.
    void SetCaption(const CString& text, const QImage& icon = QImage()) override;
    void DrawCaption(gui::Canvas& canvas, const gui::Rect& rect, const CString& text, const QImage& icon) override;
    void Draw(gui::Canvas& canvas) override;

    // The colour of column x of a gradient from left (from) to right (to): from at the
    // first column, to at the last.
    static gui::COLORREF GradientColor(gui::COLORREF from, gui::COLORREF to, int x, int left, int right);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool created_ = false;
};

}  // namespace TreePropSheet
