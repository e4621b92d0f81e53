#pragma once
// The plan grid's two image strips by what each image shows, as
// resources/images/draw_grid_images.py draws them: the row images (bitmap 139: the name
// columns' tree, the status and action cells, column 0's header) and the protection-state
// images (bitmap 168, column 0).

// An image of the row strip; the indexes not named are empty.
enum PlanRowImage : int {
    PRI_FOLDER_EXPANDED = 0,
    PRI_FOLDER_COLLAPSED = 1,
    PRI_FILE = 2,
    PRI_FAILED = 3,  // a failure, an undecided entry
    PRI_DONE = 4,
    PRI_AMBIGUOUS = 5,
    PRI_DELETE = 6,
    PRI_COPY_LEFT_TO_RIGHT = 7,
    PRI_COPY_RIGHT_TO_LEFT = 8,
    PRI_EQUAL = 9,  // equal, or only the database to update
    PRI_SKIP = 10,  // skip, skipped
    PRI_CANCELLED = 11,
    PRI_EXECUTED = 12,  // column 0's header once the plan was executed
    PRI_PREPARED = 13,  // prepared to run; column 0's header
    PRI_RUNNING = 17,
    PRI_DELETE_LEFT = 22,
    PRI_DELETE_RIGHT = 23,
    PRI_AMBIGUOUS_PROFILE = 26,  // a profile whose ambiguous entries need the user
    PRI_FOLDER_UNLISTED = 28,    // a folder that could not be listed
};

// How the protection rules of one kind (normal rules or exclusions) stand for an entry: none
// matches, only inactive ones match, or an active one matches.
enum class RuleImage : int { None = 0, Inactive = 1, Active = 2 };

// The image of the state strip: the normal rules' padlock at the left, the exclusions'
// barred disc at the right, each left out, faded (inactive) or in full colour (active).
constexpr int PlanStateImage(RuleImage normal, RuleImage exclusion) {
    return static_cast<int>(normal) + 3 * static_cast<int>(exclusion);
}
