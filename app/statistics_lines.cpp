/*
 * Builds log lines from the SyncStatistics action blocks. Count reads one action code's tally, and
 * Text and WarningText wrap formatted strings as id-0 lines. Lines with a message id carry the
 * path as their text, for the logger to format. LogStatisticsLines passes the lines on in order.
 */
#include "app/statistics_lines.h"

#include <utility>

#include "resources/checked_format.h"
#include "resources/string_ids.h"

namespace {

int Count(const SyncStatistics::ActionBlock& block, ActionCode code) { return int(block.byCode[code]); }

StatisticsLine Text(CString text) { return {0, LOG_KIND_TEXT, std::move(text)}; }
StatisticsLine WarningText(CString text) { return {0, LOG_KIND_WARNING_TEXT, std::move(text)}; }

}  // namespace

std::vector<StatisticsLine> ScanStatisticsLines(const CString& path, bool scanValid, const SyncStatistics& s,
                                                std::uint32_t activeEntries) {
    // An invalid scan yields this single line, and s is not read at all.
    if (!scanValid) return {{IDS_SCAN_NOT_VALID, LOG_KIND_WARNING, path}};
    const SyncStatistics::ActionBlock& all = s.all;
    std::vector<StatisticsLine> lines;
    lines.push_back(Text(FormatStringId(IDS_SCAN_COUNTS_LINE, path, int(s.leftDirectories), int(s.rightDirectories),
                                        int(s.leftFiles), int(s.rightFiles), int(activeEntries),
                                        int(s.leftDirectories + s.leftFiles), int(s.rightDirectories + s.rightFiles))));
    lines.push_back(Text(FormatStringId(IDS_SCAN_ACTIONS_LINE, path, Count(all, EQUAL), Count(all, AMBIGUOUS),
                                        Count(all, SKIP), Count(all, DEL_M), Count(all, DEL_S), Count(all, CP_M),
                                        Count(all, CP_S), Count(all, DEL_D), Count(all, UPDATE_D))));
    // Only the four copy and delete codes count as work to sync; DEL_D and UPDATE_D touch the
    // database alone.
    const int toSync = Count(all, DEL_M) + Count(all, DEL_S) + Count(all, CP_M) + Count(all, CP_S);
    // The verdicts are checked in order of weight, so one ambiguous entry hides any copies: 1
    // ambiguous and 5 copies give only the ambiguous line.
    if (Count(all, AMBIGUOUS) > 0)
        lines.push_back(WarningText(FormatStringId(IDS_AMBIGUOUS_LINE, path, Count(all, AMBIGUOUS))));
    else if (toSync > 0)
        lines.push_back(WarningText(FormatStringId(IDS_NEED_SYNC_LINE, path, toSync)));
    else if (Count(all, DEL_D) + Count(all, UPDATE_D) > 0)
        lines.push_back(WarningText(FormatStringId(IDS_NEED_DATABASE_LINE, path)));
    else
        lines.push_back(Text(FormatStringId(IDS_NO_NEED_LINE, path)));
    return lines;
}

std::vector<StatisticsLine> SyncStatisticsLines(const CString& path, const SyncStatistics& s) {
    // done counts the finished block and all the whole planned block, so each pair in the line
    // reads as finished of total.
    const auto done = [&](ActionCode code) { return Count(s.finished, code); };
    const auto all = [&](ActionCode code) { return Count(s.all, code); };
    std::vector<StatisticsLine> lines;
    lines.push_back(
        Text(FormatStringId(IDS_SYNC_LINE, path, all(EQUAL), done(AMBIGUOUS), all(AMBIGUOUS), done(SKIP), all(SKIP),
                            done(DEL_M), all(DEL_M), done(DEL_S), all(DEL_S), done(CP_M), all(CP_M), done(CP_S),
                            all(CP_S), done(DEL_D), all(DEL_D), done(UPDATE_D), all(UPDATE_D))));
    // The warning depends on the planned ambiguous count, not the finished one.
    if (all(AMBIGUOUS) > 0) lines.push_back({IDS_AMBIGUOUS_SKIPPED, LOG_KIND_WARNING, path});
    return lines;
}

void LogStatisticsLines(CLogger& logger, const std::vector<StatisticsLine>& lines) {
    for (const StatisticsLine& line : lines) logger.Log(line.id, line.kind, line.text);
}
