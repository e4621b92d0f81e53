#pragma once
// The statistics lines a profile writes to the application log after a scan and after a
// synchronisation, made from the plan's SyncStatistics.
//
// After a scan: without a valid scan only the warning 1413 "Directory scan is not valid."
// with the path. Otherwise the counts line 1301 (folders and files by side, the index's
// active entries, the entries by side), the action line 1302 (all entries by action code),
// then one verdict: ambiguous entries (1306, a warning), else entries to copy or delete (1307,
// a warning, their sum), else database-only updates (1308, a warning), else nothing to do
// (1309).
// After a synchronisation: line 1305 with each action code's finished and total counts (EQUAL
// only its total), then, when ambiguous entries stayed, the warning 1314 with the path.
//
// Pure values and functions, but for the logging of the lines; the strings come from the
// program's string table. Nothing throws except std::bad_alloc.
#include <cstdint>
#include <vector>

#include "engine/execute/sync_statistics.h"
#include "engine/log/logger.h"
#include "platform/core/cstring.h"

// One line for the application log: a message by string id with the path as its argument
// text, or a formatted text (id 0).
struct StatisticsLine {
    std::uint32_t id = 0;
    LogKind kind = LOG_KIND_TEXT;
    CString text;
    friend bool operator==(const StatisticsLine&, const StatisticsLine&) = default;
};

// path: the profile's path, as every line names it; activeEntries: the index's entries that
// are not DEL_D (Proxy::GetActiveCount). statistics is read only when scanValid.
std::vector<StatisticsLine> ScanStatisticsLines(const CString& path, bool scanValid, const SyncStatistics& statistics,
                                                std::uint32_t activeEntries);
std::vector<StatisticsLine> SyncStatisticsLines(const CString& path, const SyncStatistics& statistics);

// Each line to the logger with its id, kind and text, in order.
void LogStatisticsLines(CLogger& logger, const std::vector<StatisticsLine>& lines);
