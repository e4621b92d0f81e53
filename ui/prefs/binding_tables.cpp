/*
 * Defines each page's rows of preference key, control and spin control, with every array closed by
 * a kBindingEnd row.
 */
#include "ui/prefs/binding_tables.h"

// Control ids are per dialog, so 1002 and 1052 appear here and in the maintenance table for
// different keys.
const PreferenceBinding kGeneralBindings[] = {
    {PREF_OPEN_PROJECT_USER_SELECT, 1044, 0},
    {PREF_AMBIGUOUS_IS_NOT_HARMLESS, 1045, 0},
    {PREF_SHOW_GMT, 1046, 0},
    {PREF_BATCH_ERROR_REP_RATE, 1002, 1052},
    {kBindingEnd, 0, 0},
};

const PreferenceBinding kMaintenanceBindings[] = {
    {PREF_USER_LEVEL, 1002, 1052},
    {PREF_PREF_TREE_WIDTH, 1004, 1051},
    {PREF_AUTO_SIZE_CACHE_THRESHOLD, 1005, 1053},
    {kBindingEnd, 0, 0},
};

const PreferenceBinding kProfileBindings[] = {
    {PREF_IGNORE_ARCHIVE_BIT, 1044, 0},           {PREF_AUTO_DST_COMPENSATION, 1045, 0},
    {PREF_HIDE_HARMLESS_AFTER_SCAN, 1046, 0},     {PREF_SYNC_IGNORE_ERRORS, 1047, 0},
    {PREF_IGNORE_INACCESSIBLE_DIRS, 1048, 0},     {PREF_COPY_TRADITIONAL, 1049, 0},
    {PREF_COPY_BUFFER_SIZE, 1002, 1052},          {PREF_AUTO_RETRY_DELAY_ON_ERROR, 1004, 1051},
    {PREF_PRECISION_ENTRY_PAIR_COMP, 1005, 1053}, {PREF_PRECISION_TIME_STAMP_COMP, 1006, 1054},
    {PREF_TEST_PATTERN_COUNT, 1007, 1055},        {kBindingEnd, 0, 0},
};

// 1081 is the box that pref_log uses to enable the file controls, and 1086 and 1087 are the file
// limit and its spin.
const PreferenceBinding kLogBindings[] = {
    {PREF_LOG_FILE_ENABLE, 1081, 0},
    {PREF_LOG_FILE_TRUNCATE, 1085, 0},
    {PREF_LOG_FILE_AUTO_SYNC, 1082, 0},
    {PREF_LOG_WINDOW_LIMIT, 1079, 1080},
    {PREF_LOG_FILE_LIMIT, 1086, 1087},
    {PREF_LOG_SHOW_UTC, 1084, 0},
    {kBindingEnd, 0, 0},
};

// Only the end row, so a page given this table binds none of its controls through it.
const PreferenceBinding kNoBindings[] = {
    {kBindingEnd, 0, 0},
};
