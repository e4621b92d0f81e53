#pragma once
// The binding tables of the table-driven preference pages (preference_page.h): key, control,
// spin. Each ends with its end row.
#include "ui/prefs/preference_page.h"

extern const PreferenceBinding kGeneralBindings[];
extern const PreferenceBinding kMaintenanceBindings[];
extern const PreferenceBinding kProfileBindings[];
extern const PreferenceBinding kLogBindings[];
// A table without rows (the pages that bind their controls themselves).
extern const PreferenceBinding kNoBindings[];
