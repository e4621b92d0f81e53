#pragma once
// The texts of the notification-area icon: the tooltip joined from keyed lines and the
// balloon's text, each cut to what the notification area takes.
//
// Tooltip: the title, then each line in the order it was first set. Where the area shows
// messages the lines follow on lines of their own ("\n") and a text of 128 characters or
// more becomes its first 124 and "..."; elsewhere they are joined with " · " and the limit
// is 64 (cut to 60 and "..."). Balloon: a text longer than 255 characters becomes its
// first 252 and "...". Lengths count UTF-16 code units; a cut never splits a surrogate pair.
//
// Pure values and functions; thread-safe.
#include <cstdint>
#include <vector>

#include "platform/core/cstring.h"

struct TrayTipLine {
    std::uintptr_t key = 0;
    CString text;
};

// Replaces the text of the line with key, or appends the line.
void SetTrayTipLine(std::vector<TrayTipLine>& lines, std::uintptr_t key, const CString& text);
// False when no line has the key.
bool RemoveTrayTipLine(std::vector<TrayTipLine>& lines, std::uintptr_t key);

CString BuildTrayToolTip(const CString& title, const std::vector<TrayTipLine>& lines, bool showsMessages);
CString CutBalloonText(const CString& text);
