#pragma once
// CPrefInformal: a page that only says something (dialog 198: its static 1006 shows the
// text), such as a project member that is not loaded. No store, no bindings. User-interface
// thread only.
#include "controls/property_sheet/property_page.h"

class CPrefInformal : public CPropertyPage {
    Q_OBJECT

public:
    static constexpr std::uint32_t kDialogId = 198;
    static constexpr int kText = 1006;

    CPrefInformal(const CString& title, const CString& text);
    const CString& Text() const { return text_; }

protected:
    bool OnInitDialog() override;

private:
    CString text_;
};
