#pragma once
// The names of the program's command ids, and of the menus, accelerator table and toolbars
// that carry them (resources/menus.txt, resources/main_window.txt): the one place they are
// spelled. Every command a menu, accelerator or toolbar uses has its name here, once, and no
// id has two names (tests/resources/resource_ids_test.cpp checks both). Which window carries
// each command out is said by that window's command table (platform/gui/command_target.h).
#include <cstdint>

enum CommandId : int {
    // File
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FIRST = 57616,  // the recent files, 57616 to 57631
    ID_FILE_MRU_LAST = 57631,
    ID_FILE_SAVE_ALL = 33030,
    ID_QUICKSTART = 33000,
    ID_REPORT = 33152,
    ID_APP_EXIT = 57665,

    // Edit: undo, the selection, the plan edits
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_ADDITIVE_SELECTION = 32820,
    ID_SELECT_ALL = 32821,
    ID_SELECT_SUBTREE = 32822,
    ID_TOGGLE_SELECTION = 32823,
    ID_SELECT_AMBIGUOUS = 32824,  // "Select Action Code", 32824 to 32829
    ID_SELECT_SKIP = 32825,
    ID_SELECT_DELETE_LEFT = 32826,
    ID_SELECT_DELETE_RIGHT = 32827,
    ID_SELECT_COPY_LEFT_TO_RIGHT = 32828,
    ID_SELECT_COPY_RIGHT_TO_LEFT = 32829,
    ID_SELECT_AFFECTED_LEFT = 32830,
    ID_SELECT_AFFECTED_RIGHT = 32831,
    ID_SELECT_INVOLVED = 32832,
    ID_SELECT_EXCLUDED = 32833,
    ID_SELECT_PROTECTED = 32834,
    ID_SELECT_BY_FILTER = 32835,
    ID_DOMINATE_LEFT = 32841,  // CSyncDataBase::ChangeDominate(DOMINATE_LEFT)
    ID_DOMINATE_RIGHT = 32842,
    ID_PROTECTION_SETTINGS = 32843,  // ModifyProtFilters
    ID_GLOBAL_BEST_CHOICE = 32844,   // BestChoice, every entry marked
    ID_BEST_CHOICE = 32845,
    ID_SKIP = 32846,  // "Change Action Code", 32846 to 32851
    ID_INVERSE_SKIP = 32847,
    ID_DELETE_LEFT = 32848,
    ID_DELETE_RIGHT = 32849,
    ID_COPY_LEFT_TO_RIGHT = 32850,
    ID_COPY_RIGHT_TO_LEFT = 32851,
    ID_ACTIVATE_PROTECTION = 32852,  // "Change Protection State", 32852 to 32855
    ID_EXCLUDE_PROTECTION = 32853,
    ID_ALTER_PROTECTION = 32854,
    ID_REMOVE_PROTECTION = 32855,
    ID_SELECTION_SETTINGS = 32856,  // SetSelFilters
    ID_SWITCH_SIDES = 32926,

    // View: bars, the plan's columns and rows
    ID_VIEW_TOOLBAR_GENERAL = 32912,  // 32912 to 32916: a toolbar shown or hidden
    ID_VIEW_TOOLBAR_EDIT = 32913,
    ID_VIEW_TOOLBAR_VIEW = 32914,
    ID_VIEW_TOOLBAR_SELECT = 32915,
    ID_VIEW_TOOLBAR_PROJECT = 32916,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_PROJECT_WINDOW = 33148,  // toggles the project window
    ID_VIEW_LOG_WINDOW = 33170,      // toggles the log window
    ID_SHOW_PROJECT_WINDOW = 59397,  // shows it
    ID_SHOW_LOG_WINDOW = 59398,      // shows it and gives it the focus
    ID_VIEW_ATTRIBUTES = 32773,      // a pair of plan columns shown or hidden
    ID_VIEW_TIME = 32774,
    ID_VIEW_DATE = 32775,
    ID_VIEW_SIZE = 32928,
    ID_VIEW_RESTORE_ALL = 32776,
    ID_PREVIOUS_SELECTION = 32777,
    ID_NEXT_SELECTION = 32778,
    ID_COLLAPSE_ALL = 32910,
    ID_EXPAND_ALL = 32911,
    ID_HIDE_HARMLESS = 32917,
    ID_HIDE_UNSELECTED = 33160,

    // An entry's files (the profile view's context menu)
    ID_VIEW_LEFT = 32935,
    ID_OPEN_LEFT = 32936,
    ID_VIEW_RIGHT = 32937,
    ID_OPEN_RIGHT = 32938,
    ID_COMPARE = 32939,
    ID_PROPERTIES_RIGHT = 32940,
    ID_PROPERTIES_LEFT = 32941,

    // Profile
    ID_SCAN = 32800,
    ID_BINARY_SCAN = 33166,
    ID_SYNCHRONIZE = 32801,
    ID_CHANGE_DIRECTORIES = 32857,

    // Project
    ID_PROJECT_NEW = 33100,
    ID_PROJECT_OPEN = 33101,
    ID_PROJECT_CLOSE = 33104,
    ID_PROJECT_MRU_FIRST = 33011,  // the recent projects, 33011 to 33026
    ID_PROJECT_MRU_LAST = 33026,
    ID_PROJECT_REPORT = 33123,
    ID_BATCH_SYNC = 33124,
    ID_BATCH_SCAN = 33125,
    ID_BATCH_BINARY_SCAN = 33167,
    ID_ADD_ACTIVE_PROFILE = 33120,
    ID_REMOVE_ACTIVE_PROFILE = 33121,
    ID_LOAD_MEMBERS = 33122,
    ID_ADD_NEW_PROFILE = 33131,
    ID_ADD_PROFILE_FILE = 33132,
    ID_REMOVE_MEMBERS = 33151,

    // Options
    ID_PREFERENCES = 33161,
    ID_USER_LEVEL_NORMAL = 33163,
    ID_USER_LEVEL_EXPERT = 33165,
    ID_MAINTENANCE_KEYS = 33153,        // arms the maintenance key sequence
    ID_EXPORT_PROFILE_CONTENT = 33154,  // the maintenance menu: the profile's content as a text file
    ID_CLEAR_DATABASE = 33155,          // the maintenance menu: the profile's database emptied, then a scan
    ID_MAINTENANCE_SETTINGS = 33156,

    // Window
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_WINDOW_TILE_VERT = 57652,
    ID_NEXT_WINDOW = 61188,
    ID_PREVIOUS_WINDOW = 61189,
    ID_WINDOW_LIST = 33040,      // "&Windows...": the window list
    ID_FIRST_MDI_CHILD = 65280,  // the Window menu's child entries, nine at most
    ID_LAST_MDI_CHILD = 65288,

    // Help
    ID_HELP_TOPICS = 57667,
    ID_HELP_SHORTCUTS = 32943,  // the help on the program's keys
    ID_APP_ABOUT = 57664,

    // The project window's context menu
    ID_PROJECT_DOCKED = 33149,
    ID_PROJECT_HIDE = 33150,

    // The log window's context menu
    ID_LOG_DOCKED = 33171,
    ID_LOG_HIDE = 33172,
    ID_LOG_SAVE = 33173,
    ID_LOG_CLEAR = 33174,
    ID_LOG_COPY = 33175,
};

// The window list's buttons (dialog 188): the commands it carries out on the selected windows.
enum WindowListCommand : int {
    ID_WINDOWS_ACTIVATE = 3,
    ID_WINDOWS_SAVE = 5,
    ID_WINDOWS_CLOSE = 6,
    ID_WINDOWS_TILE_HORZ = 1017,
    ID_WINDOWS_MINIMIZE = 1091,
    ID_WINDOWS_CASCADE = 1095,
    ID_WINDOWS_TILE_VERT = 32892,
};

// The menus, the accelerator table and the toolbars.
enum MenuResourceId : std::uint32_t {
    IDR_MAIN_MENU = 128,     // the main window's while no profile window is active
    IDR_PROFILE_MENU = 129,  // while one is
    IDR_ENTRY_MENU = 171,    // the entry popups of the profile view's context menu
    IDR_MAINTENANCE_MENU = 190,
    IDR_PROJECT_MENU = 172,  // the project window's context menu
    IDR_LOG_MENU = 202,      // the log window's context menu
};
enum AcceleratorResourceId : std::uint32_t {
    IDR_MAIN_ACCELERATORS = 128,
};
enum ToolbarResourceId : std::uint32_t {
    IDR_TOOLBAR_GENERAL = 128,
    IDR_TOOLBAR_SELECT = 147,
    IDR_TOOLBAR_EDIT = 149,
    IDR_TOOLBAR_VIEW = 153,
    IDR_TOOLBAR_PROJECT = 185,
};
