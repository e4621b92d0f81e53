#pragma once
// Names of the string-table ids (resources/strings.txt) that code and the other resource texts
// refer to: the one place they are spelled. Every @N text of menus.txt, main_window.txt and
// dialogs.txt has its name here, and no id has two names (tests/resources/resource_ids_test.cpp).
#include <cstdint>

enum StringId : std::uint32_t {
    IDS_WINDOW_LIST_ITEM = 135,  // the Window menu's "&Windows..."
    IDS_SYNC_RATE = 139,         // the synchronisation's rate line
    IDS_SYNC_COPY = 140,         // the synchronisation's action lines, 140 to 145
    IDS_SYNC_DELETE = 141,
    IDS_SYNC_UPDATE_DATABASE = 142,
    IDS_SYNC_FROM = 143,
    IDS_SYNC_TO = 144,
    IDS_SYNC_SKIP = 145,
    IDS_BATCH_LINE = 146,            // "Batch: %i/%i"
    IDS_LOG_FILE_NAME = 147,         // the saved log's proposed file name
    IDS_PLAN_COLUMN_TITLES = 150,    // the plan grid's 13 column titles, one a line
    IDS_PLAN_STATUS_WORDS = 151,     // the six execution status words, one a line
    IDS_FILTER_COLUMN_TITLES = 152,  // the filter dialogs' six column titles, one a line
    IDS_REPORT_HEADER_TEXTS = 154,   // the report's groups and row notes, one a line
    IDS_REPORT_COLUMN_TITLES = 155,  // the report's second header row, one a column
    IDS_SYNC_CONFIRM_TEXTS = 156,    // the confirmation's fifteen texts, one a line
    IDS_MSGBOX_BUTTONS = 157,        // the standard buttons' captions, at their ids between "\n"
    IDS_LOG_TEMPLATES = 160,         // the five log-entry templates, one a line
    IDS_SCAN_DIRECTORIES = 1000,
    IDS_SYNCHRONIZE = 1001,
    IDS_NEW_PROFILE = 1002,
    IDS_CHANGE_ACTION_CODE = 1003,
    IDS_DOMINATE = 1004,
    IDS_PROTECTION_FILTER_SETTINGS = 1006,
    IDS_SELECTION_FILTER_SETTINGS = 1007,
    IDS_SELECT_DIRECTORY = 1008,
    IDS_ABOUT_CAPTION = 1015,
    IDS_PROJECT_REPORT = 1023,
    IDS_PROFILE_REPORT = 1024,
    IDS_EXPORT_PROFILE_CONTENT = 1028,
    IDS_CLEAR_DATABASE = 1029,
    IDS_CHANGE_DIRECTORIES = 1030,
    IDS_LOG = 1042,
    IDS_SAVE_LOG = 1043,
    IDS_BINARY_FILE_COMPARISON = 1044,
    IDS_BINARY_SCAN = 1046,
    IDS_CLOSE_PROFILE = 1049,
    IDS_LOG_TO_FILE = 1052,
    IDS_GLOBAL_BEST_CHOICE = 1053,
    IDS_DST_COMPENSATION = 1057,
    IDS_IMPORT_PROTECTION_FILTER = 1059,
    IDS_IMPORT_SELECTION_FILTER = 1060,
    IDS_ABOUT_MAKER = 1063,      // the about box's maker line
    IDS_ABOUT_WEB_LINK = 1064,   // the project's home page
    IDS_ABOUT_MAIL_LINK = 1065,  // the project's contact address
    IDS_SCAN_STILL_RUNNING = 1100,
    IDS_SYNC_STILL_RUNNING = 1101,
    IDS_SAVE_PROFILE_CHANGES = 1104,
    IDS_DST_SHIFT_DETECTED = 1109,
    IDS_CLEAR_DATABASE_QUESTION = 1110,
    IDS_CHANGE_ROOTS_QUESTION = 1111,
    IDS_RESOLVE_AMBIGUOUS = 1114,
    IDS_CANCELLED_BY_USER = 1200,
    IDS_SUCCESSFUL_FINISHED = 1201,
    IDS_SCANNING = 1202,
    IDS_CLEANING_DATABASE = 1203,
    IDS_FINISHED_WITH_ERRORS = 1204,
    IDS_ACTION_CODE_NOT_APPLICABLE = 1205,
    IDS_DOMINATION_INCOMPLETE = 1206,
    IDS_PROFILE_DUMP = 1216,         // the export's header: twelve texts
    IDS_PROFILE_DUMP_LEGEND = 1217,  // the export's legend, ending in the records' heading
    IDS_OS_MESSAGE_DETAILS = 1219,
    IDS_IMPORT_NO_FILTERS = 1230,
    IDS_COMPARING_CONTENTS = 1221,
    IDS_PROCEDURE_CANCELLED = 1224,
    IDS_PATHS_LINE = 1300,  // the profile's log lines, 1300 to 1309
    IDS_SCAN_COUNTS_LINE = 1301,
    IDS_SCAN_ACTIONS_LINE = 1302,
    IDS_SYNC_LINE = 1305,
    IDS_AMBIGUOUS_LINE = 1306,
    IDS_NEED_SYNC_LINE = 1307,
    IDS_NEED_DATABASE_LINE = 1308,
    IDS_NO_NEED_LINE = 1309,
    IDS_TIME_IN_UTC = 1311,
    IDS_TIME_IN_LOCAL = 1312,
    IDS_AMBIGUOUS_SKIPPED = 1314,
    IDS_NOTHING_TO_PROCESS = 1315,
    IDS_CLOSING_UNSAVED = 1318,
    IDS_ERR_NOT_A_DIRECTORY = 1400,
    IDS_ERR_DIR_NOT_EMPTY = 1401,
    IDS_ERR_PATH_TOO_LONG = 1402,
    IDS_ERR_BAD_SIGNATURE = 1403,
    IDS_ERR_UNSUPPORTED_VERSION = 1404,
    IDS_ERR_BAD_FORMAT = 1405,
    IDS_ERR_READ_WRITE = 1406,
    IDS_LOG_FILE_OPEN_FAILURE = 1412,
    IDS_SCAN_NOT_VALID = 1413,
    IDS_ERR_BAD_EXIT_CODE = 1414,
    IDS_ERR_NESTED_ROOTS = 1415,
    IDS_ERR_UNKNOWN = 1416,
    IDS_ERR_CHANGED_SINCE_SCAN = 1417,
    IDS_ERR_TEST_PATTERN_PLAN = 1418,  // the plan of a generated test tree is not carried out
    IDS_ERR_PROFILE_IN_USE = 1419,     // another running program has the profile open
    IDS_SCAN_WALK_INCOMPLETE = 1440,
    IDS_SCAN_ROOT_LISTS_NOTHING = 1441,
    IDS_SCAN_SKIP_SYMLINK = 1442,
    IDS_SCAN_SKIP_SPECIAL = 1443,
    IDS_SCAN_SKIP_BACKSLASH = 1444,
    IDS_SCAN_SKIP_CASE_TWIN = 1445,
    IDS_SCAN_SKIP_NAME_TOO_LONG = 1446,
    IDS_SCAN_TEMPORARY_REMOVED = 1447,
    IDS_SCAN_SKIP_PATH_TOO_LONG = 1448,
    IDS_PROFILE_DUPLICATE_ENTRY = 1460,  // a profile entry stored twice; the text is its path
    IDS_SETTINGS_DAMAGED = 1470,         // what opening the settings file found; the text is the file
    IDS_SETTINGS_NEWER = 1471,
    IDS_SETTINGS_READ_ONLY = 1472,
    IDS_SETTINGS_BUSY = 1473,
    IDS_SETTINGS_NOT_KEPT = 1474,
    IDS_SETTINGS_NOT_SAVED = 1475,           // "%s" the file, "%s" the system's reason
    IDS_SELECTION_RULE_FAILED = 1480,        // a selection rule's search failed: not selected by it
    IDS_SELECTION_EXCLUSION_FAILED = 1481,   // a selection exclusion's search failed: not excluded
    IDS_PROTECTION_RULE_FAILED = 1482,       // a protection rule's search failed: protected
    IDS_PROTECTION_EXCLUSION_FAILED = 1483,  // a protection exclusion's search failed: not applied
    IDS_RULE_NOT_COMPILED = 1484,            // a regular expression that does not compile
    IDS_REPLACE_EXISTING_FILE = 1496,        // a save dialog's question before it replaces a file
    IDS_BUTTON_SAVE_ALL = 1500,
    IDS_BUTTON_DISCARD_ALL = 1501,
    IDS_BUTTON_YES_TO_ALL = 1502,
    IDS_BUTTON_NO_TO_ALL = 1503,
    IDS_BUTTON_MORE = 1504,
    IDS_BUTTON_REPORT = 1505,
    IDS_BUTTON_IGNORE_ALL = 1507,
    IDS_BUTTON_ALL = 1508,
    IDS_APP_TITLE = 57344,
    IDS_SAVE_AS_TITLE = 61441,
    IDS_UNTITLED = 61443,
    IDS_SAVE_COPY_TITLE = 61444,
    IDS_HIDE = 61457,  // the log window's hide item
};

// The application object and the main window.
enum AppStringId : std::uint32_t {
    IDS_PROFILE_DOC_STRING = 129,  // the profile type: "\n...\n...\nfilter name\n.kem\n..."
    IDS_PROJECT_DOC_STRING = 130,  // the project type, the same fields
    IDS_OLD_PROFILE_TYPES = 131,   // the earlier program's profile types: name/extension pairs
    IDS_TOOLBAR_MAIN = 1009,       // the toolbars' captions, 1009 to 1013
    IDS_PROJECT_WINDOW = 1014,
    IDS_SAVE_PROFILE_TITLE = 1019,
    IDS_LOAD_PROFILE_TITLE = 1020,
    IDS_SAVE_PROJECT_TITLE = 1021,
    IDS_LOAD_PROJECT_TITLE = 1022,
    IDS_ENTER_EXPERT_LEVEL = 1113,
    IDS_AUTOSYNC_DISABLED = 1222,
    IDS_AUTOSYNC_LEVEL = 1223,
    IDS_BUSY_CANNOT_CLOSE = 1231,
    IDS_BACKGROUND_IGNORED = 1303,
    IDS_FILE_LOGGING_LEVEL_0 = 1310,
    IDS_USER_LEVEL = 1317,
    IDS_AUTOSYNC = 1048,                    // "AutoSync": the unattended run's log entries and tray line
    IDS_AUTOSYNC_CLOSE_APPLICATION = 1115,  // asked after a command-line run in a visible window
    IDS_AUTOSYNC_CLOSE_DOCUMENTS = 1116,    // asked after a run without the close-after flag
    IDS_AUTOSYNC_ACTIVE = 1226,             // the balloon while it runs: "%s is active.\nProcessing \"%s\""
    IDS_AMBIGUOUS_KEPT_LEFT = 1560,         // an ambiguous entry the unattended best choice settled
    IDS_AMBIGUOUS_KEPT_RIGHT = 1561,
    IDS_AMBIGUOUS_DELETED_LEFT = 1562,
    IDS_AMBIGUOUS_DELETED_RIGHT = 1563,
    IDS_UNATTENDED_ANSWER = 1564,    // "%s" the question's text, "%s" the answer
    IDS_SIGNAL_RECEIVED = 1565,      // "%s" the signal's name
    IDS_AUTOSYNC_NEEDS_FILE = 1566,  // a headless start with /AutoSync and no file
    IDS_NEEDS_DISPLAY = 1567,        // a headless start that is no unattended run
    IDS_PANE_AUTOSYNC = 34003,       // the status panes: " AutoSync "
    IDS_PANE_LEFT_COUNTS = 34000,    // " Folders: %1!u!, Files: %2!u! "
    IDS_PANE_RIGHT_COUNTS = 34001,
    IDS_PANE_SELECTED = 34002,            // " Sel.: %1!u! "
    IDS_FAILED_TO_OPEN_DOCUMENT = 61697,  // also a project file named while projects cannot be opened
};

// Projects: the project document, its batches, its window and its report.
enum ProjectDocumentStringId : std::uint32_t {
    IDS_NEW_PROJECT = 1018,         // "Create a new project"
    IDS_LOAD_MEMBERS = 1025,        // "Load member profiles"
    IDS_REMOVE_MEMBERS = 1026,      // "Remove member profiles"
    IDS_PROJECT_PROCESSING = 1027,  // the batch message's caption
    IDS_CLOSE_PROJECT = 1050,
    IDS_BATCH_SYNC = 1054,
    IDS_SAVE_PROJECT_CHANGES = 1105,  // "Save changes in project environment to %s?"
    IDS_TOO_MANY_ERRORS = 1106,
    IDS_CONTINUE_REMAINING = 1107,
    IDS_NOT_ALL_SUCCESSFUL = 1214,  // the batch's report that offers the project report
    IDS_NOT_ALL_PROCESSED = 1215,
    IDS_PROJECT_ALREADY_OPEN = 1227,  // Quickstart's unattended run of the open project
    IDS_MEMBER_NOT_OPEN = 1304,
    IDS_REMOVE_MEMBER = 1313,
    IDS_NO_MEMBER_LOADED = 1316,
    IDS_ADD_MEMBER = 1319,
};

// Languages, help and the preferences sheet.
enum PrefStringId : std::uint32_t {
    IDS_LANGUAGE_NAME = 132,     // a language's name ("US-English")
    IDS_NO_HELP_FILE = 133,      // the note of a language without a help file
    IDS_SHEET_BUTTONS = 159,     // the sheet's button captions, one a line
    IDS_AUTOSYNC_CHOICES = 161,  // the AutoSync page's six combo items, one a line
    IDS_PREF_LANGUAGE = 1016,    // the pages' tree paths, also their help ids
    IDS_PREF_VIEWER = 1017,
    IDS_PREF_GENERAL = 1037,
    IDS_PREF_MAINTENANCE = 1038,
    IDS_PREF_NEW_PROFILE = 1039,
    IDS_PREF_PROFILES = 1040,  // the node of the open profiles
    IDS_PREF_AUTOSYNC = 1047,
    IDS_PREF_LOG = 1051,
    IDS_PREF_PRE_POST = 1058,  // also the pre/post page's caption, the run's caption and log title
    IDS_MAINTENANCE_CAPTION = 1031,
    IDS_PREFERENCES_CAPTION = 1036,
    IDS_LOAD_HELP_FILE = 1032,
    IDS_LOAD_VIEWER = 1033,
    IDS_LOAD_COMPARE_TOOL = 1034,
    IDS_HELP_EXPERT_LEVEL = 1035,  // the help topic of the expert level's question
    IDS_IMPORT_PREFERENCES = 1041,
    IDS_NO_HELP_FOR_LANGUAGE = 1103,
    IDS_LANGUAGE_NEXT_START = 1212,
    IDS_PROFILE_NOT_LOADED = 1220,
    IDS_PRE_POST_BAD_EXIT = 1228,  // "... bad exit code %u (OK:%u)." (the page's Test and the run's log)
    IDS_PRE_POST_SUCCESS = 1229,   // "... with exit code %u."
    IDS_MISSING_HELP_FILE = 1408,
    IDS_HELP_FILE_NOT_VALID = 1409,
    IDS_LOG_PATH_MISSING = 1411,
    IDS_LANGUAGE_FILE_REFUSED = 1530,  // the log lines of a language file (the file in front)
    IDS_LANGUAGE_STRING_REFUSED = 1531,
    IDS_LANGUAGE_DIALOG_REFUSED = 1532,
    IDS_LANGUAGE_MENU_REFUSED = 1533,
    IDS_LANGUAGE_KIND_IGNORED = 1534,
    IDS_PREF_EMPTY_PAGE = 1535,  // the sheet's text for a node without a page ("%s": the node)
};

// The Quickstart dialog, the project selection and the pre- and post-processing.
enum ProjectStringId : std::uint32_t {
    IDS_QUICKSTART_TEXTS = 158,  // the Quickstart rows' texts, one a line
    IDS_KEEP_RECENT_REMOVALS = 1108,
    IDS_PREPOST_CONFIRM_PRE = 1540,   // the question before an unconfirmed command at the open
    IDS_PREPOST_CONFIRM_POST = 1541,  // ... at the close
    IDS_PREPOST_DECLINED = 1542,      // the warning when the user said No
    IDS_PREPOST_UNCONFIRMED_UNATTENDED = 1543,
    IDS_PREPOST_NOT_RUN = 1544,  // the run's window could not be shown
};
