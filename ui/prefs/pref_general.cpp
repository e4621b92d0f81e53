/*
 * Both pages are the base page, each given its own dialog, title string and binding table.
 */
#include "ui/prefs/pref_general.h"

#include "resources/string_ids.h"

CPrefGeneral::CPrefGeneral(CPreferences* store)
    : CPreferencePage(kDialogId, IDS_PREF_GENERAL, store, kGeneralBindings) {}

CPrefMaintenance::CPrefMaintenance(CPreferences* store)
    : CPreferencePage(kDialogId, IDS_PREF_MAINTENANCE, store, kMaintenanceBindings) {}
