/*
 * Builds window and message-box captions from the application title and string-table texts,
 * joining two parts with " - " and falling back to the title when the parts give nothing.
 */
#include "resources/captions.h"

#include "resources/string_ids.h"
#include "resources/string_table.h"

CString ApplicationTitle() { return LoadString(IDS_APP_TITLE); }

CString JoinCaption(const CString& first, const CString& second) {
    // Order matters: checking both-empty first keeps an empty pair from producing an empty
    // caption, and the next two checks keep a lone part from getting a dangling separator.
    if (first.IsEmpty() && second.IsEmpty()) return ApplicationTitle();
    if (second.IsEmpty()) return first;
    if (first.IsEmpty()) return second;
    return first + u" - " + second;
}

CString JoinCaptionIds(std::uint32_t id1, std::uint32_t id2) { return JoinCaption(LoadString(id1), LoadString(id2)); }

CString JoinCaptionIdText(std::uint32_t id, const CString& text) { return JoinCaption(LoadString(id), text); }

CString CaptionFromId(std::uint32_t id) {
    // Id 0 means no string, so the caption is the bare title rather than "title - " with an empty
    // tail.
    if (id == 0) return ApplicationTitle();
    return ApplicationTitle() + u" - " + LoadString(id);
}

CString CaptionFromText(const char16_t* text) {
    if (!text) return ApplicationTitle();
    return ApplicationTitle() + u" - " + text;
}
