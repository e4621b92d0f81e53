#pragma once
// The copy of one settings key's whole tree into another key of the same store.
//
// Error contract: false when a read or write of the store fails, with the store's Win32
// code as the calling thread's last error and failure saying which step it was; the copy
// then stops where it is. The caller runs the copy inside a SettingsStore::Transaction and
// undoes everything it wrote by leaving the scope uncommitted. Nothing throws except
// std::bad_alloc.
// Threads: the thread that holds the store's Transaction.
#include "platform/core/cstring.h"
#include "platform/core/settings_store.h"

namespace migrate {

// Whether a value of this name is taken over from a version's settings: "HelpFile" never
// (it names the old version's help), "DiffViewerParmTemplate" only from version 5 on (the
// older versions' template does not suit the newer program). Names compare as the store
// compares them.
bool IsCopiedValue(std::u16string_view name, int sourceVersion);

// Copies every subkey of source with everything below it, and every value of source, into
// target: each value with its name's spelling, its type code and its exact bytes, replacing
// a value of the same name; subkeys are created (or opened) with their names' spelling.
// Values IsCopiedValue refuses are left out at every level. Sizes are copied whatever they
// are, up to the store's own limits; the depth of the tree is not limited either.
//
// failure: the step that failed, e.g. "writing the value "Name" in the key Settings\Sub"
// (key paths below source).
bool CopyRegistryTree(plat::SettingsStore& store, const plat::SettingsKey& source, const plat::SettingsKey& target,
                      int sourceVersion, CString& failure);

// A name for a failure text on one line: control characters become '?', and a long name is
// cut after 100 characters with "..." added.
CString PrintableName(std::u16string_view name);

}  // namespace migrate
