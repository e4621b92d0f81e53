#pragma once
// The application's table-driven pages: CPrefGeneral (dialog 195, "Application::General")
// and CPrefMaintenance (dialog 196, "Application::Maintenance"), each its binding table
// (binding_tables.h) and "&Default". User-interface thread only.
#include "ui/prefs/binding_tables.h"
#include "ui/prefs/preference_page.h"

class CPrefGeneral : public CPreferencePage {
    Q_OBJECT

public:
    static constexpr std::uint32_t kDialogId = 195;
    explicit CPrefGeneral(CPreferences* store);
};

class CPrefMaintenance : public CPreferencePage {
    Q_OBJECT

public:
    static constexpr std::uint32_t kDialogId = 196;
    explicit CPrefMaintenance(CPreferences* store);
};
