/*
 * Builds and runs the preferences sheet. PreferencePages turns the stores and the mode into an
 * ordered list of page specs, MakePreferencePage turns each spec into a page, and ShowPreferences
 * adds those pages to a tree sheet. A PreferenceSnapshot of the stores' Dump texts is taken before
 * the modal run. After OK, ApplyPreferenceChanges compares against that snapshot to choose which
 * profile refresh callbacks to run, then reapplies the logging settings. The mode is clamped to
 * 0..2, and mode 2 uses the maintenance caption, opens on the Maintenance page and unlocks profile
 * pages.
 */
#include "ui/prefs/show_preferences.h"

#include <algorithm>

#include "app/application.h"
#include "controls/property_sheet/tree_prop_sheet.h"
#include "platform/gui/system_metrics.h"
#include "resources/captions.h"
#include "resources/checked_format.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/prefs/pref_auto_sync.h"
#include "ui/prefs/pref_general.h"
#include "ui/prefs/pref_informal.h"
#include "ui/prefs/pref_language.h"
#include "ui/prefs/pref_log.h"
#include "ui/prefs/pref_pre_post.h"
#include "ui/prefs/pref_profile.h"
#include "ui/prefs/pref_viewer.h"

namespace {

// The floor for the tree width, which also holds on a very narrow screen.
constexpr int kMinimumTreeWidth = 50;

// The application's pages: kind, dialog, tree path, the modes that show them.
struct ApplicationPage {
    PreferencePageKind kind;
    std::uint32_t dialog;
    std::uint32_t path;
    // Indexed by the clamped mode: Language and Viewer show in every mode, Maintenance only in
    // mode 2.
    bool modes[3];
};
constexpr ApplicationPage kApplicationPages[] = {
    {PreferencePageKind::General, 195, IDS_PREF_GENERAL, {false, true, true}},
    {PreferencePageKind::Language, 162, IDS_PREF_LANGUAGE, {true, true, true}},
    {PreferencePageKind::Viewer, 174, IDS_PREF_VIEWER, {true, true, true}},
    {PreferencePageKind::AutoSync, 200, IDS_PREF_AUTOSYNC, {false, true, true}},
    {PreferencePageKind::Log, 201, IDS_PREF_LOG, {false, true, true}},
    {PreferencePageKind::Maintenance, 196, IDS_PREF_MAINTENANCE, {false, false, true}},
    {PreferencePageKind::Profile, 197, IDS_PREF_NEW_PROFILE, {false, true, true}},
};

CString Escaped(const CString& title) { return TreePropSheet::EscapeTreeTitle(title.view()); }

CString Dump(const CPreferences* store) {
    CString text;
    if (store) store->Dump(text);
    return text;
}

}  // namespace

std::vector<PreferencePageSpec> PreferencePages(const PreferenceStores& stores, int mode) {
    std::vector<PreferencePageSpec> pages;
    // For example, mode 5 is treated as 2 and mode -1 as 0.
    const int m = std::clamp(mode, 0, 2);
    for (const ApplicationPage& row : kApplicationPages) {
        if (!row.modes[m]) continue;
        // Only the Profile row uses the new-profile defaults store, and it is unlocked only in
        // mode 2.
        CPreferences* store = row.kind == PreferencePageKind::Profile
                                  ? static_cast<CPreferences*>(stores.newProfileDefaults)
                                  : stores.application;
        pages.push_back({row.kind, row.dialog, LoadString(row.path), store, CString(),
                         row.kind == PreferencePageKind::Profile && m == 2});
    }
    // Mode 0 shows only the application pages that the table allows for it.
    if (m == 0) return pages;
    // One page per store: a store shown once is not shown again.
    std::vector<const CPreferences*> shown;
    // The project's own PrePost page comes before its members and appears only when the project
    // has a store.
    if (stores.project && stores.project->store) {
        const CString project = Escaped(stores.project->title);
        pages.push_back(
            {PreferencePageKind::PrePost, 204, project + u"::" + LoadString(IDS_PREF_PRE_POST), stores.project->store});
        for (const PreferenceStores::Profile& member : stores.project->members) {
            const CString path = project + u"::" + Escaped(member.title);
            // A member with no store gets an informational page with a note and is not recorded as
            // shown.
            if (!member.store) {
                pages.push_back({PreferencePageKind::Informal, 198, path, nullptr, LoadString(IDS_PROFILE_NOT_LOADED)});
                continue;
            }
            if (std::find(shown.begin(), shown.end(), member.store) != shown.end()) continue;
            shown.push_back(member.store);
            pages.push_back({PreferencePageKind::Profile, 197, path, member.store, CString(), m == 2});
        }
    }
    for (const PreferenceStores::Profile& profile : stores.profiles) {
        if (!profile.store || std::find(shown.begin(), shown.end(), profile.store) != shown.end()) continue;
        shown.push_back(profile.store);
        pages.push_back({PreferencePageKind::Profile, 197,
                         LoadString(IDS_PREF_PROFILES) + u"::" + Escaped(profile.title), profile.store, CString(),
                         m == 2});
    }
    return pages;
}

// A mode other than 2, or no Maintenance page in the list, opens the first page.
int FirstPreferencePage(const std::vector<PreferencePageSpec>& pages, int mode) {
    if (mode != 2) return 0;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].kind == PreferencePageKind::Maintenance) return static_cast<int>(i);
    return 0;
}

std::unique_ptr<CPropertyPage> MakePreferencePage(const PreferencePageSpec& page, const PreferenceStores& stores) {
    switch (page.kind) {
        case PreferencePageKind::General:
            return std::make_unique<CPrefGeneral>(page.store);
        case PreferencePageKind::Language:
            return std::make_unique<CPrefLanguage>(page.store, stores.dataFolder);
        case PreferencePageKind::Viewer:
            return std::make_unique<CPrefViewer>(page.store);
        case PreferencePageKind::AutoSync:
            return std::make_unique<CPrefAutoSync>(page.store);
        case PreferencePageKind::Log:
            return std::make_unique<CPrefLog>(page.store, stores.settings);
        case PreferencePageKind::Maintenance:
            return std::make_unique<CPrefMaintenance>(page.store);
        case PreferencePageKind::Profile: {
            auto profile = std::make_unique<CPrefProfile>(page.store, page.path, stores.settings);
            // A profile page is locked unless its spec says otherwise, which only mode 2 does.
            profile->SetLocked(!page.unlocked);
            return profile;
        }
        case PreferencePageKind::PrePost:
            // This kind of spec is built only from stores.project->store, so the cast gets the
            // project store back.
            return std::make_unique<CPrefPrePost>(static_cast<CProjectPreferences*>(page.store), page.path,
                                                  stores.project ? stores.project->path : CString());
        case PreferencePageKind::Informal:
            return std::make_unique<CPrefInformal>(page.path, page.note);
    }
    // Reached only for a kind the switch does not list, and ShowPreferences adds no page for a
    // null result.
    return nullptr;
}

int PreferenceTreeWidth(std::int32_t stored, int screenWidth) {
    // With stored 2000 on a 1920-wide screen the limit is 960, and stored 10 gives 50. On a screen
    // 60 wide the limit is the 50 floor.
    const int top = std::max(kMinimumTreeWidth, screenWidth / 2);
    return std::clamp<int>(stored, kMinimumTreeWidth, top);
}

// A store listed both as a member and as an open profile is kept twice, and ProfileChanged uses
// the first copy.
PreferenceSnapshot::PreferenceSnapshot(const PreferenceStores& stores) : application_(Dump(stores.application)) {
    auto keep = [this](const PreferenceStores::Profile& profile) {
        if (profile.store) profiles_.emplace_back(profile.store, Dump(profile.store));
    };
    if (stores.project)
        for (const auto& member : stores.project->members) keep(member);
    for (const auto& profile : stores.profiles) keep(profile);
}

bool PreferenceSnapshot::ApplicationChanged(const PreferenceStores& stores) const {
    return Dump(stores.application) != application_;
}

bool PreferenceSnapshot::ProfileChanged(const CProfilePreferences* store) const {
    for (const auto& [kept, text] : profiles_)
        if (kept == store) return Dump(store) != text;
    // A store that was not in the snapshot counts as unchanged.
    return false;
}

void ApplyPreferenceChanges(const PreferenceStores& stores, const PreferenceSnapshot& before) {
    // A change to the application store redraws every profile that has a refresh callback.
    const bool everything = before.ApplicationChanged(stores);
    std::vector<const CProfilePreferences*> redrawn;
    auto redraw = [&](const PreferenceStores::Profile& profile) {
        if (!profile.store || !profile.refresh) return;
        // Each store is refreshed at most once, even when it is listed both as a member and as an
        // open profile.
        if (std::find(redrawn.begin(), redrawn.end(), profile.store) != redrawn.end()) return;
        if (!everything && !before.ProfileChanged(profile.store)) return;
        redrawn.push_back(profile.store);
        profile.refresh();
    };
    if (stores.project)
        for (const auto& member : stores.project->members) redraw(member);
    for (const auto& profile : stores.profiles) redraw(profile);
    CApp& app = GetApp();
    // Logging settings are reapplied on every OK, whether or not they changed.
    if (stores.application) app.Logger().SetUTC(stores.application->GetBool(PREF_LOG_SHOW_UTC));
    app.ConfigureFileLogging();
}

int ShowPreferences(gui::Window* parent, int mode, const PreferenceStores& stores) {
    const std::vector<PreferencePageSpec> pages = PreferencePages(stores, mode);
    TreePropSheet::CTreePropSheet sheet(CaptionFromId(mode == 2 ? IDS_MAINTENANCE_CAPTION : IDS_PREFERENCES_CAPTION),
                                        parent, FirstPreferencePage(pages, mode));
    sheet.SetTreeViewMode(true, true, false);
    // Without an application store, 200 is used before clamping.
    const std::int32_t stored = stores.application ? stores.application->GetNumber(PREF_PREF_TREE_WIDTH) : 200;
    sheet.SetTreeWidth(PreferenceTreeWidth(stored, gui::GetSystemMetrics(gui::SM_CXSCREEN)));
    sheet.SetEmptyPageText(LoadTemplate(IDS_PREF_EMPTY_PAGE));
    for (const PreferencePageSpec& page : pages)
        if (auto made = MakePreferencePage(page, stores)) sheet.AddPage(std::move(made));
    // The snapshot is taken before DoModal because the pages store during it, on OK, so the later
    // comparison sees the new values.
    const PreferenceSnapshot before(stores);
    const int result = sheet.DoModal();
    // Cancel leaves everything unapplied, and the sheet's result is returned either way.
    if (result == gui::IDOK) ApplyPreferenceChanges(stores, before);
    return result;
}
