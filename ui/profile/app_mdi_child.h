#pragma once
// CAppMDIChild: the frame of one profile window, a sub-window of the main window's MDI area
// that owns its view. It shows icon 179 and a title made from its document: the document's
// title, "<title>" while the profile belongs to an open project, and ":n" after it while the
// document has several windows (n the window's number among them).
//
// Closing the frame: when it is its document's last frame the document is asked to save
// (SaveModified; a refusal keeps the window open) and then closed (OnCloseDocument); otherwise
// only this window goes. Nothing closes while the document is busy (CAppDoc::IsBusy).
// User-interface thread only.
#include <QMdiSubWindow>
#include <cstdint>

#include "platform/core/cstring.h"
#include "ui/main/mdi_client.h"

class CAppDoc;
class CDocView;

class CAppMDIChild : public QMdiSubWindow, public MDIDocumentFrame {
public:
    static constexpr std::uint32_t kIconId = 179;

    explicit CAppMDIChild(QWidget* parent = nullptr);
    ~CAppMDIChild() override;

    // Takes the view (owned from now on) as the frame's widget.
    void SetView(CDocView* view);
    CDocView* GetView() const { return view_; }
    // The view's document, null without one.
    CAppDoc* GetActiveDocument() const;

    // The frame's own title (shown without a document).
    void SetFrameTitle(const CString& title) { frameTitle_ = title; }
    // The document's title goes into the window text (the "add to title" style, on unless
    // cleared).
    void SetAddToTitle(bool add) { addToTitle_ = add; }
    // 0 while the frame is its document's only one, else its number from 1.
    int WindowNumber() const { return windowNumber_; }
    void SetWindowNumber(int number) { windowNumber_ = number; }

    // Makes the window text (see above) when the style and addToTitle are both set.
    void OnUpdateFrameTitle(bool addToTitle);

    // The window list's Save: the view's document asks to save when it is modified; true
    // without a document.
    bool SaveModifiedDocument() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CDocView* view_ = nullptr;
    CString frameTitle_;
    bool addToTitle_ = true;
    int windowNumber_ = 0;
};
