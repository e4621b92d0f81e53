#pragma once
// The walks over a profile's plan behind the profile window's selection and hiding commands.
// Each marks entries (SetEntrySelectionMark: the record's FG_MARKED and its filter state's
// mark) for the view to select them (the Select commands) or to keep their rows shown (Hide
// Harmless, Hide Unselected); none clears a mark that is set. The document sends the hint
// that hands the marks to its views.
//
// The entries are the Proxy's, in tree order (a directory before its contents), each node
// carrying its depth. An entry's marked byte (ProxyEntry::marked) is the selection the view
// collected into the index; the walks that read it clear it on every entry they pass, so it
// is spent once used. Entries without a node are passed over.
//
// Pure functions over the index and the records it points to; they run on the thread that
// owns the database. Nothing throws.
#include "engine/proxy.h"

class FSTreeNode;

// What a Select command looks for, in the order of the commands' ids (Select Action Code
// "Ambiguous" .. "Copy Left << Right", "Affected On Left", "Affected On Right", "Involved",
// "Excluded", "Protected").
enum class EntrySelection {
    Ambiguous,        // AC AMBIGUOUS
    Skip,             // AC SKIP
    DeleteLeft,       // AC DEL_M
    DeleteRight,      // AC DEL_S
    CopyLeftToRight,  // AC CP_M
    CopyRightToLeft,  // AC CP_S
    AffectedOnLeft,   // AC DEL_M or CP_S
    AffectedOnRight,  // AC DEL_S or CP_M
    Involved,         // any protection rule matches (active or not, exclusion or not)
    Excluded,         // an active exclusion rule matches
    Protected,        // an active protection rule matches and no active exclusion rule does
};

// True when the node's record is what the criterion looks for (a record without a filter
// state has no rule that matches it).
bool MatchesSelection(const FSTreeNode& node, EntrySelection by);

// Select by action code or protection state: every entry that matches is marked.
void MarkEntriesBy(Proxy& proxy, EntrySelection by);

// Select Subtree: every entry whose marked byte is set is marked with its whole subtree (a
// set byte inside a subtree being marked starts nothing new). Every marked byte is cleared.
void MarkSubtrees(Proxy& proxy);

// Hide Harmless: every entry with something to do (DEL_D, DEL_M, DEL_S, CP_M, CP_S, and
// AMBIGUOUS when ambiguousIsNotHarmless) is marked with all its ancestors. INVALID, EQUAL,
// SKIP and UPDATE_D are harmless. The marked bytes are left as they are.
void MarkHarmfulWithAncestors(Proxy& proxy, bool ambiguousIsNotHarmless);

// Hide Unselected: every entry whose marked byte is set is marked with all its ancestors.
// Every marked byte is cleared.
void MarkSelectedWithAncestors(Proxy& proxy);
