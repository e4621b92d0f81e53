/*
 * Fills a SyncSummary from one open profile: its title, path name, both base directories, a
 * pointer to the document and the statistics computed from its database, then switches it on.
 */
#include "ui/profile/profile_summary.h"

#include "ui/profile/app_doc.h"

void FillSyncSummary(CAppDoc& document, SyncSummary& summary) {
    CSyncDataBase& database = document.Database();
    summary.title = document.GetTitle();
    summary.documentPath = document.GetPathName();
    summary.leftRoot = database.leftRoot;
    summary.rightRoot = database.rightRoot;
    summary.document = &document;
    summary.statistics.Compute(database);
    summary.switchedOn = true;
}
