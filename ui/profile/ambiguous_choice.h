#pragma once
// What an unattended run does with its ambiguous entries, as "AutoSyncOnAmbiguous" says: 0
// asks (`ask` shows the Yes/No/Cancel question and returns the answer: Yes resolves them, No
// keeps them, anything else, a box nobody answered included, cancels the run), 1 resolves them
// by the best choice, any other value keeps them. One rule for a profile's run and a project's.
//
// User-interface thread (`ask` shows a box).
#include <functional>

enum class AmbiguousChoice { kResolve, kKeep, kCancel };

AmbiguousChoice ChooseForAmbiguousEntries(const std::function<int()>& ask);
