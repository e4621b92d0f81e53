#pragma once
// One page of a property sheet (tree_prop_sheet.h): a child window built from a child dialog
// template, its title (in a tree sheet a path of levels separated by "::") and optionally an
// icon and a help id.
//
// The sheet makes the page's window when it is first shown (Create: the template's controls,
// found with FindResource so a language's template is used, mapped with the sheet's dialog
// font, then OnInitDialog), so a page that was never shown has no controls and is left out
// of OK and Cancel. Its buttons send WM_COMMAND (id, BN_CLICKED) to the page (OnCommand).
//
// The sheet's calls, in the order the Windows sheet makes them: OnSetActive when the page
// is shown; OnKillActive when it is left (another page, a node without a page, OK), where
// false keeps it shown; OnOK for every page that has a window when the sheet ends with OK,
// after the shown page's OnKillActive held; OnQueryCancel (false keeps the sheet open) and
// OnCancel when it ends with Cancel.
//
// Ownership: the sheet owns its pages (CTreePropSheet::AddPage). User-interface thread only.
#include <QImage>
#include <cstdint>
#include <string>

#include "platform/core/cstring.h"
#include "platform/gui/geometry.h"
#include "platform/gui/window.h"

class CPropertyPage : public gui::Window {
    Q_OBJECT

public:
    explicit CPropertyPage(std::uint32_t templateId, const CString& title = CString());
    ~CPropertyPage() override;

    std::uint32_t TemplateId() const { return templateId_; }
    const CString& GetTitle() const { return title_; }
    void SetTitle(const CString& title) { title_ = title; }
    // The page's picture (tab and tree); a null image: none.
    void SetIcon(const QImage& icon) { icon_ = icon; }
    const QImage& GetIcon() const { return icon_; }
    // What F1 asks help for while the page shows (0: the sheet's own).
    void SetHelpID(std::uint32_t id) { helpId_ = id; }
    std::uint32_t GetHelpID() const { return helpId_; }

    // The template's size in pixels with the font; empty when the template is missing.
    gui::Size TemplateSize(const QFont& font) const;
    // Makes the controls once, as children of the page, and calls OnInitDialog. False with
    // error set when the template is missing or does not build.
    bool Create(const QFont& font, std::string& error);
    bool IsCreated() const { return created_; }

    virtual bool OnSetActive() { return true; }
    virtual bool OnKillActive() { return true; }
    virtual void OnOK() {}
    virtual void OnCancel() {}
    virtual bool OnQueryCancel() { return true; }

protected:
    virtual bool OnInitDialog() { return true; }

private:
    std::uint32_t templateId_;
    CString title_;
    QImage icon_;
    std::uint32_t helpId_ = 0;
    bool created_ = false;
};
