/*
 * Turns the stored "AutoSyncOnAmbiguous" number into a choice for ambiguous entries, calling ask
 * only when that number is 0.
 */
#include "ui/profile/ambiguous_choice.h"

#include "app/application.h"
#include "platform/gui/window_messages.h"

AmbiguousChoice ChooseForAmbiguousEntries(const std::function<int()>& ask) {
    // Every stored value other than 0 and 1 falls to default, so it keeps the entries without
    // asking.
    switch (GetApp().Preferences().GetNumber(PREF_AUTO_SYNC_ON_AMBIGUOUS)) {
        case 0:
            switch (ask()) {
                case gui::IDYES:
                    return AmbiguousChoice::kResolve;
                case gui::IDNO:
                    return AmbiguousChoice::kKeep;
                default:  // Cancel, and a box that got no answer
                    return AmbiguousChoice::kCancel;
            }
        case 1:
            return AmbiguousChoice::kResolve;
        default:
            return AmbiguousChoice::kKeep;
    }
}
