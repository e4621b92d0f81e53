#pragma once
// The records of one open profile that summaries are built from: the confirmation before a
// synchronisation shows one SyncSummary per profile (ui/progress/sync_confirm_dlg.h).
//
// User-interface thread (the thread that owns the document's database).
#include "ui/progress/sync_confirm_dlg.h"

class CAppDoc;

// The document's title, path name, both base directories, the document itself and the
// statistics of its plan as it stands (all zero, not loaded, for a document without its
// roots); switched on. Every other field of summary is overwritten.
void FillSyncSummary(CAppDoc& document, SyncSummary& summary);
