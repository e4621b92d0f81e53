#pragma once
// The preferences sheet: one tree property sheet (controls/property_sheet) whose pages edit
// the application's stores and the stores of the open project and profiles.
//
// ShowPreferences(mode): 0 the normal user level (the language and viewer pages only), 1 the
// expert level, 2 the maintenance sheet (every page, the maintenance page shown first).
// Caption string 1031 ("Maintenance") in mode 2, else 1036 ("Preferences"); OK and Cancel
// only; the tree with page captions, as wide as "PrefTreeWidth" (PreferenceTreeWidth).
//
// The pages, in order (PreferencePages): General, Language, Viewer, AutoSync, Log facility,
// Maintenance and New Profile Defaults under "Application"; with a project open, its
// pre/post page and one page per member under the project's title (a member that is not
// loaded gets a note, string 1220); then one page per open profile under string 1040. One
// page per store: a store already shown (a loaded member's) gets no second page. Titles are
// escaped (tree_page_path.h), so a title holding "::" or '\' stays one level. Profile pages
// lock "TestPatternCount" outside mode 2.
//
// After OK (ApplyPreferenceChanges): when this sheet changed a value of the application's
// store, every open profile redraws its views; otherwise only the profiles whose own store
// it changed. Then "LogShowUTC" goes to the application log and file logging is configured
// again. Values stay in memory: the application's stores reach the settings at exit, a
// profile's store with its document.
//
// Stores are not owned and must outlive the call. User-interface thread only.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/preferences.h"
#include "controls/property_sheet/property_page.h"
#include "platform/core/cstring.h"

class RegistryProfile;
namespace gui {
class Window;
}

struct PreferenceStores {
    // An open profile, or a project's member (store null: not loaded).
    struct Profile {
        CString title;
        CProfilePreferences* store = nullptr;
        std::function<void()> refresh;  // redraws the profile's views
    };
    struct Project {
        CString title;
        CProjectPreferences* store = nullptr;
        std::vector<Profile> members;
        CString path;  // the project file's absolute path (empty while it has none): the file
                       // its pre/post page confirms the stored commands for
    };

    CAppPreferences* application = nullptr;
    CProfilePreferences* newProfileDefaults = nullptr;
    std::optional<Project> project;
    std::vector<Profile> profiles;        // every open profile document
    CString dataFolder;                   // the language and help files' folder
    RegistryProfile* settings = nullptr;  // the file dialogs' remembered folders
};

enum class PreferencePageKind { General, Language, Viewer, AutoSync, Log, Maintenance, Profile, PrePost, Informal };

// One page of the sheet.
struct PreferencePageSpec {
    PreferencePageKind kind;
    std::uint32_t dialog = 0;
    CString path;                   // the tree path, titles escaped
    CPreferences* store = nullptr;  // null for a note
    CString note;                   // a note page's text
    bool unlocked = false;          // a profile page of the maintenance sheet
};

std::vector<PreferencePageSpec> PreferencePages(const PreferenceStores& stores, int mode);
// The page shown first: the maintenance page in mode 2, else the first.
int FirstPreferencePage(const std::vector<PreferencePageSpec>& pages, int mode);
std::unique_ptr<CPropertyPage> MakePreferencePage(const PreferencePageSpec& page, const PreferenceStores& stores);
// The stored width from 50 pixels to half the screen's width (the stored value stays).
int PreferenceTreeWidth(std::int32_t stored, int screenWidth);

// What the stores hold before the sheet, to know afterwards what it changed.
class PreferenceSnapshot {
public:
    explicit PreferenceSnapshot(const PreferenceStores& stores);
    bool ApplicationChanged(const PreferenceStores& stores) const;
    bool ProfileChanged(const CProfilePreferences* store) const;

private:
    CString application_;
    std::vector<std::pair<const CProfilePreferences*, CString>> profiles_;
};

// The redraw rules and the log's settings after OK.
void ApplyPreferenceChanges(const PreferenceStores& stores, const PreferenceSnapshot& before);

// Runs the sheet; IDOK or IDCANCEL.
int ShowPreferences(gui::Window* parent, int mode, const PreferenceStores& stores);
