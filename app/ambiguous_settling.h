#pragma once
// What the unattended best choice did to a plan's ambiguous entries, so that the run can name
// every version it gives up: a conflict the best choice settles by a copy replaces the other
// side's version (a file changed on both sides loses its older change), one it settles by a
// deletion removes a side's entry. The document takes the ambiguous entries before it applies
// the best choice and asks afterwards which of them now copy or delete.
//
// Pure functions over the index and the records it points to; the thread that owns the
// database. Nothing throws except std::bad_alloc.
#include <cstdint>
#include <vector>

#include "engine/proxy.h"
#include "engine/tree/action_codes.h"

// The indexes of the entries whose action code is AMBIGUOUS, in tree order.
std::vector<std::uint32_t> AmbiguousEntries(const Proxy& proxy);

struct SettledEntry {
    std::uint32_t index = 0;
    ActionCode code = INVALID;  // CP_M (the left version kept), CP_S, DEL_M or DEL_S
};

// Of the entries named (indexes into proxy), those whose action code is now a copy or a
// deletion, in the order given.
std::vector<SettledEntry> EntriesSettledByCopyOrDelete(const Proxy& proxy, const std::vector<std::uint32_t>& entries);
